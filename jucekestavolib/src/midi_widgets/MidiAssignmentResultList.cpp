/*
 * Keeps a row of cells for each listed MIDI controller assignment and turns menu picks, keys and
 * chooser clicks into calls on the assignment manager. The manager answers through listener
 * callbacks, and those change the rows: an emptied slot detaches its row, a new assignment adds
 * one, and a change to an existing row waits for a timer. Calls to the manager, selection changes
 * and open menus can alter the rows or destroy the list. For that reason longer operations copy
 * what they need first, check a SafePointer and find their row again by serial number instead of
 * trusting an index.
 */
#include "midi_widgets/MidiAssignmentResultList.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "midi_widgets/MidiAssignmentColumns.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <limits>
#include <map>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int32_t kListedChannelCount = MidiAssignmentConfig::kNbChannels;
constexpr int32_t kListedControllerCount = MidiAssignmentConfig::kNbControllersPerChannel;
// Positions of "Min" and "Max" in the table from MidiAssignmentColumns, counted from 0. They must
// follow a change of its order, as must the indices 0 and 1 used in PlaceSelectors.
constexpr int32_t kMinColumn = 3;
constexpr int32_t kMaxColumn = 4;
// ARGB white with alpha 0, so the slider's bar does not show and its text remains.
constexpr juce::uint32 kInvisibleBar = 0x00FFFFFFu;
// White with alpha 0x16, which is 22 of 255 or about 9 percent opaque.
constexpr juce::uint32 kCellHover = 0x16FFFFFFu;
constexpr float kMaxAttribute = 1.0e6f;
} // namespace

MidiAssignmentResultList::MidiAssignmentResultList(
    const std::string& name, const ResultListStyle& style,
    DeclarativeUI::IParameterControllerGenerator* generator, IPresetManager* presets,
    IMidiAssignmentManager* manager, const MidiSliderAttributes& sliders)
    : ResultList(name, style, static_cast<ISRows&>(*this))
    , IViewControlled(generator, manager != nullptr ? manager->GetMidiAssignmentParameterId() : -1,
                      this)
    , ISmartComponentListener(name + "_Listener")
    , mPresets(presets)
    , mManager(manager)
    , mGenerator(generator)
    , mSliders(sliders)
{
    if (mManager != nullptr)
    {
        mManager->AddListener(this);
    }
    if (mPresets != nullptr)
    {
        mPresets->AddListener(this);
    }
    // The table replaces whatever columns the base set up, so the list and its header share the
    // same widths.
    mColumns.clear();
    for (const MidiAssignmentColumn& table : MidiAssignmentColumns())
    {
        ResultListColumn column;
        column.mName = table.mTitle;
        column.mWidthRatio = table.mWidthRatio;
        column.mJustification = table.mListJustification;
        mColumns.push_back(std::move(column));
    }
    mDeletionAllowed = !IsFallbackSet();
    mExtraRows = 0;
    mScrollLongText = true;
    // Nothing is pending yet, so the first tick only stops the timer again. Later changes restart
    // it.
    startTimer(kReplacementTimer, kReplacementPeriodMs);
    // A default row has no cells, which is one reason why LayoutChildren tests the cell pointers
    // before placing them.
    mRows.emplace_back();
}

MidiAssignmentResultList::~MidiAssignmentResultList()
{
    // The listener links go first so that no callback reaches a list being taken down. The rows
    // are then cleared while the list is still a live parent component and mMenuChooser, to which
    // the channel cells hold a pointer, still exists.
    StopListening();
    stopTimer(kReplacementTimer);
    mPending.reset();
    mRows.clear();
}

void MidiAssignmentResultList::StopListening()
{
    if (mChooserButton != nullptr)
    {
        mChooserButton->RemoveListener(this);
        // Cleared so that a second call, or a late deletion notice, does not touch the button
        // again.
        mChooserButton = nullptr;
    }
    if (mPresets != nullptr)
    {
        mPresets->RemoveListener(this);
    }
    if (mManager != nullptr)
    {
        mManager->RemoveListener(this);
    }
}

std::unique_ptr<MidiAssignmentResultList>
MidiAssignmentResultList::Create(const XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared, IPresetManager* presets,
                                 IMidiAssignmentManager* manager)
{
    const ResultListStyle style = GetResultListAttribute(node, name, shared);
    const MidiSliderAttributes sliders = ReadSliderAttributes(node, name, shared);
    // The methods tolerate a null manager, but such a list could show and edit nothing, so
    // creating one from XML fails with an exception.
    if (manager == nullptr)
    {
        KESTAVO_THROW("midiassignmentresultlist " + name + " needs a MIDI configuration manager");
    }
    return std::make_unique<MidiAssignmentResultList>(
        name, style, shared.GetParameterControllerGenerator(), presets, manager, sliders);
}

