#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A smart component meant to be drawn through a cached OpenGL texture. Until the editor's
 * texture cache exists it paints in software inside the editor's OpenGL image, like any smart
 * component; its layout already drops the cache, so callers keep the same order of calls.
 * @thread message
 */
class OpenGLRenderedSmartComponent : public DeclarativeUI::SmartComponent
{
public:
    explicit OpenGLRenderedSmartComponent(const std::string& name)
        : DeclarativeUI::SmartComponent(name)
    {
    }

    /** The inherited layout; the cached texture is stale afterwards. */
    void LayoutChildren() override
    {
        SmartComponent::LayoutChildren();
        MarkGLDirty();
    }
};
} // namespace Kestavo::JuceKestavoLib
