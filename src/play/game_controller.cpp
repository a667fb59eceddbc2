/*
 * Runs one level: start() sets up the timer, goals and counters, bus notifications bring in taps,
 * power-ups and game events, and update() moves the countdown on. The handlers get decisions from
 * the level rules (tick, tap, clear, metGoals) and carry them out with scene objects, sounds,
 * effects and further notifications. tappedTiles holds the tiles of the current chain beside the
 * rules' own record of it, so Append, EraseFromChain and ClearChain change both together. Clears
 * pass through CheckGameGoals to LevelCompleted, while time running out leads to BeginGameOver,
 * which a late clear or a watched video can undo.
 */
#include "play/game_controller.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/level/goal_entry.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/counter.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "core/utils/utils.h"
#include "platform/ads/engine_ads.h"
#include "platform/ads/rewarded_ads.h"
#include "platform/anim/animation.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/analytics.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "play/game_scene_places.h"
#include "play/spider.h"
#include "play/tap_chain.h"
#include "play/tile_controller.h"

namespace {

// Does nothing when there is no sound manager, so callers need no test of their own.
void playSfx(const qm::AudioClipRef& clip, float volume) {
    if (SoundManager* sm = SoundManager::soundManager.get()) sm->playSfx(clip, volume);
}

// A handle with no live object behind it is skipped, so a scene may leave out any piece shown or
// hidden this way.
void show(const qm::Handle<qm::GameObject>& o, bool shown) {
    if (qm::GameObject* g = o.get()) g->setActive(shown);
}

// Takes a null parent so that lookups can be nested: the result of child() can be passed straight
// in as the next parent.
void showChild(qm::GameObject* parent, size_t index, bool shown = true) {
    if (!parent) return;
    if (qm::GameObject* c = parent->child(index)) c->setActive(shown);
}

// Can be null, so test it at every use.
EstadoJuego* savedState() {
    return EstadoJuego::estadoJuego.get();
}

}  // namespace

// Reads the integer at the start of the text, so "12/30" gives 12. Empty text, text that starts
// with a space or a letter, and a number too large for an int all give 0.
int GameController::readCounter(const qm::UiText& text) {
    int value = 0;
    const char* b = text.text.data();
    auto [end, ec] = std::from_chars(b, b + text.text.size(), value);
    return ec == std::errc{} ? value : 0;
}

