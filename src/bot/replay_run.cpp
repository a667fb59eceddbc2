/*
 * Takes each recording through reading, acceptance, playing and reporting, with one engine shared
 * by the whole list. A refusal ends the run at that file, so the files after it are not played,
 * while a differing replay only changes the final status and the run goes on. Output is handed
 * over as it is made, so lines already sent stay sent when a later file is refused.
 */
#include "bot/replay_run.h"

#include "content/replay/recording.h"
#include "content/replay/replay_player.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"

namespace bot {

namespace {

// Makes a JSON string: a quote or backslash gets a backslash before it, and control bytes are
// dropped, not escaped.
std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        // Without the cast, bytes of 0x80 and up would be negative where char is signed, and
        // accented file names would lose letters.
        if (static_cast<unsigned char>(c) >= 0x20) q += c;
    }
    return q + "\"";
}

}  // namespace

int runReplays(const std::vector<std::string>& files, bool rehash,
               const std::function<void(const std::string&)>& out,
               const std::function<void(const std::string&)>& error) {
    // One engine for all of them; its data folder takes no file, so no save is ever written.
    qm::FixedAppServices app(replay::kNoDataFolder, "en");
    // Declared before the engine, which holds pointers to both services, so that they are
    // destroyed after it.
    qm::LogAnalytics analytics;
    qm::Engine engine({&analytics, &app});
    qm::PhysicsWorld physics(engine);
    int status = 0;
    for (const std::string& file : files) {
        replay::Recording r;
        std::string why;
        if (!replay::readFile(file, r, why) || !replay::acceptable(engine, r, why)) {
            error(file + ": refused: " + why);
            return 1;
        }
        const std::string head = "{\"replay\":" + quoted(file) + ",\"level\":\"" + std::to_string(r.world) +
                                 "-" + std::to_string(r.level) + "\"";
        const replay::ReplayOutcome o =
            replay::playRecording(engine, r, [&](const replay::Checkpoint& c, bool end) {
                // The end has its own line below, with more fields.
                if (!end)
                    out(head + ",\"tick\":" + std::to_string(c.tick) + ",\"hash\":\"" + replay::hex(c.hash) +
                        "\"}");
            });
        if (!o.error.empty()) {
            error(file + ": refused: " + o.error);
            return 1;
        }
        std::string line = head + ",\"end\":true,\"tick\":" + std::to_string(o.ticksPlayed) + ",\"hash\":\"" +
                           replay::hex(o.endHash) + "\",\"recorded\":\"" +
                           (!o.compared                ? "none"
                            : o.firstDifferingTick < 0 ? "same"
                                                       : "differs") +
                           "\"";
        if (o.firstDifferingTick >= 0) line += ",\"differsAt\":" + std::to_string(o.firstDifferingTick);
        if (o.leftAtTick >= 0) line += ",\"leftAt\":" + std::to_string(o.leftAtTick);
        out(line + "}");
        if (rehash) {
            // Only the hashes change; the rest of the recording is written back as it was read.
            // Files rehashed before a later failure keep their new hashes.
            r.checkpoints = o.checkpoints;
            r.endHash = o.endHash;
            if (!replay::writeFile(file, r, why)) {
                error(file + ": " + why);
                return 1;
            }
        } else if (o.compared && o.firstDifferingTick >= 0) {
            // A later matching file does not reset this, but a later refusal returns 1 in its
            // place.
            status = 3;
        }
    }
    return status;
}

}  // namespace bot
