// The catalogue download against a real HTTPS server on 127.0.0.1 that misbehaves in every way we know of.
// Each case ends with its outcome within its configured limit + 1 s, and the engine keeps running frames
// while the routine that waits for the catalogue polls it once a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "platform/routine/routine.h"
#include "services/promotion/catalogue_source.h"
#include "services/promotion/promotion_settings.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

namespace {

using promo::CatalogueSource;
using Clock = std::chrono::steady_clock;

// The two catalogues differ in this game's group: the server's yields 2 games starting with
// Quadrapassel, the packaged one 5 starting with GNOME Mines. The tests tell by this which copy
// was served.
const std::string kServerCatalogue = std::string(QM_TEST_DIR) + "/services/data/server_catalogue.json";
const std::string kPackaged = std::string(QM_DATA_DIR_FOR_TESTS) + "/CrossPromotionGames.json";

// The ownGame field is left alone here; the test about missing entries sets it itself.
promo::CatalogueChecks testChecks() {
    promo::CatalogueChecks checks;
    checks.storePages = {{"play.google.com", "wiki.gnome.org"}, true};
    checks.videos = {{"videos.example.org"}, false};
    checks.isPicture = [](std::string_view name) {
        // Built once and kept between calls. The transparent comparison lets count take the
        // string_view without building a string.
        static const std::set<std::string, std::less<>> names = {"PromoMines", "PromoSudoku", "PromoTetravex",
                                                                 "PromoLightsOff", "PromoHitori"};
        return names.count(name) > 0;
    };
    return checks;
}

// The test limits: connect 3 s, 256 B/s for 3 s, a 256 KiB body, 10 s in all.
qm::HttpLimits testLimits() {
    // The low-speed pair is what ends a drip: 1 B/s stays under 256 B/s, so that row stops after
    // about 3 s instead of running to the 10 s total. The body limit is replaced by each row's own
    // cap.
    qm::HttpLimits limits;
    limits.connectTimeoutMs = 3000;
    limits.totalTimeoutMs = 10000;
    limits.lowSpeedBytesPerSec = 256;
    limits.lowSpeedTimeSec = 3;
    limits.maxBodyBytes = 256 * 1024;
    return limits;
}

// Decides where the row's path is sent. Silent and Refused use ports of their own, SystemStoreOnly
// keeps the normal address but withholds the server's CA file, and WrongName reaches the same
// server under a name its certificate does not cover.
enum class Target { Path, Silent, Refused, SystemStoreOnly, WrongName };

struct Row {
    const char* name;
    Target target;
    const char* path;
    // libcurl's result, where 0 means that the transfer worked, even if it brought a 500 or a
    // useless body. The two huge bodies end differently: a declared length over the cap is refused
    // up front (63), while a chunked one fails in the write once it passes the cap (23).
    int curlCode;
    // 0 when no answer arrived. The drip has 200 together with a timeout because its headers came
    // before the body stalled.
    long status;
    const char* reason;  // "" when the server's copy serves
    double limitSec;     // the limit that ends the case (0: nothing to wait for)
    // 0 means that the row is never cancelled.
    double cancelAfterSec = 0;
    // The deep row raises this so that the depth check, not the size limit, refuses it: 200000
    // arrays opened and closed would take 400000 bytes, above the default 262144.
    size_t cap = 256 * 1024;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Without it a failure would print the row as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Shared by the waiting routine and the test.
struct Watch {
    std::unique_ptr<promo::CatalogueFetch> fetch;
    promo::CatalogueOutcome outcome;
    long framesWaited = 0;
    // Set after the outcome is stored, so the outcome may be read once this is true.
    bool finished = false;
};

// An empty component whose one job is to own the waiting routine.
class CatalogueWaiter : public qm::Behaviour<CatalogueWaiter> {};

// How a banner waits for its catalogue: once a frame, never blocking.
qm::Routine waitForCatalogue(std::shared_ptr<Watch> watch) {
    // The shared pointer is a by-value parameter, so the coroutine frame keeps the watch alive
    // across each suspension.
    while (!watch->fetch->done()) {
        ++watch->framesWaited;
        co_await qm::nextFrame();
    }
    watch->outcome = watch->fetch->take();
    watch->finished = true;
}

class CatalogueDownload : public qmtest::EngineTest, public ::testing::WithParamInterface<Row> {};

// The routine polls the fetch while the test drives the frames. Afterwards the time, the codes and
// the reason are compared with the row, and then one of three endings is checked: the server's
// copy, a clean cancel or the packaged copy.
TEST_P(CatalogueDownload, EndsWithItsOutcomeWithinItsLimitWhileFramesRun) {
    const Row& row = GetParam();
    qmtest::LoopbackServer server(kServerCatalogue);
    ASSERT_TRUE(server.ok()) << server.error();

    promo::CatalogueFetchSetup setup;
    setup.checks = testChecks();
    // The cap goes both to the body checks here and to the transfer limits below; raising only one
    // would leave the other at the smaller size.
    setup.checks.maxBytes = row.cap;
    setup.packagedPath = kPackaged;
    setup.http.limits = testLimits();
    setup.http.limits.maxBodyBytes = row.cap;
    setup.http.caFile = server.caFile;
    const std::string port = std::to_string(server.httpsPort);
    switch (row.target) {
        case Target::Path:
            setup.address = server.url(row.path);
            break;
        case Target::Silent:
            setup.address = "https://127.0.0.1:" + std::to_string(server.silentPort) + row.path;
            break;
        case Target::Refused:
            setup.address = "https://127.0.0.1:" + std::to_string(server.refusedPort) + row.path;
            break;
        case Target::SystemStoreOnly:
            setup.address = server.url(row.path);
            setup.http.caFile.clear();
            break;
        case Target::WrongName:
            setup.address = "https://wrong.example:" + port + row.path;
            // Maps the made-up name to the loopback address without DNS, so the connection
            // succeeds and the failure comes from the certificate's name.
            setup.http.resolve = {"wrong.example:" + port + ":127.0.0.1"};
            break;
    }

    loadScene("Waiting",
              [](qm::Engine& e, qm::Scene&) { e.createObject("Banner").addComponent<CatalogueWaiter>(); });
    auto* waiter = engine->findObjectOfType<CatalogueWaiter>();
    auto watch = std::make_shared<Watch>();
    // Taken before the fetch starts, so a start that blocked would count against the limit too.
    const auto begin = Clock::now();
    // Must be assigned before the routine starts, because the routine dereferences it in its first
    // step.
    watch->fetch = promo::CatalogueFetch::start(setup);
    waiter->startRoutine(waitForCatalogue(watch));

    auto elapsed = [&begin] { return std::chrono::duration<double>(Clock::now() - begin).count(); };
    // Negative until the cancel has been sent, which makes the loop send it just once.
    double cancelledAt = -1;
    // Waits longer than the limit allows, so a late outcome is still reported with its time, and a
    // missing one ends the test instead of hanging it. A 3 s row may run to 8 s here but passes
    // only up to 4 s.
    while (!watch->finished && elapsed() < row.limitSec + 5) {
        driver->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (row.cancelAfterSec > 0 && cancelledAt < 0 && elapsed() >= row.cancelAfterSec) {
            watch->fetch->cancel();
            cancelledAt = elapsed();
        }
    }
    const double took = elapsed();
    ASSERT_TRUE(watch->finished) << "no outcome after " << took << " s";
    const promo::CatalogueOutcome& outcome = watch->outcome;
    std::printf("  %-44s curl %2d  HTTP %3ld  %6.2f s  %5ld frames  %s\n", row.name, outcome.curlCode,
                outcome.httpStatus, took, watch->framesWaited,
                outcome.reason.empty()          ? "accepted"
                : outcome.reason == "cancelled" ? "clean stop"
                                                : ("packaged copy (" + outcome.reason + ")").c_str());

    EXPECT_LE(took, row.limitSec + 1.0);
    EXPECT_EQ(outcome.curlCode, row.curlCode) << outcome.detail;
    EXPECT_EQ(outcome.httpStatus, row.status);
    EXPECT_EQ(outcome.reason, row.reason) << outcome.detail;
    // Shorter cases have too few frames to judge. At 3 s at least 60 polls are required, 20 a
    // second, against the roughly 200 a second that the 5 ms pause permits.
    if (took > 0.5) {
        EXPECT_GE(watch->framesWaited, static_cast<long>(took * 20)) << "frames stalled";
    }

    // The two log openings, one for a failed request and one for an answer that could not be used.
    // Counting by opening finds an extra line whatever detail follows it.
    const std::string firstLine = "Se ha producido el siguiente error al intentar la solicitud: ";
    const std::string secondLine = "Se ha producido el siguiente error al serializar el fichero: ";
    int first = 0, second = 0;
    for (const std::string& line : qm::debuglog::captured()) {
        // A match at position 0 means that the line starts with the text; the comparison adds 1 or
        // 0.
        first += line.rfind(firstLine, 0) == 0;
        second += line.rfind(secondLine, 0) == 0;
    }
    const std::string reason = row.reason;
    if (reason.empty()) {
        // The server's copy: its own group, the bad game dropped, the unknown picture cleared.
        EXPECT_EQ(outcome.source, CatalogueSource::Server);
        EXPECT_EQ(first + second, 0);
        const GamePromotion* group = promo::findGroup(outcome.catalogue, promo::kOwnPackageName);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->games.size(), 2u);
        EXPECT_EQ(group->games[0].title, "Quadrapassel");
        EXPECT_EQ(group->games[1].storePage.str(),
                  "https://play.google.com/store/apps/details?id=org.gnome.Klotski");
        EXPECT_EQ(group->games[1].imageURL, "");
        // One entry for the dropped game and one for the cleared picture: clearing a field is
        // recorded here although its game stays.
        EXPECT_EQ(outcome.dropped.size(), 2u);
    } else if (reason == "cancelled") {
        // Measured from the cancel itself, so the second spent waiting before it does not count.
        EXPECT_LE(took - cancelledAt, 1.0) << "the cancel took too long";
        EXPECT_EQ(first + second, 0);
        // A cancelled fetch brings no catalogue at all, not even the packaged one.
        EXPECT_TRUE(outcome.catalogue.gamesPromotion.empty());
    } else {
        // The packaged copy, with the message of its kind, once, ending as the game's fallback line does.
        EXPECT_EQ(outcome.source, CatalogueSource::Packaged);
        // Only the reason "network" logs the first message. Status, content type, JSON, depth and
        // structure failures had an answer to read, so they log the second.
        EXPECT_EQ(first, reason == "network" ? 1 : 0);
        EXPECT_EQ(second, reason == "network" ? 0 : 1);
        const std::string expected = reason == "network" ? promo::requestFailureLine(outcome.detail)
                                                         : promo::readingFailureLine(outcome.detail);
        // Checks the complete line, with the detail from the outcome, where the counts above
        // looked only at its opening.
        EXPECT_EQ(logCount(expected), 1);
        const GamePromotion* group = promo::findGroup(outcome.catalogue, promo::kOwnPackageName);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->games.size(), 5u);
        EXPECT_EQ(group->games[0].title, "GNOME Mines");
    }
}

