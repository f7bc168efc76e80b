#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * What the accessibility declarations may set on a widget of the filled-list kind (the preset
 * browser's lists): whether the arrow keys move inside it, and a text appended to its
 * accessibility title. Other widgets do not implement it and ignore those two attributes.
 * @thread message
 */
class ISimpleFilledAccessibility
{
public:
    virtual ~ISimpleFilledAccessibility() = default;

    virtual void SetArrowKeysNavigation(bool navigation) = 0;

    virtual void SetAccessibilityTitleEnd(const std::string& titleEnd) = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
