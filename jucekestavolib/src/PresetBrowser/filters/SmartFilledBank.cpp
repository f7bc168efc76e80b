/*
 * Gives a bank filter widget a right-click menu that deletes, renames or exports a bank and sets
 * or removes its image. A click on a bank button is turned into a menu, the chosen id goes through
 * one switch, and the popups call back into the method that does the work. Bank changes are handed
 * to the browser controller, while image files are written and removed here. The delete path keeps
 * the bank name in a member between the menu and the confirmation; the rename path carries it
 * inside the popup's callback. After an image change the caches are emptied first and the widgets
 * refreshed last.
 */
#include "PresetBrowser/filters/SmartFilledBank.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/PresetNameRules.h"
#include "Preset/SafeFileWrite.h"
#include "PresetBrowser/controller/IPresetToolbarView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/controller/PresetInfoEdit.h"
#include "PresetBrowser/controller/SmartFilledController.h"
#include "Resources.h"
#include "Vocabulary/CatalogueRepairTable.h"
#include "Vocabulary/ProductTable.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace fs = std::filesystem;
using DeclarativeUI::SmartComponent;

namespace
{
/** This instrument's catalogue key when the widget has no browser controller. */
constexpr std::int32_t kOwnInstrument = 12;
// Used both as the font height and as the side of the box around the glyph, so the two stay in
// step.
constexpr float kIconSize = 16.0f;
// Starting size in bytes of the PNG encoding buffer, not a limit: the stream grows when an image
// needs more.
constexpr int kPngBufferSize = 16384;

/** Whether the folder lies below the per-user data folder that Resources resolves (its
    "Kestavo" folder), the only place images are written: the shared folder may be an installed,
    read-only one. */
bool IsInUserDataFolder(const fs::path& folder)
{
    const std::string& root = Resources::GetInstance().GetProgramDataPath();
    // With an empty root the joined path would be the relative folder "Kestavo", resolved against
    // the working directory, so an unknown data folder counts as not writable.
    if (root.empty())
        return false;
    return ConfinedLibraryPath::IsBelow(fs::u8path(root) / "Kestavo", folder);
}

// Fills one button slot of a popup. The callback is stored even when the slot has no button, and
// it replaces whatever an earlier use of the same popup left there.
void ConfigureButton(IMessagePopup& popup, size_t index, const char* text,
                     std::function<bool()> callback)
{
    IMessagePopup::ButtonSlot& slot = popup.GetButtonSlot(index);
    if (slot.mButton != nullptr)
    {
        slot.mButton->SetText(text);
        slot.mButton->ShowComponent();
        slot.mButton->setVisible(true);
    }
    slot.mCallback = std::move(callback);
    slot.mCloses = true;
}

// The text goes both to the popup and, where the layout has one, to its message component, which
// is hidden for an empty message.
void ShowMessageText(IMessagePopup& popup, const std::string& message)
{
    if (SmartComponent* child = popup.GetMessage())
    {
        child->setVisible(!message.empty());
        child->SetText(message);
    }
    popup.SetMessage(message);
}
} // namespace

template <class Base> ISmartFilledBank<Base>::~ISmartFilledBank() = default;

template <class Base> void ISmartFilledBank<Base>::MakeIcons()
{
    const juce::Font font = AFont::GetInstance().GetFont("Kestavo.ttf").withHeight(kIconSize);
    // The order is a contract with GetIcon, which picks by index: delete 0, rename 1, export 2,
    // import 3. The loop runs over mIcons, so this array needs at least as many entries as that
    // one.
    const char* const glyphs[] = {kDeleteGlyph, kRenameGlyph, kExportGlyph, kImportGlyph};
    for (size_t i = 0; i < mIcons.size(); ++i)
    {
        auto icon = std::make_unique<juce::DrawableText>();
        icon->setText(ToJuceString(glyphs[i]));
        icon->setFont(font, true);
        icon->setJustification(juce::Justification::centred);
        icon->setColour(juce::Colours::white);
        icon->setBoundingBox(
            juce::Parallelogram<float>({0.0f, 0.0f}, {kIconSize, 0.0f}, {0.0f, kIconSize}));
        mIcons[i] = std::move(icon);
    }
}

