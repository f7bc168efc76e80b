#pragma once

#include "math/mapping/ValueRange.h"
#include "xml_tools.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** Where the cursor goes when an unbounded drag ends ("drag-release-pos"). */
enum SliderDragReleasePos : int32_t
{
    kDragReleaseClick = 0,
    kDragReleaseMiddle = 1,
    kDragReleaseValue = 2,
    kDragReleaseClipToBounds = 3,
};

/** Which parameters of a slider are rounded to their precision ("snap-to-precision"). */
enum SliderSnapToPrecision : int32_t
{
    kSnapAll = 0,
    kSnapNone = 1,
    /** Only the painted parameter. */
    kSnapMain = 2,
    /** Every parameter but the painted one. */
    kSnapFeatures = 3,
};

/**
 * The options every slider of GUI XML shares: orientation and direction, drag sensitivities,
 * wheel behaviour, value mapping and precision, release of the cursor after a drag, reset and
 * hover animations, tooltip texts. A plain copyable record: a slider's creation fills a fresh one
 * with ReadFrom and hands it to the slider, which copies it into its own base of this type.
 * Sensitivities are normalized units per pixel. @thread message
 */
struct ISliderAttribute
{
    /** 1 horizontal, 0 vertical; any other value has no value bounds. */
    int32_t mOrientation = 0;
    /** Linear over 0 .. 1 without precisions until "mapping" or the first parameter's replaces it.
     */
    MappingTools::ValueRange mValueRange;
    /** Decimals; -1 none. */
    int32_t mMappingPrecision = -1;
    int32_t mMappingPrecisionFinetune = -1;
    /** Milliseconds of the glide back to the default after a release; -1 off. */
    int32_t mAutomaticResetMs = -1;
    /** Added to the item index in discrete value texts. */
    int32_t mDiscreteValueOffset = 0;
    bool mHoverAnimation = false;
    bool mHasCustomMapping = false;
    bool mHasPrecision = false;
    bool mFineTune = true;
    float mSensitivity = 0.004f;
    float mFineSensitivity = 0.00025f;
    bool mDiscreteAutoSensitivity = true;
    /** The value follows the pointer across the component. */
    bool mFollowMouse = false;
    /** The view shows 1 - the parameter's value. */
    bool mReverse = false;
    /** Drags of the painted parameter wrap around 0 .. 1. */
    bool mValueWrap = false;
    bool mUseWheel = false;
    /** Items per discrete wheel step. */
    int32_t mWheelNbItemsOffset = 1;
    bool mDiscreteWheel = false;
    /** Plain units per discrete wheel step of a continuous parameter. */
    float mDiscreteWheelStepMapped = 0.1f;
    bool mUnboundedDrag = true;
    /** The slider moves inside its parent with the value. */
    bool mMoveInParent = false;
    /** Whether the slider has parameter tooltip records at all. */
    bool mSliderTooltip = true;
    /** Normalized, in view orientation; absent: the parameter's default. */
    std::optional<float> mCustomResetValue;
    /** The tooltip's value text: its first "@" becomes the parameter's value text. */
    std::string mShowStandardTooltip;
    int32_t mDragReleasePos = kDragReleaseClick;
    int32_t mSnapToPrecision = kSnapAll;

    /**
     * Fills the record from the element (then its predefined style): the common slider
     * attributes in their reading order. Numbers are arithmetic expressions over the build's
     * constants and must be finite and within their bounds; "mapping-min", "mapping-max",
     * "mapping-precision" and "mapping-precision-finetune" are plain decimal numbers. Failures are
     * CException naming the attribute and the component (componentName), or the element for
     * "drag-release-pos"; the record is then partly filled.
     */
    void ReadFrom(const XmlNode* node, const std::string& componentName,
                  DeclarativeUI::SShared& shared);
};
} // namespace Kestavo::JuceKestavoLib
