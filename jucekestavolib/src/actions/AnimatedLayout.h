#pragma once

#include "actions/GlidingLayout.h"
#include "xml_tools.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class ISmartComponentListener;
class SShared;
} // namespace DeclarativeUI

/**
 * An "animated-layout" of the actions section: a layout whose re-arrangements glide. Once the GUI
 * is built, a listed component that moves glides from where it is to its new place over the
 * duration (500 ms unless a child sets "time-ms"); sizes change at once; the first listed
 * component, a component that is not visible and every placement while the GUI is loaded are
 * immediate. A growing container is sized at once, a shrinking one when the first glide ends.
 * @thread message
 */
class AnimatedLayout : public GlidingLayout
{
public:
    using GlidingLayout::GlidingLayout;

    /**
     * The factory entry: the layout's own reading (Layout::GetLayoutAttribute), then "time-ms" and
     * "nb-step" (as written, read as decimal integers) of the last "smartcomponent" child that
     * has them with a "title" naming a listed component. Any other child throws
     * "[LAYOUT] Unknown node " + tag.
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Stacks the items one after the other (the triggering component is not used). */
    void ResizeLayout(DeclarativeUI::SmartComponent* component) override;
    /** Glides the component to (x, y) with the new size applied at once, or places it at once. */
    void SetItemBounds(DeclarativeUI::SmartComponent* component, int32_t x, int32_t y,
                       int32_t width, int32_t height) override;
};
} // namespace Kestavo::JuceKestavoLib
