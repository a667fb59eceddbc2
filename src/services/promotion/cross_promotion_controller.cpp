/*
 * Enabling the component starts two routines side by side: one sweeps the loading bar, the other
 * polls the catalogue fetch frame by frame and then hands the result to the code that picks games.
 * A pick fills in title and click at once, then either plays a video through a third routine or
 * falls back to a picture. The routines and the click refer to scene objects through handles,
 * looked up again after a wait, because objects may vanish while they are suspended. Disabling
 * stops the routines, drops the fetch and blanks the widgets, so the next enabling starts from a
 * clean display.
 */
#include "services/promotion/cross_promotion_controller.h"

#include <algorithm>

#include "core/save/estado_juego.h"
#include "core/utils/show.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/services/address_opener.h"
#include "platform/services/analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"

using qm::GameObject;
using qm::Handle;

namespace {

using show::setShown;

// Inactive objects are searched too, since showings and onDisable hide widgets that a later
// showing must find again.
template <class T>
T* firstInTree(const GameObject& root) {
    return root.getComponentInChildren<T>(true);
}

// The second image widget in a tree, in hierarchy order (the first is the frame).
qm::UiImage* secondImage(const GameObject& root) {
    // With fewer than two images the result is null, so a lone frame is never taken for the
    // picture.
    std::vector<qm::UiImage*> images;
    root.getComponentsInChildren(images, true);
    return images.size() >= 2 ? images[1] : nullptr;
}

GameObject* objectOf(qm::Component* c) {
    return c ? &c->gameObject() : nullptr;
}

// Built at the first click that needs it and kept until the program ends, so the returned
// reference stays valid.
qm::AddressOpener& desktopOpener() {
    static qm::DesktopAddressOpener opener;
    return opener;
}

}  // namespace

// Copies the settings alone: the fetch has a single owner, and handles, routine ids and the
// remembered rest position belong to the original's own scene objects. A new setting must be added
// to this list by hand, or copies will silently keep its default.
CrossPromotionController::CrossPromotionController(const CrossPromotionController& other)
    : Behaviour(other),
      setup(other.setup),
      startFetch(other.startFetch),
      pictureByName(other.pictureByName),
      opener(other.opener),
      oneVideo(other.oneVideo) {}

void CrossPromotionController::onEnable() {
    nothingShown_.clear();
    // The video display waits out of view while the catalogue loads.
    if (auto* player = firstInTree<qm::VideoPlayer>(gameObject())) {
        videoDisplay_ = Handle<GameObject>(&player->gameObject());
        moveOutOfView(player->gameObject());
    }
    qm::Slider* slider = firstInTree<qm::Slider>(gameObject());
    loadingSlider = Handle<qm::Slider>(slider);
    if (slider) {
        slider->gameObject().setActive(true);
        loadingSequence = startRoutine(Loading(loadingSlider));
    }
    startRoutine(GetJSONFromServer());
}

void CrossPromotionController::onDisable() {
    // Routines stop first, so none can resume and show something on widgets that are being blanked
    // below.
    stopAllRoutines();
    loadingSequence = 0;
    fetch_.reset();  // cancels a download still running
    std::vector<GameObject*> targets;
    if (oneVideo) {
        targets.push_back(&gameObject());
    } else {
        std::vector<qm::LayoutElement*> slots;
        gameObject().getComponentsInChildren(slots, true);
        for (auto* slot : slots) targets.push_back(&slot->gameObject());
    }
    for (GameObject* target : targets) {
        const Display d = displayOf(*target);
        if (qm::VideoPlayer* player = d.player.get()) player->Stop();
        setShown(d.surfaceObject.get(), false);
        setShown(d.displayObject.get(), false);
        setShown(d.pictureObject.get(), false);
        if (auto* text = firstInTree<qm::UiText>(*target)) text->text.clear();
    }
}

