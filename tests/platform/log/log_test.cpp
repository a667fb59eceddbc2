#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/log/rotating_file.h"
#include "platform/services/analytics.h"
#include "support/engine_fixture.h"

TEST(DebugLog, CapturesLinesInOrder) {
    qm::debuglog::startCapture();
    qm::debuglog::write("one");
    qm::debuglog::write("two");
    qm::debuglog::write("one");
    EXPECT_EQ(qm::debuglog::capturedCount("one"), 2);
    auto lines = qm::debuglog::stopCapture();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "two");
}

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesOf(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(slurp(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// A file keeps at most its size limit; what is older goes to one old copy, and the copy before it is gone.
TEST(RotatingFile, RotationKeepsOneOldFile) {
    qmtest::TempFolder folder;
    const auto path = folder.path() / "x.log";
    const auto old = folder.path() / "x.log.1";
    {
        qm::RotatingFile f;
        ASSERT_TRUE(f.open(path.string(), 10));
        f.write("aaaa\n");
        f.write("bbbb\n");  // exactly full
        EXPECT_FALSE(std::filesystem::exists(old));
        f.write("cccc\n");
        EXPECT_EQ(slurp(old), "aaaa\nbbbb\n");
        EXPECT_EQ(slurp(path), "cccc\n");
        f.write("dddd\n");
        f.write("eeee\n");
        EXPECT_EQ(slurp(old), "cccc\ndddd\n");
        EXPECT_EQ(slurp(path), "eeee\n");
        // A line longer than the limit still goes in whole, in a file of its own.
        f.write(std::string(25, 'L') + "\n");
        EXPECT_EQ(slurp(old), "eeee\n");
        EXPECT_EQ(slurp(path).size(), 26u);
    }
    // The next run finds the file full: it is rotated before anything is added.
    qm::RotatingFile again;
    ASSERT_TRUE(again.open(path.string(), 10));
    again.write("next run\n");
    EXPECT_EQ(slurp(old).size(), 26u);
    EXPECT_EQ(slurp(path), "next run\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
    // A file started by a rotation opens with the header (a log's start line).
    again.setHeader("start\n");
    again.write("rotates\n");
    EXPECT_EQ(slurp(old), "next run\n");
    EXPECT_EQ(slurp(path), "start\nrotates\n");
}

TEST(RotatingFile, AnalyticsFileRotates) {
    qmtest::TempFolder folder;
    const auto path = folder.path() / "analytics.jsonl";
    {
        qm::JsonLinesAnalytics analytics(path.string(), 100);
        for (int i = 0; i < 10; ++i) analytics.event("Promo pulsada", {{"n", std::to_string(i)}});
    }
    EXPECT_LE(std::filesystem::file_size(path), 100u);
    EXPECT_LE(std::filesystem::file_size(path.string() + ".1"), 100u);
    EXPECT_EQ(linesOf(path).back(), R"({"event":"Promo pulsada","params":{"n":"9"}})");
}

// The file starts with the start line, then what was written before it was attached, every line stamped.
TEST(DebugLog, FileLinesAreStampedAndStartWithTheStartLine) {
    qmtest::TempFolder folder;
    const auto path = folder.path() / "quillmoor.log";
    qm::debuglog::startCapture();
    qm::debuglog::holdUntilAttached();
    qm::debuglog::write("before the window");
    qm::debuglog::attachFile(path.string(), qm::debuglog::startLine("quillmoor", "1.2.3", "software",
                                                                    folder.str(), "/usr/share/quillmoor"));
    qm::debuglog::write("after");
    qm::debuglog::attachFile("");
    qm::debuglog::write("detached");
    // What tests capture stays unstamped.
    EXPECT_EQ(qm::debuglog::capturedCount("after"), 1);
    qm::debuglog::stopCapture();

    const auto lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3u);
    // "2026-05-01T09:30:00.250Z ": digits where the pattern has 9.
    const std::string pattern = "9999-99-99T99:99:99.999Z ";
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        ASSERT_GT(line.size(), pattern.size()) << line;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const bool fits = pattern[i] == '9' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                                                : line[i] == pattern[i];
            ASSERT_TRUE(fits) << line;
        }
        texts.push_back(line.substr(pattern.size()));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"quillmoor 1.2.3 starting; renderer: software; data folder: " +
                                                   folder.str() + "; game data: /usr/share/quillmoor",
                                               "before the window", "after"}));
}

namespace {

TEST(DebugLog, TimeStampsAreRightForAnyClock) {
    using namespace std::chrono;
    const std::pair<long long, const char*> cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1, "1970-01-01T00:00:00.001Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {-521, "1969-12-31T23:59:59.479Z"},
        {-1000, "1969-12-31T23:59:59.000Z"},
        {-58999, "1969-12-31T23:59:01.001Z"},
        {-86'400'000LL * 365 * 70 - 1, "1900-01-17T23:59:59.999Z"},
        {1'798'761'599'999LL, "2026-12-31T23:59:59.999Z"},
    };
    for (const auto& [ms, expected] : cases)
        EXPECT_EQ(qm::debuglog::timestampAt(system_clock::time_point(milliseconds(ms))), expected) << ms;
}

}  // namespace
