/*
 * Exports the current preset or a whole bank to a file the user picks, and imports presets,
 * bundles, playlists, SysEx files and backups. An export opens the wait popup, asks for a target,
 * hands the presets to the manager, then closes the popup or turns it into an error. An import
 * runs from ImportFromDialog through Import for each chosen file, and ReadImportFile does the
 * reading for preset files and bundles. The messages share one popup, mMessagePopup, so a later
 * one replaces an earlier one. The chooser and the playlist import can outlive the toolbar, so a
 * SafePointer is tested after them before a member is touched.
 */
#include "CLog.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "Preset/PresetBundle.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/page/PresetBrowser.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <array>
#include <boost/any.hpp>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

// The chooser flags: a save dialog warning about overwriting, an open dialog for one file or,
// in sound-design mode, several.
constexpr int kExportFlags = juce::FileBrowserComponent::saveMode |
                             juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::warnAboutOverwriting;
constexpr int kImportFlags =
    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int kImportSeveralFlags =
    kImportFlags | juce::FileBrowserComponent::canSelectMultipleItems;
// The sums are 2 + 4 + 128, 1 + 4 and 1 + 4 + 16. A JUCE whose flag values differ stops the build
// here instead of opening another kind of dialog.
static_assert(kExportFlags == 134 && kImportFlags == 5 && kImportSeveralFlags == 21);

