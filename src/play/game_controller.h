#pragma once
// GameController: runs one level of the game scene from its opening to its end.
//
// Level half: set-up at the first frame (goals grid, level indicator, ad counter, special-level knight, world
// decoration), the countdown shown on the time bar with its three star marks once msg::StartGame arrives, the
// game over and its second chance (msg::AddExtraTime), and the completion step that fixes the stars, raises
// the level's status and saves. Tap half: judges every msg::TappedTile against the chain of tapped tiles,
// clears matches, serves single clears (msg::OneTapOnePoint) and killed spiders (msg::SpiderDead), counts the
// goals by the sprite a cleared object shows, and keeps the power-up mode flags and their indicators.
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

namespace qm {
class Slider;
class UiImage;
class UiText;
}  // namespace qm

class GameController : public qm::Behaviour<GameController> {
  public:
    static constexpr float kStar3Threshold = 0.791f;
    static constexpr float kStar2Threshold = 0.412f;
    static constexpr float kStar1Threshold = 0.029f;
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
    float timerMax = 0.0f;
    float timeToAdd = 0.0f;
    std::vector<Goal> goals;
    qm::Handle<qm::GameObject> efectoColorBombGeneral;   // scene
    qm::Handle<qm::GameObject> efectoCrossBombGeneral;   // scene
    qm::Handle<qm::GameObject> efectoMagicTouchGeneral;  // scene
    qm::Handle<qm::GameObject> efectoFreezeTimeGeneral;  // scene
    qm::Handle<qm::GameObject> efectoFreezeTimer;        // scene
    qm::Handle<qm::GameObject> prefabMagicTouch;         // scene
    bool colorBombEnabled = false;
    bool magicTouchEnabled = false;
    bool crossBombEnabled = false;
    bool freezeTouchEnabled = false;
    qm::Handle<qm::GameObject> personajes;           // scene: one character per world
    qm::Handle<qm::GameObject> backgroundContainer;  // scene: one background per world
    bool isGameStarted = false;
    bool gameOver = false;
    float timeRemaining = 0.0f;
    std::vector<qm::Handle<qm::GameObject>> tappedTiles;
    qm::FontRef superMario;                            // scene: font of the goal counters
    qm::Handle<qm::GameObject> levelActualIndicator;   // scene
    qm::Handle<qm::GameObject> prefab_AdCoinObtained;  // scene
    // scene: the card shown before the video of every fifth level start; its first text is the authored
    // caption, to which the level's number is added (" 1-6"). Unset: the video plays without a card.
    qm::Handle<qm::GameObject> panelSponsor;
    int totalTaps = 0;
    std::vector<qm::Handle<qm::UiImage>> imagesActualTappedTilesMarker;
    qm::SpriteRef spriteActualTappedTilesMarker;
    // The engine has no materials; the empty slot's look besides its sprite is its colour.
    qm::Color materialActualTappedTilesMarker = qm::Color::white();
    static inline bool isGameFinished = false;
    bool isSpecialLevel = false;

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
    void UsingColorBomb();
    void UsingCrossBomb();
    void StartMagicTouch();
    void StartFreezeTouch();
    void EndColorBomb();
    void EndCrossBomb();
    void EndMagicTouch();
    void EndFreezeTouch();

    // Counts `points` for the goal whose picture shows the same sprite as `o`; false when the count ended the
    // level as lost (a special level without its third star), true otherwise.
    bool CheckGameGoals(qm::GameObject& o, int points);
    // The count under a goal picture lives only in its text; an unreadable text counts as nothing left.
    static int readCounter(const qm::UiText& text);
    void ResetTappedTiles(qm::GameObject& lastTile);
    void ResetTappedTilesSprites(qm::GameObject& tile);
    void efectoTile(qm::GameObject& tile);
    void UpdateActualTappedTilesMarker();

    // The result the completion step gave (0 to 3), or -1 while the level is not won.
    int result() const { return result_; }
    // True while the video of a fifth level start holds the level before it begins.
    bool sponsorBreak() const { return sponsorBreak_; }
    // How long the sponsor card is read before its video (real seconds).
    static constexpr float kSponsorCardSec = 1.5f;

  private:
    // Level half.
    void BuildGoalsGrid();
    void CheckAdCounterStatus();
    void ShowWorldDecoration();
    void UpdateStars();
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

    void Select(qm::GameObject& t);
    void Restart(qm::GameObject& t);
    void Match(qm::GameObject& t);
    void Append(qm::GameObject& t);
    void TapBurst(qm::GameObject& t);
    void AddTime(float seconds);

    struct MarkerClear {
        double dueSec = 0.0;
        std::array<qm::Handle<qm::GameObject>, 4> tiles{};
        int count = 0;
    };
    static constexpr size_t kMaxMarkerClears = 8;

    const Level* level_ = nullptr;
    int result_ = -1;
    bool sponsorBreak_ = false;
    qm::RoutineId gameOverRoutine_ = 0;
    std::array<MarkerClear, kMaxMarkerClears> markerClears_{};
    size_t markerClearCount_ = 0;
    EffectPool effects_;
};
