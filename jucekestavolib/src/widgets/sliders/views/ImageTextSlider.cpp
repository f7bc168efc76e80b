// The image-text slider: its attributes, the digit text of a value, the row of strip frames and
// its layout.

#include "widgets/sliders/views/ImageTextSlider.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/FloatToString.h"
#include "widgets/sliders/views/ViewAttributeReader.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
ImageTextSlider::ImageTextSlider(const std::string& name, const ISliderAttribute& attributes,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds)
    : ImageSlider(name, attributes, generator, paramIds)
{
}

ImageTextSlider::~ImageTextSlider() = default;

// ImageSlider's reading is not called: the strip holds characters, not positions of a knob, so no
// frame count is asked for, and hover, marker and mapping table are not read here.
void ImageTextSlider::SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string name = getName().toStdString();
    const ViewAttributeReader read(node, shared, name);
    const std::string image =
        shared.ResolveConstant(ReadRequiredAttribute("image", node, read.GetStyle(), name));
    if (!LoadStrip("image", image))
    {
        KESTAVO_THROW("Can't find image strip " + image + " for slider " + name);
    }
    read.Real("image-horizontal-spacing", mHorizontalSpacing);
    if (const XmlAttribute* digits = read.Find("nb-digits"))
    {
        // The count sizes the row of frames: bounded like an array expansion of GUI XML.
        const double count = std::trunc(read.Evaluate("nb-digits", digits));
        // The fraction is cut before the test, so -0.5 becomes negative zero, passes and gives 0
        // digits, while -1 is refused.
        if (count < 0.0 || count > static_cast<double>(kMaxDigits))
        {
            KESTAVO_THROW("[XML] nb-digits too big for slider " + name);
        }
        mNbDigits = static_cast<uint64_t>(count);
    }
    read.Bool("signed-digits", mSignedDigits);
    read.Bool("display-zero-with-minus-sign", mZeroWithMinusSign);
    read.Int("float-precision", mFloatPrecision);
}

void ImageTextSlider::UpdateCursor()
{
    setMouseCursor(IsActive() ? juce::MouseCursor::UpDownResizeCursor
                              : juce::MouseCursor::NormalCursor);
}

void ImageTextSlider::enablementChanged()
{
    UpdateCursor();
    ImageSlider::enablementChanged();
}

void ImageTextSlider::UpdateAfterChildrenLoading()
{
    ImageSlider::UpdateAfterChildrenLoading();
    UpdateCursor();
    int32_t width = 0;
    int32_t height = 0;
    // The ratio of the frame's height to the loaded height lets the digits grow with the
    // component: a frame of 20 in a height of 40 gives 0.5, so at height 80 the digits are 40
    // high. The height test avoids a division by zero.
    if (getHeight() > 0 &&
        GetImageStripInfo("image", static_cast<uint32_t>(mMinusFrame), width, height))
    {
        mDigitHeightRatio = static_cast<float>(height) / static_cast<float>(getHeight());
    }
}

void ImageTextSlider::UpdateViewFromModel(int32_t id)
{
    // Calls ISlider directly and passes over ImageSlider's frame update, since the digits are
    // worked out from the value while painting.
    ISlider::UpdateViewFromModel(id);
    if (GetEntryCount() != 0 && id == GetPaintedParamId())
    {
        repaint();
    }
}

// Gives the characters without the point, whose place is returned apart. With 4 signed digits, no
// precision and -12.5: one position is kept for the sign, integers is 2, decimals 1, the text
// "-125" and the boundary 3, just before the last digit.
std::string ImageTextSlider::DigitText(bool& zero, bool& point, int64_t& boundary)
{
    const auto n = static_cast<int64_t>(mNbDigits);
    const int64_t positions = mSignedDigits ? n - 1 : n;
    const int32_t id = GetPaintedParamId();
    zero = false;
    point = false;
    boundary = 0;
    // A parameter with listed values shows its label as it is, without rounding or a point.
    if (GetController(id).GetValueCount() > 0)
    {
        std::string item = GetValueLabel(id, true, false, 0);
        zero = item == "0";
        return item;
    }

    double f = static_cast<double>(GetDisplayedValue(id));
    if (!mSignedDigits)
    {
        f = std::fabs(f);
    }
    if (f == 0.0)
    {
        // No "-0.000000".
        f = 0.0;
    }
    const std::string printed = FormatFixed(f, 6);
    const size_t found = printed.find('.');
    const auto o = static_cast<int64_t>(found == std::string::npos ? printed.size() : found);
    point = o < n;
    const int64_t integers = o - (f < 0.0 ? 1 : 0);
    // Without a precision of at least 1, the decimals fill what the integer digits leave. This may
    // be negative: 12346 on 4 unsigned digits gives -1, rounds to tens and shows "1235".
    const int64_t decimals = mFloatPrecision >= 1 ? mFloatPrecision : positions - integers;
    const double scale = std::pow(10.0, static_cast<double>(decimals));
    double rounded = std::round(f * scale) / scale;
    // A large precision can make the scale overflow; the unrounded value is used then.
    if (!std::isfinite(rounded))
    {
        rounded = f;
    }
    std::string text = FormatFixed(rounded, 6);
    if (point && o < static_cast<int64_t>(text.size()))
    {
        text.erase(static_cast<size_t>(o), 1);
    }
    const int64_t count = integers + decimals;
    // A negative value that rounds to zero also comes here, so its text is plain zeros without a
    // minus.
    if (rounded == 0.0)
    {
        // Only the first positions are ever shown: a huge precision makes no huge text.
        text.assign(static_cast<size_t>(std::clamp<int64_t>(count, 0, n + 1)), '0');
    }
    else
    {
        // The limit counts digits, so a minus sign needs one character more.
        const int64_t limit = std::max<int64_t>(0, count + (rounded < 0.0 ? 1 : 0));
        if (static_cast<int64_t>(text.size()) > limit)
        {
            text.resize(static_cast<size_t>(limit));
        }
    }
    // Tests the value itself, not the rounded one: a small value printed as zeros does not count
    // as zero.
    zero = f == 0.0;
    point = point && integers < positions;
    boundary = n - decimals;
    return text;
}