MidiSliderAttributes MidiAssignmentResultList::ReadSliderAttributes(const XmlNode* node,
                                                                    const std::string& name,
                                                                    DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto colour = [&](std::string_view attribute)
    { return ReadColourAttribute(attribute, node, style, shared, name); };
    const auto number = [&](std::string_view attribute)
    {
        return ReadRequiredNumberAttribute<float>(attribute, node, style, name, kMaxAttribute,
                                                  &constants);
    };
    MidiSliderAttributes result;
    result.mSliderMargin = ReadRequiredNumberAttribute<int32_t>(
        "slider-margin", node, style, name, std::numeric_limits<int32_t>::max(), &constants);
    result.mEmptyColour = colour("slider-empty-color");
    result.mFillColour = colour("slider-fill-color");
    result.mBorderColour = colour("slider-border-color");
    result.mBorderThickness = number("slider-border-thickness");
    result.mTextColour = colour("slider-text-color");
    result.mBackgroundTransparency = number("slider-background-transparency");
    // The one attribute here that is given a default, false, when it is read.
    result.mControllerEditMode =
        ReadBoolAttribute("controller-edit-mode", node, style, false, constants);
    return result;
}

int32_t MidiAssignmentResultList::RowTop(int32_t row) const
{
    // Measured from the top of the list: with rows 20 high, row 0 starts at 0 and row 3 at 60.
    return static_cast<int32_t>(static_cast<float>(row) * static_cast<float>(GetRowHeight()));
}

std::unique_ptr<DeclarativeUI::IParameterController>
MidiAssignmentResultList::MakeController(int32_t paramId)
{
    if (mGenerator == nullptr)
    {
        return nullptr;
    }
    // A parameter without a controller must not stop the list from being built, so the exception
    // ends here as a log entry and a null result. Callers handle null: MakeRow takes the id from
    // the configuration, and ChooseParameter leaves the parameter out of its menu.
    try
    {
        return mGenerator->CreateParameterController(paramId, this, nullptr);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[MidiAssignmentResultList] ", getName().toStdString(),
                  ": no controller for parameter ", paramId, ": ", error.what());
        return nullptr;
    }
}

int MidiAssignmentResultList::ShowMenu(const juce::PopupMenu& menu, juce::Component* target)
{
    // An installed chooser replaces the modal menu altogether and is not told the target
    // component.
    if (mMenuChooser)
    {
        // A copy: the editor may close, and the list go, while the menu is open.
        const DeclarativeUI::MenuChooser chooser = mMenuChooser;
        return chooser(menu);
    }
    juce::PopupMenu::Options options;
    if (target != nullptr)
    {
        options = options.withTargetComponent(target);
    }
    juce::PopupMenu shown(menu);
    // This blocks until the menu closes while messages are still dispatched, so a caller must
    // check that the list and its rows still exist before using them again.
    return shown.showMenu(options.withMinimumWidth(kMinMenuWidth));
}

int32_t MidiAssignmentResultList::FindRow(int32_t cc, int32_t channel) const
{
    // The index found holds only until the rows next change. Code that calls out in between should
    // keep the row's serial instead.
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        if (mRows[i].mCC == cc && mRows[i].mChannel == channel)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t MidiAssignmentResultList::FindRowBySerial(uint64_t serial) const
{
    // 0 stands for no row, as it does for the variable other in SelectRow.
    if (serial == 0)
    {
        return -1;
    }
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        if (mRows[i].mSerial == serial)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Replaces all rows with the slots assigned in the current set, ordered by channel and then by
// controller: channel 0 controller 74 comes before channel 1 controller 1. The new rows are built
// completely before mRows is touched.
void MidiAssignmentResultList::RebuildRows()
{
    if (mManager == nullptr)
    {
        return;
    }
    const bool fallbackSet = IsFallbackSet();
    const MidiAssignmentConfig& config = mManager->GetCurrentConfig(fallbackSet);
    std::vector<MidiAssignmentRow> rows;
    for (int32_t channel = 0; channel < kListedChannelCount; ++channel)
    {
        for (int32_t cc = 0; cc < kListedControllerCount; ++cc)
        {
            // The fallback set lists a slot only if it is also editable. The other set lists every
            // assigned slot.
            if (!config.HasCCAssignment(cc, channel) ||
                (fallbackSet && !config.IsCCEditable(cc, channel)))
            {
                continue;
            }
            // The number of rows so far is the index the new row will get, so its cells are placed
            // correctly from the start.
            const int32_t top = RowTop(static_cast<int32_t>(rows.size()));
            rows.push_back(MakeRow(MakeController(config.GetParamIdForCC(cc, channel)), config,
                                   channel, cc, top));
        }
    }
    // The old rows go with their cells; a replacement pending for one of them is dropped.
    std::vector<MidiAssignmentRow> old = std::move(mRows);
    mRows = std::move(rows);
    old.clear();
    mPending.reset();
    std::vector<int32_t> kept;
    for (int32_t row : GetSelection())
    {
        // The selection is kept by position, and only indices past the new end are dropped: with
        // three rows left, {1, 4} becomes {1}. SetSelection is called only if something was
        // dropped.
        if (row < GetNumRows())
        {
            kept.push_back(row);
        }
    }
    if (kept.size() != GetSelection().size())
    {
        SetSelection(kept, false);
    }
    RowsChanged();
    LayoutChildren();
}

// Builds a complete row with its cells already added to the list and placed at top. The row itself
// is not inserted, so the caller must put it at the index that top was computed for.
MidiAssignmentRow
MidiAssignmentResultList::MakeRow(std::unique_ptr<DeclarativeUI::IParameterController> controller,
                                  const MidiAssignmentConfig& config, int32_t channel, int32_t cc,
                                  int32_t top)
{
    const bool fallbackSet = IsFallbackSet();
    MidiAssignmentRow row;
    // Without a controller the id still comes from the configuration, so the row can be found by
    // its parameter.
    row.mParamId =
        controller != nullptr ? controller->GetParamId() : config.GetParamIdForCC(cc, channel);
    const std::string id = std::to_string(row.mParamId);
    row.mMinSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Min_Slider", mManager,
                                                        controller.get(), cc, channel,
                                                        MidiMinMaxSlider::kMinBound, fallbackSet);
    PlaceSlider(*row.mMinSlider, kMinColumn, top);
    row.mMaxSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Max_Slider", mManager,
                                                        controller.get(), cc, channel,
                                                        MidiMinMaxSlider::kMaxBound, fallbackSet);
    PlaceSlider(*row.mMaxSlider, kMaxColumn, top);
    // The cell receives the address of the list's own chooser, so a chooser installed later takes
    // effect too. The cell must not outlive the list.
    row.mChannelSelector = std::make_unique<MidiAssignementChannel>(
        "Channel_Selector_" + id, mManager, cc, channel, fallbackSet, &mMenuChooser);
    row.mCCField = std::make_unique<MidiAssignementCC>("CC_Selector_" + id, mManager, cc, channel,
                                                       fallbackSet);
    row.mCCField->ShowController(cc);
    PlaceSelectors(*row.mChannelSelector, *row.mCCField, top);
    // The sliders were given the raw controller pointer above. Moving the unique_ptr leaves the
    // object at the same address, and the row now keeps it alive for them.
    row.mParamController = std::move(controller);
    row.mChannel = channel;
    row.mCC = cc;
    row.mMin = config.GetCCMin(cc, channel);
    row.mMax = config.GetCCMax(cc, channel);
    row.mDetached = false;
    for (MidiMinMaxSlider* slider : {row.mMinSlider.get(), row.mMaxSlider.get()})
    {
        slider->GetTextPart().SetJustification(juce::Justification::centredLeft);
    }
    // A row rebuilt in the same place also gets a new serial, so an open menu or a pending
    // replacement that refers to the old row finds nothing instead of acting on its successor.
    row.mSerial = mNextSerial++;
    return row;
}

