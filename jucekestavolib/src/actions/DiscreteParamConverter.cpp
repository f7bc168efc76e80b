#include "actions/DiscreteParamConverter.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/Gradient.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
struct TypeRow
{
    std::string_view mText;
    DiscreteValueType mType;
    std::string_view mSignal;
};

constexpr std::array<TypeRow, 9> kTypes{{
    {"string", DiscreteValueType::String, "StringChanged"},
    {"color", DiscreteValueType::Color, "ColorChanged"},
    {"int", DiscreteValueType::Int, "IntChanged"},
    {"double", DiscreteValueType::Double, "DoubleChanged"},
    {"string_int", DiscreteValueType::StringInt, "StringIntChanged"},
    {"int_int", DiscreteValueType::IntInt, "IntIntChanged"},
    {"int_int_int", DiscreteValueType::IntIntInt, "IntIntIntChanged"},
    {"double_double", DiscreteValueType::DoubleDouble, "DoubleDoubleChanged"},
    {"gradient", DiscreteValueType::Gradient, "GradientChanged"},
}};

std::string_view ClassTag(bool parameterBound)
{
    return parameterBound ? "[discrete_param_converter] " : "[discrete_signal_converter] ";
}

int32_t ReadInt(std::string_view name, const XmlNode* child, const DeclarativeUI::SShared& shared)
{
    return ReadRequiredNumberAttribute<int32_t>(name, child, nullptr, {},
                                                std::numeric_limits<int32_t>::max(),
                                                &shared.GetDoubleConstants());
}

double ReadDouble(std::string_view name, const XmlNode* child, const DeclarativeUI::SShared& shared)
{
    return ReadRequiredNumberAttribute<double>(
        name, child, nullptr, {}, std::numeric_limits<double>::max(), &shared.GetDoubleConstants());
}

/** 8 lowercase hexadecimal digits, alpha first. */
std::string ColourText(juce::Colour colour)
{
    char text[9];
    std::snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(colour.getARGB()));
    return text;
}

DiscreteItem ReadItem(const XmlNode* child, DiscreteValueType type, DeclarativeUI::SShared& shared)
{
    DiscreteItem item;
    const auto text = [&](std::string_view name)
    { return shared.GetRequiredAttribute(name, child, nullptr, {}); };
    switch (type)
    {
        case DiscreteValueType::String:
            item.mText = text("string");
            break;
        case DiscreteValueType::Color:
            item.mSecondText = ColourText(ReadColourAttribute("color", child, nullptr, shared, {}));
            break;
        case DiscreteValueType::Int:
            item.mFirstInt = ReadInt("int", child, shared);
            break;
        case DiscreteValueType::Double:
            item.mFirstDouble = ReadDouble("double", child, shared);
            break;
        case DiscreteValueType::StringInt:
            item.mText = text("string");
            item.mFirstInt = ReadInt("int", child, shared);
            break;
        case DiscreteValueType::IntInt:
            item.mFirstInt = ReadInt("int1", child, shared);
            item.mSecondInt = ReadInt("int2", child, shared);
            break;
        case DiscreteValueType::IntIntInt:
            item.mFirstInt = ReadInt("int1", child, shared);
            item.mSecondInt = ReadInt("int2", child, shared);
            item.mThirdInt = ReadInt("int3", child, shared);
            break;
        case DiscreteValueType::DoubleDouble:
            item.mFirstDouble = ReadDouble("double1", child, shared);
            item.mSecondDouble = ReadDouble("double2", child, shared);
            break;
        case DiscreteValueType::Gradient:
            item.mSecondText =
                GradientColoursToText(ParseGradientAttribute(text("gradient"), &shared));
            break;
    }
    return item;
}

template <typename Signature>
void CreateSignal(DeclarativeUI::Signals& owner, std::string_view name,
                  std::unique_ptr<boost::signals2::signal<Signature>>& signal)
{
    if (signal == nullptr)
    {
        signal = std::make_unique<boost::signals2::signal<Signature>>();
        owner.RegisterSignal(name, signal.get());
    }
}
} // namespace

DiscreteSignalConverter::DiscreteSignalConverter(const std::string& name, DiscreteValueType type,
                                                 std::vector<DiscreteItem> items)
    : ISmartComponentListener(name)
    , mType(type)
    , mItems(std::move(items))
{
    RegisterConverterSlots();
}

