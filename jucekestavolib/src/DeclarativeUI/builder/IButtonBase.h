#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// What the builder and the non-visual actions need of a button: its toggle state. Every button of
// the declarative UI implements it (the tabbed groups' controls must be one). @thread message
class IButtonBase
{
public:
    virtual ~IButtonBase() = default;

    virtual bool GetToggleState() = 0;
    virtual void SetToggleState(bool state) = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
