/*
 * Drives a parameter with a waveform computed on a timer. Read validates the XML attributes,
 * Create orders the parameter ids, and the constructor derives the number of steps in a period
 * before it starts the timer. Each timerCallback then takes a value from WaveValue, or from
 * PeriodStartValue when a period restarts, and writes it limited to 0 .. 1. Both functions depend
 * on mCount, the position in the period, and on mValue, which the square wave also uses as its
 * state.
 */
#include "actions/FunctionGenerator.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string_view>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kTwoPi = 6.2831855f;

// The position of a name is its FunctionType value, so the order must match the enum: "sine" at
// index 3 is kFunctionSine.
constexpr std::array<std::string_view, 8> kTypeNames{
    "square", "linear", "exponential", "sine", "cosine", "pure-sine", "pure-cosine", "random"};

int32_t ClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

/** What atoi reads (the leading integer, 0 for no number), limited to the int range. */
int32_t ReadInt(const XmlAttribute* attribute)
{
    const std::string text = AttributeText(attribute);
    // strtoll stops at the first character that is no digit, so "12ms" reads 12, and it saturates
    // on overflow, so an oversized text ends at an int limit.
    return ClampToInt(static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10)));
}

/** What atof reads, in the C locale whatever the host set. */
float ReadFloat(const XmlAttribute* attribute)
{
    // Created once and kept for the life of the process. Plain strtod follows the current locale,
    // and under one with a decimal comma "0.5" would read as 0.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const std::string text = AttributeText(attribute);
    return static_cast<float>(::strtod_l(text.c_str(), nullptr, cLocale));
}

const XmlAttribute* RequiredGeneratorAttribute(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        ThrowRequiredAttribute(name, {});
    }
    return attribute;
}

/** The value a host may receive: within 0 .. 1, and 0 for a value that is not a number. */
float ToNormalized(float value)
{
    // Every comparison with NaN is false, so the negated form catches NaN together with the
    // negative values.
    if (!(value >= 0.0f))
    {
        return 0.0f;
    }
    return std::min(value, 1.0f);
}
} // namespace

