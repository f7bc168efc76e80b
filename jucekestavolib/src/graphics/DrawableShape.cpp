/*
 * Builds the outline of a shape as a new juce::Path, which the caller may change without touching
 * the shape.
 */
#include "graphics/DrawableShape.h"

namespace Kestavo::JuceKestavoLib
{
juce::Path DrawableShape::ToPath() const
{
    if (mKind == PathShape)
    {
        return mPath;
    }
    juce::Path path;
    if (mKind == Rectangle)
    {
        path.addRectangle(mRectangle);
    }
    else
    {
        path.addEllipse(mRectangle);
    }
    return path;
}
} // namespace Kestavo::JuceKestavoLib
