/*
 * Draws values across a row of child sliders with one mouse gesture and paints the grid, axis,
 * trail and inactive area around them. The children are the steps, and their index is the step
 * number. The sequencer listens to their mouse events, turns positions into a column and a value,
 * and lets the current tool write through SetStep, which opens an edit on each step it first
 * touches; EndGestures closes them. Parameter changes take the other path: RefreshFromParameters
 * reads length, current step, links and accents into members, then UpdateSteps applies them to the
 * children. That path needs the children loaded first.
 */
#include "widgets/curves/StepSequencer.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/ColourText.h"
#include "widgets/basic/Slider.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

constexpr float kFaintLineAlpha = 0.35f;
constexpr float kQuarterLineAlpha = 0.675f;
constexpr float kShadedStepAlpha = 0.6f;
constexpr float kAxisThickness = 2.0f;
constexpr float kAxisGlowWidth = 16.0f;
constexpr float kBelowOne = 0.99999988f;
// Length of the gradient behind the current step, in widths of that step.
constexpr int32_t kTrailSteps = 5;

/** A grid choice: decimal digits only, above 255 counted as 255. */
bool ReadChoice(const std::string& text, uint8_t& choice)
{
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        return false;
    }
    uint64_t value = 0;
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // A number too large for 64 bits is still made of digits, so it counts as a large choice and
    // ends at 255 like "300" does.
    if (read.ec == std::errc::result_out_of_range)
    {
        value = std::numeric_limits<uint64_t>::max();
    }
    else if (read.ec != std::errc())
    {
        return false;
    }
    choice = static_cast<uint8_t>(std::min<uint64_t>(value, StepSequencer::kMaxGridCount));
    return true;
}

/** A count the grid divides by: at least 1, at most 255. */
uint32_t GridCount(uint32_t count)
{
    // PaintSmartComponent divides by the result, and both the attributes and a parameter item "0"
    // can supply 0.
    return std::clamp<uint32_t>(count, 1, StepSequencer::kMaxGridCount);
}

/** The colour with its alpha multiplied, rounded and limited to 255. */
juce::Colour StepWithAlphaFactor(juce::Colour colour, float factor)
{
    // An alpha of 128 with the factor 0.675 gives 86.4 and so 86.
    const long alpha = std::lround(static_cast<double>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<uint8_t>(std::clamp<long>(alpha, 0, 255)));
}

/** A value the steps take: NaN counts as 0. */
float ClampUnit(float value)
{
    // The comparison is false for NaN, which therefore takes the 0 branch; std::clamp would let it
    // through.
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}
} // namespace

