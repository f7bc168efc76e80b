/*
 * Runs a panel of numbered preset loaders, one row per part of a multi preset, and joins rows of
 * equal preset name into groups that are loaded and selected together. The rows are built from the
 * child components once, and each change of the current preset refills their identities, regroups
 * them and sends the selection out as signals. mRows and mCurrentGroup are the shared state.
 * Clicks and loader changes lead to LoadIntoGroup, which loads a preset into each row of a group
 * within one undo step, or to a change of the current group. The group steps work on a table
 * derived from the rows, indexed by group number.
 */
#include "PresetBrowser/presetui/PresetMultiLoaderComponent.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IUndoSystem.h"
#include "Preset/PresetPartNames.h"
#include "PresetBrowser/presetui/IPresetSavePopup.h"
#include "PresetBrowser/presetui/MultiLoaderDecimal.h"
#include "PresetBrowser/presetui/PresetLoaderComponent.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "Utils/XMLUtils.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

constexpr const char* kUnit = "PresetMultiLoaderComponent";

// A row without a single button cannot be switched off, so it counts as enabled.
bool IsEnabledEntry(const MultiLoaderRow& entry)
{
    return entry.singleButton == nullptr || entry.singleButton->GetToggleState();
}

/** The entry of a group in a group table; null for no group or a group without entry. */
const MultiLoaderRow* FindGroupEntry(const std::vector<MultiLoaderRow>& table, std::int32_t group)
{
    // Unused table slots carry group -1, so without this test a search for "no group" would return
    // one of them.
    if (group < 0)
    {
        return nullptr;
    }
    // The pointer leads into `table` and is valid for as long as that vector lives unchanged.
    for (const MultiLoaderRow& entry : table)
    {
        if (entry.group == group)
        {
            return &entry;
        }
    }
    return nullptr;
}

/** Another group's enabled entry, for the group steps. */
bool IsOtherEnabledGroup(const MultiLoaderRow& entry, std::int32_t group)
{
    // -1 marks an unused slot of the group table, which must not be chosen as a group.
    return entry.group != -1 && entry.group != group && IsEnabledEntry(entry);
}

void LogNoFreeGroup()
{
    CLog::Log("gui", LogLevel::Notice,
              "PresetMultiLoaderComponent : No free group - dont change the active one's");
}
} // namespace

void PresetMultiLoaderComponent::LogFailure(const char* what, const char* detail) noexcept
{
    // The function is noexcept, so an exception from the logging itself would end the program; it
    // is swallowed instead.
    try
    {
        CLog::Log("gui", LogLevel::Error, "[", kUnit, "] ", what, " failed: ", detail);
    }
    catch (...)
    {
    }
}

PresetMultiLoaderAttributes
PresetMultiLoaderComponent::ReadAttributes(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    PresetMultiLoaderAttributes attributes;
    // Required, with no practical upper limit: the number sizes nothing, and the row build stops
    // at the first row that lacks its loader.
    attributes.mNbChild = ReadRequiredNumberAttribute<std::int32_t>(
        "nb-child", node, nullptr, name, std::numeric_limits<std::int32_t>::max(),
        &shared.GetDoubleConstants());
    // This attribute and the next are optional; a missing one leaves the default of the attributes
    // object.
    if (const XmlAttribute* type = FindAttribute(node, "single-type"))
    {
        attributes.mSingleType = shared.ResolveConstant(AttributeText(type));
    }
    if (const XmlAttribute* reset = FindAttribute(node, "reset-preset-name"))
    {
        attributes.mResetPresetName = shared.ResolveConstant(AttributeText(reset));
    }
    return attributes;
}

