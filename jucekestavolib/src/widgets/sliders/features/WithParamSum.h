#pragma once

#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct ParamAttributes;
} // namespace DeclarativeUI

/** How a normalized offset value u becomes the offset added to the base ("sum-offset-type"). */
enum class SumOffsetType : int32_t
{
    /** u. */
    Positive = 0,
    /** -u. */
    Negative = 1,
    /** 2u - 1. */
    Bipolar = 2,
};

/**
 * Keeps three parameters of the slider in the relation result = base + offset: the entries
 * titled "sum-base" and "sum-offset" (both required) and "sum-result" (else the slider's main
 * parameter). Moving the offset writes the result; moving the base or the result writes the
 * offset, so that the result follows the user while the base moves underneath. The sum is taken
 * on the parameters' normalized values (a "reverse" slider mirrors only what it shows) with the
 * offset's sign convention, or with "sum-mapped-values" on the plain values of each parameter's
 * mapping. Written values are clamped to 0 .. 1; a write that would not change its target once
 * rounded as the slider writes it is left out; no sum slider writes a parameter whose change
 * the sum sliders are carrying out already (one change, one write per parameter it moves, and
 * every sum over the moved parameters ends true), and nothing is written from a base or result
 * change while the parameter model is busy. @thread message
 */
class WithParamSum : public SliderFeature
{
public:
    /** Finds the entries and reads the two options. Throws CException "(" + componentName + ")
        WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\"" or "(" +
        componentName + ") WithParamSum invalid offset type " + text. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared,
                       const DeclarativeUI::ParamAttributes& params);
    void UpdateViewFromModel(int32_t id);

    /** "positive", "negative", "bipolar"; else the invalid offset type refusal. */
    static SumOffsetType ParseOffsetType(std::string_view text, std::string_view componentName);

    int32_t GetBaseEntry() const { return mBaseParamIndex; }

    int32_t GetOffsetEntry() const { return mOffsetParamIndex; }

    int32_t GetResultEntry() const { return mResultParamIndex; }

    SumOffsetType GetOffsetType() const { return mOffsetType; }

    bool SumsMappedValues() const { return mSumMappedValues; }

protected:
    WithParamSum() = default;
    ~WithParamSum() = default;

private:
    ISlider& Slider() { return *GetSlider(); }

    int32_t IdOf(int32_t entry);
    /** The parameter's normalized value, plain through its mapping when summing mapped values. */
    float Operand(int32_t id);
    /** The normalized value that stands for the plain value y of the parameter. */
    float ToNormalized(int32_t id, float y);
    /** Writes the clamped normalized value unless the parameter holds it already. */
    void Write(int32_t id, float value);

    int32_t mBaseParamIndex = -1;
    int32_t mOffsetParamIndex = -1;
    int32_t mResultParamIndex = 0;
    SumOffsetType mOffsetType = SumOffsetType::Bipolar;
    bool mSumMappedValues = false;
};
} // namespace Kestavo::JuceKestavoLib
