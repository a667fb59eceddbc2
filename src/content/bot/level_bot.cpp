/*
 * Plays a level without a player: it reads the state of the board, presses on the canvas through
 * the headless driver and reports how the level ended. Each step either releases the last press or
 * decides on a new one, then runs one frame and checks for the end. A decision looks at the board
 * afresh, checks that the current chain plan still holds, picks a new one if needed and taps its
 * next tile. The list of seen tiles is valid for one look only, while the plan lasts over many
 * frames and so holds handles. One function wraps all this in a fresh engine and a temporary
 * folder.
 */
#include "content/bot/level_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <unistd.h>

#include "content/game_scene/game_scene.h"
#include "content/game_scene/level_start.h"
#include "core/level/level_controller.h"
#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/physics/physics_world.h"
#include "platform/render/async_sprite.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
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

// A tap needs the tile to stay on the board a while longer than the rest of its chain takes.
constexpr float kExitMarginSec = 0.6f;
// Points tried on a tile, from its middle outwards: a cobweb may hide its middle but not its sides.
constexpr qm::Vec2 kTapOffsets[] = {{0.0f, 0.0f}, {-0.32f, 0.0f}, {0.32f, 0.0f}, {0.0f, 0.3f}, {0.0f, -0.3f}};

// Looks the scene up again on each call and may return null, so callers check the result.
GameController* controller(qm::Engine& e) {
    gamescene::GameSceneParts parts = gamescene::findParts(e);
    return parts.controller.get();
}

bool isTileKind(const std::string& name) { return !name.empty() && !tapchain::ignoresTaps(name); }

// Draws the next frame into an offscreen picture and saves it.
bool takeShot(qm::Engine& engine, const BotOptions& options) {
    qm::OffscreenTarget target(options.shotWidth, options.shotHeight);
    if (!target.ok()) return false;
    qm::Renderer renderer(target.renderer());
    // Only one frame is drawn, so the pictures have to be ready before it runs; there is no later
    // frame in which they could appear.
    renderer.setBuildTexturesAtOnce(true);
    qm::waitForAllSprites();
    engine.addSystem(&renderer);
    engine.runFrame(options.frameSec);
    // The renderer is a local object, so it has to leave the engine before this function returns.
    // The frame run for the picture also moves the game on by one frame, which the bot's frame
    // count does not include.
    engine.removeSystem(&renderer);
    return target.savePng(options.shotPath);
}

}  // namespace

std::string BotResult::json() const {
    // The error text, tap count and frame count are not part of this line.
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"level\":\"%d-%d\",\"seed\":%llu,\"won\":%s,\"stars\":%d,\"timeLeft\":%.2f,\"simSeconds\":%.2f}",
                  world, level, static_cast<unsigned long long>(seed), won ? "true" : "false", stars, timeLeft,
                  simSeconds);
    return buf;
}

// The bot has its own random generator, so its hesitations do not draw from the engine's. The
// added 7 gives seed 0 a starting value other than zero.
LevelBot::LevelBot(qm::Engine& engine, const BotOptions& options)
    : engine_(engine), options_(options), rng_(options.seed * 0x9E3779B97F4A7C15ULL + 7) {
    result_.seed = options.seed;
    if (const LevelController* c = LevelController::levelController.get(); c && c->actualLevel) {
        result_.world = c->actualLevel->numWorld;
        result_.level = c->actualLevel->numLevel;
    }
    seen_.reserve(64);
    plan_.reserve(8);
}

// Returns the number the panel shows. Zero means that the goal is met, that the kind is no goal of
// this level, or that the scene or its counter cannot be found.
int LevelBot::goalLeft(const std::string& kind) const {
    // The goal panel: each picture with its counter; the picture is the sprite of the goal's kind.
    const GameController* gc = controller(engine_);
    const LevelController* c = LevelController::levelController.get();
    if (!gc || !c || !c->actualLevel) return 0;
    const auto& goals = c->actualLevel->goals;
    // Goal i belongs to picture i, and the shorter of the two lists sets the limit.
    for (size_t i = 0; i < goals.size() && i < gc->goalImages.size(); ++i) {
        const qm::GameObject* prefab = goals[i].prefab.get();
        if (!prefab || prefab->name != kind) continue;
        const qm::UiImage* picture = gc->goalImages[i].get();
        const auto* text = picture ? picture->gameObject().getComponentInChildren<qm::UiText>(true) : nullptr;
        return text ? std::atoi(text->text.c_str()) : 0;
    }
    return 0;
}