// The signal and slot names registered here are looked up as text by the connections, so renaming
// one breaks whatever connects to it. The rows do not exist yet; UpdateAfterChildrenLoading
// creates them.
PresetMultiLoaderComponent::PresetMultiLoaderComponent(
    const std::string& name, IPresetManager* presetManager,
    const PresetMultiLoaderAttributes& attributes, std::int32_t slot)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , PresetMultiLoaderAttributes(attributes)
    , mPresetManager(presetManager)
    , mSlot(slot)
{
    // Matched by RemoveListener in the destructor, which keeps the manager from calling a
    // component that is gone.
    if (mPresetManager != nullptr)
    {
        mPresetManager->AddListener(this);
    }
    RegisterSignal("Children_State_Changed", &mChildrenStateSignal);
    RegisterSignal("CurrentGroupChanged_PresetName", &mGroupNameSignal);
    RegisterSignal("CurrentGroupChanged_Id", &mGroupIdSignal);
    RegisterSignal("SingleWasReset", &mSingleResetSignal);

    // Every slot runs its work inside Guarded. UpdateAfterChildrenLoading connects this one to
    // each loader, and its argument is the name of the loader that changed.
    RegisterSlot<void(const std::string&)>(
        "presetchanged", [this](const std::string& loaderName)
        { Guarded("presetchanged", [&] { LoadIntoGroup(loaderName); }); });
    RegisterSlot<void(std::int32_t)>(
        "presetmodified",
        [this](std::int32_t row) { Guarded("presetmodified", [&] { MarkPartModified(row); }); });
    // The text argument belongs to the slot's signature and is not used.
    RegisterSlot<void(const std::string&)>(
        "EditPreviousGroup",
        [this](const std::string&) { Guarded("EditPreviousGroup", [&] { EditPreviousGroup(); }); });
    RegisterSlot<void(const std::string&)>("EditNextGroup", [this](const std::string&)
                                           { Guarded("EditNextGroup", [&] { EditNextGroup(); }); });
    RegisterSlot<void(const std::string&, std::int32_t)>(
        "SetSingleName", [this](const std::string& text, std::int32_t row)
        { Guarded("SetSingleName", [&] { RenameGroup(text, row); }); });
}

// Takes this component off the listener lists of its children and of the preset manager. The
// children covered are those the row build subscribed to.
PresetMultiLoaderComponent::~PresetMultiLoaderComponent()
{
    for (MultiLoaderRow& row : mRows)
    {
        for (SmartComponent* child :
             {static_cast<SmartComponent*>(row.previousButton),
              static_cast<SmartComponent*>(row.nextButton),
              static_cast<SmartComponent*>(row.saveButton),
              static_cast<SmartComponent*>(row.resetButton),
              static_cast<SmartComponent*>(row.singleButton), row.groupLabel})
        {
            // Null means the child never existed or was deleted earlier, in which case
            // onSmartComponentDeleted cleared the pointer.
            if (child != nullptr)
            {
                child->RemoveListener(this);
            }
        }
    }
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
    }
}

// The sign is tested before the cast, since a negative number would turn into a huge index.
bool PresetMultiLoaderComponent::IsRow(std::int32_t row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < mRows.size();
}

