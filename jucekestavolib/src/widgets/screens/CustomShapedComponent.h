#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "custom-shaped-component": a polygon declared by its "point" children (x, y in pixels of the
 * size the component has when its children are loaded). A closed shape is filled with the
 * background colour, outlined with the border and covered with the foreground colour, all
 * clipped to the shape; an open shape is a stroked polyline with butt, square or rounded ends.
 * Corners are rounded by "rounded-corners-size", either by JUCE's corner rounding or, with
 * "cubic-rounded-corners", by a cubic per corner between a vertical and a horizontal edge
 * (other corners stay sharp). The shape is kept normalized and scaled to every new size, the two
 * directions independently. Painted in software.
 * @thread message
 */
class CustomShapedComponent : public DeclarativeUI::SmartComponent
{
public:
    enum EndCap : int32_t
    {
        kButt = 0,
        kSquare = 1,
        kRounded = 2,
    };

    /** A rounded corner: the path reaches start, then a cubic through the two controls to end.
        Not rounded: the corner stays a plain vertex. */
    struct Corner
    {
        juce::Point<float> mStart;
        juce::Point<float> mEnd;
        juce::Point<float> mControl1;
        juce::Point<float> mControl2;
        bool mRounded = false;
    };

    CustomShapedComponent(const std::string& name, std::vector<juce::Point<float>> points,
                          bool closed);
    ~CustomShapedComponent() override;

    /** "closed-shape", the points (at least 2, 3 when closed), then the shape attributes. */
    static std::unique_ptr<CustomShapedComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** "end-cap-style" (open shapes only) and "cubic-rounded-corners". */
    void ReadShapeAttributes(const XmlNode* node, const XmlNode* style,
                             DeclarativeUI::SShared& shared);

    /**
     * The cubic corner of radius r (pixels) at point between its previous and next points: start
     * and end r away from the corner along the edge towards previous and next, the controls 0.45 r
     * away. A corner whose edges are not one vertical and one horizontal is not rounded.
     */
    static Corner RoundCorner(juce::Point<float> point, juce::Point<float> previous,
                              juce::Point<float> next, float r);

    /** The normalized path from the current size (none at a zero size), then a layout. */
    void UpdateAfterChildrenLoading() override;
    /** Background, border, image and foreground in the shape (closed) or the stroke (open). */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** The normalized path scaled to the size, JUCE-rounded when cubic corners are off. */
    void LayoutChildren() override;
    /** Closed: the scaled path. Open: its border stroke, empty without a border. */
    DrawableShape GetOutline() const override;
    /** Closed: the look's inner border outline. Open: empty. */
    DrawableShape GetBorderOutline() const override;

    const std::vector<juce::Point<float>>& GetPoints() const { return mPoints; }

    const juce::Path& GetNormalizedPath() const { return mNormalizedPath; }

    const juce::Path& GetScaledPath() const { return mScaledPath; }

    bool IsClosed() const { return mClosed; }

    bool HasCubicRoundedCorners() const { return mCubicRoundedCorners; }

    int32_t GetEndCapStyle() const { return mEndCap; }

private:
    /** The border part's thickness when the border is on (at least 0.1), else 0. */
    float BorderThickness() const;
    juce::PathStrokeType StrokeType(float thickness) const;

    std::vector<juce::Point<float>> mPoints;
    juce::Path mNormalizedPath;
    juce::Path mScaledPath;
    bool mClosed = true;
    bool mCubicRoundedCorners = false;
    int32_t mEndCap = kButt;
};
} // namespace Kestavo::JuceKestavoLib