// The returned pointer stays owned by mIcons. Both delete entries share one glyph, and an unknown
// id gives null, which leaves the menu item without an icon.
template <class Base> const juce::DrawableText* ISmartFilledBank<Base>::GetIcon(int id) const
{
    switch (id)
    {
        case kDeleteBankId:
        case kDeleteImageId:
            return mIcons[0].get();
        case kRenameBankId:
            return mIcons[1].get();
        case kExportBankId:
            return mIcons[2].get();
        case kImportImageId:
            return mIcons[3].get();
        default:
            return nullptr;
    }
}

template <class Base>
std::optional<fs::path> ISmartFilledBank<Base>::GetBankImageFile(const std::string& bank) const
{
    PresetBrowserController* browser =
        this->mController != nullptr ? this->mController->mBrowserController : nullptr;
    if (browser == nullptr)
        return std::nullopt;
    // The name itself must be one component: "" or ".." would pass once ".png" is appended.
    if (!IsSafePathComponent(bank))
    {
        CLog::Log("preset", LogLevel::Error, "[BankImage] bank name \"", bank,
                  "\" is not one file name: no image path");
        return std::nullopt;
    }
    const fs::path folder = browser->GetBankImagesFolder();
    if (folder.empty())
        return std::nullopt;
    // A bank called "Pads" gives "<images folder>/Pads.png". The caller still has to handle an
    // empty result, and the file itself need not exist.
    return ConfinedLibraryPath::Join(folder, {bank + ".png"}, "BankImage");
}

template <class Base> bool ISmartFilledBank<Base>::IsFactoryBank(const std::string& bank) const
{
    PresetBrowserController* browser =
        this->mController != nullptr ? this->mController->mBrowserController : nullptr;
    // The built-in list depends on the instrument, so the same name can be a factory bank for one
    // instrument and a user bank for another. The host factory name counts for all of them.
    const std::vector<std::string> factory =
        GetFactoryBanks(browser != nullptr ? browser->mInstrumentKey : kOwnInstrument);
    return std::find(factory.begin(), factory.end(), bank) != factory.end() ||
           bank == PresetBrowserController::kHostFactoryBankName;
}

template <class Base>
juce::PopupMenu ISmartFilledBank<Base>::BuildBankMenu(const std::string& bank) const
{
    juce::PopupMenu menu;
    const auto add = [this, &menu](int id, const std::string& text)
    {
        juce::PopupMenu::Item item(ToJuceString(text));
        item.itemID = id;
        // A menu item owns its image, so it gets a copy and the drawable in mIcons can serve the
        // next menu.
        if (const juce::DrawableText* icon = GetIcon(id))
            item.image = icon->createCopy();
        menu.addItem(std::move(item));
    };
    // Added before the checks below, so without a controller, or for a bank missing from the user
    // list, the menu holds this single entry.
    add(kDeleteBankId, "Delete bank " + bank);
    PresetBrowserController* browser =
        this->mController != nullptr ? this->mController->mBrowserController : nullptr;
    if (browser == nullptr)
        return menu;
    const std::vector<std::string> userBanks = browser->GetPackNamesByFactory(1);
    if (std::find(userBanks.begin(), userBanks.end(), bank) == userBanks.end())
        return menu;
    // Without the shared text-input popup there is nothing to type the new name into.
    if (this->mTextInputPopup != nullptr)
        add(kRenameBankId, "Rename bank " + bank);
    add(kExportBankId, "Export bank " + bank);
    // Effects instruments stop here: their banks can be deleted, renamed and exported but get no
    // image entries.
    if (IsEffectsInstrument(browser->mInstrumentKey))
        return menu;
    add(kImportImageId, "Import image");
    // The error code selects the overload that does not throw; a file that cannot be examined
    // simply counts as no image, and the delete entry is left out.
    std::error_code error;
    if (const std::optional<fs::path> image = GetBankImageFile(bank);
        image && fs::is_regular_file(*image, error))
        add(kDeleteImageId, "Delete image");
    return menu;
}

