#pragma once
// GameController: runs one level of the game scene from its opening to its end. The rules themselves are
// LevelState's (play/level_state.h), which this component is: it asks the state what a tap, a clear or a
// frame changes and shows the answer in the scene (the goal counters' texts, the tiles' alpha and selection,
// the marker, the bar and its stars, the effects and sounds).
//
// Level half: set-up at the first frame (goals grid, level indicator, ad counter, special-level knight, world
// decoration), the countdown shown on the time bar with its three star marks once msg::StartGame arrives, the
// game over and its second chance (msg::AddExtraTime), and the completion step that fixes the stars, raises
// the level's status and saves. Tap half: every msg::TappedTile is judged by the state against the chain of
// tapped tiles; matches are cleared, single clears (msg::OneTapOnePoint) and killed spiders (msg::SpiderDead)
// served, and the goals counted by the kind of what was cleared. The power-up mode notifications arm or end
// the state's power-up and show or hide its indicators.
//
// Every field marked "scene" is set by the scene builder and only shown, hidden or filled here.
// `isGameFinished` belongs to the whole program: true once the level in play has been won or lost, until the
// next msg::StartGame; tiles read it to refuse taps.
#include <array>
#include <string>
#include <vector>

#include "core/bus/notification.h"
#include "core/level/level.h"
#include "platform/audio/audio_clip.h"
#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/render/sprite.h"
#include "platform/routine/routine.h"
#include "platform/ui/font.h"
#include "play/effect_pool.h"
#include "play/level_state.h"
#include "play/power_up.h"

namespace qm {
class Slider;
class UiImage;
class UiText;
}  // namespace qm

class GameController : public qm::Behaviour<GameController>, public LevelState {
  public:
    static constexpr int kBurstCount = 9;

    qm::Handle<qm::Slider> timeSlider;                   // scene: value = timeRemaining / timerMax
    qm::Handle<qm::GameObject> star3;                    // scene
    qm::Handle<qm::GameObject> star2;                    // scene
    qm::Handle<qm::GameObject> star1;                    // scene
    qm::Handle<qm::GameObject> goalsGrid;                // scene: gets one picture per goal
    std::vector<qm::Handle<qm::UiImage>> goalImages;     // the goal pictures, taken after the grid is built
    qm::Handle<qm::GameObject> actualTappedTilesMarker;  // scene
    qm::Handle<qm::GameObject> panelSuccess;             // scene; its parent receives the coin pop-ups
    qm::Handle<qm::GameObject> rank1;                    // scene
    qm::Handle<qm::GameObject> rank2;                    // scene
    qm::Handle<qm::GameObject> rank3;                    // scene
    qm::Handle<qm::GameObject> panelGameOver;  // scene: child 0 ordinary, child 1 special-level content
    qm::AudioClipRef pulsaTileSfx;             // scene
    qm::AudioClipRef destroyedTileSfx;         // scene
    qm::AudioClipRef destroyedIceSfx;          // scene
    qm::AudioClipRef nivelTerminadoSfx;        // scene
    qm::AudioClipRef clockSfx;                 // scene
    qm::AudioClipRef prevClockSfx;             // scene
    qm::AudioClipRef powerSfx;                 // scene
    qm::AudioClipRef shakeSfx;                 // scene
    std::array<qm::Handle<qm::GameObject>, kBurstCount>
        particlesTiles;                              // scene: in the order of the kind words
    qm::Handle<qm::GameObject> efectoTocaTile;       // scene
    qm::Handle<qm::GameObject> efectoNivelSueprado;  // scene
    qm::Handle<qm::GameObject> efectoTimeExtra;      // scene
    std::vector<Goal> goals;
    qm::Handle<qm::GameObject> efectoColorBombGeneral;   // scene
    qm::Handle<qm::GameObject> efectoCrossBombGeneral;   // scene
    qm::Handle<qm::GameObject> efectoMagicTouchGeneral;  // scene
    qm::Handle<qm::GameObject> efectoFreezeTimeGeneral;  // scene
    qm::Handle<qm::GameObject> efectoFreezeTimer;        // scene
    qm::Handle<qm::GameObject> prefabMagicTouch;         // scene
    // The power-up modes, as the state keeps them.
    bool colorBombEnabled() const { return powerUpOn(powerups::kColorBomb); }
    bool magicTouchEnabled() const { return powerUpOn(powerups::kMagicTouch); }
    bool crossBombEnabled() const { return powerUpOn(powerups::kCrossBomb); }
    bool freezeTouchEnabled() const { return powerUpOn(powerups::kFreezeTouch); }
    qm::Handle<qm::GameObject> personajes;           // scene: one character per world
    qm::Handle<qm::GameObject> backgroundContainer;  // scene: one background per world
    // The tiles of the tap chain, in tap order; LevelState::chain holds their kinds, place for place.
    std::vector<qm::Handle<qm::GameObject>> tappedTiles;
    qm::FontRef superMario;                            // scene: font of the goal counters
    qm::Handle<qm::GameObject> levelActualIndicator;   // scene
    qm::Handle<qm::GameObject> prefab_AdCoinObtained;  // scene
    // scene: the card shown before the video of every fifth level start; its first text is the authored
    // caption, to which the level's number is added (" 1-6"). Unset: the video plays without a card.
    qm::Handle<qm::GameObject> panelSponsor;
    std::vector<qm::Handle<qm::UiImage>> imagesActualTappedTilesMarker;
    qm::SpriteRef spriteActualTappedTilesMarker;
    // The engine has no materials; the empty slot's look besides its sprite is its colour.
    qm::Color materialActualTappedTilesMarker = qm::Color::white();
    static inline bool isGameFinished = false;

