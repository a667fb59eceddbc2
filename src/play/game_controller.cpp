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
#include "platform/anim/animation.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/analytics.h"
#include "platform/ads/rewarded_ads.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "play/game_scene_places.h"
#include "play/tap_chain.h"
#include "play/tile_controller.h"

namespace {

void playSfx(const qm::AudioClipRef& clip, float volume) {
    if (SoundManager* sm = SoundManager::soundManager.get()) sm->playSfx(clip, volume);
}

void show(const qm::Handle<qm::GameObject>& o, bool shown) {
    if (qm::GameObject* g = o.get()) g->setActive(shown);
}

void showChild(qm::GameObject* parent, size_t index, bool shown = true) {
    if (!parent) return;
    if (qm::GameObject* c = parent->child(index)) c->setActive(shown);
}

bool isShown(const qm::Handle<qm::GameObject>& o) {
    qm::GameObject* g = o.get();
    return g && g->activeSelf();
}

const qm::Sprite* spriteOf(const qm::GameObject& o) {
    const auto* r = o.getComponent<qm::SpriteRenderer>();
    return r ? r->sprite.get() : nullptr;
}

EstadoJuego* savedState() {
    return EstadoJuego::estadoJuego.get();
}

}  // namespace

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
    t.on(msg::StartMagicTouch, &GameController::StartMagicTouch);
    t.on(msg::StartFreezeTouch, &GameController::StartFreezeTouch);
    t.on(msg::UsingCrossBomb, &GameController::UsingCrossBomb);
    t.on(msg::UsingColorBomb, &GameController::UsingColorBomb);
    t.on(msg::EndColorBomb, &GameController::EndColorBomb);
    t.on(msg::EndCrossBomb, &GameController::EndCrossBomb);
    t.on(msg::EndMagicTouch, &GameController::EndMagicTouch);
    t.on(msg::EndFreezeTouch, &GameController::EndFreezeTouch);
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
    if (!level_) {
        qm::debuglog::write("GameController: no current level; the scene shows an empty level");
        return;
    }
    // The bursts of taps and clears are made now, while the level opens, rather than in the middle of play.
    for (const auto& burst : particlesTiles) effects_.prewarm(engine(), burst.get(), kPrewarmedBursts);
    effects_.prewarm(engine(), efectoTocaTile.get(), kPrewarmedBursts);

    timerMax = level_->timerMax;
    timeToAdd = level_->timeToAdd;
    goals = level_->goals;

    if (qm::GameObject* indicator = levelActualIndicator.get()) {
        if (auto* text = indicator->getComponentInChildren<qm::UiText>(true)) {
            const size_t cut = text->text.find('\n');
            std::string first = cut == std::string::npos ? text->text : text->text.substr(0, cut);
            text->text = first + "\n<size=250>" + std::to_string(level_->numLevel) + "-" +
                         std::to_string(level_->numWorld) + "</size>";
        }
        indicator->setActive(true);
    }

    if (engine().timeScale() == 1.0f) playSfx(shakeSfx, 0.5f);
    timeRemaining = timerMax;
    // Full from the first frame, as the countdown that has not begun yet.
    if (qm::Slider* bar = timeSlider.get(); bar && timerMax > 0.0f) bar->setValue(1.0f);
    BuildGoalsGrid();
    if (EstadoJuego* state = savedState()) addToCounter(state->gamesPlayed, 1);

    imagesActualTappedTilesMarker.clear();
    if (qm::GameObject* marker = actualTappedTilesMarker.get()) {
        std::vector<qm::UiImage*> images;
        marker->getComponentsInChildren(images, true);
        for (qm::UiImage* img : images) imagesActualTappedTilesMarker.emplace_back(img);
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
        const int w = level_->numWorld;
        if (w >= 1 && w <= places::kKnightWorlds && timeSlider)
            showChild(timeSlider->gameObject().child(places::kTimeBarMarks), places::knightMark(w));
    }
    ShowWorldDecoration();
}

