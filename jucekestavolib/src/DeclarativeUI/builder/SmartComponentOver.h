#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * A container ("smartcomponentover") whose own look (background, images, front drawables,
 * foreground) is painted over its children instead of under them. @thread message
 */
class SmartComponentOver : public SmartComponent
{
public:
    explicit SmartComponentOver(const std::string& name)
        : SmartComponent(name)
    {
    }

    /** Nothing under the children. */
    void PaintSmartComponent(juce::Graphics&) override {}

    /** The look, then the usual highlights. */
    void PaintHighlights(juce::Graphics& g) override
    {
        SmartComponent::PaintSmartComponent(g);
        SmartComponent::PaintHighlights(g);
    }
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
