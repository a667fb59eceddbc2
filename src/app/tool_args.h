#pragma once
// Parsing of the tools' command-line values: whole strings only, no partial numbers.
#include <charconv>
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

}  // namespace toolargs
