/*
 * Reads the mapping preference files into family configurations and per-instrument macro defaults,
 * then checks the controller names they use. Load fills a fresh object through Read and takes it
 * over only when nothing threw. Read takes the instrument files first, where they apply, and then
 * walks the main file with the recursive LoadMappedParams, which turns nested blocks into prefixed
 * family names. One budget is shared by all files of a load, so the total amount of work and
 * storage they can ask for is bounded.
 */
#include "Macros/MappingConfiguration.h"

#include "CLog.h"
#include "Macros/MappingTextNumbers.h"
#include "Macros/MappingXml.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kFileName = "/mapping.pref.xml";

// For these ids Read loads the files of all named instruments; for the others it skips them and
// adds one family per macro instead.
bool IsMultiCapable(int32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

// Lets Read treat a file that cannot be opened as absent, while one that opens but gives no root
// node makes OpenRoot throw.
bool CanOpen(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

// The first top-level "rootnode" of a parsed file; throws when the file reads as empty or has
// none.
const XmlNode* OpenRoot(const std::string& path, XmlDoc& document, std::string& buffer)
{
    const XmlNode* root = OpenXmlRootNode(path, document, buffer);
    if (root == nullptr)
    {
        KESTAVO_THROW("Error on opening mapping XML file : " + path);
    }
    return root;
}

// Accepts two keywords besides a number, so a slot can be fixed, follow the current one or be left
// open.
int32_t ReadDestinationSlot(const std::string& text)
{
    if (text == "current")
    {
        return MappingFamilyConfig::kCurrentSlot;
    }
    if (text == "any")
    {
        return MappingFamilyConfig::kAnySlot;
    }
    return ParseMappingInt(text);
}

// The limit itself is still accepted. Callers use the result as a loop count or to size a vector,
// so the check has to come before that use.
uint32_t ReadBoundedUnsigned(const std::string& text, uint32_t limit, const std::string& what)
{
    const uint32_t value = ParseMappingUnsigned(text);
    if (value > limit)
    {
        KESTAVO_THROW("[XML] Mapping : " + what + " " + text + " is above the limit of " +
                      std::to_string(limit));
    }
    return value;
}
} // namespace

// Both tables get a row per instrument up front because they are indexed by instrument number. Row
// 0 of the mapping data is also used for inline and slot pages, even when no instrument file was
// read.
MappingConfiguration::MappingConfiguration()
    : mInstrumentMacroDefaults(kInstrumentTableSize)
    , mInstrumentMappingData(kInstrumentTableSize)
{
}

// The file name constant brings its own slash: folder "res" and instrument name "X" give
// "res/X/resources/mapping.pref.xml".
std::string MappingConfiguration::InstrumentFilePath(const std::string& resourcesFolder,
                                                     int32_t instrument)
{
    return resourcesFolder + "/" +
           JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrument), true) +
           "/resources" + kFileName;
}

bool MappingConfiguration::Load(const std::string& resourcesFolder, int32_t instrumentIndex,
                                size_t macroCount, const std::vector<std::string>& controllerNames)
{
    // Reading into a separate object keeps the previous configuration whole when Read throws. It
    // also starts each load with a new budget. A missing main file is no failure: the
    // configuration is then replaced by an empty one and the result is still true.
    MappingConfiguration read;
    read.Read(resourcesFolder, instrumentIndex, macroCount, controllerNames);
    *this = std::move(read);
    return true;
}

void MappingConfiguration::Read(const std::string& resourcesFolder, int32_t instrumentIndex,
                                size_t macroCount, const std::vector<std::string>& controllerNames)
{
    const std::string mainPath = resourcesFolder + kFileName;
    if (!CanOpen(mainPath))
    {
        CLog::Log("parameters", LogLevel::Info, " No param mapping file : ", mainPath);
        return;
    }
    // Decides both ends of the read: whether the instrument files are loaded first and whether the
    // macro families are generated last.
    const bool perInstrument = IsMultiCapable(instrumentIndex);
    if (perInstrument)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(kInstrumentTableSize); ++i)
        {
            if (JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(i), true).empty())
            {
                continue; // rows without a name have no folder
            }
            const std::string path = InstrumentFilePath(resourcesFolder, i);
            if (!CanOpen(path))
            {
                // An instrument without a mapping file simply keeps its empty row.
                continue;
            }
            XmlDoc document;
            std::string buffer;
            const XmlNode* root = OpenRoot(path, document, buffer);
            // These defaults are stored before the main file is read, so LoadInstruments receives
            // them already filled.
            ParamMappingInstrumentData::LoadDefaultMacros(
                FindChildElement(root, "defaultmappingmacro"), mInstrumentMacroDefaults,
                mInstrumentMappingData, i, mBudget);
        }
    }
    {
        XmlDoc document;
        std::string buffer;
        const XmlNode* root = OpenRoot(mainPath, document, buffer);
        if (!LoadMappedParams(root, "", 0, instrumentIndex))
        {
            // Turns a false result into an exception, so that Load drops the partly filled object.
            KESTAVO_THROW("Load mapped parameter failed on file : " + mainPath);
        }
    }
    if (!perInstrument)
    {
        for (size_t i = 0; i < macroCount; ++i)
        {
            // Generated families come after those of the file, so a family of the same name in the
            // file is the one FindFamily returns. The name counts from one and the index from
            // zero: the first is "Macro1_Mapped" with index 0. Its single page starts empty.
            MappingFamilyConfig family;
            family.mName = "Macro" + std::to_string(i + 1) + "_Mapped";
            family.mKind = MappingFamilyConfig::kInline;
            family.mPages.resize(1);
            family.mHasDefaultMapping = false;
            family.mIndex = static_cast<int32_t>(i);
            family.mSlot = MappingFamilyConfig::kAnySlot;
            mFamilyConfigs.push_back(std::move(family));
        }
    }
    // Comes last because it needs the destinations of all files together.
    CheckControllerNames(controllerNames);
}

