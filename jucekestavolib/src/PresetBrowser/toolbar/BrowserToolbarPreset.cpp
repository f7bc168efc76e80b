/*
 * Connects the toolbar's buttons, keys, signals and popups to the preset manager and the preset
 * browser. A step or a menu choice first makes a preset the browser's current result, then shows
 * its name at once and starts a timer; the load itself runs in the timer callback, so quick steps
 * collapse into one load. News from the manager comes back through the listener methods, which
 * refresh the name, the heart, the browser's current row and the signals. The toolbar of part 0
 * registers with the browser and binds the buttons; toolbars of other parts skip this and show a
 * child of a multi preset. Children must be bound before the final initialisation, which fills
 * them with the current preset.
 */
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/page/PresetBrowser.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "PresetBrowser/presetui/IPresetSavePopup.h"
#include "Resources.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/ProductTable.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Signals in registration order: (name, kind) with kind 0 none, 1 int, 2 text.
constexpr std::array<std::pair<const char*, int>, 26> kSignals = {{
    {"CustomItemClicked", 1},
    {"LoadAnyPreset", 0},
    {"LoadPreset", 0},
    {"LoadPresetMulti", 0},
    {"IsPlaylistPreset", 1},
    {"ChangeCurrentPresetName", 2},
    {"ChangeCurrentPresetMultiName", 2},
    {"StartLoadPresetMulti", 0},
    {"StopLoadPresetMulti", 0},
    {"StartLoadPreset", 0},
    {"StopLoadPreset", 0},
    {"OpenAudioSettings", 0},
    {"OpenAbout", 0},
    {"ImportSuccessful", 0},
    {"Save", 1},
    {"SaveDone", 0},
    {"TutoClicked", 0},
    {"ZoomIn", 0},
    {"ZoomOut", 0},
    {"PresetLoadedAllDone", 0},
    {"DeletePreset", 0},
    {"DeletePlaylistPreset", 0},
    {"IsStandalone", 1},
    {"CreateNewPlaylist", 0},
    {"PresetSelectedInToolbar", 0},
    {"DiscoverSimilarPresets", 0},
}};

// The five buttons every toolbar has, in the order of the members.
constexpr std::array<const char*, 5> kMandatory = {
    BrowserToolbarPreset::kPresetButton, BrowserToolbarPreset::kSettingsButton,
    BrowserToolbarPreset::kNextButton, BrowserToolbarPreset::kPreviousButton,
    BrowserToolbarPreset::kFavoriteButton};

// Empty pieces are dropped and spaces are kept: "Bass,,Pad" gives "Bass" and "Pad", while "Bass,
// Pad" gives "Bass" and " Pad". An empty text gives an empty list.
std::vector<std::string> SplitAtComma(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// The number of bytes of the UTF-8 character that starts with `lead`.
std::size_t CharacterLength(unsigned char lead)
{
    // The high bits of the lead byte tell the length: 0xC3 masked with 0xE0 is 0xC0, so "é" takes
    // two bytes.
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // A continuation byte or an invalid lead counts as one byte, so a scan over malformed text
    // still moves forward and ends.
    return 1;
}

// The byte offsets where each character of the text starts, then the text's length.
std::vector<std::size_t> CharacterStarts(const std::string& text)
{
    // The list has one entry more than the text has characters, so its size minus one is the
    // character count. "aé" is three bytes long and gives 0, 1, 3; an empty text gives just 0.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();)
    {
        starts.push_back(at);
        // A character cut off at the end of the text can push the position past the size. That
        // ends the loop, and the last entry is the size itself, so no offset lies outside the
        // text.
        at += CharacterLength(static_cast<unsigned char>(text[at]));
    }
    starts.push_back(text.size());
    return starts;
}

// The row of the results that holds the manager's current preset: its file, else (a preset the
// host restored or the plug-in opened on has no file of its own) its factory flag, bank and name.
std::int32_t FindCurrentPresetRow(const PresetBrowserModel& model, const PresetDataId& identity,
                                  const std::string& path)
{
    // The error code keeps a bad path from throwing. On failure the canonical form is empty, and
    // the search goes on with the path as given.
    std::error_code error;
    const std::string canonical =
        path.empty() ? std::string() : std::filesystem::weakly_canonical(path, error).string();
    // The file is searched through all rows before any identity is compared, so a row with the
    // right file wins over an earlier row that merely has the same name. Rows without a file are
    // skipped; otherwise an empty path would match them.
    for (std::size_t row = 0; row < model.mResultRows.size(); ++row)
    {
        const std::string& rowPath = model.mResultRows[row].path;
        if (!rowPath.empty() && (rowPath == path || rowPath == canonical))
            return static_cast<std::int32_t>(row);
    }
    // The instrument has to match as well, so equal names in equal banks of two instruments stay
    // apart. With duplicates the first row wins.
    for (std::size_t row = 0; row < model.mResultRows.size(); ++row)
    {
        const PresetDataId& id = model.mResultRows[row].id;
        if (id.isFactory == identity.isFactory && id.pack == identity.pack &&
            id.name == identity.name && id.instrumentId == identity.instrumentId)
            return static_cast<std::int32_t>(row);
    }
    return -1;
}

// The width is rounded up, so a text that passes a comparison with the available width doesn't
// exceed it by a fraction of a pixel. Whitespace counts, which matters for names cut right after a
// space.
float MeasureText(const juce::Font& font, const std::string& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, ToJuceString(text), 0.0f, 0.0f);
    return std::ceil(glyphs.getBoundingBox(0, -1, true).getWidth());
}
} // namespace

