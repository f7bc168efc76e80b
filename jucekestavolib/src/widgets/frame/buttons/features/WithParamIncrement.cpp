/*
 * Computes the value a click gives to a button's discrete parameter. SetAttributes checks the
 * binding, makes the button monostable and turns the skip list into mAllowed. GetNextValue
 * converts the controller's normalized value to an item index, moves it, passes over skipped items
 * and converts it back. It only returns the result, so applying it is up to the caller. It relies
 * on SetAttributes never storing a list without an allowed item.
 */
#include "widgets/frame/buttons/features/WithParamIncrement.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Kestavo::JuceKestavoLib
{
void WithParamIncrement::SetAttributes(const XmlNode* node, const XmlNode* style,
                                       DeclarativeUI::SShared& shared)
{
    IButton& button = *GetButton();
    const std::string name = button.getName().toStdString();
    const std::string prefix = "[WithParamIncrement] " + name;
    const DeclarativeUI::IParameterController* controller = button.GetController();
    // The controller has to be bound to the button before the attributes are read, since its item
    // count is needed below.
    if (controller == nullptr)
    {
        KESTAVO_THROW(prefix + " doesn't control any parameter.");
    }
    if (!controller->IsDiscrete())
    {
        KESTAVO_THROW(prefix + " doesn't control a discrete parameter.");
    }
    button.SetMonostable(true);

    const int32_t count = controller->GetValueCount();
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    mIncrement = ReadOptionalNumberAttribute<int32_t>(
        "increment", node, style, mIncrement, std::numeric_limits<int32_t>::max(), &constants);
    if (count > 0)
    {
        // The remainder keeps its sign: with 5 items, 7 becomes 2 and -7 becomes -2. The guard
        // avoids a division by zero.
        mIncrement %= count;
    }
    mWrap = ReadBoolAttribute("wrap", node, style, mWrap, constants);

    const XmlAttribute* skipped = GetAttributeFromNodeOrStyle("skip-values", node, style);
    if (skipped == nullptr)
    {
        return;
    }
    std::vector<std::string> tokens;
    const std::string text = shared.ResolveConstant(AttributeText(skipped));
    size_t start = 0;
    while (start <= text.size())
    {
        // Without a further comma the end of the text is used, which pushes start past the size
        // and ends the loop. Empty pieces are dropped, so "1,,3" gives "1" and "3".
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
        {
            tokens.push_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    if (tokens.empty())
    {
        return;
    }
    std::vector<uint8_t> allowed(static_cast<size_t>(std::max(count, 0)), 1);
    for (const std::string& token : tokens)
    {
        const int64_t index = DeclarativeUI::LeadingInteger(token);
        if (index >= count)
        {
            KESTAVO_THROW(prefix + ": invalid skipped value " + std::to_string(index) +
                          ". Parameter only has " + std::to_string(count) + " discrete values.");
        }
        // Negative indexes are ignored, while those at or past the item count throw.
        if (index >= 0)
        {
            allowed[static_cast<size_t>(index)] = 0;
        }
    }
    if (std::find(allowed.begin(), allowed.end(), 1) == allowed.end())
    {
        KESTAVO_THROW(prefix + ": all its values are skipped, wtf bro ?");
    }
    // Stored only after every check has passed, so a throw leaves the previous list in place.
    mAllowed = std::move(allowed);
}

float WithParamIncrement::GetNextValue(bool mouseDown)
{
    IButton& button = *GetButton();
    const DeclarativeUI::IParameterController* controller = button.GetController();
    if (controller == nullptr)
    {
        return 0.0f;
    }
    const float value = controller->GetValue();
    // True for the edge that does not trigger: without trig-on-mouse-down, a press returns the
    // current value and the release steps.
    if (mouseDown == !button.GetTrigOnMouseDown())
    {
        return value;
    }
    const int32_t count = controller->GetValueCount();
    const int32_t last = count - 1;
    // With fewer than two items there is nowhere to step, and the final division by last would
    // have no valid divisor.
    if (last <= 0)
    {
        return 0.0f;
    }
    // With 5 items, 0.5 gives 2.5 and so item 2; 1.0 gives 5, which is clamped to item 4.
    const int32_t current = static_cast<int32_t>(
        std::clamp(std::trunc(static_cast<double>(value) * count), 0.0, static_cast<double>(last)));
    int32_t low = 0;
    int32_t high = last;
    // Finds the outermost allowed items: for {0, 1, 1, 0}, low is 1 and high is 2.
    if (!mAllowed.empty())
    {
        const auto first = std::find(mAllowed.begin(), mAllowed.end(), 1);
        const auto final = std::find(mAllowed.rbegin(), mAllowed.rend(), 1);
        low = static_cast<int32_t>(first - mAllowed.begin());
        high = static_cast<int32_t>(mAllowed.rend() - final) - 1;
    }
    const auto move = [&](int64_t candidate)
    {
        if (mWrap)
        {
            // Adding count before the second remainder brings negatives back into range: with 5
            // items, -1 becomes 4.
            return static_cast<int32_t>(((candidate % count) + count) % count);
        }
        return static_cast<int32_t>(std::clamp<int64_t>(candidate, low, high));
    };
    // The sum is made in 64 bits, so a large increment set through the attribute table cannot
    // overflow it.
    int32_t index = move(static_cast<int64_t>(current) + mIncrement);
    if (!mAllowed.empty())
    {
        const int32_t step = mIncrement >= 1 ? 1 : -1;
        // At most one pass over the items: an allowed item exists (SetAttributes checks it).
        const auto skipped = [this](int32_t item)
        { return static_cast<size_t>(item) < mAllowed.size() && mAllowed[item] == 0; };
        // Goes on one item at a time in the direction of the increment: from item 2 with increment
        // 1 and item 3 skipped, the result is 4.
        for (int32_t guard = 0; guard < count && skipped(index); ++guard)
        {
            const int32_t next = move(static_cast<int64_t>(index) + step);
            if (next == index)
            {
                break;
            }
            index = next;
        }
    }
    return static_cast<float>(index) / static_cast<float>(last);
}

void WithParamIncrement::AddAttributes(AttributeList& list)
{
    using F = WithParamIncrement;
    list.AddIntAccessors<F>(
        "increment", 1, [](const F& f) { return f.mIncrement; },
        [](F& f, int64_t increment) { f.mIncrement = static_cast<int32_t>(increment); });
    list.AddBoolAccessors<F>(
        "wrap", true, [](const F& f) { return f.mWrap; }, [](F& f, bool wrap) { f.mWrap = wrap; });
}
} // namespace Kestavo::JuceKestavoLib
