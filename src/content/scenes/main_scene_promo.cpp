// The main menu's promotion banner, along the bottom between the character and the sound toggles: one game of
// the promotion catalogue (its picture or video on the left, its title on the right), and the whole banner a
// button that opens the game's page. While the catalogue loads, a bar runs back and forth where the picture
// goes.
//
// The tree, in the order CrossPromotionController looks things up: the frame (the first image), the title
// (the first text), the video display (the video player, its picture, the second image, and the surface
// the clip plays on), an arrow, the loading bar (the first slider) and, on top, the button.
#include "content/art/art_book.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "content/scenes/menu_parts.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "services/promotion/cross_promotion_controller.h"
#include "services/promotion/promotion_settings.h"

namespace scenes {

using qm::GameObject;
using qm::Vec2;

namespace {

constexpr Vec2 kBannerSize{780.0f, 250.0f};
constexpr Vec2 kPictureSize{356.0f, 200.0f};  // 16:9, as the cards and clips are
constexpr float kPictureX = 25.0f + kPictureSize.x / 2.0f;

bool isPackagedPicture(std::string_view name) {
    return qm::findArt(name) != nullptr;
}

qm::SpriteRef packagedPicture(std::string_view name) {
    return isPackagedPicture(name) ? kit::uiSprite(name) : nullptr;
}

}  // namespace

void buildPromoBanner(MainSceneParts& p) {
    GameObject& banner =
        kit::widget(p.e, p.ui, "PromoBanner", kit::at({0.5f, 0.0f}, kBannerSize, {140.0f, 25.0f}));
    kit::sliced(banner, "Panel");

    // The title, wrapped: some games' names take two lines beside the picture.
    paragraph(p.e, banner, "Title", kit::fill({kPictureSize.x + 45.0f, 20.0f}, {-85.0f, -20.0f}), "", 46);

    // The video display: the picture, and over it the surface a clip plays on. It waits out of view while
    // the catalogue loads.
    GameObject& display =
        kit::widget(p.e, banner, "VideoDisplay", kit::centred({0.0f, 0.5f}, kPictureSize, {kPictureX, 0.0f}));
    auto& player = display.addComponent<qm::VideoPlayer>();
    player.isLooping = true;
    GameObject& picture = kit::widget(p.e, display, "Picture", kit::fill());
    kit::image(picture, "PromoMines", {.preserveAspect = true});
    picture.setActive(false);
    GameObject& surface = kit::widget(p.e, display, "Surface", kit::fill());
    surface.addComponent<qm::VideoSurface>().player = qm::Handle<qm::VideoPlayer>(&player);
    surface.setActive(false);
    display.setActive(false);
    kit::image(kit::widget(p.e, banner, "Arrow", kit::centred({1.0f, 0.5f}, {64.0f, 64.0f}, {-44.0f, 0.0f})),
               "IconNext");

    kit::timeBar(p.e, banner,
                 {.name = "LoadingBar",
                  .place = kit::centred({0.0f, 0.5f}, {kPictureSize.x - 20.0f, 56.0f}, {kPictureX, 0.0f}),
                  .fillInset = 10.0f})
        .gameObject()
        .setActive(false);

    // The button over everything: a see-through image takes the taps.
    GameObject& press = kit::widget(p.e, banner, "PromoButton", kit::fill());
    kit::plain(press, {1.0f, 1.0f, 1.0f, 0.0f}, kit::Taps::Take);
    clicking(press.addComponent<qm::Button>(), p.audio);

    auto& promo = banner.addComponent<CrossPromotionController>();
    promo.oneVideo = true;
    promo.setup = promo::gameCatalogueSetup(isPackagedPicture);
    promo.pictureByName = packagedPicture;
}

}  // namespace scenes
