#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "math/mapping/ValueRange.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "graduation": a scale along one edge: main ticks with value labels and, with
 * "sub-graduation-step", smaller sub ticks between them, for a value range that is a parameter's
 * own ("param", read once while the attributes are read) or one given by "mapping-type",
 * "mapping-min" and "mapping-max". Main ticks every "graduation-step" from the range's start,
 * one too close to the previous main tick ("min-distance") becoming a sub tick; the minimum and
 * maximum always carry a main tick. Labels are the values times "factor", printed with the
 * range's precision. Vertical styles put the ticks at the side the text's justification names
 * (left, right, or both when centred) with the labels beside them; horizontal ones put them at
 * the top with the labels centred under them. Painted in software, sizes in design units times
 * the render scale.
 * @thread message
 */
class GraduationComponent : public DeclarativeUI::SmartComponent
{
public:
    enum Style : int32_t
    {
        kBottomToTop = 0,
        kTopToBottom = 1,
        kLeftToRight = 2,
        kRightToLeft = 3,
    };

    struct MainGraduation
    {
        float mPosition;
        float mLabelValue;
    };

    /** More steps than this draw no graduations (a huge range for its step). */
    static constexpr double kMaxSteps = 4096.0;
    /** At most this many sub-tick offsets over the whole walk. */
    static constexpr double kMaxSubOffsets = 1048576.0;

    explicit GraduationComponent(const std::string& name);
    ~GraduationComponent() override;

    /**
     * The attributes, in this order, from the node or its style: "padding", "param" (with
     * "internal"), the mapping ("mapping-type", "mapping-min", "mapping-max"; refused with
     * "param"), "mapping-precision", "graduation-step" and "sub-graduation-step" (0 refused),
     * "factor", "min-distance", "sub-graduation-min-distance", "style", "draw-text",
     * "graduation-line-width", "sub-graduation-line-width", "graduation-line-distance" (half the
     * line width by default) and "graduation-color". Failures throw CException.
     */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    /** Without "graduation-color" the ticks take the text's colour; then the ticks are placed. */
    void UpdateAfterChildrenLoading() override;

    void LayoutChildren() override;

    void PaintSmartComponent(juce::Graphics& g) override;

    /** Places the ticks for the current size, render scale and attributes. */
    void ComputeGraduations();

    /** The label of a main tick: its value with the range's precision. */
    std::string LabelOf(float labelValue) const;

    const std::vector<MainGraduation>& GetMainGraduations() const { return mMain; }

    const std::vector<float>& GetSubGraduations() const { return mSub; }

    const MappingTools::ValueRange& GetValueRange() const { return mRange; }

    int32_t GetStyle() const { return mStyle; }

    juce::Colour GetGraduationColour() const { return mGraduationColour; }

    bool IsVertical() const { return mStyle == kBottomToTop || mStyle == kTopToBottom; }

    /** Values grow toward the bottom or the right. */
    bool IsForward() const { return mStyle == kTopToBottom || mStyle == kLeftToRight; }

private:
    void ReadRange(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared);
    float Normalized(float value) const;
    void DrawVerticalGraduation(juce::Graphics& g, float position, float labelValue, bool main,
                                int32_t justification, const juce::Font& font,
                                juce::Colour textColour) const;
    std::string Prefix() const;

    int32_t mPadding = 0;
    MappingTools::ValueRange mRange;
    float mStep = 0.1f;
    float mSubStep = 0.0f;
    bool mHasSubStep = false;
    int32_t mStyle = kBottomToTop;
    float mFactor = 1.0f;
    int32_t mMinDistance = 15;
    int32_t mSubMinDistance = 5;
    bool mDrawText = true;
    float mLineWidth = 8.0f;
    float mSubLineWidth = 6.0f;
    float mLineDistance = 4.0f;
    juce::Colour mGraduationColour;
    bool mGraduationColourSet = false;
    std::vector<MainGraduation> mMain;
    std::vector<float> mSub;
    bool mTooManyStepsLogged = false;
};
} // namespace Kestavo::JuceKestavoLib
