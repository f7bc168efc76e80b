#pragma once

namespace Kestavo::JuceKestavoLib
{
class IButton;

/**
 * The base of the mix-ins a ButtonComposer joins with IButton. A feature holds no pointer to its
 * button: it reaches it through GetButton, which the composition answers with itself.
 * @thread message
 */
class ButtonFeature
{
public:
    virtual ~ButtonFeature() = default;

    virtual IButton* GetButton() = 0;
    virtual const IButton* GetButton() const = 0;
};
} // namespace Kestavo::JuceKestavoLib
