/*
 * Runs the panel that lists the destinations a modulation source drives, using a fixed set of row
 * widgets that are rebound to other parameters on each refresh. Construction reads names and
 * groups from XML, UpdateAfterChildrenLoading collects the row widgets, and InitAfterAllGUILoaded
 * looks up the source editor. Refresh then fills mRows, where entry k belongs to row widget k,
 * binds and places the panel and shows it. Visibility changes and mouse hovering walk the same
 * rows to emit signals and to show or hide targets in the source editor.
 */
#include "widgets/modulation/DestinationEditorBase.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/ButtonBase.h"
#include "widgets/modulation/SourceEditorBase.h"
#include "widgets/sliders/views/SoftBar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;

namespace
{
// The origin strings go into CException together with the line number, so they have to follow a
// rename of the methods.
constexpr const char* kConstructorOrigin =
    "Kestavo::JuceKestavoLib::DestinationEditorBase::DestinationEditorBase";
constexpr const char* kChildrenOrigin =
    "Kestavo::JuceKestavoLib::DestinationEditorBase::UpdateAfterChildrenLoading";
// These texts are the registered signal and slot names, and the signal names are passed again on
// each emission. Changing a character changes the name that connections have to use.
constexpr const char* kDestIsEdited = "DestIsEdited";
constexpr const char* kGroupIsEdited = "GrouptIsEdited";
constexpr const char* kDestSwitchModId = "DestSwitchModId";
constexpr const char* kAmountIsHovered = "AmountIsHovered";
constexpr const char* kSetDestName = "SetDestName";

/** The view's controller of entry 0; null when the entry has none. */
DeclarativeUI::IParameterController* FirstController(IViewControlled& view)
{
    if (view.GetEntryCount() == 0)
    {
        return nullptr;
    }
    // The entry keeps ownership; the pointer must not be kept across a rebind.
    return view.GetEntry(0).mController.get();
}

/** Entry 0 of the view rebound to the parameter and shown; -1 only releases the entry. */
void Bind(IViewControlled& view, int32_t id)
{
    view.SetParamIdForIndex(0, id);
    // With -1 there is no parameter to read a value from, so the view is not updated.
    if (id != -1)
    {
        view.UpdateViewFromModel(id);
    }
}

// For " 12 " the first kept character is at 1 and the last at 2, which gives substr(1, 2), or
// "12".
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text made only of blanks must return here, because substr throws when its start lies past
    // the end.
    if (first == std::string::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

DestinationEditorAttributes::DestinationEditorAttributes(const XmlNode* node,
                                                         DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    mOffsetXFromSource = ReadOptionalNumberAttribute<int32_t>(
        "offset-x-from-source", node, style, 0, std::numeric_limits<int32_t>::max(),
        &shared.GetDoubleConstants());
    mDestNames = shared.SplitAttributeList("dest-names", node, style, ",");
    // Without the attribute the name stays empty, and InitAfterAllGUILoaded then skips the lookup.
    if (const XmlAttribute* editor = GetAttributeFromNodeOrStyle("source-editor-name", node, style))
    {
        mSourceEditorName = shared.ResolveConstant(AttributeText(editor));
    }
}

// Signals are registered before the groups are read and the names checked. A bad group index or a
// short name list throws, so the editor is then not constructed.
DestinationEditorBase::DestinationEditorBase(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
    : IModulationEditor(node, name, shared)
    , ISmartComponentListener(name + "_Listener")
    , DestinationEditorAttributes(node, shared)
{
    RegisterSignal(kDestIsEdited, &mDestIsEdited);
    RegisterSignal(kGroupIsEdited, &mGroupIsEdited);
    RegisterSignal(kDestSwitchModId, &mDestSwitchModId);
    RegisterSignal(kAmountIsHovered, &mAmountIsHovered);
    ReadGroups(node, shared);
    RegisterSlot<void(const std::string&, int)>(
        kSetDestName, [this](const std::string& text, int index) { SetDestName(text, index); });
    // Catches only a list that is too short. With 8 destinations, 5 names throw here, while an
    // empty list or 9 names pass and are rejected by the exact check in
    // UpdateAfterChildrenLoading.
    if (!mDestNames.empty() && mDestNames.size() < mNbDest)
    {
        throw CException("[DestinationEditorBase] dest-names: Must declare " +
                             std::to_string(mNbDest) + " destination names. Only " +
                             std::to_string(mDestNames.size()) + " destination names are declared",
                         kConstructorOrigin, __LINE__);
    }
}

DestinationEditorBase::~DestinationEditorBase() = default;

void DestinationEditorBase::ReadGroups(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    DeclarativeUI::BuildArrayNodes(
        node, shared, "content",
        [this, &shared](const XmlNode* content)
        {
            // Counts the groups of one content node and restarts at 0 for the next, so groups in a
            // second content node need explicit ids to stay distinct.
            uint32_t counter = 0;
            DeclarativeUI::BuildArrayNodes(
                content, shared, "dest-group",
                [this, &shared, &counter](const XmlNode* group)
                {
                    ReadGroup(group, counter, shared);
                    ++counter;
                },
                0);
        },
        0);
}

// Collects the destinations of one group from the dests list and from numbered ranges, then stores
// them the other way round, as the set of groups for each destination, which is what EmitGroups
// looks up.
void DestinationEditorBase::ReadGroup(const XmlNode* group, uint32_t counter,
                                      DeclarativeUI::SShared& shared)
{
    // A group without an id takes its position within the content node; ids fit in 8 bits.
    const uint8_t id = CheckAttributeMax("id", group, nullptr, static_cast<uint8_t>(counter),
                                         uint8_t{255}, shared.GetDoubleConstants());
    const std::string name =
        shared.ResolveConstant(ReadAttributeOrDefault("name", group, nullptr, ""));
    std::vector<uint32_t> destinations;
    for (const std::string& piece : shared.SplitAttributeList("dests", group, nullptr, ","))
    {
        // from_chars does not skip leading blanks, so "1, 2" would fail on its second piece
        // without the trim.
        const std::string text = Trimmed(piece);
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole piece has to be a number: "12a" stops before the end, "-1" is refused for an
        // unsigned type, and a value past 32 bits reports an error.
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
        {
            KESTAVO_THROW("[DestinationEditorBase] dest-group: bad destination index " + piece);
        }
        destinations.push_back(value);
    }
    // Each range is bounded by the largest destination count, so no group grows past it.
    const auto bound = static_cast<int32_t>(kMaxModulationCount);
    for (uint32_t range = 1;; ++range)
    {
        // The first range uses dest-from and dest-to, the next ones dest-from2 and dest-to2, then
        // 3, and so on.
        const std::string suffix = range == 1 ? std::string() : std::to_string(range);
        const int32_t from =
            GetIntAttributeInRange("dest-from" + suffix, group, nullptr, -1, bound);
        const int32_t to = GetIntAttributeInRange("dest-to" + suffix, group, nullptr, -1, bound);
        // The first number without a usable pair ends the scan, so ranges after a gap in the
        // numbering are not read.
        if (!(from >= 0 && from < to))
        {
            break;
        }
        // Both ends belong to the range: from 2 to 5 adds 2, 3, 4 and 5.
        for (int32_t destination = from; destination <= to; ++destination)
        {
            destinations.push_back(static_cast<uint32_t>(destination));
        }
    }
    // emplace keeps the first name when an id occurs again, while the destinations of both groups
    // are still collected under that id.
    mGroupNames.emplace(id, name);
    const int32_t parent =
        GetIntAttributeInRange("parent", group, nullptr, -1, std::numeric_limits<int32_t>::max());
    for (const uint32_t destination : destinations)
    {
        // Created empty on first use. Being a set, it holds a group once even if the destination
        // is named in both the list and a range.
        std::set<uint8_t>& groups = mGroupsByDest[destination];
        groups.insert(id);
        // The parent group is recorded for the destination too, so an edit of the destination
        // signals both groups.
        if (parent >= 0)
        {
            groups.insert(static_cast<uint8_t>(parent & 0xFF));
        }
    }
}

void DestinationEditorBase::SetDestName(const std::string& name, int index)
{
    // The cast also rejects negative indices: -1 becomes 4294967295, which is past the end of the
    // list.
    if (static_cast<uint32_t>(index) >= mDestNames.size())
    {
        CLog::Log("gui", LogLevel::Error, "[DestinationEditorBase] Slot ", kSetDestName,
                  "used with an invalid index ", index);
        return;
    }
    // Replaces the stored name only; nothing is redrawn from here.
    mDestNames[static_cast<size_t>(index)] = name;
}

// Finds the row widgets by name and subscribes to them. For an editor named "Mod" the first row is
// "Mod Dest 1 Container", holding "Mod Dest 1 Text", "Mod Dest 1 Amount" and so on. Refresh does
// nothing until this has found at least one row.
void DestinationEditorBase::UpdateAfterChildrenLoading()
{
    const std::string own = getName().toStdString();
    for (uint32_t row = 1;; ++row)
    {
        const std::string prefix = own + " Dest " + std::to_string(row) + " ";
        SmartComponent* container = FindChildByName(prefix + "Container", true);
        // Rows are numbered from 1 without gaps; the first missing container ends the search, and
        // rows after it are not used.
        if (container == nullptr)
        {
            break;
        }
        DestinationRowWidgets widgets;
        widgets.mContainer = container;
        widgets.mText = container->FindChildByName(prefix + "Text", false);
        widgets.mAmount =
            dynamic_cast<SoftBar*>(container->FindChildByName(prefix + "Amount", false));
        if (auto* button =
                dynamic_cast<ButtonBase*>(container->FindChildByName(prefix + "OffOn", false)))
        {
            // A button that is not a controlled view leaves this null, and Refresh then treats the
            // row as having no switch.
            widgets.mOnOff = dynamic_cast<IViewControlled*>(button);
        }
        widgets.mSidechainSource = dynamic_cast<IViewControlled*>(
            container->FindChildByName(prefix + "Sidechain Source", false));
        widgets.mSidechainAmount =
            dynamic_cast<SoftBar*>(container->FindChildByName(prefix + "Sidechain Amount", false));
        widgets.mSidechainAmountBorder =
            container->FindChildByName(prefix + "Sidechain Amount Border", false);
        // Refresh uses these two without a null check, so a row lacking either is refused here.
        // The switch, the sidechain widgets and the border may be missing.
        if (widgets.mText == nullptr || widgets.mAmount == nullptr)
        {
            throw CException(
                "[DestinationEditorBase] must define a Text component and an Amount Slider",
                kChildrenOrigin, __LINE__);
        }
        // Brings the bar's mouse enter and exit to HoverAmount. The sidechain amount bar is not
        // subscribed here.
        widgets.mAmount->AddListener(this);
        // The selector is held as a controlled view, so a cast back to the component is needed to
        // listen to it.
        if (auto* selector = dynamic_cast<SmartComponent*>(widgets.mSidechainSource))
        {
            selector->AddListener(this);
        }
        mRowWidgets.push_back(widgets);
    }
    if (auto* button = dynamic_cast<ButtonBase*>(FindChildByName(own + " OffOn", true)))
    {
        mSourceSwitch = dynamic_cast<IViewControlled*>(button);
    }
    // A std::function, because the lambda has to call itself to reach every depth. It captures
    // itself by reference, which holds since it is used only within this method.
    const std::function<void(juce::Component&)> collect = [this, &collect](juce::Component& parent)
    {
        for (int i = 0; i < parent.getNumChildComponents(); ++i)
        {
            juce::Component* child = parent.getChildComponent(i);
            if (auto* zoomable = dynamic_cast<ZoomableComponent*>(child))
            {
                mZoomables.push_back(zoomable);
            }
            collect(*child);
        }
    };
    collect(*this);
    // The count must match exactly, and this is also where an editor without dest-names is refused
    // if it has destinations.
    if (mDestNames.size() != mNbDest)
    {
        throw CException("[DestinationEditorBase] wrong number of destination names defined " +
                             std::to_string(mDestNames.size()) + " (param) vs " +
                             std::to_string(mNbDest) + " (gui attribute)",
                         kChildrenOrigin, __LINE__);
    }
}

void DestinationEditorBase::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    if (!mSourceEditorName.empty())
    {
        // The lookup waits for this phase because the source editor may be built after this one. A
        // component of another type gives null, the same as having no source editor.
        mSourceEditor = dynamic_cast<SourceEditorBase*>(shared.FindComponent(mSourceEditorName));
    }
}

SourceEditorBase* DestinationEditorBase::GetSourceEditor() const
{
    // Becomes null once the source editor is deleted, so callers fetch it afresh and check it
    // instead of keeping the pointer.
    return mSourceEditor.getComponent();
}

// Rebuilds the panel for the current owner: reads its modulations, binds one row widget to each,
// hides the rest, then places and shows the panel. With no modulations the panel is hidden
// instead.
void DestinationEditorBase::Refresh()
{
    if (mRowWidgets.empty())
    {
        return;
    }
    mRows = GetModulationsOfSource(mOwnerIndex);
    if (mRows.empty())
    {
        HideComponent();
        return;
    }
    // Modulations beyond the available rows are dropped: 10 of them with 8 rows leave the first 8.
    // This keeps index k valid in both lists and also limits the signals in setVisible to rows
    // that are shown.
    if (mRows.size() > mRowWidgets.size())
    {
        mRows.resize(mRowWidgets.size());
    }
    for (size_t k = 0; k < mRows.size(); ++k)
    {
        const DestinationModulationRow& row = mRows[k];
        const DestinationRowWidgets& widgets = mRowWidgets[k];
        widgets.mContainer->ShowComponent();
        widgets.mText->SetText(row.mDestName);
        widgets.mText->repaint();
        Bind(*widgets.mAmount, row.mAmountParamId);
        if (widgets.mOnOff != nullptr && row.mActivationParamId != -1)
        {
            Bind(*widgets.mOnOff, row.mActivationParamId);
        }
        // The selector and its amount are used only as a pair. They are bound even when the id is
        // -1, because the widgets are reused and would otherwise stay tied to the previous row's
        // parameters.
        if (widgets.mSidechainSource != nullptr && widgets.mSidechainAmount != nullptr)
        {
            Bind(*widgets.mSidechainSource, row.mSidechainSourceParamId);
            Bind(*widgets.mSidechainAmount, row.mSidechainAmountParamId);
            // Has to follow the two binds, since it reads the value of the newly bound selector.
            UpdateSidechainDisplay(widgets);
        }
    }
    if (mSourceSwitch != nullptr)
    {
        const int32_t id = GetSourceActivatedParamId(mOwnerIndex);
        if (id != -1)
        {
            Bind(*mSourceSwitch, id);
        }
    }
    // Rows beyond the current count may still be visible from an earlier refresh with more
    // modulations.
    for (size_t k = mRows.size(); k < mRowWidgets.size(); ++k)
    {
        mRowWidgets[k].mContainer->HideComponent();
    }
    PlaceUnderOwner();
    for (ZoomableComponent* zoomable : mZoomables)
    {
        // Fitted after the rows have been shown or hidden, so that the content is in its final
        // state.
        zoomable->FitToContent();
    }
    // Comes last because setVisible walks mRows, which must already hold the new rows.
    ShowComponent();
}

// Puts the panel directly below the owner, shifted right by the scaled offset and held back at the
// parent's right edge. With scale 1.5 and offset 11 the shift is 16 (16.5 cut off). An owner at x
// 100 gives 116, and a panel 500 wide in a parent of 600 ends up at 100.
void DestinationEditorBase::PlaceUnderOwner()
{
    const int offset = static_cast<int>(GetRenderScale() * static_cast<float>(mOffsetXFromSource));
    const int x0 = mOwnerBounds.getX() + offset;
    const int parentWidth = getParentComponent() != nullptr ? getParentWidth() : 0;
    const int x = x0 < 0 ? 0 : std::min(x0, parentWidth - getWidth());
    const int y = mOwnerBounds.getBottom();
    setTopLeftPosition(x, y);
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
    {
        parent->UpdateChildEntryBounds(this, x, y, getWidth(), getHeight());
    }
}

// Shows the sidechain amount and its border while a sidechain source is selected, and gives both
// the colour of that source. Called after a rebind and again when the selector is used.
void DestinationEditorBase::UpdateSidechainDisplay(const DestinationRowWidgets& widgets)
{
    if (widgets.mSidechainSource == nullptr || widgets.mSidechainAmount == nullptr)
    {
        return;
    }
    // An unbound selector (a row without sidechain parameters) shows no sidechain.
    DeclarativeUI::IParameterController* selector = FirstController(*widgets.mSidechainSource);
    const float value = selector != nullptr ? selector->GetValue() : 0.0f;
    const int32_t shown = value > 0.0f ? 1 : 0;
    widgets.mSidechainAmount->ShowOrHide(shown);
    if (widgets.mSidechainAmountBorder != nullptr)
    {
        widgets.mSidechainAmountBorder->ShowOrHide(shown);
    }
    SourceEditorBase* editor = GetSourceEditor();
    // Checked only after the visibility is set, so showing and hiding works without a source
    // editor; just the colouring needs one.
    if (editor == nullptr || selector == nullptr)
    {
        return;
    }
    const size_t count = selector->GetItemCount();
    size_t item = 0;
    // With no items, count - 1 would wrap around, and converting a NaN to an integer is undefined;
    // in both cases item stays 0.
    if (count >= 1 && std::isfinite(value))
    {
        // Maps the normalized value to an item: with 5 items, 0.5 gives floor(2.5) = 2, and 1.0
        // gives 5, which is clamped to 4.
        const double scaled = std::floor(static_cast<double>(count) * static_cast<double>(value));
        item = static_cast<size_t>(std::clamp(scaled, 0.0, static_cast<double>(count - 1)));
    }
    const std::vector<juce::Colour>& colours = editor->GetSourceColours();
    // Item 0 stands for no source and has no colour, so item n uses colour n - 1. An item past the
    // end of the list leaves the colours as they were.
    if (item >= 1 && item - 1 < colours.size())
    {
        const juce::Colour colour = colours[item - 1];
        widgets.mSidechainAmount->GetForeground().SetColour(colour);
        widgets.mSidechainAmount->repaint();
        if (widgets.mSidechainAmountBorder != nullptr)
        {
            widgets.mSidechainAmountBorder->SetBorderColour(colour);
            widgets.mSidechainAmountBorder->repaint();
        }
    }
}

void DestinationEditorBase::EmitGroups(int flag, int32_t destination)
{
    // A destination that belongs to no group is normal and emits nothing. A lookup with find also
    // avoids adding an empty entry, as operator[] would.
    const auto found = mGroupsByDest.find(static_cast<uint32_t>(destination));
    if (found == mGroupsByDest.end())
    {
        return;
    }
    for (const uint8_t group : found->second)
    {
        Signals::EmitCatching(getName().toStdString(), kGroupIsEdited, &mGroupIsEdited, flag,
                              static_cast<int>(group));
    }
}

// Sends the flag for each declared group, whatever rows are shown. Used with 0 to reset the groups
// before new ones are marked.
void DestinationEditorBase::EmitAllGroups(int flag)
{
    for (const auto& [group, name] : mGroupNames)
    {
        Signals::EmitCatching(getName().toStdString(), kGroupIsEdited, &mGroupIsEdited, flag,
                              static_cast<int>(group));
    }
}

// Announces the rows before the visibility itself changes. There is no check for an unchanged
// state, so a repeated call emits its signals again.
void DestinationEditorBase::setVisible(bool shouldBeVisible)
{
    const std::string own = getName().toStdString();
    if (shouldBeVisible)
    {
        for (const DestinationModulationRow& row : mRows)
        {
            Signals::EmitCatching(own, kDestIsEdited, &mDestIsEdited, 1, row.mDestIndex);
            // Tells the listener which amount parameter now belongs to the destination; sent on
            // showing only.
            Signals::EmitCatching(own, kDestSwitchModId, &mDestSwitchModId, row.mAmountParamId,
                                  row.mDestIndex);
            EmitGroups(1, row.mDestIndex);
        }
    }
    else
    {
        // Clears all destinations and not just those in mRows, since a refresh may have replaced
        // the rows that were announced earlier.
        for (uint32_t destination = 0; destination < mNbDest; ++destination)
        {
            Signals::EmitCatching(own, kDestIsEdited, &mDestIsEdited, 0,
                                  static_cast<int>(destination));
        }
        EmitAllGroups(0);
    }
    SourceEditorBase* editor = GetSourceEditor();
    for (const DestinationModulationRow& row : mRows)
    {
        // Hovering is reset both on showing and on hiding, so no row begins or ends with a stale
        // hover mark.
        Signals::EmitCatching(own, kAmountIsHovered, &mAmountIsHovered, 0, row.mDestIndex);
        if (editor != nullptr)
        {
            const auto destination = static_cast<uint32_t>(row.mDestIndex);
            if (shouldBeVisible)
            {
                editor->ShowTargetsForDestination(destination, mOwnerIndex, row.mAmountParamId);
            }
            else
            {
                editor->HideTargetsForDestination(destination);
            }
        }
    }
    IModulationEditor::setVisible(shouldBeVisible);
}

// Finds the row whose amount bar is the given component and passes the flag on for its
// destination, while targets of the other rows are hidden. The groups are cleared first, so only
// those of this row are marked afterwards.
void DestinationEditorBase::HoverAmount(SmartComponent* component, int flag)
{
    EmitAllGroups(0);
    SourceEditorBase* editor = GetSourceEditor();
    const std::string own = getName().toStdString();
    for (size_t k = 0; k < mRows.size(); ++k)
    {
        const DestinationModulationRow& row = mRows[k];
        const auto destination = static_cast<uint32_t>(row.mDestIndex);
        // The position links the widget to its row: a match at k means the bar shows mRows[k].
        if (k < mRowWidgets.size() && mRowWidgets[k].mAmount == component)
        {
            Signals::EmitCatching(own, kAmountIsHovered, &mAmountIsHovered, flag, row.mDestIndex);
            EmitGroups(1, row.mDestIndex);
            if (editor != nullptr)
            {
                if (flag != 0)
                {
                    editor->ShowTargetsForDestination(destination, mOwnerIndex, row.mAmountParamId);
                }
                else
                {
                    editor->HideTargetsForDestination(destination);
                }
            }
        }
        else if (editor != nullptr)
        {
            editor->HideTargetsForDestination(destination);
        }
    }
}

void DestinationEditorBase::onSmartComponentMouseEnter(SmartComponent* component,
                                                       const juce::MouseEvent& /*event*/)
{
    // The listener also sits on the sidechain selectors, which must not count as a hovered amount.
    if (dynamic_cast<SoftBar*>(component) != nullptr)
    {
        HoverAmount(component, 1);
    }
}

void DestinationEditorBase::onSmartComponentMouseExit(SmartComponent* component,
                                                      const juce::MouseEvent& /*event*/)
{
    if (dynamic_cast<SoftBar*>(component) != nullptr)
    {
        HoverAmount(component, 0);
    }
}

void DestinationEditorBase::onSmartComponentDoubleClicked(SmartComponent* component,
                                                          const juce::MouseEvent& /*event*/)
{
    // Amount bars are skipped because the sidechain display depends on the selector's value alone.
    if (dynamic_cast<SoftBar*>(component) != nullptr)
    {
        return;
    }
    auto* view = dynamic_cast<IViewControlled*>(component);
    for (const DestinationRowWidgets& widgets : mRowWidgets)
    {
        // The null check matters: rows without a selector hold null and would otherwise match a
        // component that is not a controlled view.
        if (view != nullptr && widgets.mSidechainSource == view)
        {
            UpdateSidechainDisplay(widgets);
        }
    }
}

void DestinationEditorBase::onSmartComponentMouseDrag(SmartComponent* component,
                                                      const juce::MouseEvent& event)
{
    // A drag takes the same path as a double click, so the sidechain colour and visibility follow
    // the selector while it is being dragged.
    onSmartComponentDoubleClicked(component, event);
}
} // namespace Kestavo::JuceKestavoLib
