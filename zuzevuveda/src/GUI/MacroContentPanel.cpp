/*
 * Shows the destinations of the edited macro as a column of rows and turns clicks, keys and menu
 * choices on them into calls on the mapping manager. Initialise finds the widgets by name once the
 * GUI is loaded, and RefreshDestinations later binds them to the parameters of the current slot
 * and sets labels, visibility and selection. The rows hold raw pointers to widgets that the panel
 * looks up but does not create, so ForgetWidgets drops them when a watched one dies. The manager
 * may end before the panel, which is why its lifetime token is tested before the manager is used.
 */
#include "GUI/MacroContentPanel.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Macros/IMappingController.h"
#include "Macros/IMappingPresetSide.h"
#include "Preset/IPresetManager.h"
#include "widgets/basic/TextBoxControlled.h"
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::BasicMultiPointEnvelopEditor;
using JuceKestavoLib::Button;
using JuceKestavoLib::ISlider;
using JuceKestavoLib::TextBoxControlled;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

constexpr const char* kPanelLogCategory = "gui";
// One past the last valid slot index, so a slot number at or above it means that there is no slot
// to work on.
constexpr uint32_t kPanelNoSlot = ParamMappingMgr::kSlotCount;
constexpr uint32_t kPanelSlotStride = 1000000u;
constexpr ParamId kPanelInternalBit = 0x80000000u;

template <class T> T* PanelWidget(SmartComponent* component)
{
    return dynamic_cast<T*>(component);
}

// The cast gives null both for a widget that was not found and for one of another type, so a
// single test covers both. The throw leaves Initialise, with the member's name in the message
// telling which widget the GUI lacks.
template <class T> T* RequiredPanelWidget(SmartComponent* component, const char* member)
{
    T* typed = PanelWidget<T>(component);
    if (typed == nullptr)
    {
        KESTAVO_THROW(std::string("Error in MacroContentPanel ") + member);
    }
    return typed;
}

// The top bit is masked off first, otherwise an internal id would divide to a slot far out of
// range. For example 2000015 gives slot 2, and so does 0x80000000 | 2000015.
uint32_t PanelSlotOfId(ParamId id)
{
    return (id & ~kPanelInternalBit) / kPanelSlotStride;
}

// A null slider is accepted because the macro controls are optional in the GUI. The cast keeps the
// bit pattern, so an internal id turns negative: 0x80000005 is passed as -2147483643.
void BindPanelSlider(ISlider* slider, ParamId id)
{
    if (slider != nullptr)
    {
        slider->RebindParameter(0, static_cast<int32_t>(id));
    }
}
} // namespace

// The lifetime token is taken here, while the manager certainly exists, so that later calls can
// tell whether the reference still refers to a living object. Registering with the manager comes
// last, when the signals and the slot are in place.
MacroContentPanel::MacroContentPanel(const std::string& name, ParamMappingMgr& manager)
    : SmartComponent(name)
    , mMappingMgr(manager)
    , mManagerLifetime(manager.GetLifetime())
    , mListener(std::make_unique<Listener>(name + "_Listener", *this))
{
    RegisterSignal("OpenMacroPanel", mOpenMacroPanel.get());
    RegisterSignal("CloseMacroPanel", mCloseMacroPanel.get());
    RegisterSignal("OpenEditViewPanel", mOpenEditViewPanel.get());
    RegisterSignal("CloseEditViewPanel", mCloseEditViewPanel.get());
    RegisterSlot<void()>("QuitAssignMode", [this] { QuitAssignMode(); });
    setWantsKeyboardFocus(true);
    mMappingMgr.SetMacroPanel(this);
}

// The token is tested before the manager is touched, and the registration is cleared only if it
// still names this panel, so that a newer panel which took its place stays registered. The watched
// components are copied into a local list before the loop, and the listener is detached from them
// before it is destroyed, so none is left holding a dangling listener.
MacroContentPanel::~MacroContentPanel()
{
    if (!mManagerLifetime.expired() && mMappingMgr.GetMacroPanel() == this)
    {
        mMappingMgr.SetMacroPanel(nullptr);
    }
    ForgetWidgets();
    const auto watched = mListener->GetWatchedComponents();
    for (SmartComponent* component : watched)
    {
        component->RemoveListener(mListener.get());
    }
    mAddDestination = nullptr;
    mListener.reset();
}