// 64-bit FNV-1a: each byte is mixed in with XOR, then multiplied, with the product wrapping at 64
// bits. PickBackgroundVariant takes its picture number from this value, so another hash would give
// presets other pictures. An empty text returns the start value.
std::uint64_t Fnv1aHash::Of(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
    {
        // Without the cast a byte from 0x80 up could be sign-extended where char is signed, and
        // names with accents would hash differently between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Lets the type serve as a hash functor. Where size_t has 32 bits the upper half is cut off, so
// code that needs the same number everywhere has to use Of.
std::size_t Fnv1aHash::operator()(const std::string& text) const
{
    return static_cast<std::size_t>(Of(text));
}

// The manager may be null: the toolbar is then built without listening to one, and most methods
// test for it before use. A part number of 0 stands for the whole preset, a number from 1 up for
// that child of a multi preset.
BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager,
                                           bool standalone, std::int32_t hostKind,
                                           std::int32_t partNumber)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mPresetManager(presetManager)
    , mPartNumber(partNumber)
    , mStandalone(standalone)
    , mHostKind(hostKind)
    , mPresetMenu(presetManager, 2, true)
    , mVersionMessage(std::string("This preset can't be opened in this version of ") +
                      kProductName + ".\nPlease update to the latest version.")
{
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);
    // The emit methods look signals up by name in maps that are filled here, so an emit before
    // this point would find nothing.
    RegisterSignalsAndSlots();
    setWantsKeyboardFocus(true);
}

// Takes the toolbar out of everything that holds a pointer to it: the timer, the buttons, the
// tutorial editor registration, the manager and the browser.
BrowserToolbarPreset::~BrowserToolbarPreset()
{
    // A load scheduled by a step never runs after the toolbar.
    stopTimer(kLoadTimer);
    // A slot is null when its button was deleted earlier or when this toolbar belongs to a part
    // and never looked its buttons up.
    for (std::size_t i = 0; i < kMandatory.size(); ++i)
        if (Button* button = *ButtonSlots(i))
            button->RemoveListener(this);
    // The tool windows go with the toolbar; the builder forgets a tutorial editor first.
    if (mTutorialEditorWindow != nullptr && mBuilder != nullptr)
        if (DeclarativeUI::ITutoEditorListener* editor =
                mTutorialEditorWindow->GetTutoEditorListener())
            if (mBuilder->GetTutoEditorListener() == editor)
                mBuilder->SetTutoEditorListener(nullptr);
    mTutorialEditorWindow.reset();
    // The editor rebuilt or closed, the plug-in destroyed: a window whose "Fix All" runs its
    // loop under this goes once that loop has returned.
    ToolbarToolWindow::Release(std::move(mSoundDesignWindow));
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
        // The flag is set for a toolbar that registered itself, so the destruction of a part's
        // toolbar leaves the registration of the main one alone. The controller is fetched with
        // the variant that can return null, since an exception must not leave a destructor.
        if (mRegisteredWithBrowser)
            if (PresetBrowserController* browser = mPresetManager->GetPresetBrowserController())
                browser->ClearToolbar(this);
    }
}

// Gives the address of the member, so callers can assign the button as well as read it. The order
// must match kMandatory, because loops use one index for both: index 2 pairs kNextButton with
// mNextButton. An index above 4 throws std::out_of_range.
Button** BrowserToolbarPreset::ButtonSlots(std::size_t index)
{
    std::array<Button**, 5> slots = {&mPresetButton, &mSettingsButton, &mNextButton,
                                     &mPreviousButton, &mFavoriteButton};
    return slots.at(index);
}

// Throws instead of returning null. Code that may run without a manager or a controller, such as
// FollowCurrentPreset or SetFavoriteButtonState, has to test for both before calling this.
PresetBrowserController& BrowserToolbarPreset::Browser() const
{
    if (mPresetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return mPresetManager->GetPresetBrowserControllerOrThrow();
}

// Passes the file extensions of the layout to the browser controller. A secondary build or a
// missing manager leaves the controller as it is.
void BrowserToolbarPreset::HandExtensions(const XmlNode* node, DeclarativeUI::SShared& shared,
                                          IPresetManager* presetManager)
{
    if (shared.IsSecondaryBuild() || presetManager == nullptr)
        return;
    PresetBrowserController& browser = presetManager->GetPresetBrowserControllerOrThrow();
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // The import extension is read from the node alone, while the backup extension may also come
    // from the predefined style. Both become empty when absent, and the wildcard is updated after
    // both are set.
    browser.mImportExtension = ReadAttributeOrDefault("extension", node, nullptr, "");
    browser.mBackupExtension = ReadAttributeOrDefault("backup-extension", node, style, "");
    browser.UpdateImportFileWildcard();
}

// Reads the toolbar's options from the layout. Attributes read with a null style can be set on the
// node only; the others fall back to the predefined style and then to the default given here.
void BrowserToolbarPreset::ApplyAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const auto& constants = shared.GetDoubleConstants();
    mInlineDelete = ReadBoolAttribute("inline-delete", node, nullptr, false, constants);
    // The path is set only when the attribute is present, so a layout without it keeps the current
    // path instead of replacing it with an empty one.
    if (GetAttributeFromNodeOrStyle("instruments-img-path", node, nullptr) != nullptr)
        SetInstrumentsImagePath(ReadAttributeOrDefault("instruments-img-path", node, nullptr, ""));
    mEnableSave = ReadBoolAttribute("enable-save", node, style, true, constants);
    mUpdateFiltersAfterImport =
        ReadBoolAttribute("update-filters-after-import", node, style, true, constants);
    mPopupShowSubtype = ReadBoolAttribute("popup-show-subtype", node, style, false, constants);
    const bool preserveOrder =
        ReadBoolAttribute("popup-preserve-type-order", node, style, true, constants);
    const std::string characs = ReadAttributeOrDefault("popup-shown-characs", node, style, "");
    mPopupShowSubtypeForTypes =
        SplitAtComma(ReadAttributeOrDefault("popup-show-subtype-for-types", node, style, ""));
    // The menu needs the types before its type menu is configured. The toolbar keeps its own list
    // too, because OpenPresetMenu uses it to decide whether a choice also filters by subtype.
    mPresetMenu.mSubtypeTypes = mPopupShowSubtypeForTypes;
    mPresetMenu.ConfigureTypeMenu(mPopupShowSubtype, characs, preserveOrder);
    // Without the attribute the delay keeps its earlier value. The cast drops the fraction, so
    // 250.9 becomes 250; zero or negative values are raised to 1 when the timer starts.
    if (const std::optional<double> delay =
            EvaluateArithmeticAttribute("preset-load-delay", node, style))
        mLoadDelay = static_cast<std::int32_t>(*delay);
}

