#include "bot/level_taps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bot/key_player.h"
#include "bot/power_choice.h"
#include "content/game_scene/game_scene.h"
#include "core/level/level_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "play/game_board.h"
#include "play/game_controller.h"
#include "play/spider.h"
#include "play/spiders_controller.h"
#include "play/tap_chain.h"
#include "play/tile_controller.h"

namespace bot {

namespace {

// How often a player with nothing to tap looks the board over again.
constexpr double kGlanceSec = 0.1;
// A tap needs the tile to stay on the board a while longer than the rest of its chain takes.
constexpr float kExitMarginSec = 0.6f;
// Points tried on a tile, from its middle outwards: a cobweb may hide its middle but not its sides.
constexpr qm::Vec2 kTapOffsets[] = {{0.0f, 0.0f}, {-0.32f, 0.0f}, {0.32f, 0.0f}, {0.0f, 0.3f}, {0.0f, -0.3f}};

GameController* controller(qm::Engine& e) {
    gamescene::GameSceneParts parts = gamescene::findParts(e);
    return parts.controller.get();
}

}  // namespace

LevelTaps::LevelTaps(qm::Engine& engine, const TapPace& pace)
    : engine_(engine), pace_(pace), rng_(pace.seed * 0x9E3779B97F4A7C15ULL + 7) {
    seen_.reserve(64);
    plan_.reserve(8);
    // Room for every tile on a board in each list, so the bot's choices never allocate during play.
    for (auto& list : candidates_) list.reserve(64);
    best_.reserve(8);
    if (pace.powerUps) powerUps_ = std::make_unique<PowerUpChoice>(engine);
    if (pace.player.person) {
        person_ = std::make_unique<PlayerModel>(pace.player, pace.seed);
        // A chain's first tap on a board of five kinds and twenty tiles, and three moves of about a tile.
        const PlayerProfile& p = pace.player;
        expectedChainSec_ = p.choiceA + p.choiceB * std::log2(6.0f) + p.searchPerItem * p.searchShare * 20.0f +
                            4.0f * (p.moveA + p.moveB * 1.3f);
    }
}

LevelTaps::~LevelTaps() = default;

std::array<int, 4> LevelTaps::powerUpsUsed() const {
    return powerUps_ ? powerUps_->used() : std::array<int, 4>{};
}

float LevelTaps::tapMarginSec() const {
    if (person_) return expectedChainSec_ * 0.5f + kExitMarginSec;
    return pace_.tapIntervalSec + pace_.hesitationSec + kExitMarginSec;
}

void LevelTaps::beforeFrame() {
    if (!released_) {
        releaseAt(engine_, lastTapPoint_);
        released_ = true;
    } else {
        decide();
    }
}

int LevelTaps::goalLeft(const std::string& kind) const {
    // The goal panel: each picture with its counter; the picture is the sprite of the goal's kind.
    const GameController* gc = controller(engine_);
    const LevelController* c = LevelController::levelController.get();
    if (!gc || !c || !c->actualLevel) return 0;
    const auto& goals = c->actualLevel->goals;
    for (size_t i = 0; i < goals.size() && i < gc->goalImages.size(); ++i) {
        const qm::GameObject* prefab = goals[i].prefab.get();
        if (!prefab || prefab->name != kind) continue;
        const qm::UiImage* picture = gc->goalImages[i].get();
        const auto* text = picture ? picture->gameObject().getComponentInChildren<qm::UiText>(true) : nullptr;
        return text ? std::atoi(text->text.c_str()) : 0;
    }
    return 0;
}

bool LevelTaps::reachable(qm::GameObject& target, qm::Vec2& canvasPoint) const {
    const qm::Camera* camera = qm::Camera::main();
    if (!camera) return false;
    const float k = camera->canvasPerWorld();
    const qm::Vec2 centre = camera->worldToCanvas(target.transform().position());
    const float scale = std::fabs(target.transform().lossyScale().x);
    for (qm::Vec2 off : kTapOffsets) {
        const qm::Vec2 p = centre + off * (k * scale);
        if (p.y < 4.0f || p.y > qm::kCanvasHeight - 4.0f) continue;  // off the screen
        for (qm::GameObject* hit = engine_.hitTest(p); hit; hit = hit->parent()) {
            if (hit == &target) {
                canvasPoint = p;
                return true;
            }
            if (hit->getComponent<TileController>() || hit->getComponent<Spider>()) break;
        }
    }
    return false;
}

bool LevelTaps::reachable(Seen& s) const {
    if (s.reach < 0) s.reach = reachable(*s.tile, s.canvas) ? 1 : 0;
    return s.reach == 1;
}

LevelTaps::Seen* LevelTaps::seenOf(const qm::GameObject* tile) {
    for (Seen& s : seen_)
        if (s.tile == tile) return &s;
    return nullptr;
}

void LevelTaps::look() {
    seen_.clear();
    const qm::Camera* camera = qm::Camera::main();
    if (!camera) return;
    const float top = camera->transform().position().y + camera->orthographicSize;
    for (const auto& h : GameBoard::tilesInBoard) {
        qm::GameObject* t = h.get();
        if (!t || !t->activeInHierarchy()) continue;
        const auto* tc = t->getComponent<TileController>();
        if (!tc || tc->falling) continue;
        const qm::Vec2 p = t->transform().position();
        Seen s{t, -1, static_cast<int>(std::floor(p.x + 100.0f)), p.y, 0.0f};
        for (size_t k = 0; k < tapchain::kKindWords.size(); ++k)
            if (t->name == tapchain::kKindWords[k]) s.kind = static_cast<int>(k);
        if (tapchain::ignoresTaps(t->name)) s.kind = -1;
        s.exitSec = (top - (p.y + 0.5f)) / std::max(0.05f, tc->speedFactor);
        s.speed = tc->speedFactor;
        seen_.push_back(s);
    }
}

bool LevelTaps::pickChain(float needSec, bool serveGoals) {
    // Candidates by kind: undimmed tiles of a kind taps select, that will stay long enough.
    for (auto& list : candidates_) list.clear();
    for (Seen& s : seen_) {
        if (s.kind < 0 || s.exitSec < needSec) continue;
        if (s.tile->getComponent<qm::SpriteRenderer>()->color.a != 1.0f) continue;
        candidates_[s.kind].push_back(&s);
    }
    // Ice above a tile falls when the tile is cleared: with an ice goal, columns carrying ice are worth
    // clearing low.
    constexpr int kMaxColumns = 8;
    float lowestIce[kMaxColumns];
    for (float& y : lowestIce) y = 1e9f;
    if (goalLeft("Ice") > 0)
        for (const Seen& s : seen_)
            if (s.tile->name.find("Ice") != std::string::npos) {
                const int c = ((s.column % kMaxColumns) + kMaxColumns) % kMaxColumns;
                lowestIce[c] = std::min(lowestIce[c], s.height);
            }
    auto tileScore = [&](const Seen* s) {
        double v = -s->exitSec;  // the soonest to leave first
        const int c = ((s->column % kMaxColumns) + kMaxColumns) % kMaxColumns;
        if (lowestIce[c] > s->height && lowestIce[c] < 1e8f) v += 100.0;
        return v;
    };

    double bestScore = -1e18;
    best_.clear();
    for (size_t k = 0; k < tapchain::kKindWords.size(); ++k) {
        auto& tiles = candidates_[k];
        const size_t need = tapchain::isCookie(tapchain::kKindWords[k]) ? 4 : 3;
        if (tiles.size() < need) continue;
        std::sort(tiles.begin(), tiles.end(),
                  [&](const Seen* a, const Seen* b) { return tileScore(a) > tileScore(b); });
        // The best `need` tiles of the kind that a tap can reach.
        size_t found = 0;
        for (size_t i = 0; i < tiles.size() && found < need; ++i)
            if (reachable(*tiles[i])) tiles[found++] = tiles[i];
        if (found < need) continue;
        const int left = serveGoals ? goalLeft(std::string(tapchain::kKindWords[k])) : 0;
        double score = left > 0 ? 1000.0 + std::min(left, 12) * 10.0 : 0.0;
        for (size_t i = 0; i < need; ++i) score += tileScore(tiles[i]) * 0.01;
        if (score > bestScore) {
            bestScore = score;
            best_.assign(tiles.begin(), tiles.begin() + static_cast<long>(need));
        }
    }
    if (best_.empty()) return false;
    plan_.clear();
    plannedTaps_ = 0;
    for (const Seen* s : best_) plan_.emplace_back(s->tile);
    return true;
}

void LevelTaps::noteTap() {
    const double now = engine_.time().time;
    if (taps_ == 0) firstTapAt_ = now;
    lastTapAt_ = now;
    ++taps_;
}

void LevelTaps::tap(qm::Vec2 canvasPoint) {
    pressAt(engine_, canvasPoint);  // the pointer's press, or a walk of the focus ring (key_player.h)
    released_ = false;
    lastTapPoint_ = canvasPoint;
    noteTap();
    if (person_) {
        nextTapAt_ = engine_.time().time;  // the next wait begins once this press is let go
        return;
    }
    std::uniform_real_distribution<float> hesitation(0.0f, pace_.hesitationSec);
    nextTapAt_ = engine_.time().time + pace_.tapIntervalSec + hesitation(rng_);
}

void LevelTaps::checkPlan() {
    // The plan holds: the tiles tapped so far (still dimmed, as a player sees them), then those still to tap
    // (still on view and reachable). Anything else means the chain was matched or broken: plan again.
    for (size_t i = 0; i < plan_.size(); ++i) {
        qm::GameObject* t = plan_[i].get();
        bool ok = t && t->activeInHierarchy();
        if (ok && i < plannedTaps_) ok = t->getComponent<qm::SpriteRenderer>()->color.a < 1.0f;
        if (ok && i >= plannedTaps_) {
            Seen* s = seenOf(t);
            ok = s && reachable(*s);
        }
        if (!ok) {
            plan_.clear();
            plannedTaps_ = 0;
            break;
        }
    }
    if (plannedTaps_ >= plan_.size()) {
        plan_.clear();
        plannedTaps_ = 0;
    }
}

Spider* LevelTaps::hangingSpiderToTap(qm::Vec2& canvasPoint) const {
    gamescene::GameSceneParts parts = gamescene::findParts(engine_);
    SpidersController* spiders = parts.spiders.get();
    if (!spiders || goalLeft("Spider") <= 0) return nullptr;
    for (Spider* s : {spiders->spider1.get(), spiders->spider2.get()}) {
        if (!s || !s->gameObject().activeInHierarchy() || s->dead) continue;
        if (s->transform().localPosition.y > s->targetY) continue;  // still coming down
        if (reachable(s->gameObject(), canvasPoint)) return s;
    }
    return nullptr;
}

void LevelTaps::decide() {
    GameController* gc = controller(engine_);
    if (pace_.idle || !gc || !gc->isGameStarted || gc->gameOver || GameController::isGameFinished) return;
    if (engine_.timeScale() != 1.0f || engine_.time().time < nextTapAt_) return;
    if (person_) {
        decideAsPerson();
        return;
    }
    look();
    checkPlan();

    // A power-up's tap: a slot of the bar, or the tile an armed bomb or a running magic touch goes to. The
    // chain is planned afresh afterwards (a clear by a power-up lets go of the tiles tapped so far).
    if (powerUps_) {
        qm::Vec2 p;
        if (powerUps_->next(*this, plannedTaps_ > 0, p)) {
            plan_.clear();
            plannedTaps_ = 0;
            tap(p);
            return;
        }
    }

    if (plan_.empty()) {
        // Spiders, when they are a goal: a hanging spider before any new chain.
        qm::Vec2 p;
        if (hangingSpiderToTap(p)) {
            tap(p);
            return;
        }
        if (!pickChain((pace_.tapIntervalSec + pace_.hesitationSec) * 4.0f + kExitMarginSec, true)) {
            nextTapAt_ = engine_.time().time + kGlanceSec;  // nothing to do: look again in a moment
            return;
        }
    }
    Seen* next = seenOf(plan_[plannedTaps_].get());
    if (!next || !reachable(*next)) return;
    ++plannedTaps_;
    tap(next->canvas);
}


// ---------------------------------------------------------------------------------------------------------------
// A person's way of playing.

float LevelTaps::tileWidthCanvas(const qm::GameObject& target) const {
    const qm::Camera* camera = qm::Camera::main();
    if (!camera) return 1.0f;
    return camera->canvasPerWorld() * std::fabs(target.transform().lossyScale().x) * 0.9f;
}

size_t LevelTaps::nearestChain(std::vector<Seen*>& list, size_t count, qm::Vec2 from) {
    best_.clear();
    while (best_.size() < count) {
        Seen* nearest = nullptr;
        float nearestD = 1e30f;
        for (Seen* s : list) {
            if (std::find(best_.begin(), best_.end(), s) != best_.end()) continue;
            const qm::Vec2 c = qm::Camera::main()->worldToCanvas(s->tile->transform().position());
            const float d = (c - from).length();
            if (d < nearestD && reachable(*s)) {
                nearestD = d;
                nearest = s;
            }
        }
        if (!nearest) break;
        best_.push_back(nearest);
        from = nearest->canvas;
    }
    return best_.size();
}

bool LevelTaps::pickChainAsPerson() {
    PlayerModel& model = *person_;
    const PlayerProfile& p = model.profile();
    const float needSec = expectedChainSec_ + kExitMarginSec;
    for (auto& list : candidates_) list.clear();
    for (Seen& s : seen_) {
        if (s.kind < 0 || s.exitSec < needSec) continue;
        if (s.tile->getComponent<qm::SpriteRenderer>()->color.a != 1.0f) continue;
        candidates_[s.kind].push_back(&s);
    }
    auto needOf = [](size_t k) { return tapchain::isCookie(tapchain::kKindWords[k]) ? size_t{4} : size_t{3}; };
    auto planBest = [&](size_t done) {
        plan_.resize(done);
        for (const Seen* s : best_) plan_.emplace_back(s->tile);
        plannedTaps_ = done;
        return true;
    };

    // The chain the game holds (dimmed tiles in view) is finished when the board allows it.
    plan_.clear();
    plannedTaps_ = 0;
    if (GameController* gc = controller(engine_); gc && !gc->tappedTiles.empty()) {
        const qm::GameObject* first = gc->tappedTiles.front().get();
        for (size_t k = 0; first && k < tapchain::kKindWords.size(); ++k) {
            if (first->name != tapchain::kKindWords[k]) continue;
            const size_t held = gc->tappedTiles.size(), need = needOf(k);
            if (held < need && nearestChain(candidates_[k], need - held, lastTapPoint_) == need - held) {
                for (const auto& h : gc->tappedTiles) plan_.push_back(h);
                return planBest(held);
            }
        }
    }

    // A slip: a chain begun on a kind with too few tiles in reach to finish it.
    if (model.chance(p.badStartRate)) {
        std::vector<size_t> shortKinds;
        for (size_t k = 0; k < tapchain::kKindWords.size(); ++k) {
            size_t reach = 0;
            for (Seen* s : candidates_[k]) reach += reachable(*s);
            if (reach > 0 && reach < needOf(k)) shortKinds.push_back(k);
        }
        if (!shortKinds.empty()) {
            const size_t k = shortKinds[std::uniform_int_distribution<size_t>(0, shortKinds.size() - 1)(model.rng())];
            nearestChain(candidates_[k], needOf(k) - 1, lastTapPoint_);
            return planBest(0);
        }
    }

    const bool serveGoals = model.chance(p.goalFocus);
    if (!p.firstGoodTriple) {
        // The best pick, as the machine makes it, with the goals served only part of the time.
        if (!pickChain(needSec, serveGoals)) return false;
        plan_.clear();
        for (const Seen* s : best_) plan_.emplace_back(s->tile);
        plannedTaps_ = 0;
        return true;
    }
    // The first good triple: the kinds looked at in no set order, the goals' first when serving them, and of
    // the kind found the tiles nearest the last tap.
    size_t order[tapchain::kKindWords.size()];
    for (size_t k = 0; k < tapchain::kKindWords.size(); ++k) order[k] = k;
    std::shuffle(std::begin(order), std::end(order), model.rng());
    for (int pass = serveGoals ? 0 : 1; pass < 2; ++pass)
        for (size_t k : order) {
            const size_t need = needOf(k);
            if (candidates_[k].size() < need) continue;
            if (pass == 0 && goalLeft(std::string(tapchain::kKindWords[k])) <= 0) continue;
            if (nearestChain(candidates_[k], need, lastTapPoint_) == need) return planBest(0);
        }
    return false;
}

bool LevelTaps::aimAt(qm::GameObject& target, qm::Vec2 point, float speedCanvas, bool firstOfChain) {
    const qm::Camera* camera = qm::Camera::main();
    const float width = tileWidthCanvas(target);
    if (aimed_.get() != &target) {
        // The wait for this tap begins: the eyes and the hand on their way to it.
        int kinds = 0;
        unsigned kindsSeen = 0;
        for (const Seen& s : seen_)
            if (s.kind >= 0 && !(kindsSeen & (1u << s.kind))) {
                kindsSeen |= 1u << s.kind;
                ++kinds;
            }
        const float distance = taps_ == 0 ? qm::kCanvasHeight * 0.25f : (point - lastTapPoint_).length();
        aimed_ = qm::Handle<qm::GameObject>(&target);
        nextTapAt_ = engine_.time().time + person_->tapSeconds(firstOfChain, kinds, static_cast<int>(seen_.size()),
                                                               distance, width, qm::kCanvasHeight);
        return false;
    }
    aimed_ = {};
    lastTapped_ = qm::Handle<qm::GameObject>(&target);
    if (camera && person_->misses(width, speedCanvas, qm::kCanvasHeight)) {
        // Beside the target by about a tile: a neighbour, or nothing at all.
        static constexpr qm::Vec2 kSides[] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
        const qm::Vec2 side = kSides[std::uniform_int_distribution<int>(0, 3)(person_->rng())];
        point = point + side * (width * 0.75f);
        ++missTaps_;
    }
    tap(point);
    return true;
}

void LevelTaps::decideAsPerson() {
    look();
    checkPlan();
    const qm::Camera* camera = qm::Camera::main();
    const float canvasPerWorld = camera ? camera->canvasPerWorld() : 1.0f;

    if (powerUps_ && !aimed_.get()) {
        qm::Vec2 p;
        if (powerUps_->next(*this, plannedTaps_ > 0, p)) {
            plan_.clear();
            plannedTaps_ = 0;
            tap(p);
            // The slot or the tile of a power-up is a move like any other.
            nextTapAt_ += person_->tapSeconds(false, 1, 0, (p - lastTapPoint_).length(), 120.0f, qm::kCanvasHeight);
            return;
        }
    }

    if (plan_.empty()) {
        qm::Vec2 p;
        if (Spider* s = hangingSpiderToTap(p)) {
            aimAt(s->gameObject(), p, 0.0f, lastTapped_.get() != &s->gameObject());
            return;
        }
        aimed_ = {};
        if (!pickChainAsPerson()) {
            nextTapAt_ = engine_.time().time + kGlanceSec;
            return;
        }
    }
    Seen* next = seenOf(plan_[plannedTaps_].get());
    if (!next || !reachable(*next)) {
        aimed_ = {};
        return;
    }
    const bool first = plannedTaps_ == 0;
    if (aimAt(*next->tile, next->canvas, next->speed * canvasPerWorld, first)) ++plannedTaps_;
}

}  // namespace bot
