/*
 * Each function here works on one LogState, made on first use. A line given to write can go to
 * stderr, to the attached file or the held list, and to the capture list, each decided by its own
 * flags. Holding bridges start-up: holdUntilAttached begins it, write stamps and stores lines, and
 * attachFile empties the list into the file and ends it. Capture is independent of the file, so a
 * test can run with none attached.
 */
#include "platform/log/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/log/rotating_file.h"

namespace qm::debuglog {
namespace {

// Lines kept for a file not attached yet: enough for everything start-up says before its window exists.
constexpr std::size_t kMaxHeldLines = 200;

struct LogState {
    RotatingFile file;
    bool capturing = false;
    bool echo = true;
    bool holding = false;
    std::vector<std::string> lines;
    std::vector<std::string> held;  // stamped lines waiting for the file
};

// Built during the first call, so even a static initialiser in another source file can log.
LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

std::string timestampAt(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // Whole seconds rounded down, so that a time before 1970 keeps a millisecond part from 0 to 999.
    const auto ms = floor<milliseconds>(when.time_since_epoch()).count();
    // Integer division rounds towards zero, so negative times are rounded down by hand: -521 ms
    // gives -((521 + 999) / 1000) = -1 second, leaving 479 ms.
    const long long seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const int millis = static_cast<int>(ms - seconds * 1000);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&t, &utc)) return "(time out of range)";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::string timestamp() {
    return timestampAt(std::chrono::system_clock::now());
}

void write(std::string_view line) {
    LogState& s = state();
    // Turning echo off silences stderr only during a capture.
    if (s.echo || !s.capturing) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    if (s.file.isOpen() || s.holding) {
        // Stamped now, not when the file is attached, so a held line keeps the time it was
        // written. Once the held list is full, later lines are dropped and the earliest stay.
        std::string stamped = timestamp();
        stamped += ' ';
        stamped += line;
        stamped += '\n';
        if (s.file.isOpen()) {
            s.file.write(stamped);
        } else if (s.held.size() < kMaxHeldLines) {
            s.held.push_back(std::move(stamped));
        }
    }
    // Kept without stamp or newline, so capturedCount can compare whole lines exactly.
    if (s.capturing) s.lines.emplace_back(line);
}

void holdUntilAttached() {
    state().holding = true;
}

// Holding ends whatever the outcome: with an empty path or a failed open, the held lines are
// discarded.
void attachFile(const std::string& path, std::string_view firstLine) {
    LogState& s = state();
    s.file.close();
    if (!path.empty()) s.file.open(path);
    if (s.file.isOpen()) {
        if (!firstLine.empty()) {
            // A file the log rotates into mid-run starts with the same line.
            const std::string stamped = timestamp() + " " + std::string(firstLine) + "\n";
            s.file.write(stamped);
            s.file.setHeader(stamped);
        }
        // These already carry their stamp and newline.
        for (const std::string& held : s.held) s.file.write(held);
    }
    s.held.clear();
    s.holding = false;
}

std::string startLine(std::string_view program, std::string_view version, std::string_view renderer,
                      std::string_view dataFolder, std::string_view gameData) {
    std::string line(program);
    line += " ";
    line += version;
    line += " starting; renderer: ";
    line += renderer.empty() ? "none" : renderer;
    line += "; data folder: ";
    line += dataFolder;
    line += "; game data: ";
    line += gameData;
    return line;
}

void startCapture(bool echoToStderr) {
    LogState& s = state();
    s.capturing = true;
    s.echo = echoToStderr;
    s.lines.clear();
}

std::vector<std::string> stopCapture() {
    LogState& s = state();
    s.capturing = false;
    s.echo = true;
    // The move leaves the stored list empty, so captured() shows nothing afterwards.
    return std::move(s.lines);
}

// Refers to the live list: later captured lines show up in it, and startCapture clears it.
const std::vector<std::string>& captured() {
    return state().lines;
}

int capturedCount(std::string_view line) {
    int n = 0;
    for (const auto& l : state().lines) n += (l == line);
    return n;
}

}  // namespace qm::debuglog