// Creates the signals listed in kSignals and binds the slots to this toolbar. The maps own the
// signals while RegisterSignal gets raw pointers, so an entry must not be replaced or erased while
// it is registered.
void BrowserToolbarPreset::RegisterSignalsAndSlots()
{
    for (const auto& [name, kind] : kSignals)
    {
        if (kind == 0)
        {
            auto& signal = mVoidSignals[name];
            signal = std::make_unique<VoidSignal>();
            RegisterSignal(name, signal.get());
        }
        else if (kind == 1)
        {
            auto& signal = mIntSignals[name];
            signal = std::make_unique<IntSignal>();
            RegisterSignal(name, signal.get());
        }
        else
        {
            auto& signal = mStringSignals[name];
            signal = std::make_unique<StringSignal>();
            RegisterSignal(name, signal.get());
        }
    }
    RegisterSlot<void(int32_t)>("SetAudioSettingsEnabled",
                                [this](int32_t value) { mAudioSettingsEnabled = value > 0; });
    // The slot accepts the connection and does nothing, so a layout may connect it without any
    // effect here.
    RegisterSlot<void()>("ResultListChanged", [] {});
    RegisterSlot<void(const std::string&, int32_t)>("NewPresetToLoad",
                                                    [this](const std::string& path, int32_t part)
                                                    { LoadPresetFile(path, part); });
    // The request holds the save-as flag and the part, so both save slots ask for part 0 and
    // differ just in whether the popup opens.
    RegisterSlot<void()>("Save", [this] { Save(SaveRequest{false, 0}); });
    RegisterSlot<void()>("SaveAs", [this] { Save(SaveRequest{true, 0}); });
    RegisterSlot<void()>("OpenSettingsMenu", [this] { ShowSettingsMenu(); });
    RegisterSlot<void()>("ConvertSingleToMulti",
                         [this]
                         {
                             // The argument separates this slot from the one below, which converts
                             // without duplicating the child.
                             if (mPresetManager != nullptr)
                                 mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(true);
                         });
    RegisterSlot<void()>("ConvertSingleToMultiWithoutDuplicatingChild",
                         [this]
                         {
                             if (mPresetManager != nullptr)
                                 mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(false);
                         });
    RegisterSlot<void()>("ConvertMultiToSingle",
                         [this]
                         {
                             if (mPresetManager != nullptr)
                                 mPresetManager->ConvertCurrentEditedPresetFromMultiToSingle();
                         });
    RegisterSlot<void()>("PresetInfoMenuClicked", [this] { ShowPresetInfoMenu(); });
    RegisterSlot<void(int32_t)>("LoadPreviousOrNextPreset",
                                [this](int32_t value)
                                {
                                    // Any value other than 0 steps forward, negative ones
                                    // included; 0 steps back.
                                    if (value != 0)
                                        LoadNextPreset();
                                    else
                                        LoadPreviousPreset();
                                });
    RegisterSlot<void()>("FocusToolbar", [this] { FocusPresetLibButton(); });
}

// A name that isn't among the signals without a value is ignored silently. That includes signals
// of another kind: "Save" carries an int, so it has to go through EmitInt.
void BrowserToolbarPreset::Emit(const std::string& name)
{
    auto found = mVoidSignals.find(name);
    if (found != mVoidSignals.end())
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), name, found->second);
}

void BrowserToolbarPreset::EmitInt(const std::string& name, std::int32_t value)
{
    auto found = mIntSignals.find(name);
    if (found != mIntSignals.end())
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), name, found->second, value);
}

void BrowserToolbarPreset::EmitText(const std::string& name, const std::string& value)
{
    auto found = mStringSignals.find(name);
    if (found != mStringSignals.end())
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), name, found->second, value);
}

// Sets the folder that background pictures are read from. The root gets a closing slash because
// paths are built by plain joining: "art/bmp" leads to "art/bmp/__SIZE__/preset_bg/".
void BrowserToolbarPreset::SetImageRoot(const std::string& root)
{
    mImageRoot = root;
    if (!mImageRoot.empty() && mImageRoot.back() != '/')
        mImageRoot += '/';
    // The marker __SIZE__ stays in this template and is replaced on each picture update, so the
    // size folder used is the one valid at that moment.
    mInfoImageFolder = mImageRoot + "__SIZE__/preset_bg/";
    // The scan reads mImageRoot, so it has to follow the assignment above.
    ScanBackgroundFolders();
}

// Binds the named children once they exist. It throws when a mandatory button is missing, so later
// code for part 0 can count on having found all five.
void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    SetImageRoot(std::filesystem::path(Resources::GetInstance().GetResourcesFolder() +
                                       "/images/quillet8_images/bmp/")
                     .lexically_normal()
                     .generic_string());
    // A part's toolbar stops here: it doesn't register with the browser and looks up no buttons,
    // which is why other methods test the button pointers for null.
    if (mPartNumber != 0)
        return;
    Browser().SetToolbar(this);
    mRegisteredWithBrowser = true;
    // The cast gives null for a child of another type as well as for a missing one, and the check
    // below catches both.
    for (std::size_t i = 0; i < kMandatory.size(); ++i)
        *ButtonSlots(i) = dynamic_cast<Button*>(FindChildByName(kMandatory[i], true));
    // The library button and the banner are optional; methods that use them do nothing when they
    // are null.
    mLibraryButton = dynamic_cast<Button*>(FindChildByName(kLibraryButton, true));
    mBanner = FindChildByName(kBanner, true);
    if (!IsMandatoryButtonsDefined())
        throw CException("Missing at least one mandatory button",
                         "BrowserToolbarPreset::UpdateAfterChildrenLoading", __LINE__);
    // This loop dereferences each slot without a test and relies on the check just above.
    for (std::size_t i = 0; i < kMandatory.size(); ++i)
        (*ButtonSlots(i))->AddListener(this);
    if (!mPresetButton->GetTextPart().GetEllipsize())
        mPresetButton->GetTextPart().SetEllipsize(true);
    mPresetMenu.mTargetComponent = mPresetButton;
}