DiscreteSignalConverter::~DiscreteSignalConverter()
{
    // The table must not keep pointers to the member signals, which go before it.
    for (const TypeRow& row : kTypes)
    {
        UnregisterSignal(row.mSignal);
    }
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
DiscreteSignalConverter::Create(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared)
{
    DiscreteValueType type = DiscreteValueType::String;
    std::vector<DiscreteItem> items;
    GetTypeAndChildrenInfo(node, name, shared, false, type, items);
    return std::make_unique<DiscreteSignalConverter>(name, type, std::move(items));
}

std::string_view DiscreteSignalConverter::GetSignalName(DiscreteValueType type)
{
    for (const TypeRow& row : kTypes)
    {
        if (row.mType == type)
        {
            return row.mSignal;
        }
    }
    return {};
}

void DiscreteSignalConverter::GetTypeAndChildrenInfo(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared,
                                                     bool parameterBound, DiscreteValueType& type,
                                                     std::vector<DiscreteItem>& items)
{
    items.clear();
    const std::string typeText = ReadRequiredAttribute("type", node, nullptr, {});
    const auto row =
        std::find_if(kTypes.begin(), kTypes.end(),
                     [&](const TypeRow& candidate) { return candidate.mText == typeText; });
    if (row == kTypes.end())
    {
        KESTAVO_THROW(std::string(ClassTag(parameterBound)) + "Unknown type " + typeText);
    }
    type = row->mType;

    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            if (std::string_view(child->name(), child->name_size()) != "child")
            {
                return;
            }
            if (ReadBoolAttribute("ignore", child, nullptr, false, shared.GetDoubleConstants()))
            {
                for (const char* value : {"string", "int", "color"})
                {
                    if (FindAttribute(child, value) != nullptr)
                    {
                        KESTAVO_THROW(std::string(ClassTag(parameterBound)) +
                                      "ignored child can't have a value." + name);
                    }
                }
                DiscreteItem ignored;
                ignored.mIgnored = true;
                items.push_back(std::move(ignored));
                return;
            }
            items.push_back(ReadItem(child, type, shared));
        },
        0);
}

bool DiscreteSignalConverter::CreateSignalOnDemand(const std::string& name)
{
    if (name == "StringChanged")
    {
        CreateSignal(*this, name, mStringChanged);
    }
    else if (name == "ColorChanged")
    {
        CreateSignal(*this, name, mColorChanged);
    }
    else if (name == "IntChanged")
    {
        CreateSignal(*this, name, mIntChanged);
    }
    else if (name == "DoubleChanged")
    {
        CreateSignal(*this, name, mDoubleChanged);
    }
    else if (name == "StringIntChanged")
    {
        CreateSignal(*this, name, mStringIntChanged);
    }
    else if (name == "IntIntChanged")
    {
        CreateSignal(*this, name, mIntIntChanged);
    }
    else if (name == "IntIntIntChanged")
    {
        CreateSignal(*this, name, mIntIntIntChanged);
    }
    else if (name == "DoubleDoubleChanged")
    {
        CreateSignal(*this, name, mDoubleDoubleChanged);
    }
    else if (name == "GradientChanged")
    {
        CreateSignal(*this, name, mGradientChanged);
    }
    else
    {
        return false;
    }
    return true;
}

void DiscreteSignalConverter::RegisterConverterSlots()
{
    RegisterSlot<void(int)>("Convert", [this](int index) { Convert(index); });
    RegisterSlot<void()>("ConvertVoid",
                         [this]
                         {
                             for (size_t i = 0; i < mItems.size(); ++i)
                             {
                                 Convert(static_cast<int>(i));
                             }
                         });
    RegisterSlot<void(int)>("SetDisabled", [this](int disabled) { mEnabled = disabled <= 0; });
    switch (mType)
    {
        case DiscreteValueType::String:
            RegisterSlot<void(const std::string&, int)>(
                "ChangeChildValue", [this](const std::string& text, int index)
                { ChangeChildValue(index, [&](DiscreteItem& item) { item.mText = text; }); });
            break;
        case DiscreteValueType::Color:
            RegisterSlot<void(const std::string&, int)>(
                "ChangeChildValue", [this](const std::string& text, int index)
                { ChangeChildValue(index, [&](DiscreteItem& item) { item.mSecondText = text; }); });
            break;
        case DiscreteValueType::Int:
            RegisterSlot<void(int, int)>(
                "ChangeChildValue", [this](int value, int index)
                { ChangeChildValue(index, [&](DiscreteItem& item) { item.mFirstInt = value; }); });
            break;
        default:
            break;
    }
}

