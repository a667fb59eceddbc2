// Fuzz target for the check of downloaded addresses (store pages and promotion videos). Beyond not crashing:
// an accepted address comes out rebuilt as https, with a listed host and no port, in printable ASCII without
// "\", "@", spaces or controls, and checking it again gives it back unchanged.
#include "platform/http/address_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool plainAscii(std::string_view s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c > 0x7E || ch == '\\' || ch == '@') return false;
    }
    return true;
}

void checkUnder(std::string_view raw, const qm::AddressPolicy& policy) {
    const qm::AddressCheck check = qm::checkAddress(raw, policy);
    if (!check.ok()) {
        if (!check.address.empty()) __builtin_trap();
        return;
    }
    const std::string& out = check.address.str();
    constexpr std::string_view kScheme = "https://";
    if (out.size() > qm::kMaxAddressBytes || !plainAscii(out) || out.compare(0, kScheme.size(), kScheme) != 0)
        __builtin_trap();
    const std::string host =
        out.substr(kScheme.size(), out.find_first_of("/?#", kScheme.size()) - kScheme.size());
    bool listed = false;
    for (const std::string& h : policy.hosts) listed = listed || h == host;
    if (!listed) __builtin_trap();
    if (qm::checkAddress(out, policy).address != check.address) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::AddressPolicy stores{{"play.google.com", "wiki.gnome.org"}, true};
    static const qm::AddressPolicy videos{{"videos.example.org"}, false};
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    checkUnder(raw, stores);
    checkUnder(raw, videos);
    return 0;
}
