#pragma once

#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The waveforms of a function generator, by their "function-type" index. */
enum FunctionType : int32_t
{
    kFunctionSquare = 0,
    kFunctionLinear = 1,
    kFunctionExponential = 2,
    kFunctionSine = 3,
    kFunctionCosine = 4,
    kFunctionPureSine = 5,
    kFunctionPureCosine = 6,
    kFunctionRandom = 7,
};

/** The attributes of a "function-generator", read once when it is built. */
struct FunctionGeneratorParams
{
    /** Milliseconds between two written values (above 0). */
    int32_t incrementTime = 0;
    /** Milliseconds of one period. */
    int32_t functionTime = 0;
    int32_t functionType = kFunctionSquare;
    bool reverse = false;
    /** Milliseconds; with a second parameter the period runs between increment and max time. */
    int32_t maxTime = 10000;
    /** The normalized range of the written values, within 0 .. 1 once read. */
    float minVal = 0.0f;
    float maxVal = 1.0f;

    /**
     * The element's own attributes (no style, no constants; numbers read as atoi and atof do, so
     * a text that is no number reads 0), checked in this order: "increment-time",
     * "function-time", "Invalid increment time for this action" (an increment of 0 or below, or
     * not below half the function time), "function-type" ("Invalid function type : " + name),
     * "reverse", "max-time", then the range: without "min-val" it is 0 .. 1; with it "max-val" is
     * required, "Invalid range : min is higher than max", then both are limited to 0 .. 1.
     * Failures are CExceptions.
     */
    static FunctionGeneratorParams Read(const XmlNode* node);
};

/**
 * A "function-generator" of the actions section: writes a periodic waveform (square, linear,
 * exponential, sine, cosine, pure sine, pure cosine or random) into its first parameter every
 * increment time, from construction until destruction. With a second parameter, that
 * parameter's value sets the period at every tick. Every written value is limited to 0 .. 1 and
 * goes through the parameter controller with notification, as a widget's edit does. It follows
 * no parameter change and has no slot or signal of its own. @thread message
 */
class FunctionGenerator : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots,
                          public juce::Timer
{
public:
    /** The type index of a "function-type" name, or -1 for an unknown name. */
    static int32_t ParseFunctionType(std::string_view name);

    /** The factory entry: "param" (one or two parameters), then FunctionGeneratorParams::Read. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Binds the ids (at most two: "Too many parameters attached to this function, only 2
        parameters can be used") and starts the timer. */
    FunctionGenerator(const std::string& name, const FunctionGeneratorParams& params,
                      DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<int32_t>& paramIds);
    ~FunctionGenerator() override;

    /** Nothing: the generator writes, it does not follow. */
    void UpdateViewFromModel(int32_t) override {}

    /** One step of the waveform, written to the first parameter. */
    void timerCallback() override;

    /** The function time the second parameter's value gives: (increment - t) x (max - increment)
        with t = trunc(value - 1), in 64 bits, limited to the int range. */
    int32_t ComputeFunctionTime();

    int32_t GetFunctionTime() const { return mFunctionTime; }

    int32_t GetStepsPerPeriod() const { return mStepsPerPeriod; }

    int32_t GetCurrentType() const { return mCurrentType; }

    int32_t GetCount() const { return mCount; }

    /** The last computed value, before it is limited to 0 .. 1. */
    float GetValue() const { return mValue; }

private:
    /** floor(function time / increment time). */
    int32_t StepsPerPeriod() const;
    float PeriodStartValue() const;
    float WaveValue() const;

    int32_t mIncrementTime;
    int32_t mFunctionTime;
    int32_t mFunctionType;
    bool mReverse;
    int32_t mMaxTime;
    float mMinVal;
    float mMaxVal;
    std::vector<int32_t> mParamIds;
    float mValue;
    int32_t mCount = 0;
    int32_t mStepsPerPeriod = 0;
    int32_t mCurrentType;
};
} // namespace Kestavo::JuceKestavoLib
