/*
 * Turns clicks on the collected buttons into writes of a byte array, and parameter changes back
 * into button states. mPattern is the state both directions share: each stores there first and
 * then acts on it, so its byte 0 decides which steps are sent and enabled. mStepButtons holds
 * pointers the editor does not own, and a button's index in it is its step number;
 * UpdateAfterChildrenLoading fills the list and the deletion callback shrinks it. A new length
 * choice sends the whole array again.
 */
#include "widgets/curves/RhythmicPatternEditor.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::string Prefix(const std::string& name)
{
    return "[RhythmicPatternEditor] " + name;
}

/** The whole text as a decimal integer from 0 to the step count; none otherwise. */
bool ReadLength(const std::string& text, uint8_t& length)
{
    // from_chars accepts neither a leading space nor a plus sign and stops at the first character
    // it cannot use, so the end pointer must equal last: "8" gives 8, while "8 steps" and "17" are
    // refused.
    int32_t value = -1;
    const char* last = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), last, value, 10);
    if (read.ec != std::errc() || read.ptr != last || text.empty() || value < 0 ||
        value > static_cast<int32_t>(RhythmicPatternEditor::kMaxSteps))
    {
        return false;
    }
    length = static_cast<uint8_t>(value);
    return true;
}

/** Depth first, a child before its own children, in child order. */
void CollectButtons(const DeclarativeUI::SmartComponent& parent, std::vector<Button*>& buttons)
{
    for (const DeclarativeUI::SmartChildEntry& entry : parent.GetChildEntries())
    {
        if (entry.mChild == nullptr)
        {
            continue;
        }
        if (auto* button = dynamic_cast<Button*>(entry.mChild.get()))
        {
            buttons.push_back(button);
        }
        // The search goes on below a button too, so a button nested in another one becomes a later
        // step.
        CollectButtons(*entry.mChild, buttons);
    }
}
} // namespace

const std::vector<std::string>& RhythmicPatternEditor::RoleNames()
{
    static const std::vector<std::string> names{"pattern", "length"};
    return names;
}

RhythmicPatternEditor::RhythmicPatternEditor(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount, titles, ids)
    , ISmartComponentListener(name + "_Listener")
{
    // Comes first, so that an unbound pattern role is reported before its controller is asked for.
    CheckRequiredParam(kPatternRole);
    if (!GetController(mParamList[kPatternRole]).IsData())
    {
        KESTAVO_THROW(Prefix(name) + ": needs to have a data parameter");
    }
    // An unbound role would answer the first binding's controller: the length must be bound.
    if (mParamList[kLengthRole] == -1 || !GetController(mParamList[kLengthRole]).IsDiscrete())
    {
        KESTAVO_THROW(Prefix(name) + ": needs to have a discrete parameter for the pattern length");
    }
    // Item order is kept, duplicates included, because UpdateViewFromModel uses an item index as
    // an index into mLengths and the other way round.
    for (const std::string& item : GetController(mParamList[kLengthRole]).GetItemNames())
    {
        uint8_t length = 0;
        if (!ReadLength(item, length))
        {
            KESTAVO_THROW(Prefix(name) +
                          ": the length parameter must have integer discrete values");
        }
        mLengths.push_back(length);
    }
}

RhythmicPatternEditor::~RhythmicPatternEditor()
{
    // The listener base stops listening to every button it still watches.
    mStepButtons.clear();
}

std::unique_ptr<RhythmicPatternEditor> RhythmicPatternEditor::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return std::make_unique<RhythmicPatternEditor>(name, shared.GetParameterControllerGenerator(),
                                                   params.mTitles, params.mIds);
}