// Finds a canvas point where a press would land on the target and not on something in front of it.
// `canvasPoint` is written only on success.
bool LevelBot::reachable(qm::GameObject& target, qm::Vec2& canvasPoint) const {
    const qm::Camera* camera = qm::Camera::main();
    if (!camera) return false;
    const float k = camera->canvasPerWorld();
    const qm::Vec2 centre = camera->worldToCanvas(target.transform().position());
    const float scale = std::fabs(target.transform().lossyScale().x);
    for (qm::Vec2 off : kTapOffsets) {
        // The offsets are fractions of the target's width. For a target one world unit wide at 100
        // canvas units per world unit, -0.32 becomes 32 canvas units to the left.
        const qm::Vec2 p = centre + off * (k * scale);
        if (p.y < 4.0f || p.y > qm::kCanvasHeight - 4.0f) continue;  // off the screen
        // The hit may be a child of the target, so the search climbs through the parents until it
        // meets the target.
        for (qm::GameObject* hit = engine_.hitTest(p); hit; hit = hit->parent()) {
            if (hit == &target) {
                canvasPoint = p;
                return true;
            }
            // Another tile or a spider covers this point; climbing on from it cannot lead to the
            // target, so the next point is tried.
            if (hit->getComponent<TileController>() || hit->getComponent<Spider>()) break;
        }
    }
    return false;
}

// Rebuilds the list of tiles that can be tapped now. This invalidates pointers into the old list.
void LevelBot::look() {
    seen_.clear();
    const qm::Camera* camera = qm::Camera::main();
    if (!camera) return;
    const float top = camera->transform().position().y + camera->orthographicSize;
    for (const auto& h : GameBoard::tilesInBoard) {
        qm::GameObject* t = h.get();
        if (!t || !t->activeInHierarchy()) continue;
        const auto* tc = t->getComponent<TileController>();
        const auto* sprite = t->getComponent<qm::SpriteRenderer>();
        // pickChain() and decide() read the sprite of a listed tile without a null check, so a
        // tile lacking one must be left out here. Falling tiles are skipped because their exit
        // time cannot be worked out from the rising speed.
        if (!tc || !sprite || tc->falling) continue;
        const qm::Vec2 p = t->transform().position();
        Seen s{t, {}, 0, p.y, 0.0f};
        // The lower limit keeps the division below from running into zero for a tile that stands
        // still.
        const float speed = std::max(0.05f, tc->speedFactor);
        // Time until the tile's upper edge, half a unit above its centre, reaches the top of the
        // view. With the top at 2.5, a centre at 0 and a speed of 0.5 this is (2.5 - 0.5) / 0.5 =
        // 4 seconds; it is negative once the edge has passed the top.
        s.exitSec = (top - (p.y + 0.5f)) / speed;
        // Serves only as a key to match tiles with ice in pickChain(), which must use the same
        // formula.
        s.column = static_cast<int>(std::floor(p.x + 100.0f));
        if (!reachable(*t, s.canvas)) continue;
        seen_.push_back(s);
    }
}

