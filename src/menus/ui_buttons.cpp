#include "menus/ui_buttons.h"

#include <chrono>
#include <optional>

#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "core/utils/show.h"
#include "core/utils/utils.h"
#include "menus/mute_buttons.h"
#include "platform/anim/animation.h"
#include "platform/engine/engine.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/render/async_sprite.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"

namespace {

using show::setShown;
using show::shown;

constexpr std::string_view kMainScene = "MainScene";
constexpr std::string_view kLevelSelection = "LevelSelection";
constexpr std::string_view kGameScene = "GameScene";

constexpr float kFadeInSec = 0.8f;
constexpr float kLoadDelaySec = 1.0f;
constexpr float kFadeOutSec = 1.0f;
constexpr float kUnpauseSec = 0.5f;
constexpr float kInfoPanelLeaveSec = 0.8f;
// The regular info panel's second child holds six authored children; a seventh is the star display.
constexpr size_t kInfoPanelAuthoredChildren = 6;

// Text typed by a player, cut short enough for one log line.
std::string quoted(std::string_view text) {
    constexpr size_t kMax = 24;
    std::string out(1, '\'');
    out.append(text.substr(0, kMax));
    out.append(text.size() > kMax ? "...'" : "'");
    return out;
}

struct LevelCount {
    std::optional<int> value;  // none: refused
    std::string problem;       // why it was refused or clamped; empty when taken as typed
};

// The text as a number of levels of a catalogue of `size` levels: optional blanks around, an optional sign,
// then digits only. Negative or non-numeric text is refused; a count above `size` (however many digits it
// has) becomes `size`.
LevelCount levelCountFrom(std::string_view text, int size) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return {std::nullopt, quoted(text) + " is not a level count"};
    for (char c : digits)
        if (c < '0' || c > '9') return {std::nullopt, quoted(text) + " is not a level count"};
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (negative && digits != "0") return {std::nullopt, quoted(text) + " is a negative level count"};
    // Ten digits or fewer fit in 64 bits; anything longer is above any catalogue.
    long long count = 0;
    if (digits.size() <= 10)
        for (char c : digits) count = count * 10 + (c - '0');
    if (digits.size() > 10 || count > size)
        return {size, quoted(text) + " levels asked for, the catalogue has " + std::to_string(size)};
    return {static_cast<int>(count), {}};
}

void setEveryStatusNotCompleted() {
    if (LevelController* lc = LevelController::levelController.get())
        for (Level& level : lc->levels) level.setStatus(kStatusNotCompleted);
}

}  // namespace

// --- lifecycle

void UIButtons::awake() {
    auto& back = gameObject().addComponent<qm::BackHandler>();
    back.layer = qm::BackLayer::Scene;
    back.onBack = [this] { BackKey(); };
    back.focusRoots = screenRoots;
    sceneBack_ = qm::Handle<qm::BackHandler>(&back);
    if (engine().activeSceneName() == kGameScene)
        if (qm::GameObject* panel = pausePanel.get()) pausePanelAnim = panel->getComponent<qm::Animation>();
}

void UIButtons::start() {
    // The fade reveals the scene once its pictures are drawn (the art workers start on them when the change to
    // this scene began, see Engine::prepareScene, or else when it is built), so no half-built frame is ever
    // shown; never later than revealWaitLimitSec.
    // Without pictures (the headless tools) there is nothing to wait for.
    if (!qm::mediaWanted()) {
        fadePanels(0.0f, kFadeOutSec, false);
        return;
    }
    startRoutine(revealWhenDrawn());
}

