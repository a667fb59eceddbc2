// libcurl loaded on first use: without it every request fails with the reason and every address is refused,
// the log says so once, and nothing crashes; with it back, both work again.
#include "platform/http/curl_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/http/address_check.h"
#include "platform/http/http_get.h"
#include "platform/log/log.h"

namespace {

// Puts the packaged library back even when an ASSERT leaves the test early; later tests in the
// process would otherwise run on the faulty one.
struct PackagedLibraryAfterwards {
    ~PackagedLibraryAfterwards() { qm::useCurlLibraryForTesting(""); }
};

TEST(CurlApi, WithoutLibcurlRequestsFailWithTheReasonAndNoAddressIsTaken) {
    EXPECT_EQ(qm::curlLibraryName(), "libcurl.so.4");
    const qm::AddressPolicy policy{{"cdn.example"}, false};
    const std::string address = "https://cdn.example/promo/clip.mp4";
    // Passes while the library is there, so the refusal below can only come from switching it.
    ASSERT_TRUE(qm::checkAddress(address, policy).ok());

    PackagedLibraryAfterwards restore;
    // The first name cannot be opened at all; the second library opens, and the lookup of a curl
    // function in it fails.
    const struct {
        const char* label;
        const char* library;
        std::string detail;
    } cases[] = {
        {"missing", "libcurl.so.0-not-here", "libcurl.so.0-not-here: cannot open shared object file"},
        {"a library without libcurl's functions", "libz.so.1", "undefined symbol: curl_easy_cleanup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        qm::debuglog::startCapture();
        qm::useCurlLibraryForTesting(c.library);

        // Its failure text is the reference for both the worker's request and the log line below.
        const qm::HttpResponse here = qm::httpGetOnThisThread(address, {});
        EXPECT_TRUE(here.networkFailure);
        EXPECT_FALSE(here.cancelled);
        EXPECT_TRUE(here.body.empty());
        EXPECT_EQ(here.failureText.rfind("libcurl is not available (", 0), 0u) << here.failureText;
        EXPECT_NE(here.failureText.find(c.detail), std::string::npos) << here.failureText;

        std::unique_ptr<qm::HttpGet> get = qm::HttpGet::start(address);
        const auto begin = std::chrono::steady_clock::now();
        // Bounded, so a request that never finishes fails the assertion and does not hang the
        // test.
        while (!get->done() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(get->done());
        EXPECT_TRUE(get->response().networkFailure);
        EXPECT_EQ(get->response().failureText, here.failureText);
        get.reset();

        // The check needs libcurl to parse, so even a listed host gets Parse.
        EXPECT_EQ(qm::checkAddress(address, policy).fault, qm::AddressFault::Parse);
        // Two requests and one address check share a single log line; the capture restarts for
        // each library.
        EXPECT_EQ(qm::debuglog::capturedCount("network: " + here.failureText), 1);
        qm::debuglog::stopCapture();
    }

    qm::useCurlLibraryForTesting("");
    const qm::AddressCheck again = qm::checkAddress(address, policy);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.address.str(), address);
}

}  // namespace