bool BrowserToolbarPreset::IsMandatoryButtonsDefined() const
{
    if (mPresetButton != nullptr && mSettingsButton != nullptr && mNextButton != nullptr &&
        mPreviousButton != nullptr && mFavoriteButton != nullptr)
        return true;
    CLog::Log("internal", LogLevel::Error, "Missing mandatory button in toolbar. ");
    return false;
}

// Finishes the setup once components outside the toolbar can be found by name, then shows the
// current preset for the first time.
void BrowserToolbarPreset::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    // Returns null for an unknown name, which fits optional components; the save popup is fetched
    // with GetRequiredComponent instead.
    const auto find = [&shared](const std::string& name) -> DeclarativeUI::SmartComponent*
    {
        const auto& components = shared.GetComponents();
        const auto found = components.find(name);
        return found != components.end() ? found->second : nullptr;
    };
    mInfoImage = find(kInfoImage);
    mUsingPlaylists = shared.IsUsingPlaylists();
    if (mPartNumber == 0)
    {
        InitPopups(shared);
        mBrowserView = dynamic_cast<PresetBrowser*>(Browser().mBrowserView);
        DeclarativeUI::SmartComponent& popup =
            shared.GetRequiredComponent(kSavePopup, "(in BrowserToolbarPreset)", "");
        // The type is checked here at startup, because Save casts this popup to IPresetSavePopup
        // and would otherwise skip a wrong one without a word.
        if (dynamic_cast<IPresetSavePopup*>(&popup) == nullptr)
            throw CException(std::string("Mandatory component ") + kSavePopup +
                                 " is not a preset save popup (in BrowserToolbarPreset)",
                             "BrowserToolbarPreset::InitAfterAllGUILoaded", __LINE__);
        mSavePopup = &popup;
    }
    // Runs after the info picture, the browser view and the save popup are known, so this first
    // refresh already reaches the picture and the view's selection.
    OnCurrentPresetLoaded();
    if (isVisible() && mMessagePopup != nullptr && mPresetManager != nullptr &&
        mPresetManager->GetPresetBrowserController() != nullptr &&
        !Browser().mModel.mCatalogue.IsLoaded())
        ShowMessage(IMessagePopup::kTypeError,
                    "Some critical files are corrupted. Please reinstall your plugin.", {});
    EmitInt("IsStandalone", mStandalone ? 1 : 0);
    // Optional. When it is found, OpenPresetMenu opens this container in place of the popup menu.
    mPopupContainer = dynamic_cast<ATopLevelComponent*>(find(kPopupContainer));
}

// Gives the identity this toolbar stands for, which is a child for a part's toolbar. Without a
// current preset it is a default identity.
PresetDataId BrowserToolbarPreset::GetToolbarPresetId() const
{
    const PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    if (current == nullptr)
        return {};
    // Parts count from 1 and children from 0: part 2 of a preset with three children is
    // children[1], while part 4 falls through to the whole preset. Testing for 1 first keeps a
    // negative part from turning into a huge index in the cast.
    if (mPartNumber >= 1 && static_cast<std::size_t>(mPartNumber) <= current->children.size())
        return current->children[static_cast<std::size_t>(mPartNumber - 1)];
    return current->id;
}

