#include "powerups/power_ups_controller.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/bus/notification_center.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/counter.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/analytics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "play/a_destruir.h"
#include "play/game_board.h"
#include "play/game_controller.h"
#include "play/tile_controller.h"
#include "powerups/cono_dest_controller.h"
#include "powerups/pending_power_up_rewards.h"
#include "powerups/power_up_magic_touch.h"
#include "powerups/powerup_places.h"

using namespace powerups;

namespace {

qm::Handle<PowerUpsController> controllerInPlay;

tapchain::TileKind kindOf(const qm::GameObject& o) {
    const auto* tile = o.getComponent<TileController>();
    return tile ? tile->kind : tapchain::TileKind::None;
}

void playSfx(const qm::AudioClipRef& clip, float volume) {
    if (SoundManager* sm = SoundManager::soundManager.get()) sm->playSfx(clip, volume);
}

void show(qm::GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

void showChild(qm::GameObject* parent, size_t index, bool shown) {
    if (parent) show(parent->child(index), shown);
}

bool isShown(const qm::Handle<qm::GameObject>& o) {
    const qm::GameObject* g = o.get();
    return g && g->activeSelf();
}

// A copy of an effect template at a world point, turned as the template is; the copy removes itself once it
// has played.
void playEffect(qm::Engine& engine, const qm::GameObject* effect, qm::Vec2 worldPosition) {
    if (!effect) return;
    if (qm::GameObject* copy = engine.instantiate(effect, worldPosition))
        copy->transform().localRotationDeg = effect->transform().localRotationDeg;
}

// The world point shown where an interface widget is (the bar's canvas lies under the world, so an effect
// played there shows over the bar).
qm::Vec2 worldPointOf(const qm::GameObject& widget) {
    if (qm::UiCanvas* canvas = qm::UiCanvas::of(widget)) canvas->layout();
    const qm::Vec2 canvasPoint = widget.transform().position();
    const qm::Camera* camera = qm::Camera::main();
    return camera ? camera->canvasToWorld(canvasPoint) : canvasPoint;
}

// The world and level a first uncompleted level stands for; past the catalogue's end (every level completed),
// a world beyond every other, which shows every slot of a player who has unlocked everything.
constexpr int kBeyondEveryWorld = std::numeric_limits<int>::max();

}  // namespace

PowerUpsController* PowerUpsController::inPlay() {
    PowerUpsController* c = controllerInPlay.get();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

int* PowerUpsController::stock(int n) {
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (!state || !isPowerUp(n)) return nullptr;
    return &(state->*rulesOf(n).stock);
}

qm::UiText* PowerUpsController::countText(int n) const {
    return isPowerUp(n) ? slot(n).count.get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The bar

void PowerUpsController::start() {
    Bus().AddObservers(this);
    controllerInPlay = qm::Handle<PowerUpsController>(this);
    for (PowerUp n : kAllPowerUps) refreshCount(n);
    CheckLevelActual();
}

void PowerUpsController::refreshCount(int n) const {
    qm::UiText* text = countText(n);
    const int* s = stock(n);
    // A stock is never shown below 0, whatever a save file held.
    if (text && s) text->text = std::to_string(std::max(0, *s));
}

void PowerUpsController::showHighlight(int n, bool shown) const {
    if (qm::UiText* text = countText(n)) showChild(&text->gameObject(), 0, shown);
}

void PowerUpsController::showOnlyHighlight(int n) const {
    for (PowerUp k : kAllPowerUps) showHighlight(k, k == n);
}

void PowerUpsController::showSlot(size_t slot) const {
    showChild(powerUpContainer.get(), slot, true);
}

bool PowerUpsController::slotShown(int n) const {
    const qm::GameObject* bar = powerUpContainer.get();
    const qm::GameObject* slot = bar ? bar->child(slotOf(n)) : nullptr;
    return slot && slot->activeInHierarchy();
}

void PowerUpsController::giveFreeUnit(int n) {
    int* s = stock(n);
    if (!s || *s != 0) return;
    *s = 1;
    refreshCount(n);
    show(slot(n).newMark.get(), true);
}

void PowerUpsController::ActivaTodo(int numLevel, int numWorld) {
    showSlot(kColorBombSlot);
    showSlot(kCrossBombSlot);
    showSlot(kMagicTouchSlot);
    const bool freezeLocked = numWorld < 3 || (numWorld == 3 && numLevel <= 4);
    showSlot(freezeLocked ? kLockedFreezeSlot : kFreezeSlot);
}

void PowerUpsController::CheckLevelActual() {
    LevelController* catalogue = LevelController::levelController.get();
    const Level* current = catalogue ? catalogue->actualLevel : nullptr;
    if (!current) return;
    const int w = current->numWorld, l = current->numLevel;
    const bool neverWon = current->status() == kStatusNotCompleted;
    const Level* first = firstUncompletedLevel(catalogue->levels);
    const int firstWorld = first ? first->numWorld : kBeyondEveryWorld;
    const int firstLevel = first ? first->numLevel : 1;

    switch (l) {
        case 2:
            if (w == 1) {
                showSlot(kColorBombSlot);
                if (neverWon) giveFreeUnit(kColorBomb);
            }
            break;
        case 3:
            if (w == 1) {
                showSlot(kColorBombSlot);
                showSlot(kCrossBombSlot);
                if (neverWon) giveFreeUnit(kCrossBomb);
            }
            break;
        case 4:
            if (w == 1) {
                showSlot(kColorBombSlot);
                showSlot(kCrossBombSlot);
                showSlot(kMagicTouchSlot);
                if (neverWon) giveFreeUnit(kMagicTouch);
            }
            break;
        case 5:
            if (w == 3) {
                if (neverWon) giveFreeUnit(kFreezeTouch);
            } else {
                ActivaTodo(firstLevel, firstWorld);
            }
            break;
        default:
            ActivaTodo(l, w);
            break;
    }
    // A player who has reached world 2 sees every power-up unlocked so far in every level.
    if (firstWorld > 1) ActivaTodo(firstLevel, firstWorld);
    if (w > 1 || (w == 1 && l >= 2)) show(powerUpContainer.get(), true);
}

bool PowerUpsController::acceptsPress() {
    // Only while the level is being played: not behind a panel that stopped the clock, not once it has been
    // won or lost. A second press in the same frame (two fingers) is dropped.
    if (engine().timeScale() != 1.0f || GameController::isGameFinished) return false;
    const long frame = engine().time().frameCount;
    if (frame == lastPressFrame_) return false;
    lastPressFrame_ = frame;
    return true;
}

void PowerUpsController::CheckPowerUp(int n) {
    if (!isPowerUp(n) || !slotShown(n) || !acceptsPress()) return;
    const int* s = stock(n);
    if (!s) return;
    // Found by the player: the mark that points the new power-up out has done its work.
    show(slot(n).newMark.get(), false);
    // An empty stock (or one below zero, which no loaded save holds) opens the offer, unless the power-up is
    // in use: a running touch was spent when it started.
    if (*s <= 0 && !slot(n).inUse) {
        ShowRewardedPanel(n);
        return;
    }
    if (isBomb(n))
        ArmBomb(n);
    else
        StartTouch(n);
}

void PowerUpsController::ArmBomb(int n) {
    const int* s = stock(n);
    if (!s || *s <= 0 || slot(n).inUse) return;
    showOnlyHighlight(n);
    // A bomb armed again while the object of its earlier arming still waits at its place takes that object
    // up again: one armed bomb of a kind is ever on screen.
    qm::Handle<qm::GameObject>& clone = slot(n).armedBomb;
    if (!clone) {
        if (const qm::GameObject* original = slot(n).bombPrefab.get())
            clone = qm::Handle<qm::GameObject>(engine().instantiate(original));
    }
    for (PowerUp k : kAllPowerUps) slot(k).inUse = k == n;
    Bus().PostNotification(this, rulesOf(n).startName);
}

void PowerUpsController::StartTouch(int n) {
    int* s = stock(n);
    if (!s || *s <= 0 || slot(n).inUse) return;
    *s -= 1;
    showOnlyHighlight(n);
    refreshCount(n);
    if (const qm::UiText* text = countText(n))
        playEffect(engine(), efectoCrossBomb.get(), worldPointOf(text->gameObject()));
    Bus().PostNotification(this, rulesOf(n).startName);
    const unsigned generation = ++slot(n).touchGeneration;
    startRoutine(TimeTouch(static_cast<PowerUp>(n), generation));
    engine().analytics().event(rulesOf(n).useEvent);
}

qm::Routine PowerUpsController::TimeTouch(PowerUp n, unsigned generation) {
    for (PowerUp k : kAllPowerUps) slot(k).inUse = k == n;
    playSfx(activaToque, 0.5f);
    co_await qm::waitSeconds(kTouchSec);
    if (generation != slot(n).touchGeneration) co_return;
    Bus().PostNotification(this, rulesOf(n).endName);
    slot(n).inUse = false;
    showHighlight(n, false);
}

// ---------------------------------------------------------------------------------------------------------------
// The bombs going off

void PowerUpsController::InstanciaColorBomb(const Notification& n) {
    qm::GameObject* tile = n.object();
    // Only an armed bomb goes off: a tap reported for one that was put away sets nothing off, spends nothing.
    PowerUpSlot& bombSlot = slot(kColorBomb);
    if (!tile || !bombSlot.inUse) return;
    bombSlot.inUse = false;
    showHighlight(kColorBomb, false);
    if (int* s = stock(kColorBomb); s && *s > 0) *s -= 1;
    refreshCount(kColorBomb);

    qm::GameObject* bomb = bombSlot.armedBomb.get();
    qm::Vec2 at = tile->transform().position();
    if (bomb) {
        bomb->setParent(tile);
        bomb->transform().localPosition = {0.0f, 0.0f};
        at = bomb->transform().position();
    }
    playEffect(engine(), efectoColorBomb.get(), at);

    // Every clear takes its tile out of the list: walk a copy taken now. A tile that left play in the
    // meantime is not cleared twice.
    const std::vector<qm::Handle<qm::GameObject>> inBoard = GameBoard::tilesInBoard;
    const tapchain::TileKind kind = kindOf(*tile);
    const qm::Handle<qm::GameObject> tapped(tile);
    for (const auto& h : inBoard) {
        const qm::GameObject* t = h.get();
        if (!t || !t->activeInHierarchy() || kindOf(*t) != kind) continue;
        Bus().PostNotification(this, msg::OneTapOnePoint, h);
    }
    // The tapped tile was not in the board: it stays in play, its tap spent on the bomb.
    if (qm::GameObject* t = tapped.get(); t && t->activeInHierarchy())
        if (auto* tc = t->getComponent<TileController>()) tc->tappedTile = false;

    if (bomb) engine().destroy(bomb);
    bombSlot.armedBomb.reset();
    engine().analytics().event(rulesOf(kColorBomb).useEvent);
}

void PowerUpsController::InstanciaCrossBomb(const Notification& n) {
    qm::GameObject* tile = n.object();
    PowerUpSlot& bombSlot = slot(kCrossBomb);
    if (!tile || !bombSlot.inUse) return;
    bombSlot.inUse = false;
    showHighlight(kCrossBomb, false);

    qm::GameObject* bomb = bombSlot.armedBomb.get();
    if (bomb) {
        bomb->setParent(tile);
        bomb->transform().localPosition = {0.0f, 0.0f};
    }
    if (int* s = stock(kCrossBomb); s && *s > 0) *s -= 1;
    refreshCount(kCrossBomb);
    if (bomb) {
        if (auto* sprite = bomb->getComponent<qm::SpriteRenderer>()) sprite->setEnabled(false);
        if (auto* lifetime = bomb->getComponent<ADestruir>()) lifetime->setEnabled(true);
    }
    playEffect(engine(), efectoCrossBomb.get(),
               bomb ? bomb->transform().position() : tile->transform().position());
    // The cones leave the bomb and fly before the tile under it is cleared.
    Bus().PostNotification(this, msg::activaCrossBomb);
    Bus().PostNotification(this, msg::OneTapOnePoint, qm::Handle<qm::GameObject>(tile));
    // The cleared tile went back to its pool with the spent bomb on it: a pooled tile carries nothing of a
    // bomb, so the bomb waits out its lifetime where it went off.
    if (bomb && bomb->parent() == tile && !tile->activeInHierarchy()) {
        const qm::Vec2 where = bomb->transform().position();
        bomb->setParent(nullptr);
        bomb->transform().setPosition(where);
    }
    bombSlot.armedBomb.reset();
    engine().analytics().event(rulesOf(kCrossBomb).useEvent);
}

// ---------------------------------------------------------------------------------------------------------------
// Offers

void PowerUpsController::ShowRewardedPanel(int n) {
    qm::GameObject* panel = rewardedPanel.get();
    qm::GameObject* window = panel ? panel->child(kOfferWindow) : nullptr;
    if (isPowerUp(n)) showChild(window, offerOf(n), true);
    for (PowerUp k : kAllPowerUps) Bus().PostNotification(this, rulesOf(k).endName);
    for (PowerUp k : kAllPowerUps) showHighlight(k, false);
    show(panel, true);
    engine().setTimeScale(0.0f);
}

void PowerUpsController::CloseRewardedPanel() {
    qm::GameObject* panel = rewardedPanel.get();
    show(panel, false);
    qm::GameObject* window = panel ? panel->child(kOfferWindow) : nullptr;
    for (PowerUp k : kAllPowerUps) showChild(window, offerOf(k), false);
    engine().setTimeScale(1.0f);
}

void PowerUpsController::RewardedRequest(int n) {
    if (!isPowerUp(n)) return;
    // A double tap on the video button asks once.
    const long frame = engine().time().frameCount;
    if (frame == lastRequestFrame_) return;
    lastRequestFrame_ = frame;
    // Noted before the request: a video service may answer within it.
    PendingPowerUpRewards::of(engine()).asking(n);
    Bus().PostNotification(this, msg::RewardRequest, std::string(rulesOf(n).rewardName));
    engine().analytics().event(rulesOf(n).requestEvent);
}

void PowerUpsController::GrantReward(int n) {
    if (PendingPowerUpRewards* pending = PendingPowerUpRewards::find()) pending->settle(n);
    qm::GameObject* panel = rewardedPanel.get();
    if (qm::GameObject* popup = prefab_AdCoinObtained.get()) {
        if (auto* label = popup->getComponentInChildren<qm::UiText>(true)) label->text = "+10";
        engine().instantiate(popup, panel ? panel->parent() : nullptr);
    }
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (state) addToCounter(state->adCoins, kVideoCoins);
    if (int* s = stock(n)) {
        *s = std::max(0, *s);
        addToCounter(*s, 1);
    }
    if (state) state->Guardar();  // a reward is kept the moment it is paid, even inside a level
    refreshCount(n);
    // The panel stopped the clock and the reward closes it. A video that ends after the player closed the
    // offer (the level played on, or ended) finds the clock as something else left it, and leaves it so.
    const bool panelWasOpen = isShown(rewardedPanel);
    show(panel, false);
    showChild(panel ? panel->child(kOfferWindow) : nullptr, offerOf(n), false);
    if (panelWasOpen) engine().setTimeScale(1.0f);
    playSfx(successSfx, 0.2f);
}

// ---------------------------------------------------------------------------------------------------------------
// The level's end

void PowerUpsController::Disarm() {
    for (PowerUp k : kAllPowerUps) {
        slot(k).inUse = false;
        showHighlight(k, false);
    }
    for (PowerUp bomb : {kCrossBomb, kColorBomb}) {
        qm::Handle<qm::GameObject>& armed = slot(bomb).armedBomb;
        if (qm::GameObject* o = armed.get()) engine().destroy(o);
        armed.reset();
    }
}

void PowerUpsController::GameOverActivo() {
    Disarm();
    // The armed bombs are gone, unspent: the level controller leaves their modes too, so that the first tap
    // after a second chance selects a tile instead of setting off a bomb that is no longer there.
    for (PowerUp bomb : {kColorBomb, kCrossBomb}) Bus().PostNotification(this, rulesOf(bomb).endName);
}

void PowerUpsController::nivelTerminado() {
    // The tiles are about to burst one by one, each through a tap of its own: no power-up may take those
    // taps. An armed bomb is put away unspent; cones and areas still at work stop clearing.
    Disarm();
    for (PowerUp p : {kColorBomb, kCrossBomb, kMagicTouch}) Bus().PostNotification(this, rulesOf(p).endName);
    std::vector<ConoDestController*> cones;
    engine().findObjectsOfType(cones);
    for (ConoDestController* cone : cones)
        if (cone->disparado) engine().destroy(&cone->gameObject());
    std::vector<PowerUpMagicTouch*> areas;
    engine().findObjectsOfType(areas);
    for (PowerUpMagicTouch* area : areas) engine().destroy(&area->gameObject());
}

// ---------------------------------------------------------------------------------------------------------------
// The new power-up panel

void PowerUpsController::AbrePanelNewPowerUp() {
    engine().setTimeScale(0.0f);
    show(panelNewPowerUp.get(), true);
}

void PowerUpsController::CierraPanelNewPowerUp() {
    engine().setTimeScale(1.0f);
    show(panelNewPowerUp.get(), false);
}

void PowerUpsController::ShowNewPowerUp(int n) {
    // Not over another panel that stopped the clock: closing this one would start it again.
    if (!isPowerUp(n) || engine().timeScale() != 1.0f) return;
    qm::GameObject* panel = panelNewPowerUp.get();
    qm::GameObject* window = panel ? panel->child(kNewPowerUpWindow) : nullptr;
    for (PowerUp k : kAllPowerUps) showChild(window, newPowerUpPageOf(k), k == n);
    show(slot(n).newMark.get(), false);
    AbrePanelNewPowerUp();
}