// A row is either empty or exactly as long as the digit count, which the spacing in
// PaintSmartComponent relies on.
ImageTextSlider::DigitRow ImageTextSlider::ComputeDigitRow()
{
    DigitRow row;
    const auto n = static_cast<int64_t>(mNbDigits);
    if (GetEntryCount() == 0 || n == 0)
    {
        return row;
    }
    bool zero = false;
    bool point = false;
    int64_t boundary = 0;
    const std::string text = DigitText(zero, point, boundary);
    if (text.empty())
    {
        return row;
    }
    if (zero && mZeroWithMinusSign)
    {
        // The minus stands in the middle: index 1 of 3 positions, index 2 of 4.
        row.frames.assign(static_cast<size_t>(n), mBlankFrame);
        row.frames[static_cast<size_t>(n / 2)] = mMinusFrame;
        return row;
    }
    const int64_t positions = mSignedDigits ? n - 1 : n;
    // The sign is left out of the digit loop and put back in front afterwards, so it takes up none
    // of the digit positions.
    const bool negative = mSignedDigits && text.front() == '-';
    const size_t skip = negative ? 1 : 0;
    for (int64_t i = 0; i < positions; ++i)
    {
        const size_t at = static_cast<size_t>(i) + skip;
        if (at >= text.size())
        {
            break;
        }
        // '0' is frame 1; a character below it has no frame (0, never looked up).
        const int64_t frame = static_cast<int64_t>(static_cast<unsigned char>(text[at])) - 47;
        row.frames.push_back(frame > 0 ? static_cast<uint64_t>(frame) : 0);
        if (at + 1 >= text.size())
        {
            break;
        }
    }
    if (negative)
    {
        row.frames.insert(row.frames.begin(), mMinusFrame);
    }
    // Blanks go in last and at the front, so the number is aligned right and a minus stays next to
    // its first digit: "7" on 3 positions gives blank, blank, 7.
    if (static_cast<int64_t>(row.frames.size()) < n)
    {
        row.frames.insert(row.frames.begin(), static_cast<size_t>(n) - row.frames.size(),
                          mBlankFrame);
    }
    row.point = point;
    row.pointBoundary = boundary;
    return row;
}

void ImageTextSlider::PaintSmartComponent(juce::Graphics& g)
{
    const DigitRow row = ComputeDigitRow();
    if (row.frames.empty())
    {
        return;
    }
    const int64_t n = static_cast<int64_t>(mNbDigits);
    const int width = getWidth();
    const int height = getHeight();
    // The row is centred: spacing 0.5 and width 100 give a span of 50 starting at 25.
    const auto span = static_cast<int64_t>(mHorizontalSpacing * static_cast<float>(width));
    const auto left =
        static_cast<int64_t>((1.0f - mHorizontalSpacing) * static_cast<float>(width) * 0.5f);
    const auto digitHeight = static_cast<int>(static_cast<float>(height) * mDigitHeightRatio);
    const int y = (height - digitHeight) / 2;
    // Frames beyond the strip's last (the point) are never looked up.
    const uint64_t lastFrame = std::max({mMinusFrame, mBlankFrame, mPointFrame});
    // Returns a null image for a frame number outside the strip and for an image without height,
    // which would otherwise be a divisor. The width keeps the frame's proportions.
    const auto frameOf = [&](uint64_t frame, int& frameWidth) -> juce::Image
    {
        if (frame < 1 || frame > lastFrame)
        {
            return {};
        }
        juce::Image image = GetImage("image", static_cast<uint32_t>(frame));
        if (!image.isValid() || image.getHeight() <= 0)
        {
            return {};
        }
        frameWidth = static_cast<int>(static_cast<float>(digitHeight) *
                                      static_cast<float>(image.getWidth()) /
                                      static_cast<float>(image.getHeight()));
        return image;
    };
    const auto draw = [&](const juce::Image& image, int64_t x, int frameWidth)
    {
        g.drawImage(image, static_cast<int>(x), y, frameWidth, digitHeight, 0, 0, image.getWidth(),
                    image.getHeight(), false);
    };

    g.setColour(juce::Colours::white);
    for (size_t j = 0; j < row.frames.size(); ++j)
    {
        int frameWidth = 0;
        const juce::Image image = frameOf(row.frames[j], frameWidth);
        if (!image.isValid())
        {
            continue;
        }
        // One position sits at the left margin.
        const int64_t x =
            n > 1 ? left + static_cast<int64_t>(j) * (span - frameWidth) / (n - 1) : left;
        draw(image, x, frameWidth);
    }
    // A precision greater than the digit count makes the boundary negative, and no point is drawn.
    if (row.point && row.pointBoundary >= 0 && row.pointBoundary < n)
    {
        int frameWidth = 0;
        const juce::Image image = frameOf(mPointFrame, frameWidth);
        if (image.isValid())
        {
            // The point is centred on the border between two positions and drawn after the digits,
            // so it lies over them and takes no position of its own.
            draw(image, span * row.pointBoundary / n + left - frameWidth / 2, frameWidth);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
