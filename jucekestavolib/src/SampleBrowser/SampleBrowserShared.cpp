/*
 * Holds the helpers that the sample browser's lists and rows share: row appearance and placement,
 * the deletion dialog, attribute and path handling, the browser's signals and import buttons, and
 * the file operations behind importing and deleting. Most are free functions that work only on
 * what they are given. Deletion runs in two stages: a row's remove button reaches its container,
 * which can ask through AskBeforeDeleting, and RemoveBankFolder or RemoveSampleFile does the work
 * on disk after checking where the entry lies. The file operations report failure through return
 * values and error codes rather than exceptions from the filesystem calls.
 */
#include "SampleBrowser/SampleBrowserShared.h"

#include "CException.h"
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "LogCategories.h"
#include "Preset/ISamplesManager.h"
#include "QuotedPath.h"
#include "SampleBrowser/NewSampleBrowserItem.h"
#include "SampleBrowser/SampleBrowserList.h"
#include "SampleBrowser/SampleLoadingFailure.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
// offAlpha fades only the inactive colour; hover and active keep the full one.
void ColourRemoveButton(Button& button, juce::Colour colour, uint8_t offAlpha)
{
    button.SetTextColourHover(colour);
    button.SetTextColourActive(colour);
    button.SetTextColourInactive(colour.withAlpha(offAlpha));
    // Applied with the present toggle state, so the new colours reach the button without waiting
    // for a state change.
    button.ApplyStateColours(button.GetToggleState());
}

void ApplyRowBorder(DeclarativeUI::SmartComponent& row, float thickness)
{
    // Zero or less leaves the row's border as it is; it does not switch an existing border off.
    if (thickness > 0.0f)
    {
        row.GetBorderPart().SetThickness(thickness);
        row.SetBorder(true);
    }
}

// Only x and width change; the text keeps its y and height. For a row 200 wide with left 10, icon
// 20 and remove 30, the text starts at 30 and is 140 wide. A row too narrow for its parts gets
// width 0, not a negative one.
void PlaceRowText(DeclarativeUI::SmartComponent& row, int left, int iconWidth, int removeWidth)
{
    const juce::Rectangle<float> text = row.GetTextPart().GetRelativeBounds();
    const int x = left + iconWidth;
    const int width = std::max(0, row.getWidth() - left - iconWidth - removeWidth);
    row.GetTextPart().SetRelativeBounds(juce::Rectangle<float>(
        static_cast<float>(x), text.getY(), static_cast<float>(width), text.getHeight()));
    row.repaint();
}

void PlaceRowGlyph(DeclarativeUI::SmartComponent* glyph, int x, int h)
{
    if (glyph != nullptr)
    {
        // A square as high as the row, with the font at 60% of it: a height of 20 gives a 20 by 20
        // glyph with font size 12.
        glyph->setBounds(x, 0, h, h);
        glyph->GetTextPart().SetFontSize(static_cast<float>(h) * 0.6f);
    }
}

template <class Row>
void SampleRowButtonListener<Row>::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                           const juce::MouseEvent&)
{
    // The cast is valid only if Row itself derives from SampleRowButtonListener<Row>.
    Row& row = static_cast<Row&>(*this);
    if (component != nullptr && component == row.mRemoveButton.get() && row.mContainer != nullptr)
    {
        row.mContainer->RequestItemDeletion(row);
    }
}

template <class Row>
void SampleRowButtonListener<Row>::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    Row& row = static_cast<Row&>(*this);
    if (component == nullptr || component != row.mRemoveButton.get())
    {
        return;
    }
    // The button is being destroyed elsewhere, so the row must give up ownership without deleting
    // it, or it would be deleted twice. Release comes last because the two calls before it still
    // reach the button through the pointer.
    row.mRemoveButton->RemoveListener(this);
    row.removeChildComponent(row.mRemoveButton.get());
    [[maybe_unused]] Button* released = row.mRemoveButton.release();
}

// The member definitions above are visible only in this source file, so each row type that uses
// the listener has to be instantiated here.
template class SampleRowButtonListener<SampleBrowserItem>;
template class SampleRowButtonListener<NewSampleBrowserItem>;