void GameController::BuildGoalsGrid() {
    qm::GameObject* grid = goalsGrid.get();
    if (!grid) return;
    if (qm::GameObject* holder = grid->parent()) {
        if (auto* background = holder->getComponentInChildren<qm::UiImage>()) {
            if (auto* rt = background->getComponent<qm::RectTransform>())
                rt->setOffsetMin({rt->offsetMin().x, places::goalsPanelBottom(goals.size())});
        }
    }
    for (const Goal& goal : goals) {
        totalTaps += goal.numTaps;
        makeGoalEntry(engine(), *grid, goal, superMario);
    }
    goalImages.clear();
    std::vector<qm::UiImage*> images;
    grid->getComponentsInChildren(images);
    for (qm::UiImage* img : images) goalImages.emplace_back(img);
}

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
        co_await qm::waitRealSeconds(kSponsorCardSec);
    }
    Bus().PostNotification(this, msg::RewardRequest);
    std::function<bool()> videoClosed = [this] { return engine().ads().showsOpen() == 0; };
    co_await qm::waitUntil(videoClosed);
    show(panelSponsor, false);
    sponsorBreak_ = false;
    // A panel that holds the level too (its guide page) keeps the clock stopped until it closes.
    const auto& open = engine().backStack().handlers();
    if (std::none_of(open.begin(), open.end(),
                     [](const qm::BackHandler* h) { return h->layer == qm::BackLayer::Panel; }))
        engine().setTimeScale(1.0f);
}

void GameController::PopCoins(const char* text) {
    qm::GameObject* popup = prefab_AdCoinObtained.get();
    if (!popup) return;
    if (auto* label = popup->getComponentInChildren<qm::UiText>(true)) label->text = text;
    qm::GameObject* panel = panelSuccess.get();
    engine().instantiate(popup, panel ? panel->parent() : nullptr);
}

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

std::string GameController::levelTag() const {
    return level_ ? std::to_string(level_->numLevel) + "-" + std::to_string(level_->numWorld)
                  : std::string("?");
}

// ---------------------------------------------------------------------------------------------------------------
// Countdown, game over, second chance, completion

void GameController::StartGame() {
    isGameStarted = true;
    isGameFinished = false;
    engine().analytics().event("Inicio de Partida", {{"Nivel jugado: ", levelTag()}});
}

void GameController::update() {
    if (markerClearCount_ > 0) RunMarkerClears();
    if (!isGameStarted) return;
    qm::Slider* bar = timeSlider.get();
    if (bar && timerMax > 0.0f) bar->setValue(timeRemaining / timerMax);
    if (timeRemaining <= 0.0f) {
        timeRemaining = 0.0f;
        if (gameOver) return;
        BeginGameOver();
        return;
    }
    if (!freezeTouchEnabled) timeRemaining -= engine().time().deltaTime;
    UpdateStars();
}

void GameController::UpdateStars() {
    qm::Slider* bar = timeSlider.get();
    if (!bar) return;
    const std::pair<qm::GameObject*, float> marks[] = {
        {star3.get(), kStar3Threshold}, {star2.get(), kStar2Threshold}, {star1.get(), kStar1Threshold}};
    for (const auto& [mark, threshold] : marks) {
        if (!mark) continue;
        const float value = bar->value();
        if (value < threshold && mark->activeSelf()) mark->setActive(false);
        if (value >= threshold && !mark->activeSelf()) mark->setActive(true);
    }
}

void GameController::BeginGameOver() {
    gameOver = true;
    isGameFinished = true;
    show(efectoMagicTouchGeneral, false);
    show(efectoFreezeTimeGeneral, false);
    show(efectoFreezeTimer, false);
    show(efectoCrossBombGeneral, false);
    show(efectoColorBombGeneral, false);
    Bus().PostNotification(this, msg::GameOverActivo);
    if (EstadoJuego* state = savedState()) state->Guardar();
    gameOverRoutine_ = startRoutine(GameOverSequence());
}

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
    co_await qm::waitRealSeconds(1.0f);
    gameOver = false;
    timeRemaining = timerMax / 1.2f;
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
    engine().setTimeScale(1.0f);
}