void DiscreteSignalConverter::ChangeChildValue(int index,
                                               const std::function<void(DiscreteItem&)>& change)
{
    if (index < 0 || static_cast<size_t>(index) >= mItems.size())
    {
        CLog::Log("gui", LogLevel::Error, "Discrete converter ", GetListenerName(),
                  ": ChangeChildValue index ", index, " outside its ", mItems.size(), " items");
        return;
    }
    change(mItems[static_cast<size_t>(index)]);
}

bool DiscreteSignalConverter::ConnectInputSignal(DeclarativeUI::Signals& source,
                                                 const std::string& signalName)
{
    DeclarativeUI::RegistryEntry entry;
    if (!source.GetSignal(signalName, entry))
    {
        KESTAVO_THROW("this signal is not registered: " + signalName);
    }
    const std::string slot = entry.kind == DeclarativeUI::e_void_void ? "ConvertVoid" : "Convert";
    return DeclarativeUI::SignalConnector(&source, this).ConnectByName(signalName, slot);
}

bool DiscreteSignalConverter::ConnectOutputSlot(DeclarativeUI::Slots& target,
                                                const std::string& slotText)
{
    return DeclarativeUI::SignalConnector(this, &target)
        .ConnectByName(std::string(GetSignalName(mType)), slotText);
}

void DiscreteSignalConverter::Convert(int index)
{
    const std::string_view emitter = GetListenerName();
    if (mItems.empty() && mType == DiscreteValueType::String)
    {
        Signals::EmitCatching(emitter, "StringChanged", mStringChanged, std::to_string(index));
    }
    if (index < 0 || static_cast<size_t>(index) >= mItems.size())
    {
        return;
    }
    const DiscreteItem& item = mItems[static_cast<size_t>(index)];
    if (item.mIgnored || !mEnabled)
    {
        return;
    }
    const std::string_view signal = GetSignalName(mType);
    switch (mType)
    {
        case DiscreteValueType::String:
            Signals::EmitCatching(emitter, signal, mStringChanged, item.mText);
            break;
        case DiscreteValueType::Color:
            Signals::EmitCatching(emitter, signal, mColorChanged, item.mSecondText);
            break;
        case DiscreteValueType::Int:
            Signals::EmitCatching(emitter, signal, mIntChanged, item.mFirstInt);
            break;
        case DiscreteValueType::Double:
            Signals::EmitCatching(emitter, signal, mDoubleChanged, item.mFirstDouble);
            break;
        case DiscreteValueType::StringInt:
            Signals::EmitCatching(emitter, signal, mStringIntChanged, item.mText, item.mFirstInt);
            break;
        case DiscreteValueType::IntInt:
            Signals::EmitCatching(emitter, signal, mIntIntChanged, item.mFirstInt, item.mSecondInt);
            break;
        case DiscreteValueType::IntIntInt:
            Signals::EmitCatching(emitter, signal, mIntIntIntChanged, item.mFirstInt,
                                  item.mSecondInt, item.mThirdInt);
            break;
        case DiscreteValueType::DoubleDouble:
            Signals::EmitCatching(emitter, signal, mDoubleDoubleChanged, item.mFirstDouble,
                                  item.mSecondDouble);
            break;
        case DiscreteValueType::Gradient:
            Signals::EmitCatching(emitter, signal, mGradientChanged, item.mSecondText);
            break;
    }
}

