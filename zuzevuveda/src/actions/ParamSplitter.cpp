/*
 * Translates between a source item index and destination values through bit patterns. Create
 * parses and checks the cases, then registers the splitter as listener of the source and of the
 * merge destinations. A source change runs forward through EvaluateCase and writes at most one
 * destination; a change of a merge destination runs backward and writes a rebuilt source index.
 * Both writes carry the splitter's own source id, which ParamChangedNotification ignores, so
 * neither direction sets off the other.
 */
#include "actions/ParamSplitter.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Params/ParamLog.h"
#include "Utils/ConstantTables.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

namespace
{
float Clamp01(float value)
{
    // NaN compares false with both bounds, so std::clamp would hand it on; it becomes 0 here.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

uint64_t WidthMask(const ParamSplitter::BitRange& range)
{
    const uint64_t width = range.mEnd - range.mLow;
    // Shifting a 64-bit value by 64 is undefined, so that width is answered separately. A range of
    // 2 to 5 has width 3 and gives mask 7.
    return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
}
} // namespace

// The last character is bit 0. For "1aa0" the mask becomes 9, the value 8, and variable a covers
// bits 1 to 3 (end exclusive). Bits above the pattern's length stay out of the mask, so they are
// not compared.
ParamSplitter::BitPattern ParamSplitter::ParseBitPattern(const std::string& pattern)
{
    // Mask and value have 32 bits; a longer pattern would shift past their width.
    if (pattern.size() > 32)
    {
        KESTAVO_THROW("[param_splitter] bit_pattern is too long: " + pattern);
    }
    BitPattern parsed;
    uint64_t bit = pattern.size();
    for (const char c : pattern)
    {
        --bit;
        if (c == '0')
        {
            parsed.mMask |= uint32_t(1) << bit;
        }
        else if (c == '1')
        {
            parsed.mValue |= uint32_t(1) << bit;
            parsed.mMask |= uint32_t(1) << bit;
        }
        else if (c != '?')
        {
            const auto found = parsed.mVariables.find(c);
            if (found == parsed.mVariables.end())
            {
                parsed.mVariables.emplace(c, BitRange{bit, bit + 1});
            }
            else if (found->second.mLow == bit + 1)
            {
                // Bits are visited downwards, so a repeated variable must sit directly below its
                // current low bit. "aa" extends the range, while "a0a" falls through to the throw.
                found->second.mLow = bit;
            }
            else
            {
                KESTAVO_THROW("[param_splitter] pattern for variable " + std::string(1, c) +
                              " is not continguous: " + pattern);
            }
        }
    }
    return parsed;
}

std::unique_ptr<ParamSplitter> ParamSplitter::Create(const XmlNode* element,
                                                     const ParamIdResolver& resolver,
                                                     IActionController& controller, SShared& shared)
{
    std::unique_ptr<ParamSplitter> splitter(new ParamSplitter(controller));
    splitter->mSourceId = ActionFileParsingHelper::ReadParamId(element, "param", resolver, shared);
    if (splitter->mSourceId == kNoParamId)
    {
        KESTAVO_THROW("[param_splitter] source param not found");
    }
    const ParameterDescriptors& source = controller.GetParamDescriptor(splitter->mSourceId);
    if (!source.mIsList)
    {
        KESTAVO_THROW("[param_splitter] source param must be discrete: " + source.name);
    }
    BuildArrayNodesWithCallback(
        element, shared,
        [&](const XmlNode* child)
        {
            const std::string_view name(child->name(), child->name_size());
            if (name != "case")
            {
                KESTAVO_THROW("[param_splitter] unknown node '" + std::string(name) + "'");
            }
            SplitCase splitCase;
            const std::string pattern =
                ActionFileParsingHelper::ReadRequired(child, "bit_pattern", shared);
            splitCase.mDestination =
                ActionFileParsingHelper::ReadParamId(child, "param", resolver, shared);
            splitCase.mValue = ActionFileParsingHelper::ReadRequired(child, "value", shared);
            splitCase.mMerge = ActionFileParsingHelper::ReadBool(child, "merge", shared, false);
            splitCase.mPattern = ParseBitPattern(pattern);
            if (splitCase.mMerge)
            {
                // Backwards, the destination supplies a single index, which can fill just one
                // variable's field.
                if (splitCase.mPattern.mVariables.size() != 1)
                {
                    KESTAVO_THROW("Only 1 variable is allowed when using the `merge` attribute ");
                }
                const ParameterDescriptors& destination =
                    controller.GetParamDescriptor(splitCase.mDestination);
                if (!destination.mIsList)
                {
                    KESTAVO_THROW("Parameter declared with attribute `merge` are required to be "
                                  "discrete: `" +
                                  destination.name + "`");
                }
                const BitRange& range = splitCase.mPattern.mVariables.begin()->second;
                // A field of n bits holds 2^n items. Two bits give mask 3 and so at most four
                // items; item index 4 would lose its top bit on the way back to the source.
                if (destination.GetItemList().GetCount() > WidthMask(range) + 1)
                {
                    KESTAVO_THROW("The value does not fit in the bit pattern");
                }
            }
            splitter->mCases.push_back(std::move(splitCase));
        },
        BuildArrayOption::kNumericAsDouble);
    // Listeners are registered after parsing is complete: a throw from a case destroys the
    // splitter, and a listener added earlier would leave the controller with a dangling pointer.
    splitter->mOwnSourceId = controller.TakeNextSourceId();
    controller.AddParamListener(splitter->mSourceId, splitter.get());
    for (const SplitCase& splitCase : splitter->mCases)
    {
        if (splitCase.mMerge)
        {
            controller.AddParamListener(splitCase.mDestination, splitter.get());
        }
    }
    return splitter;
}

ParamSplitter::ParamSplitter(IActionController& controller)
    : mController(controller)
{
}

// Cases are tried in file order and the first match ends the search, so specific patterns must
// precede general ones. Without a match the result is empty and the caller writes nothing.
std::optional<std::pair<ParamId, float>> ParamSplitter::EvaluateCase(float sourceValue) const
{
    const size_t sourceCount = mController.GetParamDescriptor(mSourceId).GetItemList().GetCount();
    const uint32_t index = ActionFileParsingHelper::ItemIndex(sourceValue, sourceCount);
    for (const SplitCase& splitCase : mCases)
    {
        // With mask 9 and value 8 from "1aa0", index 12 (binary 1100) leaves 8 after masking and
        // matches.
        if ((index & splitCase.mPattern.mMask) != splitCase.mPattern.mValue)
        {
            continue;
        }
        // The destination's current value is mirrored, so the source index matters just for the
        // match. Two matches in a row turn 0.25 into 0.75 and back.
        if (splitCase.mValue == "INV")
        {
            // A destination without a float value reads -1: the result is limited to 0 .. 1.
            return std::pair{splitCase.mDestination,
                             Clamp01(1.0f - mController.GetParamValue(splitCase.mDestination))};
        }
        JuceKestavoLib::DoubleConstantMap variables;
        for (const auto& [name, range] : splitCase.mPattern.mVariables)
        {
            // The expression refers to a variable by its letter between underscores. For "1aa0"
            // and index 12, shifting by 1 gives 6 and mask 3 leaves 2, so _a_ is 2.
            variables["_" + std::string(1, name) + "_"] =
                static_cast<double>((uint64_t(index) >> range.mLow) & WidthMask(range));
        }
        float t = static_cast<float>(ArithmeticExpression::Evaluate(splitCase.mValue, variables));
        const ParameterDescriptors& destination =
            mController.GetParamDescriptor(splitCase.mDestination);
        if (destination.mIsList)
        {
            const size_t count = destination.GetItemList().GetCount();
            // For a list the expression yields an item number, cut to a whole number and scaled to
            // 0 .. 1: item 2 of 5 becomes 0.5. A list of one item would divide by zero and gets 0.
            // For other destinations the expression must already give a normalized value.
            t = count > 1 ? std::trunc(t) / static_cast<float>(count - 1) : 0.0f;
        }
        return std::pair{splitCase.mDestination, Clamp01(t)};
    }
    return std::nullopt;
}

void ParamSplitter::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source)
{
    // The own id stops echoes of the splitter's writes. The busy flag also stops changes that
    // other listeners make, under their own ids, while the source is being rebuilt.
    if (source == mOwnSourceId || source == ActionSource::kSplitterIgnored || mBusy)
    {
        return;
    }
    if (id == mSourceId)
    {
        try
        {
            if (const auto result = EvaluateCase(value.GetFloat()))
            {
                mController.SetParamValue(mOwnSourceId, result->first, ParamValue(result->second));
            }
        }
        catch (const CException& error)
        {
            // A CException raised while evaluating or writing is logged and goes no further, so it
            // does not reach the code that changed the source.
            KESTAVO_PARAM_LOG("parameters", LogLevel::Error, "[param_splitter] ", error.what());
        }
        return;
    }
    // Changes from these two sources are still split forward above, but they do not rebuild the
    // source index.
    if (source == ActionSource::kPresetLock || source == ActionSource::kSplitterIgnoredBackward)
    {
        return;
    }
    const auto found = std::find_if(mCases.begin(), mCases.end(),
                                    [id](const SplitCase& c) { return c.mDestination == id; });
    if (found == mCases.end())
    {
        return;
    }
    const size_t destinationCount = mController.GetParamDescriptor(id).GetItemList().GetCount();
    const uint64_t f = ActionFileParsingHelper::ItemIndex(value.GetFloat(), destinationCount);
    // Starting from the pattern's value keeps the fixed 1 bits; "?" bits and bits above the
    // pattern become 0. For "1aa0" and destination item 2, bit 1 is cleared and bit 2 set, giving
    // 8 + 4 = 12, the index that splits forward into 2 again.
    uint64_t g = found->mPattern.mValue;
    for (const auto& [name, range] : found->mPattern.mVariables)
    {
        for (uint64_t k = 0; range.mLow + k < range.mEnd; ++k)
        {
            const uint64_t bit = uint64_t(1) << (range.mLow + k);
            g = ((f >> k) & 1u) != 0 ? (g | bit) : (g & ~bit);
        }
    }
    const size_t sourceCount = mController.GetParamDescriptor(mSourceId).GetItemList().GetCount();

    // Cleared however the write ends: a listener of the source that throws must not leave the
    // splitter deaf for the rest of the session.
    struct BusyScope
    {
        explicit BusyScope(bool& busy)
            : mBusy(busy)
        {
            mBusy = true;
        }

        ~BusyScope() { mBusy = false; }

        // A copied scope would clear the flag as soon as the first of the two ended.
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

        bool& mBusy;
    } busy(mBusy);

    // The clamp keeps the written value within 0 .. 1 whatever index was rebuilt.
    mController.SetParamValue(
        mOwnSourceId, mSourceId,
        ParamValue(Clamp01(ActionFileParsingHelper::ItemValue(g, sourceCount))));
}
} // namespace Kestavo::ZuzevuvEda