bool GameController::LevelCompleted() {
    if (isSpecialLevel && !isShown(star3)) {
        timeRemaining = -30.0f;
        qm::GameObject* panel = panelGameOver.get();
        showChild(panel, places::kGameOverOrdinary, false);
        showChild(panel, places::kGameOverSpecial, true);
        if (panel && level_)
            showChild(panel->child(places::kGameOverSpecial), places::worldChild(level_->numWorld));
        return false;
    }
    // Goals can be met again only through a debug control; the level is won once.
    if (result_ >= 0) return true;

    show(efectoMagicTouchGeneral, false);
    show(efectoCrossBombGeneral, false);
    show(efectoColorBombGeneral, false);
    if (qm::Slider* bar = timeSlider.get(); bar && timerMax > 0.0f) bar->setValue(timeRemaining / timerMax);
    UpdateStars();
    isGameStarted = false;
    isGameFinished = true;

    result_ = starsFromMarks(isShown(star1), isShown(star2), isShown(star3));
    const qm::Handle<qm::GameObject>* rankDisplays[] = {nullptr, &rank1, &rank2, &rank3};
    if (result_ >= 1) {
        const qm::Handle<qm::GameObject>& rank = *rankDisplays[result_];
        show(rank, true);
        EstadoJuego* state = savedState();
        if (qm::GameObject* r = rank.get()) Utils::CheckMuteSfx(*r, state && state->muteSfx);
    }
    if (LevelController* catalogue = LevelController::levelController.get();
        catalogue && catalogue->actualLevel)
        applyCompletion(*catalogue->actualLevel, result_);
    if (EstadoJuego* state = savedState()) state->Guardar();
    startRoutine(CompletionSequence());
    return true;
}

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

void GameController::TappedTile(const Notification& n) {
    qm::GameObject* t = n.object();
    if (!t) return;
    if (gameOver) return;
    if (colorBombEnabled) {
        colorBombEnabled = false;
        show(efectoColorBombGeneral, false);
        Bus().PostNotification(this, msg::InstanciaColorBomb, qm::Handle<qm::GameObject>(t));
        return;
    }
    if (crossBombEnabled) {
        crossBombEnabled = false;
        show(efectoCrossBombGeneral, false);
        Bus().PostNotification(this, msg::InstanciaCrossBomb, qm::Handle<qm::GameObject>(t));
        return;
    }
    if (magicTouchEnabled) {
        if (qm::GameObject* area = prefabMagicTouch.get()) {
            qm::GameObject* copy = engine().instantiate(area, t->transform().position());
            if (copy) copy->transform().localRotationDeg = area->transform().localRotationDeg;
        }
        return;
    }
    if (isGameFinished) {
        efectoTile(*t);
        engine().destroy(t, 0.2f);
        return;
    }
    if (tapchain::ignoresTaps(t->name)) return;

    const size_t n0 = tappedTiles.size();
    const qm::GameObject* first = n0 > 0 ? tappedTiles[0].get() : nullptr;
    const qm::GameObject* second = n0 > 1 ? tappedTiles[1].get() : nullptr;
    const bool sameAsFirst = first && first->name == t->name;
    const bool sameAsSecond = second && second->name == t->name;
    switch (tapchain::judge(n0, tapchain::isCookie(t->name), sameAsFirst, sameAsSecond)) {
        case tapchain::Outcome::Select:
            Select(*t);
            break;
        case tapchain::Outcome::Restart:
            Restart(*t);
            break;
        case tapchain::Outcome::Match:
            Match(*t);
            break;
    }
}

void GameController::TapBurst(qm::GameObject& t) {
    effects_.play(engine(), efectoTocaTile.get(), t.transform().position(), 0.0f);
}

void GameController::Select(qm::GameObject& t) {
    TapBurst(t);
    playSfx(pulsaTileSfx, 0.3f);
    Utils::ChangeAlphaGO(t, 0.6f);
    Append(t);
}

void GameController::Restart(qm::GameObject& t) {
    TapBurst(t);
    playSfx(pulsaTileSfx, 0.3f);
    ResetTappedTilesSprites(t);
    tappedTiles.clear();
    Append(t);
}

void GameController::Match(qm::GameObject& t) {
    TapBurst(t);
    playSfx(pulsaTileSfx, 0.3f);
    playSfx(destroyedTileSfx, 0.4f);
    ResetTappedTiles(t);
    AddTime(timeToAdd);
    Append(t);
}

void GameController::Append(qm::GameObject& t) {
    const qm::Handle<qm::GameObject> h(&t);
    if (std::find(tappedTiles.begin(), tappedTiles.end(), h) == tappedTiles.end()) tappedTiles.push_back(h);
    const size_t size = tappedTiles.size();
    if (size <= 3) UpdateActualTappedTilesMarker();
    const bool cookie = tapchain::isCookie(t.name);
    if ((size == 3 && !cookie) || size == 4) {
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
        markerClears_[0].dueSec = 0.0;
        RunMarkerClears();
    }
    markerClears_[markerClearCount_++] = MarkerClear{engine().time().time + 0.1, matched, count};
}

