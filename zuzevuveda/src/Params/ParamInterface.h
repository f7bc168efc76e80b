#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kestavo
{
// Change sources travel unchanged with every value change.
namespace ChangeSource
{
inline constexpr int32_t kFromEngine = 3; // engine-side change applied by the processor host
} // namespace ChangeSource

// A live parameter of a running instrument. @thread message (the host's UI thread)
class ParamInterface
{
public:
    virtual ~ParamInterface() = default;

    virtual const ParamValue& GetValue() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual ParamId GetId() const = 0;
    virtual float GetDefaultValue() const = 0;
    virtual bool IsList() const = 0;
    virtual size_t GetItemCount() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual void SetDefaultValue(float value) = 0;

    // Hands the change to the parameter's notifier.
    virtual void NotifyListeners(const ParamValue& value, int32_t source) = 0;

    // Pushes a new value into the concrete parameter.
    virtual void ApplyValue(const ParamValue& value, int32_t source) = 0;
};
} // namespace Kestavo