template <class Base>
void ISmartFilledBank<Base>::onSmartComponentClicked(SmartComponent* component,
                                                     const juce::MouseEvent& event)
{
    auto* item = dynamic_cast<EditableButton*>(component);
    // isPopupMenu also covers the platform's own gesture, such as Ctrl-click on macOS. Anything
    // else, including a click on a component that is not a bank button, keeps the filter's normal
    // behaviour.
    if (item == nullptr || !(event.mods.isRightButtonDown() || event.mods.isPopupMenu()))
    {
        Base::onSmartComponentClicked(component, event);
        return;
    }
    const std::string bank = item->GetText();
    // The button toggled itself on the press: a right click selects nothing.
    const juce::Component::BailOutChecker checker(this);
    // IsSelected holds the true selection, so the button is set back to it. Changing the toggle
    // can run listeners that destroy this widget, hence the check before any member is touched
    // again.
    if (item->GetToggleState() != this->IsSelected(bank))
    {
        item->SetToggleState(this->IsSelected(bank));
        if (checker.shouldBailOut())
            return;
    }
    // Factory banks end here, after the toggle has been restored, so a right click on one has no
    // visible effect.
    if (bank.empty() || IsFactoryBank(bank))
        return;
    const juce::PopupMenu menu = BuildBankMenu(bank);
    // A chooser that has been set replaces the on-screen menu: it returns the chosen id directly
    // and the entry runs before this call returns.
    if (mMenuChooser)
    {
        RunBankMenuEntry(mMenuChooser(menu), bank, *item);
        return;
    }
    // Shown without a modal loop: inside a host the editor must not block the host's loop.
    const juce::Component::SafePointer<juce::Component> self(this);
    // The menu answers later, when the widget or the button may be gone, so both are held by safe
    // pointers and the name is captured by value. A dismissed menu answers 0, which matches no
    // entry.
    const juce::Component::SafePointer<EditableButton> target(item);
    juce::PopupMenu shown(menu);
    shown.showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(item).withMinimumWidth(item->getWidth()),
        [this, self, target, bank](int id)
        {
            if (self != nullptr && target != nullptr)
                RunBankMenuEntry(id, bank, *target);
        });
}

template <class Base>
void ISmartFilledBank<Base>::RunBankMenuEntry(int id, const std::string& bank, SmartComponent& item)
{
    const std::string itemName = item.getName().toStdString();
    switch (id)
    {
        case kDeleteBankId:
            CLog::Log("gui", LogLevel::Info, "Right-Click - Delete ", itemName);
            // Stored before the popup opens, because the "Ok" callback takes no bank and
            // DeleteBank reads this member. Cancelling leaves the name in place until the next
            // delete request overwrites it.
            mBankAwaitingDeletion = bank;
            ShowDeleteConfirmation(bank);
            break;
        case kRenameBankId:
            ShowRenamePopup(bank);
            break;
        case kExportBankId:
        {
            CLog::Log("gui", LogLevel::Info, "Right-Click - Export ", itemName);
            PresetBrowserController* browser =
                this->mController != nullptr ? this->mController->mBrowserController : nullptr;
            if (browser != nullptr && browser->GetToolbar() != nullptr)
                browser->GetToolbar()->ExportBank(bank);
            break;
        }
        case kImportImageId:
        {
            CLog::Log("gui", LogLevel::Info, "Right-Click - Import Pack Image ", itemName);
            DeclarativeUI::FileChooserRequest request;
            request.title = "Import png Image";
            request.filter = "*.png";
            request.flags =
                juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
            // A runner that has been set replaces the modal chooser. An empty result means the
            // user cancelled, and nothing is imported.
            const juce::Array<juce::File> files =
                mFileChooser ? mFileChooser(request)
                             : DeclarativeUI::RunFileChooserModally(request);
            if (!files.isEmpty())
                ImportBankImage(bank, files.getFirst());
            break;
        }
        case kDeleteImageId:
            // An empty image means removal. Unlike deleting a bank, this asks for no confirmation.
            SetBankImage(bank, std::nullopt);
            break;
        default:
            break;
    }
}

