// The main menu's notice that another copy of the game runs on the same data folder: that copy holds the
// save, so nothing this one does is kept, even after that copy closes (saving then would overwrite what it
// saved with this copy's older state). Told once per run, the first time the menu opens.
#include "content/kit/back_out.h"
#include "content/scenes/menu_parts.h"
#include "core/save/estado_juego.h"
#include "core/utils/show.h"
#include "menus/scene_audio.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace scenes {

using qm::GameObject;
using qm::Handle;

namespace {

// Set in the engine's context once the notice has been shown in this run.
struct SecondCopyNoticeShown {};

class SecondCopyNotice : public qm::Behaviour<SecondCopyNotice> {
  public:
    Handle<GameObject> panel;

    void start() override {
        const EstadoJuego* state = EstadoJuego::estadoJuego.get();
        if (!state || !state->anotherCopyRuns() || engine().context().contains<SecondCopyNoticeShown>())
            return;
        engine().context().emplace<SecondCopyNoticeShown>();
        show::setShown(panel, true);
    }
    void Close() { show::setShown(panel, false); }
};

}  // namespace

void buildSecondCopyNotice(MainSceneParts& p) {
    GameObject& notice = dialog(p.e, p.ui, "PanelSecondCopy", {1100, 600}, "Already running");
    auto& shower = p.e.createObject("SecondCopyNotice").addComponent<SecondCopyNotice>();
    shower.panel = Handle<GameObject>(&notice);
    GameObject& c = card(notice);
    paragraph(
        p.e, c, "Text", kit::centred({0.5f, 0.5f}, {960, 220}, {0, 10}),
        "Quillmoor is already open in another window, which keeps your progress. Nothing you do in this "
        "window will be saved: play in the other one, or close both and start again.",
        42);
    qm::Button& ok = clicking(kit::captionButton(p.e, c,
                                                 {.name = "SecondCopyOkButton",
                                                  .place = kit::centred({0.5f, 0.0f}, {300, 120}, {0, 90}),
                                                  .caption = "OK"}),
                              p.audio);
    ok.onClick.addPersistentListener(shower, &SecondCopyNotice::Close);
    kit::backOut(notice, ok);
}

}  // namespace scenes