void PresetMultiLoaderComponent::UpdateAfterChildrenLoading()
{
    // Runs once: a second call would subscribe to the same children and connect the same loaders
    // again.
    if (!mRows.empty())
    {
        return;
    }
    // Rows are collected aside: a missing loader ends the build without a half-set component.
    // Nothing is sized by the row count read from the GUI: the first missing row stops.
    std::vector<MultiLoaderRow> rows;
    for (std::int32_t i = 0; i < mNbChild; ++i)
    {
        // Child names count from 1 while row indices count from 0: row 0 owns
        // "PresetMultiLoader_Button_Single1".
        const std::string n = Decimal(static_cast<std::int64_t>(i) + 1);
        const auto findButton = [this, &n](const char* stem)
        {
            // A missing button, or a child of that name which is no Button, gives null and the row
            // goes without it. Only the loader is mandatory.
            auto* button = dynamic_cast<Button*>(FindChildByName(stem + n, true));
            if (button != nullptr)
            {
                button->AddListener(this);
            }
            return button;
        };
        MultiLoaderRow row;
        row.index = i;
        row.singleButton = findButton("PresetMultiLoader_Button_Single");
        row.previousButton = findButton("PresetMultiLoader_Button_previous");
        row.nextButton = findButton("PresetMultiLoader_Button_next");
        row.saveButton = findButton("PresetMultiLoader_Button_save");
        row.resetButton = findButton("PresetMultiLoader_Button_reset");
        row.groupLabel = FindChildByName("PresetMultiLoader_SC_Group" + n, true);
        if (row.groupLabel != nullptr)
        {
            row.groupLabel->AddListener(this);
        }

        row.loader = dynamic_cast<PresetLoaderComponent*>(
            FindChildByName("PresetMultiLoader_Preset_Single" + n, true));
        if (row.loader == nullptr)
        {
            KESTAVO_THROW("The PresetLoaderComponent has not been defined - "
                          "PresetMultiLoader_Preset_Single" +
                          n);
        }
        row.loader->GetPresetMenu().mShowFilterMenu = false;
        // From here on a choice made in the loader arrives at the "presetchanged" slot and so in
        // LoadIntoGroup.
        DeclarativeUI::SignalConnector connector(row.loader, this);
        if (!connector.ConnectByName("ComponentChanged", "presetchanged"))
        {
            KESTAVO_THROW(std::string("Cannot connect signal ") + "ComponentChanged" +
                          " from PresetLoaderComponent to slot " + "presetchanged" +
                          " from PresetMultiLoaderComponent");
        }
        rows.push_back(std::move(row));
    }
    // The vector keeps its size after this, so code that walks it by index stays valid while rows
    // are refreshed.
    mRows = std::move(rows);
}

// Finds the popups the rows need and then shows the current preset. The rows must be built by now,
// because they decide whether the message popup is required.
void PresetMultiLoaderComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    SmartComponent& savePopup = shared.GetRequiredComponent("PresetSavePopup", "", "");
    mSavePopup = dynamic_cast<IPresetSavePopup*>(&savePopup);
    if (mSavePopup == nullptr)
    {
        KESTAVO_THROW("Mandatory component PresetSavePopup has wrong type.");
    }
    bool hasReset = false;
    for (const MultiLoaderRow& row : mRows)
    {
        hasReset = hasReset || row.resetButton != nullptr;
    }
    // The message popup is demanded only when a reset button exists, so a GUI without such buttons
    // need not define one.
    if (hasReset)
    {
        const std::string reason = "Required if you have Reset buttons.";
        SmartComponent& popup = shared.GetRequiredComponent("MessagePopup", kUnit, reason);
        mMessagePopup = dynamic_cast<MessagePopup*>(&popup);
        if (mMessagePopup == nullptr)
        {
            KESTAVO_THROW(std::string("[") + kUnit +
                          "] Mandatory component MessagePopup has wrong type. " + reason);
        }
    }
    // Comes last, as the first filling of the rows; earlier notifications may have come before
    // there were any rows.
    OnCurrentPresetChanged();
}

// Clears each pointer to a child that is being deleted, so that clicks, refreshes and the
// destructor do not touch it afterwards.
void PresetMultiLoaderComponent::onSmartComponentDeleted(SmartComponent* component)
{
    for (MultiLoaderRow& row : mRows)
    {
        for (Button** button : {&row.nextButton, &row.previousButton, &row.saveButton,
                                &row.resetButton, &row.singleButton})
        {
            if (*button == component)
            {
                *button = nullptr;
            }
        }
        if (row.groupLabel == component)
        {
            row.groupLabel = nullptr;
        }
    }
}

// Preset-manager notifications

void PresetMultiLoaderComponent::OnPresetManagerChanged()
{
    CLog::Log("gui", LogLevel::Notice,
              "PresetMultiLoaderComponent : the preset manager has changed ");
    OnCurrentPresetChanged();
}

