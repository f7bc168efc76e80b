#pragma once

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The parameters of an MSEG element: the main "param" first, then those of its lists. */
inline std::vector<int32_t> ReadIds(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = attributes.mIds;
    if (attributes.mMainParamId != -1 && (ids.empty() || ids.front() != attributes.mMainParamId))
    {
        ids.insert(ids.begin(), attributes.mMainParamId);
    }
    return ids;
}
} // namespace Kestavo::JuceKestavoLib
