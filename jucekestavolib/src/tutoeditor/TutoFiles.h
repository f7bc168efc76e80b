#pragma once

#include <ctime>
#include <string>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
/** A new tutorial's file: one step titled "Empty Title", lines ended with "\n", none after the
    last. */
inline constexpr const char* kNewTutorialTemplate =
    "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>";

/** The time in local time as the backup and export folders are named: "%d-%B_%H-%M-%S" in the
    classic locale ("05-March_14-07-09"). @thread any */
std::string MakeTimestamp(std::time_t when);
} // namespace Kestavo::JuceKestavoLib::TutoEditor
