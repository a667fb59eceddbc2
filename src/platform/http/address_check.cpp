/*
 * Turns a downloaded address string into a CheckedAddress or a single fault. checkAddress runs
 * cheap byte tests on the raw text first, then hands it to libcurl's URL parser through the
 * CurlApi table, judges each parsed part, and has the same handle write the address out again. The
 * first test to fail decides the fault, so the order of the tests is also the order in which
 * causes are reported. The character helpers compare ASCII ranges by hand, so no answer depends on
 * the locale.
 */
#include "platform/http/address_check.h"

#include <algorithm>
#include <memory>

#include "platform/http/curl_api.h"

namespace qm {
namespace {

constexpr std::string_view kMarketPrefix = "market://details?id=";
// The mapped address goes through every later check too, so it passes only when the policy lists
// this page's host.
constexpr std::string_view kWebStorePage = "https://play.google.com/store/apps/details?id=";
constexpr std::size_t kMaxPackageBytes = 255;

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && lowered(s.substr(0, prefix.size())) == prefix;
}

// Printable ASCII, without the characters an address may never hold unescaped.
bool plainBytes(std::string_view s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c > 0x7E) return false;
        // The backslash is missing from this set on purpose of the caller: checkAddress tests it
        // separately to report its own fault.
        if (std::string_view("\"<>`{}|^").find(ch) != std::string_view::npos) return false;
    }
    return true;
}

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// [A-Za-z][A-Za-z0-9_]*(\.[A-Za-z0-9_]+)+
bool isPackageName(std::string_view s) {
    // "com.app" ends with parts == 2 and passes. "com" has one part, "com..app" meets the second
    // dot while partEmpty is set, and "com." ends with it set. Since only word characters and dots
    // get through, a name cannot add "&" or "#" to the store page's query.
    if (s.empty() || s.size() > kMaxPackageBytes) return false;
    if (!((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'))) return false;
    int parts = 1;
    bool partEmpty = false;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '.') {
            if (partEmpty) return false;
            ++parts;
            partEmpty = true;
        } else if (isWordChar(s[i])) {
            partEmpty = false;
        } else {
            return false;
        }
    }
    return parts >= 2 && !partEmpty;
}

bool isIpAddress(std::string_view host) {
    if (!host.empty() && host.front() == '[') return true;
    // libcurl writes every numeric IPv4 form (hex, octal, fewer parts) as dotted decimal.
    return !host.empty() &&
           std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// Expects a host already in lower case. "%" and ":" are refused along with everything else outside
// the set.
bool isHostName(std::string_view host) {
    if (host.empty() || host.back() == '.' || host.front() == '.') return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

// The cleanup function is reached through the table, so the deleter carries its pointer.
// unique_ptr skips the deleter when it holds null.
struct UrlDeleter {
    const CurlApi* c = nullptr;
    void operator()(CURLU* u) const { c->curl_url_cleanup(u); }
};

// A part of a parsed URL, or "" when it has none.
bool part(const CurlApi& c, CURLU* url, CURLUPart which, std::string& out) {
    char* text = nullptr;
    // On failure `out` keeps what it held, so callers go by the return value.
    if (c.curl_url_get(url, which, &text, 0) != CURLUE_OK) return false;
    out = text;
    // The string was allocated by libcurl and must go back through its own free; `out` has its
    // copy by now.
    c.curl_free(text);
    return true;
}

AddressCheck refused(AddressFault fault) {
    AddressCheck check;
    check.fault = fault;
    return check;
}

}  // namespace

const char* addressFaultName(AddressFault fault) {
    switch (fault) {
        case AddressFault::None:
            return "none";
        case AddressFault::Empty:
            return "empty";
        case AddressFault::TooLong:
            return "length";
        case AddressFault::Bytes:
            return "bytes";
        case AddressFault::Backslash:
            return "backslash";
        case AddressFault::Userinfo:
            return "userinfo";
        case AddressFault::Parse:
            return "parse";
        case AddressFault::Scheme:
            return "scheme";
        case AddressFault::Host:
            return "host";
        case AddressFault::Port:
            return "port";
        case AddressFault::IpLiteral:
            return "ip-literal";
        case AddressFault::MarketForm:
            return "market-form";
    }
    return "unknown";
}

AddressCheck checkAddress(std::string_view raw, const AddressPolicy& policy) {
    if (raw.empty()) return refused(AddressFault::Empty);
    if (raw.size() > kMaxAddressBytes) return refused(AddressFault::TooLong);
    if (raw.find('\\') != std::string_view::npos) return refused(AddressFault::Backslash);
    if (!plainBytes(raw)) return refused(AddressFault::Bytes);
    if (raw.find('@') != std::string_view::npos) return refused(AddressFault::Userinfo);

    std::string text(raw);
    if (startsWithNoCase(raw, "market:")) {
        if (!policy.mapMarket) return refused(AddressFault::Scheme);
        if (raw.substr(0, kMarketPrefix.size()) != kMarketPrefix) return refused(AddressFault::MarketForm);
        const std::string_view package = raw.substr(kMarketPrefix.size());
        if (!isPackageName(package)) return refused(AddressFault::MarketForm);
        text = std::string(kWebStorePage) + std::string(package);
    } else if (!startsWithNoCase(raw, "https://")) {
        return refused(AddressFault::Scheme);
    }

    // Without libcurl no address can be parsed, so none is taken.
    std::string unavailable;
    const CurlApi* api = curlApi(unavailable);
    if (!api) return refused(AddressFault::Parse);
    const CurlApi& c = *api;
    std::unique_ptr<CURLU, UrlDeleter> url(c.curl_url(), UrlDeleter{api});
    if (!url || c.curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return refused(AddressFault::Parse);
    std::string scheme, host, port, user;
    // Asked again of the parser, whose reading is the one that counts from here on.
    if (!part(c, url.get(), CURLUPART_SCHEME, scheme) || lowered(scheme) != "https")
        return refused(AddressFault::Scheme);
    // `user` is only scratch space: that one of these parts exists at all is enough to refuse.
    if (part(c, url.get(), CURLUPART_USER, user) || part(c, url.get(), CURLUPART_PASSWORD, user) ||
        part(c, url.get(), CURLUPART_OPTIONS, user))
        return refused(AddressFault::Userinfo);
    if (!part(c, url.get(), CURLUPART_HOST, host)) return refused(AddressFault::Parse);
    // Must come before the list lookup, which compares whole strings: "Example.COM" can match only
    // as "example.com".
    host = lowered(host);
    if (isIpAddress(host)) return refused(AddressFault::IpLiteral);
    if (!isHostName(host) || std::find(policy.hosts.begin(), policy.hosts.end(), host) == policy.hosts.end())
        return refused(AddressFault::Host);
    // With flags 0 libcurl reports a port only when the address names one, so a missing port
    // passes, as does ":443".
    if (part(c, url.get(), CURLUPART_PORT, port) && port != "443") return refused(AddressFault::Port);

    // Rebuilt from the parts: lower-case scheme and host, no port.
    if (c.curl_url_set(url.get(), CURLUPART_SCHEME, "https", 0) != CURLUE_OK ||
        c.curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        c.curl_url_set(url.get(), CURLUPART_PORT, nullptr, 0) != CURLUE_OK)
        return refused(AddressFault::Parse);
    std::string rebuilt;
    // libcurl may write the address differently from how it came in, so the length and byte rules
    // are applied again to the text handed on.
    if (!part(c, url.get(), CURLUPART_URL, rebuilt) || rebuilt.size() > kMaxAddressBytes ||
        !plainBytes(rebuilt) || rebuilt.find('\\') != std::string::npos ||
        rebuilt.find('@') != std::string::npos)
        return refused(AddressFault::Parse);
    AddressCheck check;
    check.address = CheckedAddress(std::move(rebuilt));
    return check;
}

}  // namespace qm