void GameController::RunMarkerClears() {
    const double now = engine().time().time;
    size_t kept = 0;
    for (size_t k = 0; k < markerClearCount_; ++k) {
        MarkerClear& clear = markerClears_[k];
        if (clear.dueSec > now) {
            markerClears_[kept++] = clear;
            continue;
        }
        for (int i = 0; i < clear.count; ++i) {
            auto it = std::find(tappedTiles.begin(), tappedTiles.end(), clear.tiles[static_cast<size_t>(i)]);
            if (it != tappedTiles.end()) tappedTiles.erase(it);
        }
        UpdateActualTappedTilesMarker();
    }
    markerClearCount_ = kept;
}

void GameController::AddTime(float seconds) {
    timeRemaining = std::min(timerMax, timeRemaining + seconds);
}

void GameController::ResetTappedTiles(qm::GameObject& lastTile) {
    // Copies of the handles: the posts below may reach code that changes the chain.
    const size_t count = tappedTiles.size();
    std::array<qm::Handle<qm::GameObject>, 8> chain{};
    for (size_t i = 0; i < count && i < chain.size(); ++i) chain[i] = tappedTiles[i];
    for (size_t i = 0; i < count && i < chain.size(); ++i) {
        qm::GameObject* tile = chain[i].get();
        if (!tile) continue;
        efectoTile(*tile);
        Utils::ChangeAlphaGO(*tile, 1.0f);
        Bus().PostNotification(this, msg::ResetTileInPool, chain[i]);
    }
    const qm::Handle<qm::GameObject> last(&lastTile);
    CheckGameGoals(lastTile, tapchain::matchPoints(lastTile.name));
    if (qm::GameObject* tile = last.get()) {
        efectoTile(*tile);
        Utils::ChangeAlphaGO(*tile, 1.0f);
        Bus().PostNotification(this, msg::ResetTileInPool, last);
    }
}

void GameController::ResetTappedTilesSprites(qm::GameObject& tile) {
    for (const auto& h : tappedTiles) {
        qm::GameObject* o = h.get();
        if (!o) continue;
        if (auto* tc = o->getComponent<TileController>()) tc->tappedTile = false;
        Utils::ChangeAlphaGO(*o, 1.0f);
    }
    Utils::ChangeAlphaGO(tile, 0.6f);
}

void GameController::OneTapOnePoint(const Notification& n) {
    qm::GameObject* t = n.object();
    if (!t) return;
    const qm::Handle<qm::GameObject> h(t);
    ResetTappedTilesSprites(*t);
    tappedTiles.clear();
    UpdateActualTappedTilesMarker();
    TapBurst(*t);
    playSfx(pulsaTileSfx, 0.2f);
    playSfx(destroyedTileSfx, 0.3f);
    efectoTile(*t);
    Utils::ChangeAlphaGO(*t, 1.0f);
    Bus().PostNotification(this, msg::ResetTileInPool, h);
    AddTime(timeToAdd * 0.5f);
    if (qm::GameObject* tile = h.get()) CheckGameGoals(*tile, 1);
}

void GameController::SpiderDead(const Notification& n) {
    if (qm::GameObject* s = n.object()) CheckGameGoals(*s, 1);
}

void GameController::UntappedTile(const Notification& n) {
    qm::GameObject* t = n.object();
    if (!t) return;
    auto it = std::find(tappedTiles.begin(), tappedTiles.end(), qm::Handle<qm::GameObject>(t));
    if (it != tappedTiles.end()) tappedTiles.erase(it);
    Utils::ChangeAlphaGO(*t, 1.0f);
    UpdateActualTappedTilesMarker();
}

