#include "actions/DataDispatcher.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kShortData =
    "Data Dispatcher : there is more target blocks than available data !";
constexpr float kByteScale = 0.003921569f; // 1 / 255
constexpr int32_t kDefaultBlockSize = 4;
constexpr uint8_t kDefaultCheck = 1;

bool HasChildElement(const XmlNode* node)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
        {
            return true;
        }
    }
    return false;
}

/** A decimal number from the start of the attribute's raw text; the fallback when absent. */
float ReadLeadingFloat(const XmlNode* node, std::string_view name, float fallback)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        return fallback;
    }
    try
    {
        return std::stof(AttributeText(attribute));
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stof argument out of range");
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stof argument");
    }
}

float ReadLittleEndianFloat(const uint8_t* bytes)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
    {
        bits = (bits << 8) | bytes[i];
    }
    return std::bit_cast<float>(bits);
}

void WriteLittleEndianFloat(float value, uint8_t* bytes)
{
    uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<uint8_t>(bits & 0xFFu);
        bits >>= 8;
    }
}

void ThrowBadSize(int32_t value)
{
    KESTAVO_THROW("[DATA DISPATCHER] bad size " + std::to_string(value) + " in data_block");
}
} // namespace

DataDispatcher::DataDispatcher(const std::string& name,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               int32_t source, Settings settings)
    : IViewControlled(
          generator,
          [&]
          {
              std::vector<int32_t> ids{source};
              for (const DispatchDataBlock& block : settings.mBlocks)
              {
                  if (block.mTarget != -1)
                  {
                      ids.push_back(block.mTarget);
                  }
              }
              return ids;
          }(),
          nullptr)
    , ISmartComponentListener(name)
    , mSource(source)
    , mSettings(std::move(settings))
{
}

void DataDispatcher::GetDispatchDataBlocks(const XmlNode* node, DeclarativeUI::SShared& shared,
                                           std::vector<DispatchDataBlock>& blocks,
                                           std::vector<uint8_t>& checkFlags)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            const std::string tag = ActionHelpers::TagOf(child);
            if (tag != "data_block")
            {
                KESTAVO_THROW("[DATA DISPATCHER] Unknown node " + tag);
            }
            const int32_t skip = ReadOptionalNumberAttribute<int32_t>(
                "skip", child, nullptr, 0, std::numeric_limits<int32_t>::max(), &constants);
            if (skip < 0)
            {
                ThrowBadSize(skip);
            }
            if (skip != 0)
            {
                blocks.push_back({-1, skip});
                checkFlags.push_back(1);
                return;
            }
            const int32_t target = DeclarativeUI::ReadParamAttribute(
                                       child, tag, FindAttribute(child, "forward_to"), shared)
                                       .mId;
            const int32_t size = ReadOptionalNumberAttribute<int32_t>(
                "block_size", child, nullptr, kDefaultBlockSize,
                std::numeric_limits<int32_t>::max(), &constants);
            if (size <= 0)
            {
                ThrowBadSize(size);
            }
            const uint8_t check =
                CheckAttributeMax("check_value", child, nullptr, kDefaultCheck, 255, constants);
            blocks.push_back({target, size});
            checkFlags.push_back(check);
        },
        0);
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
DataDispatcher::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const std::string tag = ActionHelpers::TagOf(node);
    const int32_t source =
        DeclarativeUI::ReadParamAttribute(node, tag, FindAttribute(node, "param"), shared).mId;
    Settings settings;
    settings.mBlockMode = HasChildElement(node);
    if (settings.mBlockMode)
    {
        GetDispatchDataBlocks(node, shared, settings.mBlocks, settings.mCheckFlags);
    }
    else
    {
        const int32_t target =
            DeclarativeUI::ReadParamAttribute(node, tag, FindAttribute(node, "forward_to"), shared)
                .mId;
        settings.mBlocks.push_back({target, kDefaultBlockSize});
    }
    settings.mIfDestEquals = ReadLeadingFloat(node, "if_dest_equals", -1.0f);
    settings.mDestOffset = ReadLeadingFloat(node, "dest_offset", 0.0f);
    if (const XmlAttribute* build = FindAttribute(node, "build_data_when_children_changed"))
    {
        settings.mBuildDataWhenChildrenChanged = GetAttributeAsBool(build, tag);
    }
    return std::make_unique<DataDispatcher>(name, shared.GetParameterControllerGenerator(), source,
                                            std::move(settings));
}

void DataDispatcher::UpdateViewFromModel(int32_t id)
{
    if (mBusy)
    {
        return;
    }
    mBusy = true;
    try
    {
        if (id != mSource)
        {
            UpdateViewWhenChildrenChange(id);
        }
        else if (mSettings.mBlockMode)
        {
            DispatchBlocks();
        }
        else
        {
            Forward();
        }
    }
    catch (...)
    {
        mBusy = false;
        throw;
    }
    mBusy = false;
}

