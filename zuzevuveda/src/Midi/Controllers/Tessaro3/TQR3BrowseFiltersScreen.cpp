/*
 * Shows the values of one browsing filter as a list on the keyboard and keeps it in step with the
 * preset browser. Filter information from the browser drives it: the second text picks the
 * filtering mode, a mode change rebuilds the lines from that mode's filter controller, and the
 * first text picks the selected line. Hardware steps, validation and back go the other way, to the
 * manager. The mode, the selected type and the manager's restore flag link these paths, so the
 * mode must be settled before a line is selected.
 */
#include "Midi/Controllers/Tessaro3/TQR3BrowseFiltersScreen.h"

#include "CLog.h"
#include "Midi/Controllers/MidiControllerBrowser.h"
#include "Midi/Controllers/Tessaro3/TQR3Icons.h"
#include "Midi/OutputHWManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kEmptyListLine1 = "No presets found";
constexpr const char* kEmptyListLine2 = "CLEAR BROWSING FILTERS";
constexpr uint32_t kEmptyListColour = 0xFF000000;

/** Clears the list's Enabled flag for a rebuild and sets it again, also when the rebuild throws.
 */
class DisabledWhileRebuilding
{
public:
    explicit DisabledWhileRebuilding(bool& enabled)
        : mEnabled(enabled)
    {
        // While the list is enabled, AddItem sends a full refresh for each line that lands in the
        // visible window, so a rebuild would send the growing list again and again.
        mEnabled = false;
    }

    ~DisabledWhileRebuilding() { mEnabled = true; }

    DisabledWhileRebuilding(const DisabledWhileRebuilding&) = delete;
    DisabledWhileRebuilding& operator=(const DisabledWhileRebuilding&) = delete;

private:
    bool& mEnabled;
};

/** The instrument icon of a line of the instruments filter: the instrument whose table name is
    the line's; none when the table has no such instrument. */
std::optional<uint16_t> InstrumentLineIcon(const std::string& name)
{
    return TQR3Format::InstrumentIcon(
        JuceKestavoLib::FindInstrumentId(JuceKestavoLib::ResolveInstrumentTableName(name)));
}
} // namespace

TQR3BrowseFiltersScreen::TQR3BrowseFiltersScreen(std::string name, OutputHWManager* manager)
    : TQR3PlainListView(std::move(name), ModeTitle(kTypes), manager)
{
    // Rebuilds without displaying, so that being shown picks up the current names but sends no
    // list from here.
    mShownSignal.connect([this] { UpdateContent(false); });
    if (auto* browser = dynamic_cast<MidiControllerBrowser*>(mControllerBrowser))
    {
        mFilterInfoConnection = browser->ConnectFilterInformation(
            [this](const JuceKestavoLib::FilterInfo& info) { OnFilterInfo(info); });
    }
}

TQR3BrowseFiltersScreen::~TQR3BrowseFiltersScreen() = default;

const char* TQR3BrowseFiltersScreen::ModeTitle(int32_t mode)
{
    switch (mode)
    {
        case kTypes:
            return "TYPES";
        case kInstruments:
            return "INSTRUMENTS";
        case kGenres:
            return "GENRES";
        case kBanks:
            return "BANKS";
        // Subtypes end up here too: their title is the selected type, which UpdateContent
        // supplies.
        default:
            return "";
    }
}

void TQR3BrowseFiltersScreen::DisplayImpl()
{
    // Reflects the last Rebuild. An empty filter gets a two-line notice in place of a title
    // without lines.
    if (mHasLines)
    {
        mList.FullRefresh();
        return;
    }
    using namespace TQR3Format;
    Message message(MessageId::kTwoLineNotice);
    AddLine(message, kLine1Key, Line{kEmptyListLine1, kEmptyListColour, true});
    AddLine(message, kLine2Key, Line{kEmptyListLine2, 0, false});
    SendMessage(message.Serialize());
}

