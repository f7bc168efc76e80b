/*
 * Implements a clickable text field through which a named parameter is mapped to an entry picked
 * from a pop-up menu. ReadConfig and Create turn a GUI XML node into a configured selector, which
 * registers itself with the mapping manager under its parameter name and removes itself on
 * destruction. A mouse press first goes to macro editing, then to ending assign mode, and reaches
 * the menu when neither consumes it. BuildMenu and ActOnChoice share one candidate list, because
 * an item id is a position in that list. The mapping itself lives in the manager; the selector
 * keeps the displayed text and passes state on as signals.
 */
#include "GUI/ParamSelector.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponentDispatch.h"
#include "DeclarativeUI/core/SShared.h"
#include "GUI/JucedUIBuilder.h"
#include "Macros/IMacroPanel.h"
#include "Preset/IPresetManager.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Doubles as the text on display and as the target name handed to AssignByNames to clear a
// mapping.
constexpr const char* kNoneText = "-";
// Sizes the sub-menu array in BuildMenu, so a candidate's slotValue must be 0, 1 or 2.
constexpr uint32_t kPartCount = 3;

// An expression attribute as a 32-bit integer: truncated toward zero, clamped to the range.
int32_t ReadIntExpression(const XmlAttribute* attribute,
                          const JuceKestavoLib::DeclarativeUI::SShared& shared,
                          std::string_view name)
{
    const double value =
        JuceKestavoLib::Detail::EvaluateAttribute(attribute, &shared.GetDoubleConstants());
    // std::clamp lets a NaN through and converting one to an integer is undefined, so it has to be
    // stopped here.
    if (std::isnan(value))
    {
        KESTAVO_THROW("[ParamSelector] attribute " + std::string(name) + " is not a number");
    }
    const double truncated = std::trunc(value);
    // Both limits are exactly representable as double, so the cast after clamping stays in range:
    // -2.7 becomes -2, and 3e9 becomes 2147483647.
    constexpr double kLowest = std::numeric_limits<int32_t>::lowest();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(truncated, kLowest, kHighest));
}
} // namespace

ParamSelector::ParamSelector(const std::string& name, ParamMappingMgr& manager,
                             ParamSelectorConfig config)
    : SmartComponent(name)
    , mManager(manager)
    , mManagerLifetime(manager.GetLifetime())
    , mConfig(std::move(config))
{
    RegisterSignal("SetParamDefined", mSetParamDefined.get());
    RegisterSignal("SetAssociatedMacroDefined", mSetAssociatedMacroDefined.get());
    RegisterSignal("SetNbDiscretizationSteps", mSetNbDiscretizationSteps.get());
    RegisterSignal("SetBipolar", mSetBipolar.get());
    RegisterSignal("EnableClick", mEnableClick.get());
    RegisterSlot<void()>("Reset", [this] { Reset(); });
    // Uses mConfig because the config argument has been moved from. The destructor removes the
    // selector under the same name, so mParamName must not change in between.
    mManager.RegisterParamSelector(mConfig.mParamName, this);
}

// The manager is held by reference and may be destroyed first; the weak lifetime token tells
// whether it can still be called.
ParamSelector::~ParamSelector()
{
    if (!mManagerLifetime.expired())
    {
        mManager.RemoveParamSelector(mConfig.mParamName, this);
    }
}

// Attributes may sit on the node or on its predefined style. Where neither has one, the default
// from ParamSelectorConfig stays, which is why the current field value is passed as the fallback.
ParamSelectorConfig ParamSelector::ReadConfig(const XmlNode* node, const std::string& name,
                                              JuceKestavoLib::DeclarativeUI::SShared& shared)
{
    using JuceKestavoLib::GetAttributeFromNodeOrStyle;
    const XmlNode* style = JuceKestavoLib::DeclarativeUI::FindStyleNode(
        FindAttribute(node, "predefined-style"), shared.GetPredefinedStyles());
    ParamSelectorConfig config;
    const JuceKestavoLib::DeclarativeUI::ParamAttributes parameters =
        JuceKestavoLib::DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // The main parameter name wins; without one the first title serves as the name. If both are
    // missing the name stays empty.
    config.mParamName = !parameters.mMainParamName.empty() || parameters.mTitles.empty()
                            ? parameters.mMainParamName
                            : parameters.mTitles.front();
    const auto& constants = shared.GetDoubleConstants();
    config.mShowPopup =
        JuceKestavoLib::ReadBoolAttribute("show-popup", node, style, config.mShowPopup, constants);
    if (const XmlAttribute* index = GetAttributeFromNodeOrStyle("mapping-index", node, style))
    {
        config.mMappingIndex = ReadIntExpression(index, shared, "mapping-index");
    }
    if (const XmlAttribute* indirection = GetAttributeFromNodeOrStyle("indirection", node, style))
    {
        config.mIndirection = ReadIntExpression(indirection, shared, "indirection");
    }
    config.mShowPrefix = JuceKestavoLib::ReadBoolAttribute("show-prefix", node, style,
                                                           config.mShowPrefix, constants);
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("arrow-color", node, style))
    {
        config.mArrowColour = JuceKestavoLib::ParseColourAttribute(colour, shared);
    }
    return config;
}

