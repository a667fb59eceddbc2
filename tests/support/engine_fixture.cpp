/*
 * Gives each test its own engine, data folder and log capture, and takes them down in reverse
 * order of dependence.
 */
#include "support/engine_fixture.h"

#include <unistd.h>

#include <atomic>
#include <random>

namespace qmtest {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id separates test programs running together and the counter separates folders
    // within one program.
    path_ = std::filesystem::temp_directory_path() /
            ("quillmoor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd() % 100000));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

EngineTest::EngineTest() {
    // Capture starts first so that lines logged while the engine is built are counted too.
    qm::debuglog::startCapture();
    app = std::make_unique<qm::FixedAppServices>(folder.str(), "en");
    engine = std::make_unique<qm::Engine>(qm::EngineServices{&analytics, app.get()});
    engine->random().seed(1234);
    driver = std::make_unique<qm::HeadlessDriver>(*engine);
}

EngineTest::~EngineTest() {
    driver.reset();
    engine.reset();
    qm::debuglog::stopCapture();
}

void EngineTest::loadScene(const std::string& name, qm::SceneBuilder build) {
    engine->registerScene(name, std::move(build));
    engine->loadSceneNow(name);
}

}  // namespace qmtest
