#pragma once
// CrossPromotionController: an advert for another game (its title, a video or a picture, and a control that
// opens its store page), picked from the promotion catalogue downloaded each time the component is enabled.
//
// Two modes, chosen in the scene. Banner (oneVideo): the component's own object shows one game of this app's
// group, picked by weight ("frequency") or in turn (any other rule, with the saved turn counter nextPromo).
// List: each slot (an object carrying a LayoutElement in the component's tree) shows one game, in the
// group's `order`.
//
// What a showing looks for in its object's tree, in hierarchy order with inactive objects included: the
// first text widget (the title), the first button (the click), the first VideoPlayer (the video display),
// the first VideoSurface (the display surface) and the second image widget (the picture). The first slider
// of the component's tree is the loading bar, running back and forth while the catalogue loads.
//
// Choices of this game where the catalogue leaves nothing to show (no catalogue, no group for this app, a
// group without games) or a video does not come:
//   - nothing to show: the loading bar stops and hides; a banner's video display and picture stay hidden,
//     its text is cleared and its control hidden, so no click can open anything (a list's slots stay
//     hidden as authored); one log line says why;
//   - a video that fails to prepare (refused, not downloaded, not a clip we play) or is not prepared within
//     kVideoPrepareLimitSeconds of real time: the player stops and the game's picture shows instead.
//
// A click opens only the store page the address check accepted (GameData::storePage), through the opener.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/render/sprite.h"
#include "platform/routine/routine.h"
#include "services/promotion/catalogue_source.h"
#include "services/promotion/promotion_records.h"
#include "services/promotion/promotion_settings.h"

namespace qm {
class AddressOpener;
class Button;
class GameObject;
class Slider;
class UiImage;
class UiText;
class VideoPlayer;
class VideoSurface;
}  // namespace qm

class CrossPromotionController : public qm::Behaviour<CrossPromotionController> {
  public:
    static constexpr std::string_view MY_PACKAGE_NAME = promo::kOwnPackageName;
    // How long a video may take to be prepared before the picture shows instead (real seconds).
    static constexpr float kVideoPrepareLimitSeconds = 10.0f;
    // How far up the video display waits while loading.
    static constexpr float kOutOfView = 10000.0f;

    // The packaged copy of the catalogue, the download and their checks. The scene sets it (the game's:
    // promo::gameCatalogueSetup with the art book's names).
    promo::CatalogueFetchSetup setup;
    // Starts the download; unset: promo::CatalogueFetch::start(setup). Tests hand over a finished one.
    std::function<std::unique_ptr<promo::CatalogueFetch>()> startFetch;
    // The picture of a packaged name (the art book), or null when there is none. Names are only ever keys.
    std::function<qm::SpriteRef(std::string_view)> pictureByName;
    // Where a click opens the store page; null: the desktop's browser.
    qm::AddressOpener* opener = nullptr;

    bool oneVideo = true;

    CrossPromotionController() = default;
    // The settings, not a download or showing under way.
    CrossPromotionController(const CrossPromotionController& other);

    GamesPromotion gamesPromotion;
    std::vector<GameData> targetGames;
    std::string selectionCriteria;
    qm::Handle<qm::Slider> loadingSlider;
    qm::RoutineId loadingSequence = 0;

    void onEnable() override;
    void onDisable() override;

    void ShowPromotions(const GamesPromotion& catalogue);
    void ShowPromotion(const std::vector<GameData>& games, qm::GameObject& target, int index);
    int GetNextByWeight();
    void ListenerPromoEvent(const GameData& game);

    // The part of a store address after its last full stop (the whole address without one).
    static std::string shortName(std::string_view storeAddress);
    // What the last showing found to show nothing for ("" after a showing): "no catalogue", "no group",
    // "no games".
    const std::string& nothingShownReason() const { return nothingShown_; }

  private:
    struct Display {
        qm::Handle<qm::VideoPlayer> player;
        qm::Handle<qm::GameObject> displayObject;
        qm::Handle<qm::GameObject> surfaceObject;
        qm::Handle<qm::GameObject> pictureObject;
        qm::Handle<qm::UiImage> picture;
    };
    Display displayOf(qm::GameObject& target) const;
    void showPicture(const Display& display, const std::string& imageURL);
    void showNothing(const std::string& reason);
    static void place(qm::GameObject& display, qm::Vec2 position);
    void moveOutOfView(qm::GameObject& display);
    void moveToRest(qm::GameObject& display);

    qm::Routine Loading(qm::Handle<qm::Slider> slider);
    qm::Routine GetJSONFromServer();
    qm::Routine StartVideo(Display display, std::string videoURL, std::string imageURL);

    std::unique_ptr<promo::CatalogueFetch> fetch_;
    qm::Handle<qm::GameObject> videoDisplay_;  // the first video player's object in the component's tree
    bool restKnown_ = false;
    qm::Vec2 rest_{};  // where the video display rests (its own place in the scene)
    std::string nothingShown_;
};