StepSequencer::StepSequencer(const std::string& name, const StepSequencerAttributes& attributes,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , ISmartComponentListener(name + "_Listener")
    , mAttributes(attributes)
    , mParamIds(ids)
    , mColumnCount(attributes.mHorizontalGrid)
    , mRowCount(attributes.mVerticalGrid)
{
    // Default choices: 1 to 12, then 16, 24 and 32 for the columns, and 1 to 24 for the rows. They
    // apply when the grid parameters are unbound or have no item names.
    for (uint8_t i = 1; i <= 12; ++i)
    {
        mColumnChoices.push_back(i);
    }
    mColumnChoices.insert(mColumnChoices.end(), {16, 24, 32});
    for (uint8_t i = 1; i <= 24; ++i)
    {
        mRowChoices.push_back(i);
    }
    const uint32_t n = mAttributes.mMaxStep;
    // The step count is checked before anything is sized or offset by it. At least 2 also means
    // that n - 1 and the first child are usable later on.
    if (n < 2)
    {
        KESTAVO_THROW("Invalid number of steps, must be at least 2");
    }
    // Every per-step list is sized by N, and the length mapping v (N - min) + min is unsigned.
    if (n > kMaxSteps)
    {
        KESTAVO_THROW("[StepSequencer] max-step is above " + std::to_string(kMaxSteps));
    }
    if (mAttributes.mMinStep > n)
    {
        KESTAVO_THROW("[StepSequencer] min-step is above max-step");
    }
    // Entries 0 and 1 are the length and the current step. With links and accents both on and 16
    // steps, entries 2 to 17 are the links, 18 to 33 the accents, and 34 and 35 the column and row
    // grids.
    mLinkOffset = mAttributes.mLink ? 2 : 1;
    mAccentOffset = mAttributes.mLink ? mLinkOffset + n : mLinkOffset;
    mGridOffset = mAccentOffset + (mAttributes.mAccent ? n : 1);
    if (mAttributes.mLink && ids.size() < mLinkOffset + n)
    {
        KESTAVO_THROW("[StepSequencer] Not enough link parameters given");
    }
    if (mAttributes.mAccent && ids.size() < mAccentOffset + n)
    {
        KESTAVO_THROW("[StepSequencer] Not enough accent parameters given");
    }
    // Takes effect when links and accents are both off; with either one on, the checks above
    // already demand more than two entries.
    if (ids.size() < 2)
    {
        KESTAVO_THROW("[StepSequencer] Not enough parameters given");
    }
    // Sized once and never resized afterwards, so code that indexes these lists has to stay below
    // the step count.
    mLinkValues.assign(n, 0.0f);
    mAccentValues.assign(n, 0.0f);
    mStepWidths.assign(n, 0);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (mAttributes.mLink)
        {
            mLinkValues[i] = EntryValue(mLinkOffset + i);
        }
        if (mAttributes.mAccent)
        {
            mAccentValues[i] = EntryValue(mAccentOffset + i);
        }
    }
    // A missing or unbound entry counts as item 0. The limit is applied while the index is still a
    // size_t, before it is narrowed to 32 bits.
    const auto itemIndex = [this](size_t entry) -> uint32_t
    {
        if (entry >= mParamIds.size() || mParamIds[entry] == -1)
        {
            return 0;
        }
        return static_cast<uint32_t>(
            std::min<size_t>(GetController(mParamIds[entry]).GetItemIndex(), kMaxSteps));
    };
    // Starting values only: once the children are loaded, RefreshFromParameters computes both
    // again from the parameters' normalized values.
    mCurrentStep = std::min(itemIndex(1), n - 1);
    mActiveLength = std::min(itemIndex(0), n);
    const auto readChoices = [this, &name](size_t entry, std::vector<uint8_t>& choices)
    {
        if (entry >= mParamIds.size() || mParamIds[entry] == -1)
        {
            return;
        }
        DeclarativeUI::IParameterController& controller = GetController(mParamIds[entry]);
        std::vector<uint8_t> read;
        for (const std::string& item : controller.GetItemNames())
        {
            uint8_t choice = 0;
            if (!ReadChoice(item, choice))
            {
                KESTAVO_THROW("[StepSequencer] " + name + ": the grid parameter " +
                              controller.GetName() + " has an item that is no decimal number: '" +
                              item + "'");
            }
            read.push_back(choice);
        }
        // The defaults survive an empty item list, so the choice lists are never empty and
        // UpdateViewFromModel can always pick an element.
        if (!read.empty())
        {
            choices = std::move(read);
        }
    };
    readChoices(mGridOffset, mColumnChoices);
    readChoices(mGridOffset + 1, mRowChoices);

    // These slots let other widgets choose the tool and run the whole-row commands by name.
    RegisterSlot<void(int)>("SelectCurrentTool", [this](int tool) { SelectCurrentTool(tool); });
    RegisterSlot<void()>("EraseAll", [this] { EraseAll(); });
    RegisterSlot<void()>("Randomize", [this] { Randomize(); });
    RegisterSlot<void()>("ShiftLeft", [this] { ShiftLeft(); });
    RegisterSlot<void()>("ShiftRight", [this] { ShiftRight(); });
    mTool = kToolPencil;
    mSavedTool = kToolPencil;
}

// The edits are closed in the destructor body, while the base class and the child sliders it holds
// still exist.
StepSequencer::~StepSequencer()
{
    // A gesture the host saw begin must end, also when the editor closes mid-drag.
    EndGestures(nullptr);
}

StepSequencerAttributes StepSequencer::ReadAttributes(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string context = "StepSequencer " + name;
    constexpr float kNoFloatMaximum = std::numeric_limits<float>::max();
    constexpr uint32_t kNoCountMaximum = std::numeric_limits<uint32_t>::max();
    StepSequencerAttributes attributes;
    attributes.mMaxStep = ReadRequiredNumberAttribute<uint32_t>("max-step", node, style, context,
                                                                kMaxSteps, &constants);
    attributes.mMinStep = ReadRequiredNumberAttribute<uint32_t>("min-step", node, style, context,
                                                                kMaxSteps, &constants);
    attributes.mAccentColour =
        ReadColourAttributeOrDefault("accent-color", node, style, juce::Colour(0u), shared);
    attributes.mCurrentColour =
        ReadColourAttributeOrDefault("current-color", node, style, juce::Colour(0u), shared);
    // Falls back to the current-step colour, so it has to be read after it.
    attributes.mAxisColour =
        ReadColourAttributeOrDefault("axis-color", node, style, attributes.mCurrentColour, shared);
    attributes.mLink = ReadBoolAttribute("link", node, style, true, constants);
    attributes.mAccent = ReadBoolAttribute("accent", node, style, true, constants);
    attributes.mAutoLayout = ReadBoolAttribute("auto-layout", node, style, false, constants);
    attributes.mGlowOnAxis = ReadBoolAttribute("glow-on-axis", node, style, false, constants);
    attributes.mDrawGradient = ReadBoolAttribute("draw-gradient", node, style, true, constants);
    attributes.mUniformStepsColour =
        ReadBoolAttribute("uniform-steps-color", node, style, false, constants);
    attributes.mResetValue = ReadOptionalNumberAttribute<float>("reset-value", node, style, 0.5f,
                                                                kNoFloatMaximum, &constants);
    attributes.mStepMargin = ReadOptionalNumberAttribute<float>("step-margin", node, style, 4.0f,
                                                                kNoFloatMaximum, &constants);
    attributes.mGridColour = ReadColourAttribute("grid-color", node, style, shared, context);
    attributes.mHorizontalGrid = ReadOptionalNumberAttribute<uint32_t>(
        "horizontal-grid", node, style, 1, kNoCountMaximum, &constants);
    attributes.mVerticalGrid = ReadOptionalNumberAttribute<uint32_t>(
        "vertical-grid", node, style, 1, kNoCountMaximum, &constants);
    // The gradient's alpha is looked up only when the gradient is drawn; otherwise the struct's
    // own default remains.
    if (attributes.mDrawGradient)
    {
        attributes.mGradientAlpha = ReadOptionalNumberAttribute<float>(
            "gradient-alpha", node, style, 0.3f, kNoFloatMaximum, &constants);
    }
    return attributes;
}

