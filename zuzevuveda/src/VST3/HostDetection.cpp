/*
 * Identifies the host application from its executable path and turns the result into names.
 * DetectHost walks kRules from the top and returns the code and kind of the first text found. The
 * code then serves as an index into kHostTypeNames for the description, while code 0 makes
 * GetHostDisplayName fall back to the executable's file name.
 */
#include "VST3/HostDetection.h"

#include "Params/HostType.h"
#include "PathTools.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// A kind of 0 means the host is recognised by code but gets no special kind.
struct Rule
{
    std::string_view text;
    bool inPath; // looked for in the full path, else in the file name
    int32_t code;
    int32_t kind;
};

// Test order matters: "Live 6." before "Live ", "SONAR 8" before "SONAR", and so on.
constexpr Rule kRules[] = {
    {"Live 6.", false, 1, HostKind::kAbletonLive},
    {"Live 7.", false, 2, HostKind::kAbletonLive},
    {"Live 8.", false, 3, HostKind::kAbletonLive},
    {"Live ", false, 4, HostKind::kAbletonLive},
    {"Audition", false, 5, 0},
    {"Adobe Premiere", false, 6, 0},
    {"ProTools", false, 13, HostKind::kProTools},
    {"SONAR 8", true, 11, HostKind::kSonar},
    {"SONAR", false, 12, HostKind::kSonar},
    {"Cakewalk", false, 12, HostKind::kSonar},
    {"Logic", false, 7, HostKind::kLogic},
    {"Tracktion 3", true, 39, 0},
    {"Tracktion", false, 40, 0},
    {"reaper", false, 21, HostKind::kReaper},
    {"Cubase4", false, 22, HostKind::kCubase},
    {"Cubase5", false, 23, HostKind::kCubase},
    {"Cubase6", false, 25, HostKind::kCubase},
    {"Cubase7", false, 26, HostKind::kCubase},
    {"Cubase", false, 27, HostKind::kCubase},
    {"VSTBridgeApp", false, 24, HostKind::kCubase},
    {"Wavelab 5", true, 32, 0},
    {"Wavelab 6", true, 33, 0},
    {"Wavelab 7", true, 34, 0},
    {"Wavelab 8", true, 35, 0},
    {"Nuendo", true, 31, 0},
    {"Wavelab", false, 36, 0},
    {"TestHost", false, 37, 0},
    {"rm-host", false, 20, 0},
    {"FL", false, 15, HostKind::kFLStudio},
    {"Studio One", true, 38, HostKind::kStudioOne},
    {"Digital Performer", true, 14, HostKind::kDigitalPerformer},
    {"VST_Scanner", false, 42, 0},
    {"Merging Technologies", true, 19, 0},
    {"Sam", false, 17, 0},
    {"Bitwig", false, 10, 0},
    {"Mixbus", false, 43, 0},
    {"Reason", false, 44, 0},
    {"Komplete Kontrol", false, 45, 0},
    {"Maschine", false, 46, 0},
    {"Waveform", false, 47, 0},
    {"Veltrane V2", false, 9, 0},
};

// A part matches anywhere, even inside a word, so a short text such as "FL" also hits longer
// names; a rule for such a name has to stand above it.
bool ContainsIgnoringCase(std::string_view text, std::string_view part)
{
    const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                   [](char a, char b)
                                   {
                                       // std::tolower is undefined for negative values other than
                                       // EOF, which a plain char can hold for non-ASCII bytes,
                                       // hence the casts.
                                       return std::tolower(static_cast<unsigned char>(a)) ==
                                              std::tolower(static_cast<unsigned char>(b));
                                   });
    return found != text.end();
}
} // namespace

HostDetection DetectHost(const std::string& executablePath)
{
    const std::string fileName = GetFileName(executablePath);
    for (const Rule& rule : kRules)
    {
        // With ".../SONAR 8/SONARPDR.exe" the path rule gives 11; in a folder without that text,
        // the file name gives 12.
        if (ContainsIgnoringCase(rule.inPath ? executablePath : fileName, rule.text))
        {
            return {rule.code, rule.kind};
        }
    }
    return {};
}

std::string GetHostDescription(int32_t code)
{
    // Negative codes and codes past the table share entry 0.
    if (code < 0 || static_cast<size_t>(code) >= kHostTypeNames.size())
    {
        return std::string(kHostTypeNames[0]);
    }
    return std::string(kHostTypeNames[static_cast<size_t>(code)]);
}

bool IsAbletonLiveHost(int32_t code)
{
    // These are the codes of the kRules rows with kAbletonLive; a new Live row with another code
    // needs this range changed too.
    return code >= 1 && code <= 4;
}

std::string GetHostDisplayName(int32_t code, const std::string& executablePath)
{
    if (code == 0)
    {
        // The running process's path is asked for only when the code is 0 and no path was given.
        return GetFileName(executablePath.empty() ? GetHostFullPath() : executablePath);
    }
    return GetHostDescription(code);
}
} // namespace Kestavo::ZuzevuvEda