// The mouse listeners have to go before the rows are cleared, since the rows hold the pointers
// needed to remove them. The anchor is an index into the rows and means nothing once they are
// gone.
void MacroContentPanel::ForgetWidgets()
{
    for (MacroDestinationRow& row : mRows)
    {
        if (row.mEnvWatch != nullptr)
        {
            row.mEnvWatch->removeMouseListener(this);
        }
    }
    mRows.clear();
    mMacroControlSets.clear();
    mAnchorRow = -1;
}

// Family names count macros from 1, so edited index 2 looks up "Macro3_Mapped". Null comes back
// for an invalid slot, for no edited macro (negative index) and for a family the slot does not
// have. The pointer leads into the manager's own tables, so do not keep it across a call that may
// rebuild them.
const MappingFamily* MacroContentPanel::EditedFamily(uint32_t slot) const
{
    if (slot >= kPanelNoSlot)
    {
        return nullptr;
    }
    const int32_t macro = mMappingMgr.GetEditedMacroIndex();
    if (macro < 0)
    {
        return nullptr;
    }
    const auto& families = mMappingMgr.GetSlot(slot).mFamilies;
    const auto found = families.find("Macro" + std::to_string(macro + 1) + "_Mapped");
    return found == families.end() ? nullptr : &found->second;
}

void MacroContentPanel::InitAfterAllGUILoaded(JuceKestavoLib::DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    try
    {
        Initialise(shared);
    }
    catch (const CException& error)
    {
        // Rows completed before the throw already have this panel as mouse listener; forgetting
        // them undoes that and avoids a panel that works for only some of its rows.
        ForgetWidgets();
        // Reported as the builder reports a widget it could not build; the panel stays idle.
        CLog::Log(kPanelLogCategory, LogLevel::Error,
                  "[XML] macro-content-panel title = ", GetName(), " not built: ", error.what());
    }
}

// The number of rows comes from the family in slot 0, and the same rows later show whichever slot
// is current. Other methods therefore limit their loops to the smaller of the family's size and
// the row count. Widget names count from 1: index 0 looks for "Macro Container 1", "Macro Min 1
// Knob" and so on.
void MacroContentPanel::Initialise(JuceKestavoLib::DeclarativeUI::SShared& shared)
{
    ForgetWidgets();
    const MappingFamily* family = EditedFamily(0);
    if (family == nullptr)
    {
        return;
    }
    for (size_t index = 0; index < family->mappingParamIds.size(); ++index)
    {
        const std::string i = std::to_string(index + 1);
        MacroDestinationRow row;
        row.mButton =
            RequiredPanelWidget<Button>(FindChildByName("Macro Container " + i, false), "mButton");
        row.mMinSlider = RequiredPanelWidget<ISlider>(
            row.mButton->FindChildByName("Macro Min " + i + " Knob", false), "mMinSlider");
        row.mMaxSlider = RequiredPanelWidget<ISlider>(
            row.mButton->FindChildByName("Macro Max " + i + " Knob", false), "mMaxSlider");
        row.mMacroViewSlider = RequiredPanelWidget<ISlider>(
            FindChildByName("Macro Envelope " + i + " Macro View", true), "mMacroViewSlider");
        row.mMacroEnv = RequiredPanelWidget<BasicMultiPointEnvelopEditor>(
            FindChildByName("Macro Envelope " + i + " Editor", true), "mMacroEnv");
        row.mButton->AddListener(mListener.get());
        // The second argument asks for events of nested children too, so presses on parts inside
        // the curve editor reach mouseDown and mouseUp of this panel.
        row.mMacroEnv->addMouseListener(this, true);
        row.mEnvWatch = row.mMacroEnv;
        mRows.push_back(std::move(row));
    }
    SmartComponent* macroPanel = shared.FindComponent("macroPanel");
    if (macroPanel == nullptr)
    {
        KESTAVO_THROW("Error in MacroContentPanel parent");
    }
    const size_t macroCount = mMappingMgr.GetSlot(0).mMacroIds.size();
    for (size_t index = 0; index < macroCount; ++index)
    {
        const std::string i = std::to_string(index + 1);
        MacroControlSet set;
        // These four may be null, because a GUI need not declare them; code that uses them tests
        // for that. The panel "macroPanel" and its add button, in contrast, are required.
        set.mMacroKnob =
            PanelWidget<ISlider>(macroPanel->FindChildByName("Macro " + i + " Knob", true));
        set.mMacroName = PanelWidget<TextBoxControlled>(
            macroPanel->FindChildByName("Macro " + i + " Name", true));
        set.mToolbarSlider =
            PanelWidget<ISlider>(shared.FindComponent("Toolbar_Macros " + i + " Slider"));
        set.mInfoKnob = PanelWidget<ISlider>(shared.FindComponent("Info Macro " + i + " Knob"));
        mMacroControlSets.push_back(set);
    }
    mAddDestination = RequiredPanelWidget<Button>(
        macroPanel->FindChildByName("Panel Macro Add Destination", true), "mAddDestination");
    mAddDestination->AddListener(mListener.get());
    // Reached only when the required widgets were all found. RefreshDestinations does nothing
    // before this flag is set, so it has to precede the update below.
    mInitialised = true;
    UpdateMacroControls();
}