template <class Base> void ISmartFilledBank<Base>::ShowDeleteConfirmation(const std::string& bank)
{
    MessagePopup* popup = this->mMessagePopup;
    // Deleting cannot be undone, so without a popup to confirm it the request is logged and
    // dropped.
    if (popup == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "[SmartFilledBank] No MessagePopup: bank ", bank,
                  " is not deleted");
        return;
    }
    popup->SetType(IMessagePopup::kTypeDelete);
    ShowMessageText(*popup, "Are you sure you want to delete bank " + bank +
                                " ? This will delete any presets it contains. This process "
                                "cannot be undone.");
    // The popup is not owned by this widget and may outlive it; the callback therefore tests the
    // safe pointer before it uses "this".
    const juce::Component::SafePointer<juce::Component> self(this);
    ConfigureButton(*popup, 0, "Ok",
                    [this, self]
                    {
                        if (self != nullptr)
                            DeleteBank();
                        return true;
                    });
    ConfigureButton(*popup, 1, "Cancel", [] { return true; });
    popup->OpenComponent();
}

template <class Base> void ISmartFilledBank<Base>::ShowRenamePopup(const std::string& bank)
{
    ITextInputPopup* popup = this->mTextInputPopup;
    if (popup == nullptr)
        return;
    popup->SetTitle(kRenameTitle);
    popup->SetIcon(kRenameGlyph);
    popup->SetText(bank);
    // The popup limits what can be typed to 24 characters from the controller's allowed set. The
    // name is checked again as a save target in RenameBank.
    popup->SetTextRestrictions(kRenameMaxLength, PresetBrowserController::kBankNameCharacters);
    const juce::Component::SafePointer<juce::Component> self(this);
    // The old name is captured by value because the reference passed in need not live until the
    // answer. The callback reports false when the widget is gone or has no browser controller.
    popup->SetOkAction([this, self, bank](ITextInputPopup& answered)
                       { return self != nullptr && RenameBank(bank, answered.GetText()); });
    // The popup is shared, so a cancel action set by an earlier user would otherwise run when this
    // rename is cancelled.
    popup->ClearCancelAction();
    popup->Show();
}

// Tells the user why an operation was not carried out. Without a popup the reason goes to the log
// instead, so it is not lost.
template <class Base> void ISmartFilledBank<Base>::ShowRefusal(const std::string& message)
{
    MessagePopup* popup = this->mMessagePopup;
    if (popup == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "[SmartFilledBank] Operation canceled: ", message);
        return;
    }
    popup->SetType(IMessagePopup::kTypeInfo);
    if (SmartComponent* title = popup->GetTitle())
        title->SetText("Operation canceled");
    ShowMessageText(*popup, message);
    ConfigureButton(*popup, 0, "Ok", [] { return true; });
    popup->OpenComponent();
}

template <class Base> bool ISmartFilledBank<Base>::DeleteBank()
{
    PresetBrowserController* browser =
        this->mController != nullptr ? this->mController->mBrowserController : nullptr;
    if (browser == nullptr)
        return false;
    // The controller refuses protected and unknown banks; that refusal is not shown.
    static_cast<void>(browser->DeleteBank(mBankAwaitingDeletion));
    // True means that the request reached the controller, not that the bank was deleted.
    return true;
}

template <class Base>
bool ISmartFilledBank<Base>::RenameBank(const std::string& oldName, const std::string& newName)
{
    PresetBrowserController* browser =
        this->mController != nullptr ? this->mController->mBrowserController : nullptr;
    if (browser == nullptr)
        return false;
    // Source and target get the same instrument, so the two records handed to the check differ in
    // the pack name alone.
    const std::string instrument = std::to_string(browser->GetCurrentPresetId().instrumentId);
    PresetInfoEdit target;
    target.packName = newName;
    target.instrument = instrument;
    PresetInfoEdit source;
    source.packName = oldName;
    source.instrument = instrument;
    std::string message;
    // The check comes first because it fills in a reason that can be shown. A refused name still
    // returns true; the user learns of it through the refusal popup.
    if (browser->CheckSaveTarget(target, source, message))
        static_cast<void>(browser->RenameBank(oldName, newName));
    else
        ShowRefusal(message);
    return true;
}

