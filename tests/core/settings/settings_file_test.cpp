// settings.json: kept whole across runs, a missing member taking its default, and a damaged file giving the
// defaults with one log line while the file itself is kept aside, never lost.
#include "core/settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings/settings.h"
#include "platform/log/log.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using settings::GameSettings;
using settings::LanguageChoice;

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SettingsFile, WhatIsSavedIsWhatTheNextRunLoads) {
    qmtest::TempFolder folder;
    GameSettings chosen;
    chosen.language = LanguageChoice::Spanish;
    chosen.musicVolume = 0.3f;
    chosen.effectsVolume = 0.0f;
    chosen.fullscreen = true;
    chosen.reducedMotion = true;
    chosen.showTapHints = false;
    ASSERT_TRUE(settings::saveSettings(folder.str(), chosen));
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"settings.json"});  // no temporary left

    const settings::LoadedSettings loaded = settings::loadSettings(folder.str());
    EXPECT_FALSE(loaded.damaged);
    EXPECT_EQ(loaded.values, chosen);
}

TEST(SettingsFile, MissingFileAndMissingMembersTakeTheDefaults) {
    qmtest::TempFolder folder;
    qm::debuglog::startCapture();
    const settings::LoadedSettings none = settings::loadSettings(folder.str());
    EXPECT_FALSE(none.damaged);
    EXPECT_EQ(none.values, GameSettings{});

    write(folder.path() / "settings.json", R"({"reducedMotion": true})");
    const settings::LoadedSettings partial = settings::loadSettings(folder.str());
    EXPECT_FALSE(partial.damaged);
    GameSettings expected;
    expected.reducedMotion = true;
    EXPECT_EQ(partial.values, expected);
    EXPECT_EQ(qm::debuglog::stopCapture().size(), 0u);
}

TEST(SettingsFile, DamagedFileGivesTheDefaultsOneLogLineAndIsKeptAside) {
    const char* damaged[] = {
        "{\"language\": \"es\", \"musicVol",    // cut short
        "[1, 2, 3]",                            // not an object
        R"({"fullscreen": "yes"})",             // wrong type
        R"({"musicVolume": 1.5})",              // out of range
        R"({"language": "fr"})",                // unknown language
        R"({"version": 7, "language": "es"})",  // another version
        "\xff\xfe\x00garbage",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        qmtest::TempFolder folder;
        write(folder.path() / "settings.json", text);
        qm::debuglog::startCapture();
        const settings::LoadedSettings loaded = settings::loadSettings(folder.str());
        const std::vector<std::string> lines = qm::debuglog::stopCapture();
        EXPECT_TRUE(loaded.damaged);
        EXPECT_EQ(loaded.values, GameSettings{});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("settings: settings.json could not be read"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(loaded.keptAs), std::string::npos);
        // The damaged bytes are kept under the new name; settings.json itself is gone until the next save.
        ASSERT_EQ(loaded.keptAs.rfind("settings.json.damaged-", 0), 0u) << loaded.keptAs;
        EXPECT_EQ(read(folder.path() / loaded.keptAs), text);
        EXPECT_FALSE(fs::exists(folder.path() / "settings.json"));
        // A second damaged file later is kept too, under a name of its own.
        write(folder.path() / "settings.json", text);
        const settings::LoadedSettings again = settings::loadSettings(folder.str());
        EXPECT_NE(again.keptAs, loaded.keptAs);
        EXPECT_EQ(filesIn(folder.path()).size(), 2u);
    }
}

TEST(SettingsFile, TheRunsLanguageGoesOverTheSavedChoiceWhichGoesOverTheDevice) {
    qmtest::TempFolder folder;
    settings::Settings s(folder.str());
    EXPECT_EQ(s.languageDetectedFor("es_ES"), 0);
    EXPECT_EQ(s.languageDetectedFor("de"), 1);
    s.change([](GameSettings& v) { v.language = LanguageChoice::English; });
    EXPECT_EQ(s.languageDetectedFor("es_ES"), 1);
    s.setLanguageForRun(LanguageChoice::Spanish);
    EXPECT_EQ(s.languageDetectedFor("en"), 0);
    // Only the saved choice reaches the file.
    EXPECT_EQ(settings::loadSettings(folder.str()).values.language, LanguageChoice::English);
}

}  // namespace