// The count must not exceed the number of sources, which are read without a check; the callers
// pass the smaller of that number and the row count. The other id lists may be shorter, and a row
// past their end keeps its earlier binding.
void MacroContentPanel::BindRows(const MappingFamily& family, size_t count)
{
    for (size_t r = 0; r < count && r < mRows.size(); ++r)
    {
        MacroDestinationRow& row = mRows[r];
        if (r < family.minValueIds.size())
        {
            BindPanelSlider(row.mMinSlider, family.minValueIds[r]);
        }
        if (r < family.maxValueIds.size())
        {
            BindPanelSlider(row.mMaxSlider, family.maxValueIds[r]);
        }
        BindPanelSlider(row.mMacroViewSlider, family.sources[r]);
        if (r < family.curves.size())
        {
            const MappingCurve& curve = family.curves[r];
            // The editor takes the ids interleaved, x before y, with the segment count after the
            // last pair. Three points fill indexes 0 to 5 and the segment count goes to index 6.
            // Taking the smaller count keeps a point without a partner out of the pairs.
            const size_t points = std::min(curve.xCount, curve.yCount);
            for (size_t j = 0; j < points; ++j)
            {
                row.mMacroEnv->SetParamIdForIndex(2 * j, static_cast<int32_t>(curve.xIds[j]));
                row.mMacroEnv->SetParamIdForIndex(2 * j + 1, static_cast<int32_t>(curve.yIds[j]));
            }
            row.mMacroEnv->SetParamIdForIndex(2 * points,
                                              static_cast<int32_t>(curve.segmentCountId));
            row.mMacroEnv->RefreshControllers();
        }
    }
}

