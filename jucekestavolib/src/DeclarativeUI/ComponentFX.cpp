/*
 * Paints an effect directly or through an image that is rendered once and reused until
 * DropCachedImage clears it, whatever size later areas have.
 */
#include "DeclarativeUI/ComponentFX.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
ComponentFX::ComponentFX(int32_t position)
    : mPosition(position)
{
}

void ComponentFX::Paint(juce::Graphics& g, juce::Rectangle<int> localArea)
{
    if (!mActive)
    {
        return;
    }
    if (!IsCached())
    {
        PaintEffect(g, localArea);
        return;
    }
    if (localArea.isEmpty())
    {
        return;
    }
    if (!mCachedImage.isValid())
    {
        mCachedImage =
            juce::Image(juce::Image::ARGB, localArea.getWidth(), localArea.getHeight(), true);
        juce::Graphics imageGraphics(mCachedImage);
        // Moves the area's top-left corner to pixel (0, 0): for an area at (-5, -5) the origin
        // becomes (5, 5).
        imageGraphics.setOrigin(-localArea.getPosition());
        PaintEffect(imageGraphics, localArea);
    }
    g.drawImageAt(mCachedImage, localArea.getX(), localArea.getY());
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