void GameController::declareHandlers(qm::HandlerTable::Builder<GameController>& t) {
    t.on(msg::StartGame, &GameController::StartGame);
    t.on(msg::TappedTile, &GameController::TappedTile);
    t.on(msg::UntappedTile, &GameController::UntappedTile);
    t.on(msg::OneTapOnePoint, &GameController::OneTapOnePoint);
    t.on(msg::SpiderDead, &GameController::SpiderDead);
    using namespace powerups;
    // Four starts and four ends share two templates that take the power-up as their argument, so a
    // further power-up needs one line of each kind here.
    t.on(msg::StartMagicTouch, &GameController::PowerUpStarts<kMagicTouch>);
    t.on(msg::StartFreezeTouch, &GameController::PowerUpStarts<kFreezeTouch>);
    t.on(msg::UsingCrossBomb, &GameController::PowerUpStarts<kCrossBomb>);
    t.on(msg::UsingColorBomb, &GameController::PowerUpStarts<kColorBomb>);
    t.on(msg::EndColorBomb, &GameController::PowerUpEnds<kColorBomb>);
    t.on(msg::EndCrossBomb, &GameController::PowerUpEnds<kCrossBomb>);
    t.on(msg::EndMagicTouch, &GameController::PowerUpEnds<kMagicTouch>);
    t.on(msg::EndFreezeTouch, &GameController::PowerUpEnds<kFreezeTouch>);
    t.on(msg::AddExtraTime, &GameController::AddExtraTime);
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up

namespace {
// Enough copies of each burst for the clears that overlap on screen (three tiles a match, a match or two at
// once).
constexpr size_t kPrewarmedBursts = 6;
}  // namespace

void GameController::start() {
    // Every name of the handler table, in its order.
    Bus().AddObservers(this);

    LevelController* catalogue = LevelController::levelController.get();
    level_ = catalogue ? catalogue->actualLevel : nullptr;
    // The observers are already registered at this point, so messages can still arrive with level_
    // null. That is why levelTag, LevelCompleted and the routines that read level_ test it first.
    if (!level_) {
        qm::debuglog::write("GameController: no current level; the scene shows an empty level");
        return;
    }
    // The bursts of taps and clears are made now, while the level opens, rather than in the middle of play.
    for (const auto& burst : particlesTiles) effects_.prewarm(engine(), burst.get(), kPrewarmedBursts);
    effects_.prewarm(engine(), efectoTocaTile.get(), kPrewarmedBursts);

    begin(level_->timerMax, level_->timeToAdd);
    goals = level_->goals;

    if (qm::GameObject* indicator = levelActualIndicator.get()) {
        if (auto* text = indicator->getComponentInChildren<qm::UiText>(true)) {
            // Keeps just the first line of the label, so a level line already in the text is
            // replaced instead of a second one being added below it.
            const size_t cut = text->text.find('\n');
            std::string first = cut == std::string::npos ? text->text : text->text.substr(0, cut);
            text->text = first + "\n<size=250>" + std::to_string(level_->numLevel) + "-" +
                         std::to_string(level_->numWorld) + "</size>";
        }
        indicator->setActive(true);
    }

    // Left out when something has already stopped or changed the clock as the level opens.
    if (engine().timeScale() == 1.0f) playSfx(shakeSfx, 0.5f);
    // Full from the first frame, as the countdown that has not begun yet.
    if (qm::Slider* bar = timeSlider.get(); bar && timerMax > 0.0f) bar->setValue(1.0f);
    BuildGoalsGrid();
    // Counted before CheckAdCounterStatus runs below, so the game now opening is one of the five:
    // with 4 stored and both flags set, this start makes 5 and the sponsor break begins.
    if (EstadoJuego* state = savedState()) addToCounter(state->gamesPlayed, 1);

    imagesActualTappedTilesMarker.clear();
    if (qm::GameObject* marker = actualTappedTilesMarker.get()) {
        std::vector<qm::UiImage*> images;
        marker->getComponentsInChildren(images, true);
        for (qm::UiImage* img : images) imagesActualTappedTilesMarker.emplace_back(img);
        // The first image, still untouched by any tap, gives the look of an empty slot.
        // UpdateActualTappedTilesMarker puts this sprite and colour back wherever the chain has no
        // tile to show.
        if (!images.empty()) {
            spriteActualTappedTilesMarker = images.front()->sprite;
            materialActualTappedTilesMarker = images.front()->color;
        }
    }
    // The chain and the marker never need more room than a cookie match; keep them from growing during play.
    tappedTiles.reserve(8);

    CheckAdCounterStatus();

    if (isFinalLevel(*level_)) {
        isSpecialLevel = true;
        // The world number is checked against the range of marks before it is turned into a child
        // index.
        const int w = level_->numWorld;
        if (w >= 1 && w <= places::kKnightWorlds && timeSlider)
            showChild(timeSlider->gameObject().child(places::kTimeBarMarks), places::knightMark(w));
    }
    ShowWorldDecoration();
}

// Sizes the goals panel by the number of goals, then registers each goal with the rules and makes
// its entry in the grid. addGoal and goalCounters_ are filled in the same pass, so counter i
// belongs to goal i, which ShowGoalCounters relies on. Without a grid it returns before addGoal,
// so goals are registered only in a scene that has one.
void GameController::BuildGoalsGrid() {
    qm::GameObject* grid = goalsGrid.get();
    if (!grid) return;
    if (qm::GameObject* holder = grid->parent()) {
        if (auto* background = holder->getComponentInChildren<qm::UiImage>()) {
            if (auto* rt = background->getComponent<qm::RectTransform>())
                rt->setOffsetMin({rt->offsetMin().x, places::goalsPanelBottom(goals.size())});
        }
    }
    goalCounters_.clear();
    for (const Goal& goal : goals) {
        // A goal asks for the kind of its template: a tile template's own kind, or the kind its name says
        // (the spider goal's picture is no tile).
        const qm::GameObject* prefab = goal.prefab.get();
        const auto* tile = prefab ? prefab->getComponent<TileController>() : nullptr;
        addGoal(tile     ? tile->kind
                : prefab ? tapchain::kindNamed(prefab->name)
                         : tapchain::TileKind::None,
                goal.numTaps);
        goalCounters_.emplace_back(makeGoalEntry(engine(), *grid, goal, superMario).count);
    }
    goalImages.clear();
    std::vector<qm::UiImage*> images;
    grid->getComponentsInChildren(images);
    for (qm::UiImage* img : images) goalImages.emplace_back(img);
}

// Pays 10 coins and starts a sponsor break once at least five games have been counted, the guide
// is done and an earlier start has set notFirstTime. The count goes back to 0, so five more games
// must open before the next break.
void GameController::CheckAdCounterStatus() {
    EstadoJuego* state = savedState();
    if (!state) return;
    if (state->notFirstTime && state->guideCompleted && state->gamesPlayed >= 5) {
        state->gamesPlayed = 0;
        addToCounter(state->adCoins, 10);
        state->Guardar();  // a reward is kept the moment it is paid
        PopCoins("+10");
        startRoutine(SponsorBreak());
    }
    // Set after the test above, so the very first start can't lead to a break, whatever the count.
    state->notFirstTime = true;
}

qm::Routine GameController::SponsorBreak() {
    // The level waits for the video: nothing rises and no time runs until it has closed.
    sponsorBreak_ = true;
    engine().setTimeScale(0.0f);
    if (qm::GameObject* card = panelSponsor.get()) {
        if (auto* text = card->getComponentInChildren<qm::UiText>(true); text && level_)
            text->text += " " + std::to_string(level_->numWorld) + "-" + std::to_string(level_->numLevel);
        card->setActive(true);
        // Counted in real seconds because the time scale is 0 here; a wait in game seconds would
        // not end.
        co_await qm::waitRealSeconds(kSponsorCardSec);
    }
    Bus().PostNotification(this, msg::RewardRequest);
    std::function<bool()> videoClosed = [this] { return qm::rewardedAds(engine()).showsOpen() == 0; };
    // Waits for no show to be open rather than for a reward, so the level also goes on when a
    // video is closed early or when none has opened.
    co_await qm::waitUntil(videoClosed);
    show(panelSponsor, false);
    sponsorBreak_ = false;
    // A panel that holds the level too (its guide page) keeps the clock stopped until it closes.
    const auto& open = engine().backStack().handlers();
    if (std::none_of(open.begin(), open.end(),
                     [](const qm::BackHandler* h) { return h->layer == qm::BackLayer::Panel; }))
        engine().setTimeScale(1.0f);
}

// The text is written into the template before it is copied, so the copy appears with it, and the
// template keeps it until the next call. The pop-up is placed beside the success panel, under the
// same parent, or gets no parent when that panel is missing.
void GameController::PopCoins(const char* text) {
    qm::GameObject* popup = prefab_AdCoinObtained.get();
    if (!popup) return;
    if (auto* label = popup->getComponentInChildren<qm::UiText>(true)) label->text = text;
    qm::GameObject* panel = panelSuccess.get();
    engine().instantiate(popup, panel ? panel->parent() : nullptr);
}

// Reads level_ without a test, so it may run only after start() has found a level. A world number
// outside 1 to kSceneWorlds turns nothing on.
void GameController::ShowWorldDecoration() {
    const int w = level_->numWorld;
    // World 1's background is the scene's base, always shown.
    if (w == 1) {
        showChild(personajes.get(), places::worldChild(w));
    } else if (w >= 2 && w <= places::kSceneWorlds) {
        showChild(personajes.get(), places::worldChild(w));
        showChild(backgroundContainer.get(), places::worldChild(w));
    }
}

// Puts the level before the world: level 4 of world 2 gives "4-2".
std::string GameController::levelTag() const {
    return level_ ? std::to_string(level_->numLevel) + "-" + std::to_string(level_->numWorld)
                  : std::string("?");
}

// ---------------------------------------------------------------------------------------------------------------
// Countdown, game over, second chance, completion

void GameController::StartGame() {
    // The board sends this when the first row of tiles reaches it, so the analytics event marks a
    // game that has begun, not a scene that was merely opened.
    isGameStarted = true;
    isGameFinished = false;
    engine().analytics().event("Inicio de Partida", {{"Nivel jugado: ", levelTag()}});
}

void GameController::update() {
    // Comes before the early return below, so matched tiles also leave the chain in frames where
    // the countdown is not running, such as after the level has ended.
    if (markerClearCount_ > 0) RunMarkerClears();
    const Tick t = tick(engine().time().deltaTime);
    if (!t.running) return;
    if (qm::Slider* bar = timeSlider.get(); bar && t.showsBar) bar->setValue(t.fraction);
    if (t.timeUp) {
        BeginGameOver();
        return;
    }
    ShowStars();
}

// The marks run from star3 to star1, so starMarks[0] belongs to star3 and starMarks[2] to star1;
// starMarks must have no more entries than the three handles here. Since this is called on every
// frame of the countdown, an object is switched only when its state differs.
void GameController::ShowStars() {
    const qm::Handle<qm::GameObject>* marks[] = {&star3, &star2, &star1};
    for (size_t i = 0; i < starMarks.size(); ++i) {
        qm::GameObject* mark = marks[i]->get();
        if (mark && mark->activeSelf() != starMarks[i]) mark->setActive(starMarks[i]);
    }
}

// Reached from update() when tick() reports that the time is up. The flag and the indicators
// change at once, while the panel and the stopped clock are left to the routine started at the
// end.
void GameController::BeginGameOver() {
    isGameFinished = true;
    show(efectoMagicTouchGeneral, false);
    show(efectoFreezeTimeGeneral, false);
    show(efectoFreezeTimer, false);
    show(efectoCrossBombGeneral, false);
    show(efectoColorBombGeneral, false);
    Bus().PostNotification(this, msg::GameOverActivo);
    // Saved before the panel appears, so a player who closes the game there keeps the counters
    // already raised, such as gamesPlayed.
    if (EstadoJuego* state = savedState()) state->Guardar();
    // The routine is remembered because its last step stops the clock a second later;
    // CallOffGameOver has to be able to cancel that step.
    gameOverRoutine_ = startRoutine(GameOverSequence());
}

// Stops the routine first, because one still in its one-second wait would later set the time scale
// to 0 under the success panel. When the routine has already finished, putting the scale back to 1
// is what lets the game-time waits of CompletionSequence run.
void GameController::CallOffGameOver() {
    stopRoutine(gameOverRoutine_);
    gameOver = false;
    show(panelGameOver, false);
    engine().setTimeScale(1.0f);
}

qm::Routine GameController::GameOverSequence() {
    playSfx(prevClockSfx, 0.5f);
    qm::GameObject* panel = panelGameOver.get();
    if (isSpecialLevel && panel && level_) {
        showChild(panel, places::kGameOverOrdinary, false);
        showChild(panel, places::kGameOverSpecial, true);
        if (qm::GameObject* special = panel->child(places::kGameOverSpecial))
            showChild(special->child(places::kSpecialWorldPictures), places::worldChild(level_->numWorld));
    }
    show(panelGameOver, true);
    engine().analytics().event("Game Over", {{"Nivel jugado: ", levelTag()}});
    // The scene goes on moving for one second of game time behind the panel. The clock is stopped
    // only after this wait, since the wait itself needs it running.
    co_await qm::waitSeconds(1.0f);
    engine().setTimeScale(0.0f);
}

void GameController::AddExtraTime() {
    // The video was watched: its coins are paid and kept now, not after the panel's animation, so that
    // closing the game meanwhile loses nothing.
    if (EstadoJuego* state = savedState()) {
        addToCounter(state->adCoins, 20);
        state->Guardar();
    }
    startRoutine(SecondChanceSequence());
}

qm::Routine GameController::SecondChanceSequence() {
    if (qm::GameObject* panel = panelGameOver.get())
        if (auto* anim = panel->getComponent<qm::Animation>()) anim->play("GameOverPanelOff");
    // GameOverSequence has normally left the time scale at 0 by now, so this wait also has to run
    // in real time. The panel is hidden only after it, which leaves a second for the closing
    // animation.
    co_await qm::waitRealSeconds(1.0f);
    secondChance();
    // Lowered only now because TappedTile passes this flag to LevelState::tap; until then taps are
    // still judged as coming after the end of the game.
    isGameFinished = false;
    show(panelGameOver, false);
    if (qm::GameObject* effect = efectoTimeExtra.get()) {
        if (qm::Slider* bar = timeSlider.get()) {
            qm::GameObject& barObject = bar->gameObject();
            effects_.play(engine(), effect, barObject.transform().position(),
                          effect->transform().localRotationDeg, &barObject);
        }
    }
    playSfx(powerSfx, 0.4f);
    playSfx(prevClockSfx, 0.4f);
    playSfx(clockSfx, 0.4f);
    PopCoins("+20");
    // Comes last, so the added time, the flag and the hidden panel are all in place before game
    // time moves again.
    engine().setTimeScale(1.0f);
}

// Called once clear() reports the level done. It returns false when metGoals() refuses the win,
// after preparing the special half of the game-over panel, and true when the level is won, also on
// a repeated call. The completion steps run for the first win only.
bool GameController::LevelCompleted() {
    // Read before metGoals(), which settles the stars; read after it, a first win would look like
    // a repeat and be skipped. starsWon is negative until the level is won.
    const bool wonBefore = starsWon >= 0;
    if (!metGoals()) {
        qm::GameObject* panel = panelGameOver.get();
        showChild(panel, places::kGameOverOrdinary, false);
        showChild(panel, places::kGameOverSpecial, true);
        if (panel && level_)
            showChild(panel->child(places::kGameOverSpecial), places::worldChild(level_->numWorld));
        return false;
    }
    // Goals can be met again only through a debug control; the level is won once.
    if (wonBefore) return true;

    show(efectoMagicTouchGeneral, false);
    show(efectoCrossBombGeneral, false);
    show(efectoColorBombGeneral, false);
    // The bar and the stars are brought to their final state here, without waiting for another
    // update().
    if (qm::Slider* bar = timeSlider.get(); bar && timerMax > 0.0f) bar->setValue(fractionLeft());
    ShowStars();
    isGameFinished = true;

    // The empty first entry lets starsWon serve as the index: 2 stars show rank2, and 0 stars show
    // no rank. starsWon must not go above 3.
    const qm::Handle<qm::GameObject>* rankDisplays[] = {nullptr, &rank1, &rank2, &rank3};
    if (starsWon >= 1) {
        const qm::Handle<qm::GameObject>& rank = *rankDisplays[starsWon];
        show(rank, true);
        EstadoJuego* state = savedState();
        if (qm::GameObject* r = rank.get()) Utils::CheckMuteSfx(*r, state && state->muteSfx);
    }
    if (LevelController* catalogue = LevelController::levelController.get();
        catalogue && catalogue->actualLevel)
        applyCompletion(*catalogue->actualLevel, starsWon);
    if (EstadoJuego* state = savedState()) state->Guardar();
    startRoutine(CompletionSequence());
    return true;
}

// Counted from the win, the sound comes at 0.1 s, the nivelTerminado message at 0.25 s and the
// success panel at 2.75 s. These are game seconds, so a stopped clock holds the panel back.
qm::Routine GameController::CompletionSequence() {
    if (qm::GameObject* effect = efectoNivelSueprado.get())
        effects_.play(engine(), effect, transform().position(), effect->transform().localRotationDeg);
    co_await qm::waitSeconds(0.1f);
    playSfx(nivelTerminadoSfx, 0.3f);
    co_await qm::waitSeconds(0.15f);
    Bus().PostNotification(this, msg::nivelTerminado);
    co_await qm::waitSeconds(2.5f);
    show(panelSuccess, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Taps

tapchain::TileKind GameController::goalKindOf(const qm::GameObject& o) {
    // Goals go by goalKind(), while taps, bursts and points go by the plain kind that kindOf
    // reads, so a tile can count toward a goal under a different kind from the one it is played
    // as.
    if (const auto* tile = o.getComponent<TileController>()) return tile->goalKind();
    if (o.getComponent<Spider>()) return tapchain::TileKind::Spider;
    return tapchain::TileKind::None;
}

namespace {
tapchain::TileKind kindOf(const qm::GameObject& o) {
    const auto* tile = o.getComponent<TileController>();
    return tile ? tile->kind : tapchain::TileKind::None;
}
}  // namespace

// LevelState::tap makes the decision from the tile's kind and whether the game is finished, and
// the switch below only carries it out. Only Select, Restart and Match touch the chain; the other
// actions leave it as it is.
void GameController::TappedTile(const Notification& n) {
    qm::GameObject* t = n.object();
    if (!t) return;
    const tapchain::TileKind kind = kindOf(*t);
    const Tap tap = LevelState::tap(kind, isGameFinished);
    switch (tap.action) {
        case TapAction::Ignore:
            return;
        case TapAction::FireColorBomb:
            show(efectoColorBombGeneral, false);
            Bus().PostNotification(this, msg::InstanciaColorBomb, qm::Handle<qm::GameObject>(t));
            return;
        case TapAction::FireCrossBomb:
            show(efectoCrossBombGeneral, false);
            Bus().PostNotification(this, msg::InstanciaCrossBomb, qm::Handle<qm::GameObject>(t));
            return;
        case TapAction::DropMagicTouch:
            if (qm::GameObject* area = prefabMagicTouch.get()) {
                qm::GameObject* copy = engine().instantiate(area, t->transform().position());
                // Only a position is passed to instantiate, so the template's rotation is set on
                // the copy separately.
                if (copy) copy->transform().localRotationDeg = area->transform().localRotationDeg;
            }
            return;
        case TapAction::BurstAway:
            efectoTile(*t);
            // The delay keeps the tile in place while its burst begins.
            engine().destroy(t, 0.2f);
            return;
        case TapAction::Select:
            Select(*t, kind);
            return;
        case TapAction::Restart:
            Restart(*t, kind);
            return;
        case TapAction::Match:
            Match(*t, kind, tap);
            return;
    }
}

void GameController::TapBurst(qm::GameObject& t) {
    effects_.play(engine(), efectoTocaTile.get(), t.transform().position(), 0.0f);
}

// Keeps the look and the flag in step: alpha 0.6 goes with selected, 1.0 with not selected. An
// object without a TileController still has its alpha changed.
void GameController::MarkSelected(qm::GameObject& tile, bool selected) {
    Utils::ChangeAlphaGO(tile, selected ? 0.6f : 1.0f);
    if (auto* tc = tile.getComponent<TileController>()) tc->selected = selected;
}

void GameController::Select(qm::GameObject& t, tapchain::TileKind kind) {
    TapBurst(t);
    playSfx(pulsaTileSfx, 0.3f);
    MarkSelected(t, true);
    Append(t, kind);
}

// Starts a new chain with this tile. The old tiles must get their look back before ClearChain,
// because ResetTappedTilesSprites finds them through tappedTiles. The same call dims the new tile,
// so it needs no MarkSelected of its own.
void GameController::Restart(qm::GameObject& t, tapchain::TileKind kind) {
    TapBurst(t);
    playSfx(pulsaTileSfx, 0.3f);
    ResetTappedTilesSprites(t);
    ClearChain();
    Append(t, kind);
}

// Clears the tiles gathered so far together with the one just tapped. ResetTappedTiles has to come
// before Append, since it treats this tile apart from the chain and would otherwise clear it
// twice. Append then adds it so that the marker can show the whole match until RunMarkerClears
// takes it out.
void GameController::Match(qm::GameObject& t, tapchain::TileKind kind, const Tap& tap) {
    TapBurst(t);
    playSfx(pulsaTileSfx, 0.3f);
    playSfx(destroyedTileSfx, 0.4f);
    ResetTappedTiles(t);
    addTime(tap.bonusSec);
    Append(t, kind);
}

void GameController::ClearChain() {
    tappedTiles.clear();
    dropChain();
}

// The same index is used for the handle list and for the rules' chain, so their order must stay
// identical: erasing index 1 from A, B, C leaves A, C in both. An index past the end is ignored.
void GameController::EraseFromChain(size_t i) {
    if (i >= tappedTiles.size()) return;
    tappedTiles.erase(tappedTiles.begin() + static_cast<std::ptrdiff_t>(i));
    leave(i);
}

void GameController::Append(qm::GameObject& t, tapchain::TileKind kind) {
    const qm::Handle<qm::GameObject> h(&t);
    // A tile already in the chain is not added again, and join() is called only for a real
    // addition; otherwise the rules would count more tiles than the list holds.
    if (std::find(tappedTiles.begin(), tappedTiles.end(), h) == tappedTiles.end()) {
        tappedTiles.push_back(h);
        join(kind);
    }
    const size_t size = tappedTiles.size();
    // The marker fills three slots at most, so a fourth tile would change nothing in it.
    if (size <= 3) UpdateActualTappedTilesMarker();
    if (tapchain::completesMatch(size, kind)) {
        // The marker shows the matched tiles for a moment; only those tiles leave the chain when it ends, so
        // a tap that lands in that moment keeps its new selection (it would otherwise stay dimmed and
        // untappable).
        std::array<qm::Handle<qm::GameObject>, 4> matched{};
        for (size_t i = 0; i < size && i < matched.size(); ++i) matched[i] = tappedTiles[i];
        KeepLastTileInMarker(matched, static_cast<int>(std::min<size_t>(size, matched.size())));
    }
}

void GameController::KeepLastTileInMarker(const std::array<qm::Handle<qm::GameObject>, 4>& matched,
                                          int count) {
    // Eight matches within 0.1 s cannot happen at a player's pace; should they, the oldest clears at once.
    if (markerClearCount_ == kMaxMarkerClears) {
        // Entries are added in time order, so entry 0 is the oldest. A due time of 0 is not later
        // than the present, which makes the call below take it out and free a place for the write
        // that follows.
        markerClears_[0].dueSec = 0.0;
        RunMarkerClears();
    }
    // The clear happens in the first update() at or after this time: a match at 12.0 s leaves the
    // chain on the first frame from 12.1 s on.
    markerClears_[markerClearCount_++] = MarkerClear{engine().time().time + 0.1, matched, count};
}

void GameController::RunMarkerClears() {
    const double now = engine().time().time;
    size_t kept = 0;
    for (size_t k = 0; k < markerClearCount_; ++k) {
        MarkerClear& clear = markerClears_[k];
        if (clear.dueSec > now) {
            // Entries still waiting move to the front in their old order while due ones are
            // carried out: with due, waiting, due, only the middle one stays and the count becomes
            // 1. kept can't pass k, so no entry is overwritten before it has been read.
            markerClears_[kept++] = clear;
            continue;
        }
        for (int i = 0; i < clear.count; ++i) {
            // Searched by handle, not by a stored position, because the chain may have changed
            // since the match; a tile that has already left it is passed over.
            auto it = std::find(tappedTiles.begin(), tappedTiles.end(), clear.tiles[static_cast<size_t>(i)]);
            if (it != tappedTiles.end()) EraseFromChain(static_cast<size_t>(it - tappedTiles.begin()));
        }
        UpdateActualTappedTilesMarker();
    }
    markerClearCount_ = kept;
}

void GameController::AddTime(float seconds) {
    addTime(seconds);
}

// Clears the tiles of the chain first and then lastTile, which Match has not yet appended: in a
// match of three, the chain holds two and lastTile is the third. Points are counted once for the
// whole match, from the kind of the last tile, not once per tile. At most eight chain tiles are
// handled, the size of the copy.
void GameController::ResetTappedTiles(qm::GameObject& lastTile) {
    // Copies of the handles: the posts below may reach code that changes the chain.
    const size_t count = tappedTiles.size();
    std::array<qm::Handle<qm::GameObject>, 8> chain{};
    for (size_t i = 0; i < count && i < chain.size(); ++i) chain[i] = tappedTiles[i];
    for (size_t i = 0; i < count && i < chain.size(); ++i) {
        qm::GameObject* tile = chain[i].get();
        if (!tile) continue;
        efectoTile(*tile);
        MarkSelected(*tile, false);
        Bus().PostNotification(this, msg::ResetTileInPool, chain[i]);
    }
    const qm::Handle<qm::GameObject> last(&lastTile);
    // Counted before the last tile is sent back to the pool, while its kind can still be read.
    // This call can run the whole level completion, so the tile is fetched again through its
    // handle afterwards.
    CheckGameGoals(lastTile, tapchain::matchPoints(kindOf(lastTile)));
    if (qm::GameObject* tile = last.get()) {
        efectoTile(*tile);
        MarkSelected(*tile, false);
        Bus().PostNotification(this, msg::ResetTileInPool, last);
    }
}

// Gives every live tile of the chain its normal look and then dims the given one. That tile comes
// last so that it ends up selected even if it was in the chain. The list itself is left alone, so
// callers empty it afterwards with ClearChain.
void GameController::ResetTappedTilesSprites(qm::GameObject& tile) {
    for (const auto& h : tappedTiles) {
        qm::GameObject* o = h.get();
        if (!o) continue;
        if (auto* tc = o->getComponent<TileController>()) tc->tappedTile = false;
        MarkSelected(*o, false);
    }
    MarkSelected(tile, true);
}

// Clears one tile on its own, for a single point and the single-clear time bonus, and gives up any
// chain in progress. ResetTappedTilesSprites dims the tile along the way, so MarkSelected has to
// undo that before the tile goes back to the pool.
void GameController::OneTapOnePoint(const Notification& n) {
    qm::GameObject* t = n.object();
    if (!t) return;
    const qm::Handle<qm::GameObject> h(t);
    ResetTappedTilesSprites(*t);
    ClearChain();
    UpdateActualTappedTilesMarker();
    TapBurst(*t);
    playSfx(pulsaTileSfx, 0.2f);
    playSfx(destroyedTileSfx, 0.3f);
    efectoTile(*t);
    MarkSelected(*t, false);
    Bus().PostNotification(this, msg::ResetTileInPool, h);
    addTime(singleClearBonus());
    // The post above may have ended the tile, so it is looked up again; if it is gone, no goal is
    // counted.
    if (qm::GameObject* tile = h.get()) CheckGameGoals(*tile, 1);
}

void GameController::SpiderDead(const Notification& n) {
    if (qm::GameObject* s = n.object()) CheckGameGoals(*s, 1);
}

// The board reports a marked tile that left at the top. The tile gets its normal look back whether
// or not it was in the chain, and the marker closes the gap: when A leaves A, B, C, the first slot
// shows B.
void GameController::UntappedTile(const Notification& n) {
    qm::GameObject* t = n.object();
    if (!t) return;
    auto it = std::find(tappedTiles.begin(), tappedTiles.end(), qm::Handle<qm::GameObject>(t));
    if (it != tappedTiles.end()) EraseFromChain(static_cast<size_t>(it - tappedTiles.begin()));
    MarkSelected(*t, false);
    UpdateActualTappedTilesMarker();
}

// Returns true while goals remain; otherwise the answer is that of LevelCompleted, which is false
// when the win is refused. The counters are updated first, so they already show the last clear
// when the level ends.
bool GameController::CheckGameGoals(qm::GameObject& o, int points) {
    const Cleared cleared = clear(goalKindOf(o), points);
    ShowGoalCounters(cleared.goalsChanged);
    if (!cleared.levelDone) return true;
    // A tile cleared in the second after the time ran out (cracked ice landing, a magic-touch area) can meet
    // the last goal: the level is completed at once with the stars then shown, and the game over gives way to
    // the success panel. A final level still needs its third star.
    if (gameOver && !lacksThirdStar()) CallOffGameOver();
    return LevelCompleted();
}

// Bit i of the mask stands for goal i: a value of 5, binary 101, rewrites counters 0 and 2. The
// mask has 32 bits, so goal indexes must stay below 32. The loop ends with the shorter list, and a
// counter whose text is gone is skipped.
void GameController::ShowGoalCounters(uint32_t changed) {
    for (size_t i = 0; i < goalsLeft.size() && i < goalCounters_.size(); ++i) {
        if (!(changed & (1u << i))) continue;
        if (qm::UiText* text = goalCounters_[i].get()) {
            if (goalsLeft[i].left == 0)
                text->text.assign(1, '0');  // (a one-letter literal trips a false -Wrestrict in gcc 12)
            else
                text->text = std::to_string(goalsLeft[i].left);
        }
    }
}

// A negative burst number means that the kind has no burst, and nothing is played. The other kinds
// use the number as an index into particlesTiles, yet all take their rotation from the first
// template.
void GameController::efectoTile(qm::GameObject& tile) {
    const int burst = tapchain::burstOf(kindOf(tile));
    if (burst < 0) return;
    const qm::GameObject* first = particlesTiles[0].get();
    const float rotation = first ? first->transform().localRotationDeg : 0.0f;
    // The ice sound is left out once the game is finished, though the burst still plays.
    if (static_cast<size_t>(burst) == tapchain::kIceWord && !isGameFinished) playSfx(destroyedIceSfx, 0.1f);
    effects_.play(engine(), particlesTiles[static_cast<size_t>(burst)].get(), tile.transform().position(),
                  rotation);
}

// Redraws the slots from the front of the chain: with two tiles, slots 0 and 1 show them and slot
// 2 gets the empty look saved in start(). A tile that is gone or has no sprite renderer also
// leaves its slot empty.
void GameController::UpdateActualTappedTilesMarker() {
    for (size_t k = 0; k < 3 && k < imagesActualTappedTilesMarker.size(); ++k) {
        qm::UiImage* slot = imagesActualTappedTilesMarker[k].get();
        if (!slot) continue;
        const qm::GameObject* tile = k < tappedTiles.size() ? tappedTiles[k].get() : nullptr;
        const auto* renderer = tile ? tile->getComponent<qm::SpriteRenderer>() : nullptr;
        if (renderer) {
            slot->sprite = renderer->sprite;
            // The tile's own colour is not copied, so the dimming of a selected tile doesn't carry
            // over to the marker.
            slot->color = qm::Color::white();
        } else {
            slot->sprite = spriteActualTappedTilesMarker;
            slot->color = materialActualTappedTilesMarker;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Power-up modes

qm::Handle<qm::GameObject>& GameController::indicatorOf(powerups::PowerUp p) {
    switch (p) {
        case powerups::kColorBomb:
            return efectoColorBombGeneral;
        case powerups::kCrossBomb:
            return efectoCrossBombGeneral;
        case powerups::kMagicTouch:
            return efectoMagicTouchGeneral;
        case powerups::kFreezeTouch:
            // Leaves the switch for the last return, which also gives any value outside the four
            // cases a valid reference.
            break;
    }
    return efectoFreezeTimeGeneral;
}

void GameController::StartPowerUp(powerups::PowerUp p) {
    startPowerUp(p);
    // A start shows its own indicator and hides the other three, even where that power-up runs on beside it
    // (freeze touch beside magic touch). Only freeze touch has the second indicator on the timer.
    show(indicatorOf(p), true);
    if (p == powerups::kFreezeTouch) show(efectoFreezeTimer, true);
    for (powerups::PowerUp other : powerups::kAllPowerUps)
        if (other != p) show(indicatorOf(other), false);
    playSfx(powerSfx, 0.4f);
}

// Hides only this power-up's own indicators. It doesn't bring back one that StartPowerUp hid: when
// freeze touch starts during magic touch and then ends, the magic-touch indicator stays hidden.
void GameController::EndPowerUp(powerups::PowerUp p) {
    endPowerUp(p);
    show(indicatorOf(p), false);
    if (p == powerups::kFreezeTouch) show(efectoFreezeTimer, false);
}