void RhythmicPatternEditor::UpdateAfterChildrenLoading()
{
    // A repeated call first drops the registrations of the previous collection, so no button keeps
    // a listener it should have lost.
    for (Button* button : mStepButtons)
    {
        button->RemoveListener(this);
    }
    mStepButtons.clear();
    CollectButtons(*this, mStepButtons);
    // mPattern has 16 step bytes after the length byte; a seventeenth button would make
    // onSmartComponentClicked write index 17, past the end.
    if (mStepButtons.size() > kMaxSteps)
    {
        mStepButtons.resize(kMaxSteps);
    }
    for (Button* button : mStepButtons)
    {
        button->AddListener(this);
    }
}

// The buttons behind the erased one move down an index, so each takes over the step number before
// its own.
void RhythmicPatternEditor::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    mStepButtons.erase(std::remove(mStepButtons.begin(), mStepButtons.end(), component),
                       mStepButtons.end());
}

void RhythmicPatternEditor::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                    const juce::MouseEvent& /*event*/)
{
    const auto found = std::find(mStepButtons.begin(), mStepButtons.end(), component);
    if (found == mStepButtons.end())
    {
        return;
    }
    const auto step = static_cast<size_t>(found - mStepButtons.begin());
    // The fifth button has step 4 and writes byte 5. With a length of 4 the test 4 < 4 fails, and
    // the change stays in mPattern until the next send.
    mPattern[step + 1] = (*found)->GetToggleState() ? 1 : 0;
    if (step < mPattern[0])
    {
        SendPattern();
    }
}

void RhythmicPatternEditor::SendPattern()
{
    SetValueFromData(mParamList[kPatternRole], mPattern.data(), mPattern.size(), false);
}

void RhythmicPatternEditor::EnableStepsWithinLength()
{
    for (size_t i = 0; i < mStepButtons.size(); ++i)
    {
        mStepButtons[i]->setEnabled(i < mPattern[0]);
    }
}

void RhythmicPatternEditor::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        return;
    }
    if (id == mParamList[kPatternRole])
    {
        size_t size = 0;
        const uint8_t* data = GetController(id).GetData(size);
        // With size 0 the copy reads nothing and the button loop does not run; the length item
        // below is then chosen from the pattern already held.
        if (data == nullptr)
        {
            size = 0;
        }
        // Saved before the copy overwrites byte 0; the comparison at the end needs the old length.
        const uint8_t previousLength = mPattern[0];
        std::copy_n(data, std::min(size, mPattern.size()), mPattern.begin());
        // If a toggle change leads to this editor's deletion, the loop must end before it touches
        // another member.
        const juce::Component::BailOutChecker checker(this);
        for (size_t i = 0; i < size && i < mStepButtons.size(); ++i)
        {
            mStepButtons[i]->SetToggleState(mPattern[i + 1] == 1);
            if (checker.shouldBailOut())
            {
                return;
            }
        }
        // With the lengths 4, 8 and 16, a loaded length of 8 selects item 1. A loaded length of 5
        // is not in the list, so 1.0 is written instead.
        const auto found = std::find(mLengths.begin(), mLengths.end(), mPattern[0]);
        if (found != mLengths.end())
        {
            SetItemIndex(mParamList[kLengthRole], static_cast<int32_t>(found - mLengths.begin()),
                         false);
        }
        else
        {
            SetValue(mParamList[kLengthRole], 1.0f, false);
        }
        // The length write above does not come back here: the steps follow the loaded length
        // now, or the next length choice equal to it would leave them as they were.
        if (mPattern[0] != previousLength)
        {
            EnableStepsWithinLength();
        }
        return;
    }
    if (id == mParamList[kLengthRole])
    {
        const size_t item = GetController(id).GetItemIndex();
        if (item >= mLengths.size())
        {
            return;
        }
        const uint8_t length = mLengths[item];
        // A choice equal to the length in use sends nothing, so a length that a loaded pattern
        // just set does not cause the pattern to be written back.
        if (length == mPattern[0])
        {
            return;
        }
        // Byte 0 changes before the two calls because both read it.
        mPattern[0] = length;
        SendPattern();
        EnableStepsWithinLength();
    }
}
} // namespace Kestavo::JuceKestavoLib