// Brings all rows in line with the preset manager: identities first, then the groups computed from
// them, then the signals that tell which rows are selected.
void PresetMultiLoaderComponent::OnCurrentPresetChanged()
{
    const PresetDataId bound = GetBoundPresetId();
    const std::vector<PresetDataId> entries = GetBoundEntries();
    CLog::Log("gui", LogLevel::Notice,
              "PresetMultiLoaderComponent : the current preset has changed ", bound.ToString());
    const bool hasEntries = !entries.empty();
    for (MultiLoaderRow& row : mRows)
    {
        const std::size_t index = static_cast<std::size_t>(row.index);
        // Rows beyond the entries show the bound preset itself. With four rows and three entries,
        // row 3 takes the bound id.
        row.identity = index < entries.size() ? entries[index] : bound;
        if (row.loader != nullptr)
        {
            row.loader->SetPreset(row.identity, false);
            // Without entries there are no parts to load into, so the loaders are disabled and the
            // row controls below hidden.
            row.loader->setEnabled(hasEntries);
        }
        for (SmartComponent* child : {static_cast<SmartComponent*>(row.nextButton),
                                      static_cast<SmartComponent*>(row.previousButton),
                                      static_cast<SmartComponent*>(row.resetButton),
                                      static_cast<SmartComponent*>(row.saveButton), row.groupLabel})
        {
            if (child != nullptr)
            {
                child->ShowOrHide(hasEntries ? 1 : 0);
            }
        }
    }
    // Must follow the loop, because groups are formed from the names just stored, and precede the
    // signals, which read mCurrentGroup.
    ComputeGroups();
    SendSingleStateChanged();
}

void PresetMultiLoaderComponent::OnPresetPartChanged(const PresetDataId& /*identity*/,
                                                     std::int32_t part, std::int32_t subIndex)
{
    // Changes of other slots belong to other components. A subIndex of -1 names no row, so there
    // is nothing to mark.
    if (part == mSlot && subIndex != -1)
    {
        OnPartModified(subIndex);
    }
}

// The bound preset

PresetDataId PresetMultiLoaderComponent::GetBoundPresetId() const
{
    // Returns the preset this component shows. Without a manager or a current preset it is a
    // default id.
    const PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    if (current == nullptr)
    {
        return PresetDataId();
    }
    // Slots count from 1 and children from 0: slot 2 is children[1]. Slot 0, or a slot beyond the
    // children, falls back to the whole preset.
    if (mSlot > 0 && static_cast<std::size_t>(mSlot) <= current->children.size())
    {
        return current->children[static_cast<std::size_t>(mSlot) - 1];
    }
    return current->id;
}

std::vector<PresetDataId> PresetMultiLoaderComponent::GetBoundEntries() const
{
    const PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    if (current == nullptr)
    {
        return {};
    }
    // The same counting as in GetBoundPresetId, on the list of parts that each child has.
    if (mSlot > 0 && static_cast<std::size_t>(mSlot) <= current->childParts.size())
    {
        return current->childParts[static_cast<std::size_t>(mSlot) - 1];
    }
    // Slot 0 shows the children of the current preset itself, one per row.
    return current->children;
}

PresetDataId PresetMultiLoaderComponent::GetRowPresetId(std::int32_t row) const
{
    if (!IsRow(row) || mRows[static_cast<std::size_t>(row)].loader == nullptr)
    {
        return PresetDataId();
    }
    // Read from the loader's menu and not from the row's identity, so it is what the loader has
    // selected at this moment.
    return mRows[static_cast<std::size_t>(row)].loader->GetPresetMenu().mSelectedPreset;
}

// Groups

