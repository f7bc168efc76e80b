/*
 * Shows the level and peak that IVuMeter's ballistics move, as a gradual reveal of one image or as
 * steps through a strip of frames. After each move the base calls OnLevelChanged or OnPeakChanged,
 * which saves the old index and works out the new one; NeedsRepaint then compares the two, so the
 * hooks must run before it. Loading and drawing are left to mImages.
 */
#include "widgets/displays/ImageVuMeter.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
int32_t ReadVuMeterImageCount(const XmlNode* node, const XmlNode* style,
                              DeclarativeUI::SShared& shared, const std::string& name,
                              int32_t defaultCount)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle("image-nb", node, style);
    if (attribute == nullptr)
    {
        return defaultCount;
    }
    // The fraction is cut before the checks, so 4096.7 passes as 4096 and -0.5 counts as 0.
    const double value =
        std::trunc(Detail::EvaluateAttribute(attribute, &shared.GetDoubleConstants()));
    // NaN fails every range comparison, so it is tested by itself before the cast, which is
    // undefined for it.
    if (std::isnan(value) || value < 0.0)
    {
        return 0;
    }
    if (value > VuMeterImages::kMaxImageCount)
    {
        KESTAVO_THROW("vumeter " + name + ": image-nb " + FormatFixed(value, 0) + " is above " +
                      std::to_string(VuMeterImages::kMaxImageCount) + " frames");
    }
    return static_cast<int32_t>(value);
}

ImageVuMeter::ImageVuMeter(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : IVuMeter(name, generator, paramId)
{
}

std::unique_ptr<ImageVuMeter> ImageVuMeter::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    return CreateMeter<ImageVuMeter>(node, name, shared);
}

void ImageVuMeter::InitFromXML(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    IVuMeter::InitFromXML(node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const std::string name = getName().toStdString();
    const int32_t count = ReadVuMeterImageCount(node, style, shared, name, 0);
    const auto path = [&](std::string_view attribute)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        return found != nullptr ? shared.ResolveConstant(AttributeText(found)) : std::string();
    };
    const int32_t overlap = ReadOptionalNumberAttribute<int32_t>(
        "peak-image-overlap", node, style, 0, std::numeric_limits<int32_t>::max(),
        &shared.GetDoubleConstants());
    mImages.LoadImages(*this, path("fg-image"), count, path("peak-image"), overlap, mVertical,
                       false);
    // Replaces the base's rule, which also wants a cursor size above 0. A hold of 200 ms is 200 *
    // 0.025 = 5 ticks, so the peak shows even with cursor size 0.
    mShowPeak = mPeakHoldTicks > 0;
}

bool ImageVuMeter::NeedsRepaint(float oldValue, float newValue, bool isPeak)
{
    // A strip looks the same until its index changes, so moves within one frame ask for no
    // repaint.
    if (mImages.mImageCount > 1)
    {
        return isPeak ? mImages.mPeakIndex != mPeakIndexBefore : mImages.mFrame != mFrameBefore;
    }
    return std::abs(newValue - oldValue) > 1e-5f;
}

void ImageVuMeter::OnLevelChanged()
{
    mFrameBefore = mImages.mFrame;
    if (mImages.mImageCount > 1)
    {
        mImages.mFrame = VuMeterImages::IndexOf(mImages.mImageCount, mShownLevel) + 1;
    }
}

void ImageVuMeter::OnPeakChanged()
{
    mPeakIndexBefore = mImages.mPeakIndex;
    if (mImages.mImageCount > 1)
    {
        // An index of 0 gives -1 here, the value mPeakIndexBefore starts with, while the level's
        // frame starts at 1.
        mImages.mPeakIndex = VuMeterImages::IndexOf(mImages.mImageCount, mPeak) - 1;
    }
}

void ImageVuMeter::PaintSmartComponent(juce::Graphics& g)
{
    VuMeterImages::PaintState state;
    state.mVertical = mVertical;
    state.mInvert = mInvert;
    state.mLevel = mShownLevel;
    state.mPeak = mPeak;
    state.mShowPeak = mShowPeak;
    state.mPeakCursorRatio = mPeakCursorRatio;
    mImages.Paint(*this, g, state);
}
} // namespace Kestavo::JuceKestavoLib
