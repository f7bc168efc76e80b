#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
// An editor widget that shows the mapping of one driving parameter (the parameter selector); the
// mapping manager sets its text and emits its signals. Not owned by the manager.
// @thread message
class IMappingWidget
{
public:
    virtual ~IMappingWidget() = default;

    // The mapping index the widget shows; -1 shows all indexes (the whole macro).
    virtual int32_t GetMappingIndex() const = 0;
    virtual bool ShowsSlotPrefix() const = 0;

    virtual void SetMappingText(const std::string& text) = 0;
    virtual void Repaint() = 0;

    virtual bool IsParamDefined() const = 0;
    virtual void SetParamDefinedFlag(bool defined) = 0;
    virtual bool IsClickable() const = 0;

    // Signals of the widget.
    virtual void EmitSetParamDefined(bool defined) = 0;
    virtual void EmitSetNbDiscretizationSteps(int32_t steps) = 0;
    virtual void EmitSetBipolar(bool bipolar) = 0;
    // Also makes the widget and its children accept mouse clicks.
    virtual void EmitEnableClick(bool enable) = 0;
    virtual void EmitSetAssociatedMacroDefined(bool defined) = 0;
};
} // namespace Kestavo::ZuzevuvEda