// Puts the text on the button in both states and into the accessible title. The text is remembered
// even without a button, and OnPresetPartChanged compares against it.
void BrowserToolbarPreset::ShowOnPresetButton(const std::string& text, bool notify)
{
    mPresetButtonText = text;
    if (mPresetButton == nullptr)
        return;
    mPresetButton->SetTextInactive(text);
    mPresetButton->SetTextActive(text);
    // A disabled button can't carry the title for a screen reader, so the toolbar itself takes it
    // when the button is disabled or when the toolbar, once it has a parent, is disabled.
    juce::Component* titled = mPresetButton;
    if (!mPresetButton->isEnabled() || (getParentComponent() != nullptr && !isEnabled()))
        titled = this;
    titled->setTitle(ToJuceString(text));
    if (notify)
        if (juce::AccessibilityHandler* handler = titled->getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
    mPresetButton->repaint();
}

// The central refresh after a preset became current. It can run more than once for the same
// preset, and a part's toolbar uses it too, so it tests for every button it touches.
void BrowserToolbarPreset::OnCurrentPresetLoaded()
{
    if (mPresetButton != nullptr && mPresetManager != nullptr)
    {
        const PresetDataId identity = GetToolbarPresetId();
        const std::string marker = mPresetManager->GetModifiedMarker();
        const juce::Font font = mPresetButton->GetTextPart().GetResolvedFont();
        const std::string text = FitPresetName(identity.name, marker, font,
                                               static_cast<float>(mPresetButton->getWidth()));
        // A step has already read the name aloud and set mAnnounced, so the title change stays
        // silent this once. The flag is then cleared, and the next change is announced again.
        ShowOnPresetButton(text, !mAnnounced);
        mAnnounced = false;
    }
    const PresetDataId identity = GetToolbarPresetId();
    // The heart is the liked flag of what is current now: after a load, a step, a host's
    // restore and a like from the page alike.
    if (mFavoriteButton != nullptr && mFavoriteButton->GetToggleState() != identity.isFavorite)
        mFavoriteButton->SetToggleState(identity.isFavorite);
    // The model's current row is set before the browser view syncs its selection with the current
    // preset.
    FollowCurrentPreset(identity);
    if (mPartNumber == 0 && mBrowserView != nullptr)
        mBrowserView->SyncSelectionWithCurrentPreset();
    // Listeners get the end of the load first, then the signal for a single or multi preset, then
    // the general one, and after that the name. Slots connected to several of these see them in
    // this order.
    Emit("StopLoadPreset");
    Emit(identity.mode == PresetDataId::eMode_Multi ? "LoadPresetMulti" : "LoadPreset");
    Emit("LoadAnyPreset");
    EmitPresetName();
    EmitInt("IsPlaylistPreset", IsPlaylistPreset() ? 1 : 0);
    OnPresetNameEmitted();
    // The step buttons and the toolbar are switched on again here, so whatever disabled them
    // during a load need not undo it.
    if (mNextButton != nullptr)
        mNextButton->setEnabled(true);
    if (mPreviousButton != nullptr)
        mPreviousButton->setEnabled(true);
    setEnabled(true);
    UpdatePresetInfoImage(identity);
}

// Carries the current preset over to the menu and, for part 0, to the browser's model. A nameless
// preset or a playlist preset reaches the menu but leaves the browser's current result alone.
void BrowserToolbarPreset::FollowCurrentPreset(const PresetDataId& identity)
{
    // The preset menu ticks the current preset, whichever source made it current.
    mPresetMenu.mSelectedPreset = identity;
    // A step shown and not loaded yet stays the browser's current result.
    if (mPartNumber != 0 || isTimerRunning(kLoadTimer) || mPresetManager == nullptr ||
        mPresetManager->GetPresetBrowserController() == nullptr || identity.name.empty() ||
        identity.playlistPreset > 0)
        return;
    // The steps go from the current preset's row; without one in the results, from none (the
    // first row).
    PresetBrowserModel& model = Browser().mModel;
    const std::int32_t row =
        FindCurrentPresetRow(model, identity, mPresetManager->GetCurrentPresetFilePath());
    if (row < 0)
    {
        model.ClearCurrentPreset();
        return;
    }
    // The row is copied, so the arguments don't refer into mResultRows while the model is being
    // changed.
    const PresetResultRow found = model.mResultRows[static_cast<std::size_t>(row)];
    model.SetCurrentPreset(found, found.path, row);
}

void BrowserToolbarPreset::OnPresetManagerChanged()
{
    UpdateBanner();
    OnCurrentPresetLoaded();
    UpdateFavoriteButton();
}

// Reacts to a change inside the current preset, such as a new name or modified marker. Nothing
// happens while a preset is loading.
void BrowserToolbarPreset::OnPresetPartChanged(const PresetDataId& identity, std::int32_t part,
                                               std::int32_t index)
{
    if (mPresetManager == nullptr || mPresetManager->IsLoadingPreset())
        return;
    if (mPresetButton != nullptr)
    {
        // With part 0 and index -1 the identity passed in is shown directly. In other cases the
        // toolbar looks up its own, since the change may concern a part it doesn't show.
        const PresetDataId shown = (part != 0 || index != -1) ? GetToolbarPresetId() : identity;
        const std::string text = FitPresetName(shown.name, mPresetManager->GetModifiedMarker(),
                                               mPresetButton->GetTextPart().GetResolvedFont(),
                                               static_cast<float>(mPresetButton->getWidth()));
        // Repeated changes that leave the text the same cause neither a repaint nor another screen
        // reader event. The signal below is sent regardless.
        if (text != mPresetButtonText)
            ShowOnPresetButton(text, true);
    }
    EmitPresetName();
}

void BrowserToolbarPreset::OnPresetLoadingFinished()
{
    Emit("PresetLoadedAllDone");
}

// Returns the name with the marker, shortened from the end with "..." until it fits. Cuts fall on
// character starts, so a multi-byte UTF-8 character is never split.
std::string BrowserToolbarPreset::FitPresetName(const std::string& name, const std::string& marker,
                                                const juce::Font& font, float width)
{
    if (MeasureText(font, name) <= width)
        return name + marker;
    const std::vector<std::size_t> starts = CharacterStarts(name);
    const std::size_t length = starts.size() - 1;
    std::string candidate = "..." + marker;
    // The first attempt already drops two characters, which makes room for the dots. "Warm Pad"
    // has eight: k = 2 gives "Warm P...", k = 3 gives "Warm ...", and k = 8 leaves just the dots.
    for (std::size_t k = 2; k <= length; ++k)
    {
        candidate = name.substr(0, starts[length - k]) + "..." + marker;
        if (MeasureText(font, candidate) <= width)
            return candidate;
    }
    // When nothing fits, the result is the dots and the marker, even if these are too wide. A name
    // of one character that doesn't fit gets here without entering the loop.
    return candidate;
}

// Sends the full name with the marker, not the shortened form on the button, so receivers can fit
// it to their own width.
void BrowserToolbarPreset::EmitPresetName()
{
    const PresetDataId identity = GetToolbarPresetId();
    const std::string marker = mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : "";
    EmitText(identity.mode == PresetDataId::eMode_Multi ? "ChangeCurrentPresetMultiName"
                                                        : "ChangeCurrentPresetName",
             identity.name + marker);
}

bool BrowserToolbarPreset::IsPlaylistPreset()
{
    return GetToolbarPresetId().playlistPreset > 0;
}

void BrowserToolbarPreset::UpdateBanner()
{
    if (mBanner != nullptr)
        mBanner->SetText(GetInstrumentName(ProductTable::kThisInstrumentId, false));
}

// Takes the liked flag of the whole current preset, not of a part's child. Without a current
// preset the heart is off.
void BrowserToolbarPreset::UpdateFavoriteButton()
{
    const PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    SetFavoriteButtonState(current != nullptr && current->id.isFavorite);
}

void BrowserToolbarPreset::SetFavoriteButtonState(bool liked)
{
    if (mFavoriteButton != nullptr && mFavoriteButton->GetToggleState() != liked)
        mFavoriteButton->SetToggleState(liked);
    // Both pointers are tested first because Browser() throws when either is missing.
    if (mPresetManager != nullptr && mPresetManager->GetPresetBrowserController() != nullptr)
        Browser().HWShowCurrentPreset(false);
}

// Saves nothing itself: it emits the signal, and what is connected to it decides what follows.
void BrowserToolbarPreset::RequestSave()
{
    EmitInt("Save", 1);
}

void BrowserToolbarPreset::FocusPresetLibButton()
{
    if (mLibraryButton != nullptr)
        mLibraryButton->grabKeyboardFocus();
}

void BrowserToolbarPreset::ClosePresetPopup()
{
    if (mPopupContainer != nullptr)
        mPopupContainer->CloseComponent();
}

bool BrowserToolbarPreset::IsPopupShown() const
{
    return (mSavePopup != nullptr && mSavePopup->isVisible()) ||
           (mPopupContainer != nullptr && mPopupContainer->isVisible());
}

void BrowserToolbarPreset::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                   const juce::MouseEvent&)
{
    // Must come before the comparisons: a button that was deleted or not bound is null too, and a
    // null component would count as a click on it.
    if (component == nullptr)
        return;
    if (component == mPresetButton)
        OpenPresetMenu();
    else if (component == mSettingsButton)
    {
        // A toggle opens the menu when the click switched it on; a momentary one at every click.
        if (!mSettingsButton->IsToggle() || mSettingsButton->GetToggleState())
            ShowSettingsMenu();
    }
    else if (component == mNextButton)
        LoadNextPreset();
    else if (component == mPreviousButton)
        LoadPreviousPreset();
    else if (component == mFavoriteButton)
        Browser().LikeCurrentPreset(mFavoriteButton->GetToggleState());
}

