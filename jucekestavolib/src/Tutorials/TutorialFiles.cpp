/*
 * Finds the tutorial XML files and turns each into a TutoDescription made of steps. The listing
 * functions produce name and path pairs; GetTutosAndParams sorts them, parses each file and hands
 * its "rootnode" to a TutorialFileReader of its own. There a "set" fills the action of the open
 * step and the "screen" after it completes that step. A content error is logged and drops the
 * whole tutorial, yet the parameter ids, the news tutorial's name and the category read from that
 * file still reach the caller or the files after it.
 */
#include "Tutorials/TutorialFiles.h"

#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/PresetFolders.h"
#include "Resources.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <tuple>

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::string_view NodeName(const XmlNode* node)
{
    // rapidxml gives a name as pointer and length, and the text need not end in a zero. The view
    // borrows that text, so it is valid only while the document and its buffer live.
    return {node->name(), node->name_size()};
}

bool IsNamed(const XmlNode* node, std::string_view name)
{
    return NodeName(node) == name;
}

// An integer attribute ("skip", "hide"): an expression over the numeric constants, default 0,
// refused above the 32-bit range as the builder refuses it.
int32_t ReadIntegerAttribute(const char* name, const XmlNode* node,
                             const DeclarativeUI::SShared& shared)
{
    return ReadOptionalNumberAttribute<int32_t>(
        name, node, nullptr, 0, std::numeric_limits<int32_t>::max(), &shared.GetDoubleConstants());
}

// The value with constants resolved, or empty when the attribute is missing.
std::optional<std::string> ReadResolvedAttribute(const char* name, const XmlNode* node,
                                                 const DeclarativeUI::SShared& shared)
{
    // Looked up first because GetRequiredAttribute treats a missing attribute as an error, while
    // here its absence is a normal result that callers test for.
    if (FindAttribute(node, name) == nullptr)
    {
        return std::nullopt;
    }
    return shared.GetRequiredAttribute(name, node, nullptr, "");
}

std::optional<std::string> ReadRawAttribute(const char* name, const XmlNode* node)
{
    // Missing and empty stay apart: cond="" yields an empty string, no cond at all yields nullopt,
    // and ReadScreen treats the two differently. Constants are not resolved on this path.
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        return std::nullopt;
    }
    return AttributeText(attribute);
}

// A "signal" child of a set or a screen.
TutoPreSignal ReadPreSignal(const XmlNode* node, const DeclarativeUI::SShared& shared)
{
    TutoPreSignal signal;
    signal.mDestination = shared.GetRequiredAttribute("dest", node, nullptr, "set");
    signal.mSlot = shared.GetRequiredAttribute("slot", node, nullptr, "set");
    // Only the value is optional, an absent one becoming an empty string. A missing "dest" or
    // "slot" throws out of the reader.
    signal.mValue = ReadResolvedAttribute("value", node, shared).value_or(std::string());
    return signal;
}

bool PathExists(const std::string& path)
{
    std::error_code error;
    // The error_code overload keeps a failed lookup, such as an unreadable folder, from throwing;
    // it counts as "does not exist".
    return !path.empty() && std::filesystem::exists(std::filesystem::path(path), error);
}

// The user presets folder, or empty when there is none to be had: the check then only tries the
// value as written.
std::string UserPresetsFolderOrEmpty()
{
    try
    {
        return GetUserPresetsFolder();
    }
    catch (const std::exception& e)
    {
        CLog::Log(kGui, LogLevel::Error, "Tutorials - No user presets folder: ", e.what());
        return {};
    }
}

std::string ReplaceEscapedLineBreaks(std::string text)
{
    size_t position = 0;
    // The search is for two characters, a backslash and an n, as typed in the XML. Each pair
    // shrinks to one newline, so the search resumes one character further on.
    while ((position = text.find("\\n", position)) != std::string::npos)
    {
        text.replace(position, 2, "\n");
        ++position;
    }
    return text;
}