void DataDispatcher::DispatchBlocks()
{
    DeclarativeUI::IParameterController& source = GetController(mSource);
    int64_t position = 0;
    for (size_t i = 0; i < mSettings.mBlocks.size(); ++i)
    {
        const DispatchDataBlock& block = mSettings.mBlocks[i];
        // Asked again for every block: a target's write may replace the source's bytes.
        size_t available = 0;
        const uint8_t* data = source.GetData(available);
        if (data == nullptr)
        {
            available = 0;
        }
        if (position + block.mSize > static_cast<int64_t>(available))
        {
            CLog::Log("parameters", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [",
                      "UpdateViewFromModel", "] ", kShortData);
            return;
        }
        const uint8_t* bytes = data + position;
        position += block.mSize;
        if (block.mTarget == -1)
        {
            continue;
        }
        if (block.mSize == 1)
        {
            SetValue(block.mTarget, static_cast<float>(bytes[0]) * kByteScale, true);
        }
        else if (block.mSize == 4)
        {
            const float value = ReadLittleEndianFloat(bytes);
            if (!std::isfinite(value))
            {
                CLog::Log("parameters", LogLevel::Error, __FILE_NAME__, ":", __LINE__,
                          " [UpdateViewFromModel] Data Dispatcher : block ", i,
                          " is not a finite float, not forwarded");
                continue;
            }
            DeclarativeUI::IParameterController& target = GetController(block.mTarget);
            if (mSettings.mCheckFlags[i] != 0 && value == target.GetValue())
            {
                continue;
            }
            target.SetValue(value, false);
        }
        else
        {
            GetController(block.mTarget)
                .SetValueFromData(bytes, static_cast<size_t>(block.mSize), false);
        }
    }
}

void DataDispatcher::Forward()
{
    const int32_t targetId = mSettings.mBlocks.front().mTarget;
    DeclarativeUI::IParameterController& target = GetController(targetId);
    DeclarativeUI::IParameterController& source = GetController(mSource);
    if (target.IsDiscrete())
    {
        const auto current = static_cast<int64_t>(target.GetItemIndex());
        if (mSettings.mIfDestEquals != -1.0f &&
            static_cast<float>(current) != mSettings.mIfDestEquals)
        {
            return;
        }
        // Limited first so that any float offset has an integer form.
        const auto offset =
            static_cast<int64_t>(std::clamp(std::trunc(mSettings.mDestOffset), -1.0e9f, 1.0e9f));
        const int64_t item = static_cast<int64_t>(source.GetItemIndex()) + offset;
        if (item == current)
        {
            return;
        }
        const auto last = static_cast<int64_t>(target.GetItemCount()) - 1;
        const float value = last <= 0 ? 0.0f
                                      : static_cast<float>(std::clamp<int64_t>(item, 0, last)) /
                                            static_cast<float>(last);
        SetValue(targetId, value, false);
        return;
    }
    const float current = target.GetValue();
    if (mSettings.mIfDestEquals != -1.0f && current != mSettings.mIfDestEquals)
    {
        return;
    }
    const float value = source.GetValue();
    if (value == current)
    {
        return;
    }
    SetValue(targetId, value, false);
}

void DataDispatcher::UpdateViewWhenChildrenChange(int32_t /*id*/)
{
    if (!mSettings.mBlockMode || !mSettings.mBuildDataWhenChildrenChanged)
    {
        return;
    }
    DeclarativeUI::IParameterController& source = GetController(mSource);
    size_t size = 0;
    const uint8_t* current = source.GetData(size);
    if (current == nullptr)
    {
        size = 0;
    }
    // Bytes no block writes keep the source's own.
    std::vector<uint8_t> buffer(current, current + size);
    int64_t position = 0;
    for (const DispatchDataBlock& block : mSettings.mBlocks)
    {
        if (position + block.mSize > static_cast<int64_t>(size))
        {
            CLog::Log("parameters", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [",
                      "UpdateViewWhenChildrenChange", "] ", kShortData);
            break;
        }
        uint8_t* bytes = buffer.data() + position;
        position += block.mSize;
        if (block.mTarget == -1)
        {
            continue;
        }
        DeclarativeUI::IParameterController& target = GetController(block.mTarget);
        if (block.mSize == 1)
        {
            const float scaled = std::round(target.GetValue() * 255.0f);
            bytes[0] =
                static_cast<uint8_t>(std::isnan(scaled) ? 0.0f : std::clamp(scaled, 0.0f, 255.0f));
        }
        else if (block.mSize == 4)
        {
            WriteLittleEndianFloat(target.GetValue(), bytes);
        }
        else
        {
            size_t length = 0;
            const uint8_t* data = target.GetData(length);
            if (data != nullptr)
            {
                std::memcpy(bytes, data, std::min(length, static_cast<size_t>(block.mSize)));
            }
        }
    }
    source.SetValueFromData(buffer.data(), buffer.size(), false);
}
} // namespace Kestavo::JuceKestavoLib