// Makes a row for a selected parameter that has no slot yet. It has no cells, and it is not marked
// as detached, so the next selection change can sweep it away.
MidiAssignmentRow MidiAssignmentResultList::MakePlaceholderRow(
    std::unique_ptr<DeclarativeUI::IParameterController> controller)
{
    MidiAssignmentRow row;
    row.mParamId = controller != nullptr ? controller->GetParamId() : -1;
    row.mParamController = std::move(controller);
    row.mMin = -1.0f;
    row.mMax = -1.0f;
    row.mSerial = mNextSerial++;
    return row;
}

// Runs when a row is built and again on each relayout, so it has to be repeatable: it sets the
// full appearance again but adds the slider as a child only once.
void MidiAssignmentResultList::PlaceSlider(MidiMinMaxSlider& slider, int32_t column, int32_t top)
{
    const int32_t h = GetRowHeight();
    slider.SetBackgroundColour(juce::Colours::transparentBlack);
    slider.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    slider.SetBarColour(juce::Colour(kInvisibleBar));
    slider.SetTextDisplay(true);
    slider.SetTextColour(mSliders.mTextColour);
    // Text takes half the row height, so a row 30 high shows 15-high text.
    slider.SetFont(GetRowFont().withHeight(static_cast<float>(h / 2)), true);
    const ResultListColumn& layout = mColumns[static_cast<size_t>(column)];
    // The margin is taken off both sides: a column 100 wide with a margin of 8 gives a slider 84
    // wide that starts 8 in. The height is one less than the row, and std::max keeps narrow
    // layouts from giving negative sizes.
    slider.setBounds(layout.mX + mSliders.mSliderMargin, top,
                     std::max(0, layout.mWidth - 2 * mSliders.mSliderMargin), std::max(0, h - 1));
    if (slider.getParentComponent() != this)
    {
        addAndMakeVisible(slider);
    }
    slider.setVisible(true);
    slider.toFront(false);
}

