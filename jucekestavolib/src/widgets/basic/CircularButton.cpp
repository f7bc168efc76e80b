/*
 * Turns clicks into steps through the items of one discrete parameter. Create parses the element
 * and the skipped values, builds the button and then binds MIDI learn and tooltip to it. The mouse
 * handlers decide whether the press or the release counts as the click, and Step computes the next
 * free item and writes it as a normalised value. The set of skipped items is shared by the
 * constructor's check, the search in Step and the slot that edits it at run time. Listeners may
 * delete the button during a step, so the handlers test for that before they touch it again.
 */
#include "widgets/basic/CircularButton.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The integer of one "values-skipped" piece, with the standard conversion's failures. */
int32_t SkippedValue(const std::string& piece)
{
    // Both standard exceptions are turned into the library's own. Leading white space is accepted
    // by std::stoi, so "1, 3" reads as 1 and 3.
    try
    {
        return std::stoi(piece);
    }
    catch (const std::invalid_argument&)
    {
        KESTAVO_THROW("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        KESTAVO_THROW("stoi argument out of range");
    }
}

int64_t Wrapped(int64_t index, int64_t count)
{
    // The % operator keeps the sign of its left operand, hence the added count: index -1 of 5
    // gives -1, then 4, and stays 4; index 7 gives 2, then 7, then 2.
    return ((index % count) + count) % count;
}
} // namespace

CircularButton::CircularButton(const std::string& name,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               int32_t parameterId, int32_t step, bool wrap,
                               std::unordered_set<int32_t> skipped)
    : Button(name, false)
    , IViewControlled(generator, parameterId, this)
    , mStep(step)
    , mWrap(wrap)
    , mSkipped(std::move(skipped))
{
    // A parameter without items is refused at each click instead.
    const auto count = static_cast<int64_t>(GetControllerChecked(0).GetItemCount());
    // At least one item must stay free: with 4 items, 3 skipped values pass and 4 throw. The check
    // runs only here, so later calls of SetValueSkipped can still fill the set, and Step has to
    // cope with that.
    if (count > 0 && count - 1 < static_cast<int64_t>(mSkipped.size()))
    {
        KESTAVO_THROW("[CircularButton] You should not skip as many values as the number of "
                      "discrete values of the parameter controlled");
    }
}

std::unique_ptr<CircularButton> CircularButton::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared,
                                                       IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    // An id of -1 means that the element names no parameter to control.
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const int32_t step =
        ReadBoundedIntAttribute("step", node, style, constants, std::numeric_limits<int32_t>::max())
            .value_or(1);
    const bool wrap = ReadBoolAttribute("wrap", node, style, true, constants);
    std::unordered_set<int32_t> skipped;
    if (const XmlAttribute* values = GetAttributeFromNodeOrStyle("values-skipped", node, style))
    {
        const std::string text = shared.ResolveConstant(AttributeText(values));
        size_t start = 0;
        // Empty pieces are passed over, so "1,,3" and "1,3," both give 1 and 3. Without a further
        // comma, find returns npos, which std::min cuts to the text's size; start then moves past
        // the size and the loop ends.
        while (start <= text.size())
        {
            const size_t end = std::min(text.find(',', start), text.size());
            if (end > start)
            {
                skipped.insert(SkippedValue(text.substr(start, end - start)));
            }
            start = end + 1;
        }
    }
    auto button = std::make_unique<CircularButton>(name, shared.GetParameterControllerGenerator(),
                                                   id, step, wrap, std::move(skipped));
    button->SetToggleAttributes(toggle);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *button, false);
    button->InitMidiAssignables(midi, button.get());
    DeclarativeUI::RegisterParamTooltip(button.get(), *button, shared.GetParamTooltipManager(),
                                        params);
    return button;
}

