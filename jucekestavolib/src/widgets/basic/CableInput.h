#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A socket of the cable manager ("cableinput"): bound to one of the manager's discrete
 * parameters, whose item index says which output it is plugged into. The manager finds it by
 * name and draws its cable; the input itself only carries its parameter and its own values.
 * @thread message
 */
class CableInput : public DeclarativeUI::SmartComponent
{
public:
    CableInput(const std::string& name, int32_t paramId, int32_t noneIndex, int32_t bypassIndex);

    /** The element: "param" (a parameter name), "none-index" and "bypass-index" (decimal
        integers, default -1). */
    static std::unique_ptr<CableInput> Create(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    int32_t GetParamId() const { return mParamId; }

    /** The item index this input takes when it is disconnected; -1 when it has none of its own. */
    int32_t GetNoneIndex() const { return mNoneIndex; }

    /** The item index of its default connection; -1 when it has none. */
    int32_t GetBypassIndex() const { return mBypassIndex; }

private:
    int32_t mParamId;
    int32_t mNoneIndex;
    int32_t mBypassIndex;
};
} // namespace Kestavo::JuceKestavoLib