template <class Base>
bool ISmartFilledBank<Base>::SetBankImage(const std::string& bank,
                                          const std::optional<juce::Image>& image)
{
    const std::optional<fs::path> target = GetBankImageFile(bank);
    if (!target)
    {
        CLog::Log("preset", LogLevel::Error, "[SetBankImage] no image path for bank \"", bank,
                  "\": nothing changed");
        return false;
    }
    std::error_code error;
    // From here the two cases split: with an image the file is written, without one it is removed.
    // Both go on to the same cache clean-up below, and a failure returns before any cache is
    // touched.
    if (image)
    {
        const fs::path folder = target->parent_path();
        if (!IsInUserDataFolder(folder))
        {
            CLog::Log("preset", LogLevel::Error, "[SetBankImage] ", folder.string(),
                      " is not in the per-user data folder: image not written");
            return false;
        }
        // The images folder may not exist before the first import. The error is not examined here;
        // the outcome of the write below decides.
        fs::create_directories(folder, error);
        // Encoded whole, then written through a temporary file of its own: a failed write
        // keeps the old image.
        juce::MemoryOutputStream encoded(kPngBufferSize);
        std::string writeError;
        // The encoder runs first, and a failure there skips the write. In that case writeError
        // stays empty and the log line ends in empty brackets.
        if (!juce::PNGImageFormat().writeImageToStream(*image, encoded) ||
            !SafeFileWrite::WriteWhole(*target,
                                       std::string_view(static_cast<const char*>(encoded.getData()),
                                                        encoded.getDataSize()),
                                       writeError))
        {
            CLog::Log("preset", LogLevel::Error, "[SetBankImage] could not write ",
                      target->string(), ": image unchanged (", writeError, ")");
            return false;
        }
    }
    else if (fs::exists(*target, error) && !fs::remove(*target, error))
    {
        CLog::Log("preset", LogLevel::Error, "[SetBankImage] could not delete ", target->string(),
                  ": ", error.message());
        return false;
    }
    // Written with forward slashes on every platform. The same string is used to forget and to
    // reload the image, so both calls name the same entry.
    const std::string path = target->generic_string();
    KestavoImageManager::GetInstance().ForgetImage(path);
    // JUCE drops just those cached images that nobody else refers to, so this has to follow the
    // call that makes the image manager forget its own.
    juce::ImageCache::releaseUnusedImages();
    // Each bank can have two remembered paths, for example "Pads" and "Pads_hover". Both are
    // erased so that they are looked up afresh.
    this->mImagePaths.erase(bank);
    this->mImagePaths.erase(bank + "_hover");
    // A new file has to be loaded again, which each widget type does in its own way. After a
    // removal there is nothing to load, and a refresh is enough.
    if (image)
        ReloadBankImage(path);
    else if (this->mController != nullptr)
        this->mController->RefreshComponents();
    return true;
}