void PresetMultiLoaderComponent::ComputeGroups()
{
    // Numbers the groups from 0 in order of first appearance. Rows named A, B, A get groups 0, 1,
    // 0 and labels 1, 2, 1. A group number stays below the number of rows, which lets
    // BuildGroupTable use it as an index.
    mCurrentGroup = -1;
    const bool single = GetBoundPresetId().mode == PresetDataId::eMode_Single;
    // The first row of each group so far, in group order.
    std::vector<const MultiLoaderRow*> firsts;
    for (MultiLoaderRow& row : mRows)
    {
        if (single)
        {
            // A single preset is one sound, so all rows belong to one group.
            row.group = 0;
        }
        else
        {
            std::int32_t group = -1;
            // A row without a group label does not look for partners and opens a group of its own.
            if (row.groupLabel != nullptr)
            {
                for (std::size_t j = 0; j < firsts.size(); ++j)
                {
                    // The name alone decides; pack and instrument are not compared.
                    if (firsts[j]->identity.name == row.identity.name)
                    {
                        group = static_cast<std::int32_t>(j);
                        break;
                    }
                }
            }
            if (group == -1)
            {
                group = static_cast<std::int32_t>(firsts.size());
                // The stored pointer leads into mRows, which keeps its size during this loop.
                firsts.push_back(&row);
            }
            row.group = group;
        }
        if (row.groupLabel != nullptr)
        {
            row.groupLabel->SetText(Decimal(static_cast<std::int64_t>(row.group) + 1));
            row.groupLabel->repaint();
        }
    }
    if (!mRows.empty())
    {
        // The selection goes back to the group of the first row, so any regrouping drops the group
        // chosen before.
        mCurrentGroup = mRows.front().group;
    }
}

// Builds one entry per group, placed at the index of its number. Groups 0, 1, 0 give entries 0 and
// 1, and the third slot stays unused with group -1. There can be no more groups than rows, so the
// size suffices.
std::vector<MultiLoaderRow> PresetMultiLoaderComponent::BuildGroupTable() const
{
    std::vector<MultiLoaderRow> table(mRows.size());
    for (const MultiLoaderRow& row : mRows)
    {
        if (row.group < 0 || static_cast<std::size_t>(row.group) >= table.size())
        {
            continue; // an unassigned row has no entry
        }
        MultiLoaderRow& entry = table[static_cast<std::size_t>(row.group)];
        if (entry.group == -1)
        {
            // The first row of a group stands for it with its identity and index.
            entry = row;
        }
        else if (row.singleButton != nullptr && row.singleButton->GetToggleState())
        {
            // A switched-on button of a later row replaces that of the first, so the entry counts
            // as enabled when any row of the group is on.
            entry.singleButton = row.singleButton;
        }
    }
    return table;
}

// Tells listeners for each row whether it is selected, then sends name and number of the current
// group. It changes no state, so it may be called again without harm to the selection.
void PresetMultiLoaderComponent::SendSingleStateChanged()
{
    CLog::Log("gui", LogLevel::Notice, "PresetMultiLoaderComponent : send single state changed ");
    const bool multi = GetBoundPresetId().mode != PresetDataId::eMode_Single;
    for (const MultiLoaderRow& row : mRows)
    {
        // In a multi all rows of the current group are on. In a single all rows share group 0, so
        // the index picks row 0 alone.
        const bool on = multi ? row.group == mCurrentGroup : row.index == 0;
        mChildrenStateSignal(row.index, on ? 1 : 0);
    }
    for (const MultiLoaderRow& row : mRows)
    {
        // The first row of the group supplies the name, and the return keeps the two signals to
        // one sending. If no row matches, neither is sent.
        if (row.group == mCurrentGroup)
        {
            const std::string marker =
                mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string();
            mGroupNameSignal(row.identity.name + marker);
            mGroupIdSignal(Decimal(static_cast<std::int64_t>(row.group) + 1));
            return;
        }
    }
}