std::unique_ptr<StepSequencer> StepSequencer::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared,
                                                     IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // The main parameter has to be entry 0, because the constructor and RefreshFromParameters take
    // the active length from there.
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    const StepSequencerAttributes attributes = ReadAttributes(node, name, shared);
    auto sequencer = std::make_unique<StepSequencer>(name, attributes,
                                                     shared.GetParameterControllerGenerator(), ids);
    sequencer->InitMidiAssignables(midi, sequencer.get());
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *sequencer, false);
    DeclarativeUI::RegisterParamTooltip(sequencer.get(), *sequencer,
                                        shared.GetParamTooltipManager(), params);
    return sequencer;
}

// Null for an index beyond the children, which lets SetStep and GetStepValue pass over steps that
// do not exist.
SmartComponent* StepSequencer::Step(uint32_t step) const
{
    return step < GetSmartChildCount() ? GetSmartChild(step) : nullptr;
}

// Only direct children match. The mouse handlers use -1 to ignore events from other components.
int32_t StepSequencer::StepIndexOf(const SmartComponent* component) const
{
    const size_t count = std::min<size_t>(GetSmartChildCount(), mAttributes.mMaxStep);
    for (size_t i = 0; i < count; ++i)
    {
        if (GetSmartChild(i) == component)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Missing and unbound entries read as 0, so callers can ask for an offset without checking whether
// it is bound.
float StepSequencer::EntryValue(size_t entry)
{
    if (entry >= mParamIds.size() || mParamIds[entry] == -1)
    {
        return 0.0f;
    }
    return GetController(mParamIds[entry]).GetValue();
}

// With take set, the sliders leave drags alone and the sequencer can draw across them; without it,
// the pressed slider handles its own drag. The two slider families need separate calls, and a
// child of another type is left as it is.
void StepSequencer::TakeChildDrags(bool take)
{
    for (size_t i = 0; i < GetSmartChildCount(); ++i)
    {
        SmartComponent* child = GetSmartChild(i);
        if (auto* slider = dynamic_cast<Slider*>(child))
        {
            slider->SetDragIgnore(take);
            slider->SetUnboundedDrag(!take);
        }
        else if (auto* composed = dynamic_cast<ISlider*>(child))
        {
            composed->SetDragBlocked(take);
            composed->mUnboundedDrag = !take;
        }
    }
}

void StepSequencer::UpdateAfterChildrenLoading()
{
    // From here on a step number below max-step always has a child, as long as none is deleted.
    if (GetSmartChildCount() != mAttributes.mMaxStep)
    {
        KESTAVO_THROW("Incompatible number of steps and sliders in sequencer");
    }
    SmartComponent& first = *GetSmartChild(0);
    // Taken before UpdateSteps recolours the borders; read later, the first step's border could
    // already be the current-step or accent colour.
    mStepBackground = first.GetBackground().GetColour();
    mStepBorder = first.GetBorderPart().GetColour();
    mStepDisabled = first.GetDisabledOverlayColour();
    for (size_t i = 0; i < GetSmartChildCount(); ++i)
    {
        SmartComponent* child = GetSmartChild(i);
        child->AddListener(this);
        if (mAttributes.mLink)
        {
            // The unlinked width has to be stored before UpdateSteps stretches the step, since it
            // is what the step returns to when its link is switched off.
            mStepWidths[i] = child->getWidth();
        }
    }
    TakeChildDrags(true);
    // UpdateSteps does nothing until this is set, so it must come before the call below.
    mLoaded = true;
    // The first paint shows the parameters' length and current step.
    RefreshFromParameters();
    UpdateSteps();
}

// Compares left edges only, so a gap belongs to the step on its left and a stretched link does not
// shift the columns. With steps 16 wide at 0, 20 and 40, x = 18 gives column 0 and x = 20 gives
// column 1. Positions left of the row give the first column, those right of it the last.
uint32_t StepSequencer::ColumnOf(int32_t x) const
{
    const uint32_t n = mAttributes.mMaxStep;
    for (uint32_t i = 0; i + 1 < n; ++i)
    {
        const SmartComponent* next = Step(i + 1);
        if (next != nullptr && x < next->getX())
        {
            return i;
        }
    }
    return n - 1;
}

// Writes one step and opens its edit on the first touch of a gesture. Later writes in the same
// gesture find the step in mTouched and only change the value, so the host sees one edit for each
// step.
void StepSequencer::SetStep(uint32_t step, float value)
{
    SmartComponent* child = step < mAttributes.mMaxStep ? Step(step) : nullptr;
    if (child == nullptr)
    {
        return;
    }
    auto* slider = dynamic_cast<Slider*>(child);
    auto* composed = slider == nullptr ? dynamic_cast<ISlider*>(child) : nullptr;
    const bool touched =
        std::any_of(mTouched.begin(), mTouched.end(),
                    [child](const Touched& t) { return t.mStep.getComponent() == child; });
    if (!touched)
    {
        Touched entry;
        entry.mStep = child;
        // The pressed slider may have begun its edit in its own mouse handling; the flag prevents
        // a second BeginEdit.
        if (slider != nullptr && !slider->IsEditInProgress())
        {
            slider->GetController(-1).BeginEdit(0);
            slider->SetEditInProgress(true);
        }
        else if (composed != nullptr)
        {
            // The id is stored with the entry, so EndEdit reaches the parameter that was begun
            // even if the slider paints another one by then.
            entry.mParamId = composed->GetPaintedParamId();
            // The pressed slider's own press began the edit of its main parameter.
            const bool ownPress =
                child == mPressed.getComponent() && entry.mParamId == composed->GetMainParamId();
            if (!ownPress)
            {
                composed->GetController(entry.mParamId).BeginEdit(0);
                // Marks the edits that the sequencer opened itself; EndGestures closes no others
                // on this slider type.
                entry.mBegun = true;
            }
        }
        mTouched.push_back(entry);
    }
    // The reset value and an interpolated value can lie outside 0 to 1 and are limited here.
    const float clamped = ClampUnit(value);
    if (slider != nullptr)
    {
        float written = clamped;
        slider->SetNormalizedValue(written);
    }
    else if (composed != nullptr)
    {
        const int32_t id = composed->GetPaintedParamId();
        composed->SetNormalizedValue(clamped, id, composed->GetRangeFor(id, true), false);
    }
}

void StepSequencer::EndGestures(const SmartComponent* released)
{
    // The list is emptied before any EndEdit runs, so a callback that changes mTouched does not
    // disturb this loop, and no entry is ended twice.
    const std::vector<Touched> touched = std::exchange(mTouched, {});
    for (const Touched& entry : touched)
    {
        SmartComponent* child = entry.mStep.getComponent();
        // The step was deleted during the gesture, so there is no controller left to reach through
        // it.
        if (child == nullptr)
        {
            continue;
        }
        if (auto* slider = dynamic_cast<Slider*>(child))
        {
            // The released slider's own release ended its edit.
            if (child != released && slider->IsEditInProgress())
            {
                slider->SetEditInProgress(false);
                slider->GetController(-1).EndEdit(0);
            }
        }
        else if (auto* composed = dynamic_cast<ISlider*>(child))
        {
            if (entry.mBegun)
            {
                composed->GetController(entry.mParamId).EndEdit(0);
            }
        }
    }
}

void StepSequencer::ApplyTool(int32_t y)
{
    const auto h = static_cast<float>(getHeight());
    // The top edge is 1 and the bottom 0: at a height of 200, y = 50 gives 0.75. A component
    // without height gives 0 and avoids the division.
    mCurrentValue = h > 0.0f ? ClampUnit((h - static_cast<float>(y)) / h) : 0.0f;
    switch (mTool)
    {
        case kToolPencil:
            SetStep(mCurrentColumn, mCurrentValue);
            break;
        case kToolEraser:
            SetStep(mCurrentColumn, mAttributes.mResetValue);
            break;
        case kToolLine:
        {
            // The ends are ordered by column, so i - a cannot wrap below 0 when the drag goes
            // left.
            const bool pressIsLower = mPressColumn <= mCurrentColumn;
            const uint32_t a = pressIsLower ? mPressColumn : mCurrentColumn;
            const uint32_t b = pressIsLower ? mCurrentColumn : mPressColumn;
            const float va = pressIsLower ? mPressValue : mCurrentValue;
            const float vb = pressIsLower ? mCurrentValue : mPressValue;
            // One column has no slope, and b - a would be a division by 0.
            if (a == b)
            {
                SetStep(a, mCurrentValue);
                break;
            }
            // From column 2 at 0.2 to column 6 at 1.0, column 4 gets 0.2 + 2 x 0.8 / 4 = 0.6.
            // Steps that an earlier, longer line reached keep what they were given when the drag
            // comes back.
            for (uint32_t i = a; i <= b; ++i)
            {
                SetStep(i, va + static_cast<float>(i - a) * (vb - va) / static_cast<float>(b - a));
            }
            break;
        }
        // The pass-through tool ends here: the sequencer writes nothing and leaves the value to
        // the slider.
        default:
            break;
    }
}

void StepSequencer::onSmartComponentMouseDown(SmartComponent* component,
                                              const juce::MouseEvent& event)
{
    if (StepIndexOf(component) < 0)
    {
        return;
    }
    // The event is relative to the child; adding the child's position gives the sequencer's own
    // coordinates.
    const int32_t x = static_cast<int32_t>(std::lround(event.position.x)) + component->getX();
    const int32_t y = component->getY() + event.y;
    if (x < 0 || y < 0)
    {
        return;
    }
    // Set before ApplyTool, because SetStep compares with it to tell the slider's own edit from
    // one it has to begin.
    mPressed = component;
    // A right press with the pencil hands the gesture to the slider until the release. mSavedTool
    // is untouched, so mouse up can restore the pencil.
    if (event.mods.isRightButtonDown() && mTool == kToolPencil)
    {
        mTool = kToolPassThrough;
        TakeChildDrags(false);
    }
    mPressColumn = std::min(ColumnOf(x), mAttributes.mMaxStep - 1);
    mCurrentColumn = mPressColumn;
    const auto h = static_cast<float>(getHeight());
    mPressValue = h > 0.0f ? (h - static_cast<float>(y)) / h : 0.0f;
    ApplyTool(y);
    RefreshFromParameters();
    UpdateSteps();
    repaint();
}

void StepSequencer::onSmartComponentMouseDrag(SmartComponent* component,
                                              const juce::MouseEvent& event)
{
    if (mTool == kToolPassThrough || StepIndexOf(component) < 0)
    {
        return;
    }
    const float pressX = event.mouseDownPosition.x;
    // The press position and the offset are rounded separately, so a drag that has not moved yet
    // gives the same x as the mouse down. A press at 10.4 dragged to 12.6 gives 2 + 10 = 12.
    const int32_t x = static_cast<int32_t>(std::lround(event.position.x - pressX)) +
                      static_cast<int32_t>(std::lround(pressX)) + component->getX();
    const int32_t y = component->getY() + event.y;
    mCurrentColumn = std::min(ColumnOf(x), mAttributes.mMaxStep - 1);
    // The pressed child goes on receiving the drag after the pointer has left its column, so it is
    // told of the exit here. Its entry is set to 0 until mouse up sets it back to 1.
    if (mCurrentColumn != mPressColumn)
    {
        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(component))
        {
            const juce::Component::BailOutChecker checker(component);
            component->mouseExit(event);
            // The exit handler may have deleted the component, and view points into the same
            // object.
            if (checker.shouldBailOut())
            {
                return;
            }
            view->SetEntryActive(0, 0);
        }
    }
    ApplyTool(y);
    RefreshFromParameters();
    UpdateSteps();
    repaint();
}

void StepSequencer::onSmartComponentMouseUp(SmartComponent* component,
                                            const juce::MouseEvent& event)
{
    if (StepIndexOf(component) < 0)
    {
        return;
    }
    if (mTool == kToolPassThrough)
    {
        mTool = mSavedTool;
        TakeChildDrags(true);
    }
    else if (event.mods.isRightButtonDown())
    {
        mTool = mSavedTool;
    }
    // Undoes the SetEntryActive(0, 0) of a drag that left the press column; it also runs after a
    // press without a drag.
    if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(component))
    {
        view->SetEntryActive(0, 1);
    }
    EndGestures(component);
    mPressed = nullptr;
}

