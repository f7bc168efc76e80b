/*
 * Moves the sample files that presets refer to out of and into the user samples folder.
 * SampleExportHelper first obtains a product's SampleLists, from the samples manager of a loaded
 * slot or by reading the product's actions file and its includes. The two collecting functions
 * look up the listed names in the preset's string parameters, rewrite records whose file gets a
 * new place and add the files to copy. ImportPresetSamples works the other way: it matches bundled
 * files to the records, settles clashes with files on disk and leaves in the list what still has
 * to be written.
 */
#include "actions/SampleExportHelper.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Orvanta/FileContentEquals.h"
#include "Preset/AudioSample.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/ProductTable.h"
#include "actions/ActionsFileReader.h"
#include "actions/FilePathIndexer.h"
#include "actions/SamplesManager.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;
namespace fs = std::filesystem;
using JuceKestavoLib::AudioSample;
using JuceKestavoLib::FileToImport;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::SampleFileEntry;

namespace
{
// A clash is numbered at most this far before the file is given up.
constexpr uint32_t kMaxNumberedNames = 10000;

// ";" separated items; empty items between separators stay, a trailing separator adds none.
std::vector<std::string> SplitList(std::string_view text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find(';', start);
        if (end == std::string_view::npos)
        {
            items.emplace_back(text.substr(start));
            break;
        }
        items.emplace_back(text.substr(start, end - start));
        // For "a;;b;" the items are "a", "" and "b": after the last separator start equals the
        // length and the loop ends.
        start = end + 1;
    }
    return items;
}

// The leading decimal digits of a text as a number (saturating); 0 without digits.
uint64_t LeadingDigits(std::string_view text)
{
    uint64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
        {
            break;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // The test comes before the multiplication: value * 10 + digit fits exactly when value is
        // at most (max - digit) / 10, so the line below cannot wrap.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
        {
            return std::numeric_limits<uint64_t>::max();
        }
        value = value * 10 + digit;
    }
    return value;
}

[[noreturn]] void ThrowNoExportRootNode()
{
    KESTAVO_THROW("Node (rootnode) required not defined ");
}

bool Contains(const std::vector<std::string>& items, const std::string& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

std::string ExtensionOf(const std::string& path)
{
    return fs::path(path).extension().string();
}

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The index is the sample's position in sampleParamNames; a shorter subfolder list means no
// subfolder.
std::string ExportSubfolder(const SampleLists& lists, size_t index)
{
    return index < lists.exportSubfolders.size() ? lists.exportSubfolders[index] : std::string();
}

// "User" or "Factory" / export subfolder / pack / file name (empty levels add nothing).
fs::path PackPlace(const std::string& bank, const std::string& subfolder, const std::string& pack,
                   const fs::path& fileName)
{
    fs::path place = bank;
    if (!subfolder.empty())
    {
        place /= subfolder;
    }
    if (!pack.empty())
    {
        place /= pack;
    }
    return place / fileName;
}

// The record is taken by value, so the caller's copy keeps its old path. Callers pass a key that
// is already in the map, which keeps their iterator to that entry usable after the assignment.
void StoreRecord(PresetData& preset, const std::string& key, AudioSample record,
                 const std::string& path)
{
    record.SetPath(path);
    record.kind = 0;
    preset.stringParameters[key] = JuceKestavoLib::SerializeAudioSample(record);
}

void LogRefused(const std::string& what, const std::string& path)
{
    CLog::Log("preset", LogLevel::Error, what, path);
}

// Where the sample's file is on disk for an export, or nothing (logged) unless it is a regular
// file with an accepted sample extension inside the samples folder: a preset names its samples,
// and nothing else of the machine may leave with it (a shared preset could name any file).
std::optional<fs::path> ExportSource(const SampleLists& lists, const fs::path& samplesFolder,
                                     const std::string& path)
{
    const fs::path source =
        IsAbsolutePath(path) ? fs::path(path) : samplesFolder / NormalizePath(path);
    if (!IsInsideFolder(samplesFolder, source))
    {
        LogRefused("Sample not exported, it leads out of the samples folder: ", path);
        return std::nullopt;
    }
    if (!IsRegularFile(source))
    {
        LogRefused("Sample not exported, it is not a regular file: ", source.string());
        return std::nullopt;
    }
    // Only the file's own extension is lowered: "Kick.WAV" matches ".wav", and the entries of the
    // list have to be in lower case with their dot.
    if (!Contains(lists.extensions, LowerCase(source.extension().string())))
    {
        LogRefused("Sample not exported, it is not a sample file: ", source.string());
        return std::nullopt;
    }
    return source;
}

// For these extensions, compared with case, an import keeps a regular file that already has the
// target name, even if its content differs from the bundled one.
bool IsKeptSampleExtension(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".wav" || extension == ".qorv" || extension == ".qorx" ||
           extension == ".sfz";
}

// Anything at the path, a dangling link included.
bool EntryExists(const fs::path& path)
{
    // symlink_status does not follow the link. With status a dangling link would look like a free
    // name, and writing there would go through the link to wherever it points.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && status.type() != fs::file_type::not_found;
}

// A relative entry path that stays in the samples folder, or an absolute one inside it.
bool IsSafeImportPath(const fs::path& samplesFolder, const fs::path& path)
{
    const std::string text = ToForwardSlashes(path.string());
    if (IsAbsolutePath(text))
    {
        return IsInsideFolder(samplesFolder, text);
    }
    // An empty path or "." names the folder itself and not a file in it, so both are turned down.
    const std::string normal = NormalizePath(text);
    return !normal.empty() && normal != "." && FirstPathElement(normal) != ".." &&
           IsInsideFolder(samplesFolder, samplesFolder / normal);
}
} // namespace