bool TQR3BrowseFiltersScreen::HandleHardwareEvent(const HardwareEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    if (mControllerBrowser == nullptr || mManager == nullptr)
    {
        return TQR3PlainListView::HandleHardwareEvent(event);
    }
    if (const auto* step = std::get_if<HardwareEvent::BrowseStep>(&event->mPayload))
    {
        mManager->BrowseFilter(step->mStep, step->mRemainder, true);
        return true;
    }
    if (const auto* validate = std::get_if<HardwareEvent::Validate>(&event->mPayload))
    {
        // Press and release are both forwarded, and both go on to store the selected line's text.
        mManager->ValidateFilter(validate->mPressed);
        // A subtype is not stored, so the remembered item remains the last one chosen in another
        // mode, which OnFilterInfo can select again later.
        if (mFilteringMode != kSubtypes && mList.mSelected < mList.mLines.size())
        {
            const std::string& text = mList.mLines[mList.mSelected].mText;
            if (!text.empty())
            {
                mManager->SetCategoryFilterItem(text);
            }
        }
        return true;
    }
    if (const auto* back = std::get_if<HardwareEvent::Back>(&event->mPayload))
    {
        if (!back->mPressed)
        {
            // The release is left unhandled; only the press navigates.
            return false;
        }
        // With the notice on screen there is no line to go back from, so the browser itself is
        // told to change and undo its state.
        if (!mHasLines)
        {
            if (auto* browser = dynamic_cast<MidiControllerBrowser*>(mControllerBrowser))
            {
                browser->ChangeState(0, true);
                browser->UndoState();
            }
            return true;
        }
        if (mManager->BrowseBack())
        {
            return true;
        }
        if (JuceKestavoLib::PresetBrowserController* controller = mManager->GetPresetBrowser())
        {
            controller->RefreshResults(true, true);
        }
        // Reported as unhandled even though the results were refreshed, so the caller can still
        // act on the press.
        return false;
    }
    return TQR3PlainListView::HandleHardwareEvent(event);
}

void TQR3BrowseFiltersScreen::UpdateContent(bool display)
{
    mList.mTitle = mFilteringMode == kSubtypes ? mSelectedType : ModeTitle(mFilteringMode);
    {
        // The inner block matters: FullRefresh sends nothing while the list is disabled, so the
        // guard must be gone before Display is called.
        const DisabledWhileRebuilding disabled(mList.mEnabled);
        Rebuild();
    }
    if (display)
    {
        Display(false);
    }
}

bool TQR3BrowseFiltersScreen::SelectElement(size_t /*index*/)
{
    // Accepts any index without acting on it. With a browser and a manager present, validation is
    // consumed in HandleHardwareEvent and never reaches the base class from there.
    return true;
}

void TQR3BrowseFiltersScreen::Rebuild()
{
    const bool hadLines = mHasLines;
    // Copied before Clear, which destroys the lines and resets the selection to 0. The selection
    // is carried over by text because the same name may land on another index.
    const std::string remembered =
        mList.mSelected < mList.mLines.size() ? mList.mLines[mList.mSelected].mText : std::string();
    mList.Clear();
    if (mFilteringMode == kSubtypes)
    {
        // Subtype lines carry no icon of their own and fall back to this one, the icon of their
        // type. Genres and banks get neither.
        mList.mDefaultSideIcon = TQR3Format::TypeIcon(mSelectedType);
    }
    else
    {
        mList.mDefaultSideIcon.reset();
    }
    std::optional<size_t> kept;
    for (const std::string& name : ModeNames())
    {
        if (name.empty())
        {
            continue;
        }
        std::optional<uint16_t> icon;
        if (mFilteringMode == kTypes)
        {
            icon = TQR3Format::TypeIcon(name);
        }
        else if (mFilteringMode == kInstruments)
        {
            icon = InstrumentLineIcon(name);
        }
        mList.AddItem({name, {}, icon});
        if (hadLines && !kept && name == remembered)
        {
            kept = mList.mLines.size() - 1;
        }
    }
    mHasLines = !mList.mLines.empty();
    if (kept)
    {
        // The display that follows a rebuild sends the whole window: nothing is sent here.
        const size_t old = mList.mSelected;
        mList.mSelected = *kept;
        if (old != *kept)
        {
            mList.mSelectionChanged(old, *kept);
        }
    }
}

// Gives a pointer into the preset browser's controller, which keeps ownership; null without a
// manager, without a preset browser or for an unknown mode.
JuceKestavoLib::SmartFilledController* TQR3BrowseFiltersScreen::ModeController() const
{
    JuceKestavoLib::PresetBrowserController* controller =
        mManager != nullptr ? mManager->GetPresetBrowser() : nullptr;
    if (controller == nullptr)
    {
        return nullptr;
    }
    switch (mFilteringMode)
    {
        case kTypes:
            return &controller->mTypesController;
        case kSubtypes:
            return &controller->mSubtypesController;
        case kInstruments:
            return &controller->mVariationsController;
        case kGenres:
            return &controller->mCharacteristicsController;
        case kBanks:
            return &controller->mPacksController;
        default:
            return nullptr;
    }
}