float ListBorderThickness(const ADrawable& list)
{
    if (!list.GetBorder())
    {
        return 0.0f;
    }
    const float thickness = list.GetBorderPart().GetThickness();
    // Raises a very thin border to 0.1, for example 0.05 to 0.1. Exactly 0 stays 0, which
    // ApplyRowBorder takes as no border to apply.
    return thickness > 0.0f && thickness < 0.1f ? 0.1f : thickness;
}

ZoomableComponent& RequireZoomableParent(DeclarativeUI::SmartComponent& list)
{
    auto* zoomable = dynamic_cast<ZoomableComponent*>(list.FindSmartAncestor());
    if (zoomable == nullptr)
    {
        KESTAVO_THROW("Parent of SampleBrowserList \"" + list.GetName() +
                      "\" should be a zoomablecomponent");
    }
    return *zoomable;
}

void ScrollRowIntoView(ZoomableComponent* zoomable, const juce::Component& row, int listHeight)
{
    if (zoomable != nullptr)
    {
        // Passes the row's vertical centre and half its height: a row at y 40 with height 20 gives
        // 50 and 10.
        zoomable->AutoScrollTo(row.getX(), row.getY() + row.getHeight() / 2, row.getHeight() / 2,
                               listHeight);
    }
}

// The popup is shared, so every slot is set again and nothing from its previous use remains. The
// confirmed action must not be empty, since it is called without a check.
void AskBeforeDeleting(MessagePopup& popup, const std::string& message,
                       std::function<void()> confirmed)
{
    popup.SetType(IMessagePopup::kTypeDelete);
    if (DeclarativeUI::SmartComponent* text = popup.GetMessage())
    {
        text->SetText(message);
        text->setVisible(!message.empty());
    }
    popup.SetMessage(message);
    const char* const texts[] = {"Ok", "Cancel"};
    for (size_t i = 0; i < IMessagePopup::kButtonCount; ++i)
    {
        IMessagePopup::ButtonSlot& slot = popup.GetButtonSlot(i);
        slot.mCloses = true;
        // The default action only returns true, so Cancel does nothing else. The same goes for the
        // slots from 2 on, whose buttons are hidden.
        slot.mCallback = [] { return true; };
        if (slot.mButton != nullptr)
        {
            slot.mButton->setVisible(i < 2);
            if (i < 2)
            {
                slot.mButton->SetText(texts[i]);
            }
        }
    }
    // Has to follow the loop, which would otherwise replace this callback with the default one.
    popup.GetButtonSlot(0).mCallback = [confirmed = std::move(confirmed)]
    {
        confirmed();
        return true;
    };
    popup.OpenComponent();
}

// From -1 both directions lead to 0. Up from 0 gives -1, where PreviousIndex in SampleBrowserList
// gives no value. Down wraps: with 3 rows, 2 goes to 0.
int64_t SteppedRowIndex(int64_t current, bool up, int64_t count)
{
    if (current == -1)
    {
        return 0;
    }
    if (up)
    {
        return current == 0 ? -1 : current - 1;
    }
    if (current == 0)
    {
        return count == 1 ? 0 : 1;
    }
    return count > 0 ? (current + 1) % count : -1;
}

// The mark follows the name directly, so it has to bring its own punctuation. The kind is given in
// the singular because an "s" is appended.
std::string BankDeleteQuestion(const std::string& name, const std::string& kind, const char* mark)
{
    return "Are you sure you want to delete bank " + name + mark + " All presets using " + kind +
           "s coming from this bank will be affected.\nIf any " + kind +
           "s of this bank were used in the current preset, they will be removed from their "
           "slots.";
}

std::string SampleDeleteQuestion(const std::string& path, const std::string& kind, const char* mark)
{
    // Shows the file name without folder or last extension: "Kits/kick.wav" is asked about as
    // "kick".
    const std::string stem = fs::path(path).stem().string();
    return "Are you sure you want to delete " + kind + " " + stem + mark +
           " This will affect all presets using this " + kind + ".\nIf this " + kind +
           " was used in the current preset, it will be removed as well.";
}

const IPresetManager* PresetManagerOf(DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::IParameterControllerGenerator* generator =
        shared.GetParameterControllerGenerator();
    return generator != nullptr ? generator->GetPresetManager() : nullptr;
}

