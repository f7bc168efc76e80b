/*
 * Checks that an executable path leads to a host code and kind, and that codes lead to names. A
 * code separates variants of one program, while a kind groups them.
 */
#include "VST3/HostDetection.h"

#include <gtest/gtest.h>

namespace Kestavo::ZuzevuvEda
{
TEST(HostDetectionTest, ExecutableNamesGiveTheHostKind)
{
    struct Row
    {
        const char* path;
        int32_t code;
        int32_t kind;
    };

    // Live 8.1 gives code 3 and Live 11 gives code 4, yet both share one kind. Bitwig has its own
    // code but kind 0, so kind 0 alone does not mean an unrecognised host.
    const Row rows[] = {
        {"/opt/image-line/FL64", 15, HostKind::kFLStudio},
        {"/opt/ableton/Live 11 Suite", 4, HostKind::kAbletonLive},
        {"/opt/ableton/Live 8.1", 3, HostKind::kAbletonLive},
        {"/usr/bin/REAPER", 21, HostKind::kReaper},
        {"/opt/Presonus/Studio One 6/studioone", 38, HostKind::kStudioOne},
        {"/opt/bitwig-studio/bitwig-studio", 10, 0},
        {"/usr/bin/Cubase7", 26, HostKind::kCubase},
        {"/usr/bin/some-host", 0, 0},
    };
    for (const Row& row : rows)
    {
        const HostDetection host = DetectHost(row.path);
        EXPECT_EQ(host.mCode, row.code) << row.path;
        EXPECT_EQ(host.mKind, row.kind) << row.path;
    }
    EXPECT_EQ(GetHostDescription(21), "Reaper");
    EXPECT_EQ(GetHostDescription(0), "Unknown Host");
    EXPECT_EQ(GetHostDescription(48), "Unknown Host");
}

TEST(HostDetectionTest, DisplayNamesAndTheLiveFamily)
{
    EXPECT_EQ(GetHostDisplayName(24), "Steinberg Cubase 5 Bridged");
    EXPECT_EQ(GetHostDisplayName(47), "Waveform");
    // The last path component becomes the name. The call without a path expects this test binary's
    // name, so renaming the binary breaks it.
    EXPECT_EQ(GetHostDisplayName(0, "/opt/hosts/my-daw"), "my-daw");
    // Kind 0 names the running executable, never "Unknown Host".
    EXPECT_EQ(GetHostDisplayName(0), "zuzevuveda_vst3_tests");
    for (int32_t code = 0; code <= 6; ++code)
    {
        EXPECT_EQ(IsAbletonLiveHost(code), code >= 1 && code <= 4) << code;
    }
}
} // namespace Kestavo::ZuzevuvEda