qm::Routine UIButtons::revealWhenDrawn() {
    // The limit is on the wall clock: a slow machine's frames may be clamped, its drawing is not.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(revealWaitLimitSec);
    // Pictures drawn while the last scene faded out are all there already: the panels start to clear now.
    // Their first step shows in the next frame, by which time the first frame (still behind them) has asked
    // for every picture it shows; one of those still being drawn then puts them back until it is there.
    qm::attachReadySprites();
    const bool clearing = qm::pendingSprites() == 0;
    if (clearing) fadePanels(0.0f, kFadeOutSec, false);
    co_await qm::nextFrame();  // the first frame has been drawn: every picture it shows is asked for
    bool attachedNow = qm::attachReadySprites() > 0;
    if (clearing && qm::pendingSprites() == 0) co_return;
    if (clearing) fadePanels(1.0f, 0.0f, false);
    while (qm::pendingSprites() > 0 && std::chrono::steady_clock::now() < until) {
        co_await qm::nextFrame();
        attachedNow = qm::attachReadySprites() > 0;
    }
    // The frame that attached the last pictures is drawn before the panels begin to clear.
    if (attachedNow) co_await qm::nextFrame();
    fadePanels(0.0f, kFadeOutSec, false);
}

void UIButtons::BackKey() {
    if (leaving_) return;
    const std::string& scene = engine().activeSceneName();
    if (scene == kGameScene) {
        if (engine().timeScale() == 1.0f) PauseButton();
    } else if (scene == kLevelSelection) {
        LoadSceneButton(std::string(kMainScene));
    } else if (scene == kMainScene) {
        setShown(panelExit, true);
    }
}

void UIButtons::OnApplicationFocus(bool hasFocus) {
    if (hasFocus || leaving_ || unpausing_) return;
    if (engine().activeSceneName() != kGameScene || engine().timeScale() != 1.0f) return;
    if (!pausePanel || shown(pausePanel) || !levelInPlay || !levelInPlay()) return;
    PauseButton();
}

void UIButtons::OnApplicationPause(bool paused) {
    if (paused) OnApplicationFocus(false);
}

// --- fades and scene changes

void UIButtons::fadePanels(float alpha, float durationSec, bool blockTaps) {
    for (const qm::Handle<qm::UiImage>* h : {&panelFadeLoad, &panelFadeLoad2, &panelFadeLoad3})
        if (qm::UiImage* panel = h->get()) {
            panel->crossFadeAlpha(alpha, durationSec, true);
            // A leaving scene's panels take every tap, so nothing under them starts anything more.
            if (blockTaps) panel->raycastTarget = true;
        }
}

void UIButtons::LoadSceneButton(const std::string& sceneName) {
    if (leaving_) return;
    if (!engine().hasScene(sceneName)) {
        qm::debuglog::write("UIButtons: no scene named " + quoted(sceneName) + " to load");
        return;
    }
    // Leaving a level from the pause panel keeps what was spent or earned in it.
    if (shown(pausePanel))
        if (EstadoJuego* state = EstadoJuego::estadoJuego.get()) state->Guardar();
    engine().setTimeScale(1.0f);
    leaving_ = true;
    engine().prepareScene(sceneName);  // the next scene's pictures are drawn while this one fades out
    startRoutine(EnableFadePanel(sceneName));
}

qm::Routine UIButtons::EnableFadePanel(std::string sceneName) {
    fadePanels(1.0f, kFadeInSec, true);
    co_await qm::waitRealSeconds(kLoadDelaySec);
    // The game goes on behind the fade and may stop the clock meanwhile (a game over's last step); the next
    // scene still starts with it running.
    engine().setTimeScale(1.0f);
    engine().loadScene(sceneName);
}

void UIButtons::RetryButton() {
    LoadSceneButton(engine().activeSceneName());
}

// --- pause and sound

void UIButtons::PauseButton() {
    if (leaving_ || (levelEnded && levelEnded())) return;
    checkAudioState();
    setShown(pausePanel, true);
    engine().setTimeScale(engine().timeScale() == 1.0f ? 0.0f : 1.0f);
}

void UIButtons::pauseOff() {
    if (leaving_ || unpausing_) return;
    if (qm::Animation* anim = pausePanelAnim.get()) anim->play("PauseOff");
    unpausing_ = true;
    startRoutine(unPausing());
}

qm::Routine UIButtons::unPausing() {
    co_await qm::waitRealSeconds(kUnpauseSec);
    setShown(pausePanel, false);
    engine().setTimeScale(1.0f);
    unpausing_ = false;
}

void UIButtons::checkAudioState() {
    muteButtons().show();
}

void UIButtons::sfxButton() {
    muteButtons().switchSfx("UIButtons");
}