    static void declareHandlers(qm::HandlerTable::Builder<GameController>& t);

    void start() override;
    void update() override;

    // Level half.
    void StartGame();
    void AddExtraTime();
    // Makes the next goal point complete the level (for a debug control; nothing in the game calls it).
    void CompletaNivel() { totalTaps = 1; }

    // Tap half.
    void TappedTile(const Notification& n);
    void UntappedTile(const Notification& n);
    void OneTapOnePoint(const Notification& n);
    void SpiderDead(const Notification& n);
    // The receivers of msg::UsingColorBomb, msg::UsingCrossBomb, msg::StartMagicTouch, msg::StartFreezeTouch
    // (a mode begins) and of msg::EndColorBomb and the other three ends.
    template <powerups::PowerUp P>
    void PowerUpStarts() {
        StartPowerUp(P);
    }
    template <powerups::PowerUp P>
    void PowerUpEnds() {
        EndPowerUp(P);
    }
    void StartPowerUp(powerups::PowerUp p);
    void EndPowerUp(powerups::PowerUp p);

    // Counts `points` for the goals of the kind of `o` (a tile or a spider); false when the count ended the
    // level as lost (a special level without its third star), true otherwise.
    bool CheckGameGoals(qm::GameObject& o, int points);
    // The kind a cleared object counts for: a tile's own kind, a spider, or none.
    static tapchain::TileKind goalKindOf(const qm::GameObject& o);
    // A goal counter's text as a number (for what reads the goals panel); an unreadable text reads as 0.
    static int readCounter(const qm::UiText& text);
    void ResetTappedTiles(qm::GameObject& lastTile);
    void ResetTappedTilesSprites(qm::GameObject& tile);
    void efectoTile(qm::GameObject& tile);
    void UpdateActualTappedTilesMarker();

    // The result the completion step gave (0 to 3), or -1 while the level is not won.
    int result() const { return starsWon; }
    // A final level met without its third star: the stars it had (0 to 2); -1 otherwise.
    int starsWhenGoalsMet() const { return starsShortOfThree; }
    // True while the video of a fifth level start holds the level before it begins.
    bool sponsorBreak() const { return sponsorBreak_; }
    // How long the sponsor card is read before its video (real seconds).
    static constexpr float kSponsorCardSec = 1.5f;

  private:
    // Level half.
    void BuildGoalsGrid();
    void CheckAdCounterStatus();
    void ShowWorldDecoration();
    void BeginGameOver();
    // The completion step: false when the level is lost instead (a special level without its third star).
    bool LevelCompleted();
    void PopCoins(const char* text);
    std::string levelTag() const;

    qm::Routine GameOverSequence();
    // The fifth start's video, before the level begins: the card, then the video, with the clock stopped.
    qm::Routine SponsorBreak();
    // A goal met in the second after the time ran out wins the level: the game over is called off.
    void CallOffGameOver();
    qm::Routine SecondChanceSequence();
    qm::Routine CompletionSequence();
    // The marker-clear sequence of one match: 0.1 s of game time later the matched tiles leave the chain and
    // the marker is refreshed. Kept as a timer the frame update runs, so that a match costs no allocation.
    void KeepLastTileInMarker(const std::array<qm::Handle<qm::GameObject>, 4>& matched, int count);
    void RunMarkerClears();

    void Select(qm::GameObject& t, tapchain::TileKind kind);
    void Restart(qm::GameObject& t, tapchain::TileKind kind);
    void Match(qm::GameObject& t, tapchain::TileKind kind, const Tap& tap);
    void Append(qm::GameObject& t, tapchain::TileKind kind);
    void EraseFromChain(size_t i);
    void ClearChain();
    // A tile marked (dimmed, untappable) or back to normal: its alpha and its own flag together.
    static void MarkSelected(qm::GameObject& tile, bool selected);
    void ShowGoalCounters(uint32_t changed);
    void ShowStars();
    // The mode indicator of power-up p.
    qm::Handle<qm::GameObject>& indicatorOf(powerups::PowerUp p);
    void TapBurst(qm::GameObject& t);
    void AddTime(float seconds);

    struct MarkerClear {
        double dueSec = 0.0;
        std::array<qm::Handle<qm::GameObject>, 4> tiles{};
        int count = 0;
    };
    static constexpr size_t kMaxMarkerClears = 8;

    const Level* level_ = nullptr;
    // The goal counters' texts, in goal order.
    std::vector<qm::Handle<qm::UiText>> goalCounters_;
    bool sponsorBreak_ = false;
    qm::RoutineId gameOverRoutine_ = 0;
    std::array<MarkerClear, kMaxMarkerClears> markerClears_{};
    size_t markerClearCount_ = 0;
    EffectPool effects_;
};