void CircularButton::Step()
{
    DeclarativeUI::IParameterController& controller = GetControllerChecked(0);
    const auto count = static_cast<int64_t>(controller.GetItemCount());
    if (count <= 0)
    {
        CLog::Log("param", LogLevel::Error, "Parameter is not discrete for circular button");
        return;
    }
    // The value maps to an item by truncation: with 5 items, 0.5 gives 2.5 and so item 2. The
    // value 1.0 would give 5, which the clamp brings back to the last item, 4.
    const float value = std::clamp(controller.GetValue(), 0.0f, 1.0f);
    const int64_t current = std::clamp(
        static_cast<int64_t>(std::trunc(static_cast<double>(count) * static_cast<double>(value))),
        int64_t{0}, count - 1);
    const auto place = [this, count](int64_t index)
    { return mWrap ? Wrapped(index, count) : std::clamp(index, int64_t{0}, count - 1); };
    // The sum is 64-bit, so a very large step cannot overflow before it is wrapped or clamped.
    int64_t index = place(current + mStep);
    // Past skipped items the search goes on one item at a time in the direction of the step,
    // whatever the step's size. With 4 wrapping items, step 1, item 3 current and 0 skipped, it
    // lands on 0 and moves on to 1.
    const int64_t direction = mStep >= 1 ? 1 : -1;
    // At most one move per item: with every item skipped the search would never end; an end
    // that is skipped and where the clamping holds the search is not written either.
    for (int64_t moves = 0; mSkipped.count(static_cast<int32_t>(index)) != 0; ++moves)
    {
        const int64_t previous = index;
        index = place(index + direction);
        // An unchanged index means that clamping holds the search at an end: with 4 items, no wrap
        // and 3 skipped, a step from 2 stays on 3 and gives up. The count of moves ends the
        // wrapping case.
        if (index == previous || moves >= count)
        {
            CLog::Log("param", LogLevel::Error, "[CircularButton] ", getName().toStdString(),
                      ": no value left to step to, the parameter keeps its value");
            return;
        }
    }
    // Items spread evenly over 0 to 1, so item 3 of 5 becomes 0.75, which the truncation above
    // reads back as 3. A single item would divide by zero and gets 0 instead.
    const float next = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    const juce::Component::BailOutChecker checker(this);
    controller.BeginEdit(0);
    SetAllValues(next, true);
    // Listeners told of the new value may have deleted this button, so neither its members nor the
    // controller obtained through it are used after that.
    if (checker.shouldBailOut())
    {
        return;
    }
    controller.EndEdit(0);
    if (IntFloatSignal* signal = GetParameterValueChangedWithParamIdSignal())
    {
        Signals::EmitCatching(getName().toStdString(), "ParameterValueChangedWithParamId", signal,
                              GetParamIdFromIdx(0), next);
    }
}

void CircularButton::SetValueSkipped(int32_t value, int32_t skipped)
{
    if (skipped == 1)
    {
        mSkipped.insert(value);
    }
    else
    {
        mSkipped.erase(value);
    }
}

void CircularButton::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!Reacts())
                      {
                          return;
                      }
                      // The result is kept in a member because the matching mouseUp must ignore
                      // the release of a press that was taken here.
                      mPressTaken = GetControllerChecked(0).NotifyTouched(
                          event.mods.isRightButtonDown(), false);
                      if (mPressTaken)
                      {
                          return;
                      }
                      const juce::Component::BailOutChecker checker(this);
                      if (!ApplyToggleState(true))
                      {
                          return;
                      }
                      // GetPressClick selects the press or the release as the click; mouseUp tests
                      // the opposite, so one click steps once.
                      if (GetPressClick())
                      {
                          Step();
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                      }
                      // The handler of SmartComponent is called directly, since the toggle state
                      // has already been applied above.
                      SmartComponent::mouseDown(event);
                  });
}

void CircularButton::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      if (!Reacts() || mPressTaken)
                      {
                          return;
                      }
                      const juce::Component::BailOutChecker checker(this);
                      if (!ApplyToggleState(false))
                      {
                          return;
                      }
                      if (!GetPressClick() && !IsDebugModeClick(event))
                      {
                          Step();
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                      }
                      SmartComponent::mouseUp(event);
                  });
}

void CircularButton::PaintSmartComponent(juce::Graphics& g)
{
    Button::PaintSmartComponent(g);
    // The entry count is tested first because GetEntry(0) needs an entry. The mask is filled only
    // when the learn overlay reports that it applies.
    if (GetEntryCount() > 0 && GetEntry(0).mMidiAssignable.PaintLearnOverlay(g))
    {
        FillStateImageMask(g);
    }
}

bool CircularButton::CreateSlotOnDemand(const std::string& name)
{
    // The slot is registered when it is first asked for by name; other names go on to Button.
    if (name == "SetValueSkipped")
    {
        RegisterSlot<void(int, int)>(name, [this](int value, int skipped)
                                     { SetValueSkipped(value, skipped); });
        return true;
    }
    return Button::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
