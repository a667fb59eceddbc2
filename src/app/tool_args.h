#pragma once
// Parsing of the tools' command-line values: whole strings only, no partial numbers.
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace toolargs {

// The whole of `s` as a number of type T.
template <class T>
bool number(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Two whole numbers joined by `sep`, as "1-12" or "1280x720".
inline bool pair(std::string_view s, char sep, int& a, int& b) {
    const size_t at = s.find(sep);
    return at != std::string_view::npos && number(s.substr(0, at), a) && number(s.substr(at + 1), b);
}

// True when the player asks for the usage (`--help` or `-h` among the arguments): the tool then prints it on
// standard output and exits with 0, whatever else was given.
inline bool helpAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

// Prints the usage for --help; returns the exit status 0.
inline int printHelp(const char* usage) {
    std::fputs(usage, stdout);
    return 0;
}

}  // namespace toolargs
