#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;

/**
 * Shows the tooltip texts of widgets ("tooltip"): the builder hands it every widget that declares
 * a non-empty text. This is the interface the builder uses; the tooltip widget implements it.
 * @thread message
 */
class TextTooltipManager : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;

    /** Watches the component (its own text is its tip) and listens to it; again does nothing. */
    virtual void WatchText(SmartComponent* component) = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