// Returns early while a deletion runs, because the mapping is then half changed; whoever deletes
// refreshes once afterwards. The selection is rebuilt from the current assign target, so the range
// anchor is dropped as well.
void MacroContentPanel::RefreshDestinations()
{
    if (!mInitialised || mDeleting || mManagerLifetime.expired())
    {
        return;
    }
    mAnchorRow = -1;
    const IMappingPresetSide* presets = mMappingMgr.GetPresetSide();
    const bool multi = presets != nullptr && presets->GetCurrentPreset().id.IsTwoPartHostPreset();
    // Withdraws the earlier announcements before the loop below announces each mapped target
    // again; in the reverse order the new ones would be withdrawn too.
    mMappingMgr.NotifyMacroAssignedParamIdChanged(kNoTarget, false);
    const uint32_t slot = mMappingMgr.GetCurrentSlot();
    const MappingFamily* family = EditedFamily(slot);
    if (family == nullptr)
    {
        for (MacroDestinationRow& row : mRows)
        {
            row.mButton->setVisible(false);
        }
        return;
    }
    if (slot != 0 && mPresetManager != nullptr && mPresetManager->GetCurrentPart() == 0)
    {
        mMappingMgr.SetMapAssignMode(false);
    }
    IMappingController& controller = mMappingMgr.GetMappingController();
    ParamId current = kNoTarget;
    const ParamId currentId = controller.ResolveParamName(0, "CurrentMapAssignTargetParamId");
    if (currentId != kNoTarget)
    {
        // The parameter stores -1 for no target. Other values are cast back to the unsigned id,
        // which restores the top bit of an internal one.
        const auto value = static_cast<int32_t>(controller.GetParamValue(currentId));
        current = value == -1 ? kNoTarget : static_cast<ParamId>(value);
    }
    const size_t n = std::min(family->sources.size(), mRows.size());
    if (n > 0)
    {
        mMappingMgr.SelectAssignSource(family->sources[0]);
    }
    BindRows(*family, n);
    bool anyLabel = false;
    for (size_t r = 0; r < n; ++r)
    {
        ParamId target = kNoTarget;
        // Row r is looked up by both its source and its index. A lookup that succeeds but yields
        // no target counts as unmapped, which leaves the label empty and hides the row.
        const bool mapped =
            mMappingMgr.GetMapping(family->sources[r], target, r) && target != kNoTarget;
        std::string label = mapped ? mMappingMgr.GetTargetText(target, false) : std::string();
        std::string prefix;
        if (mapped)
        {
            const uint32_t targetSlot = PanelSlotOfId(target);
            // A target that is itself a macro of another slot is shown under that macro's own
            // name, if it has one. An id that is not found gives the list's length as number: with
            // 8 ids and 8 names that is 8, which the size test rejects, and the general text
            // stays.
            if (targetSlot != 0 && targetSlot < kPanelNoSlot &&
                mMappingMgr.IsMacroParameter(target))
            {
                const SlotMapping& owner = mMappingMgr.GetSlot(targetSlot);
                const auto found =
                    std::find(owner.mMacroIds.begin(), owner.mMacroIds.end(), target);
                const auto number = static_cast<size_t>(found - owner.mMacroIds.begin());
                if (number < owner.mMacroNames.size() && !owner.mMacroNames[number].empty())
                {
                    label = owner.mMacroNames[number];
                }
            }
            if (targetSlot != 0 && multi)
            {
                // Only a two-part preset needs to tell its parts apart: a target with id 2000015
                // then gets "P2 " before its label, while targets in slot 0 stay without prefix.
                prefix = "P" + std::to_string(targetSlot) + " ";
            }
        }
        Button& button = *mRows[r].mButton;
        button.SetText(prefix + label);
        button.repaint();
        // Visibility depends on the label without the prefix, so a prefix alone does not make an
        // empty row appear.
        const bool shown = !label.empty();
        anyLabel = anyLabel || shown;
        button.setVisible(shown);
        button.SetToggleState(shown && target == current && current != kNoTarget);
        if (mapped)
        {
            mMappingMgr.NotifyMacroAssignedParamIdChanged(target, true);
        }
    }
    const SlotMapping& record = mMappingMgr.GetSlot(slot);
    const int32_t edited = mMappingMgr.GetEditedMacroIndex();
    for (size_t i = 0; i < mMacroControlSets.size(); ++i)
    {
        MacroControlSet& set = mMacroControlSets[i];
        if (i < record.mMacroIds.size())
        {
            BindPanelSlider(set.mMacroKnob, record.mMacroIds[i]);
        }
        if (i < record.mMacroNameIds.size() && set.mMacroName != nullptr)
        {
            set.mMacroName->RebindParameter(0, static_cast<int32_t>(record.mMacroNameIds[i]));
        }
        // Only the edited macro's controls are set here, since the labels just gathered tell
        // nothing about the other macros. UpdateMacroControls handles the whole set.
        if (static_cast<int32_t>(i) == edited)
        {
            if (set.mToolbarSlider != nullptr)
            {
                set.mToolbarSlider->setEnabled(anyLabel);
            }
            if (set.mInfoKnob != nullptr)
            {
                set.mInfoKnob->setEnabled(anyLabel);
            }
        }
    }
}