// Fills the lists from the attributes and "sample" children of one element. The names are
// appended, so the lists should come in empty; extensions also grows and may already hold items of
// other elements. When check is given, it sees each resolved parameter name before that sample is
// stored.
void SampleExportHelper::GetAllParametersAndExtensions(const XmlNode* element, SShared& shared,
                                                       uint32_t productId, SampleLists& lists,
                                                       std::vector<std::string>& extensions,
                                                       const NameCheck& check)
{
    lists.samplesFolder = ToForwardSlashes(
        JuceKestavoLib::GetUserSamplesFolder(JuceKestavoLib::GetInstrumentName(productId, true))
            .string());
    std::vector<std::string> elementExtensions;

    for (const XmlAttribute* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string_view name(attribute->name(), attribute->name_size());
        const std::string text = JuceKestavoLib::AttributeText(attribute);
        if (name == "ignore-export-ext")
        {
            lists.ignoreExportExtensions = SplitList(text);
        }
        else if (name == "ignore-export-folders")
        {
            lists.ignoreExportFolders = SplitList(text);
        }
        else if (name == "full-inapp-export")
        {
            lists.fullInAppExport = LeadingDigits(text) > 0;
        }
        else if (name == "extension")
        {
            for (const std::string& item : SplitList(text))
            {
                extensions.push_back(shared.ResolveConstant(item));
                elementExtensions.push_back(extensions.back());
            }
        }
    }
    // An element without extension items accepts ".wav". This default goes into the lists only,
    // not into the caller's extensions.
    lists.extensions =
        elementExtensions.empty() ? std::vector<std::string>{".wav"} : elementExtensions;

    BuildArrayNodesWithCallback(
        element, shared,
        [&](const XmlNode* child)
        {
            const std::string name(child->name(), child->name_size());
            if (name != "sample")
            {
                KESTAVO_THROW("[SAMPLES MANAGER] unknown tag name " + name);
            }
            const XmlAttribute* param = FindAttribute(child, "param");
            const XmlAttribute* processorParam = FindAttribute(child, "processor_param");
            if (param == nullptr || processorParam == nullptr)
            {
                KESTAVO_THROW(
                    "[SAMPLES MANAGER] missing param id for sample and/or processor path " + name);
            }
            std::string sampleName = shared.ResolveConstant(JuceKestavoLib::AttributeText(param));
            if (check)
            {
                check(sampleName);
            }
            std::string pathName =
                shared.ResolveConstant(JuceKestavoLib::AttributeText(processorParam));
            if (check)
            {
                check(pathName);
            }
            const XmlAttribute* subfolder = FindAttribute(child, "export-subfolder");
            // The three vectors grow together, so index i means the same sample in each; a child
            // without "export-subfolder" adds an empty string to keep them aligned.
            lists.sampleParamNames.push_back(std::move(sampleName));
            lists.pathParamNames.push_back(std::move(pathName));
            lists.exportSubfolders.push_back(
                subfolder == nullptr
                    ? std::string()
                    : shared.ResolveConstant(JuceKestavoLib::AttributeText(subfolder)));
        },
        0);
}