// Removes what refers to the step. An entry whose pointer has already become null does not match
// here and is skipped by EndGestures.
void StepSequencer::onSmartComponentDeleted(SmartComponent* component)
{
    mTouched.erase(std::remove_if(mTouched.begin(), mTouched.end(),
                                  [component](const Touched& t)
                                  { return t.mStep.getComponent() == component; }),
                   mTouched.end());
    if (mPressed.getComponent() == component)
    {
        mPressed = nullptr;
    }
}

void StepSequencer::RefreshFromParameters()
{
    const uint32_t n = mAttributes.mMaxStep;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (mAttributes.mLink)
        {
            mLinkValues[i] = EntryValue(mLinkOffset + i);
        }
        if (mAttributes.mAccent)
        {
            mAccentValues[i] = EntryValue(mAccentOffset + i);
        }
    }
    // With 16 steps a value of 0.5 gives step 8; 1.0 gives 16, which is limited to the last index,
    // 15.
    const double current = std::trunc(static_cast<double>(n) * EntryValue(1));
    mCurrentStep = current >= 0.0 ? static_cast<uint32_t>(std::min<double>(current, n - 1)) : 0;
    const uint32_t minimum = mAttributes.mMinStep;
    // The value spans min-step to max-step: with 4 and 16, a value of 0.5 gives 0.5 x 12 + 4 = 10
    // active steps. A NaN fails the test below and gives 0.
    const double mapped = std::round(static_cast<double>(EntryValue(0)) * (n - minimum) + minimum);
    const uint32_t length = mapped >= 0.0 ? static_cast<uint32_t>(std::min<double>(mapped, n)) : 0;
    if (length != mActiveLength)
    {
        mActiveLength = length;
        repaint();
    }
}