// Copies the identities of all rows into the manager's part entries and marks the current part as
// modified.
void PresetMultiLoaderComponent::WriteRowsToPresetManager()
{
    if (mPresetManager == nullptr)
    {
        return;
    }
    // The GUI may have more or fewer rows than the preset has parts; the smaller number keeps both
    // sides in range.
    const std::size_t count = std::min(mRows.size(), mPresetManager->GetPartEntries().size());
    for (std::size_t i = 0; i < count; ++i)
    {
        mPresetManager->SetPartEntry(static_cast<std::int32_t>(i), mRows[i].identity);
    }
    mPresetManager->MarkCurrentPresetModified(mPresetManager->GetCurrentPart());
}

void PresetMultiLoaderComponent::ShowOnLoader(PresetLoaderComponent& loader,
                                              const PresetDataId& identity)
{
    loader.SetPreset(identity, false);
}

// Loads what the named loader has selected into every row of that loader's group. An unknown
// loader name or a missing manager leaves everything unchanged. Group numbers are not computed
// anew here.
void PresetMultiLoaderComponent::LoadIntoGroup(const std::string& loaderName)
{
    std::size_t found = mRows.size();
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        if (mRows[i].loader != nullptr && mRows[i].loader->getName().toStdString() == loaderName)
        {
            found = i;
            break;
        }
    }
    if (found == mRows.size() || mPresetManager == nullptr)
    {
        return;
    }
    const std::int32_t group = mRows[found].group;
    const PresetPopupMenu& menu = mRows[found].loader->GetPresetMenu();
    // A copy, because the loop below sets presets on the loaders, and the menu this comes from
    // belongs to one of them.
    const PresetDataId preset = menu.mSelectedPreset;
    const std::int32_t part = menu.mSelectedPart;
    // A multi fits into a row through one of its parts; with part -1 none was chosen, and the load
    // is refused before anything changes.
    if (preset.mode == PresetDataId::eMode_Multi && part == -1)
    {
        CLog::Log("gui", LogLevel::Error, "Cannot copy a complete multi into a part of a multi");
        return;
    }

    const std::string title =
        "Group " + Decimal(static_cast<std::int64_t>(group) + 1) + " Load : " + preset.name;
    IUndoSystem* undo = mPresetManager->GetUndoManager();
    // When a transaction is already open, the load becomes part of it and is closed by whoever
    // opened it. Otherwise the loads of all rows form one undo step.
    const bool bracket = undo != nullptr && !undo->IsInTransaction();
    if (bracket)
    {
        undo->BeginTransaction(title, true);
    }
    ScopedFlagRestorer restorer(undo, bracket, false);

    // By index: a load may notify this component, which refreshes the rows but never resizes them.
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        if (mRows[i].group != group)
        {
            continue;
        }
        mPresetManager->LoadSinglePresetIntoSlot(preset, part, mRows[i].index);
        if (mRows[i].loader != nullptr)
        {
            ShowOnLoader(*mRows[i].loader, preset);
        }
        // Set after the load, whose notification may have refilled this row from the manager.
        mRows[i].identity = preset;
    }
    // Needs the identities of all rows, so it follows the loop, and it stays inside the
    // transaction so that undo covers it.
    WriteRowsToPresetManager();
    SendSingleStateChanged();
    if (bracket)
    {
        // Disarmed first, so that the transaction is ended here on the normal way out. An
        // exception from a load skips these lines and leaves the restorer armed.
        restorer.Disarm();
        undo->EndTransaction(false);
    }
}

// Clicks

void PresetMultiLoaderComponent::onSmartComponentClicked(SmartComponent* component,
                                                         const juce::MouseEvent& /*event*/)
{
    Guarded("onSmartComponentClicked", [&] { HandleClick(component); });
}