SampleExportHelper::SampleExportHelper(SShared& shared, uint32_t productId,
                                       ActionIncludeState& includes)
    : mShared(shared)
    , mProductId(productId)
    , mIncludes(includes)
{
}

// Handles one child of the root. A "samplesmanager" element replaces lists found earlier, while an
// include is opened only as long as nothing has been found. Other tags are passed over.
void SampleExportHelper::ReadActionElement(const XmlNode* element)
{
    const std::string_view tag(element->name(), element->name_size());
    if (tag == "samplesmanager")
    {
        // Collected in a local because names are appended: filling mLists directly would mix two
        // elements, and a throw halfway would leave it partly filled.
        SampleLists lists;
        GetAllParametersAndExtensions(element, mShared, mProductId, lists, mExtensions);
        mLists = std::move(lists);
        mFound = true;
        return;
    }
    if (tag != "xmlfile_actions" || mFound)
    {
        return;
    }
    const std::string fileName =
        JuceKestavoLib::ReadRequiredAttribute("filename", element, nullptr, "");
    const std::string path = mIncludes.Resolve(fileName);
    if (path.empty())
    {
        CLog::Log("description", LogLevel::Error, "[XML] Could not get file: ", fileName);
        return;
    }
    // The scope lasts until this call returns, so it also covers the nested includes read by the
    // recursion below.
    const ActionIncludeState::Scope scope(mIncludes, path);
    if (!mIncludes.MarkRead(path, "samples"))
    {
        return;
    }
    std::unique_ptr<XmlDocument> document;
    const XmlNode* root = nullptr;
    if (ParseXmlDocumentFile(path, document))
    {
        root = document->mDocument.first_node("rootnode");
    }
    // The root is null both when the file does not parse and when it has no "rootnode". An
    // unresolved name above is only logged and skipped, but this ends the whole read with an
    // exception.
    if (root == nullptr)
    {
        ThrowNoExportRootNode();
    }
    // Constants have to be read before the elements, because parameter names, extensions and
    // subfolders are resolved through mShared.
    ActionFileParsingHelper::ParseActionConstants(root, mShared, mIncludes);
    SampleExportHelper included(mShared, mProductId, mIncludes);
    BuildArrayNodesWithCallback(
        root, mShared, [&included](const XmlNode* child) { included.ReadActionElement(child); }, 0);
    // The nested reader has its own lists and flag, so an include without a samples element
    // changes nothing here.
    if (included.mFound)
    {
        mLists = std::move(included.mLists);
        mFound = true;
    }
}

// Reads the lists from a file on disk, for a product that has no slot to ask. The caller's lists
// are assigned only on success; exceptions, those from includes among them, are logged here and
// become false.
bool SampleExportHelper::ReadSampleListsOfActionsFile(const std::string& path, uint32_t productId,
                                                      SampleLists& lists)
{
    try
    {
        std::unique_ptr<XmlDocument> document;
        if (!ParseXmlDocumentFile(path, document))
        {
            return false;
        }
        const XmlNode* root = document->mDocument.first_node("rootnode");
        if (root == nullptr)
        {
            return false;
        }
        // Constants and include state are created for this read alone, so nothing defined by the
        // file reaches the constants of other readers.
        SShared shared;
        ActionIncludeState includes(fs::path(path).parent_path().string());
        const ActionIncludeState::Scope scope(includes, path);
        includes.MarkRead(path, "samples");
        ActionFileParsingHelper::ParseActionConstants(root, shared, includes);
        SampleExportHelper reader(shared, productId, includes);
        BuildArrayNodesWithCallback(
            root, shared, [&reader](const XmlNode* element) { reader.ReadActionElement(element); },
            0);
        if (!reader.mFound)
        {
            return false;
        }
        lists = std::move(reader.mLists);
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log("description", LogLevel::Error, "[XML] Error on parse file ", path, " : ",
                  error.what());
    }
    catch (...)
    {
        CLog::Log("description", LogLevel::Error, "[XML] Error on parse file ", path);
    }
    return false;
}

