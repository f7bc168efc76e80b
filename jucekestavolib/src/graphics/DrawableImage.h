#pragma once

#include "graphics/ADrawable.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A look that also paints an image (element "drawable-image"), stretched over its area and
 * clipped to its rounded outline; the border is drawn under the text. The image comes from the
 * image manager by the full path it resolved for "bg-image"; the path is not an attribute.
 * @thread message
 */
class DrawableImage : public ADrawable
{
public:
    explicit DrawableImage(std::string name = {})
        : ADrawable(std::move(name))
    {
    }

    DrawableImage(const DrawableImage&) = default;
    DrawableImage& operator=(const DrawableImage&) = default;

    /** Background, image, border, text, foreground. */
    void Draw(juce::Graphics& g) override;

    /** The look's attributes, then "bg-image" (without prefix): an empty text removes the image,
        a name the image manager resolves replaces it, any other name leaves it. */
    void InitFromXML(const XmlNode* element, const XmlNode* style,
                     const DeclarativeUI::BasicShared& context, std::string_view prefix,
                     bool readPosition) override;

    /** Paints the image alone, loading it into the manager's cache when it is not there. */
    void DrawImage(juce::Graphics& g);

    const std::string& GetImagePath() const { return mImagePath; }

    /** The full path of the image to paint (as the image manager caches it); empty: none. */
    void SetImagePath(std::string path);

private:
    std::string mImagePath;
};
} // namespace Kestavo::JuceKestavoLib