// Finds the row and the control a click belongs to and runs its action. The first match ends the
// search, since a component serves one purpose in one row.
void PresetMultiLoaderComponent::HandleClick(SmartComponent* component)
{
    // Rows hold null for controls they lack, so a null component would match the first missing
    // one.
    if (component == nullptr)
    {
        return;
    }
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        MultiLoaderRow& row = mRows[i];
        const auto number = static_cast<std::int32_t>(i);
        if (component == row.singleButton)
        {
            // The button has already changed its state. A click does not select its own group: the
            // current group is kept while it is enabled, otherwise the next enabled one is taken.
            const MultiLoaderRow entry = FindEnabledGroupEntry(BuildGroupTable());
            if (entry.group == -1)
            {
                return; // no enabled group at all: nothing changes, nothing is sent
            }
            mCurrentGroup = entry.group;
            SendSingleStateChanged();
            return;
        }
        if (component == row.groupLabel)
        {
            ShowAssignMenu(number, *row.groupLabel);
            return;
        }
        if (component == row.previousButton)
        {
            StepPreset(row, false);
            return;
        }
        if (component == row.nextButton)
        {
            StepPreset(row, true);
            return;
        }
        if (component == row.saveButton)
        {
            OpenSavePopup(number);
            return;
        }
        if (component == row.resetButton)
        {
            ShowResetConfirmation(number);
            return;
        }
    }
}

// Moves the row's loader to the neighbouring menu entry and loads that into the whole group. There
// is no wrap: at either end of the list, or when the current preset is not listed, nothing
// happens.
void PresetMultiLoaderComponent::StepPreset(MultiLoaderRow& row, bool next)
{
    if (row.loader == nullptr)
    {
        return;
    }
    PresetLoaderComponent& loader = *row.loader;
    PresetPopupMenu& menu = loader.GetPresetMenu();
    // Gives an empty menu the chance to fill before its entries are searched. If it stays empty,
    // the search finds nothing and the step ends.
    if (menu.mEntries.empty())
    {
        menu.ShowPopupMenu(PresetPopupMenu::eKind_Packs, false);
    }
    const PresetDataId current = menu.mSelectedPreset;
    // In mode single a multi preset is listed once per part: it is left from its first part
    // backwards and from its last part forwards.
    const bool byParts =
        menu.mMode == PresetPopupMenu::eMode_Single && current.mode == PresetDataId::eMode_Multi;
    const std::int32_t partCount = GetPartCount(menu.mInstrumentFilter);
    const std::vector<PresetMenuEntry>& entries = menu.mEntries;
    std::size_t found = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const PresetMenuEntry& entry = entries[i];
        if (!(entry.mPreset == current))
        {
            continue;
        }
        // With four parts, going forward accepts the entry with part 3, as 3 + 1 equals 4, and
        // going back accepts part 0. The neighbour is then another preset and not another part of
        // the same one.
        if (byParts && (next ? entry.mPart + 1 != partCount : entry.mPart != 0))
        {
            continue;
        }
        found = i;
        break;
    }
    if (found == entries.size())
    {
        return;
    }
    std::size_t target = 0;
    if (next)
    {
        if (found + 1 >= entries.size())
        {
            return;
        }
        target = found + 1;
    }
    else
    {
        if (found == 0)
        {
            return;
        }
        target = found - 1;
    }
    // A copy, because the entry belongs to the menu of the loader that is about to be changed.
    const PresetDataId chosen = entries[target].mPreset;
    // LoadIntoGroup refuses a multi with part -1, so a part is set before it reads the menu.
    menu.mSelectedPart = 0;
    ShowOnLoader(loader, chosen);
    // It receives no preset but reads the loader's menu, so the loader had to be set before this
    // call.
    LoadIntoGroup(loader.getName().toStdString());
}

// Current group

MultiLoaderRow
PresetMultiLoaderComponent::FindEnabledGroupEntry(const std::vector<MultiLoaderRow>& table) const
{
    // Keeps the current group if it is enabled and otherwise passes on to the next one. The result
    // is a copy, because HandleClick hands in a temporary table that a pointer would outlive.
    for (const MultiLoaderRow& entry : table)
    {
        if (mCurrentGroup >= 0 && entry.group == mCurrentGroup && IsEnabledEntry(entry))
        {
            return entry;
        }
    }
    CLog::Log("gui", LogLevel::Notice,
              "PresetMultiLoaderComponent : No enabled voice with current group id - we have to "
              "change the active one's");
    return FindNextEnabledGroupEntry(table, FindGroupEntry(table, mCurrentGroup));
}