std::unique_ptr<ParamSelector> ParamSelector::Create(const XmlNode* node, const std::string& name,
                                                     ParamMappingMgr* manager,
                                                     JucedUIBuilder& builder, JucedViewComp* root)
{
    // The constructor takes the manager by reference, so a null pointer has to be refused before
    // it is dereferenced below.
    if (manager == nullptr)
    {
        KESTAVO_THROW("[ParamSelector] No mapping manager for " + name);
    }
    ParamSelectorConfig config = ReadConfig(node, name, builder.GetShared());
    config.mRoot = root;
    auto selector = std::make_unique<ParamSelector>(name, *manager, std::move(config));
    selector->SetPresetManager(builder.GetPresetManager());
    return selector;
}

// Groups the candidates by part while keeping each id equal to the list index plus one. With slot
// values 0, 2, 0 the ids are 1, 2, 3: "Main" gets 1 and 3, "Part 2" gets 2. Starting at 1 leaves 0
// free, which JUCE returns for a dismissed menu.
juce::PopupMenu ParamSelector::BuildMenu(const std::vector<PageEntry>& candidates,
                                         const std::string& current, uint32_t currentPart)
{
    std::array<juce::PopupMenu, kPartCount> parts;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const PageEntry& candidate = candidates[i];
        // A value outside the range would index past the array. The skipped entry still uses up
        // its id, so later ids keep matching their positions.
        if (candidate.slotValue < 0 || candidate.slotValue >= static_cast<int32_t>(kPartCount))
        {
            CLog::Log(kGui, LogLevel::Error, "Slot id = ", candidate.slotValue,
                      ", should never happened");
            continue;
        }
        parts[static_cast<size_t>(candidate.slotValue)].addItem(
            static_cast<int>(i + 1), JuceKestavoLib::ToJuceString(candidate.text), true,
            candidate.text == current);
    }
    juce::PopupMenu menu;
    menu.addSubMenu("Main", parts[0]);
    // Part 0 offers both part sub-menus, while part 1 or 2 offers just its own next to "Main".
    if (currentPart == 0 || currentPart == 1)
    {
        menu.addSubMenu("Part 1", parts[1]);
    }
    if (currentPart == 0 || currentPart == 2)
    {
        menu.addSubMenu("Part 2", parts[2]);
    }
    menu.addItem(kResetItemId, kNoneText, true, current == kNoneText);
    // "Assign" is left out when the current part is 1 or 2 and has no candidates of its own; in
    // part 0 it is offered regardless. The range test comes first and also keeps the array index
    // valid.
    const bool emptyPart =
        (currentPart == 1 || currentPart == 2) && parts[currentPart].getNumItems() == 0;
    if (!emptyPart)
    {
        menu.addItem(kAssignItemId, "Assign", true, false);
    }
    return menu;
}

// The candidates must be the list the menu was built from, in the same order. An id of 0 or one
// beyond the list changes nothing.
void ParamSelector::ActOnChoice(int chosen, const std::vector<PageEntry>& candidates)
{
    const uint32_t part = mManager.GetCurrentSlot();
    if (chosen == kAssignItemId)
    {
        if (GetText().empty() && part == 0)
        {
            mManager.AssignByNames(mConfig.mParamName, "Empty", mConfig.mMappingIndex,
                                   mConfig.mIndirection);
            SetText("");
            repaint();
        }
        // The preset manager and the macro panel are both optional; each is told the current part
        // before the assign source is selected.
        if (mPresetManager != nullptr)
        {
            mPresetManager->SetCurrentPart(static_cast<int32_t>(part));
        }
        if (IMacroPanel* panel = mManager.GetMacroPanel())
        {
            panel->EmitOpenEditViewPanel(static_cast<int32_t>(part));
        }
        mManager.NotifyMacroAssignedParamIdChanged(kNoTarget, false);
        mManager.SelectAssignSourceByName(mConfig.mParamName);
    }
    else if (chosen == kResetItemId)
    {
        Reset();
    }
    else if (chosen > 0 && static_cast<size_t>(chosen) <= candidates.size())
    {
        // Id 3 picks candidates[2]. The entry's text is what the user sees, its name is what the
        // manager resolves; if the manager refuses it, Reset replaces the text already set.
        const PageEntry& candidate = candidates[static_cast<size_t>(chosen) - 1];
        SetText(candidate.text);
        repaint();
        if (!mManager.AssignByNames(mConfig.mParamName, candidate.name, mConfig.mMappingIndex,
                                    mConfig.mIndirection))
        {
            Reset();
        }
        CLog::Log(kGui, LogLevel::Notice, "[param selector] update text to  ", GetText());
    }
}

