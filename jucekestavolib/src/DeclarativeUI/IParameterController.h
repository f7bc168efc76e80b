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
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
