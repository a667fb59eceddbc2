#include "platform/log/log.h"

#include <cstdio>
#include <memory>

namespace qm::debuglog {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    bool capturing = false;
    bool echo = true;
    std::vector<std::string> lines;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void write(std::string_view line) {
    LogState& s = state();
    if (s.echo || !s.capturing) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
    }
    if (s.capturing) s.lines.emplace_back(line);
}

void attachFile(const std::string& path) {
    LogState& s = state();
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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
    return std::move(s.lines);
}

const std::vector<std::string>& captured() {
    return state().lines;
}

int capturedCount(std::string_view line) {
    int n = 0;
    for (const auto& l : state().lines) n += (l == line);
    return n;
}

}  // namespace qm::debuglog
