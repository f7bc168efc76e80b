#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo
{
// The named values of a discrete parameter. Owned by the instrument's descriptor set
// (InstrumentParamDesc::CreateItemList); descriptors and parameters point to it and never free it.
struct ParamItemList
{
    std::vector<std::string> mTexts;
    std::vector<int32_t> mProcessorValues; // one per text
    bool mAutoValues = true;               // processor values were not given explicitly

    size_t GetCount() const { return mTexts.size(); }

    // The shared list that stands for "no list": always empty.
    static const ParamItemList& Empty();
};
} // namespace Kestavo
