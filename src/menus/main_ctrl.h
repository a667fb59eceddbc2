#pragma once
// MainCtrl: the main menu ("MainScene"). At its first frame it shows the total stars, the spin tickets and
// the ad coins, sets the mute buttons, and hands out what the player earned since the last visit:
//  - the prize-wheel and shop buttons, once the main menu guide is finished;
//  - the guide itself while it is not finished and the player's progress point is at level 5 or beyond of
//    a world (or every level is completed); each time this happens the levels-started counter goes to 2;
//  - the world-completed message left by the next-level button after a world's final level (once);
//  - the spin ticket left by the next-level button after a ticket level (once; saved at once).
// It also sells one more ticket, with 10 ad coins, for a rewarded video (msg::gotSpinTicket), and keeps its
// ticket count in step with the prize wheel (msg::checkSpinTickets, msg::ticketConseguido).
//
// Its other buttons (play, scene changes, exit) belong to the scene's UIButtons.
#include "core/bus/notification_names.h"
#include "menus/mute_buttons.h"
#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class GameObject;
class UiText;
}  // namespace qm

class MainCtrl : public qm::Behaviour<MainCtrl> {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<MainCtrl>& t) {
        t.on(msg::checkSpinTickets, &MainCtrl::checkSpinTickets);
        t.on(msg::gotSpinTicket, &MainCtrl::gotSpinTicket);
    }

    // --- set in the scene
    qm::Handle<qm::UiText> globalStarsText;
    qm::Handle<qm::UiText> spinTicketsText;
    qm::Handle<qm::UiText> globalAdCoinsText;
    qm::Handle<qm::GameObject> spinAvaliable;  // the spin-available mark: shown while a ticket is held
    qm::Handle<qm::GameObject> panelGotTicket;
    // The two video screens; their sprite renderers go on the sorting layer "CanvasSuperior", order 10.
    qm::Handle<qm::GameObject> pantallaDeVideo;
    qm::Handle<qm::GameObject> pantallaDeVideo2;
    qm::Handle<qm::GameObject> sfxButtonOn;
    qm::Handle<qm::GameObject> sfxButtonOff;
    qm::Handle<qm::GameObject> musicButtonOn;
    qm::Handle<qm::GameObject> musicButtonOff;
    // First child: the main menu guide (its last step calls FinalGuideCompleted). Second child: the
    // world-completed message; its first child's first child holds one message per world, at the index
    // equal to the world number. Its parent is the menu's widget root, where the "+10" pop-up goes.
    qm::Handle<qm::GameObject> panelGuide;
    qm::Handle<qm::GameObject> buttonRuleta;           // hidden as authored
    qm::Handle<qm::GameObject> buttonShop;             // hidden as authored
    qm::Handle<qm::GameObject> prefab_AdCoinObtained;  // template carrying a text widget
    qm::AudioClipRef successSfx;

    // --- kept by the component
    int globalStars = 0;
    int spinTickets = 0;

    // --- bound to buttons
    // Asks for the ticket video.
    void SpinTicketRequest();
    // The last step of the main menu guide.
    void FinalGuideCompleted();
    void sfxButton();
    void musicButton();

    // --- notifications
    // The prize wheel spent a ticket: show the saved count again.
    void checkSpinTickets();
    // The ticket video was watched to the end: one ticket and 10 ad coins, saved.
    void gotSpinTicket();

    void checkAudioState();
    MuteButtons muteButtons() const { return {sfxButtonOn, sfxButtonOff, musicButtonOn, musicButtonOff}; }
    void CheckLevelReached();
    void SuenaSuccess();

    void awake() override;
    void start() override;

    static constexpr const char* kVideoSortingLayer = "CanvasSuperior";
    static constexpr int kVideoSortingOrder = 10;
};