// Redirects are never followed, so a redirect of any kind is a 302 answer: not a catalogue. The gzip bomb is
// never inflated (no compressed bodies are asked for or decoded): its bytes are not JSON.
const Row kRows[] = {
    {"valid catalogue", Target::Path, "/CrossPromotionGames.json", 0, 200, "", 0},
    {"connection refused", Target::Refused, "/CrossPromotionGames.json", 7, 0, "network", 0},
    {"TCP accepted, TLS never answered", Target::Silent, "/CrossPromotionGames.json", 28, 0, "network", 3},
    {"hang after the handshake", Target::Path, "/hang", 28, 0, "network", 3},
    {"1 B/s drip", Target::Path, "/drip", 28, 200, "network", 3},
    {"500 with an HTML page", Target::Path, "/status-500", 0, 500, "status", 0},
    {"200 with HTML (captive portal)", Target::Path, "/portal", 0, 200, "content-type", 0},
    {"truncated (Content-Length 1000, 50 sent)", Target::Path, "/truncated", 18, 200, "network", 0},
    {"huge with Content-Length (100 MiB)", Target::Path, "/huge-length", 63, 200, "network", 0},
    {"huge chunked (100 MiB)", Target::Path, "/huge-chunked", 23, 200, "network", 0},
    {"gzip bomb (50 MiB decoded)", Target::Path, "/gzip-bomb", 0, 200, "json", 0},
    {"invalid JSON", Target::Path, "/bad-json", 0, 200, "json", 0},
    {"JSON of the wrong shape", Target::Path, "/wrong-shape", 0, 200, "structure", 0},
    {"200000-deep JSON (cap raised to 1 MiB)", Target::Path, "/deep", 0, 200, "depth", 0, 0, 1024 * 1024},
    {"redirect not followed", Target::Path, "/redirect", 0, 302, "status", 0},
    {"redirect to http", Target::Path, "/redirect-http", 0, 302, "status", 0},
    {"redirect to file", Target::Path, "/redirect-file", 0, 302, "status", 0},
    {"redirect loop", Target::Path, "/redirect-loop", 0, 302, "status", 0},
    {"system CA store only", Target::SystemStoreOnly, "/CrossPromotionGames.json", 60, 0, "network", 0},
    {"hostname mismatch", Target::WrongName, "/CrossPromotionGames.json", 60, 0, "network", 0},
    {"cancel after 1 s", Target::Path, "/drip", 42, 200, "cancelled", 1, 1.0},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// "1 B/s drip" becomes "1Bsdrip", so two rows that differ only in spaces or punctuation would
// clash.
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Loopback, CatalogueDownload, ::testing::ValuesIn(kRows), rowName);