void StepSequencer::UpdateSteps()
{
    if (!mLoaded)
    {
        return;
    }
    const uint32_t count =
        std::min<uint32_t>(mAttributes.mMaxStep, static_cast<uint32_t>(GetSmartChildCount()));
    for (uint32_t i = 0; i < count; ++i)
    {
        SmartComponent& child = *GetSmartChild(i);
        // The current step wins over an accent, and an accent over the border colour taken from
        // the first step.
        const juce::Colour colour = i == mCurrentStep ? mAttributes.mCurrentColour
                                    : mAttributes.mAccent && mAccentValues[i] > 0.0f
                                        ? mAttributes.mAccentColour
                                        : mStepBorder;
        // The first pass colours every step even where the colour seems unchanged; later passes
        // touch only the borders that differ.
        if (!mStepsColoured || child.GetBorderPart().GetColour() != colour)
        {
            child.SetBorderColour(colour);
        }
        // A linked step reaches to the left edge of the next one: at 0 with its neighbour at 20,
        // its width goes from 16 to 20. The last step has no neighbour and keeps its width.
        if (mAttributes.mLink && i + 1 < count)
        {
            const int32_t width = mLinkValues[i] > 0.0f
                                      ? GetSmartChild(i + 1)->getX() - child.getX()
                                      : mStepWidths[i];
            if (width != child.getWidth())
            {
                child.setSize(width, child.getHeight());
            }
        }
    }
    mStepsColoured = true;
}