// Like PlaceSlider, this is repeated on each relayout, and it also decides whether the two cells
// can be edited in the current set.
void MidiAssignmentResultList::PlaceSelectors(MidiAssignementChannel& channel,
                                              MidiAssignementCC& field, int32_t top)
{
    const int32_t h = GetRowHeight();
    const bool fallbackSet = IsFallbackSet();
    const ResultListColumn& channelColumn = mColumns[0];
    channel.SetHoverColour(juce::Colour(kCellHover));
    channel.setBounds(channelColumn.mX, top, channelColumn.mWidth, std::max(0, h - 1));
    // The channel cell tests its disabled state in mouseUp, and this is what keeps its menu closed
    // in the fallback set.
    channel.setEnabled(!fallbackSet);

    const ResultListColumn& ccColumn = mColumns[1];
    field.setBounds(ccColumn.mX, top, ccColumn.mWidth, h);
    const juce::Font font = GetRowFont();
    field.SetFont(font, true);
    field.SetTextColour(GetTextPart().GetColour());
    field.SetHoverColour(juce::Colour(kCellHover));
    field.SetBackgroundColour(juce::Colours::transparentBlack);
    field.SetInputRestrictions(MidiAssignementCC::kMaxDigits, TextBox::kDecCharacters);
    // The editor shows the number; the box's own text part would draw it a second time.
    field.SetTextDisplay(false);
    field.GetEditor().setJustification(juce::Justification::centred);
    field.GetEditor().setColour(juce::TextEditor::backgroundColourId, juce::Colour(kCellHover));
    // The editor fills the cell with the number centred in it, in the rows' font.
    juce::TextEditor& editor = field.GetEditor();
    editor.setBounds(field.getLocalBounds());
    editor.setBorder(juce::BorderSize<int>(0));
    editor.applyFontToAllText(font, true);
    // The top indent centres the text vertically: a row 30 high with a font 14 high gets (30 - 14)
    // / 2 = 8. A font taller than the row gets 0.
    editor.setIndents(0, std::max(0, (h - static_cast<int>(font.getHeight())) / 2));
    if (!fallbackSet)
    {
        field.setMouseCursor(juce::MouseCursor::IBeamCursor);
        field.setEnabled(true);
        if (!field.IsEditable())
        {
            field.SetEditable(true);
        }
    }
    else
    {
        // The fallback set shows the number read-only. With the editor disabled, the field's
        // CommitNumber returns before it reaches the manager.
        field.CommitText();
        field.SetActive(false);
        field.setEnabled(false);
        field.GetEditor().setEnabled(false);
        field.SetEditable(false);
    }
    for (juce::Component* cell :
         {static_cast<juce::Component*>(&channel), static_cast<juce::Component*>(&field)})
    {
        if (cell->getParentComponent() != this)
        {
            addAndMakeVisible(cell);
        }
        cell->setVisible(true);
        cell->toFront(false);
    }
}

void MidiAssignmentResultList::LayoutChildren()
{
    // The base goes first because the cells below take their positions from mX and mWidth of the
    // columns, which the constructor here does not fill in.
    ResultList::LayoutChildren();
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        MidiAssignmentRow& row = mRows[i];
        const int32_t top = RowTop(static_cast<int32_t>(i));
        // Placeholder and detached rows have lost or never had some of their cells, so each
        // pointer is tested.
        if (row.mMinSlider != nullptr)
        {
            PlaceSlider(*row.mMinSlider, kMinColumn, top);
        }
        if (row.mMaxSlider != nullptr)
        {
            PlaceSlider(*row.mMaxSlider, kMaxColumn, top);
        }
        if (row.mChannelSelector != nullptr && row.mCCField != nullptr)
        {
            PlaceSelectors(*row.mChannelSelector, *row.mCCField, top);
        }
    }
    repaint();
}

void MidiAssignmentResultList::RelayoutQuietly()
{
    ClearHoveredRow();
    // Auto-scrolling is held off only for the layout itself and is allowed again before listeners
    // hear of the change.
    mSuppressAutoScroll = true;
    LayoutChildren();
    mSuppressAutoScroll = false;
    repaint();
    EmitListChanged();
}

void MidiAssignmentResultList::RowsChanged()
{
    repaint();
}

void MidiAssignmentResultList::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    ResultList::InitAfterAllGUILoaded(shared);
    // The chooser button is a separate component found by name, so it can be looked up only once
    // the whole GUI has been loaded.
    Button& button = shared.GetRequiredComponentAs<Button>(kChooserButton, getName().toStdString(),
                                                           std::string());
    // The method may run more than once: the same button is not registered twice, and a different
    // one replaces the old registration.
    if (mChooserButton != &button)
    {
        if (mChooserButton != nullptr)
        {
            mChooserButton->RemoveListener(this);
        }
        mChooserButton = &button;
        mChooserButton->AddListener(this);
    }
    RelayoutQuietly();
    mPending.reset();
}

void MidiAssignmentResultList::OnPresetManagerChanged()
{
    RelayoutQuietly();
}

void MidiAssignmentResultList::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent& /*event*/)
{
    // Only the chooser button counts; clicks from other components are ignored.
    if (component == nullptr || component != mChooserButton || mManager == nullptr)
    {
        return;
    }
    const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    const std::optional<int32_t> chosen = ChooseParameter();
    if (self == nullptr)
    {
        return;
    }
    if (chosen.has_value())
    {
        mManager->SetSelectedParameterId(*chosen, IsFallbackSet());
    }
    // The button is tested again because onSmartComponentDeleted may have cleared the pointer
    // while the menu was open or during the manager's call.
    if (self != nullptr && mChooserButton != nullptr)
    {
        mChooserButton->mouseExit(DeclarativeUI::MakeSyntheticMouseEvent(*mChooserButton));
    }
}

void MidiAssignmentResultList::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Forgetting the deleted button keeps StopListening and a later InitAfterAllGUILoaded from
    // using a dangling pointer.
    if (component != nullptr && component == mChooserButton)
    {
        mChooserButton = nullptr;
    }
}