// No promotion host set: no download at all, the packaged copy at once, with the first message.
class CatalogueWithoutHost : public qmtest::EngineTest {};

TEST_F(CatalogueWithoutHost, ServesThePackagedCopyAtOnce) {
    promo::CatalogueFetchSetup setup;
    setup.checks = testChecks();
    // The address stays empty, which is what having no host means to the fetch.
    setup.packagedPath = kPackaged;
    auto fetch = promo::CatalogueFetch::start(setup);
    // Checked with no frame driven since start: the outcome is there on return, and nothing has to
    // be polled.
    ASSERT_TRUE(fetch->done());
    const promo::CatalogueOutcome outcome = fetch->take();
    EXPECT_EQ(outcome.source, CatalogueSource::Packaged);
    EXPECT_EQ(outcome.reason, "network");
    EXPECT_EQ(
        logCount("Se ha producido el siguiente error al intentar la solicitud: no promotion server is set - "
                 "Recuperando objeto json por defecto."),
        1);
    EXPECT_NE(promo::findGroup(outcome.catalogue, promo::kOwnPackageName), nullptr);
}

// A well-formed answer that leaves this game nothing to show, whatever the cause, is as good as a failed
// download: the packaged copy serves, and the log says why.
TEST_F(CatalogueWithoutHost, AnAnswerWithNoUsableEntryForThisGameServesThePackagedCopy) {
    promo::CatalogueChecks checks = testChecks();
    // Names the game whose group must hold something usable for the answer to be accepted.
    checks.ownGame = std::string(promo::kOwnPackageName);
    // Handed to judgeDownload as text, so the cases below need neither a server nor a running
    // fetch.
    const std::string packaged = promo::loadPackagedCatalogue(kPackaged);
    // Passes the checks: its store page is https on a listed host, and the empty video and picture
    // addresses do not count against it.
    const std::string good =
        R"({"packageName": "atomix", "title": "Atomix", "androidMarketURL": "https://wiki.gnome.org/Apps/Atomix",
            "videoURL": "", "imageURL": "", "order": 1, "frequency": 100})";
    const std::string bad =  // a store page over plain http: dropped
        R"({"packageName": "evil", "title": "Evil", "androidMarketURL": "http://wiki.gnome.org/Apps/Evil",
            "videoURL": "", "imageURL": "", "order": 1, "frequency": 100})";
    // The caller joins the games with commas; an empty string gives a group with an empty list.
    auto group = [](const std::string& target, const std::string& games) {
        return R"({"gameTarget": ")" + target + R"(", "selectionCriteria": "inTurn", "games": [)" + games + "]}";
    };
    struct Case {
        const char* what;
        std::string body;
        CatalogueSource source;
        const char* detail;  // the log's reason; "" for the server's copy
    };
    const std::string own(promo::kOwnPackageName);
    const Case cases[] = {
        {"no group for this game", R"({"gamesPromotion": [)" + group("com.example.Other", good) + "]}",
         CatalogueSource::Packaged, "the catalogue has no group for this game"},
        {"no groups at all", R"({"gamesPromotion": []})", CatalogueSource::Packaged,
         "the catalogue has no group for this game"},
        {"an empty group", R"({"gamesPromotion": [)" + group(own, "") + "]}", CatalogueSource::Packaged,
         "this game's group holds no usable game (0 entries dropped or cleared)"},
        {"every entry dropped", R"({"gamesPromotion": [)" + group(own, bad + "," + bad) + "]}",
         CatalogueSource::Packaged, "this game's group holds no usable game (2 entries dropped or cleared)"},
        {"one usable entry", R"({"gamesPromotion": [)" + group(own, bad + "," + good) + "]}",
         CatalogueSource::Server, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Transport, status and content type are all in order, so only the body can decide the
        // outcome.
        qm::HttpResponse response;
        response.networkFailure = false;
        response.status = 200;
        response.contentType = "application/json";
        response.body = c.body;
        const promo::CatalogueOutcome outcome = promo::judgeDownload(response, checks, packaged);
        EXPECT_EQ(outcome.source, c.source);
        // Looked up in both kinds of outcome, because whichever copy serves must contain this
        // game's group.
        const GamePromotion* shown = promo::findGroup(outcome.catalogue, own);
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->games.empty()) << "the banner has something to show";
        // A dropped entry alone does not cause the fallback: one bad and one good entry still
        // serve the server's copy, while two bad ones leave nothing and the log counts 2.
        if (c.source == CatalogueSource::Packaged) {
            EXPECT_EQ(outcome.reason, "no-entry");
            EXPECT_EQ(std::count(outcome.logLines.begin(), outcome.logLines.end(), promo::readingFailureLine(c.detail)),
                      1);
        }
    }
}

}  // namespace