// The reading of one file into one tutorial.
class TutorialFileReader
{
public:
    // Keeps references only, so all four arguments must outlive the reader. The tutorial belongs
    // to one file, whereas paramIds and newsTutoName are shared by the files of a run and are not
    // rolled back after an error.
    TutorialFileReader(TutoDescription& tutorial, std::vector<uint32_t>& paramIds,
                       std::string& newsTutoName, DeclarativeUI::SShared& shared)
        : mTutorial(tutorial)
        , mParamIds(paramIds)
        , mNewsTutoName(newsTutoName)
        , mShared(shared)
    {
    }

    bool HasError() const { return mError; }

    // Reads the children of "rootnode"; sets category and has-categories.
    void ReadRoot(const XmlNode* root, std::string& category, bool& hasCategories)
    {
        // The number of finished steps, and so also the index of the open one. A first "set" grows
        // the list to 1 and fills steps[0]; its "screen" completes steps[0] and raises this to 1;
        // the next child then opens steps[1].
        size_t committed = 0;
        std::string previous;
        for (const XmlNode* child = root->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
            {
                continue;
            }
            // Tested before the order check, so a skipped child may stand between a "set" and its
            // "screen" without an error.
            if (ReadIntegerAttribute("skip", child, mShared) >= 1)
            {
                continue;
            }
            const std::string_view name = NodeName(child);
            // A "set" has to be completed by a screen, so a second "set" or a "category" right
            // after it is refused. The refusal leaves previous at "set", and each further child
            // fails too until a screen comes.
            if (previous == "set" && name != "screen")
            {
                Fail("Tutorials - The node 'Set' isn't followed by a node 'Screen'" +
                     mTutorial.mName);
                continue;
            }
            auto& steps = mTutorial.mSteps;
            // Does nothing while the open step already exists, which is how the screen finds the
            // action its "set" left there. The reference taken below holds until the list grows
            // for a later child.
            steps.resize(committed + 1);
            TutoStep& open = steps[committed];
            if (name == "set")
            {
                ParseTutoSet(child, mParamIds, mShared, open);
            }
            else if (name == "category")
            {
                // With several categories in one file the last one counts. A missing title gives
                // an empty category, which GetTutosAndParams replaces with an inherited one.
                category = ReadRawAttribute("title", child).value_or(std::string());
                hasCategories = true;
            }
            else if (name == "screen")
            {
                if (!ReadScreen(child, open))
                {
                    // The step stays open and previous keeps its value. The error flag is already
                    // set, so the tutorial will be dropped; reading goes on only to log further
                    // problems.
                    continue;
                }
                ++committed;
            }
            previous = std::string(name);
        }
    }

private:
    void Fail(const std::string& message)
    {
        CLog::Log(kGui, LogLevel::Error, message);
        // Never cleared again: one failure anywhere in the file is enough for GetTutosAndParams to
        // leave the tutorial out.
        mError = true;
    }

