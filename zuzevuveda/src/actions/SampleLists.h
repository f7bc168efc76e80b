#pragma once

#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// What the sample export code needs of an instrument's "samplesmanager" element: which preset
// entries hold samples, which files are samples, where the instrument's samples live, and what
// its author left out of exports.
struct SampleLists
{
    // One per "sample" element, in document order.
    std::vector<std::string> sampleParamNames;
    std::vector<std::string> pathParamNames;
    // "ignore-export-ext", compared exactly with a sample's extension (with the dot).
    std::vector<std::string> ignoreExportExtensions;
    // "ignore-export-folders", found as substrings of a sample's relative path.
    std::vector<std::string> ignoreExportFolders;
    // The "export-subfolder" of each sample; empty when missing.
    std::vector<std::string> exportSubfolders;
    // The instrument's samples folder, UTF-8 with "/" separators.
    std::string samplesFolder;
    // "full-inapp-export": in-app exports take every sample.
    bool fullInAppExport = false;
    // The accepted sample extensions ("extension", ".wav" alone by default), with the dot,
    // compared with a file's lower-cased extension. Only such files leave with a preset.
    std::vector<std::string> extensions = {".wav"};
};
} // namespace Kestavo::ZuzevuvEda