// Forgets a deleted button, so neither the destructor nor a later refresh touches freed memory.
// The cast to the base class makes the addresses comparable.
void BrowserToolbarPreset::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    for (Button** button : {&mPresetButton, &mSettingsButton, &mNextButton, &mPreviousButton,
                            &mFavoriteButton, &mLibraryButton})
        if (*button != nullptr && static_cast<DeclarativeUI::SmartComponent*>(*button) == component)
            *button = nullptr;
}

// Returns true for the keys it consumes, which keeps them from going further; the rest goes to the
// base class.
bool BrowserToolbarPreset::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::downKey)
    {
        LoadNextPreset();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::upKey)
    {
        LoadPreviousPreset();
        return true;
    }
    const juce::ModifierKeys modifiers = key.getModifiers();
    // Alt is excluded because AltGr arrives as Ctrl plus Alt on Windows, and typing a character
    // with it should not trigger a shortcut.
    const bool ctrlOnly = modifiers.isCtrlDown() && !modifiers.isAltDown();
    const juce::juce_wchar character = key.getTextCharacter();
    const int code = key.getKeyCode();
    // With Ctrl held, the text character can be a control code instead of the letter, so the key
    // code is compared as well.
    if (ctrlOnly && (character == 'L' || character == 'l' || code == 'L' || code == 'l'))
    {
        if (mFavoriteButton != nullptr)
        {
            // A click, so that the toggle and the like follow as for the mouse.
            const juce::Point<float> origin;
            const juce::MouseEvent down(juce::Desktop::getInstance().getMainMouseSource(), origin,
                                        juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, mFavoriteButton, mFavoriteButton,
                                        juce::Time::getCurrentTime(), origin,
                                        juce::Time::getCurrentTime(), 1, false);
            // Both halves are needed for a click, and the release happens at the position of the
            // press so that it doesn't count as a drag.
            mFavoriteButton->mouseDown(down);
            mFavoriteButton->mouseUp(down.withNewPosition(origin));
        }
        return true;
    }
    if (ctrlOnly && code >= '1' && code <= '9')
    {
        if (mBrowserView != nullptr && mBrowserView->GetResultList() != nullptr)
            mBrowserView->GetResultList()->keyPressed(key);
        // Ctrl with a digit from 1 to 9 is meant for the result list and counts as handled even
        // when there is no list.
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void BrowserToolbarPreset::LoadNextPreset()
{
    Step(true);
}

void BrowserToolbarPreset::LoadPreviousPreset()
{
    Step(false);
}

// Common path of the buttons, the arrow keys and the slot. It selects the neighbouring result in
// the browser; the load follows by timer.
void BrowserToolbarPreset::Step(bool next)
{
    // No step is taken while the save popup or its message is open, so the preset being saved
    // doesn't change underneath it.
    if (mSavePopup != nullptr)
    {
        if (mSavePopup->isVisible())
            return;
        if (auto* helper = dynamic_cast<PopupsHelper*>(mSavePopup))
            if (MessagePopup* message = helper->GetMessagePopup())
                if (message->isVisible())
                    return;
    }
    CLog::Log("preset", LogLevel::Notice,
              next ? "Load Next Preset - val:" : "Load Previous Preset - val:", 1);
    // These handlers get the first chance at a step; when one returns true, the browser's results
    // aren't touched.
    if (next ? HandleNext() : HandlePrevious())
        return;
    PresetBrowserController& browser = Browser();
    const std::int32_t selected =
        next ? browser.SelectNextResult(true) : browser.SelectPreviousResult(true);
    // A negative row means that there was nothing to select, so the shown name and a pending load
    // stay as they are.
    if (selected < 0)
        return;
    ShowSelectedPresetAndScheduleLoad();
}

void BrowserToolbarPreset::ShowSelectedPresetAndScheduleLoad()
{
    ScheduleCurrentResultLoad(false);
}

void BrowserToolbarPreset::TakeBrowserPreset()
{
    ScheduleCurrentResultLoad(true);
}

// Shows the browser's current result as if it were loaded and starts the timer that loads it. The
// result must therefore be set in the model beforehand.
void BrowserToolbarPreset::ScheduleCurrentResultLoad(bool fromMenu)
{
    PresetBrowserController& browser = Browser();
    const PresetBrowserModel& model = browser.mModel;
    const std::string path = model.mCurrentPresetPath;
    // A menu's choice without a file has nothing to load.
    if (!browser.IsLoadableResult(path) || (fromMenu && path.empty()))
        return;
    // The timer loads this path. Each new step overwrites it, so after several quick steps just
    // the last preset is loaded.
    mLastStepPath = path;
    const PresetDataId& identity = model.mCurrentPreset;
    mLastStepName = identity.name;
    if (fromMenu)
        CLog::Log("preset", LogLevel::Notice,
                  "PreviousNextReloadTimer Selected : " + identity.name + " " + path);
    else
        CLog::Log("preset", LogLevel::Notice,
                  "PreviousNextReloadTimer Selected : " + identity.pack + "," + identity.name);
    // The name appears here without marker or shortening; OnCurrentPresetLoaded replaces it with
    // the fitted text once the preset is loaded.
    if (mPresetButton != nullptr)
    {
        mPresetButtonText = identity.name;
        mPresetButton->SetTextInactive(identity.name);
        mPresetButton->SetTextActive(identity.name);
        const juce::String title = ToJuceString(identity.name);
        mPresetButton->setTitle(title);
        // A focused button reports its new title itself. Without the focus a screen reader may
        // ignore a title change, so the name is posted as an announcement.
        if (mPresetButton->hasKeyboardFocus(false))
        {
            if (juce::AccessibilityHandler* handler = mPresetButton->getAccessibilityHandler())
                handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
        }
        else
        {
            juce::AccessibilityHandler::postAnnouncement(
                title, juce::AccessibilityHandler::AnnouncementPriority::medium);
        }
        // Keeps OnCurrentPresetLoaded from announcing the same name a second time.
        mAnnounced = true;
        mPresetButton->repaint();
    }
    // Restarting the timer makes the delay count from the last step. With a delay of 300 ms and
    // steps at 0, 200 and 400 ms, one load starts at about 700 ms.
    stopTimer(kLoadTimer);
    startTimer(kLoadTimer, std::max(mLoadDelay, 1));
}

void BrowserToolbarPreset::timerCallback(int timerId)
{
    if (timerId != kLoadTimer)
        return;
    // JUCE timers repeat until stopped, so without this the preset would load again and again. It
    // also has to precede the load: FollowCurrentPreset ignores a new current preset while this
    // timer runs.
    stopTimer(kLoadTimer);
    PresetBrowserController& browser = Browser();
    UpdatePresetInfoImage(browser.GetPresetIdentityByPath(mLastStepPath));
    browser.LoadPresetFromPath(1, 0, mLastStepPath, 3);
}

// Loads at once, without the delay of a step. A part's toolbar asked for part 0 redirects the file
// to its own part: on the toolbar of part 2, a request for part 0 loads into part 2, while a
// request for part 3 stays with part 3.
void BrowserToolbarPreset::LoadPresetFile(const std::string& path, std::int32_t part)
{
    if (part != 0 || mPartNumber == 0)
    {
        Browser().LoadPresetFromPath(1, part, path, 3);
        return;
    }
    if (path.empty())
        return;
    CLog::Log("preset", LogLevel::Notice, "A preset loaded on the toolbar of part ", mPartNumber,
              " goes into that part: ", path);
    Browser().LoadPresetFromPath(1, mPartNumber, path, 3);
}

// Lets the user choose a preset, brings the browser's filters in line with the choice, then
// schedules the load like a step.
void BrowserToolbarPreset::OpenPresetMenu()
{
    if (mPresetButton == nullptr)
        return;
    if (mPopupContainer != nullptr)
    {
        mPopupContainer->OpenComponent();
        return;
    }
    PresetBrowserController& browser = Browser();
    mPresetMenu.mTargetComponent = mPresetButton;
    mPresetButton->SetToggleState(true);
    const std::int32_t chosen = mPresetMenu.ShowPopupMenu(PresetPopupMenu::eKind_Types, true);
    // Tested again because the button may have been deleted while the menu was open, in which case
    // onSmartComponentDeleted has set it to null.
    if (mPresetButton != nullptr)
        mPresetButton->SetToggleState(false);
    // Zero or less means that the menu closed without a choice.
    if (chosen <= 0)
        return;
    // Copied now, because FollowCurrentPreset writes the same field whenever a preset becomes
    // current.
    const PresetDataId identity = mPresetMenu.mSelectedPreset;
    const std::string path = browser.GetPresetFileOfId(identity);
    PresetBrowserModel& model = browser.mModel;
    // When the chosen file is already among the results, the user's filters stay. They are reset
    // only if they would hide the preset.
    bool listed = false;
    for (const PresetResultRow& row : model.mResultRows)
        listed = listed || (!path.empty() && row.path == path);
    if (!listed)
    {
        browser.ResetFilters(true);
        Emit("PresetSelectedInToolbar");
        // Entries up to mAllPresetsEntryCount leave the filters empty; those after them also
        // select the preset's type. With a count of 40, entry 12 shows all presets and entry 41
        // narrows the list to one type.
        if (chosen > mPresetMenu.mAllPresetsEntryCount)
        {
            browser.mTypesController.SetSelection({identity.type}, false);
            const bool subtypes =
                mPopupShowSubtype ||
                std::find(mPopupShowSubtypeForTypes.begin(), mPopupShowSubtypeForTypes.end(),
                          identity.type) != mPopupShowSubtypeForTypes.end();
            // The subtype is selected only where the menu shows subtypes for this type, so the
            // filters match what the user could see.
            if (subtypes && !identity.subtype.empty())
                browser.mSubtypesController.SetSelection({identity.subtype}, false);
        }
        // The filter list and the results are refreshed once, after all selections are made.
        browser.mActiveFilterList.Refresh();
        browser.RefreshResults(true, true);
    }
    // A choice without a file leaves the browser with no current result, so the previous one can't
    // be mistaken for it.
    if (path.empty())
    {
        model.ClearCurrentPreset();
    }
    else if (identity.instrumentId != 0)
    {
        PresetResultRow row;
        row.id = identity;
        row.path = path;
        // The row is given as -1 because the choice came from the menu and is not tied to a
        // position in the results.
        model.SetCurrentPreset(row, path, -1);
    }
    ShowSelectedPresetAndScheduleLoad();
}

void BrowserToolbarPreset::Save(SaveRequest request)
{
    PresetBrowserController& browser = Browser();
    // Read before PrepareToolbarSave gets the request: the popup is given the part that was asked
    // for, while mSavePart takes the one the request holds afterwards.
    const std::int32_t askedPart = request.part;
    PresetDataId identity = browser.PrepareToolbarSave(request);
    mSavePart = request.part;
    // Saving under a new name ends here with the popup, which receives this toolbar; nothing is
    // written yet. Without a suitable popup the request has no effect.
    if (request.saveAs)
    {
        if (auto* popup = dynamic_cast<IPresetSavePopup*>(mSavePopup))
        {
            popup->SetPresetToSave(identity, this, askedPart);
            popup->ShowSavePopup();
        }
        return;
    }
    // Whole seconds since the epoch of the system clock.
    identity.saveTime =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    OnPresetSave(identity, false);
}

// Writes the preset to the part in mSavePart, which Save has to set beforehand. "SaveDone" is sent
// on success only; a failure goes to the log and leaves listeners without a signal.
void BrowserToolbarPreset::OnPresetSave(const PresetDataId& identity, bool)
{
    if (Browser().SavePresetWithIdentity(identity, mSavePart))
    {
        Emit("SaveDone");
        return;
    }
    CLog::Log("preset", LogLevel::Error, "could not save preset ... " + identity.ToString());
}

// Releases the step buttons if they are toggled on. ShowLoadResult uses it too when a load starts.
void BrowserToolbarPreset::OnSavePopupClosed()
{
    if (mNextButton != nullptr)
        mNextButton->SetToggleState(false);
    if (mPreviousButton != nullptr)
        mPreviousButton->SetToggleState(false);
}

// Fills the message popup and opens it last, when its text and buttons are complete. Buttons
// beyond kButtonCount are ignored.
void BrowserToolbarPreset::ShowMessage(
    std::int32_t type, const std::string& message,
    const std::vector<std::pair<std::string, std::function<void()>>>& buttons)
{
    if (mMessagePopup == nullptr)
        return;
    // An empty message keeps the one the popup shows (SetType clears it).
    const DeclarativeUI::SmartComponent* shown = mMessagePopup->GetMessage();
    // Has to be read before SetType, which clears the text that an empty message is supposed to
    // keep.
    const std::string kept = message.empty() && shown != nullptr ? shown->GetText() : message;
    mMessagePopup->SetType(type);
    if (!kept.empty())
    {
        if (DeclarativeUI::SmartComponent* text = mMessagePopup->GetMessage())
        {
            text->setVisible(true);
            text->SetText(kept);
        }
        mMessagePopup->SetMessage(kept);
    }
    for (std::size_t i = 0; i < buttons.size() && i < IMessagePopup::kButtonCount; ++i)
    {
        IMessagePopup::ButtonSlot& slot = mMessagePopup->GetButtonSlot(i);
        // A slot without a button is skipped together with its entry; the entry doesn't move on to
        // the next slot.
        if (slot.mButton == nullptr)
            continue;
        slot.mButton->SetText(buttons[i].first);
        slot.mButton->ShowComponent();
        slot.mButton->setVisible(true);
        // The callback runs after this method has returned, when the caller's list may be gone, so
        // it holds its own copy. An empty function is allowed and does nothing.
        std::function<void()> action = buttons[i].second;
        slot.mCallback = [action]
        {
            if (action)
                action();
            return true;
        };
        slot.mCloses = true;
    }
    mMessagePopup->OpenComponent();
}

// Code 0 announces the start of a load, whose end is the "StopLoadPreset" from
// OnCurrentPresetLoaded. Code 1 is a missing preset and code 2 one this version can't open; other
// codes open the popup with the text it already has.
void BrowserToolbarPreset::ShowLoadResult(std::int32_t code)
{
    if (code == 0)
    {
        OnSavePopupClosed();
        Emit("StartLoadPreset");
        return;
    }
    // Errors are shown only while the toolbar is visible on screen, so a load behind a closed
    // editor opens no popup.
    if (!isShowing() || mMessagePopup == nullptr)
        return;
    std::string message;
    if (code == 1)
        message = "The preset can't be found.";
    else if (code == 2)
    {
        if (mVersionMessage.empty())
            return;
        message = mVersionMessage;
    }
    ShowMessage(IMessagePopup::kTypeError, message, {});
}

// Counts the picture variants of each preset type: a folder "Bass" with three subfolders is stored
// as "Bass" and 3. Old counts go first, so a missing folder leaves the map empty and presets use
// the default picture.
void BrowserToolbarPreset::ScanBackgroundFolders()
{
    mVariantCounts.clear();
    const std::string sizeFolder = KestavoImageManager::GetInstance().GetSizeFolder();
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::path(mImageRoot) / sizeFolder / "preset_bg";
    if (!std::filesystem::is_directory(folder, error))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (!entry.is_directory(error))
            continue;
        std::int32_t count = 0;
        // A folder that can't be opened yields no entries and counts as 0, which
        // PickBackgroundVariant treats like an unknown type.
        for (const auto& inner : std::filesystem::directory_iterator(entry.path(), error))
            if (inner.is_directory(error))
                ++count;
        mVariantCounts.emplace(entry.path().filename().string(), count);
    }
}