DiscreteConstantConverter::DiscreteConstantConverter(const std::string& name,
                                                     DiscreteValueType type,
                                                     std::vector<DiscreteItem> items)
    : DiscreteSignalConverter(name, type, std::move(items))
{
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
DiscreteConstantConverter::Create(const XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared)
{
    DiscreteValueType type = DiscreteValueType::String;
    std::vector<DiscreteItem> items;
    GetTypeAndChildrenInfo(node, name, shared, false, type, items);
    const auto count =
        static_cast<int32_t>(std::min<size_t>(items.size(), std::numeric_limits<int32_t>::max()));
    auto converter = std::make_unique<DiscreteConstantConverter>(name, type, std::move(items));
    // Negative values are refused with the converter's own text, before the reader's range.
    const XmlAttribute* constant = FindAttribute(node, "constant");
    if (constant != nullptr &&
        Detail::EvaluateAttribute(constant, &shared.GetDoubleConstants()) <= -1.0)
    {
        KESTAVO_THROW(name + ": attribute constant must be positive.");
    }
    converter->mConstant = ReadRequiredNumberAttribute<int32_t>(
        "constant", node, nullptr, name, count, &shared.GetDoubleConstants());
    return converter;
}

bool DiscreteConstantConverter::ConnectOutputSlot(DeclarativeUI::Slots& target,
                                                  const std::string& slotText)
{
    const bool connected = DiscreteSignalConverter::ConnectOutputSlot(target, slotText);
    Convert(mConstant);
    return connected;
}

DiscreteParamConverter::DiscreteParamConverter(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    int32_t paramId, DiscreteValueType type, std::vector<DiscreteItem> items)
    : IViewControlled(generator, paramId, nullptr)
    , DiscreteSignalConverter(name, type, std::move(items))
    , mParamId(paramId)
{
    const int32_t count = CheckDiscreteParameter(mParamId);
    std::vector<DiscreteItem>& own = EditItems();
    if (own.empty() && (type == DiscreteValueType::Int || type == DiscreteValueType::String))
    {
        const std::vector<std::string> names = type == DiscreteValueType::String
                                                   ? GetController(mParamId).GetItemNames()
                                                   : std::vector<std::string>();
        for (int32_t i = 0; i < count; ++i)
        {
            DiscreteItem item;
            item.mFirstInt = i;
            if (static_cast<size_t>(i) < names.size())
            {
                item.mText = names[static_cast<size_t>(i)];
            }
            own.push_back(std::move(item));
        }
    }
    CheckDiscreteValuesCount(mParamId, static_cast<int32_t>(own.size()));

    RegisterSlot<void(int)>("SetParamValue", [this](int index) { SetParamValue(index); });
    for (int32_t i = 0; i < count; ++i)
    {
        RegisterSlot<void()>("SetParamValue_" + std::to_string(i), [this, i] { SetParamValue(i); });
    }
    RegisterSlot<void()>("ConvertAndSignalParam", [this] { ConvertAndSignalParam(); });
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
DiscreteParamConverter::Create(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               int32_t paramId, bool signalOnParamChanged)
{
    DiscreteValueType type = DiscreteValueType::String;
    std::vector<DiscreteItem> items;
    GetTypeAndChildrenInfo(node, name, shared, true, type, items);
    auto converter =
        std::make_unique<DiscreteParamConverter>(name, generator, paramId, type, std::move(items));
    converter->mSignalOnParamChanged = signalOnParamChanged;
    return converter;
}

void DiscreteParamConverter::ConvertAndSignalParam()
{
    const DeclarativeUI::IParameterController& controller = GetController(mParamId);
    const auto count = static_cast<int64_t>(controller.GetItemCount());
    int64_t index = 0;
    if (count > 0)
    {
        const double scaled = std::trunc(static_cast<double>(count) * controller.GetValue());
        index = std::clamp<int64_t>(std::isnan(scaled) ? 0 : static_cast<int64_t>(scaled), 0,
                                    count - 1);
    }
    Convert(static_cast<int>(index));
}

void DiscreteParamConverter::SetParamValue(int index)
{
    const auto count = static_cast<int64_t>(GetController(mParamId).GetItemCount());
    if (index < 0 || index >= count)
    {
        return;
    }
    const float value =
        count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    SetAllValues(value, true);
}

void DiscreteParamConverter::UpdateViewFromModel(int32_t /*id*/)
{
    if (mSignalOnParamChanged)
    {
        ConvertAndSignalParam();
    }
}

void DiscreteParamConverter::onAllGUILoaded()
{
    const size_t count = GetEntryCount();
    if (count == 1 || count == 2)
    {
        for (size_t i = 0; i < count; ++i)
        {
            UpdateViewFromModel(GetEntry(i).mParamId);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
