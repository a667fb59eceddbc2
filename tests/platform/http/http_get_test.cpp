// The client's own promises, against the loopback server: the body cap is exact whatever the headers say,
// only https is spoken, and giving a request up (as quitting does) never waits on the network.
#include "platform/http/http_get.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kCatalogue = std::string(QM_TEST_DIR) + "/services/data/server_catalogue.json";

double secondsSince(Clock::time_point begin) {
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// Polls as a frame loop would, for at most `limitSec`.
bool waitDone(const qm::HttpGet& get, double limitSec) {
    const auto begin = Clock::now();
    while (!get.done() && secondsSince(begin) < limitSec)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return get.done();
}

class HttpGetTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.ok()) << server.error(); }
    qm::HttpGetOptions options() const {
        qm::HttpGetOptions o;
        o.caFile = server.caFile;
        o.limits.maxBodyBytes = 1000;
        return o;
    }
    qmtest::LoopbackServer server{kCatalogue};
};

TEST_F(HttpGetTest, BodyCapIsExactWithoutALength) {
    auto atCap = qm::HttpGet::start(server.url("/bytes?n=1000"), options());
    auto overCap = qm::HttpGet::start(server.url("/bytes?n=1001"), options());
    ASSERT_TRUE(waitDone(*atCap, 5));
    ASSERT_TRUE(waitDone(*overCap, 5));
    EXPECT_FALSE(atCap->response().networkFailure) << atCap->response().failureText;
    EXPECT_EQ(atCap->response().body.size(), 1000u);
    EXPECT_EQ(atCap->response().contentType, "application/json");
    EXPECT_TRUE(overCap->response().networkFailure);
    EXPECT_EQ(overCap->response().curlCode, 23);
    EXPECT_TRUE(overCap->response().body.empty());
}

TEST_F(HttpGetTest, OnlyHttpsIsSpoken) {
    auto plain = qm::HttpGet::start("http://127.0.0.1:" + std::to_string(server.httpsPort) + "/", options());
    auto file = qm::HttpGet::start("file:///etc/hostname", options());
    ASSERT_TRUE(waitDone(*plain, 5));
    ASSERT_TRUE(waitDone(*file, 5));
    EXPECT_EQ(plain->response().curlCode, 1);
    EXPECT_EQ(file->response().curlCode, 1);
    EXPECT_TRUE(file->response().body.empty());
}

TEST_F(HttpGetTest, TheDigestRunsOnTheWorkerBeforeDone) {
    std::thread::id digestThread;
    auto get = qm::HttpGet::start(server.url("/CrossPromotionGames.json"), options(),
                                  [&digestThread](qm::HttpResponse& r) {
                                      digestThread = std::this_thread::get_id();
                                      r.body = "digested";
                                  });
    // The catalogue is over this test's 1000-byte cap: the digest sees the failed transfer.
    ASSERT_TRUE(waitDone(*get, 5));
    EXPECT_NE(digestThread, std::this_thread::get_id());
    EXPECT_EQ(get->response().body, "digested");
}

// A request given up while its peer says nothing (mid-handshake, or after it) is gone at once: the long
// production limits never hold up the main thread.
TEST_F(HttpGetTest, GivingUpNeverWaitsOnTheNetwork) {
    qm::HttpGetOptions slow = options();
    slow.limits = qm::HttpLimits{};  // production limits: 5 s connect, 10 s low speed, 20 s in all
    const std::string urls[] = {"https://127.0.0.1:" + std::to_string(server.silentPort) + "/",
                                server.url("/hang"), server.url("/drip")};
    for (const std::string& url : urls) {
        auto get = qm::HttpGet::start(url, slow);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_FALSE(get->done()) << url;
        const auto begin = Clock::now();
        get.reset();
        EXPECT_LT(secondsSince(begin), 0.5) << url;
    }
    auto get = qm::HttpGet::start(server.url("/hang"), slow);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    get->cancel();
    ASSERT_TRUE(waitDone(*get, 1.0));
    EXPECT_TRUE(get->response().cancelled);
    EXPECT_EQ(get->response().curlCode, 42);
}

}  // namespace