// A macro without destinations has its controls disabled, except while "MIDI Assign" is above 0,
// when unmapped macros must be reachable too. If that parameter cannot be resolved, assigning
// counts as off. The rows are refreshed only while visible; NotifyShowingChanged refreshes them
// when the panel appears.
void MacroContentPanel::UpdateMacroControls()
{
    if (mManagerLifetime.expired())
    {
        return;
    }
    if (mMappingMgr.GetCurrentSlot() < kPanelNoSlot)
    {
        IMappingController& controller = mMappingMgr.GetMappingController();
        const ParamId midiAssign = controller.ResolveParamName(0, "MIDI Assign");
        const bool assigning = midiAssign != kNoTarget && controller.GetParamValue(midiAssign) > 0;
        for (size_t i = 0; i < mMacroControlSets.size(); ++i)
        {
            const bool enabled = assigning || mMappingMgr.IsMacroMapped(i);
            if (mMacroControlSets[i].mToolbarSlider != nullptr)
            {
                mMacroControlSets[i].mToolbarSlider->setEnabled(enabled);
            }
            if (mMacroControlSets[i].mInfoKnob != nullptr)
            {
                mMacroControlSets[i].mInfoKnob->setEnabled(enabled);
            }
        }
    }
    if (isShowing())
    {
        RefreshDestinations();
    }
}

// When the slot on display is the one unloaded, the widgets are bound back to the ids of slot 0 so
// that they no longer point at parameters of the slot that went. Only bindings change here; labels
// and visibility wait for the next refresh.
void MacroContentPanel::OnSlotUnloaded(uint32_t slot)
{
    if (slot == 0 || mManagerLifetime.expired())
    {
        return;
    }
    const uint32_t current = mMappingMgr.GetCurrentSlot();
    if (current >= kPanelNoSlot ||
        mMappingMgr.GetSlot(current).mSlotIndex != static_cast<int32_t>(slot))
    {
        return;
    }
    if (const MappingFamily* family = EditedFamily(0))
    {
        BindRows(*family, std::min(family->sources.size(), mRows.size()));
    }
    const SlotMapping& record = mMappingMgr.GetSlot(0);
    for (size_t i = 0; i < mMacroControlSets.size(); ++i)
    {
        if (i < record.mMacroIds.size())
        {
            BindPanelSlider(mMacroControlSets[i].mMacroKnob, record.mMacroIds[i]);
        }
        if (i < record.mMacroNameIds.size() && mMacroControlSets[i].mMacroName != nullptr)
        {
            mMacroControlSets[i].mMacroName->RebindParameter(
                0, static_cast<int32_t>(record.mMacroNameIds[i]));
        }
    }
}

// Assigning no target at this index is what removes the mapping. The flag keeps a refresh
// triggered by these calls from running in between, so the caller has to call RefreshDestinations
// afterwards.
void MacroContentPanel::DeleteDestination(ParamId source, size_t index)
{
    mDeleting = true;
    mMappingMgr.SetCurrentMapAssignTarget(kNoTarget);
    mMappingMgr.AssignTarget(source, kNoTarget, static_cast<int32_t>(index));
    if (IMappingPresetSide* presets = mMappingMgr.GetPresetSide())
    {
        presets->MarkParameterEdited(kNoTarget, 0, -1);
    }
    mDeleting = false;
}

// The preset manager's part is set to the current slot before the edit view is opened for that
// same number. The mode then starts without a current target, so no existing destination is taken
// as the chosen one.
void MacroContentPanel::BeginAssignMode()
{
    const uint32_t slot = mMappingMgr.GetCurrentSlot();
    if (mPresetManager != nullptr)
    {
        mPresetManager->SetCurrentPart(static_cast<int32_t>(slot));
    }
    if (mMappingMgr.GetMacroPanel() != nullptr)
    {
        EmitOpenEditViewPanel(static_cast<int32_t>(slot));
    }
    mMappingMgr.SetMapAssignMode(true);
    mMappingMgr.SetCurrentMapAssignTarget(kNoTarget);
    mMappingMgr.NotifyMacroAssignedParamIdChanged(kNoTarget, false);
}