void StepSequencer::AutoLayout()
{
    const size_t n = GetSmartChildCount();
    if (n == 0)
    {
        return;
    }
    const float thickness = GetBorder() ? GetBorderPart().GetThickness() : 0.0f;
    const float b = thickness > 0.0f ? std::max(thickness, 0.1f) : 0.0f;
    const float available = static_cast<float>(getWidth()) - 2.0f * b;
    const float margin = GetRenderScale() * mAttributes.mStepMargin;
    // A gap is whole pixels of at most the width (a huge or negative margin leaves none).
    const auto gap = static_cast<int32_t>(
        std::trunc(std::clamp(margin, 0.0f, static_cast<float>(std::max(getWidth(), 0)))));
    const auto count = static_cast<float>(n);
    // Too narrow for the gaps plus about a pixel for each step: the bounds from the base layout
    // stay.
    if (!(available - 2.0f * b > static_cast<float>(gap) * (count - 1.0f) + count))
    {
        return;
    }
    auto x = static_cast<int32_t>(std::trunc(b));
    for (size_t k = 0; k < n; ++k)
    {
        SmartComponent* child = GetSmartChild(k);
        const float rest = static_cast<float>(n - k);
        // Each step takes its share of what is still left, so rounding spreads over the row and
        // does not pile up at the end. Without a border, four steps with gaps of 4 in a width of
        // 103 become 23, 23, 23 and 22 and end exactly at 103.
        const auto width = static_cast<int32_t>(std::round(
            (available - static_cast<float>(x) - static_cast<float>(n - 1 - k) * gap) / rest));
        child->setBounds(x, child->getY(), width, child->getHeight());
        x += width + gap;
    }
}

void StepSequencer::LayoutChildren()
{
    // The base layout runs first, because AutoLayout keeps the y and height it finds and replaces
    // only x and width.
    SmartComponent::LayoutChildren();
    if (mAttributes.mAutoLayout)
    {
        AutoLayout();
    }
    const size_t count = std::min<size_t>(GetSmartChildCount(), mAttributes.mMaxStep);
    if (mAttributes.mLink && count > 0)
    {
        for (size_t i = 0; i < count; ++i)
        {
            // Read after the layout and before UpdateSteps; the other way round, a stretched width
            // would be stored as the normal one.
            mStepWidths[i] = GetSmartChild(i)->getWidth();
        }
        UpdateSteps();
    }
}