// Chooses the variant by the hash of the name, so a preset keeps its picture between sessions as
// long as the number of variants stays the same. The folders must be named from 1 up to the count.
std::string BrowserToolbarPreset::PickBackgroundVariant(const PresetDataId& identity) const
{
    const auto found = mVariantCounts.find(identity.type);
    // The test for zero also protects the modulo below.
    if (found == mVariantCounts.end() || found->second <= 0)
        return {};
    const std::uint64_t hash = Fnv1aHash::Of(identity.name);
    // The remainder runs from 0 to count - 1, hence the + 1: with three variants and a remainder
    // of 2, the type "Bass" gives "Bass/3/".
    return identity.type + "/" +
           std::to_string(hash % static_cast<std::uint64_t>(found->second) + 1) + "/";
}

// Builds the picture's path from the template, the size folder and the variant. With root "art/",
// size folder "2x" and variant "Pad/2/" it is "art/2x/preset_bg/Pad/2/PRESET-INFO.png".
void BrowserToolbarPreset::UpdatePresetInfoImage(const PresetDataId& identity)
{
    if (mInfoImage == nullptr)
        return;
    std::string variant = PickBackgroundVariant(identity);
    if (variant.empty())
        variant = "Default/";
    // A copy is edited, so the member keeps its marker for the next call.
    std::string folder = mInfoImageFolder;
    const std::string sizeFolder = KestavoImageManager::GetInstance().GetSizeFolder();
    const std::size_t at = folder.find("__SIZE__");
    // 8 is the length of "__SIZE__" and has to change together with the marker.
    if (at != std::string::npos)
        folder.replace(at, 8, sizeFolder);
    const std::string path = std::filesystem::path(folder + variant + "PRESET-INFO.png")
                                 .lexically_normal()
                                 .generic_string();
    mInfoImagePath = path;
    mInfoImage->SetImageFromFile("bg-image", path);
    mInfoImage->repaint();
}
} // namespace Kestavo::JuceKestavoLib
