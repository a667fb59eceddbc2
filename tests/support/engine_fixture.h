#pragma once
// A fresh engine per test, with a temporary data folder, recorded analytics and the debug log captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/log/log.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"

namespace qmtest {

// A unique, empty folder removed when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
  protected:
    EngineTest();
    ~EngineTest() override;

    // Registers a scene whose builder is `build` and loads it at once.
    void loadScene(const std::string& name, qm::SceneBuilder build);
    int logCount(const std::string& line) const { return qm::debuglog::capturedCount(line); }

    TempFolder folder;
    qm::RecordingAnalytics analytics;
    std::unique_ptr<qm::FixedAppServices> app;
    std::unique_ptr<qm::Engine> engine;
    std::unique_ptr<qm::HeadlessDriver> driver;
};

}  // namespace qmtest
