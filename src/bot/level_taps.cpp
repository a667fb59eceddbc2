#include "bot/level_taps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
}

LevelTaps::~LevelTaps() = default;

std::array<int, 4> LevelTaps::powerUpsUsed() const {
    return powerUps_ ? powerUps_->used() : std::array<int, 4>{};
}

float LevelTaps::tapMarginSec() const {
    return pace_.tapIntervalSec + pace_.hesitationSec + kExitMarginSec;
}

void LevelTaps::beforeFrame() {
    if (!released_) {
        qm::HeadlessDriver(engine_).pointerUp(lastTapPoint_);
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
        seen_.push_back(s);
    }
}

bool LevelTaps::pickChain() {
    // Candidates by kind: undimmed tiles of a kind taps select, that will stay long enough.
    const float needSec = (pace_.tapIntervalSec + pace_.hesitationSec) * 4.0f + kExitMarginSec;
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
        const int left = goalLeft(std::string(tapchain::kKindWords[k]));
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

void LevelTaps::tap(qm::Vec2 canvasPoint) {
    qm::HeadlessDriver driver(engine_);
    driver.pointerDown(canvasPoint);
    released_ = false;
    lastTapPoint_ = canvasPoint;
    ++taps_;
    std::uniform_real_distribution<float> hesitation(0.0f, pace_.hesitationSec);
    nextTapAt_ = engine_.time().time + pace_.tapIntervalSec + hesitation(rng_);
}

void LevelTaps::decide() {
    GameController* gc = controller(engine_);
    if (pace_.idle || !gc || !gc->isGameStarted || gc->gameOver || GameController::isGameFinished) return;
    if (engine_.timeScale() != 1.0f || engine_.time().time < nextTapAt_) return;
    look();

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
        gamescene::GameSceneParts parts = gamescene::findParts(engine_);
        if (SpidersController* spiders = parts.spiders.get(); spiders && goalLeft("Spider") > 0) {
            for (Spider* s : {spiders->spider1.get(), spiders->spider2.get()}) {
                if (!s || !s->gameObject().activeInHierarchy() || s->dead) continue;
                if (s->transform().localPosition.y > s->targetY) continue;  // still coming down
                qm::Vec2 p;
                if (!reachable(s->gameObject(), p)) continue;
                tap(p);
                return;
            }
        }
        if (!pickChain()) {
            nextTapAt_ = engine_.time().time + kGlanceSec;  // nothing to do: look again in a moment
            return;
        }
    }
    Seen* next = seenOf(plan_[plannedTaps_].get());
    if (!next || !reachable(*next)) return;
    ++plannedTaps_;
    tap(next->canvas);
}

}  // namespace bot
