#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// One parameter as declarative XML sees it: the questions the build context asks while it reads
// constants and loops. Widgets' controllers answer many more. @thread message
class IParameterController
{
public:
    virtual ~IParameterController() = default;

    // Number of named discrete values (0 for a continuous parameter).
    virtual size_t GetItemCount() const = 0;

    // The current normalized value times the count, truncated and limited to 0 .. count - 1;
    // 0 when the count is 0.
    virtual size_t GetItemIndex() const = 0;

    virtual std::vector<std::string> GetItemNames() const = 0;

    virtual std::string GetName() const = 0;

    // The current value as display text.
    virtual std::string GetValueText() const = 0;

    // What the parameter-bound widgets use. The defaults answer as a parameter that cannot be
    // written and never takes a press, so the controllers of the build context need not change.

    // The normalized value.
    virtual float GetValue() const { return 0.0f; }

    // Sets the normalized value; with notify the parameter's listeners and the view hear of it.
    virtual void SetValue(float /*normalized*/, bool /*notify*/) {}

    virtual bool IsDiscrete() const { return GetItemCount() != 0; }

    // A press on a widget of the parameter: records it for MIDI learn and answers true when an
    // assignment mode takes the press (the widget then ignores it and its release).
    virtual bool NotifyTouched(bool /*rightButton*/, bool /*flag*/) { return false; }
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