void UIButtons::musicButton() {
    muteButtons().switchMusic("UIButtons");
}

// --- after a level

UIButtons::NextLevelStep UIButtons::nextLevelStep() {
    NextLevelStep step;
    step.scene = std::string(kLevelSelection);
    LevelController* lc = LevelController::levelController.get();
    const Level* current = lc ? lc->actualLevel : nullptr;
    if (!current) {
        qm::debuglog::write("UIButtons: no current level to go on from; back to the level map");
        return step;
    }
    const EstadoJuego* state = EstadoJuego::estadoJuego.get();
    const int n = current->numLevel;
    const int w = current->numWorld;
    if (n == kLevelsPerWorld) {
        step.worldCompleted = w;
        return step;
    }
    if (n == 4 && !(state && state->guideCompleted)) return step;
    Level* next = findLevel(lc->levels, w, n + 1);
    if (isTicketLevel(n)) {
        if (!next) return step;
        if (next->status() == kStatusNotCompleted) {
            step.ticketPrize = true;
            return step;
        }
    } else if (!next) {
        next = findLevel(lc->levels, w + 1, 1);
        if (!next) return step;
    }
    step.scene = std::string(kGameScene);
    step.level = next;
    return step;
}

void UIButtons::NextLevelButton() {
    if (leaving_) return;
    const NextLevelStep step = nextLevelStep();
    if (!engine().hasScene(step.scene)) {
        qm::debuglog::write("UIButtons: no scene named " + quoted(step.scene) + " to go on to");
        return;
    }
    if (EstadoJuego* state = EstadoJuego::estadoJuego.get()) {
        if (step.worldCompleted > 0) state->worldCompleted = step.worldCompleted;
        if (step.ticketPrize) state->ticketPrize = true;
    }
    if (step.level) LevelController::levelController->actualLevel = step.level;
    LoadSceneButton(step.scene);
}

// --- level info panels

bool UIButtons::infoPanelShown() const {
    return shown(panelInfoSelectedLevel) || shown(panelInfoFinalLevel);
}

void UIButtons::OpenInfoLevelButton(const qm::Handle<qm::Button>& button) {
    if (leaving_ || closingInfo_ || infoPanelShown()) return;
    qm::Button* b = button.get();
    qm::GameObject* panel = panelInfoSelectedLevel.get();
    if (!b || !panel) {
        qm::debuglog::write("UIButtons: no level button or no level info panel to open");
        return;
    }
    if (levelInfoCalls.openInfoLevel)
        levelInfoCalls.openInfoLevel(*b, *panel);
    else if (LevelController* lc = LevelController::levelController.get())
        lc->OpenInfoLevelButton(*b, *panel);
    else
        qm::debuglog::write("UIButtons: no level catalogue to open the level info panel");
}

void UIButtons::OpenInfoFinalLevelButton(const qm::Handle<qm::Button>& button) {
    if (leaving_ || closingInfo_ || infoPanelShown()) return;
    qm::Button* b = button.get();
    qm::GameObject* panel = panelInfoFinalLevel.get();
    if (!b || !panel) {
        qm::debuglog::write("UIButtons: no level button or no final level info panel to open");
        return;
    }
    const qm::GameObject* worldHolder = Utils::FindParentWithTag(b->gameObject(), "World");
    const int w = worldHolder ? Utils::NumberAfterPrefix(worldHolder->name, 5) : 0;
    // The panel's first child holds the characters of worlds 1 to 4 at indexes 5 to 8.
    qm::GameObject* character = nullptr;
    if (w >= 1 && w <= 4) {
        qm::GameObject* holder = panel->child(0);
        for (int world = 1; world <= 4; ++world)
            if (qm::GameObject* c = holder ? holder->child(static_cast<size_t>(4 + world)) : nullptr) {
                c->setActive(world == w);
                if (world == w) character = c;
            }
        if (!character) qm::debuglog::write("UIButtons: the final level info panel has no character here");
    }
    if (levelInfoCalls.openInfoFinalLevel)
        levelInfoCalls.openInfoFinalLevel(*b, *panel, character);
    else if (LevelController* lc = LevelController::levelController.get())
        lc->OpenInfoFinalLevelButton(*b, *panel, character);
    else
        qm::debuglog::write("UIButtons: no level catalogue to open the final level info panel");
}