int32_t FunctionGenerator::ParseFunctionType(std::string_view name)
{
    for (size_t index = 0; index < kTypeNames.size(); ++index)
    {
        if (kTypeNames[index] == name)
        {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

FunctionGeneratorParams FunctionGeneratorParams::Read(const XmlNode* node)
{
    FunctionGeneratorParams params;
    params.incrementTime = ReadInt(RequiredGeneratorAttribute(node, "increment-time"));
    // The half below is an integer division: a function time of 101 allows increments up to 49, so
    // an accepted pair gives at least 2 steps in a period.
    params.functionTime = ReadInt(RequiredGeneratorAttribute(node, "function-time"));
    // An increment of 0 or below would divide the period by it.
    if (params.incrementTime <= 0 || params.incrementTime >= params.functionTime / 2)
    {
        KESTAVO_THROW("Invalid increment time for this action");
    }
    const std::string typeName = AttributeText(RequiredGeneratorAttribute(node, "function-type"));
    params.functionType = FunctionGenerator::ParseFunctionType(typeName);
    if (params.functionType < 0)
    {
        KESTAVO_THROW("Invalid function type : " + typeName);
    }
    if (const XmlAttribute* reverse = FindAttribute(node, "reverse"))
    {
        params.reverse =
            GetAttributeAsBool(reverse, std::string_view(node->name(), node->name_size()));
    }
    if (const XmlAttribute* maxTime = FindAttribute(node, "max-time"))
    {
        params.maxTime = ReadInt(maxTime);
    }
    if (const XmlAttribute* minVal = FindAttribute(node, "min-val"))
    {
        params.minVal = ReadFloat(minVal);
        params.maxVal = ReadFloat(RequiredGeneratorAttribute(node, "max-val"));
        if (params.maxVal < params.minVal)
        {
            KESTAVO_THROW("Invalid range : min is higher than max");
        }
        // Written so that a bound that is not a number becomes the limit.
        if (!(params.minVal >= 0.0f))
        {
            params.minVal = 0.0f;
        }
        if (!(params.maxVal <= 1.0f))
        {
            params.maxVal = 1.0f;
        }
    }
    return params;
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
FunctionGenerator::Create(const XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = attributes.mIds;
    // The order of the ids matters: the first is the parameter written, the second supplies the
    // period. The main parameter is moved to the front unless it is already there.
    if (attributes.mMainParamId != -1 && (ids.empty() || ids.front() != attributes.mMainParamId))
    {
        ids.insert(ids.begin(), attributes.mMainParamId);
    }
    const FunctionGeneratorParams params = FunctionGeneratorParams::Read(node);
    return std::make_unique<FunctionGenerator>(name, params,
                                               shared.GetParameterControllerGenerator(), ids);
}

FunctionGenerator::FunctionGenerator(const std::string& name, const FunctionGeneratorParams& params,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& paramIds)
    : IViewControlled(generator, paramIds, nullptr)
    , ISmartComponentListener(name)
    , mIncrementTime(params.incrementTime)
    , mFunctionTime(params.functionTime)
    , mFunctionType(params.functionType)
    , mReverse(params.reverse)
    , mMaxTime(params.maxTime)
    , mMinVal(params.minVal)
    , mMaxVal(params.maxVal)
    , mParamIds(paramIds)
    , mValue(params.reverse ? params.maxVal : params.minVal)
    , mCurrentType(params.functionType)
{
    if (mParamIds.size() > 2)
    {
        KESTAVO_THROW("Too many parameters attached to this function, only 2 parameters can be "
                      "used");
    }
    if (mParamIds.size() == 2)
    {
        mFunctionTime = ComputeFunctionTime();
    }
    // Needs the final function time, so it follows the computation above; the timer starts last,
    // when everything its callback reads is set.
    mStepsPerPeriod = StepsPerPeriod();
    startTimer(mIncrementTime);
}

FunctionGenerator::~FunctionGenerator()
{
    // Stopped here, while the members and the timerCallback override still exist.
    stopTimer();
}

int32_t FunctionGenerator::StepsPerPeriod() const
{
    // A function time of 1000 with an increment of 30 gives 33 steps. The computed time can be
    // negative when the maximum time is below the increment, and the result is then negative too.
    return static_cast<int32_t>(
        std::floor(static_cast<double>(mFunctionTime) / static_cast<double>(mIncrementTime)));
}

int32_t FunctionGenerator::ComputeFunctionTime()
{
    const float second = GetController(mParamIds[1]).GetValue();
    // -1 when the value is 0, 0 otherwise.
    const auto t = static_cast<int64_t>(second - 1.0f);
    // With an increment of 20 and a maximum time of 10000, a value of 0 gives 21 x 9980 = 209580,
    // and a value of 1 gives 20 x 9980 = 199600.
    const int64_t cycles = static_cast<int64_t>(mIncrementTime) - t;
    const int64_t span = static_cast<int64_t>(mMaxTime) - static_cast<int64_t>(mIncrementTime);
    int64_t product = 0;
    if (__builtin_mul_overflow(cycles, span, &product))
    {
        // Neither factor is 0 after an overflow, so equal signs mean the true product was too
        // large and different signs that it was too small.
        return (cycles < 0) == (span < 0) ? std::numeric_limits<int32_t>::max()
                                          : std::numeric_limits<int32_t>::min();
    }
    return ClampToInt(product);
}

// Gives the value for position 0, where sine is at the middle of the range and cosine at its top;
// with a range of 0.2 .. 0.8 that is 0.5 and 0.8. Only the default case looks at mReverse.
float FunctionGenerator::PeriodStartValue() const
{
    switch (mCurrentType)
    {
        case kFunctionSquare:
            return mValue == mMinVal ? mMaxVal : mMinVal;
        case kFunctionSine:
            return (mMaxVal - mMinVal) * 0.5f + mMinVal;
        case kFunctionCosine:
            return mMaxVal;
        default:
            return mReverse ? mMaxVal : mMinVal;
    }
}

float FunctionGenerator::WaveValue() const
{
    const float n = static_cast<float>(mCount);
    const float steps = static_cast<float>(mStepsPerPeriod);
    const float span = mMaxVal - mMinVal;
    switch (mCurrentType)
    {
        case kFunctionSquare:
            // Flips on each call, whatever the position. The exact comparison works because the
            // square assigns the bounds themselves; a value left by another waveform goes to
            // mMinVal unless it equals it.
            return mValue == mMinVal ? mMaxVal : mMinVal;
        case kFunctionLinear:
        {
            // The position runs up to and including the step count, so the ramp reaches its end:
            // with 10 steps over 0.2 .. 0.8, position 5 gives 0.5 and position 10 gives 0.8.
            const float x = n / steps * span;
            return mReverse ? mMaxVal - x : mMinVal + x;
        }
        case kFunctionExponential:
        {
            // Falls from 1 at position 0 to exp(-5), about 0.007, at the last step, so the curve
            // ends about 0.7 % of the span short of its target.
            const float e = std::exp(n * -5.0f / steps);
            const float value = mReverse ? mMinVal + e * span : mMinVal + (1.0f - e) * span;
            // std::clamp requires a low bound that is not above the high one; the std::max
            // guarantees it.
            return std::clamp(value, mMinVal, std::max(mMinVal, mMaxVal));
        }
        case kFunctionSine:
            // Maps -1 .. 1 onto the range: at a quarter period the sine is 1 and the result is
            // mMaxVal.
            return (std::sin(kTwoPi * n / steps) * span + (mMaxVal + mMinVal)) * 0.5f;
        case kFunctionCosine:
            return (std::cos(kTwoPi * n / steps) * span + (mMaxVal + mMinVal)) * 0.5f;
        case kFunctionPureSine:
            // No offset is added, so the value swings between -span and span, and the negative
            // half is written as 0.
            return std::sin(kTwoPi * n / steps) * span;
        case kFunctionPureCosine:
            return std::cos(kTwoPi * n / steps) * span;
        case kFunctionRandom:
            return mMinVal + span * juce::Random::getSystemRandom().nextFloat();
        default:
            return mValue;
    }
}

void FunctionGenerator::timerCallback()
{
    try
    {
        if (mParamIds.size() == 2)
        {
            mFunctionTime = ComputeFunctionTime();
            mStepsPerPeriod = StepsPerPeriod();
            // Fewer than 2 steps cannot draw a curve. The square also does not divide by the step
            // count, which may be 0 here; the configured type returns once the period is long
            // enough.
            mCurrentType = mStepsPerPeriod < 2 ? kFunctionSquare : mFunctionType;
        }
        // A period takes one tick more than its steps: with 4 steps the positions are 0 to 4, and
        // the next tick restarts at 0. If the second parameter shortens the period below the
        // current position, the restart comes at once.
        if (mCount > mStepsPerPeriod)
        {
            mCount = 0;
            mValue = PeriodStartValue();
        }
        else
        {
            mValue = WaveValue();
        }
        ++mCount;
        // Only the written copy is limited; mValue keeps the raw result.
        SetValue(mParamIds.front(), ToNormalized(mValue), true);
    }
    catch (const std::exception& error)
    {
        // Nothing may leave a JUCE callback.
        LogCategoryMessage("gui", GetListenerName() + ": " + error.what());
    }
}
} // namespace Kestavo::JuceKestavoLib
