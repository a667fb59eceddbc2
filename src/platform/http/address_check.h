#pragma once
// Addresses that came from downloaded data, checked before anything opens or fetches them.
//
// Handing an address to the desktop (a browser, xdg-open, a protocol handler) runs whatever claims it, so an
// address is accepted only in one narrow form: https, a host on an exact-match list, the default port, no
// user part, printable ASCII only. It is parsed once, by libcurl's URL parser, and what is handed on is the
// address rebuilt from the parsed parts, never the downloaded text. A store page may also come as
// "market://details?id=<package>", which is mapped to the web store's page of that package: desktops have no
// handler of their own for "market:" and any program could claim one.
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Which hosts an address may name, exactly (lower case, no suffix matching).
struct AddressPolicy {
    std::vector<std::string> hosts;
    // Accept "market://details?id=<package>", mapped to the web store's page (whose host must be listed).
    bool mapMarket = false;
};

// Why an address was refused.
enum class AddressFault {
    None,
    Empty,
    TooLong,     // over kMaxAddressBytes
    Bytes,       // a byte outside 0x21..0x7E: spaces, controls, NUL, anything not ASCII
    Backslash,   // read as "/" by browsers but not by the parser
    Userinfo,    // "@": a user part can hide the real host
    Parse,       // the URL parser refused it
    Scheme,      // anything but https (and the market form where allowed)
    Host,        // not on the list (trailing dots, encoded dots and look-alike suffixes included)
    Port,        // a port other than 443
    IpLiteral,   // an address instead of a name
    MarketForm,  // "market:" other than details?id=<package>
};

// A short code for logs ("host", "scheme"...).
const char* addressFaultName(AddressFault fault);

// Checks `raw` against `policy`; the result holds the address to open or fetch, or why it was refused.
struct AddressCheck;
AddressCheck checkAddress(std::string_view raw, const AddressPolicy& policy);

// An address that passed the check, rebuilt from its parsed parts. Only checkAddress makes a non-empty one,
// so whatever holds a CheckedAddress holds an address that may be opened.
class CheckedAddress {
  public:
    CheckedAddress() = default;
    const std::string& str() const { return text_; }
    bool empty() const { return text_.empty(); }
    bool operator==(const CheckedAddress&) const = default;

  private:
    friend AddressCheck checkAddress(std::string_view raw, const AddressPolicy& policy);
    explicit CheckedAddress(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

struct AddressCheck {
    AddressFault fault = AddressFault::None;
    CheckedAddress address;  // empty unless accepted
    bool ok() const { return fault == AddressFault::None; }
};

constexpr std::size_t kMaxAddressBytes = 2048;

// The web store whose page a "market://details?id=<package>" address stands for.
constexpr std::string_view kWebStoreHost = "play.google.com";

}  // namespace qm