    // False when the screen is not stored (an unknown condition, a missing preset).
    bool ReadScreen(const XmlNode* node, TutoStep& step)
    {
        const std::string& name = mTutorial.mName;
        TutoScreen screen;
        // Without the attribute the screen keeps the default condition of TutoScreen, and the
        // check near the end of this method judges that. An unknown word is refused at once.
        if (const auto condition = ReadRawAttribute("cond", node))
        {
            if (*condition == "next")
            {
                screen.mNextCondition = 0;
            }
            else if (condition->empty())
            {
                screen.mNextCondition = 1;
            }
            else
            {
                Fail("Tutorials - The specified condition is unknown" + *condition + " " + name);
                return false;
            }
        }
        screen.mTitle = name;
        // The tutorial's name only stands in as screen title, also used in the log lines; a title
        // block is shown only for a title that was written. Blocks keep the order title, "text"
        // attribute, then the "body" children as they appear in the file.
        if (const auto title = ReadResolvedAttribute("title", node, mShared))
        {
            screen.mTitle = *title;
            screen.mBlocks.push_back({kTutoBlockTitle, *title});
        }
        if (const XmlAttribute* news = FindAttribute(node, "is-news-tuto"))
        {
            if (GetAttributeAsBool(news, "screen"))
            {
                // A later screen or file with the flag overwrites the name, so the last one in
                // reading order wins.
                mNewsTutoName = name;
            }
        }
        if (const auto preset = ReadResolvedAttribute("preset", node, mShared))
        {
            // The value itself counts only as an absolute path, never against the working
            // directory.
            const std::string userFolder = UserPresetsFolderOrEmpty();
            // The two strings are joined without a separator, so one of them has to supply it. The
            // test for an empty folder keeps a preset such as "/A/B" from being looked up as a
            // path of its own here.
            const bool inUserFolder = !userFolder.empty() && PathExists(userFolder + *preset);
            const bool absolute =
                std::filesystem::path(*preset).is_absolute() && PathExists(*preset);
            if (!inUserFolder && !absolute)
            {
                Fail("Tutorials - Preset not found  : " + *preset + " " + name);
                return false;
            }
            // Stored as written, not as the joined path, and in the action rather than the screen,
            // since the preset is loaded before the screen shows.
            step.mAction.mPreset = *preset;
        }
        if (const auto text = ReadRawAttribute("text", node))
        {
            screen.mBlocks.push_back({kTutoBlockBody, *text});
        }
        if (const auto components = ReadRawAttribute("components", node))
        {
            screen.mFocusedComponents = *components;
        }
        ReadScreenChildren(node, screen, step);
        ReadZones(node, screen);
        ReadLabels(node, screen);
        // Only 0, written as cond="next", passes. An empty cond gave 1 above and fails here. The
        // screen is still stored, so that reading carries on and later mistakes get logged as
        // well.
        if (screen.mNextCondition != 0)
        {
            Fail("Tutorials - No condition has been specified to go to the next step : " +
                 screen.mTitle + " " + name);
        }
        step.mScreen = std::move(screen);
        return true;
    }

    void ReadScreenChildren(const XmlNode* node, TutoScreen& screen, TutoStep& step)
    {
        for (const XmlNode* child = node->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            // "hide" applies to "body" and "signal" alike. Zones and tooltips also pass through
            // this loop but match neither name; ReadZones and ReadLabels pick them up afterwards.
            if (child->type() != rapidxml::node_element ||
                ReadIntegerAttribute("hide", child, mShared) >= 1)
            {
                continue;
            }
            if (IsNamed(child, "body"))
            {
                const std::string style = ReadRawAttribute("style", child).value_or(std::string());
                const std::optional<int32_t> kind = FindTutoBlockKind(style);
                if (!kind)
                {
                    Fail("Tutorials - Style doesn't exists  : " + style + " " + mTutorial.mName);
                    continue;
                }
                // An image block carries a file path in place of words, so its content comes from
                // another attribute. Whichever one applies is required.
                const char* source = *kind == kTutoBlockImage ? "path" : "text";
                screen.mBlocks.push_back(
                    {*kind, mShared.GetRequiredAttribute(source, child, nullptr, "")});
            }
            else if (IsNamed(child, "signal"))
            {
                // Appended to the same list the preceding "set" has filled, so the signals of the
                // set come before those of the screen.
                step.mAction.mPreSignals.push_back(ReadPreSignal(child, mShared));
            }
        }
    }

    void ReadZones(const XmlNode* node, TutoScreen& screen)
    {
        for (const XmlNode* zone = node->first_node("zone"); zone != nullptr;
             zone = zone->next_sibling("zone"))
        {
            const auto x = ReadRawAttribute("x", zone);
            const auto y = ReadRawAttribute("y", zone);
            const auto w = ReadRawAttribute("w", zone);
            const auto h = ReadRawAttribute("h", zone);
            // Checked before "hide", so even a hidden zone needs all four coordinates. The
            // remaining zones are not read, as the tutorial is lost already.
            if (!x || !y || !w || !h)
            {
                Fail("Tutorials - A zone is missing a mandatory argument for step " +
                     screen.mTitle + " " + mTutorial.mName);
                return;
            }
            // Any value other than 0 hides a zone.
            if (ReadIntegerAttribute("hide", zone, mShared) != 0)
            {
                continue;
            }
            TutorialFocusArea area(ReadRawAttribute("id", zone).value_or(std::string()),
                                   {ReadTutoCoordinate(*x), ReadTutoCoordinate(*y),
                                    ReadTutoCoordinate(*w), ReadTutoCoordinate(*h)});
            // The vertical offset is read only along with a parent; without one, "offset-y" is
            // ignored.
            if (const auto parent = ReadRawAttribute("parent", zone))
            {
                area.mParentName = *parent;
                if (const auto offset = ReadRawAttribute("offset-y", zone))
                {
                    area.mOffsetY = std::stoi(*offset);
                }
            }
            screen.mZones.push_back(std::move(area));
        }
    }