// Also runs as the "Reset" slot and after a refused assignment. The result of AssignByNames is
// ignored here, so a failure cannot lead back into another reset.
void ParamSelector::Reset()
{
    CLog::Log(kGui, LogLevel::Notice, "[param selector] reset");
    SetText(kNoneText);
    repaint();
    mManager.AssignByNames(mConfig.mParamName, kNoneText, mConfig.mMappingIndex,
                           mConfig.mIndirection);
    // The manager's refresh of a cleared target shows no text; the selector keeps showing "-".
    if (GetText().empty())
    {
        SetText(kNoneText);
        repaint();
    }
}

void ParamSelector::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown", [this, &event] { HandleMouseDown(event); });
}

// Returns true when the click was consumed. That takes a negative mapping index and a parameter
// that resolves to a macro; otherwise nothing has been changed and the click goes on.
bool ParamSelector::SelectMacroForEditing(const juce::MouseEvent& event)
{
    if (mConfig.mMappingIndex >= 0)
    {
        return false;
    }
    const ParamId id = mManager.ResolveParamName(0, mConfig.mParamName);
    int32_t macro = 0;
    if (id == kNoTarget || !mManager.GetMacroNumber(id, macro))
    {
        return false;
    }
    // Assign mode ends before the panel signals go out, because its end makes the macro panel emit
    // "CloseEditViewPanel", which would otherwise follow the opening.
    mManager.SetMapAssignMode(false);
    if (IMacroPanel* panel = mManager.GetMacroPanel())
    {
        panel->EmitOpenEditViewPanel(static_cast<int32_t>(mManager.GetCurrentSlot()));
        panel->EmitOpenMacroPanel();
    }
    // Macro numbers count from one and the edited index from zero: macro 3 gives index 2.
    mManager.SetEditedMacroIndex(macro - 1);
    SmartComponent::mouseDown(event);
    return true;
}

// Returns true when ending assign mode uses up the click. That happens when the assign source is a
// plain parameter not mapped to a macro. In the other cases assign mode is off on return and the
// same click may still open the menu.
bool ParamSelector::LeaveAssignMode()
{
    if (!mManager.IsMapAssignModeParamOn())
    {
        return false;
    }
    // Read while assign mode is still on, since the choice below depends on the source it was
    // started for.
    const ParamId source = mManager.GetAssignSource();
    if (source != kNoTarget && !mManager.IsMacroParameter(source) &&
        !mManager.IsMappedToMacro(source))
    {
        mManager.SetMapAssignMode(false);
        return true;
    }
    if (IMacroPanel* panel = mManager.GetMacroPanel())
    {
        panel->EmitCloseMacroPanel();
    }
    mManager.SetMapAssignMode(false);
    return false;
}

void ParamSelector::HandleMouseDown(const juce::MouseEvent& event)
{
    const juce::Component* parent = getParentComponent();
    if (!isEnabled() || (parent != nullptr && !parent->isEnabled()))
    {
        return;
    }
    // Taken before the calls below can alter the mapping state, so the ticked menu item matches
    // the text at the moment of the click.
    const std::string current = GetText();
    if (SelectMacroForEditing(event) || LeaveAssignMode())
    {
        return;
    }
    // Tested after the macro and assign-mode steps, so a selector without a popup still takes part
    // in both.
    if (!mConfig.mShowPopup)
    {
        CLog::Log(kGui, LogLevel::Notice, "[param selector] do not show popup");
        return;
    }
    // A local copy that outlives the menu loop, so the chosen id is looked up in the very list the
    // menu showed.
    const std::vector<PageEntry> candidates = FindCandidates();
    if (candidates.empty())
    {
        return;
    }
    juce::PopupMenu menu = BuildMenu(candidates, current, mManager.GetCurrentSlot());
    // The look of the nearest component that has one (JUCE's default otherwise).
    menu.setLookAndFeel(&getLookAndFeel());
    const juce::Component::SafePointer<ParamSelector> alive(this);
    const int chosen = mMenuChooser ? mMenuChooser(menu)
                                    : JuceKestavoLib::DeclarativeUI::ShowMenuModally(menu, this);
    // The menu's loop may have deleted the selector (an editor closed meanwhile).
    if (alive != nullptr)
    {
        ActOnChoice(chosen, candidates);
    }
}

