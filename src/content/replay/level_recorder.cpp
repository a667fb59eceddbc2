/*
 * Records one play of a level as its starting state plus the input that followed, and stores such
 * recordings in a folder. A scene load starts a recording with clock, player state and seed;
 * pointer, focus and back events are then appended, stamped with a tick count that `render`
 * advances once per call. Unloading the scene, `finish` or the destructor closes it through `end`,
 * which passes it to the sink. `keepInFolder` stands apart and needs only a finished recording.
 */
#include "content/replay/level_recorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "content/game_scene/game_scene.h"
#include "content/guide/first_meetings.h"
#include "content/replay/play_state.h"
#include "core/level/level_controller.h"
#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "play/game_controller.h"

namespace replay {

LevelRecorder::LevelRecorder(qm::Engine& engine, Sink sink, SeedSource seeds)
    : engine_(engine), sink_(std::move(sink)), seeds_(std::move(seeds)) {
    // The engine holds `this` from here on, directly and inside both listeners, so the recorder
    // must stay at one address until its destructor has unregistered all three.
    engine_.addSystem(this);
    loadListener_ = engine_.addSceneLoadedListener([this](qm::Scene& s) { levelSceneLoaded(s); });
    watcher_ = engine_.addPointerWatcher([this](const qm::PointerEvent& e) { pointer(e); });
}

LevelRecorder::~LevelRecorder() {
    // Comes before the unregistering, so a level still running is hashed and reaches the sink.
    finish();
    engine_.removePointerWatcher(watcher_);
    engine_.removeSceneLoadedListener(loadListener_);
    engine_.removeSystem(this);
}

void LevelRecorder::levelSceneLoaded(qm::Scene& scene) {
    if (active_) end(stateHash(engine_));  // a scene loaded without an unload (cannot happen; kept safe)
    if (scene.name() != gamescene::kSceneName) return;
    const LevelController* c = LevelController::levelController.get();
    if (!c || !c->actualLevel) return;
    current_ = Recording{};
    current_.world = c->actualLevel->numWorld;
    current_.level = c->actualLevel->numLevel;
    // Rounded up, so a fraction of a tick in the level's timer never shortens the limit.
    mostTicks_ = static_cast<int>(std::ceil(c->actualLevel->timerMax / kTickSec)) + kMostExtraTicks;
    const qm::Time& t = engine_.time();
    current_.clock = {t.time,       t.unscaledTime, t.fixedTime, engine_.fixedAccumulator(),
                      t.frameCount, t.timeScale};
    current_.player = capturePlayer();
    current_.player.firstMeetings = guide::firstMeetingMemory(engine_).metKeys();
    // Without a seed source the seed is drawn from the engine's own generator, which is then
    // restarted from it: the level's random sequence follows from the recorded number alone.
    current_.seed = seeds_ ? seeds_() : engine_.random().bits();
    engine_.random().seed(current_.seed);
    qm::ParticleBurst::seedEffects(current_.seed);
    active_ = true;
    framesFit_ = true;
}

void LevelRecorder::pointer(const qm::PointerEvent& e) {
    if (!active_) return;
    InputRecord r;
    r.tick = current_.ticks;
    r.kind = e.phase == qm::PointerPhase::Down   ? InputRecord::Kind::Down
             : e.phase == qm::PointerPhase::Drag ? InputRecord::Kind::Drag
                                                 : InputRecord::Kind::Up;
    r.x = e.position.x;
    r.y = e.position.y;
    r.pointer = std::clamp(e.pointerId, 0, 7);
    current_.events.push_back(r);
}

void LevelRecorder::noteFocus(bool hasFocus) {
    if (!active_) return;
    InputRecord r;
    r.tick = current_.ticks;
    r.kind = InputRecord::Kind::Focus;
    r.focus = hasFocus;
    current_.events.push_back(r);
}

void LevelRecorder::render(qm::Engine& engine) {
    if (!active_) return;
    // One frame of another length spoils the whole recording: events still collect, but `end`
    // drops it.
    if (engine.time().unscaledDeltaTime != kTickSec) framesFit_ = false;
    if (engine.backPressedThisFrame()) {
        InputRecord r;
        r.tick = current_.ticks;
        r.kind = InputRecord::Kind::Back;
        current_.events.push_back(r);
    }
    // Counted after the back press is stored, so that press shares its tick with input that
    // arrived since the previous call. Checkpoints see the new count, so none is taken at tick 0.
    ++current_.ticks;
    if (current_.ticks % kCheckpointTicks == 0)
        current_.checkpoints.push_back({current_.ticks, stateHash(engine)});
    if (current_.ticks > mostTicks_) {
        qm::debuglog::write("replay: level " + std::to_string(current_.world) + "-" +
                            std::to_string(current_.level) + " ran longer than a replay takes; not recorded");
        // Cleared without calling `end`, so the sink gets nothing.
        active_ = false;
    }
}

void LevelRecorder::sceneUnloading(qm::Engine& engine) {
    if (active_) end(stateHash(engine));
}

void LevelRecorder::finish() {
    if (active_) end(stateHash(engine_));
}

void LevelRecorder::end(uint64_t hash) {
    active_ = false;
    if (!framesFit_ || current_.ticks < 1) return;
    current_.endHash = hash;
    if (sink_) sink_(current_);
}

bool keepInFolder(const std::string& folder, const Recording& r, int keep, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder + ": " + ec.message();
        return false;
    }
    // Ours are "level-NNNNNN-W-L.json"; anything else in the folder is left alone.
    std::vector<std::pair<long, fs::path>> ours;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first: it guarantees that the six digits and `name[12]` exist.
        if (name.size() < 19 || name.rfind("level-", 0) != 0 || name.substr(name.size() - 5) != ".json")
            continue;
        const std::string digits = name.substr(6, 6);
        if (digits.find_first_not_of("0123456789") != std::string::npos || name[12] != '-') continue;
        ours.emplace_back(std::stol(digits), entry.path());
    }
    std::sort(ours.begin(), ours.end());
    // One above the highest number found, gaps ignored: files 7 and 9 give 10.
    const long number = ours.empty() ? 1 : ours.back().first % 999999 + 1;
    char name[64];
    std::snprintf(name, sizeof name, "level-%06ld-%d-%d.json", number, r.world, r.level);
    // Written before anything is deleted, so a failed write costs no older recording.
    if (!writeFile((fs::path(folder) / name).string(), r, error)) return false;
    ours.emplace_back(number, fs::path(folder) / name);
    // The new file counts too: 20 found and `keep` 20 make 21, so one goes, from the low end of
    // the sorted list. A failed removal is not reported.
    const long excess = static_cast<long>(ours.size()) - keep;
    for (long i = 0; i < excess; ++i) fs::remove(ours[static_cast<size_t>(i)].second, ec);
    return true;
}

}  // namespace replay