    void ReadLabels(const XmlNode* node, TutoScreen& screen)
    {
        for (const XmlNode* tooltip = node->first_node("tooltip"); tooltip != nullptr;
             tooltip = tooltip->next_sibling("tooltip"))
        {
            const auto id = ReadRawAttribute("id", tooltip);
            const auto text = ReadRawAttribute("text", tooltip);
            if (!id || !text)
            {
                Fail("Tutorials - A tooltip is missing a mandatory argument for step " +
                     screen.mTitle + " " + mTutorial.mName);
                return;
            }
            const std::string label = ReplaceEscapedLineBreaks(*text);
            // Labels are grouped by id, so several tooltips may share one. The entry is created on
            // the first tooltip with that id.
            std::vector<TutorialFocusText>& labels = screen.mZoneLabels[*id];
            const auto x = ReadRawAttribute("x", tooltip);
            const auto y = ReadRawAttribute("y", tooltip);
            const auto w = ReadRawAttribute("w", tooltip);
            // All three are needed for a label with its own place: x=10, y=20, w=300 gives the
            // rectangle (10, 20, 300, 1). If one is missing, the others are ignored and the label
            // is located by its id.
            if (x && y && w)
            {
                labels.emplace_back(*id,
                                    juce::Rectangle<int>(ReadTutoCoordinate(*x),
                                                         ReadTutoCoordinate(*y),
                                                         ReadTutoCoordinate(*w), 1),
                                    label);
                continue;
            }
            // Two labels of one id without coordinates would have the same place, so a second one
            // fails the tutorial. Labels with a rectangle don't count.
            const bool hasOneWithout = std::any_of(labels.begin(), labels.end(),
                                                   [](const TutorialFocusText& existing)
                                                   { return existing.mLocatedByName; });
            if (hasOneWithout)
            {
                Fail("Tutorials - This tooltip already has empty coords " + screen.mTitle + " " +
                     mTutorial.mName);
            }
            labels.emplace_back(*id, label);
        }
    }

    TutoDescription& mTutorial;
    std::vector<uint32_t>& mParamIds;
    std::string& mNewsTutoName;
    DeclarativeUI::SShared& mShared;
    bool mError = false;
};
} // namespace

std::string GetTutorialsFolder()
{
    // Without a resources folder there is none: a relative path would name the working
    // directory.
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    return resources.empty() ? std::string() : resources + "gui_xml/tutorials";
}

std::string GetUserTutorialsFolder()
{
    const std::string data = Resources::GetInstance().GetUserDataFolder();
    // Empty means no user data folder, and ListInstalledTutorialFiles then keeps to the bundle.
    // The folder must end with a separator, as none is added.
    return data.empty() ? std::string() : data + "tutorials";
}

