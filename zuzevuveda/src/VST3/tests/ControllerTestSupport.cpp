#include "ControllerTestSupport.h"

#include "CLog.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"

#include <cstdlib>
#include <juce_events/juce_events.h>
#include <memory>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
/**
 * One process-wide set-up for the controller tests: the per-user data root in a temp folder, the
 * shipped description found first, and the logger kept alive between controllers so that log
 * captures survive the last controller of a test.
 */
class ControllerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        mDataRoot = std::make_unique<Kestavo::TestSupport::TempFolder>();
        ::setenv(kDataRootVariable, mDataRoot->Path().c_str(), 1);
        StartLogging();
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_SOURCE_DIR) +
                                                     "/data/resources");
    }

    void TearDown() override
    {
        StopLogging();
        mDataRoot.reset();
    }

private:
    std::unique_ptr<Kestavo::TestSupport::TempFolder> mDataRoot;
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ControllerEnvironment);
} // namespace

void DrainMessageThread()
{
    // A message posted now runs after everything posted before it.
    juce::WaitableEvent done;
    juce::MessageManager::callAsync([&done] { done.signal(); });
    EXPECT_TRUE(done.wait(10000));
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