void StepSequencer::UpdateViewFromModel(int32_t id)
{
    const auto choose = [this](size_t entry, const std::vector<uint8_t>& choices) -> uint32_t
    {
        const auto n = static_cast<double>(choices.size());
        // With the 15 default column choices, 0.5 gives 7.5, so index 7 and 8 columns; 1.0 gives
        // 15, limited to index 14 and 32 columns.
        const double scaled = std::trunc(n * static_cast<double>(EntryValue(entry)));
        const size_t index =
            scaled >= 0.0 ? static_cast<size_t>(std::min(scaled, n - 1.0)) : size_t{0};
        return choices[index];
    };
    // The grid affects painting only, so the steps are not refreshed for it. Any other id, -1
    // included, refreshes everything.
    if (id != -1 && mGridOffset < mParamIds.size() && id == mParamIds[mGridOffset])
    {
        mColumnCount = choose(mGridOffset, mColumnChoices);
        repaint();
        return;
    }
    if (id != -1 && mGridOffset + 1 < mParamIds.size() && id == mParamIds[mGridOffset + 1])
    {
        mRowCount = choose(mGridOffset + 1, mRowChoices);
        repaint();
        return;
    }
    RefreshFromParameters();
    UpdateSteps();
}

// Full lines mark the groups: every third of 12, every fourth of 16, every eighth of 32 with a
// middle strength at the fourths. Other counts above 12 use every eighth, so 24 columns have full
// lines at 0, 8, 16 and 24.
float StepSequencer::ColumnLineAlpha(uint32_t line, uint32_t columns)
{
    if (columns < 12)
    {
        return 1.0f;
    }
    if (columns == 12)
    {
        return line % 3 == 0 ? 1.0f : kFaintLineAlpha;
    }
    if (columns == 16)
    {
        return line % 4 == 0 ? 1.0f : kFaintLineAlpha;
    }
    if (columns == 32)
    {
        return line % 8 == 0 ? 1.0f : line % 4 == 0 ? kQuarterLineAlpha : kFaintLineAlpha;
    }
    return line % 8 == 0 ? 1.0f : kFaintLineAlpha;
}

void StepSequencer::PaintSmartComponent(juce::Graphics& g)
{
    const int64_t w = getWidth();
    const int64_t h = getHeight();
    const uint32_t columns = GridCount(mColumnCount);
    const uint32_t rows = GridCount(mRowCount);
    const juce::Colour grid = mAttributes.mGridColour;
    juce::Colour last = grid;
    for (uint32_t i = 0; i <= columns; ++i)
    {
        last = StepWithAlphaFactor(grid, ColumnLineAlpha(i, columns));
        g.setColour(last);
        // Multiplying before dividing keeps the lines evenly spread: a width of 202 with 4 columns
        // gives 1, 51, 101, 151 and 201. The 64-bit width keeps the product from overflowing.
        const auto x = static_cast<int32_t>(i * (w - 2) / columns + 1);
        g.drawRect(x, 1, 2, static_cast<int32_t>(h - 2), 1);
    }
    // The top and bottom lines take the strength of the rightmost column line, which the loop left
    // in last.
    g.setColour(last);
    g.drawRect(1, 1, static_cast<int32_t>(w - 2), 2, 1);
    g.drawRect(1, static_cast<int32_t>(h - 1), static_cast<int32_t>(w - 2), 2, 1);
    g.setColour(StepWithAlphaFactor(grid, kFaintLineAlpha));
    // Starts at 1 and stops before rows, since the outer lines are already drawn.
    for (uint32_t j = 1; j < rows; ++j)
    {
        const auto y = static_cast<int32_t>(j * (h - 2) / rows + 1);
        g.drawRect(1, y, static_cast<int32_t>(w - 2), 2, 1);
    }
    const size_t count = std::min<size_t>(GetSmartChildCount(), mAttributes.mMaxStep);
    for (size_t j = 0; j < count; ++j)
    {
        // Groups of four alternate: steps 0 to 3 have the full background, 4 to 7 the weaker one,
        // 8 to 11 the full one again.
        const bool full = mAttributes.mUniformStepsColour || (j / 4) % 2 == 0;
        g.setColour(full ? mStepBackground
                         : StepWithAlphaFactor(mStepBackground, kShadedStepAlpha));
        g.fillRect(GetSmartChild(j)->getBounds());
    }
}

