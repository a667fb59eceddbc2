// Every test runs without a display or a sound card, whoever starts the test program: SDL is pointed at its
// dummy drivers before main() unless the caller chose drivers itself. Pictures and sounds are off until a
// test asks for them (test_environment.h).
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/jobs/background_jobs.h"

namespace qmtest {
namespace {

// Whatever a test left running is stopped before the program's statics are torn down.
class BackgroundJobsEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { qm::stopBackgroundJobs(); }
};

const bool g_headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    qm::setMediaWanted(false);
    ::testing::AddGlobalTestEnvironment(new BackgroundJobsEnvironment);
    return true;
}();

}  // namespace

WithMedia::WithMedia() {
    qm::setMediaWanted(true);
}

WithMedia::~WithMedia() {
    qm::stopBackgroundJobs();
    qm::setMediaWanted(false);
}

}  // namespace qmtest