// Searches forward from `from`, then from the start of the table. With groups 0, 1, 2 and `from`
// at 1 the order is 2, then 0. A result with group -1 means that there was no start entry and no
// enabled group.
MultiLoaderRow
PresetMultiLoaderComponent::FindNextEnabledGroupEntry(const std::vector<MultiLoaderRow>& table,
                                                      const MultiLoaderRow* from) const
{
    if (from == nullptr)
    {
        // The current group has no entry (its last row moved to another group): any enabled
        // group will do.
        for (const MultiLoaderRow& entry : table)
        {
            if (entry.group != -1 && IsEnabledEntry(entry))
            {
                return entry;
            }
        }
        LogNoFreeGroup();
        return MultiLoaderRow();
    }
    // The distance is an index only if `from` points into this same table, so callers take it from
    // FindGroupEntry on that table.
    const auto start = static_cast<std::size_t>(from - table.data());
    for (std::size_t j = start + 1; j < table.size(); ++j)
    {
        // Skips unused slots and disabled groups as well as the starting group itself.
        if (IsOtherEnabledGroup(table[j], from->group))
        {
            return table[j];
        }
    }
    for (std::size_t j = 0; j <= start && j < table.size(); ++j)
    {
        if (IsOtherEnabledGroup(table[j], from->group))
        {
            return table[j];
        }
    }
    // With no other enabled group the starting entry is returned, whether it is enabled or not, so
    // the caller stays where it was.
    return *from;
}

// Selects the next enabled group, going round at the end. The signals are sent even if the group
// stays the same.
void PresetMultiLoaderComponent::EditNextGroup()
{
    const std::vector<MultiLoaderRow> table = BuildGroupTable();
    const MultiLoaderRow entry =
        FindNextEnabledGroupEntry(table, FindGroupEntry(table, mCurrentGroup));
    if (entry.group == -1)
    {
        return;
    }
    mCurrentGroup = entry.group;
    SendSingleStateChanged();
}

// The mirror of EditNextGroup: searches down from the current group, then from the end of the
// table down to the entry after it.
void PresetMultiLoaderComponent::EditPreviousGroup()
{
    const std::vector<MultiLoaderRow> table = BuildGroupTable();
    const MultiLoaderRow* current = FindGroupEntry(table, mCurrentGroup);
    if (current == nullptr)
    {
        // The current group has no entry to start from, so the last enabled group is taken, where
        // the forward step takes the first.
        for (auto entry = table.rbegin(); entry != table.rend(); ++entry)
        {
            if (entry->group != -1 && IsEnabledEntry(*entry))
            {
                mCurrentGroup = entry->group;
                SendSingleStateChanged();
                return;
            }
        }
        LogNoFreeGroup();
        return;
    }
    const auto position = static_cast<std::size_t>(current - table.data());
    const std::int32_t group = current->group;
    const MultiLoaderRow* found = nullptr;
    // The comparison comes before the decrement, so the unsigned index stops at 0 without
    // wrapping: from position 2 the loop visits 1 and 0.
    for (std::size_t j = position; j-- > 0;)
    {
        if (IsOtherEnabledGroup(table[j], group))
        {
            found = &table[j];
            break;
        }
    }
    // Entered only if the first search found nothing. With four slots and position 1 it visits 3
    // and 2 and stops short of the position itself.
    for (std::size_t j = table.size(); found == nullptr && j-- > position + 1;)
    {
        if (IsOtherEnabledGroup(table[j], group))
        {
            found = &table[j];
        }
    }
    if (found != nullptr)
    {
        mCurrentGroup = found->group;
    }
    // Sent in any case; without another enabled group it repeats the present selection.
    SendSingleStateChanged();
}
} // namespace Kestavo::JuceKestavoLib
