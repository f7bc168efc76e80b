#pragma once

#include <set>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// The name of the list of tags a build used: "usedcomponents_" + the GUI file's name without
// folder and extension + ".csv".
std::string UsedComponentsFileName(const std::string& guiPath);

// Writes every tag followed by "," in ascending byte order, nothing else, into folder + "/" +
// UsedComponentsFileName(guiPath), through a temporary file renamed over the target (the folder is
// made when missing). A failure logs on "gui" and leaves any earlier file as it was; gives whether
// the file was written. @thread message
bool WriteUsedComponentsFile(const std::string& folder, const std::string& guiPath,
                             const std::set<std::string>& tags);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
