#pragma once
// The debug log: every line goes to standard error and, once a file is attached, to a log file.
// Tests capture lines to check what the game reported.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace qm::debuglog {

// Writes one line (no trailing newline needed). Safe to call before anything is set up.
void write(std::string_view line);

// Also appends every later line to this file (in the data folder), each line after its UTC time stamp
// ("2026-05-01T09:30:00.250Z "). The file is rotated at 1 MiB, keeping one old copy ("<path>.1").
// `firstLine`, when given, is written first, then any lines held since holdUntilAttached. Pass "" to detach.
void attachFile(const std::string& path, std::string_view firstLine = {});

// Keeps the lines written from now on (up to a few hundred) until a file is attached, so that a log can start
// with a line that is only known later (the renderer) and still hold what came before it.
void holdUntilAttached();

// The first line of a program's log: its name, version, renderer ("none" when it has none), data folder
// (where the player's save and the logs are) and the folder its authored data is read from.
std::string startLine(std::string_view program, std::string_view version, std::string_view renderer,
                      std::string_view dataFolder, std::string_view gameData);

// The current UTC time as the log stamps its lines.
std::string timestamp();
// The same for any time, before 1970 included ("1969-12-31T23:59:59.479Z").
std::string timestampAt(std::chrono::system_clock::time_point when);

// While capturing, lines are also kept in memory; echo to stderr can be switched off to keep test output
// quiet.
void startCapture(bool echoToStderr = false);
std::vector<std::string> stopCapture();
const std::vector<std::string>& captured();
// Number of captured lines equal to `line`.
int capturedCount(std::string_view line);

}  // namespace qm::debuglog