// The toggle is reset before the lifetime test because it needs only the button, and so it is
// right even when the manager is already gone.
void MacroContentPanel::LeaveAssignMode()
{
    if (mAddDestination != nullptr && mAddDestination->GetToggleState())
    {
        mAddDestination->SetToggleState(false);
    }
    if (mManagerLifetime.expired())
    {
        return;
    }
    mMappingMgr.SetMapAssignMode(false);
    mMappingMgr.SetCurrentMapAssignTarget(kNoTarget);
    mMappingMgr.NotifyMacroAssignedParamIdChanged(kNoTarget, false);
}

void MacroContentPanel::QuitAssignMode()
{
    LeaveAssignMode();
    RefreshDestinations();
}

bool MacroContentPanel::IsAddDestinationOn() const
{
    return mAddDestination != nullptr && mAddDestination->GetToggleState();
}

void MacroContentPanel::SetAddDestination(bool on)
{
    if (mAddDestination != nullptr)
    {
        mAddDestination->SetToggleState(on);
    }
}

void MacroContentPanel::RepaintAddDestination()
{
    if (mAddDestination != nullptr)
    {
        mAddDestination->repaint();
    }
}

void MacroContentPanel::EmitOpenEditViewPanel(int32_t part)
{
    (*mOpenEditViewPanel)(part);
}

// Nothing is needed when the mode starts, since BeginAssignMode opens the edit view itself.
void MacroContentPanel::OnMapAssignModeChanged(bool on)
{
    if (on)
    {
        return;
    }
    // However the mode ended (a destination added, the parameter selector, MIDI learn), the
    // toggle shows it and what stepped aside for the touch comes back.
    if (mAddDestination != nullptr && mAddDestination->GetToggleState())
    {
        mAddDestination->SetToggleState(false);
    }
    (*mCloseEditViewPanel)();
}

void MacroContentPanel::EmitOpenMacroPanel()
{
    (*mOpenMacroPanel)();
}

void MacroContentPanel::EmitCloseMacroPanel()
{
    (*mCloseMacroPanel)();
}

// The selection lives only in the toggle states of the row buttons; no separate list has to be
// kept in step. A row out of range counts as not selected, so callers may ask about row 0 even
// when there are no rows.
bool MacroContentPanel::IsRowSelected(size_t row) const
{
    return row < mRows.size() && mRows[row].mButton->GetToggleState();
}

juce::PopupMenu MacroContentPanel::BuildMenu()
{
    juce::PopupMenu menu;
    menu.addItem(kDeleteItemId, "Delete");
    return menu;
}

void MacroContentPanel::OnClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || mManagerLifetime.expired())
    {
        return;
    }
    // Handled before the family is looked up, so the button can end or start the mode even when
    // the edited macro has no family in the current slot.
    if (component == mAddDestination)
    {
        if (mMappingMgr.IsMapAssignMode())
        {
            LeaveAssignMode();
        }
        else
        {
            BeginAssignMode();
        }
        RefreshDestinations();
        return;
    }
    const MappingFamily* family = EditedFamily(mMappingMgr.GetCurrentSlot());
    if (family == nullptr)
    {
        return;
    }
    const size_t n = std::min(family->sources.size(), mRows.size());
    // The value n stands for "not found", as valid rows run from 0 to n - 1.
    size_t row = n;
    for (size_t r = 0; r < n; ++r)
    {
        if (mRows[r].mButton == component)
        {
            row = r;
        }
    }
    if (row == n)
    {
        return;
    }
    if (event.mods.isRightButtonDown())
    {
        Button* button = mRows[row].mButton;
        const juce::PopupMenu menu = BuildMenu();
        // A chooser that has been set answers in place of the modal menu, which would wait for the
        // user.
        const int chosen = mMenuChooser
                               ? mMenuChooser(menu)
                               : JuceKestavoLib::DeclarativeUI::ShowMenuModally(menu, button);
        ActOnChoice(chosen, row);
        return;
    }
    ClickRow(row, *family, n, event.mods);
}