std::vector<std::string> TQR3BrowseFiltersScreen::ModeNames() const
{
    JuceKestavoLib::SmartFilledController* filter = ModeController();
    if (filter == nullptr)
    {
        return {};
    }
    if (mFilteringMode == kSubtypes)
    {
        // The cast relies on ModeController returning the subtypes controller in this mode, hence
        // the check just above.
        return static_cast<JuceKestavoLib::FilterSubtypesController*>(filter)->GetSubtypesOfType(
            mSelectedType);
    }
    return filter->GetAvailableNames();
}

void TQR3BrowseFiltersScreen::SetFilteringModeFromString(const std::string& text)
{
    if (text == "Types")
    {
        SetFilteringMode(kTypes);
    }
    else if (text == "Instruments")
    {
        SetFilteringMode(kInstruments);
    }
    else if (text == "Genres" || text == "Characteristics")
    {
        SetFilteringMode(kGenres);
    }
    else if (text == "Sound Banks")
    {
        SetFilteringMode(kBanks);
    }
    else if (mFilteringMode == kTypes)
    {
        JuceKestavoLib::SmartFilledController* types = ModeController();
        const std::vector<std::string> names =
            types != nullptr ? types->GetAvailableNames() : std::vector<std::string>();
        if (std::find(names.begin(), names.end(), text) == names.end())
        {
            CLog::Log(kControllersCategory, LogLevel::Error, "Cannot set filtering mode to ", text,
                      ": unknown type");
            return;
        }
        CLog::Log(kControllersCategory, LogLevel::Debug, "Setting selected type: ", text);
        // Must precede the mode change, whose rebuild reads the selected type for the title, the
        // icon and the lines.
        mSelectedType = text;
        SetFilteringMode(kSubtypes);
    }
    else if (mFilteringMode != kSubtypes)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, "Cannot set filtering mode to ", text,
                  ": unknown mode");
    }
}

void TQR3BrowseFiltersScreen::SetFilteringMode(int32_t mode)
{
    if (mode == mFilteringMode)
    {
        return;
    }
    const int32_t old = mFilteringMode;
    mFilteringMode = mode;
    UpdateContent(true);
    // Going back from subtypes to types asks for no restore, so the line named by the browser is
    // selected. Other changes raise the flag that OnFilterInfo tests right after the mode is set.
    if (!(old == kSubtypes && mode == kTypes) && mManager != nullptr)
    {
        mManager->SetRestoreFilterSelection(true);
    }
}

void TQR3BrowseFiltersScreen::SetSelected(const std::string& text)
{
    if (text.empty())
    {
        return;
    }
    for (size_t i = 0; i < mList.mLines.size(); ++i)
    {
        if (mList.mLines[i].mText == text)
        {
            // Sends the scroll messages and emits the selection signal, or does nothing when the
            // line is already selected.
            mList.SetSelectedIndex(i);
            return;
        }
    }
    CLog::Log(kControllersCategory, LogLevel::Error, "Filter ", text, " not found in list view");
}

void TQR3BrowseFiltersScreen::OnFilterInfo(const JuceKestavoLib::FilterInfo& info)
{
    // The line the browser shows when the keyboard leaves filter browsing names no category:
    // there is no mode to take from it.
    if (info.line2.empty())
    {
        return;
    }
    SetFilteringModeFromString(info.line2);
    if (mManager != nullptr && mManager->IsRestoringFilterSelection())
    {
        // Cleared before BrowseFilter, so that filter information arriving as a result follows the
        // plain path at the end instead of restoring again.
        mManager->SetRestoreFilterSelection(false);
        const std::string remembered = mManager->GetCategoryFilterItem();
        // When the browser already stands on the remembered item, no step is needed and selecting
        // its line is enough.
        if (!remembered.empty() && remembered != info.line1)
        {
            SetSelected(remembered);
            JuceKestavoLib::SmartFilledController* filter = ModeController();
            const int32_t index = filter != nullptr ? filter->IndexOf(remembered) : 0;
            // A value the list no longer has is not a step: the browser starts from the top.
            mManager->BrowseFilter(index < 0 ? 0 : index, 0.0f, false);
            return;
        }
    }
    SetSelected(info.line1);
}
} // namespace Kestavo::ZuzevuvEda