// Scores each kind that has enough tiles and plans the best one. When no kind qualifies it returns
// false and leaves `plan` as it was.
bool LevelBot::pickChain(std::vector<qm::Handle<qm::GameObject>>& plan) {
    // Candidates by kind: undimmed, tappable tiles that will stay long enough.
    std::map<std::string, std::vector<const Seen*>> byKind;
    // Allows for four taps, the longest chain, at the slowest pace, whatever the kind. With an
    // interval of 0.3 and a hesitation of 0.2 this gives 0.5 × 4 + 0.6 = 2.6 seconds.
    const float needSec = (options_.tapIntervalSec + options_.hesitationSec) * 4.0f + kExitMarginSec;
    for (const Seen& s : seen_) {
        const auto* sprite = s.tile->getComponent<qm::SpriteRenderer>();
        if (sprite->color.a != 1.0f || !isTileKind(s.tile->name) || s.exitSec < needSec) continue;
        byKind[s.tile->name].push_back(&s);
    }
    // Ice above a tile falls when the tile is cleared: columns with ice are worth clearing low.
    std::map<int, float> lowestIce;
    // The map stays empty when no ice is left to clear, and the ice bonus below then never
    // applies. It is filled from the whole board, because ice counts even where it cannot be
    // tapped.
    const int iceLeft = goalLeft("Ice");
    if (iceLeft > 0)
        for (const auto& h : GameBoard::tilesInBoard)
            if (qm::GameObject* t = h.get(); t && t->activeInHierarchy() && t->name.find("Ice") != std::string::npos) {
                const qm::Vec2 p = t->transform().position();
                const int col = static_cast<int>(std::floor(p.x + 100.0f));
                auto it = lowestIce.find(col);
                if (it == lowestIce.end() || p.y < it->second) lowestIce[col] = p.y;
            }

    double bestScore = -1e18;
    std::vector<const Seen*> best;
    for (auto& [kind, tiles] : byKind) {
        // A cookie chain takes four tiles, the others three.
        const size_t need = tapchain::isCookie(kind) ? 4 : 3;
        if (tiles.size() < need) continue;
        const int left = goalLeft(kind);
        // Score each tile: tiles under ice first (for ice goals), then those that leave soonest.
        auto tileScore = [&](const Seen* s) {
            double v = -s->exitSec;
            auto it = lowestIce.find(s->column);
            // The map holds the lowest ice of the column, so the bonus goes to tiles beneath all
            // of the column's ice. At 100 it outweighs ordinary differences in exit time.
            if (it != lowestIce.end() && it->second > s->height) v += 100.0;
            return v;
        };
        std::sort(tiles.begin(), tiles.end(), [&](const Seen* a, const Seen* b) { return tileScore(a) > tileScore(b); });
        double score = 0.0;
        // A kind that is still a goal gains 1000 plus 10 for each one left, up to 12: five left
        // give 1050, twenty give 1120. The tile scores are scaled down to a hundredth, so three
        // tiles under ice that leave in 4 seconds add only 3 × 96 × 0.01 = 2.88 and mostly settle
        // close calls.
        if (left > 0) score += 1000.0 + std::min<double>(left, 12) * 10.0;
        for (size_t i = 0; i < need; ++i) score += tileScore(tiles[i]) * 0.01;
        // On equal scores the kind that comes first in the map's alphabetical order stays.
        if (score > bestScore) {
            bestScore = score;
            best.assign(tiles.begin(), tiles.begin() + static_cast<long>(need));
        }
    }
    if (best.empty()) return false;
    plan.clear();
    // `best` points into the list of seen tiles, which the next look() clears, so the plan takes
    // handles instead.
    for (const Seen* s : best) plan.emplace_back(s->tile);
    return true;
}

// Only presses; the following step() releases at the same point, so a press lasts one frame. The
// earliest time of the next tap is set here too, as the fixed interval plus a random hesitation.
void LevelBot::tap(qm::Vec2 canvasPoint) {
    qm::HeadlessDriver driver(engine_);
    driver.pointerDown(canvasPoint);
    released_ = false;
    lastTapPoint_ = canvasPoint;
    ++result_.taps;
    if (std::getenv("QM_BOT_TRACE"))
        std::fprintf(stderr, "t=%.2f tap (%.0f,%.0f) left=%.1f\n", engine_.time().time, canvasPoint.x, canvasPoint.y,
                     controller(engine_) ? controller(engine_)->timeRemaining : -1.0f);
    std::uniform_real_distribution<float> hesitation(0.0f, options_.hesitationSec);
    nextTapAt_ = engine_.time().time + options_.tapIntervalSec + hesitation(rng_);
}