// Returns the id of the chosen parameter, or nothing when the menu is dismissed or the list is
// destroyed meanwhile. An empty result does not tell the two apart, so the caller needs its own
// SafePointer check.
std::optional<int32_t> MidiAssignmentResultList::ChooseParameter()
{
    const std::vector<std::uint32_t> ids =
        mPresets != nullptr ? mPresets->GetParameterList() : std::vector<std::uint32_t>();
    juce::PopupMenu menu;
    // Maps menu items to positions in ids, because skipped parameters leave no gap in the item
    // numbers. With ids 5, 8 and 9, where 8 is not assignable, item 1 stands for 5 and item 2 for
    // 9.
    std::map<int, size_t> positions;
    int item = 1;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // The controller serves only to test the parameter and read its name, and it is released
        // at the end of each pass.
        const std::unique_ptr<DeclarativeUI::IParameterController> controller =
            MakeController(static_cast<int32_t>(ids[i]));
        if (controller == nullptr || !controller->IsMidiAssignable())
        {
            continue;
        }
        menu.addItem(item, ToJuceString(controller->GetName()));
        positions[item] = i;
        ++item;
    }
    const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    const int chosen = ShowMenu(menu, nullptr);
    if (self == nullptr || chosen <= 0)
    {
        return std::nullopt;
    }
    const auto found = positions.find(chosen);
    if (found == positions.end())
    {
        return std::nullopt;
    }
    return static_cast<int32_t>(ids[found->second]);
}

void MidiAssignmentResultList::mouseUp(const juce::MouseEvent& event)
{
    const int32_t row = GetRowAtY(event.y);
    const std::vector<int32_t>& selection = GetSelection();
    if (event.mods.isRightButtonDown() && row >= 0 && row < GetNumRows() &&
        std::find(selection.begin(), selection.end(), row) != selection.end())
    {
        // A secondary click on a selected row keeps the whole selection for its menu.
        const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
        mRightClickOnSelected = true;
        SelectRow(kSecondaryClick, row, event.x, event.mods);
        // The editor may have closed while the menu was open.
        if (self != nullptr)
        {
            mRightClickOnSelected = false;
        }
        return;
    }
    ResultList::mouseUp(event);
}

// Lets the base change the selection, then opens the row menu for a secondary click and carries
// out the choice. mInSelection stays set throughout, which keeps OnSelectedParameterChanged from
// scrolling, and each exit that finds the list alive clears it again.
void MidiAssignmentResultList::SelectRow(int32_t kind, int32_t row, int32_t x,
                                         juce::ModifierKeys modifiers)
{
    const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    mInSelection = true;
    ResultList::SelectRow(kind, row, x, modifiers);
    if (self == nullptr)
    {
        return;
    }
    // Checked after the base call, since a selection change can reach the manager and come back as
    // a change of the rows.
    if (row < 0 || row >= GetNumRows() || kind != kSecondaryClick || mManager == nullptr)
    {
        mInSelection = false;
        return;
    }
    const bool fallbackSet = IsFallbackSet();
    const MidiAssignmentRow& clicked = mRows[static_cast<size_t>(row)];
    // A row without a controller counts as absolute, because there is no slot to ask about.
    const bool relative =
        clicked.mCC != -1 &&
        mManager->GetCurrentConfig(fallbackSet).IsCCRelative(clicked.mCC, clicked.mChannel);
    juce::PopupMenu menu;
    menu.addItem(kAbsoluteItem, "Absolute", true, !relative);
    menu.addItem(kRelativeItem, "Relative", true, relative);
    menu.addItem(kDeleteItem, "Delete", !fallbackSet, false);
    // Changing the parameter concerns a single slot, so the item appears only for one selected row
    // that has both a controller and a channel.
    if (GetSelection().size() == 1 && clicked.mCC != -1 && clicked.mChannel != -1)
    {
        menu.addItem(kChangeParameterItem, "Change Parameter");
    }
    // Taken before the menu opens: the reference clicked may dangle once it closes, and the serial
    // is what finds the row again.
    const uint64_t serial = clicked.mSerial;
    juce::Component* target = clicked.mMinSlider != nullptr
                                  ? static_cast<juce::Component*>(clicked.mMinSlider.get())
                                  : static_cast<juce::Component*>(this);
    const int chosen = ShowMenu(menu, target);
    // The editor may have closed, or the rows changed, while the menu was open.
    if (self == nullptr)
    {
        return;
    }
    const int32_t index = FindRowBySerial(serial);
    if (index < 0)
    {
        mInSelection = false;
        return;
    }
    if (chosen == kAbsoluteItem || chosen == kRelativeItem)
    {
        CLog::Log(kGui, LogLevel::Info, "Right-Click - Set Absolute/Relative");
        // The slots are copied out first, so notifications sent during the calls cannot disturb
        // the walk over the selection and the rows.
        std::vector<std::pair<int32_t, int32_t>> slots;
        for (int32_t selected : GetSelection())
        {
            if (selected >= 0 && selected < GetNumRows())
            {
                const MidiAssignmentRow& r = mRows[static_cast<size_t>(selected)];
                slots.emplace_back(r.mCC, r.mChannel);
            }
        }
        for (const auto& [cc, channel] : slots)
        {
            mManager->SetMIDICCRelative(chosen == kRelativeItem, cc, channel, fallbackSet);
        }
    }
    else if (chosen == kDeleteItem && !fallbackSet)
    {
        DeleteSelectedRows();
        if (self == nullptr)
        {
            return;
        }
    }
    else if (chosen == kChangeParameterItem)
    {
        const std::optional<int32_t> newId = ChooseParameter();
        if (self == nullptr)
        {
            return;
        }
        // The second menu was open in the meantime, so the row is looked up once more and the
        // choice is dropped if it has gone.
        const int32_t at = FindRowBySerial(serial);
        if (newId.has_value() && at >= 0)
        {
            const int32_t old = mRows[static_cast<size_t>(at)].mParamId;
            const int32_t channel = mRows[static_cast<size_t>(at)].mChannel;
            const int32_t cc = mRows[static_cast<size_t>(at)].mCC;
            // Finds another row that already holds the chosen parameter. If this row has parameter
            // 7 on controller 10 and the user picks 9, which sits on controller 20, then 9 is
            // cleared and its row removed, 7 is cleared, and 9 is assigned to controller 10.
            uint64_t other = 0;
            for (const MidiAssignmentRow& r : mRows)
            {
                if (r.mParamId == *newId && r.mSerial != serial)
                {
                    other = r.mSerial;
                    break;
                }
            }
            if (other != 0)
            {
                mManager->SetMIDICCAssigned(*newId, -1, channel, fallbackSet, false);
                if (self == nullptr)
                {
                    return;
                }
                // The call above may already have changed the rows through a notification, so the
                // index is looked up only now.
                const int32_t gone = FindRowBySerial(other);
                if (gone >= 0)
                {
                    mRows.erase(mRows.begin() + gone);
                    // Removing a row shifts the indices after it, so the old selection no longer
                    // means the same rows.
                    SetSelection({}, false);
                    RowsChanged();
                }
            }
            // The row takes the new parameter, so the assignment below rebuilds it in place.
            const int32_t moved = FindRowBySerial(serial);
            if (moved >= 0)
            {
                mRows[static_cast<size_t>(moved)].mParamId = *newId;
            }
            // Emptying the old slot may detach this row and set its controller to -1. The
            // assignment that follows still finds it by the new mParamId and does not append a
            // second row.
            mManager->SetMIDICCAssigned(old, -1, channel, fallbackSet, false);
            if (self == nullptr)
            {
                return;
            }
            mManager->SetMIDICCAssigned(*newId, cc, channel, fallbackSet, false);
            if (self == nullptr)
            {
                return;
            }
        }
    }
    if (self != nullptr)
    {
        mInSelection = false;
    }
}