void ListInstalledTutorialFiles(const std::string& bundleFolder,
                                std::vector<TutoFileEntry>& entries)
{
    namespace fs = std::filesystem;
    // Entries the caller already had lie before this index and are never replaced by a user file.
    const size_t firstOwn = entries.size();
    ListTutorialFiles(bundleFolder, entries);
    const std::string userFolder = GetUserTutorialsFolder();
    // User tutorials count only while the "tutoeditor" mode file exists; otherwise the bundle's
    // list stands alone.
    if (userFolder.empty() || !DeclarativeUI::UIBuilder::HasModeFile("tutoeditor"))
    {
        return;
    }
    std::vector<TutoFileEntry> userEntries;
    ListTutorialFiles(userFolder, userEntries);
    for (TutoFileEntry& user : userEntries)
    {
        // Compared by the path below each root: a user file "a/01_Intro.xml" takes the place of
        // the bundle's "a/01_Intro.xml", while "b/01_Intro.xml" is added as a further tutorial.
        const fs::path relative = fs::path(user.mPath).lexically_relative(userFolder);
        const auto shipped = std::find_if(
            entries.begin() + static_cast<std::ptrdiff_t>(firstOwn), entries.end(),
            [&](const TutoFileEntry& entry)
            { return fs::path(entry.mPath).lexically_relative(bundleFolder) == relative; });
        if (shipped != entries.end())
        {
            *shipped = std::move(user);
        }
        else
        {
            entries.push_back(std::move(user));
        }
    }
}

void ListTutorialFiles(const std::string& folder, std::vector<TutoFileEntry>& entries)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path root(folder);
    // A missing folder is normal and adds nothing, without a log line.
    if (folder.empty() || !fs::is_directory(root, error))
    {
        return;
    }
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    // increment reports a failure through error, which ends the loop. The files found up to then
    // stay in the list, and the failure is logged below.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        const std::string path = it->path().string();
        constexpr std::string_view kExtension = ".xml";
        // The comparison is case-sensitive, so a file ending in ".XML" is passed over.
        if (path.size() < kExtension.size() ||
            path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        {
            continue;
        }
        // Regular files only: a FIFO or a device would block the read.
        std::error_code statusError;
        // Uses an error variable of its own: a single file whose status can't be read is skipped,
        // whereas writing to error would end the whole listing.
        if (!it->is_regular_file(statusError))
        {
            continue;
        }
        // Listing the same folder again into the same vector adds nothing twice.
        const bool listed =
            std::any_of(entries.begin(), entries.end(),
                        [&](const TutoFileEntry& entry) { return entry.mPath == path; });
        if (listed)
        {
            continue;
        }
        const std::string fileName = it->path().filename().string();
        // "01_Intro.xml" becomes "01_Intro". The size test keeps the subtraction from wrapping
        // below zero.
        const std::string name = fileName.size() < kExtension.size()
                                     ? fileName
                                     : fileName.substr(0, fileName.size() - kExtension.size());
        entries.push_back({name, path});
    }
    if (error)
    {
        CLog::Log(kGui, LogLevel::Error, "Tutorials - Can't list the tutorials folder ",
                  fs::path(folder), ": ", error.message());
    }
}

void GetTutosAndParams(std::vector<TutoFileEntry> entries, std::vector<TutoDescription>& tutorials,
                       bool& hasCategories, std::vector<uint32_t>& paramIds,
                       std::string& newsTutoName, DeclarativeUI::SShared& shared)
{
    CLog::Log(kGui, LogLevel::Info, "Parsing tutorials");
    // Only this flag is reset. Tutorials and parameter ids are appended to what the caller passes
    // in, and the news name keeps its old value when no screen sets it.
    hasCategories = false;
    std::string lastCategory;
    // Directory iteration has no fixed order, but inherited categories and the winning news
    // tutorial depend on it. Names compare as text, so "10_B" comes before "2_A"; the path settles
    // equal names.
    std::sort(entries.begin(), entries.end(),
              [](const TutoFileEntry& a, const TutoFileEntry& b)
              { return std::tie(a.mName, a.mPath) < std::tie(b.mName, b.mPath); });
    for (const TutoFileEntry& entry : entries)
    {
        TutoDescription tutorial;
        tutorial.mName = entry.mName;
        tutorial.mPath = entry.mPath;
        XmlDoc document;
        std::string buffer;
        const XmlNode* root = nullptr;
        // Covers the parsing alone: a broken file costs one tutorial. An exception from ReadRoot
        // further down, such as a missing required attribute, leaves this function and ends the
        // whole run.
        try
        {
            if (ParseXmlFile(entry.mPath, document, buffer))
            {
                root = document.first_node("rootnode");
            }
        }
        catch (const std::exception& e)
        {
            // The parser builds nothing usable on error: the file yields no tutorial.
            CLog::Log(kGui, LogLevel::Error, "Tutorials - Error parsing the XML document ",
                      entry.mName, "\n", e.what());
        }
        if (root == nullptr)
        {
            continue;
        }
        std::string category;
        TutorialFileReader reader(tutorial, paramIds, newsTutoName, shared);
        reader.ReadRoot(root, category, hasCategories);
        if (category.empty())
        {
            // A file without a category takes that of the file before it: after "01_A" in "Mixer",
            // a bare "02_B" lands in "Mixer" too. "Main Panel" serves until a first category is
            // known.
            category = !lastCategory.empty() ? lastCategory : std::string("Main Panel");
        }
        // Set before the error check, so a dropped tutorial still passes its category on. Files
        // that could not be parsed have no part in this.
        lastCategory = category;
        tutorial.mCategory = category;
        if (!reader.HasError())
        {
            tutorials.push_back(std::move(tutorial));
        }
    }
}

