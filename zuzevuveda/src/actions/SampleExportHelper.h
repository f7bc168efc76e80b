#pragma once

#include "Preset/FileToImport.h"
#include "Preset/PresetData.h"
#include "Preset/SampleFileEntry.h"
#include "actions/ActionFileParsingHelper.h"
#include "actions/ActionSlot.h"
#include "actions/IActionController.h"
#include "actions/SampleLists.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// Reads the sample lists of an instrument from its actions file, without building a samples
// manager: a visitor over the elements of an actions file (includes followed until lists are
// found; the last "samplesmanager" element wins). @thread message
class SampleExportHelper
{
public:
    // Called with every parameter name as it is read; it may throw to refuse the name.
    using NameCheck = std::function<void(const std::string& name)>;

    // Reads a "samplesmanager" element into lists (names as written, constants substituted) and
    // appends its "extension" items to extensions. The samples folder is that of the product's
    // display name with version suffix. Throws CException for a child other than "sample" or a
    // "sample" without "param" or "processor_param".
    static void GetAllParametersAndExtensions(const XmlNode* element, SShared& shared,
                                              uint32_t productId, SampleLists& lists,
                                              std::vector<std::string>& extensions,
                                              const NameCheck& check = {});

    // The lists of an instrument: for this plug-in's own product (12) those of slot 0's samples
    // manager; for an instrument a slot holds, those of that slot's manager (false when the slot
    // has none); for any other, those of its actions file found in the resource search paths.
    static bool GetSamplesOfInstrument(uint32_t productId, const IActionController& controller,
                                       const std::array<ActionSlotContainers, 3>& slots,
                                       SampleLists& lists);

    // Reads an actions file for its sample lists (syntax 1, slot 0). False, with nothing logged,
    // for a missing file or one without "rootnode"; false with "[XML] Error on parse file " +
    // path + " : " + text (category "description") for any error.
    static bool ReadSampleListsOfActionsFile(const std::string& path, uint32_t productId,
                                             SampleLists& lists);

    SampleExportHelper(SShared& shared, uint32_t productId, ActionIncludeState& includes);

    // "xmlfile_actions" (only while nothing was found) and "samplesmanager"; anything else is
    // ignored.
    void ReadActionElement(const XmlNode* element);

    bool HasFoundLists() const { return mFound; }

    const SampleLists& GetLists() const { return mLists; }

    const std::vector<std::string>& GetExtensions() const { return mExtensions; }

private:
    SShared& mShared;
    uint32_t mProductId;
    ActionIncludeState& mIncludes;
    SampleLists mLists;
    std::vector<std::string> mExtensions;
    bool mFound = false;
};

// Where exported samples go, relative to the bundle root and, once imported, to the samples
// folder: a path under "Factory" stays; anything else goes to "User" / export subfolder / pack /
// file name.

// Gathers the sample files of one preset for a bundle or an in-app pack and points the preset's
// sample entries (name prefix + parameter name) at their places in the bundle. Only regular files
// are taken; a relative sample that leads out of the samples folder (by "..", or by a link) is
// left out with a message. @thread message or the preset manager's worker
void CollectSamplesForExport(JuceKestavoLib::PresetData& preset,
                             std::vector<JuceKestavoLib::SampleFileEntry>& entries,
                             const SampleLists& lists, const std::string& prefix, bool inApp);

// The same for sending a preset to a hardware instrument: relative samples keep their paths, and
// one entry per distinct file. Throws std::filesystem::filesystem_error when the samples folder
// does not exist. @thread message
void CollectSamplesForHardware(JuceKestavoLib::PresetData& preset,
                               std::vector<JuceKestavoLib::SampleFileEntry>& entries,
                               const SampleLists& lists, const std::string& prefix);

// Decides where each sample file of an imported bundle goes before the files are written: an
// entry that serves a sample gets the absolute path below the samples folder where it is to be
// written, or leaves the list when the file on disk serves (same content, or a ".wav", ".qorv",
// ".qorx" or ".sfz" file of that name); a clashing name of another kind is numbered "name_1",
// "name_2", ... The preset's sample entries follow. Entries and samples that would lead out of
// the samples folder (absolute paths, "..", links that lead out) are refused with a message and
// dropped; the rest of the import goes on. @thread message or the preset manager's worker
void ImportPresetSamples(JuceKestavoLib::PresetData& preset,
                         std::vector<JuceKestavoLib::FileToImport>& files, const SampleLists& lists,
                         const std::string& prefix);
} // namespace Kestavo::ZuzevuvEda
