#pragma once
// PrizeWheelCtrl: the marker over the prize wheel. Its trigger area remembers the tag of the last wheel part
// that stays under it (the segments carry their prize as their tag; the axle and its spokes "EjeRuleta");
// when the wheel has stopped (msg::spinStopped) it pays that prize into the saved stocks and shows the prize
// panel with the prize's picture, or, on the axle or anything that is no prize, asks for a free re-spin
// (msg::spinFail). The state is saved either way.
#include <string>
#include <string_view>

#include "core/bus/notification_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Collider;
class GameObject;
}  // namespace qm

class PrizeWheelCtrl : public qm::Behaviour<PrizeWheelCtrl> {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<PrizeWheelCtrl>& t) {
        t.on(msg::spinStopped, &PrizeWheelCtrl::spinStopped);
    }

    std::string prizeTag;                   // tag of the body last seen under the marker; never cleared
    qm::Handle<qm::GameObject> panelPrize;  // children 2 to 7: the six prize pictures
    qm::AudioClipRef successSfx;
    qm::AudioClipRef prizeSfx;

    // The prizes: the tag of the segments that give it, the stocks it adds and the child of panelPrize that
    // shows it.
    struct Prize {
        std::string_view tag;
        int colourBombs = 0;
        int crossBombs = 0;
        int magicTouches = 0;
        size_t picture = 0;
    };
    static constexpr Prize kPrizes[] = {
        {"BombPrize", 1, 0, 0, 2}, {"CrossPrize", 0, 1, 0, 3}, {"TouchPrize", 0, 0, 1, 4},
        {"Gift1", 1, 0, 1, 5},     {"Gift2", 0, 1, 1, 6},      {"Gift3", 1, 1, 0, 7},
    };
    static constexpr std::string_view kAxleTag = "EjeRuleta";
    // The prize a tag gives, or null.
    static const Prize* prizeFor(std::string_view tag);

    void spinStopped();
    // Hides the six prize pictures (the prize panel's close control calls it).
    void desactivaPrizes();
    void SuenaPremio();

    void start() override;
    void onTriggerStay(qm::Collider& other) override;
};