void ParseTutoSet(const XmlNode* set, std::vector<uint32_t>& paramIds,
                  DeclarativeUI::SShared& shared, TutoStep& step)
{
    std::vector<std::pair<uint32_t, std::string>> collected;
    DeclarativeUI::BuildArrayNodesWithCallback(
        set, shared, [&](const XmlNode* child) { CollectSetParams(child, shared, collected); }, 0);
    // Title "Set:0.5" splits at the first colon and gives the value 0.5, not mapped;
    // "SetToMapped:0.5" gives the same value as mapped. Only that exact word before the colon
    // counts as mapped.
    for (const auto& [id, title] : collected)
    {
        const size_t colon = title.find(':');
        if (colon != std::string::npos)
        {
            const bool mapped = title.compare(0, colon, "SetToMapped") == 0;
            step.mAction.mParamValues.push_back(
                {id, ReadTutoValue(std::string_view(title).substr(colon + 1)), mapped});
        }
        // Added even when the title has no colon and so sets no value. Duplicates are kept and
        // nothing is sorted here, so a caller that needs unique ascending ids must see to that.
        paramIds.push_back(id);
    }
    // Takes only the direct "signal" children of the set, apart from the array expansion used for
    // the parameters above.
    for (const XmlNode* signal = set->first_node("signal"); signal != nullptr;
         signal = signal->next_sibling("signal"))
    {
        step.mAction.mPreSignals.push_back(ReadPreSignal(signal, shared));
    }
}

void CollectSetParams(const XmlNode* child, DeclarativeUI::SShared& shared,
                      std::vector<std::pair<uint32_t, std::string>>& collected)
{
    // The callback may meet other children of a set, for instance "signal", and passes over them
    // without an error.
    if (child == nullptr || !IsNamed(child, "multiple_params"))
    {
        return;
    }
    const DeclarativeUI::ParamAttribute param = DeclarativeUI::ReadParamAttribute(
        child, "multiple_params", FindAttribute(child, "param"), shared);
    const std::string title = shared.GetRequiredAttribute("title", child, nullptr, "title");
    // -1 stands for no parameter and must be caught before the cast, which would turn it into
    // 4294967295. The title is required even then, as it is read first.
    if (param.mId != -1)
    {
        collected.emplace_back(static_cast<uint32_t>(param.mId), title);
    }
}

int32_t ReadTutoCoordinate(std::string_view text)
{
    return ParseLeadingInt(text);
}

float ReadTutoValue(std::string_view text)
{
    const double value = ParseLeadingDouble(text);
    // Narrowed without undefined behaviour: beyond float is infinity.
    constexpr double kLargest = static_cast<double>(std::numeric_limits<float>::max());
    // 1e40 becomes infinity and -1e40 negative infinity. A NaN fails this comparison and stays NaN
    // through the cast.
    if (std::abs(value) > kLargest)
    {
        return value < 0.0 ? -std::numeric_limits<float>::infinity()
                           : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}
} // namespace Kestavo::JuceKestavoLib