// A widget moves by its anchored position (the layout pass would fold a moved Transform into it anyway).
void CrossPromotionController::place(GameObject& display, qm::Vec2 position) {
    if (auto* rect = display.getComponent<qm::RectTransform>())
        rect->anchoredPosition = position;
    else
        display.transform().localPosition = position;
}

void CrossPromotionController::moveOutOfView(GameObject& display) {
    // The rest position is recorded once only. On a later enabling the display may still be out of
    // view: with a rest height of 50 it waits at 10050, and recording that as the rest would send
    // it to 20050 and never bring it back.
    if (!restKnown_) {
        auto* rect = display.getComponent<qm::RectTransform>();
        rest_ = rect ? rect->anchoredPosition : display.transform().localPosition;
        restKnown_ = true;
    }
    place(display, rest_ + qm::Vec2{0.0f, kOutOfView});
}

void CrossPromotionController::moveToRest(GameObject& display) {
    if (restKnown_) place(display, rest_);
}

qm::Routine CrossPromotionController::Loading(Handle<qm::Slider> slider) {
    // The sign of step is the direction of travel: positive fills the bar, negative empties it.
    float step = engine().time().fixedDeltaTime;
    if (qm::Slider* s = slider.get()) {
        s->setValue(0.0f);
        s->direction = qm::Slider::Direction::LeftToRight;
    }
    while (qm::Slider* s = slider.get()) {
        s->setValue(s->value() + step);
        co_await qm::waitSeconds(step * 0.25f);
        // The slider may have been destroyed during the wait, so the handle is resolved again
        // before use.
        s = slider.get();
        if (!s) break;
        // Testing the sign as well as the limit turns the bar only when it is heading towards that
        // end; otherwise a value still at the limit after a turn could flip it straight back.
        if (s->value() >= s->maxValue && step > 0) {
            s->direction = qm::Slider::Direction::RightToLeft;
            step = -step;
        } else if (s->value() <= s->minValue && step < 0) {
            s->direction = qm::Slider::Direction::LeftToRight;
            step = -step;
        }
    }
}

qm::Routine CrossPromotionController::GetJSONFromServer() {
    fetch_ = startFetch ? startFetch() : promo::CatalogueFetch::start(setup);
    while (fetch_ && !fetch_->done()) co_await qm::nextFrame();
    if (!fetch_) co_return;
    // Writes the log line of a copy that could not be used (a network failure, a body that is no catalogue).
    promo::CatalogueOutcome outcome = fetch_->take();
    // The outcome has been taken by value, so the fetch can go before anything is shown.
    fetch_.reset();
    if (outcome.reason == "cancelled") co_return;
    gamesPromotion = std::move(outcome.catalogue);
    ShowPromotions(gamesPromotion);
}

void CrossPromotionController::ShowPromotions(const GamesPromotion& catalogue) {
    nothingShown_.clear();
    // The group points into the catalogue, so its games and rule are copied into members below;
    // GetNextByWeight reads them from there.
    const GamePromotion* group = promo::findGroup(catalogue, MY_PACKAGE_NAME);
    if (!group) {
        targetGames.clear();
        selectionCriteria.clear();
        showNothing(catalogue.gamesPromotion.empty() ? "no catalogue" : "no group");
        return;
    }
    targetGames = group->games;
    selectionCriteria = group->selectionCriteria;
    if (targetGames.empty()) {
        showNothing("no games");
        return;
    }
    const int count = static_cast<int>(targetGames.size());
    if (oneVideo) {
        if (selectionCriteria == "frequency") {
            ShowPromotion(targetGames, gameObject(), GetNextByWeight());
        } else {
            EstadoJuego* state = EstadoJuego::estadoJuego.get();
            // Without a saved state the turn counts as 0 and nothing is stored, so the first game
            // shows. With 3 games a counter of 7 gives index 1 and stores 2; a counter of -1 gives
            // -1 + 3 = 2 and stores 0.
            const int turn = state ? state->nextPromo : 0;
            // The saved counter is never negative once written here; a negative one read back still picks.
            const int index = ((turn % count) + count) % count;
            ShowPromotion(targetGames, gameObject(), index);
            if (state) state->nextPromo = (index + 1) % count;
        }
        return;
    }
    std::vector<GameData> ordered = targetGames;
    // Games with equal order keep their catalogue order. The sort works on a copy, leaving
    // targetGames as the catalogue gave it.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const GameData& a, const GameData& b) { return a.order < b.order; });
    std::vector<qm::LayoutElement*> slots;
    gameObject().getComponentsInChildren(slots, true);
    // Stops at the shorter of the two lists: surplus games are not shown, and surplus slots are
    // not activated.
    for (size_t i = 0; i < slots.size() && i < ordered.size(); ++i) {
        GameObject& slot = slots[i]->gameObject();
        ShowPromotion(ordered, slot, static_cast<int>(i));
        slot.setActive(true);
    }
}