// The type the wait and success popups show, any code other than the named ones: "Info".
constexpr std::int32_t kTypeInformation = 3;
// The bound ExportPreset checks before it asks for a table name: instruments 0 to 104 are looked
// up, others get an empty product name.
constexpr std::int32_t kProductRows = 105;

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ToUtf8(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// Whether the file starts as a zip archive does (a local header, or the end record of an empty
// one): bundles are zips, preset files are not.
bool LooksLikeZip(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::array<char, 4> head{};
    // A file shorter than four bytes, or one that cannot be opened, fails this read and counts as
    // no zip. The extension plays no part, so a bundle is recognised whatever it is called.
    if (!in.read(head.data(), head.size()))
        return false;
    return head[0] == 'P' && head[1] == 'K' &&
           ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

// Whether the preset was made by a newer version than this build reads for its instrument (a
// version text without a major number counts as newer).
bool IsNewerThanThisBuild(const PresetDataId& identity)
{
    // With a supported major of 2, "2.4.1" is accepted, "3.0" is newer, and "v2.1" is newer
    // because "v2" is not a number. An empty text, or one without a dot such as "12", is not
    // treated as newer.
    const std::string& version = identity.instrumentVersion;
    const std::size_t dot = version.find('.');
    if (version.empty() || dot == std::string::npos)
        return false;
    const std::string major = version.substr(0, dot);
    // At most nine digits reach std::stoi below, so the largest value is 999999999, which fits an
    // int and cannot throw out of range.
    if (major.empty() || major.size() > 9 ||
        !std::all_of(major.begin(), major.end(), [](unsigned char c) { return std::isdigit(c); }))
        return true;
    // A negative instrument id has no row to ask for and must not be cast to unsigned. It supports
    // major 0, so "0.9" passes and "1.0" counts as newer.
    const std::int32_t supported =
        identity.instrumentId < 0
            ? 0
            : GetSupportedPresetMajorVersion(static_cast<std::uint32_t>(identity.instrumentId));
    return std::stoi(major) > supported;
}

// Raises a text signal of another component by its name; nothing when it has none.
void RaiseText(DeclarativeUI::SmartComponent& component, const std::string& name,
               const std::string& text)
{
    DeclarativeUI::RegistryEntry entry;
    if (!component.GetSignal(name, entry))
        return;
    using TextSignal = boost::signals2::signal<void(const std::string&)>;
    // The cast yields null when the signal stored under this name has another signature, and then
    // nothing is emitted.
    if (TextSignal* const* signal = boost::any_cast<TextSignal*>(&entry.value))
        DeclarativeUI::Signals::EmitCatching(component.getName().toStdString(), name, *signal,
                                             text);
}
} // namespace

// Formats a local time as year, month, day, then hour and minute around an "h", so that 14:07 ends
// in "_14h07". The result is 14 characters long for a four-digit year, as the fallback is, and
// holds no character that file names forbid.
std::string BrowserToolbarPreset::MakeDateSuffix(std::time_t time)
{
    // Every field 0 when the local time cannot be worked out.
    constexpr const char* kUnknown = "00000000_00h00";
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return kUnknown;
    char text[64];
    if (std::strftime(text, sizeof(text), "%Y%m%d_%Hh%M", &local) == 0)
        return kUnknown;
    return text;
}

// Fills the shared popup without opening it. False means there is no popup; callers rely on this
// and use mMessagePopup without a test of their own after a true result.
bool BrowserToolbarPreset::PrepareMessagePopup(std::int32_t type, const std::string& title,
                                               const std::string& message)
{
    if (mMessagePopup == nullptr)
        return false;
    mMessagePopup->Prepare(type, title, message);
    return true;
}

// Sets up one button of the popup. The slots are reused from message to message, so text,
// visibility, action and closing flag are all written again here; a leftover action from an
// earlier message would otherwise run. Slots at other indexes are left as they are.
void BrowserToolbarPreset::SetMessageButton(std::size_t index, const std::string& text, bool shown,
                                            std::function<bool()> action)
{
    if (mMessagePopup == nullptr || index >= IMessagePopup::kButtonCount)
        return;
    IMessagePopup::ButtonSlot& slot = mMessagePopup->GetButtonSlot(index);
    if (slot.mButton == nullptr)
        return;
    slot.mButton->SetText(text);
    if (shown)
        slot.mButton->ShowComponent();
    slot.mButton->setVisible(shown);
    slot.mCallback = std::move(action);
    slot.mCloses = true;
}

// Opens a popup whose first button is hidden. The caller must end it on each way out, by
// CloseMessagePopup or by preparing another message in its place.
void BrowserToolbarPreset::ShowWaitPopup(std::int32_t type, const std::string& title,
                                         const std::string& message)
{
    if (!PrepareMessagePopup(type, title, message))
        return;
    SetMessageButton(0, "Please wait", false, [] { return true; });
    mMessagePopup->OpenComponent();
}

void BrowserToolbarPreset::CloseMessagePopup()
{
    if (mMessagePopup != nullptr)
        mMessagePopup->CloseComponent();
}

void BrowserToolbarPreset::ShowMessage(const std::string& title, const std::string& message)
{
    if (!PrepareMessagePopup(IMessagePopup::kTypeInfo, title, message))
        return;
    SetMessageButton(0, "Ok", true, [] { return true; });
    mMessagePopup->OpenComponent();
}

// Shows the exporter's own message, or the fallback when that message is empty, so that the popup
// is not left without a text.
void BrowserToolbarPreset::ShowExportError(const std::string& text, const std::string& fallback)
{
    if (!PrepareMessagePopup(IMessagePopup::kTypeError, "", text.empty() ? fallback : text))
        return;
    SetMessageButton(0, "Ok", true, [] { return true; });
    mMessagePopup->OpenComponent();
}

juce::File BrowserToolbarPreset::ProposedFile(const std::string& name) const
{
    return DeclarativeUI::ExistingStartFolder(mLastFolder).getChildFile(ToJuceString(name));
}

juce::File BrowserToolbarPreset::ListedFileOf(const juce::File& chosen, const std::string& filter)
{
    return DeclarativeUI::ListedFileOf(chosen, ToJuceString(filter));
}

std::string BrowserToolbarPreset::ExportFilter()
{
    const std::string& pattern = Browser().mImportWildcard;
    // std::all_of is true for an empty text too, so an empty pattern and one of blanks both become
    // "*".
    const bool blank = std::all_of(pattern.begin(), pattern.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    return blank ? std::string("*") : pattern;
}

// Asks where to export and returns the target with its extension, or nothing when the user cancels
// or the toolbar is gone. On a cancel it also closes the wait popup that ExportPreset or
// ExportBank opened, so these can simply return.
std::optional<juce::File> BrowserToolbarPreset::ChooseExportTarget(const std::string& title,
                                                                   const std::string& proposedName)
{
    DeclarativeUI::FileChooserRequest request;
    request.title = ToJuceString(title);
    request.start = ProposedFile(proposedName);
    request.filter = ToJuceString(ExportFilter());
    request.flags = kExportFlags;
    const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    // Without a runner the list stays empty, which is handled as a cancelled dialog.
    const juce::Array<juce::File> chosen =
        mFileChooserRunner ? mFileChooserRunner(request) : juce::Array<juce::File>();
    // The toolbar may have gone with its editor while the dialog ran: touch nothing then.
    if (self == nullptr)
        return std::nullopt;
    if (chosen.isEmpty())
    {
        CloseMessagePopup();
        return std::nullopt;
    }
    // Remembered so that the next export or import dialog starts in the same folder.
    mLastFolder = chosen.getFirst().getParentDirectory();
    // A bundle carries the preset files' extension, so that the import dialog lists it: a
    // dialog that answers the typed name alone gets it appended.
    const std::string& extension = Browser().mImportExtension;
    // The stored extension has no leading dot, so it is added here. With an empty extension a lone
    // "." must not be passed on, hence the empty string.
    return DeclarativeUI::WithExtension(
        chosen.getFirst(), extension.empty() ? juce::String() : ToJuceString("." + extension));
}

void BrowserToolbarPreset::ExportPreset()
{
    auto* manager = dynamic_cast<PresetManagerBase*>(mPresetManager);
    const PresetData* current = manager != nullptr ? manager->GetCurrentPreset() : nullptr;
    if (current == nullptr)
        return;
    // A copy, because the dialog below runs before the export: the title, the proposed name and
    // the written data then come from one preset even if the current one changes meanwhile.
    const PresetData copy = *current;
    const std::int32_t instrument = PresetData::GetMainInstrumentAndPart(copy).first;
    const std::string product = instrument >= 0 && instrument < kProductRows
                                    ? GetInstrumentTableName(static_cast<std::uint32_t>(instrument))
                                    : std::string();
    const std::time_t now = mClock ? mClock() : std::time(nullptr);
    // A preset "Warm" of a product "Abc" saved at 14:07 gives "Abc_Preset_Warm_" followed by the
    // day and "_14h07". With an instrument outside the table the name begins with "_Preset_".
    const std::string name = product + "_Preset_" + copy.id.name + "_" + MakeDateSuffix(now);

    ShowWaitPopup(kTypeInformation, "Export Preset", "Exporting , please wait . . .");
    const std::optional<juce::File> target =
        ChooseExportTarget("Export Preset " + std::string(copy.id.isFactory ? "Factory" : "User") +
                               "/" + copy.id.pack + "/" + copy.id.name,
                           name);
    if (!target)
        return;
    // Logged after the target is known, so a cancelled dialog leaves no event, while an export
    // that then fails does.
    manager->LogUsageEvent("Preset", "Export", copy.id.ToJson(), 1);
    const ExportResult result =
        manager->ExportPresets(fs::path(ToUtf8(*target)), std::vector<PresetData>{copy});
    // Success closes the wait popup; failure reuses it for the error, so neither outcome leaves
    // "please wait" on screen.
    if (result.success)
        CloseMessagePopup();
    else
        ShowExportError(result.message, "An error occured while exporting the preset(s).");
}

// Exports the presets of one bank into a single file. The identities come from the browser, the
// full presets are then read one by one through the manager, and the list is written in one call.
void BrowserToolbarPreset::ExportBank(const std::string& bank)
{
    auto* manager = dynamic_cast<PresetManagerBase*>(mPresetManager);
    if (manager == nullptr)
        return;
    PresetBrowserController& browser = Browser();
    const PresetData* current = manager->GetCurrentPreset();
    const bool factory = current != nullptr && current->id.isFactory;
    const std::time_t now = mClock ? mClock() : std::time(nullptr);
    const std::string name = GetInstrumentName(ProductTable::kThisInstrumentId, true) + "_Bank_" +
                             bank + "_" + MakeDateSuffix(now);

    ShowWaitPopup(kTypeInformation, "Export Bank", "Exporting, please wait . . .");
    const std::optional<juce::File> target = ChooseExportTarget(
        "Export Bank " + std::string(factory ? "Factory" : "User") + "/" + bank, name);
    if (!target)
        return;
    const bool soundDesign = manager->IsSoundDesignMode();
    std::vector<PresetData> presets;
    // The mode-dependent value, 2 in sound-design mode and 1 otherwise, is the one
    // AddImportExportItems uses to list the banks; change both together. An identity whose preset
    // cannot be read is left out and the others are still exported.
    for (const PresetDataId& identity : browser.GetPresetsByTypesAndPacks(
             2, bank, soundDesign ? 2 : 1, "", ProductTable::kThisInstrumentId, "", {}, false))
        if (std::optional<PresetData> preset = manager->ReadPresetFromBrowser(identity))
            presets.push_back(std::move(*preset));
    manager->LogUsageEvent("Preset", "Export Bank", nlohmann::json(bank), 1);
    const ExportResult result = manager->ExportPresets(fs::path(ToUtf8(*target)), presets);
    if (result.success)
        CloseMessagePopup();
    else
        ShowExportError(result.message, "An error occured while exporting the bank.");
}

// Runs the whole import: builds the dialog's filter, shows the wait popup, asks for files, passes
// them to Import one after the other, then shows the success text and refreshes the results.
void BrowserToolbarPreset::ImportFromDialog(const std::string& presetFilePattern)
{
    // Every kind Import takes: playlists, the preset files' bundles (and backups), the plain zip
    // bundles of the preset tool, SysEx files where a converter exists.
    std::string filter = std::string("*") + IPlaylistController::kPlaylistExtension;
    const auto add = [&filter](const std::string& pattern)
    {
        // Both texts are wrapped in semicolons so that whole patterns are compared: "*.zip" is not
        // mistaken for a part of "*.zipx". Empty patterns are dropped.
        if (!pattern.empty() && (";" + filter + ";").find(";" + pattern + ";") == std::string::npos)
            filter += ";" + pattern;
    };
    std::size_t start = 0;
    // Splits at semicolons. For "*.abc; *.zip" the first round takes positions 0 to 4, the second
    // starts at 6 and trims the blank, and start then becomes 13, past the size of 12. The "<="
    // admits an empty text or a trailing semicolon, whose empty pattern add ignores.
    while (start <= presetFilePattern.size())
    {
        const std::size_t end =
            std::min(presetFilePattern.find(';', start), presetFilePattern.size());
        std::string pattern = presetFilePattern.substr(start, end - start);
        pattern.erase(0, pattern.find_first_not_of(" \t"));
        // For an empty pattern find_last_not_of returns npos, and npos + 1 wraps to 0, so erase(0)
        // is valid and leaves it empty.
        pattern.erase(pattern.find_last_not_of(" \t") + 1);
        add(pattern);
        start = end + 1;
    }
    add("*.zip");
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    if (mPresetManager != nullptr && mPresetManager->IsSysexImportSupported())
        add("*.syx");

    if (PrepareMessagePopup(kTypeInformation, "", "Importing, please wait . . ."))
    {
        // The wait popup stays until the imports end: clicks and Escape do not close it.
        mMessagePopup->SetFlags(static_cast<std::uint8_t>(
            mMessagePopup->GetFlags() &
            ~(ATopLevelComponent::kCloseOnClick | ATopLevelComponent::kCloseOnEscape)));
        SetMessageButton(0, "Please wait", false, [] { return true; });
        mMessagePopup->OpenComponent();
    }
    DeclarativeUI::FileChooserRequest request;
    request.title = "Import";
    request.start = DeclarativeUI::ExistingStartFolder(mLastFolder);
    request.filter = ToJuceString(filter);
    request.flags = soundDesign ? kImportSeveralFlags : kImportFlags;
    const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    const juce::Array<juce::File> chosen =
        mFileChooserRunner ? mFileChooserRunner(request) : juce::Array<juce::File>();
    if (self == nullptr)
        return;
    if (chosen.isEmpty())
    {
        CloseMessagePopup();
        return;
    }
    // Import appends to this list for each file, so it is emptied once per dialog and not per
    // file; the success text then names the banks of the whole selection.
    mImportedBanks.clear();
    bool all = true;
    for (const juce::File& typed : chosen)
    {
        // A name typed without its extension is the file the dialog lists with it.
        const juce::File file = ListedFileOf(typed, filter);
        mLastFolder = file.getParentDirectory();
        const bool imported = Import(ToUtf8(file));
        // Import may run a nested loop, as a playlist import does, so the toolbar is tested again
        // after each file, before the next one uses its members.
        if (self == nullptr)
            return;
        // The operand order does not skip anything: Import has already run, so a failed file does
        // not stop the ones after it.
        all = imported && all;
    }
    // Where Import returned false it has shown its own error or handed the file to
    // ImportBackupFile, and the success text would replace that in the shared popup.
    if (!all)
        return;
    if (PrepareMessagePopup(kTypeInformation, "", ImportSuccessMessage(mImportedBanks)))
    {
        SetMessageButton(0, "Ok", true,
                         [self]
                         {
                             // The button is pressed after this method has returned, so the action
                             // holds the SafePointer and not a bare pointer to the toolbar.
                             if (self != nullptr)
                                 self->Emit("ImportSuccessful");
                             return true;
                         });
        mMessagePopup->OpenComponent();
    }
    Browser().RefreshResults(true, true);
}

// Builds the success text. Banks "Pads" and "Mine" give a second line: They are in the banks
// "Pads", "Mine". Without banks, as after a playlist, the first sentence stands alone.
std::string BrowserToolbarPreset::ImportSuccessMessage(const std::vector<std::string>& banks)
{
    std::string message = "Presets imported successfully.";
    if (banks.empty())
        return message;
    message += banks.size() == 1 ? "\nThey are in the bank " : "\nThey are in the banks ";
    for (std::size_t i = 0; i < banks.size(); ++i)
        message += (i == 0 ? "\"" : ", \"") + banks[i] + "\"";
    return message + ".";
}

// Reads a bundle or a single preset file and appends to both lists without clearing them. In a
// bundle, a preset from a newer version goes to failed and the others are kept; a single file of
// that kind makes the method return false and leaves failed untouched.
bool BrowserToolbarPreset::ReadImportFile(const std::string& path, std::vector<PresetData>& presets,
                                          std::vector<PresetDataId>& failed)
{
    auto* manager = dynamic_cast<PresetManagerBase*>(mPresetManager);
    std::error_code error;
    // The overload with an error code does not throw, so a missing path or a folder ends in the
    // log line and false.
    if (!fs::is_regular_file(path, error))
    {
        CLog::Log("preset", LogLevel::Error, "can only import regular files : ", path);
        return false;
    }
    if (LooksLikeZip(path))
    {
        const fs::path filesRoot = manager != nullptr ? manager->GetPresetsRoot() : fs::path();
        std::vector<PresetData> read;
        // The namespace is written out because a plain Import here would name the member function
        // of this class.
        const bool result = JuceKestavoLib::Import(path, read, failed, nullptr, filesRoot);
        for (PresetData& preset : read)
        {
            if (IsNewerThanThisBuild(preset.id))
            {
                CLog::Log("preset", LogLevel::Error, "The preset ", preset.id.name,
                          " was made by a newer version: ", preset.id.instrumentVersion);
                failed.push_back(preset.id);
                continue;
            }
            presets.push_back(std::move(preset));
        }
        return result;
    }
    // A single preset file: read, checked against this build's versions and upgraded.
    PresetData preset;
    if (!PresetData::ReadPresetFile(path, preset, 2))
        return false;
    // Import files a preset under its pack and shows that as its bank, so a preset lacking either
    // text is refused.
    if (preset.id.name.empty() || preset.id.pack.empty())
    {
        CLog::Log("preset", LogLevel::Error, "The preset has no name or bank: ", path);
        return false;
    }
    if (IsNewerThanThisBuild(preset.id))
    {
        CLog::Log("preset", LogLevel::Error, "The preset was made by a newer version (",
                  preset.id.instrumentVersion, "): ", path);
        return false;
    }
    presets.push_back(std::move(preset));
    return true;
}

// Picks the way to import by the lower-cased extension, then by content in ReadImportFile. It
// returns true when ImportFromDialog may count the file as a success. A backup returns false as
// well, which keeps the success text away.
bool BrowserToolbarPreset::Import(const std::string& path)
{
    PresetBrowserController& browser = Browser();
    const fs::path file(path);
    const std::string extension = Lower(file.extension().string());
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();

    if (extension == ".syx")
    {
        std::vector<PresetData> converted;
        std::error_code error;
        if (mPresetManager != nullptr && fs::exists(file, error))
        {
            mPresetManager->LogUsageEvent("Preset", "Import Sysex", nlohmann::json(), 1);
            mPresetManager->ConvertSysexToPresets(path, converted, file.stem().string());
        }
        // An empty list stands for three cases alike: no preset manager, no such file, or a file
        // that gave no preset.
        if (converted.empty())
        {
            ShowMessage("Error", "The Sysex file could not be converted.");
            return false;
        }
        return true;
    }

    // The extension was lower-cased above, so the constant has to be in lower case to match.
    if (extension == IPlaylistController::kPlaylistExtension)
    {
        PlaylistController* playlists = browser.mPlaylistController.get();
        const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
        // While this is set, ShowSettingsMenu and ShowPresetInfoMenu return at once, so no menu
        // opens during the wait. It is reset after the test of self, since writing to a deleted
        // toolbar would touch freed memory.
        mImportWaiting = true;
        const bool imported = playlists != nullptr && playlists->ImportAndWait(path);
        if (self == nullptr)
            return false;
        mImportWaiting = false;
        if (imported)
            return true;
        const std::string message = "An error occured while importing " + path;
        if (PrepareMessagePopup(IMessagePopup::kTypeError, "", message))
        {
            SetMessageButton(0, "Ok", true, [] { return true; });
            mMessagePopup->OpenComponent();
        }
        CLog::Log("playlist", LogLevel::Error, message);
        return false;
    }

    // The test for empty matters: "." plus an empty extension is ".", which is the extension of a
    // file named "abc.", and such a file would be taken for a backup.
    if (!browser.mBackupExtension.empty() && extension == "." + Lower(browser.mBackupExtension))
    {
        ImportBackupFile(path);
        return false;
    }

    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    bool result = false;
    try
    {
        auto* manager = dynamic_cast<PresetManagerBase*>(mPresetManager);
        // Thrown so that a missing manager takes the same route as other failures: the catch below
        // logs it and the error popup follows.
        if (manager == nullptr)
            throw std::runtime_error("no preset manager imports presets here");
        manager->LogUsageEvent("Preset", "Import Files", nlohmann::json(), 1);
        result = ReadImportFile(path, presets, failed);
        // Done before the filters and the load below, which refer to the presets by their bank and
        // id.
        if (result)
            manager->AddPresetsToDataBase(presets, true);
        // A bundle can be read well and still leave no preset, when its presets are all too new.
        // The failed list then does the reporting, and the calls to front() below are not reached.
        if (result && !presets.empty())
        {
            // Keeps each bank once, in the order first met, across the files of one dialog.
            for (const PresetData& preset : presets)
                if (std::find(mImportedBanks.begin(), mImportedBanks.end(), preset.id.pack) ==
                    mImportedBanks.end())
                    mImportedBanks.push_back(preset.id.pack);
            if (mUpdateFiltersAfterImport)
            {
                std::vector<std::string> banks;
                for (const PresetData& preset : presets)
                    banks.push_back(preset.id.pack);
                // The results show the banks the presets went to: a search typed before would
                // hide them.
                browser.SetSearchText("");
                if (mBrowserView != nullptr)
                    mBrowserView->ClearSearchField();
                browser.mPacksController.SetSelection(banks, true);
                if (mBrowserView != nullptr)
                {
                    RaiseText(*mBrowserView, "SetBankName", banks.front());
                    RaiseText(*mBrowserView, "SetBankImage",
                              browser.mPacksController.GetItemImagePath(banks.front()));
                }
            }
            if (presets.size() == 1)
            {
                const PresetData* current = manager->GetCurrentPreset();
                const PresetDataId& imported = presets.front().id;
                // A lone preset is also loaded, provided the current preset belongs to the host
                // product or to the same instrument. Otherwise, or with no current preset, result
                // becomes false.
                if (current != nullptr &&
                    (current->id.instrumentId == ProductTable::kHostProductId ||
                     current->id.instrumentId == imported.instrumentId))
                {
                    // The path the browser knows comes first. If it has none, the path is built
                    // from the user presets root, the instrument's name and the preset's identity.
                    std::string loadPath = browser.GetPresetFileOfId(imported);
                    if (loadPath.empty())
                        loadPath =
                            imported
                                .GetPresetPath(fs::path(manager->GetUserPresetsRoot()) /
                                                   GetInstrumentName(static_cast<std::uint32_t>(
                                                                         imported.instrumentId),
                                                                     true),
                                               soundDesign)
                                .string();
                    result = browser.LoadPresetFromPath(0, 0, loadPath, 1);
                }
                else
                {
                    result = false;
                }
            }
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error,
                  "An error occured while importing " + path + " : " + error.what());
        result = false;
    }
    if (!result)
        ShowMessage("Error", "An error occured while importing " + path);
    // This can follow the message above; the popup is shared, so the list of names then takes its
    // place. A bundle with rejected presets returns false even when others were imported.
    if (!failed.empty())
    {
        std::string names;
        for (const PresetDataId& identity : failed)
            names += identity.name + "\n";
        if (PrepareMessagePopup(IMessagePopup::kTypeError, "",
                                "An error occured while importing " + path +
                                    ". List of preset in error :"))
        {
            mMessagePopup->SetDetails(names);
            const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
            SetMessageButton(0, "Ok", true,
                             [self]
                             {
                                 if (self != nullptr)
                                     self->Emit("ImportSuccessful");
                                 return true;
                             });
            mMessagePopup->OpenComponent();
        }
        // ImportFromDialog returns before its own refresh once a file has returned false, so the
        // presets that did arrive are brought into the results here.
        browser.RefreshResults(true, true);
        return false;
    }
    return result;
}
} // namespace Kestavo::JuceKestavoLib
