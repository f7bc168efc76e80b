#pragma once

#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "LogCapture.h"

#include <cmath>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI::Testing
{
/** An object with both tables; its on-demand hooks count their calls and answer through
 * callables the test sets (none: refuse). */
class TestComponent : public Signals, public Slots
{
public:
    bool CreateSignalOnDemand(const std::string& name) override
    {
        mSignalHookNames.push_back(name);
        return mSignalHook ? mSignalHook(name) : false;
    }

    bool CreateSlotOnDemand(const std::string& name) override
    {
        mSlotHookNames.push_back(name);
        return mSlotHook ? mSlotHook(name) : false;
    }

    std::function<bool(const std::string&)> mSignalHook;
    std::function<bool(const std::string&)> mSlotHook;
    std::vector<std::string> mSignalHookNames;
    std::vector<std::string> mSlotHookNames;
};

/** One value as the call records show it: numbers in the C locale, floats with their sign. */
inline void Describe(std::ostringstream& stream, const std::string& value)
{
    stream << '\'' << value << '\'';
}

template <typename Number> void Describe(std::ostringstream& stream, Number value)
{
    if constexpr (std::is_floating_point_v<Number>)
    {
        if (std::isnan(value))
        {
            stream << "nan";
            return;
        }
    }
    stream << value;
}

/** "a|b|c" for the arguments of one call. */
template <typename... Args> std::string DescribeCall(const Args&... args)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    std::size_t index = 0;
    ((stream << (index++ == 0 ? "" : "|"), Describe(stream, args)), ...);
    return stream.str();
}

/** A slot function of `Signature` that appends each call's arguments to `calls`. */
template <typename Signature> struct Recorder;

template <typename... Args> struct Recorder<void(Args...)>
{
    static std::function<void(Args...)> Make(std::vector<std::string>& calls)
    {
        return [&calls](Args... args) { calls.push_back(DescribeCall(args...)); };
    }
};

/** How many "description" lines the capture holds. */
inline std::size_t CountDescriptionErrors(const TestSupport::LogCapture& capture)
{
    std::size_t count = 0;
    for (const auto& line : capture.Lines())
    {
        count += line.mCategory == "description" ? 1 : 0;
    }
    return count;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI::Testing