// Looks at the node alone, not at a predefined style. Only text found in the attribute goes
// through ResolveConstant; the fallback is returned as given.
std::string ReadOwnAttributeText(const char* name, const XmlNode* node,
                                 DeclarativeUI::SShared& shared, const std::string& fallback)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute != nullptr ? shared.ResolveConstant(AttributeText(attribute)) : fallback;
}

// Folder "lib", kind "drums" and subfolder "user" give "lib/drums/user". An empty subfolder adds
// no trailing slash.
std::string KindFolderPath(const std::string& folder, const char* kind,
                           const std::string& subfolder)
{
    std::string path = folder + "/" + kind;
    if (!subfolder.empty())
    {
        path += "/" + subfolder;
    }
    return path;
}

// If the listing stops early, the banks found up to then are still returned, sorted, with error
// set.
std::vector<std::string> ListBankNames(const std::string& folder,
                                       const std::vector<std::string>& ignored,
                                       std::error_code& error)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : SampleBrowserList::ListFolder(folder, error))
    {
        // Kept apart from error, so that one entry of unreadable type is skipped without making
        // the whole listing look failed.
        std::error_code typeError;
        if (!entry.is_directory(typeError))
        {
            continue;
        }
        std::string bank = entry.path().filename().string();
        // Done before the comparison, so the ignored names have to be written with forward
        // slashes.
        std::replace(bank.begin(), bank.end(), '\\', '/');
        if (std::find(ignored.begin(), ignored.end(), bank) != ignored.end())
        {
            continue;
        }
        names.push_back(std::move(bank));
    }
    // A directory iterator gives entries in no specified order; sorting keeps the list stable
    // between runs.
    std::sort(names.begin(), names.end());
    return names;
}

void ReadSampleBankSettings(const XmlNode* node, const XmlNode* style,
                            DeclarativeUI::SShared& shared, SampleBankSettings& settings)
{
    settings.mDefaultBank = shared.GetRequiredAttribute("default-bank", node, style, "");
    settings.mDefaultSample = shared.GetRequiredAttribute("default-sample", node, style, "");
    settings.mDefaultUserBank = shared.GetRequiredAttribute("default-user-bank", node, style, "");
    // Unlike the three required settings above, this one is optional and is not taken from the
    // style.
    settings.mBankSubfolder = ReadOwnAttributeText("bank-subfolder", node, shared, "");
}