void MappingConfiguration::CheckControllerNames(
    const std::vector<std::string>& controllerNames) const
{
    // A set, so a name used by many layouts is looked up only once.
    std::set<std::string> used;
    const auto collect = [&used](const DestinationList& destinations)
    {
        for (const MappingDestination& destination : destinations)
        {
            for (const DestinationLayout& layout : destination.layouts)
            {
                used.insert(layout.name);
            }
        }
    };
    for (const auto& instrumentMacros : mInstrumentMacroDefaults)
    {
        for (const DefaultMacro& macro : instrumentMacros)
        {
            collect(macro.destinations);
        }
    }
    for (const MappingFamilyConfig& family : mFamilyConfigs)
    {
        for (const DestinationList& page : family.mPages)
        {
            collect(page);
        }
    }
    for (const std::string& name : used)
    {
        // The comparison is exact, including case. With an empty controller list, the first name
        // in use already throws.
        if (std::find(controllerNames.begin(), controllerNames.end(), name) ==
            controllerNames.end())
        {
            KESTAVO_THROW("Midi Controller name " + name +
                          " used in mapping.pref.xml not existing in controllers.pref.xml");
        }
    }
}

// Calls itself for each repetition of a block, passing down the name built so far and the
// zero-based repetition number. A param therefore sees the number of its innermost block only, and
// 0 outside blocks. On false, families added earlier stay in the list, which is harmless because
// Load discards the whole object.
bool MappingConfiguration::LoadMappedParams(const XmlNode* element, const std::string& prefix,
                                            int32_t blockIndex, int32_t instrumentIndex)
{
    for (const XmlNode* child : MappingXml::Children(element))
    {
        // The name is required before the kind is looked at, so a defaultmappingmacro child needs
        // one too.
        const std::string fullName = prefix + KESTAVO_REQUIRE_ATTRIBUTE(child, "name");
        const std::string_view kind = MappingXml::Name(child);
        if (kind == "block")
        {
            const uint32_t count = ReadBoundedUnsigned(KESTAVO_REQUIRE_ATTRIBUTE(child, "nbblock"),
                                                       kMaxBlockCount, "nbblock");
            for (uint32_t j = 0; j < count; ++j)
            {
                // A repetition counts even when it makes nothing: nested blocks around no
                // family would otherwise multiply into endless work.
                mBudget.Take(1, "block " + fullName);
                // A number is appended only when the block repeats. Block "A" with nbblock 2
                // around param "B" gives "A1B" and "A2B"; with nbblock 1 it gives "AB", and with 0
                // nothing.
                const std::string name = count < 2 ? fullName : fullName + std::to_string(j + 1);
                if (!LoadMappedParams(child, name, static_cast<int32_t>(j), instrumentIndex))
                {
                    return false;
                }
            }
        }
        else if (kind == "param")
        {
            const bool instruments = FindChildElement(child, "instrument") != nullptr;
            const bool slots = FindChildElement(child, "slot") != nullptr;
            const bool destinations = FindChildElement(child, "dest") != nullptr;
            // Counts kinds, not children: three slot children add up to 1 and pass, while a slot
            // beside a dest gives 2 and no destination child gives 0, both refused.
            if (static_cast<int>(instruments) + static_cast<int>(slots) +
                    static_cast<int>(destinations) !=
                1)
            {
                CLog::Log("parameters", LogLevel::Error, "[XML] Mapping : param ", fullName,
                          " needs exactly one kind of destination children (instrument, slot "
                          "or dest)");
                return false;
            }
            // The family and its pages are counted before they are made.
            const std::string what = "param " + fullName;
            mBudget.Take(1, what);
            MappingFamilyConfig record;
            record.mName = fullName;
            if (const XmlAttribute* hasDefault = FindAttribute(child, "default_mapping"))
            {
                record.mHasDefaultMapping = GetAttributeAsBool(hasDefault, fullName);
            }
            // Must be present for all three kinds, although the dest kind stores kCurrentSlot
            // whatever the attribute says.
            const int32_t destinationSlot =
                ReadDestinationSlot(KESTAVO_REQUIRE_ATTRIBUTE(child, "dest_slot"));
            for (size_t k = 0; k < record.mSlotPrefixes.size(); ++k)
            {
                if (const XmlAttribute* text =
                        FindAttribute(child, "prefix_slot" + std::to_string(k)))
                {
                    // Slots without a prefix attribute keep the prefix the record was created
                    // with.
                    record.mSlotPrefixes[k] = MappingXml::Text(text);
                }
            }
            bool read = true;
            if (instruments)
            {
                record.mKind = MappingFamilyConfig::kPerInstrument;
                record.mSlot = destinationSlot;
                // Pages for the whole instrument table are charged before the loader gets to fill
                // them.
                mBudget.Take(kInstrumentTableSize, what);
                // The record is moved from here on, so only the stored element may be used. The
                // reference holds as long as nothing else is appended to mFamilyConfigs, which the
                // loaders called on it do not do.
                MappingFamilyConfig& stored = mFamilyConfigs.emplace_back(std::move(record));
                read = ParamMappingInstrumentData::LoadInstruments(child, stored.mPages,
                                                                   mInstrumentMacroDefaults,
                                                                   mInstrumentMappingData, mBudget);
            }
            else if (slots)
            {
                record.mKind = MappingFamilyConfig::kPerSlot;
                record.mSlot = destinationSlot;
                MappingFamilyConfig& stored = mFamilyConfigs.emplace_back(std::move(record));
                read = LoadSlotPages(child, stored);
            }
            else
            {
                record.mKind = MappingFamilyConfig::kInline;
                // The repetition number tells apart the families of one block: "A2B" from the
                // second repetition gets index 1.
                record.mIndex = blockIndex;
                record.mSlot = MappingFamilyConfig::kCurrentSlot;
                mBudget.Take(1, what);
                record.mPages.resize(1);
                MappingFamilyConfig& stored = mFamilyConfigs.emplace_back(std::move(record));
                read = ParamMappingInstrumentData::LoadDefaultParams(
                    child, stored.mPages[0], mInstrumentMappingData[0], mBudget);
            }
            if (!read)
            {
                return false;
            }
        }
        else if (kind == "defaultmappingmacro")
        {
            // In the main file the macros go to the row of the instrument being loaded, not to a
            // row per file.
            ParamMappingInstrumentData::LoadDefaultMacros(
                child, mInstrumentMacroDefaults, mInstrumentMappingData, instrumentIndex, mBudget);
        }
    }
    // Children of another kind are passed over without an error.
    return true;
}

