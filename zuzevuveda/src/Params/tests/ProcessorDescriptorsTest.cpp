#include "Params/ProcessorDescriptors.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using Kestavo::Test::LogCapture;

namespace
{
class ProcessorDescriptorsTest : public ::testing::Test
{
protected:
    // A fresh register for each test.
    void SetUp() override { ProcessorDescriptors::ReleaseInstance(); }

    void TearDown() override { ProcessorDescriptors::ReleaseInstance(); }

    ProcessorDescriptors& Register() { return ProcessorDescriptors::GetInstance(); }
};

TEST_F(ProcessorDescriptorsTest, EmptyNameOrPathAddsNothing)
{
    LogCapture capture;
    EXPECT_FALSE(Register().AddDescriptor("", "Main", true));
    EXPECT_FALSE(Register().AddDescriptor("/lib/veltraneProcessor.so", "", true));
    EXPECT_EQ(Register().GetCount(), 0u);
    EXPECT_EQ(capture.Count("empty id or type of descriptor"), 2u);
    EXPECT_TRUE(capture.Contains("description", LogLevel::Error, "empty id or type of descriptor"));
}

TEST_F(ProcessorDescriptorsTest, LookUps)
{
    ASSERT_TRUE(Register().AddDescriptor("/a/engine.so", "Engine", false));
    ASSERT_TRUE(Register().AddDescriptor("/a/pre.so", "Pre", false));
    EXPECT_EQ(Register().FindByName("Pre").mIndex, 1);
    EXPECT_EQ(Register().GetByIndex(0).mInstanceName, "Engine");

    LogCapture capture;
    for (const int32_t index : {2, -1})
    {
        EXPECT_EQ(Register().GetByIndex(index).mIndex, -1);
    }
    EXPECT_EQ(capture.Count("parameter not found"), 2u);
    EXPECT_TRUE(Register().FindByName("pre").mInstanceName.empty()) << "names are case-sensitive";
    EXPECT_TRUE(capture.Contains("ProcessorDescriptors: processor not found: pre"));
    EXPECT_TRUE(Register().GetMainProcessor().mInstanceName.empty());
    EXPECT_TRUE(capture.Contains("ProcessorDescriptors: main processor not found."));
}

TEST_F(ProcessorDescriptorsTest, FirstMainProcessorWins)
{
    Register().AddDescriptor("/a/one.so", "One", false);
    Register().AddDescriptor("/a/two.so", "Two", true);
    Register().AddDescriptor("/a/three.so", "Three", true);
    EXPECT_EQ(Register().GetMainProcessor().mInstanceName, "Two");
}

TEST_F(ProcessorDescriptorsTest, DumpHasOneLinePerDescriptor)
{
    Register().AddDescriptor("/opt/veltrane/veltraneProcessor.so", "Veltrane", true);
    EXPECT_EQ(Register().LogDescriptors(),
              "ProcessorDescriptor idx0 Type:/opt/veltrane/veltraneProcessor.so Name:Veltrane "
              "Id:0\n");
}
} // namespace
