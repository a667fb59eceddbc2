#pragma once
// Feedback in play that the controller's rules leave to the look of the scene:
// - the seconds left, written on the time bar;
// - a warm glow under each tile of the current chain (a marked tile keeps its dimmed colour, which is what
//   keeps it from being tapped again; the glow is what tells the player it is chosen);
// - each slot of the chain marker bounces as a tile fills it;
// - a tile that lands after a fall squashes a little (its picture only: its body keeps its size);
// - a shake of the chain marker, a red cross over it for a moment and a soft sound when a tap of another kind
//   starts the chain again (the cross shows even when motion is reduced);
// - a goal's count bumps when it drops, and a tick replaces it once the goal is met;
// - the mascot bobs at rest, hops on each match, fidgets in the last seconds and cheers at a win.
//
// It only reads the controller and moves pictures, so the game plays the same with or without it.
#include <array>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"

class GameController;

namespace qm {
class Engine;
class UiText;
}  // namespace qm

namespace gamescene {

class LevelFeedback : public qm::Behaviour<LevelFeedback> {
  public:
    static constexpr int kGlows = 8;
    qm::Handle<GameController> controller;
    qm::Handle<qm::UiText> secondsText;      // on the time bar
    qm::Handle<qm::GameObject> chainMarker;  // the tapped-tiles frame
    qm::Handle<qm::GameObject> mascot;       // the characters' holder
    std::array<qm::Handle<qm::GameObject>, kGlows> glows;
    qm::AudioClipRef errorSfx;
    qm::Handle<qm::GameObject> restartMark;  // the red cross over the marker
    static constexpr float kRestartMarkSec = 0.7f;

    void start() override;
    void update() override;

    // Seconds as the bar shows them: whole seconds, rounded up, so "0" shows only when time is out.
    static int shownSeconds(float timeRemaining);
    // A tap of another kind started the chain again: the new chain is one tile that the previous one did not
    // hold. (A marked tile leaving the board also shortens the chain, but to tiles it already held.)
    static bool chainRestarted(const std::vector<qm::ObjectId>& before, const std::vector<qm::ObjectId>& now);

  private:
    struct GoalLook {
        qm::Handle<qm::UiText> count;
        qm::Handle<qm::GameObject> tick;
        int last = -1;
        float bump = 0.0f;  // seconds of the bump still to play
    };
    void tintPanels();
    void followChain();
    void animateMarker(float dt);
    void watchGoals(float dt);
    void bounceMarkerSlots(float dt);
    void squashLandings(float dt);
    void animateMascot(float dt);

    std::vector<qm::ObjectId> chain_, chainNow_;
    std::vector<GoalLook> goals_;
    struct SlotLook {
        const void* shown = nullptr;  // the picture the slot showed last frame
        float bounce = 0.0f;
    };
    std::vector<SlotLook> slots_;
    const void* emptySlot_ = nullptr;
    struct Fall {
        qm::ObjectId tile;
        float speed = 0.0f;  // vertical speed last frame (negative: falling)
    };
    std::vector<Fall> falls_, fallsNow_;
    struct Squash {
        qm::Handle<qm::GameObject> tile;
        float left = 0.0f;
    };
    std::vector<Squash> squashes_;
    bool goalsFound_ = false;
    float shake_ = 0.0f;
    float restartMarkLeft_ = 0.0f;
    qm::Vec2 markerHome_{};
    qm::Vec2 mascotHome_{};
    float mascotClock_ = 0.0f;
    float hop_ = 0.0f;
    int lastSeconds_ = -1;
};

// Adds the feedback to a built game scene: the seconds label on the time bar, the glows, the ticks.
void buildLevelFeedback(qm::Engine& engine, GameController& controller, qm::GameObject& chainMarkerFrame,
                        qm::GameObject& mascot);

}  // namespace gamescene
