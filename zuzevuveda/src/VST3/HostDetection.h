#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/** What the host application's executable says about the host. */
struct HostDetection
{
    int32_t mCode = 0; // detection code: 0 unknown
    int32_t mKind = 0; // host kind the controller acts on: 0 none special
};

/** Host kinds other code tests. */
namespace HostKind
{
inline constexpr int32_t kUnknown = 0;
inline constexpr int32_t kAbletonLive = 1;
inline constexpr int32_t kLogic = 2;
inline constexpr int32_t kFLStudio = 3;
inline constexpr int32_t kCubase = 4;
inline constexpr int32_t kSonar = 5;
inline constexpr int32_t kStudioOne = 6;
inline constexpr int32_t kProTools = 7;
inline constexpr int32_t kReaper = 10;
inline constexpr int32_t kDigitalPerformer = 11;
} // namespace HostKind

/**
 * Tests the executable's file name (and, for some texts, its full path) for the known host texts,
 * ignoring case, in a fixed order; the first match decides. @thread any
 */
HostDetection DetectHost(const std::string& executablePath);

/** The description of a detection code ("Unknown Host" for 0 and unknown codes). */
std::string GetHostDescription(int32_t code);

/** Detection codes 1 to 4: the Ableton Live family. */
bool IsAbletonLiveHost(int32_t code);

/**
 * The name the controller shows for its host: for code 0 (no host recognised) the file name of
 * the executable (`executablePath`, the running process's when empty), else the description of
 * the code.
 */
std::string GetHostDisplayName(int32_t code, const std::string& executablePath = {});
} // namespace Kestavo::ZuzevuvEda