bool MidiAssignmentResultList::keyPressed(const juce::KeyPress& key)
{
    const juce::juce_wchar character = key.getTextCharacter();
    const int code = key.getKeyCode();
    // Depending on the key event, Ctrl+A arrives as a key code, as a letter or as control
    // character 1, so all of these are accepted.
    if (key.getModifiers().isCtrlDown() &&
        (code == 'A' || code == 'a' || character == 'a' || character == 'A' || character == 1))
    {
        std::vector<int32_t> all;
        // With all rows selected already the vector stays empty, so a second Ctrl+A clears the
        // selection.
        if (static_cast<int32_t>(GetSelection().size()) != GetNumRows())
        {
            for (int32_t row = 0; row < GetNumRows(); ++row)
            {
                all.push_back(row);
            }
        }
        SetSelection(all, false);
        return true;
    }
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        // The fallback set consumes the key without deleting, while an empty list returns false so
        // that the key can travel on to a parent component.
        if (IsFallbackSet())
        {
            return true;
        }
        if (GetNumRows() == 0)
        {
            return false;
        }
        DeleteSelectedRows();
        return true;
    }
    // Escape clears the selection and is still passed to the base below.
    if (code == juce::KeyPress::escapeKey)
    {
        ClearSelectionAndRepaint();
    }
    return ResultList::keyPressed(key);
}

void MidiAssignmentResultList::ClearSelectionAndRepaint()
{
    const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    SetSelection({}, false);
    if (self != nullptr)
    {
        repaint();
    }
}

// Clears the assignments of the selected rows and removes the rows, in the normal set only. Each
// manager call may change mRows through notifications, so the work runs from copied values and not
// from indices.
void MidiAssignmentResultList::DeleteSelectedRows()
{
    if (IsFallbackSet() || mManager == nullptr)
    {
        return;
    }
    std::vector<int32_t> selected = GetSelection();
    // Duplicates must be adjacent for std::unique to drop them: a selection of {2, 5, 2} becomes
    // 5, 2 and each row is handled once.
    std::sort(selected.begin(), selected.end(), std::greater<>());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());

    struct Doomed
    {
        uint64_t mSerial;
        int32_t mParamId;
        int32_t mChannel;
    };

    std::vector<Doomed> doomed;
    for (int32_t row : selected)
    {
        if (row >= 0 && row < GetNumRows())
        {
            const MidiAssignmentRow& r = mRows[static_cast<size_t>(row)];
            doomed.push_back({r.mSerial, r.mParamId, r.mChannel});
        }
    }
    const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    for (const Doomed& row : doomed)
    {
        mManager->SetMIDICCAssigned(row.mParamId, -1, row.mChannel, false, true);
        if (self == nullptr)
        {
            return;
        }
        // OnMidiAssignmentChanged only detaches a row whose slot was emptied, so the row itself is
        // removed here if it still exists.
        const int32_t index = FindRowBySerial(row.mSerial);
        if (index >= 0)
        {
            mRows.erase(mRows.begin() + index);
        }
    }
    // Hover and selection are kept by index and would point at other rows after the removals.
    ClearHoveredRow();
    SetSelection({}, false);
    if (self == nullptr)
    {
        return;
    }
    RowsChanged();
    LayoutChildren();
}

