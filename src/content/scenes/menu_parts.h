#pragma once
// The pieces the main menu is made of, shared by the files that build its panels: the menu's colours, the
// windows' opener, a clicking button, paragraphs, dialogs over a dimmer and pictures of art items.
//
// Each panel of the menu is built by a function of its own taking MainSceneParts (the canvas, the scene's
// audio, its controllers), called from buildMainScene before the fade panels, which must stay on top.
#include <string>
#include <string_view>

#include "content/kit/widgets.h"
#include "core/utils/show.h"
#include "platform/object/component.h"

class MainCtrl;
class SceneAudio;
class UIButtons;

namespace qm {
class Button;
class Engine;
class UiText;
}  // namespace qm

namespace scenes {

// Writing on the light panels of the menu.
inline constexpr qm::Color kBrown{0.36f, 0.2f, 0.1f, 1};
// The dimmer under a window.
inline constexpr qm::Color kDim{0.02f, 0.03f, 0.08f, 0.6f};
// The fade panels' colour.
inline constexpr qm::Color kFade{0.05f, 0.06f, 0.1f, 1};

// The menu's windows: opening and closing them, the world-completed message's close, and the hidden debug
// panel, opened and closed with its key chord.
class MenuPanels : public qm::Behaviour<MenuPanels> {
  public:
    qm::Handle<qm::GameObject> panelGuide;
    qm::Handle<qm::GameObject> panelDebug;
    // The "Free ticket" button shows only while the prize wheel's does: a ticket is offered once there is a
    // wheel to spend it on.
    qm::Handle<qm::GameObject> ticketButton;
    qm::Handle<qm::GameObject> wheelButton;

    void show(const qm::Handle<qm::GameObject>& panel) { show::setShown(panel, true); }
    void hide(const qm::Handle<qm::GameObject>& panel) { show::setShown(panel, false); }

    // Closes the world-completed message. The guide panel stays up while the menu guide is showing under the
    // message (both can be due on the same visit).
    void closeWorldMessage();

    void update() override;
};

// What a panel builder of the main menu gets: the interface canvas and the scene's controllers.
struct MainSceneParts {
    qm::Engine& e;
    qm::GameObject& ui;
    SceneAudio& audio;
    UIButtons& buttons;
    MainCtrl& mc;
    MenuPanels& panels;
};

// A button that clicks (the menu button sound) before it does its job.
qm::Button& clicking(qm::Button& button, SceneAudio& audio);

// A paragraph: centred, wrapped in its box.
qm::UiText& paragraph(qm::Engine& e, qm::GameObject& parent, std::string name, const kit::Place& place,
                      std::string text, int size = 44);

// A window over a dimmer: the dimmer (returned) takes every tap behind the window; the window is its child
// "Card" with the title as its first child. Made hidden.
qm::GameObject& dialog(qm::Engine& e, qm::GameObject& parent, std::string name, qm::Vec2 size,
                       std::string title);

// Makes a window pop in with a short overshoot each time it shows (on real time).
void popIn(qm::GameObject& window);

// The window ("Card") of a dialog.
qm::GameObject& card(qm::GameObject& dialogObject);

// A picture of an art item, centred at `pos` of its parent's middle.
qm::GameObject& picture(qm::Engine& e, qm::GameObject& parent, std::string name, std::string_view art,
                        qm::Vec2 size, qm::Vec2 pos);

// The panels of the main menu built in files of their own.
void buildDebugPanel(MainSceneParts& parts);
// The promotion banner along the bottom (main_scene_promo.cpp).
void buildPromoBanner(MainSceneParts& parts);
// The menu's idle motion: the sun and clouds on `sky` (the background canvas), the mascot, the Play button.
void buildMenuMotion(MainSceneParts& parts, qm::GameObject& sky, qm::GameObject& character,
                     qm::Button& playButton);
// The prize wheel's and the shop's windows (main_scene_wheel.cpp, main_scene_shop.cpp).
void buildWheelPanel(MainSceneParts& parts);
void buildShopPanel(MainSceneParts& parts);
// The rating dialog and the notice that another copy holds the save (main_scene_review.cpp,
// main_scene_second_copy.cpp).
void buildReviewPanel(MainSceneParts& parts);
void buildSecondCopyNotice(MainSceneParts& parts);
// The line that tells the player the progress is not being kept, and why (main_scene_save_problem.cpp).
void buildSaveProblemLine(MainSceneParts& parts);

}  // namespace scenes