void CrossPromotionController::ShowPromotion(const std::vector<GameData>& games, GameObject& target,
                                             int index) {
    // An index outside the list, or any index into an empty one, leaves the target untouched.
    if (index < 0 || index >= static_cast<int>(games.size())) return;
    const GameData& game = games[static_cast<size_t>(index)];
    if (auto* text = firstInTree<qm::UiText>(target)) text->text = game.title;
    if (auto* button = firstInTree<qm::Button>(target)) {
        button->gameObject().setActive(true);
        // A new showing replaces the click of an earlier one (the persistent click sound stays).
        button->onClick.removeAllListeners();
        // The click may come long after this call, so it holds a handle to the controller and its
        // own copy of the game; in list mode the vector behind the reference is a local of
        // ShowPromotions.
        Handle<CrossPromotionController> self(this);
        button->onClick.addListener([self, game] {
            if (CrossPromotionController* c = self.get()) c->ListenerPromoEvent(game);
        });
    }
    const Display display = displayOf(target);
    if (!game.videoURL.empty() && display.player.get()) {
        startRoutine(StartVideo(display, game.videoURL, game.imageURL));
        return;
    }
    showPicture(display, game.imageURL);
}

// Gathers handles rather than pointers because StartVideo keeps the result across frames. A widget
// missing from the tree leaves a null handle, which users of the result check or pass on.
CrossPromotionController::Display CrossPromotionController::displayOf(GameObject& target) const {
    Display d;
    qm::VideoPlayer* player = firstInTree<qm::VideoPlayer>(target);
    d.player = Handle<qm::VideoPlayer>(player);
    d.displayObject = Handle<GameObject>(objectOf(player));
    d.surfaceObject = Handle<GameObject>(objectOf(firstInTree<qm::VideoSurface>(target)));
    qm::UiImage* picture = secondImage(target);
    d.picture = Handle<qm::UiImage>(picture);
    d.pictureObject = Handle<GameObject>(objectOf(picture));
    return d;
}

// Serves games without a playable video and also StartVideo when it gives up, so it has to bring
// the display back to rest and hide the bar itself.
void CrossPromotionController::showPicture(const Display& display, const std::string& imageURL) {
    if (qm::UiImage* picture = display.picture.get()) {
        // A name that is none of ours shows nothing: an empty, see-through picture.
        qm::SpriteRef sprite = imageURL.empty() || !pictureByName ? nullptr : pictureByName(imageURL);
        picture->sprite = sprite;
        picture->color.a = sprite ? 1.0f : 0.0f;
    }
    if (GameObject* d = display.displayObject.get()) moveToRest(*d);
    setShown(loadingSlider ? &loadingSlider->gameObject() : nullptr, false);
    setShown(display.displayObject.get(), true);
    setShown(display.pictureObject.get(), true);
}