void MidiAssignmentResultList::OnFallbackMidiConfigChanged()
{
    if (IsFallbackSet())
    {
        RebuildRows();
    }
}

// Brings the list in line with the manager's selected parameter. The id -1 only clears the
// selection; otherwise the parameter's row is selected, and a placeholder row is appended if it
// has none.
void MidiAssignmentResultList::OnSelectedParameterChanged(int32_t paramId, bool fallbackSet)
{
    if (fallbackSet != IsFallbackSet())
    {
        return;
    }
    const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    const std::vector<int32_t> before = GetSelection();
    ClearSelectionAndRepaint();
    if (self == nullptr)
    {
        return;
    }
    // Sweeps away placeholders of earlier selections that never got a slot. Detached rows stay,
    // because their parameter may be about to receive its new slot.
    mRows.erase(std::remove_if(mRows.begin(), mRows.end(),
                               [](const MidiAssignmentRow& row)
                               { return row.mCC == -1 && !row.mDetached; }),
                mRows.end());
    RowsChanged();
    if (paramId != -1)
    {
        std::vector<int32_t> selection;
        // A selection of several rows is extended, while a single one is replaced: with no
        // placeholder removed, {0, 2} and a parameter in row 4 give {0, 2, 4}. Rows of that
        // parameter are left out here so that it is not listed twice.
        if (before.size() > 1)
        {
            for (int32_t row : before)
            {
                if (row >= 0 && row < GetNumRows() &&
                    mRows[static_cast<size_t>(row)].mParamId != paramId)
                {
                    selection.push_back(row);
                }
            }
        }
        int32_t found = -1;
        for (size_t i = 0; i < mRows.size(); ++i)
        {
            if (mRows[i].mParamId == paramId)
            {
                found = static_cast<int32_t>(i);
                break;
            }
        }
        if (found < 0)
        {
            mRows.push_back(MakePlaceholderRow(MakeController(paramId)));
            found = GetNumRows() - 1;
            RowsChanged();
        }
        selection.push_back(found);
        SetSelection(selection, false);
        if (self == nullptr)
        {
            return;
        }
        // When the change comes from a click in this list, the row is already in view and
        // scrolling would move it under the pointer.
        if (!mInSelection)
        {
            ScrollToRow(found);
        }
    }
    LayoutChildren();
}

// Applies one slot change reported by the manager. A paramId of -1 means that the slot was
// emptied; any other value means that the slot now belongs to that parameter.
void MidiAssignmentResultList::OnMidiAssignmentChanged(int32_t paramId, int32_t cc, int32_t channel,
                                                       float /*min*/, float /*max*/,
                                                       bool fallbackSet)
{
    if (fallbackSet != IsFallbackSet() || mManager == nullptr)
    {
        return;
    }
    if (paramId == -1)
    {
        const int32_t index = FindRow(cc, channel);
        if (index >= 0)
        {
            RemoveRowFromSelection(index);
            MidiAssignmentRow& row = mRows[static_cast<size_t>(index)];
            // The row is detached and not erased, so that when the same parameter is assigned
            // elsewhere it is found by mParamId and rebuilt in the same place.
            row.mCC = -1;
            row.mChannel = -1;
            row.mMinSlider.reset();
            row.mMaxSlider.reset();
            // Either cell may be the one whose ChangeChannel or ChangeController sent this
            // notification. Deleting it now would destroy an object whose method is still running.
            const bool changing =
                (row.mChannelSelector != nullptr && row.mChannelSelector->mChanging) ||
                (row.mCCField != nullptr && row.mCCField->mChanging);
            if (row.mChannelSelector != nullptr && row.mCCField != nullptr && changing)
            {
                // The cell applying its own change stays until that change is done.
                row.mChannelSelector->mCC = -1;
                row.mCCField->mCC = -1;
            }
            else
            {
                row.mChannelSelector.reset();
                row.mCCField.reset();
            }
            // Distinguishes the row from a placeholder, so that the sweep in
            // OnSelectedParameterChanged leaves it alone.
            row.mDetached = true;
        }
    }
    else
    {
        int32_t index = -1;
        // A row matches by parameter or by slot, and the first match wins. This covers both a
        // parameter that moved to another slot and a slot that was given another parameter.
        for (size_t i = 0; i < mRows.size(); ++i)
        {
            if (mRows[i].mParamId == paramId ||
                (mRows[i].mCC == cc && mRows[i].mChannel == channel))
            {
                index = static_cast<int32_t>(i);
                break;
            }
        }
        std::unique_ptr<DeclarativeUI::IParameterController> controller = MakeController(paramId);
        if (index < 0)
        {
            // The count is read before push_back inserts the row, so it equals the index the row
            // is about to get.
            mRows.push_back(MakeRow(std::move(controller), mManager->GetCurrentConfig(fallbackSet),
                                    channel, cc, RowTop(GetNumRows())));
            RowsChanged();
            const int32_t added = GetNumRows() - 1;
            const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
            SetSelection({added}, false);
            if (self == nullptr)
            {
                return;
            }
            ScrollToRow(added);
        }
        else
        {
            // A newer change of the row takes the place of one not carried out yet.
            mPending = PendingReplacement{mRows[static_cast<size_t>(index)].mSerial,
                                          std::move(controller), channel, cc};
            // A running timer is not restarted, so a stream of changes cannot keep postponing the
            // rebuild.
            if (!isTimerRunning(kReplacementTimer))
            {
                startTimer(kReplacementTimer, kReplacementPeriodMs);
            }
        }
    }
    LayoutChildren();
}