void UIButtons::PlayInfoLevelButton() {
    closeInfoPanel(true);
}

void UIButtons::CloseInfoLevelButton() {
    closeInfoPanel(false);
}

void UIButtons::closeInfoPanel(bool loadGameScene) {
    if (leaving_ || closingInfo_) return;
    qm::GameObject* panel = panelInfoSelectedLevel.get();
    if (!panel) {
        qm::debuglog::write("UIButtons: no level info panel to close");
        return;
    }
    if (loadGameScene && !engine().hasScene(kGameScene)) {
        qm::debuglog::write("UIButtons: no scene named 'GameScene' to play the level in");
        return;
    }
    if (auto* anim = panel->getComponent<qm::Animation>()) anim->play("PanelInfoLevelOn 0");
    closingInfo_ = true;
    // From here on the scene is leaving: nothing else may start a load.
    leaving_ = loadGameScene;
    if (loadGameScene) engine().prepareScene(kGameScene);  // the level is current since the panel opened
    startRoutine(ClosingInfoSelectedPanel(loadGameScene));
}

qm::Routine UIButtons::ClosingInfoSelectedPanel(bool loadGameScene) {
    co_await qm::waitRealSeconds(kInfoPanelLeaveSec);
    if (qm::GameObject* panel = panelInfoSelectedLevel.get()) {
        // The goal entries: every child of the panel's grid.
        if (auto* grid = panel->getComponentInChildren<qm::GridLayout>(true))
            for (const auto& entry : grid->gameObject().children()) engine().destroy(entry.get());
        panel->setActive(false);
        if (qm::GameObject* second = panel->child(1);
            second && second->childCount() > kInfoPanelAuthoredChildren)
            engine().destroy(second->child(kInfoPanelAuthoredChildren));
    }
    closingInfo_ = false;
    if (!loadGameScene) co_return;
    fadePanels(1.0f, kFadeInSec, true);
    co_await qm::waitRealSeconds(kLoadDelaySec);
    engine().setTimeScale(1.0f);
    engine().loadScene(kGameScene);
}

// --- rewards, exit, debug

void UIButtons::ExtraTimeReward() {
    if (leaving_) return;
    Bus().PostNotification(this, msg::RewardRequest, std::string(msg::AddExtraTime));
    engine().analytics().event("Anuncio: Extra Time Request");
}

void UIButtons::ExitButton() {
    EstadoJuego::estadoJuego.reset();
    SoundManager::soundManager.reset();
    LevelController::levelController.reset();
    engine().app().quit();
    engine().requestQuit();
}

void UIButtons::Debug_SetLevels(const qm::Handle<qm::InputField>& field) {
    const qm::InputField* input = field.get();
    if (!input || input->text().empty()) return;
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    const LevelController* lc = LevelController::levelController.get();
    if (!state || !lc) {
        qm::debuglog::write("Debug_SetLevels: no saved state or no level catalogue; nothing changed");
        return;
    }
    const LevelCount count = levelCountFrom(input->text(), static_cast<int>(lc->levels.size()));
    if (!count.value) {
        qm::debuglog::write("Debug_SetLevels: " + count.problem + "; nothing changed");
        return;
    }
    if (!count.problem.empty())
        qm::debuglog::write("Debug_SetLevels: " + count.problem + "; setting " +
                            std::to_string(*count.value));
    setEveryStatusNotCompleted();
    std::vector<LevelStatus> levels;
    levels.reserve(static_cast<size_t>(*count.value));
    for (int i = 0; i < *count.value; ++i)
        levels.emplace_back(i / kLevelsPerWorld + 1, i % kLevelsPerWorld + 1, 3);
    state->levels = std::move(levels);
}

void UIButtons::Debug_ResetGameState() {
    setEveryStatusNotCompleted();
    if (EstadoJuego* state = EstadoJuego::estadoJuego.get()) state->Reset();
}