void CrossPromotionController::showNothing(const std::string& reason) {
    nothingShown_ = reason;
    qm::debuglog::write("promo: nothing to show (" + reason + ")");
    // An id of 0 means no bar routine is on record, hence the test before stopping and the reset
    // after.
    if (loadingSequence) stopRoutine(loadingSequence);
    loadingSequence = 0;
    setShown(loadingSlider ? &loadingSlider->gameObject() : nullptr, false);
    if (!oneVideo) return;  // the slots stay hidden, as authored
    const Display d = displayOf(gameObject());
    setShown(d.displayObject.get(), false);
    setShown(d.pictureObject.get(), false);
    if (auto* text = firstInTree<qm::UiText>(gameObject())) text->text.clear();
    if (auto* button = firstInTree<qm::Button>(gameObject())) {
        button->onClick.removeAllListeners();
        button->gameObject().setActive(false);
    }
}

// Takes its arguments by value: the routine outlives the call that starts it, and references to
// the caller's strings could dangle after the first wait.
qm::Routine CrossPromotionController::StartVideo(Display display, std::string videoURL,
                                                 std::string imageURL) {
    qm::VideoPlayer* player = display.player.get();
    if (!player) co_return;
    player->setUrl(videoURL);
    setShown(display.displayObject.get(), true);
    player->Prepare();
    const double giveUpAt = engine().time().unscaledTime + kVideoPrepareLimitSeconds;
    for (;;) {
        player = display.player.get();
        if (!player) co_return;
        // Readiness is tested before failure and time limit, so a video that becomes ready on the
        // very frame the limit expires still plays.
        if (player->isPrepared()) break;
        // A video that will not come (refused, failed, too slow) gives way to the picture.
        if (player->playback().state() == qm::video::VideoPlayback::State::Failed ||
            engine().time().unscaledTime >= giveUpAt) {
            qm::debuglog::write("promo: video not shown (" +
                                (player->playback().failureReason().empty()
                                     ? std::string("not prepared in time")
                                     : player->playback().failureReason()) +
                                "), picture instead");
            player->Stop();
            showPicture(display, imageURL);
            co_return;
        }
        co_await qm::nextFrame();
    }
    player->Play();
    setShown(display.surfaceObject.get(), true);
    // Playback gets a fifth of a second before the bar goes and the display moves into place.
    co_await qm::waitSeconds(0.2f);
    if (loadingSequence) stopRoutine(loadingSequence);
    loadingSequence = 0;
    setShown(loadingSlider ? &loadingSlider->gameObject() : nullptr, false);
    if (GameObject* d = display.displayObject.get()) moveToRest(*d);
}

// Walks down from 100, taking off each game's frequency, and picks the first game whose lower
// bound the draw reaches. With weights 50, 30 and 20 the bounds are 50, 20 and 0: a draw of 60
// picks index 0, 25 picks 1 and 5 picks 2. If the weights add up to less than 100, draws below the
// last bound fall to the first game.
int CrossPromotionController::GetNextByWeight() {
    const int r = engine().random().range(0, 100);
    int remaining = 100;
    for (size_t i = 0; i < targetGames.size(); ++i) {
        remaining -= targetGames[i].frequency;
        if (r >= remaining) return static_cast<int>(i);
    }
    return 0;
}

// The click is reported to analytics even when there is no accepted store page to open.
void CrossPromotionController::ListenerPromoEvent(const GameData& game) {
    qm::AddressOpener& open = opener ? *opener : desktopOpener();
    if (!game.storePage.empty()) open.open(game.storePage);
    engine().analytics().event("Promo pulsada", {{"Juego pulsado: ", shortName(game.androidMarketURL)}});
}

std::string CrossPromotionController::shortName(std::string_view storeAddress) {
    // An address ending in "com.studio.puzzle" yields "puzzle"; one ending in a full stop yields
    // an empty name.
    const size_t dot = storeAddress.rfind('.');
    return std::string(dot == std::string_view::npos ? storeAddress : storeAddress.substr(dot + 1));
}
