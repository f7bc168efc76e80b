#pragma once

#include "widgets/sliders/SliderKeywords.h"
#include "widgets/sliders/views/ImageSlider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The painted parameter's value as a row of digit images from one strip, like a segment
 * display: frames 1 to 10 are the digits 0 to 9, 11 the minus sign, 12 a blank position and 13
 * the decimal point. "nb-digits" positions (at most 4096) span "image-horizontal-spacing" of the
 * width, centred; with "signed-digits" one of them is kept for the sign; "float-precision"
 * decimals (below 1: as many as the free positions allow); with "display-zero-with-minus-sign"
 * an exact zero shows as a single minus sign in the middle. A discrete parameter shows its item
 * name, each character c as frame c - 47. Numbers are printed in the C locale.
 *
 * Keeps the image slider's hit test, hover, marker and table. @thread message
 */
class ImageTextSlider : public ImageSlider
{
public:
    /** The largest "nb-digits". */
    static constexpr uint64_t kMaxDigits = 4096;

    /** What the row shows: strip frames left to right, and the decimal point before position
        `pointBoundary` when `point` is set. */
    struct DigitRow
    {
        std::vector<uint64_t> frames;
        bool point = false;
        int64_t pointBoundary = 0;
    };

    ImageTextSlider(const std::string& name, const ISliderAttribute& attributes,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds);
    ~ImageTextSlider() override;

    /** The up-down cursor while active, the normal one otherwise; then the component's
        handling. */
    void enablementChanged() override;

    /** The slider's update, the cursor, and the digit height from the minus frame's height over
        the component's. */
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;

    /**
     * "image" (required: the digit strip), "image-horizontal-spacing", "nb-digits",
     * "signed-digits", "display-zero-with-minus-sign", "float-precision". Throws CException
     * "Can't find image strip <path> for slider <name>" and "[XML] nb-digits too big for slider
     * <name>" (negative counts included).
     */
    void SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;

    /** The slider's update (no frame of its own), then a repaint for the painted parameter. */
    void UpdateViewFromModel(int32_t id) override;

    /** The row of the painted parameter's value now; empty frames when nothing is drawn. */
    DigitRow ComputeDigitRow();

    float GetDigitHeightRatio() const { return mDigitHeightRatio; }

    float GetHorizontalSpacing() const { return mHorizontalSpacing; }

    bool GetSignedDigits() const { return mSignedDigits; }

    bool GetZeroWithMinusSign() const { return mZeroWithMinusSign; }

    int32_t GetFloatPrecision() const { return mFloatPrecision; }

    uint64_t GetNbDigits() const { return mNbDigits; }

private:
    void UpdateCursor();
    /** The digit text of the value and what goes with it (see ComputeDigitRow). */
    std::string DigitText(bool& zero, bool& point, int64_t& boundary);

    float mDigitHeightRatio = 1.0f;
    float mHorizontalSpacing = 0.85f;
    bool mSignedDigits = true;
    bool mZeroWithMinusSign = true;
    int32_t mFloatPrecision = 0;
    uint64_t mNbDigits = 3;
    uint64_t mMinusFrame = 11;
    uint64_t mBlankFrame = 12;
    uint64_t mPointFrame = 13;
};

template <> struct SliderViewTraits<ImageTextSlider>
{
    static const std::string& Keyword() { return SliderViewKeywords::kImageTextSlider; }
};
} // namespace Kestavo::JuceKestavoLib