void MidiAssignmentResultList::timerCallback(int timerId)
{
    // The base has timers of its own, so other ids are passed on to it.
    if (timerId != kReplacementTimer)
    {
        ResultList::timerCallback(timerId);
        return;
    }
    // The timer runs only while a replacement waits.
    stopTimer(kReplacementTimer);
    if (!mPending.has_value() || mManager == nullptr)
    {
        return;
    }
    // Moved out and cleared before the row is built, so a change that arrives during the work
    // below can queue a new replacement without being lost.
    PendingReplacement pending = std::move(*mPending);
    mPending.reset();
    // A row deleted or rebuilt since the change was queued has no match, and the replacement is
    // dropped.
    const int32_t index = FindRowBySerial(pending.mSerial);
    if (index < 0)
    {
        return;
    }
    // Out of the list before the new row goes in: the old cells go with the old row.
    MidiAssignmentRow old = std::move(mRows[static_cast<size_t>(index)]);
    mRows[static_cast<size_t>(index)] =
        MakeRow(std::move(pending.mController), mManager->GetCurrentConfig(IsFallbackSet()),
                pending.mChannel, pending.mCC, RowTop(index));
    {
        // The inner scope destroys the old cells here, before the repaint and layout below and
        // before the selection change can call out.
        const MidiAssignmentRow gone = std::move(old);
    }
    RowsChanged();
    // An existing selection is left as it is; the rebuilt row is selected only when nothing else
    // is.
    if (GetSelection().empty())
    {
        const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
        SetSelection({index}, false);
        if (self == nullptr)
        {
            return;
        }
    }
    LayoutChildren();
}

// Stores the new range of a slot in its row and refreshes the sliders that no longer show it. A
// slot without a row is ignored.
void MidiAssignmentResultList::OnMidiMinMaxChanged(int32_t cc, int32_t channel, float min,
                                                   float max, bool fallbackSet)
{
    if (fallbackSet != IsFallbackSet())
    {
        return;
    }
    const int32_t index = FindRow(cc, channel);
    if (index < 0)
    {
        return;
    }
    MidiAssignmentRow& row = mRows[static_cast<size_t>(index)];
    row.mMin = min;
    row.mMax = max;
    constexpr float kShownTolerance = 0.01f;
    // A slider that already shows the value, for instance because it made the change, is left
    // alone: at 0.50 a new value of 0.505 changes nothing, while 0.52 triggers a refresh.
    if (row.mMinSlider != nullptr && std::abs(row.mMinSlider->GetValue() - min) > kShownTolerance)
    {
        row.mMinSlider->Refresh();
    }
    if (row.mMaxSlider != nullptr && std::abs(row.mMaxSlider->GetValue() - max) > kShownTolerance)
    {
        row.mMaxSlider->Refresh();
    }
    repaint();
}

void MidiAssignmentResultList::NotifyShowingChanged(bool showing)
{
    const juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    ResultList::NotifyShowingChanged(showing);
    // The rest is for hiding the normal set: showing the list, or hiding one for the fallback set,
    // ends here.
    if (self == nullptr || showing || IsFallbackSet() || mManager == nullptr)
    {
        return;
    }
    mManager->SetMidiLearnModeActive(false);
    // Deselecting may call back into OnSelectedParameterChanged with -1, which changes selection
    // and rows, so the list is checked again afterwards.
    mManager->SetSelectedParameterId(-1, false);
    if (self == nullptr)
    {
        return;
    }
    ClearSelectionAndRepaint();
    if (self == nullptr)
    {
        return;
    }
    // Detached rows go too, unlike in the sweep of OnSelectedParameterChanged, so only rows with a
    // controller remain when the list is shown again.
    mRows.erase(std::remove_if(mRows.begin(), mRows.end(),
                               [](const MidiAssignmentRow& row) { return row.mCC == -1; }),
                mRows.end());
    RowsChanged();
    LayoutChildren();
}
} // namespace Kestavo::JuceKestavoLib