// Looks for a running source first: slot 0 for the plug-in's own product id, otherwise the first
// slot that holds the product. Only a product found in no slot is read from its actions file.
bool SampleExportHelper::GetSamplesOfInstrument(uint32_t productId,
                                                const IActionController& controller,
                                                const std::array<ActionSlotContainers, 3>& slots,
                                                SampleLists& lists)
{
    std::optional<size_t> slot;
    if (productId == static_cast<uint32_t>(JuceKestavoLib::ProductTable::kThisInstrumentId))
    {
        slot = 0;
    }
    else
    {
        for (size_t s = 0; s < slots.size() && !slot; ++s)
        {
            if (controller.GetSlotInstrumentId(static_cast<uint32_t>(s)) == productId)
            {
                slot = s;
            }
        }
    }
    if (slot)
    {
        // A slot without a samples manager ends the search; the actions file is not tried as a
        // second source.
        const std::unique_ptr<SamplesManager>& manager = slots[*slot].mSamplesManager;
        if (!manager)
        {
            return false;
        }
        lists = manager->GetSampleLists();
        return true;
    }
    const std::string path =
        ActionsFileReader::FindActionsFile(JuceKestavoLib::GetInstrumentName(productId, true));
    return !path.empty() && ReadSampleListsOfActionsFile(path, productId, lists);
}

// Adds one entry per sample parameter whose file may be exported and points the preset's record at
// the file's place in the bundle. Parameters that are missing from the preset, have an empty path
// or are refused by ExportSource keep their record unchanged.
void CollectSamplesForExport(PresetData& preset, std::vector<SampleFileEntry>& entries,
                             const SampleLists& lists, const std::string& prefix, bool inApp)
{
    const std::string& pack = preset.id.pack;
    for (size_t i = 0; i < lists.sampleParamNames.size(); ++i)
    {
        const std::string key = prefix + lists.sampleParamNames[i];
        const auto entry = preset.stringParameters.find(key);
        if (entry == preset.stringParameters.end())
        {
            continue;
        }
        const AudioSample record = JuceKestavoLib::DeserializeAudioSample(entry->second);
        const std::string path = ToForwardSlashes(record.GetPath());
        // A plain substring test, so the text may stand anywhere in the path, and an empty pack
        // matches every path that contains "Factory/".
        const bool factoryOfPack = path.find("Factory/" + pack) != std::string::npos;
        // For an in-app export this overrides both ignore lists, either for all samples or for the
        // factory samples of the preset's own pack. ExportSource still applies.
        const bool takeAll = inApp && (lists.fullInAppExport || factoryOfPack);
        if (path.empty() || (!takeAll && Contains(lists.ignoreExportExtensions, ExtensionOf(path))))
        {
            continue;
        }
        // Stays empty for an absolute path. The ignored folders are tested for relative paths
        // only.
        fs::path base;
        if (!IsAbsolutePath(path))
        {
            // An empty folder item names no folder.
            const bool ignoredFolder =
                std::any_of(lists.ignoreExportFolders.begin(), lists.ignoreExportFolders.end(),
                            [&path](const std::string& folder)
                            { return !folder.empty() && path.find(folder) != std::string::npos; });
            if (ignoredFolder && !takeAll)
            {
                continue;
            }
            base = lists.samplesFolder;
        }
        const std::optional<fs::path> source = ExportSource(lists, lists.samplesFolder, path);
        if (!source)
        {
            continue;
        }
        // A path that begins with "Factory" keeps its place. Otherwise only the file name
        // survives: "Drums/Kick.wav" with subfolder "Kits" and pack "Mine" becomes
        // "User/Kits/Mine/Kick.wav".
        const fs::path destination =
            FirstPathElement(path) == "Factory"
                ? fs::path(path)
                : PackPlace("User", ExportSubfolder(lists, i), pack, fs::path(path).filename());
        // The source was worked out from the old path above, so the record can now change; the
        // entry carries both the old and the new place.
        AudioSample rewritten = record;
        rewritten.folderIndex = 0;
        StoreRecord(preset, key, rewritten, ToForwardSlashes(destination.string()));
        entries.push_back(SampleFileEntry{*source, destination, base});
    }
}