std::vector<PageEntry> ParamSelector::FindCandidates()
{
    return mManager.GetPageEntries(mConfig.mParamName, mConfig.mShowPrefix);
}

void ParamSelector::UpdateAfterChildrenLoading()
{
    bool self = false;
    bool children = false;
    getInterceptsMouseClicks(self, children);
    mClickable = self;
    // The attribute pass placed the looks over the whole component after the last layout.
    UpdateDrawableBounds();
}

void ParamSelector::UpdateDrawableBounds()
{
    SmartComponent::UpdateDrawableBounds();
    if (mConfig.mArrowColour.getAlpha() == 0)
    {
        return;
    }
    // The text keeps clear of the arrow: its drawable keeps position and height, 0.9 of the
    // width. Every pass that places the drawables (the layout among them) comes through here.
    const int w = getWidth();
    // The width comes from the component, not from these bounds: a component 200 wide gives the
    // text 180.
    const juce::Rectangle<float> own = GetOwnBounds().value_or(getLocalBounds().toFloat());
    ADrawable::SetBounds(own.withWidth(std::max(0.0f, 0.9f * static_cast<float>(w))));
}

// Places a downward triangle near the right edge. At 200 by 60, a is -4, b is 16, half is 8 and t
// is 10, so x is 190 and y is 25: the corners are (182, 25), (198, 25) and (190, 35), to the right
// of text ending at 180.
void ParamSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mConfig.mArrowColour.getAlpha() == 0)
    {
        return;
    }
    const int w = getWidth();
    const int h = getHeight();
    const int a = static_cast<int>(static_cast<double>(w) * -0.02);
    const int b = static_cast<int>(static_cast<double>(w) * 0.08);
    const int half = b / 2;
    const int t = h / 6;
    const int x = w + a / 2 - b / 2;
    const int y = h / 2 - t / 2;
    // Without clearing, each layout would add another triangle to the path.
    mArrow.clear();
    mArrow.addTriangle(static_cast<float>(x - half), static_cast<float>(y),
                       static_cast<float>(x + half), static_cast<float>(y), static_cast<float>(x),
                       static_cast<float>(y + t));
}

void ParamSelector::PaintFrontDrawables(juce::Graphics& g)
{
    SmartComponent::PaintFrontDrawables(g);
    bool self = false;
    bool children = false;
    // Reads the live click flag rather than mClickable, so a selector switched off by
    // EmitEnableClick is painted without its arrow.
    getInterceptsMouseClicks(self, children);
    if (!self || !mParamDefined)
    {
        return;
    }
    if (!mArrow.isEmpty() && !g.isClipEmpty())
    {
        g.setColour(mConfig.mArrowColour);
        g.fillPath(mArrow);
    }
}

void ParamSelector::SetMappingText(const std::string& text)
{
    SetText(text);
}

void ParamSelector::Repaint()
{
    repaint();
}

void ParamSelector::EmitSetParamDefined(bool defined)
{
    // Booleans travel as 0 or 1 because the signal carries an int32_t.
    FireSignal(mSetParamDefined, int32_t{defined ? 1 : 0});
}

void ParamSelector::EmitSetNbDiscretizationSteps(int32_t steps)
{
    FireSignal(mSetNbDiscretizationSteps, steps);
}

void ParamSelector::EmitSetBipolar(bool bipolar)
{
    FireSignal(mSetBipolar, int32_t{bipolar ? 1 : 0});
}

void ParamSelector::EmitEnableClick(bool enable)
{
    // Applied to the selector and its children before the signal fires, so receivers already find
    // the new click state.
    setInterceptsMouseClicks(enable, enable);
    FireSignal(mEnableClick, int32_t{enable ? 1 : 0});
}

void ParamSelector::EmitSetAssociatedMacroDefined(bool defined)
{
    FireSignal(mSetAssociatedMacroDefined, int32_t{defined ? 1 : 0});
}
} // namespace Kestavo::ZuzevuvEda