std::string DataParameterText(const uint8_t* data, size_t size)
{
    if (data == nullptr)
    {
        return {};
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    // Keeps the text before the first zero byte: the 4 bytes 'a', 'b', 0, 'c' give "ab". Without a
    // zero byte, find returns npos and all size bytes are kept.
    return text.substr(0, text.find('\0'));
}

bool StartsAtSampleRoot(const std::string& path, const std::string& root)
{
    const std::string prefix = path.substr(0, std::min(path.size(), root.size()));
    // Empty when either the path or the root is empty; the file system is then not asked.
    if (prefix.empty())
    {
        return false;
    }
    // A prefix or a root that cannot be opened is not the root.
    std::error_code error;
    const bool same = fs::equivalent(fs::path(prefix), fs::path(root), error);
    return same && !error;
}

// The limit counts bytes, not characters, and a path of exactly kMaxSampleParameterBytes is
// accepted. A longer one is both logged and shown to the user.
bool IsStorableSamplePath(const std::string& path, MessagePopup* popup)
{
    if (path.size() <= kMaxSampleParameterBytes)
    {
        return true;
    }
    CLog::Log(kSampleCategory, LogLevel::Error,
              "The selected sample path is too long to be loaded. (", path, ").");
    ShowSampleLoadingFailure(popup, "Sample path is too long.");
    return false;
}

std::vector<int32_t> BoundParameterIds(const DeclarativeUI::ParamAttributes& params)
{
    std::vector<int32_t> ids = params.mIds;
    // The main parameter is only a fallback: ids {4, 7} with main 9 give {4, 7}, while no ids with
    // main 9 give {9}. A main id of -1 means none, and the result is then empty.
    if (ids.empty() && params.mMainParamId != -1)
    {
        ids.push_back(params.mMainParamId);
    }
    return ids;
}

std::string SamplesFolderOf(DeclarativeUI::SShared& shared)
{
    const ISamplesManager* samples = shared.GetSamplesManager();
    return samples != nullptr ? samples->GetSamplesFolder() : std::string();
}

MessagePopup* FindMessagePopup(DeclarativeUI::SShared& shared)
{
    // A component of that name with another type gives null here, where the list's
    // InitAfterAllGUILoaded treats it as an error.
    return dynamic_cast<MessagePopup*>(shared.FindComponent("MessagePopup"));
}

// Only the signal asked for is registered; false tells the caller that the name is not one of
// these.
bool SampleBrowserSignals::CreateOnDemand(DeclarativeUI::Signals& owner, const std::string& name)
{
    if (name == "FileNameChanged")
    {
        return RegisterSignalOnDemand(owner, name, mFileNameChanged);
    }
    if (name == "OpenFolderNavigator")
    {
        return RegisterSignalOnDemand(owner, name, mOpenFolderNavigator);
    }
    if (name == "OpenFileNavigator")
    {
        return RegisterSignalOnDemand(owner, name, mOpenFileNavigator);
    }
    if (name == "RemovedSample")
    {
        return RegisterSignalOnDemand(owner, name, mRemovedSample);
    }
    if (name == "RemovedFolder")
    {
        return RegisterSignalOnDemand(owner, name, mRemovedFolder);
    }
    if (name == "SwitchedToFactoryBankList")
    {
        return RegisterSignalOnDemand(owner, name, mSwitchedToFactoryBankList);
    }
    return false;
}

void SampleBrowserSignals::FireSwitchedToFactoryBankList(DeclarativeUI::SmartComponent& owner,
                                                         bool factory, bool& switching) const
{
    switching = true;
    // A handler may destroy the owner, and the switching flag may be part of it. The flag is
    // therefore reset only if the owner still exists, and it must live at least as long as the
    // owner.
    const juce::Component::SafePointer<juce::Component> self(&owner);
    DeclarativeUI::Signals::EmitCatching(owner.GetName(), "SwitchedToFactoryBankList",
                                         mSwitchedToFactoryBankList, int32_t{factory ? 1 : 0});
    if (self != nullptr)
    {
        switching = false;
    }
}

void SampleBrowserButtons::AddListener(DeclarativeUI::ISmartComponentListener& listener)
{
    // Buttons that are not set are null and skipped, so a browser may have only some of the three.
    for (DeclarativeUI::SmartComponent* button : {mClose, mImportFolder, mImportSample})
    {
        if (button != nullptr)
        {
            button->AddListener(&listener);
        }
    }
}

void SampleBrowserButtons::RemoveListener(DeclarativeUI::ISmartComponentListener& listener)
{
    for (DeclarativeUI::SmartComponent* button : {mClose, mImportFolder, mImportSample})
    {
        if (button != nullptr)
        {
            button->RemoveListener(&listener);
        }
    }
}

void SampleBrowserButtons::Forget(const DeclarativeUI::SmartComponent* component)
{
    // Goes through the addresses of the members so that they can be set to null. The component is
    // only compared, never dereferenced, so this can be called while it is being destroyed.
    for (DeclarativeUI::SmartComponent** button : {&mClose, &mImportFolder, &mImportSample})
    {
        if (*button == component)
        {
            *button = nullptr;
        }
    }
}

void SampleBrowserButtons::OnClicked(const DeclarativeUI::SmartComponent* component,
                                     const std::string& owner, const SampleBrowserSignals& signals,
                                     const std::function<void()>& close) const
{
    // Needed because an unset button is null too: without this check a null component would equal
    // a missing mClose and close the browser.
    if (component == nullptr)
    {
        return;
    }
    if (component == mClose)
    {
        close();
    }
    else if (component == mImportFolder)
    {
        DeclarativeUI::Signals::EmitCatching(owner, "OpenFolderNavigator",
                                             signals.mOpenFolderNavigator);
    }
    else if (component == mImportSample)
    {
        DeclarativeUI::Signals::EmitCatching(owner, "OpenFileNavigator",
                                             signals.mOpenFileNavigator);
    }
}

bool EntryIsBelow(const fs::path& root, const fs::path& path)
{
    const fs::path name = path.filename();
    // The last element must be a real name. "bank/", whose filename is empty, and "bank/.." are
    // turned down.
    if (name.empty() || name == "." || name == "..")
    {
        return false;
    }
    // Only the parent is tested, so a link is judged by the folder it stands in and not by its
    // target.
    return ConfinedLibraryPath::IsAtOrBelow(root, path.parent_path());
}

// If "kick.wav" is taken, the next names tried are "kick(1).wav", "kick(2).wav" and so on up to
// maxSuffix. An empty result means that none was free.
std::string FreeEntryName(const fs::path& folder, const std::string& stem,
                          const std::string& extension, int maxSuffix)
{
    std::error_code error;
    for (int n = 0; n <= maxSuffix; ++n)
    {
        const std::string name =
            n == 0 ? stem + extension : stem + "(" + std::to_string(n) + ")" + extension;
        // symlink_status doesn't follow links, so a link with a missing target still counts as
        // taken.
        if (!fs::exists(fs::symlink_status(folder / name, error)))
        {
            return name;
        }
    }
    return {};
}

bool CopyNewFile(const fs::path& source, const fs::path& target, std::error_code& error)
{
    error.clear();
    if (!fs::is_regular_file(source, error))
    {
        // A directory, for example, is not a regular file but raises no error of its own. Setting
        // one here means the caller finds a reason in error whenever the result is false.
        if (!error)
        {
            error = std::make_error_code(std::errc::not_supported);
        }
        return false;
    }
    if (fs::copy_file(source, target, fs::copy_options::none, error))
    {
        return true;
    }
    // With file_exists the target was there before and must be kept. After another failure it may
    // be a partial copy, so it is removed, and the separate error code keeps the original reason
    // for the caller.
    if (error != std::errc::file_exists)
    {
        std::error_code ignored;
        fs::remove(target, ignored);
    }
    return false;
}

bool RemoveBankFolder(const fs::path& kindFolder, const std::string& name)
{
    // One safe name strictly below the kind folder: "", "." or ".." would reach further. The
    // folder as the row names it: a link among the banks is confined by where it points.
    if (!ConfinedLibraryPath::Join(kindFolder, {name}, "DeleteBank", kSampleCategory))
    {
        return false;
    }
    const fs::path folder = kindFolder / name;
    std::error_code error;
    // Looks at the entry itself, so a link whose target is gone can still be deleted.
    if (!fs::exists(fs::symlink_status(folder, error)))
    {
        return false;
    }
    // remove_all removes a link itself and not what it points to. It can fail halfway, so false
    // does not mean that the folder is untouched.
    fs::remove_all(folder, error);
    if (error)
    {
        CLog::Log(kSampleCategory, LogLevel::Error, "Cannot delete ", QuotedPath(folder), ": ",
                  error.message());
        return false;
    }
    return true;
}

bool RemoveSampleFile(const fs::path& file, const fs::path& userKind, const fs::path& factoryKind,
                      bool factoryWritable, const char* who, const char* refusal)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    // A file that is already gone gives false without a log entry, unlike the refusals and
    // failures below.
    if (error || !fs::exists(status))
    {
        return false;
    }
    const bool inUser = EntryIsBelow(userKind, file);
    // Factory entries qualify only when factoryWritable is set; user entries qualify regardless of
    // it.
    const bool inFactory = factoryWritable && EntryIsBelow(factoryKind, file);
    // Both conditions must hold: a regular file or a link, and a place below an allowed kind
    // folder. A directory is therefore refused even in the right place.
    if (!(fs::is_regular_file(status) || fs::is_symlink(status)) || !(inUser || inFactory))
    {
        CLog::Log(kSampleCategory, LogLevel::Error, who, " Refused to delete ", QuotedPath(file),
                  ": ", refusal);
        return false;
    }
    // remove returns false without an error if the file vanished after the check above; that
    // counts as a failure too.
    if (!fs::remove(file, error) || error)
    {
        CLog::Log(kSampleCategory, LogLevel::Error, "Cannot delete ", QuotedPath(file), ": ",
                  error.message());
        return false;
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
