/*
 * Runs the address check and the packaged-name check over tables of inputs, comparing each result
 * with the outcome written beside it. An address is judged against the policy passed in, and an
 * accepted one is compared in its rebuilt form, then sent through the check once more. A name must
 * be confirmed by a callback that knows the packaged set. The last case varies the policy to show
 * which outcomes depend on it.
 */
#include "platform/http/address_check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/http/resource_name.h"

using qm::AddressFault;

namespace {

// The store list the game ships with, and a video list of its own.
qm::AddressPolicy storePolicy() {
    // The flag allows the market form, which is mapped to a page on play.google.com; that host
    // must then be in the list as well.
    return {{"play.google.com", "wiki.gnome.org"}, true};
}

// The input is a std::string with its own length, so a row can carry a zero byte in the middle. In
// refused rows opened is empty.
struct AddressRow {
    std::string input;
    AddressFault fault;
    std::string opened;  // the rebuilt address, for accepted rows
};

// Every hostile form we know of, with the one outcome each must have. Accepted addresses are handed on as
// rebuilt from their parts; picture names are keys of the packaged set, never paths.
TEST(DownloadedDataChecks, HostileTable) {
    // The prefix is 24 characters, so 2025 letters bring the total to 2049. The assertion below
    // catches a changed prefix, which would shift the length under test.
    const std::string longPath = "https://play.google.com/" + std::string(2049 - 24, 'a');
    ASSERT_EQ(longPath.size(), 2049u);
    const AddressRow rows[] = {
        {"https://play.google.com/app", AddressFault::None, "https://play.google.com/app"},
        {"https://wiki.gnome.org/Apps/Mines", AddressFault::None, "https://wiki.gnome.org/Apps/Mines"},
        {"https://wiki.gnome.org", AddressFault::None, "https://wiki.gnome.org/"},
        {"https://play.google.com:443/x", AddressFault::None, "https://play.google.com/x"},
        // Upper case is accepted and lowered: the same host, the same page.
        {"HTTPS://PLAY.GOOGLE.COM/x", AddressFault::None, "https://play.google.com/x"},
        {"market://details?id=com.example.game", AddressFault::None,
         "https://play.google.com/store/apps/details?id=com.example.game"},
        // userinfo and backslash
        {"https://play.google.com@evil.example/", AddressFault::Userinfo, ""},
        {"https://evil.example\\@play.google.com/", AddressFault::Backslash, ""},
        {"https://user:pw@play.google.com/", AddressFault::Userinfo, ""},
        // host
        {"https://play.google.com.evil.example/", AddressFault::Host, ""},
        {"https://play.google.com%2eevil.example/", AddressFault::Host, ""},
        {"https://play.google.com./", AddressFault::Host, ""},
        {"https://google.com/", AddressFault::Host, ""},
        {"https://evil.example/?next=play.google.com", AddressFault::Host, ""},
        // port, IP literals
        {"https://play.google.com:8443/", AddressFault::Port, ""},
        {"https://127.0.0.1/", AddressFault::IpLiteral, ""},
        {"https://[::1]/", AddressFault::IpLiteral, ""},
        {"https://0x7f.1/", AddressFault::IpLiteral, ""},
        // scheme
        {"http://play.google.com/", AddressFault::Scheme, ""},
        {"file:///etc/passwd", AddressFault::Scheme, ""},
        {"javascript:alert(1)", AddressFault::Scheme, ""},
        {"ms-msdt:/id", AddressFault::Scheme, ""},
        {"data:text/html,<b>x</b>", AddressFault::Bytes, ""},
        {"data:text/html,x", AddressFault::Scheme, ""},
        {"intent://details?id=x#Intent;end", AddressFault::Scheme, ""},
        {"//play.google.com/x", AddressFault::Scheme, ""},
        {"ftp://play.google.com/x", AddressFault::Scheme, ""},
        // bytes and length
        {" https://play.google.com/", AddressFault::Bytes, ""},
        {"https://play.google.com/ ", AddressFault::Bytes, ""},
        {"https://play.google.com/a b", AddressFault::Bytes, ""},
        {"https://play.google.com/\n", AddressFault::Bytes, ""},
        {"https://play.google.com/\r", AddressFault::Bytes, ""},
        {"https://play.google.com/\t", AddressFault::Bytes, ""},
        {std::string("https://play.google.com/\0x", 26), AddressFault::Bytes, ""},
        {longPath, AddressFault::TooLong, ""},
        {"https://pl\xC3\xA4y.google.com/", AddressFault::Bytes, ""},
        {"https://play.google.com/`id`", AddressFault::Bytes, ""},
        {"", AddressFault::Empty, ""},
        // the market form
        {"market://details?id=../../x", AddressFault::MarketForm, ""},
        {"market://launch?id=x", AddressFault::MarketForm, ""},
        {"market://details?id=game", AddressFault::MarketForm, ""},
        {"market://details?id=com.example.game&x=1", AddressFault::MarketForm, ""},
        {"MARKET://details?id=com.example.game", AddressFault::MarketForm, ""},
    };
    // Where an input breaks several rules, its row pins which fault is named:
    // "data:text/html,<b>x</b>" gives Bytes, for its angle brackets, while "data:text/html,x"
    // gives Scheme.
    for (const AddressRow& row : rows) {
        const qm::AddressCheck check = qm::checkAddress(row.input, storePolicy());
        EXPECT_EQ(check.fault, row.fault) << row.input << " gave " << qm::addressFaultName(check.fault);
        // For refused rows this compares with an empty string, so a refusal must not hand on an
        // address either.
        EXPECT_EQ(check.address.str(), row.opened) << row.input;
        if (check.ok()) {
            // What is handed on passes the check again, unchanged.
            EXPECT_EQ(qm::checkAddress(check.address.str(), storePolicy()).address, check.address);
        }
    }

    // Lookup is exact and case counts: "Coin" is in the set, so "coin" is refused below.
    const std::set<std::string> packaged = {"PromoMines", "promo_a", "Coin"};
    // The set is keyed by std::string without a transparent comparator, so the view has to be
    // copied for the lookup.
    const auto isPackaged = [&packaged](std::string_view n) { return packaged.count(std::string(n)) > 0; };
    for (const std::string name : {"PromoMines", "promo_a", "Coin"})
        EXPECT_TRUE(qm::isPackagedResourceName(name, isPackaged)) << name;
    // The length 8 keeps the zero byte after the seven characters of "promo_a"; read as a C string
    // it would equal a packaged name. "promo_b" is one letter away from a packaged name and is
    // refused all the same.
    const std::string refusedNames[] = {"../x",
                                        "/etc/x",
                                        "C:\\x",
                                        "con",
                                        "a/b",
                                        "A",
                                        std::string("promo_a\0", 8),
                                        std::string(65, 'a'),
                                        "",
                                        "promo_b",
                                        "Promo Mines",
                                        "coin",
                                        "PromoMines.png",
                                        "%2e%2e"};
    for (const std::string& name : refusedNames)
        EXPECT_FALSE(qm::isPackagedResourceName(name, isPackaged)) << name;
    // Without a callback nothing can confirm the name, so even one accepted above is refused.
    EXPECT_FALSE(qm::isPackagedResourceName("PromoMines", nullptr));
    // Asks about the form alone, since no packaged name is this long; 65 letters are among the
    // refused names above.
    EXPECT_TRUE(qm::isResourceNameForm(std::string(64, 'a')));
}

// The market form needs both the flag and a listed store. With the flag off the fault is Scheme;
// with it on but play.google.com not listed, the fault is Host, found after the mapping.
TEST(AddressCheck, MarketFormOnlyWhereMappedAndToAListedStore) {
    qm::AddressPolicy videos{{"videos.example.org"}, false};
    EXPECT_EQ(qm::checkAddress("market://details?id=com.example.game", videos).fault, AddressFault::Scheme);
    EXPECT_TRUE(qm::checkAddress("https://videos.example.org/a.mp4", videos).ok());
    // The same host passes under storePolicy, so the refusal comes from the list given here.
    EXPECT_EQ(qm::checkAddress("https://play.google.com/a.mp4", videos).fault, AddressFault::Host);
    qm::AddressPolicy noStore{{"wiki.gnome.org"}, true};
    EXPECT_EQ(qm::checkAddress("market://details?id=com.example.game", noStore).fault, AddressFault::Host);
    // A default policy lists no hosts, so even a well-formed https address is refused.
    EXPECT_EQ(qm::checkAddress("https://wiki.gnome.org/", qm::AddressPolicy{}).fault, AddressFault::Host);
}

}  // namespace
