#pragma once

#include "DeclarativeUI/core/IParameterController.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
struct BasicParameterDescriptor;

namespace DeclarativeUI
{
class IViewControlled;
} // namespace DeclarativeUI

/**
 * A widget's binding to one parameter of the basic set (BasicParametersDescriptors): reads the
 * descriptor of its id, or the default descriptor when the id has none, and writes through the
 * table (writes to an id without a descriptor are ignored). Registers the widget as a listener
 * of its descriptor while it lives. @thread message
 */
class BasicParameterController : public DeclarativeUI::IParameterController
{
public:
    /** listener may be null (no value text then); not owned. */
    BasicParameterController(std::int32_t id, DeclarativeUI::IViewControlled* listener);
    ~BasicParameterController() override;

    BasicParameterController(const BasicParameterController&) = delete;
    BasicParameterController& operator=(const BasicParameterController&) = delete;

    /** Binds to another id: the listener moves to that id's descriptor. */
    void SetParamId(std::int32_t id);

    size_t GetItemCount() const override;
    /** With C value names: 0 when C < 1, else the integer part of C x value within 0 .. C - 1
        (a NaN value reads 0). */
    size_t GetItemIndex() const override;
    std::vector<std::string> GetItemNames() const override;
    std::string GetName() const override;
    /** The step's value name, or else the listener's text ("" without a listener), followed by
        " " and the unit when there is one. */
    std::string GetValueText() const override;

    std::int32_t GetParamId() const override { return mId; }

    float GetValue() const override;
    bool IsDiscrete() const override;
    float GetDefaultValue() const override;
    /** The second name. */
    std::string GetModelName() const override;
    std::int32_t GetDataLength() const override;
    bool IsData() const override;
    void SetValue(float normalized, bool notify) override;
    /** Refused (nothing changes) for data of more than 32 bits of length. */
    void SetValueFromData(const std::uint8_t* data, size_t length, bool notify) override;
    std::string GetUnit() const override;
    /** The step index when discrete, else the value through the value range. */
    float GetPlainValue() const override;
    std::int32_t GetStepCount() const override;
    bool HasName() const override;
    const std::uint8_t* GetData(size_t& size) const override;
    std::string GetDataAsString() const override;
    std::string GetTextValue() const override;
    const MappingTools::ValueRange& GetValueRange() const override;

private:
    const BasicParameterDescriptor& Descriptor() const;

    std::int32_t mId;
    DeclarativeUI::IViewControlled* mListener;
};
} // namespace Kestavo::JuceKestavoLib