// Works in two passes because page ids may come in any order and with gaps. The first finds the
// highest id, the second fills the pages. Ids 0 and 3 make four pages, of which 1 and 2 stay
// empty; two slots with the same id are loaded into the same page.
bool MappingConfiguration::LoadSlotPages(const XmlNode* element, MappingFamilyConfig& record)
{
    size_t pageCount = 0;
    for (const XmlNode* slot : MappingXml::Children(element, "slot"))
    {
        const uint32_t id =
            ReadBoundedUnsigned(KESTAVO_REQUIRE_ATTRIBUTE(slot, "id"), kMaxSlotPageId, "slot id");
        pageCount = std::max<size_t>(pageCount, static_cast<size_t>(id) + 1);
    }
    // Charged before the resize, so a budget that is used up stops the load before the pages are
    // allocated.
    mBudget.Take(pageCount, "param " + record.mName);
    record.mPages.resize(pageCount);
    for (const XmlNode* slot : MappingXml::Children(element, "slot"))
    {
        // No limit check is needed again: the first pass has already bounded this id and sized the
        // pages to include it.
        const uint32_t id = ParseMappingUnsigned(KESTAVO_REQUIRE_ATTRIBUTE(slot, "id"));
        if (!ParamMappingInstrumentData::LoadDefaultParams(slot, record.mPages[id],
                                                           mInstrumentMappingData[0], mBudget))
        {
            return false;
        }
    }
    return true;
}

// Expects the full name with its block prefixes and numbers. The first match in load order wins,
// and null means there is none. The pointer leads into mFamilyConfigs, so it must not be kept
// across another Load.
const MappingFamilyConfig* MappingConfiguration::FindFamily(std::string_view name) const
{
    for (const MappingFamilyConfig& family : mFamilyConfigs)
    {
        if (family.mName == name)
        {
            return &family;
        }
    }
    return nullptr;
}
} // namespace Kestavo::ZuzevuvEda