// Differs from the export above in that relative paths keep their place and record, ignored
// folders and export subfolders play no part, and a file is listed once however many parameters
// use it.
void CollectSamplesForHardware(PresetData& preset, std::vector<SampleFileEntry>& entries,
                               const SampleLists& lists, const std::string& prefix)
{
    // canonical throws a filesystem_error when the folder does not exist, so the samples folder
    // has to be there before this call, even for a preset without samples.
    const fs::path base = fs::canonical(lists.samplesFolder);
    const std::string& pack = preset.id.pack;
    for (const std::string& name : lists.sampleParamNames)
    {
        const std::string key = prefix + name;
        const auto entry = preset.stringParameters.find(key);
        if (entry == preset.stringParameters.end())
        {
            continue;
        }
        const AudioSample record = JuceKestavoLib::DeserializeAudioSample(entry->second);
        const std::string path = ToForwardSlashes(record.GetPath());
        if (path.empty() || Contains(lists.ignoreExportExtensions, ExtensionOf(path)))
        {
            continue;
        }
        const std::optional<fs::path> source = ExportSource(lists, base, path);
        if (!source)
        {
            continue;
        }
        // Only an absolute path needs a new place, since it means nothing on another device: a
        // file "Kick.wav" of pack "Mine" goes to "User/Mine/Kick.wav".
        fs::path destination = path;
        if (IsAbsolutePath(path))
        {
            destination = PackPlace("User", {}, pack, fs::path(path).filename());
            AudioSample rewritten = record;
            rewritten.folderIndex = 0;
            StoreRecord(preset, key, rewritten, ToForwardSlashes(destination.string()));
        }
        const SampleFileEntry added{*source, destination, base};
        // Compares with entries from earlier calls too, so several prefixes can be collected into
        // one list without repeats.
        const bool known = std::any_of(entries.begin(), entries.end(),
                                       [&added](const SampleFileEntry& e)
                                       {
                                           return e.source == added.source &&
                                                  e.destination == added.destination &&
                                                  e.baseFolder == added.baseFolder;
                                       });
        if (!known)
        {
            entries.push_back(added);
        }
    }
}