template <class Base>
bool ISmartFilledBank<Base>::ImportBankImage(const std::string& bank, const juce::File& file)
{
    // Standard exceptions from reading, decoding or writing end here as a logged false, so they do
    // not escape into the GUI's event handling.
    try
    {
        const std::string path = file.getFullPathName().toStdString();
        if (!file.existsAsFile() || file.getSize() <= 0)
        {
            CLog::Log("preset", LogLevel::Error, "[ImportBankImage] empty or missing file ", path);
            return false;
        }
        const KestavoImageManager::ImageFileSize size =
            KestavoImageManager::ReadImageFileSize(path);
        // The size is read before decoding, so an oversized picture is turned away without
        // allocating its pixels. Even at the limit, 8192 by 8192 at four bytes a pixel takes 256
        // MiB.
        if (!size.mOk || size.mWidth <= 0 || size.mHeight <= 0 || size.mWidth > kMaxImageSide ||
            size.mHeight > kMaxImageSide)
        {
            CLog::Log("preset", LogLevel::Error, "[ImportBankImage] ", path,
                      " is no image of at most ", kMaxImageSide, " pixels a side");
            return false;
        }
        const juce::Image loaded = juce::ImageFileFormat::loadFrom(file);
        // A readable size does not prove that the pixel data decodes, so the loaded image is
        // tested as well.
        if (!loaded.isValid() || loaded.getWidth() <= 0 || loaded.getHeight() <= 0)
        {
            CLog::Log("preset", LogLevel::Error, "[ImportBankImage] ", path, " does not load");
            return false;
        }
        // Cuts the largest centred square. For 300 by 200 the side is 200 and the cut starts at x
        // 50, y 0; for 301 by 200 it also starts at 50, and the odd pixel is lost on the right.
        const int side = std::min(loaded.getWidth(), loaded.getHeight());
        const juce::Image square = loaded.getClippedImage(
            {(loaded.getWidth() - side) / 2, (loaded.getHeight() - side) / 2, side, side});
        // A clipped image still refers to the pixels of the whole picture. The copy holds the
        // square alone, and the full image can be freed.
        return SetBankImage(bank, square.createCopy());
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error, "[ImportBankImage] ", error.what());
        return false;
    }
}

// The template's members are defined in this source file, so each base has to be instantiated
// here, matching the extern declarations in the header. A further base needs a line in both
// places.
template class ISmartFilledBank<SmartFilledWithImage>;
template class ISmartFilledBank<SmartFilledComponent>;

SmartFilledBankImage::SmartFilledBankImageAH::SmartFilledBankImageAH(SmartFilledBankImage& owner)
    : SmartComponentAH(owner, juce::AccessibilityRole::ignored)
{
}

SmartFilledBankImage::~SmartFilledBankImage() = default;

std::unique_ptr<SmartFilledBankImage> SmartFilledBankImage::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    // The base class parses the XML into a temporary widget, whose settings, paddings and corner
    // are passed on. The temporary is destroyed on return.
    std::unique_ptr<SmartFilledWithImage> read = SmartFilledWithImage::Create(node, name, shared);
    return std::make_unique<SmartFilledBankImage>(name, read->GetSettings(),
                                                  read->GetHorizontalPadding(),
                                                  read->GetTopPadding(), read->GetCorner());
}

std::unique_ptr<juce::AccessibilityHandler> SmartFilledBankImage::createAccessibilityHandler()
{
    return std::make_unique<SmartFilledBankImageAH>(*this);
}

void SmartFilledBankImage::DecorateItem(EditableButton& item, const std::string& name,
                                        bool selected, bool matching)
{
    SmartFilledWithImage::DecorateItem(item, name, selected, matching);
    // Set after the base call, so this suffix wins over any title ending assigned there.
    mTitleEnd = kBankSuffix;
}

void SmartFilledBankImage::ReloadBankImage(const std::string& path)
{
    // The file is reloaded before the widgets refill, so that they pick up the new picture and not
    // the old one. The repaint happens even without a controller.
    KestavoImageManager::GetInstance().ReloadImage(path);
    if (mController != nullptr)
        mController->RefreshComponents();
    repaint();
}

SmartFilledBankList::~SmartFilledBankList() = default;

std::unique_ptr<SmartFilledBankList> SmartFilledBankList::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    FilledComponentSettings settings;
    ReadAttributes(settings, node, shared);
    auto list = std::make_unique<SmartFilledBankList>(name, settings);
    // Set here in code, so it applies to every list made through Create, whatever the XML
    // attributes say.
    list->SetFocusAfterClick(false);
    return list;
}

// The path is ignored: this list does not ask the image manager to load the file and just has the
// controller refresh its components.
void SmartFilledBankList::ReloadBankImage(const std::string&)
{
    if (mController != nullptr)
        mController->RefreshComponents();
}
} // namespace Kestavo::JuceKestavoLib
