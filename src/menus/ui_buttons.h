#pragma once
// UIButtons: the button handler every scene carries, one per scene ("MainScene", "LevelSelection",
// "GameScene"). Its public operations are bound to the scene's buttons; each scene sets only the fields it
// uses. It
//  - changes scenes behind three full-screen fade panels (faded in over 0.8 s, then the load 1 s later), and
//    fades them away when its scene starts (1 s); both on real time, so they run while the game is paused;
//  - pauses and resumes the game and keeps the pause panel's sound buttons in step with the saved flags;
//  - after a level, retries it or chooses the next one (or sends the player to the level map with a pending
//    spin ticket or world-completed message for the main menu);
//  - opens and closes the level map's info panels;
//  - asks for the extra-time video, quits, and offers two debug tools for progress.
//
// The back key: this component puts the scene's own rule at the bottom of the engine's back stack
// (platform/ui/back_stack.h), so it runs only when no panel or dialog is open over the scene (an open one
// takes the press). In the game scene with the clock at scale 1 it pauses, unless the level has ended
// (won or lost: a finished level is never paused); on the level map it goes to the main menu; on the main
// menu it shows the exit confirmation.
//
// Once a scene change has begun (LoadSceneButton, or the info panel's play button), every further tap, the
// back key and focus loss are ignored until the new scene replaces this one, so a double tap never starts a
// second load or moves to the next level twice. While the info panel is closing, its buttons and the level
// buttons are ignored too, and an info panel is never opened over another.
//
// This component must sit on an object that stays active (not on a panel it hides): its timed sequences
// stop when its object is hidden.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/mute_buttons.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/routine/routine.h"

namespace qm {
class Animation;
class BackHandler;
class Button;
class GameObject;
class InputField;
class UiImage;
}  // namespace qm
class Level;

// How the navigation has an info panel filled and shown (and its level made current). Unset (the game), the
// level catalogue's single instance does it; tests put a stand-in here.
struct LevelInfoCalls {
    std::function<void(qm::Button& button, qm::GameObject& panel)> openInfoLevel;
    std::function<void(qm::Button& button, qm::GameObject& panel, qm::GameObject* character)>
        openInfoFinalLevel;
};

class UIButtons : public qm::Behaviour<UIButtons> {
  public:
    // --- set in the scene
    qm::Handle<qm::GameObject> pausePanel;  // game scene
    qm::Handle<qm::GameObject> sfxButtonOn;
    qm::Handle<qm::GameObject> sfxButtonOff;
    qm::Handle<qm::GameObject> musicButtonOn;
    qm::Handle<qm::GameObject> musicButtonOff;
    qm::Handle<qm::GameObject> panelInfoSelectedLevel;  // level map: the regular level info panel
    qm::Handle<qm::GameObject> panelInfoFinalLevel;     // level map: the final level info panel
    qm::Handle<qm::GameObject> panelExit;               // main menu: the exit confirmation
    qm::Handle<qm::UiImage> panelFadeLoad;
    qm::Handle<qm::UiImage> panelFadeLoad2;
    qm::Handle<qm::UiImage> panelFadeLoad3;
    // The pause panel's animator (state "PauseOff"); taken from pausePanel when made in the game scene.
    qm::Handle<qm::Animation> pausePanelAnim;
    // Game scene: true while a level is being played (started, neither won nor lost). Focus loss pauses the
    // game only then; unset, focus loss never pauses.
    std::function<bool()> levelInPlay;
    // Game scene: true once the level has been won or lost. Neither the pause button nor the back key
    // pauses it then; unset, a level never counts as ended.
    std::function<bool()> levelEnded;
    // The scene's interface canvases, where keyboard focus finds the screen's buttons when no panel is open.
    std::vector<qm::Handle<qm::GameObject>> screenRoots;

    static inline LevelInfoCalls levelInfoCalls;

    // --- bound to buttons
    void PauseButton();
    void pauseOff();
    void sfxButton();
    void musicButton();
    // Loads the active scene again.
    void RetryButton();
    // On the level-complete panel: the next level, or the level map (see nextLevelStep).
    void NextLevelButton();
    void OpenInfoLevelButton(const qm::Handle<qm::Button>& button);
    void OpenInfoFinalLevelButton(const qm::Handle<qm::Button>& button);
    void PlayInfoLevelButton();
    void CloseInfoLevelButton();
    // Saves first when the pause panel is shown, sets the clock to scale 1, then fades and loads. A scene
    // the engine does not know is refused (logged) before anything changes.
    void LoadSceneButton(const std::string& sceneName);
    // Clears the three single instances' references and quits. Nothing is saved.
    void ExitButton();
    void ExtraTimeReward();
    // Marks the first N catalogue levels as won with three stars in the saved progress (read back when the
    // level map loads); N is the field's text. Not saved. Text that is not a count of levels (not digits,
    // negative) is refused; a count above the catalogue's size is taken as the catalogue's size.
    void Debug_SetLevels(const qm::Handle<qm::InputField>& field);
    void Debug_ResetGameState();

    // --- called by the app's main loop
    // The window lost (false) or regained (true) the focus. Losing it pauses the game, in the game scene
    // only, while a level is in play, the clock runs at scale 1 and the pause panel is not already shown.
    void OnApplicationFocus(bool hasFocus);
    // The app was sent to the background (true) or came back; going to the background acts as focus loss.
    void OnApplicationPause(bool paused);

    // Shows the on or the off button of each sound button from the saved mute flags.
    void checkAudioState();
    MuteButtons muteButtons() const { return {sfxButtonOn, sfxButtonOff, musicButtonOn, musicButtonOff}; }

    // What the next-level button does from the current level: the scene to load, the level to make current
    // (null: keep it), and what it leaves pending for the main menu.
    struct NextLevelStep {
        std::string scene;
        Level* level = nullptr;
        int worldCompleted = 0;
        bool ticketPrize = false;
    };
    static NextLevelStep nextLevelStep();

    // The scene's back rule (above) as the back stack's bottom handler, made when this component wakes;
    // its focus roots are screenRoots.
    qm::BackHandler* sceneBack() const { return sceneBack_.get(); }
    // What one press of the back key does when nothing is open over the scene.
    void BackKey();

    // A scene change has begun; this scene is leaving.
    bool isLeaving() const { return leaving_; }
    bool isClosingInfoPanel() const { return closingInfo_; }

    void awake() override;
    void start() override;

    // The longest a scene's reveal waits for its pictures (wall-clock seconds); tests on a busy machine raise
    // it.
    static inline float revealWaitLimitSec = 1.5f;

  private:
    qm::Routine unPausing();
    qm::Routine ClosingInfoSelectedPanel(bool loadGameScene);
    qm::Routine EnableFadePanel(std::string sceneName);
    qm::Routine revealWhenDrawn();

    // Fades the three panels to `alpha` over `durationSec` of real time.
    void fadePanels(float alpha, float durationSec, bool blockTaps);
    bool infoPanelShown() const;
    // Plays "PanelInfoLevelOn 0" on the regular info panel and starts its closing.
    void closeInfoPanel(bool loadGameScene);

    qm::Handle<qm::BackHandler> sceneBack_;
    bool leaving_ = false;
    bool closingInfo_ = false;
    bool unpausing_ = false;
};