// Looks the family up again and checks the row anew instead of taking them from OnClicked, because
// the mapping may have changed while the menu was open.
void MacroContentPanel::ActOnChoice(int chosen, size_t row)
{
    if (chosen != kDeleteItemId || mManagerLifetime.expired())
    {
        return;
    }
    const MappingFamily* family = EditedFamily(mMappingMgr.GetCurrentSlot());
    if (family == nullptr)
    {
        return;
    }
    const size_t n = std::min(family->sources.size(), mRows.size());
    if (row >= n)
    {
        return;
    }
    CLog::Log(kPanelLogCategory, LogLevel::Info, "Right-Click - Delete Mapping ", row + 1);
    // Deleting on a selected row removes the whole selection, on an unselected one just that row.
    // With rows 0 and 2 selected, the menu on row 2 deletes both, the menu on row 1 deletes only
    // row 1.
    if (IsRowSelected(row))
    {
        DeleteSelected(*family, n);
    }
    else
    {
        DeleteDestination(family->sources[row], row);
    }
    RefreshDestinations();
}

void MacroContentPanel::DeleteSelected(const MappingFamily& family, size_t count)
{
    // The sources are copied: a deletion may rebuild the family's tables.
    const std::vector<ParamId> sources(family.sources.begin(),
                                       family.sources.begin() + static_cast<std::ptrdiff_t>(count));
    // The selection is read completely before the first deletion, so toggle states that change
    // during the deletions do not affect which rows go.
    std::vector<size_t> selected;
    for (size_t j = 0; j < count; ++j)
    {
        if (IsRowSelected(j))
        {
            selected.push_back(j);
        }
    }
    for (size_t j : selected)
    {
        DeleteDestination(sources[j], j);
    }
}

// Works on the toggle states in a fixed order: drop the other rows on a plain click, pass the
// clicked row's target to the manager, settle the anchor, then spread a shift range. The target is
// set before the range, so it stays that of the clicked row however many rows end up selected.
void MacroContentPanel::ClickRow(size_t row, const MappingFamily& family, size_t count,
                                 const juce::ModifierKeys& modifiers)
{
    const bool shift = modifiers.isShiftDown();
    const bool ctrl = modifiers.isCtrlDown();
    if (!shift && !ctrl)
    {
        for (size_t r = 0; r < mRows.size(); ++r)
        {
            if (r != row && IsRowSelected(r))
            {
                mRows[r].mButton->SetToggleState(false);
            }
        }
    }
    // Shift always leaves the clicked row on, even if it was off, because it is one end of the
    // range.
    if (shift)
    {
        mRows[row].mButton->SetToggleState(true);
    }
    ParamId target = kNoTarget;
    if (IsRowSelected(row))
    {
        grabKeyboardFocus();
        if (!mMappingMgr.GetMapping(family.sources[row], target, row))
        {
            target = kNoTarget;
        }
    }
    mMappingMgr.SetCurrentMapAssignTarget(target);
    std::vector<int32_t> selected;
    for (size_t r = 0; r < count; ++r)
    {
        if (IsRowSelected(r))
        {
            selected.push_back(static_cast<int32_t>(r));
        }
    }
    const auto clicked = static_cast<int32_t>(row);
    // A lone selected row becomes the anchor. With several, the anchor stays where it was unless
    // its row is no longer selected; then the clicked row takes over.
    if (selected.size() == 1)
    {
        mAnchorRow = selected.front();
    }
    else if (selected.size() > 1 && (shift || ctrl) &&
             std::find(selected.begin(), selected.end(), mAnchorRow) == selected.end())
    {
        mAnchorRow = clicked;
    }
    // The range replaces the selection, it does not add to it. A click on row 1 sets anchor 1;
    // shift-click on row 4 selects rows 1 to 4; shift-click on row 2 then leaves rows 1 and 2, as
    // the anchor is still 1.
    if (shift && IsRowSelected(row) && mAnchorRow >= 0)
    {
        const int32_t low = std::min(mAnchorRow, clicked);
        const int32_t high = std::max(mAnchorRow, clicked);
        for (size_t r = 0; r < mRows.size(); ++r)
        {
            const auto at = static_cast<int32_t>(r);
            const bool inside = at >= low && at <= high;
            if (IsRowSelected(r) != inside)
            {
                mRows[r].mButton->SetToggleState(inside);
            }
        }
    }
}

