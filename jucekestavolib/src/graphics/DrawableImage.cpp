/*
 * Adds a stretched image to the look, painted above the background and below the border, text and
 * foreground. InitFromXML and SetImagePath only settle which path is kept; DrawImage fetches the
 * pixels from the shared image manager at each draw.
 */
#include "graphics/DrawableImage.h"

#include "Utils/XMLUtils.h"
#include "graphics/KestavoImageManager.h"

namespace Kestavo::JuceKestavoLib
{
void DrawableImage::InitFromXML(const XmlNode* element, const XmlNode* style,
                                const DeclarativeUI::BasicShared& context, std::string_view prefix,
                                bool readPosition)
{
    ADrawable::InitFromXML(element, style, context, prefix, readPosition);
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle("bg-image", element, style);
    if (attribute == nullptr)
    {
        return;
    }
    const std::string name = context.ResolveConstant(AttributeText(attribute));
    if (name.empty())
    {
        mImagePath.clear();
        return;
    }
    std::string path;
    // The path is taken over only when loading succeeds; otherwise the previous image stays.
    if (KestavoImageManager::GetInstance().LoadImage(name, path, false, true))
    {
        mImagePath = std::move(path);
    }
}

void DrawableImage::Draw(juce::Graphics& g)
{
    DrawBackground(g);
    DrawImage(g);
    DrawBorder(g);
    DrawTextPart(g);
    DrawForeground(g);
}

void DrawableImage::DrawImage(juce::Graphics& g)
{
    if (mImagePath.empty())
    {
        return;
    }
    KestavoImageManager& manager = KestavoImageManager::GetInstance();
    if (manager.GetCachedImage(mImagePath).isNull())
    {
        manager.ReloadImage(mImagePath);
    }
    // Looked up again because the reload above may have filled the cache.
    const juce::Image& image = manager.GetCachedImage(mImagePath);
    if (image.isNull())
    {
        return;
    }
    const bool clip = GetRoundedCorners() != 0 && GetRoundedCornersSize() > 0.0f;
    // Holding the saved state in an optional keeps the clip in force until the function returns,
    // then restores the old one.
    std::optional<juce::Graphics::ScopedSaveState> state;
    if (clip)
    {
        state.emplace(g);
        g.reduceClipRegion(GetOutline().ToPath(), juce::AffineTransform());
    }
    // Width and height scale independently: a 100 by 50 image in a 200 by 200 area grows 2 times
    // across and 4 times down.
    const juce::AffineTransform transform =
        juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
            .getTransformToFit(image.getBounds().toFloat(), GetRelativeBounds());
    g.drawImageTransformed(image, transform, false);
}

void DrawableImage::SetImagePath(std::string path)
{
    if (path == mImagePath)
        return;
    mImagePath = std::move(path);
    if (RepaintHandler* handler = FindRepaintHandler())
        handler->RequestRepaint(*this);
}
} // namespace Kestavo::JuceKestavoLib