void LevelBot::decide() {
    GameController* gc = controller(engine_);
    if (options_.idle || !gc || !gc->isGameStarted || gc->gameOver || GameController::isGameFinished) return;
    // The bot waits while game time is stopped, slowed or sped up, and until the pause after its
    // last tap is over.
    if (engine_.timeScale() != 1.0f || engine_.time().time < nextTapAt_) return;
    look();

    // The plan holds: the tiles tapped so far (still dimmed, as a player sees them), then those still to tap
    // (still on view and reachable). Anything else means the chain was matched or broken: plan again.
    auto seenOf = [&](const qm::GameObject* t) -> const Seen* {
        for (const Seen& s : seen_)
            if (s.tile == t) return &s;
        return nullptr;
    };
    for (size_t i = 0; i < plan_.size(); ++i) {
        qm::GameObject* t = plan_[i].get();
        const bool ok = t && t->activeInHierarchy() &&
                        (i < plannedTaps_ ? t->getComponent<qm::SpriteRenderer>()->color.a < 1.0f
                                          : seenOf(t) != nullptr);
        if (!ok) {
            plan_.clear();
            plannedTaps_ = 0;
            break;
        }
    }
    // Reached when the whole chain has been tapped, and also with an empty plan, where it changes
    // nothing. Past this point a plan that is not empty has at least one tile left to tap.
    if (plannedTaps_ >= plan_.size()) {
        plan_.clear();
        plannedTaps_ = 0;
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
                // The plan is still empty here, so a press on a spider is not counted as part of a
                // chain.
                return;
            }
        }
        if (!pickChain(plan_)) return;
    }
    const Seen* next = seenOf(plan_[plannedTaps_].get());
    if (!next) return;
    // Counted together with the press: from the next decision on, this tile is expected to be
    // dimmed and no longer to be on the tappable list.
    ++plannedTaps_;
    tap(next->canvas);
}

void LevelBot::checkEnd() {
    GameController* gc = controller(engine_);
    result_.simSeconds = engine_.time().time;
    if (!gc) {
        finished_ = true;
        result_.error = "no game scene";
        return;
    }
    // A result of zero or more means a win and is the number of stars. It is tested before the
    // loss and the time limit, so a win in the very frame that passes the limit still counts.
    if (gc->result() >= 0) {
        finished_ = true;
        result_.won = true;
        result_.stars = gc->result();
        result_.timeLeft = std::max(0.0f, gc->timeRemaining);
    } else if (gc->gameOver || result_.simSeconds > options_.maxSimSec) {
        finished_ = true;
        result_.won = false;
        result_.stars = 0;
        result_.timeLeft = 0.0f;
    }
}

// Returns false on the frame that ends the level and on later calls, which run nothing more. A
// step that releases a press makes no decision.
bool LevelBot::step() {
    if (finished_) return false;
    if (!released_) {
        qm::HeadlessDriver(engine_).pointerUp(lastTapPoint_);
        released_ = true;
    } else {
        decide();
    }
    engine_.runFrame(options_.frameSec);
    ++result_.frames;
    checkEnd();
    return !finished_;
}

BotResult playLevel(int world, int level, const BotOptions& options) {
    BotResult failed;
    failed.world = world;
    failed.level = level;
    failed.seed = options.seed;
    static int runs = 0;
    // The process id separates bots running side by side, and the counter separates repeated runs
    // within one process.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quillmoor-bot-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    BotResult result;
    {
        // The services are declared before the engine that points to them, so they are destroyed
        // after it.
        qm::FixedAppServices app(folder.string(), "en");
        qm::LogAnalytics analytics;
        qm::Engine engine({&analytics, &app});
        // Seeded before the level opens, so that whatever the opening draws at random already
        // depends on the seed.
        engine.random().seed(options.seed);
        qm::ParticleBurst::seedEffects(options.seed);
        qm::PhysicsWorld physics(engine);
        std::string error;
        if (!gamescene::openLevel(engine, world, level, error)) {
            failed.error = error;
            result = failed;
        } else {
            LevelBot bot(engine, options);
            // A time of zero or more asks for a picture during play, a negative one for a picture
            // after the end. If the level ends before the requested time, no picture is taken.
            const bool shootDuringPlay = !options.shotPath.empty() && options.shotAtSec >= 0.0f;
            bool shot = false;
            while (bot.step()) {
                // A shot that fails leaves `shot` false and is tried again after the next step.
                if (shootDuringPlay && !shot && engine.time().unscaledTime >= options.shotAtSec)
                    shot = takeShot(engine, options);
            }
            // Copied before the extra frames below, which therefore do not change the reported
            // times or counts.
            result = bot.result();
            if (!options.shotPath.empty() && !shootDuringPlay) {
                qm::HeadlessDriver driver(engine);
                driver.runFor(3.0f, options.frameSec);
                shot = takeShot(engine, options);
            }
            result.shotTaken = shot;
        }
    }
    // The engine and its services are gone by now, since their scope has closed, so nothing of
    // theirs still uses the folder. A failed removal is ignored through the error code and does
    // not affect the result.
    std::filesystem::remove_all(folder, ec);
    return result;
}

}  // namespace bot