// Returning false lets JUCE offer the key to the parent components, so true is returned only for
// keys handled here. Delete and backspace count as handled even when no row is selected.
bool MacroContentPanel::keyPressed(const juce::KeyPress& key)
{
    if (mManagerLifetime.expired())
    {
        return false;
    }
    const MappingFamily* family = EditedFamily(mMappingMgr.GetCurrentSlot());
    if (family == nullptr)
    {
        return false;
    }
    const size_t n = std::min(family->sources.size(), mRows.size());
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        DeleteSelected(*family, n);
        RefreshDestinations();
        return true;
    }
    if ((code == 'A' || code == 'a' || key.getTextCharacter() == 'a' ||
         key.getTextCharacter() == 'A') &&
        key.getModifiers().isCtrlDown())
    {
        // The first row decides for the rest: if it is selected, Ctrl+A clears the rows, otherwise
        // it selects them, even when some others are already on. The current assign target is not
        // changed.
        const bool select = !IsRowSelected(0);
        for (size_t r = 0; r < n; ++r)
        {
            mRows[r].mButton->SetToggleState(select);
        }
        return true;
    }
    return false;
}

// Encloses a drag in a curve editor in one edit, so that begin and end reach the controller as a
// pair. The event comes from a nested child, hence the search upwards for the editor. The row's
// minimum parameter carries the edit; without a bound one (-1) neither call is made.
void MacroContentPanel::Gesture(const juce::MouseEvent& event, bool begin)
{
    if (event.eventComponent == nullptr || mManagerLifetime.expired())
    {
        return;
    }
    auto* editor = event.eventComponent->findParentComponentOfClass<BasicMultiPointEnvelopEditor>();
    if (editor == nullptr)
    {
        return;
    }
    for (MacroDestinationRow& row : mRows)
    {
        if (row.mMacroEnv == editor)
        {
            const int32_t id = row.mMinSlider->GetParamIdFromIdx(0);
            if (id == -1)
            {
                return;
            }
            IMappingController& controller = mMappingMgr.GetMappingController();
            if (begin)
            {
                controller.BeginEdit(kGestureSource, static_cast<ParamId>(id));
            }
            else
            {
                controller.EndEdit(kGestureSource, static_cast<ParamId>(id));
            }
            return;
        }
    }
}

void MacroContentPanel::mouseDown(const juce::MouseEvent& event)
{
    // Events of the curve editors arrive here as well; the base class gets only those made on the
    // panel itself.
    if (event.eventComponent == this)
    {
        SmartComponent::mouseDown(event);
    }
    Gesture(event, true);
}

void MacroContentPanel::mouseUp(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
    {
        SmartComponent::mouseUp(event);
    }
    Gesture(event, false);
}

// Updates that came while the panel was hidden skipped the rows, so they are brought up to date
// when it appears. Hiding it ends assign mode, which would otherwise stay on with its button out
// of sight.
void MacroContentPanel::NotifyShowingChanged(bool showing)
{
    SmartComponent::NotifyShowingChanged(showing);
    if (showing)
    {
        RefreshDestinations();
    }
    else if (mInitialised)
    {
        LeaveAssignMode();
    }
}

// One dead widget drops the whole set, since the remaining pointers may lead into the same
// destroyed part of the GUI. With no rows left, later loops run zero times, and the null add
// button is caught by the tests in its users.
void MacroContentPanel::OnWatchedDeleted(SmartComponent* component)
{
    if (component == mAddDestination)
    {
        mAddDestination = nullptr;
    }
    ForgetWidgets();
}
} // namespace Kestavo::ZuzevuvEda