bool GameController::CheckGameGoals(qm::GameObject& o, int points) {
    const qm::Sprite* sprite = spriteOf(o);
    for (const auto& h : goalImages) {
        qm::UiImage* picture = h.get();
        if (!picture || !sprite || picture->sprite.get() != sprite) continue;
        auto* text = picture->gameObject().getComponentInChildren<qm::UiText>(true);
        if (!text) continue;
        const int c = readCounter(*text);
        if (c <= 0) continue;
        if (c - points < 0) {
            text->text.assign(1, '0');  // (assigning a one-letter literal trips a false -Wrestrict in gcc 12)
            points = c;
        } else {
            text->text = std::to_string(c - points);
        }
        totalTaps -= points;
        if (totalTaps > 0) continue;
        // A tile cleared in the second after the time ran out (cracked ice landing, a magic-touch area)
        // can meet the last goal: the level is completed at once with the stars then shown, and the game
        // over gives way to the success panel. A final level still needs its third star.
        if (gameOver && !(isSpecialLevel && !isShown(star3))) CallOffGameOver();
        if (!LevelCompleted()) return false;
    }
    return true;
}

void GameController::efectoTile(qm::GameObject& tile) {
    const qm::GameObject* first = particlesTiles[0].get();
    const float rotation = first ? first->transform().localRotationDeg : 0.0f;
    for (size_t i = 0; i < tapchain::kKindWords.size(); ++i) {
        if (tile.name.find(tapchain::kKindWords[i]) == std::string::npos) continue;
        if (i == tapchain::kIceWord && !isGameFinished) playSfx(destroyedIceSfx, 0.1f);
        effects_.play(engine(), particlesTiles[i].get(), tile.transform().position(), rotation);
    }
}

void GameController::UpdateActualTappedTilesMarker() {
    for (size_t k = 0; k < 3 && k < imagesActualTappedTilesMarker.size(); ++k) {
        qm::UiImage* slot = imagesActualTappedTilesMarker[k].get();
        if (!slot) continue;
        const qm::GameObject* tile = k < tappedTiles.size() ? tappedTiles[k].get() : nullptr;
        const auto* renderer = tile ? tile->getComponent<qm::SpriteRenderer>() : nullptr;
        if (renderer) {
            slot->sprite = renderer->sprite;
            slot->color = qm::Color::white();
        } else {
            slot->sprite = spriteActualTappedTilesMarker;
            slot->color = materialActualTappedTilesMarker;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Power-up modes

void GameController::UsingColorBomb() {
    colorBombEnabled = true;
    magicTouchEnabled = false;
    crossBombEnabled = false;
    show(efectoColorBombGeneral, true);
    show(efectoCrossBombGeneral, false);
    show(efectoMagicTouchGeneral, false);
    show(efectoFreezeTimeGeneral, false);
    playSfx(powerSfx, 0.4f);
}

void GameController::UsingCrossBomb() {
    crossBombEnabled = true;
    colorBombEnabled = false;
    magicTouchEnabled = false;
    show(efectoCrossBombGeneral, true);
    show(efectoMagicTouchGeneral, false);
    show(efectoColorBombGeneral, false);
    show(efectoFreezeTimeGeneral, false);
    playSfx(powerSfx, 0.4f);
}

void GameController::StartMagicTouch() {
    magicTouchEnabled = true;
    crossBombEnabled = false;
    colorBombEnabled = false;
    show(efectoMagicTouchGeneral, true);
    show(efectoColorBombGeneral, false);
    show(efectoCrossBombGeneral, false);
    show(efectoFreezeTimeGeneral, false);
    playSfx(powerSfx, 0.4f);
}

void GameController::StartFreezeTouch() {
    freezeTouchEnabled = true;
    crossBombEnabled = false;
    colorBombEnabled = false;
    show(efectoFreezeTimeGeneral, true);
    show(efectoFreezeTimer, true);
    show(efectoColorBombGeneral, false);
    show(efectoCrossBombGeneral, false);
    show(efectoMagicTouchGeneral, false);
    playSfx(powerSfx, 0.4f);
}

void GameController::EndColorBomb() {
    colorBombEnabled = false;
    show(efectoColorBombGeneral, false);
}

void GameController::EndCrossBomb() {
    crossBombEnabled = false;
    show(efectoCrossBombGeneral, false);
}

void GameController::EndMagicTouch() {
    magicTouchEnabled = false;
    show(efectoMagicTouchGeneral, false);
}

void GameController::EndFreezeTouch() {
    freezeTouchEnabled = false;
    show(efectoFreezeTimeGeneral, false);
    show(efectoFreezeTimer, false);
}