// Gives each bundled file that a record names its final place. Afterwards such a file either has
// its full target path or has been removed from the list because the disk already has it or it was
// refused. The record is rewritten when the place differs from the one it named.
void ImportPresetSamples(PresetData& preset, std::vector<FileToImport>& files,
                         const SampleLists& lists, const std::string& prefix)
{
    const fs::path root = lists.samplesFolder;
    const auto erase = [&files](size_t index)
    { files.erase(files.begin() + static_cast<std::ptrdiff_t>(index)); };

    for (size_t i = 0; i < lists.sampleParamNames.size(); ++i)
    {
        const std::string key = prefix + lists.sampleParamNames[i];
        const auto entry = preset.stringParameters.find(key);
        if (entry == preset.stringParameters.end())
        {
            continue;
        }
        const AudioSample record = JuceKestavoLib::DeserializeAudioSample(entry->second);
        const std::string wanted = NormalizePath(record.GetPath());
        if (wanted.empty())
        {
            continue;
        }
        if (IsAbsolutePath(wanted) || FirstPathElement(wanted) == "..")
        {
            // The reference goes with the file: kept, a later export would bundle whatever the
            // shared preset named.
            LogRefused("Imported sample refused, it leads out of the samples folder: ", wanted);
            preset.stringParameters.erase(entry);
            continue;
        }
        // Both sides are normalised, so differences in spelling do not hide a match.
        const auto match = std::find_if(files.begin(), files.end(),
                                        [&wanted](const FileToImport& file)
                                        { return NormalizePath(file.path.string()) == wanted; });
        // Nothing was bundled for this record, so its reference stays as it is.
        if (match == files.end())
        {
            continue;
        }
        // Erasing shifts the later files and invalidates the reference below, so each erase in
        // this loop is the last use of the file in its round.
        const auto index = static_cast<size_t>(match - files.begin());
        FileToImport& file = *match;
        file.path = wanted;
        fs::path target = root / wanted;
        if (!IsInsideFolder(root, target))
        {
            LogRefused("Imported sample refused, it leads out of the samples folder: ", wanted);
            erase(index);
            continue;
        }
        if (!EntryExists(target))
        {
            // Factory samples keep the path they came with; others are moved to the place of their
            // pack.
            if (FirstPathElement(wanted) == "Factory")
            {
                file.path = target;
                continue;
            }
            // For a user preset of pack "Mine" without a subfolder, "Foo/Kick.wav" is placed at
            // "User/Mine/Kick.wav".
            const fs::path place =
                PackPlace(preset.id.isFactory ? "Factory" : "User", ExportSubfolder(lists, i),
                          preset.id.pack, fs::path(wanted).filename());
            const std::string placeText = NormalizePath(place.string());
            if (placeText == wanted)
            {
                file.path = target;
                continue;
            }
            // The pack name and subfolder are new parts of this path, so the earlier test of the
            // wanted path does not cover it.
            if (FirstPathElement(placeText) == ".." || !IsInsideFolder(root, root / placeText))
            {
                LogRefused("Imported sample refused, it leads out of the samples folder: ",
                           placeText);
                erase(index);
                continue;
            }
            StoreRecord(preset, key, record, placeText);
            target = root / placeText;
            if (!EntryExists(target))
            {
                file.path = target;
                continue;
            }
            // Kept relative to the samples folder, in step with target, because the numbered name
            // for the record is built from it below.
            file.path = placeText;
        }
        // The file on disk serves the preset, whose record already names it, so the bundled one is
        // dropped.
        if (IsRegularFile(target) &&
            (JuceKestavoLib::FileContentEquals(target, file.data) || IsKeptSampleExtension(target)))
        {
            erase(index);
            continue;
        }
        uint32_t number = 1;
        bool isFree = false;
        bool isCopy = false;
        // Tries numbered names until one is free or already holds the same content; the second
        // case keeps repeated imports from piling up copies.
        for (; number <= kMaxNumberedNames && !isFree && !isCopy; ++number)
        {
            const fs::path candidate = MakeNumberedFileName(target, number);
            isFree = !EntryExists(candidate);
            isCopy = !isFree && IsRegularFile(candidate) &&
                     JuceKestavoLib::FileContentEquals(candidate, file.data);
        }
        // The loop counts up once more after a hit. If number 1 is taken by another file and 2 is
        // free, it ends with 3, and this brings back 2.
        --number;
        if (!isFree && !isCopy)
        {
            LogRefused("Imported sample dropped, no free numbered name for: ", wanted);
            erase(index);
            continue;
        }
        // The same number is applied to the relative path, so the record stays relative to the
        // samples folder while the file to write gets the full path.
        const fs::path numbered = MakeNumberedFileName(file.path, number);
        StoreRecord(preset, key, JuceKestavoLib::DeserializeAudioSample(entry->second),
                    ToForwardSlashes(numbered.string()));
        // An identical numbered file is already on disk: the record now names it and nothing has
        // to be written.
        if (isCopy)
        {
            erase(index);
        }
        else
        {
            file.path = root / numbered;
        }
    }

    // No other file of the bundle may land outside the samples folder either.
    for (size_t index = files.size(); index-- > 0;)
    {
        if (!IsSafeImportPath(root, files[index].path))
        {
            LogRefused("Imported file refused, it leads out of the samples folder: ",
                       ToForwardSlashes(files[index].path.string()));
            erase(index);
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
