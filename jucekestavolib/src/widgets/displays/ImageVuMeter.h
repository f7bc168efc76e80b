#pragma once

#include "widgets/displays/IVuMeter.h"
#include "widgets/displays/VuMeterImages.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * An "imagevumeter": the meter ballistics of IVuMeter drawn from images. With one "fg-image" the
 * lit part of the image is revealed; with a strip of "image-nb" frames the frame of the level is
 * shown. The peak is the part of "peak-image" at the peak, or a segment of a peak strip laid
 * along the bar ("peak-image-overlap" px between frames). The peak shows whenever it holds
 * ("peak-hold-time" above 0). @thread message
 */
class ImageVuMeter : public IVuMeter
{
public:
    ImageVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 int32_t paramId);

    /** The element: its parameter, then InitFromXML. */
    static std::unique_ptr<ImageVuMeter> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    /** The base's attributes, then "image-nb" (negative as 0, above 4096 refused), "fg-image",
        "peak-image-overlap" and "peak-image", loaded (VuMeterImages::LoadImages). */
    void InitFromXML(const XmlNode* node, DeclarativeUI::SShared& shared) override;

    /** With a strip, a new frame (or peak index); else a change above 1e-5. */
    bool NeedsRepaint(float oldValue, float newValue, bool isPeak) override;
    void OnLevelChanged() override;
    void OnPeakChanged() override;
    void PaintSmartComponent(juce::Graphics& g) override;

    int32_t GetImageCount() const { return mImages.mImageCount; }

    int32_t GetFrameIndex() const { return mImages.mFrame; }

    int32_t GetPeakIndex() const { return mImages.mPeakIndex; }

    const std::vector<PeakImageSegment>& GetPeakSegments() const { return mImages.mPeakSegments; }

private:
    VuMeterImages mImages;
    int32_t mFrameBefore = 1;
    int32_t mPeakIndexBefore = -1;
};

/** "image-nb" of a meter's element: negative counts as 0; above VuMeterImages::kMaxImageCount
    throws CException naming the component. */
int32_t ReadVuMeterImageCount(const XmlNode* node, const XmlNode* style,
                              DeclarativeUI::SShared& shared, const std::string& name,
                              int32_t defaultCount);
} // namespace Kestavo::JuceKestavoLib
