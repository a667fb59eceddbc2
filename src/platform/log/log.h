#pragma once
// The debug log: every line goes to standard error and, once a file is attached, to a log file.
// Tests capture lines to check what the game reported.
#include <string>
#include <string_view>
#include <vector>

namespace qm::debuglog {

// Writes one line (no trailing newline needed). Safe to call before anything is set up.
void write(std::string_view line);

// Also appends every later line to this file (in the data folder). Pass "" to detach.
void attachFile(const std::string& path);

// While capturing, lines are also kept in memory; echo to stderr can be switched off to keep test output
// quiet.
void startCapture(bool echoToStderr = false);
std::vector<std::string> stopCapture();
const std::vector<std::string>& captured();
// Number of captured lines equal to `line`.
int capturedCount(std::string_view line);

}  // namespace qm::debuglog
