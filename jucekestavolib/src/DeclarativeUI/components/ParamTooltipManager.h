#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class IViewControlled;
class SmartComponent;

/**
 * Shows the parameter tooltips of parameter-bound widgets: it maps each registered component to
 * its view and listens to the component; the tooltip text comes from the view's
 * GetControlledParamsInfo or GetControlledParamsDescription, as the view's tooltip flags say.
 * This is the interface the attribute readers use; the tooltip widget implements it.
 * @thread message
 */
class ParamTooltipManager : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;

    /** The view mapped to the component, or null. */
    virtual IViewControlled* FindView(SmartComponent* component) const = 0;

    /** Maps the component to the view (a component already mapped keeps its first view). */
    virtual void MapView(SmartComponent* component, IViewControlled* view) = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