void StepSequencer::PaintFrontDrawables(juce::Graphics& g)
{
    const size_t count = std::min<size_t>(GetSmartChildCount(), mAttributes.mMaxStep);
    if (count > 0)
    {
        // Limits the clip to the strip between the first and the last step to this block; the base
        // drawing and the disabled overlay below need the whole area.
        const juce::Graphics::ScopedSaveState state(g);
        const SmartComponent& first = *GetSmartChild(0);
        const SmartComponent& lastStep = *GetSmartChild(count - 1);
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        g.reduceClipRegion(first.getX(), 0, lastStep.getRight() - first.getX(), getHeight());
        const float axisY = h * 0.5f;
        if (mAttributes.mGlowOnAxis)
        {
            juce::Path axis;
            axis.startNewSubPath(0.0f, axisY);
            axis.lineTo(w, axisY);
            ALookAndFeel::GetInstance().StrokePathWithGlow(g, axis, kAxisThickness, kAxisGlowWidth,
                                                           mAttributes.mAxisColour);
        }
        else
        {
            g.setColour(mAttributes.mAxisColour);
            g.drawLine(0.0f, axisY, w, axisY, kAxisThickness);
        }
        if (mAttributes.mDrawGradient && mCurrentStep < count)
        {
            const SmartComponent& current = *GetSmartChild(mCurrentStep);
            const auto right = static_cast<float>(current.getRight());
            const auto width = static_cast<float>(current.getWidth());
            // A current step 20 wide with its right edge at 160 has its trail from 60 to 160,
            // rising from transparent to the axis colour.
            const float start = right - static_cast<float>(kTrailSteps) * width;
            const juce::ColourGradient trail(
                juce::Colour(0x00FFFFFFu), start, 0.0f,
                mAttributes.mAxisColour.withAlpha(mAttributes.mGradientAlpha), right, 0.0f, false);
            g.setGradientFill(trail);
            // For the first five steps the fill begins at 0 while the gradient keeps its computed
            // start, so the trail is cut off at the left and not compressed.
            const float left = mCurrentStep < static_cast<uint32_t>(kTrailSteps) ? 0.0f : start;
            g.fillRect(juce::Rectangle<float>(left, 0.0f, right - left, h));
        }
        // With 10 active steps of 16, the overlay covers indices 10 to 15 in one rectangle, gaps
        // included.
        if (mActiveLength < mAttributes.mMaxStep && mActiveLength < count)
        {
            const SmartComponent& inactive = *GetSmartChild(mActiveLength);
            g.setColour(mStepDisabled);
            g.fillRect(juce::Rectangle<int>::leftTopRightBottom(
                inactive.getX(), inactive.getY(), lastStep.getRight(), lastStep.getBottom()));
        }
    }
    SmartComponent::PaintFrontDrawables(g);
    if (!isEnabled())
    {
        g.fillAll(GetDisabledOverlayColour());
    }
}

void StepSequencer::PaintHighlights(juce::Graphics& g)
{
    PaintFrontDrawables(g);
    SmartComponent::PaintHighlights(g);
}

// Accepts the three drawing tools and ignores other numbers, so the pass-through state cannot be
// selected. The choice is saved as well, because mouse up returns to mSavedTool.
void StepSequencer::SelectCurrentTool(int32_t tool)
{
    if (tool == kToolPencil || tool == kToolLine || tool == kToolEraser)
    {
        mTool = tool;
        mSavedTool = tool;
    }
}

// All steps are written before any edit is closed. During a press the edits stay open, and the
// mouse up ends them together with those of the gesture. Values beyond the last step are ignored
// by SetStep.
void StepSequencer::SetAllSteps(const std::vector<float>& values)
{
    for (uint32_t i = 0; i < values.size(); ++i)
    {
        SetStep(i, values[i]);
    }
    // Outside a mouse gesture nothing else would end the edits a slot began.
    if (mPressed.getComponent() == nullptr)
    {
        EndGestures(nullptr);
    }
    repaint();
}

float StepSequencer::GetStepValue(uint32_t step)
{
    SmartComponent* child = Step(step);
    if (auto* slider = dynamic_cast<Slider*>(child))
    {
        return slider->GetSnappedValue();
    }
    if (auto* composed = dynamic_cast<ISlider*>(child))
    {
        const float value = composed->GetController(composed->GetPaintedParamId()).GetValue();
        // A reversed slider reports the complement: 0.3 in the controller reads as 0.7.
        return composed->mReverse ? 1.0f - value : value;
    }
    return 0.0f;
}

void StepSequencer::EraseAll()
{
    // Uses the same reset value as the eraser tool.
    SetAllSteps(std::vector<float>(mAttributes.mMaxStep, mAttributes.mResetValue));
}

void StepSequencer::Randomize()
{
    std::vector<float> values(mAttributes.mMaxStep);
    for (float& value : values)
    {
        value = juce::Random::getSystemRandom().nextFloat();
        // Keeps the random values strictly below 1.
        if (value == 1.0f)
        {
            value = kBelowOne;
        }
    }
    SetAllSteps(values);
}

// Rotates all steps up to max-step, whatever the active length: a, b, c, d becomes b, c, d, a.
// Every value is read before the first write, since writing in place would lose the first one
// before it reaches the end.
void StepSequencer::ShiftLeft()
{
    const uint32_t n = mAttributes.mMaxStep;
    if (n < 2)
    {
        return;
    }
    std::vector<float> values(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        values[i] = GetStepValue((i + 1) % n);
    }
    SetAllSteps(values);
}

void StepSequencer::ShiftRight()
{
    const uint32_t n = mAttributes.mMaxStep;
    if (n < 2)
    {
        return;
    }
    std::vector<float> values(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        // n is added before 1 is subtracted so that the unsigned index does not wrap: with 12
        // steps, step 0 takes (0 + 12 - 1) % 12 = 11, the last one.
        values[i] = GetStepValue((i + n - 1) % n);
    }
    SetAllSteps(values);
}
} // namespace Kestavo::JuceKestavoLib
