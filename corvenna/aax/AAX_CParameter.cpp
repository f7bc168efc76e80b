#include "AAX_CParameter.h"

#include "AAX_IController.h"

#include <cmath>
#include <cstdio>
#include <cstring>

std::unique_ptr<AAX_CParameter> AAX_CParameter::MakeSwitch(std::string identifier, std::string name,
                                                           bool defaultValue, std::string falseText,
                                                           std::string trueText, bool automatable)
{
    std::unique_ptr<AAX_CParameter> parameter(new AAX_CParameter());
    parameter->mIdentifier = std::move(identifier);
    parameter->mName = std::move(name);
    parameter->mValueType = AAX_EParameterValueType::Bool;
    parameter->mAutomatable = automatable;
    parameter->mSteps = 2;
    parameter->mType = AAX_eParameterType_Discrete;
    parameter->mSnapping = true;
    parameter->mDecimals = 0;
    parameter->mFalseText = std::move(falseText);
    parameter->mTrueText = std::move(trueText);
    parameter->mNormalizedDefault = defaultValue ? 1.0 : 0.0;
    parameter->mNormalized = parameter->mNormalizedDefault;
    return parameter;
}

std::unique_ptr<AAX_CParameter> AAX_CParameter::MakeLinear(std::string identifier, std::string name,
                                                           double defaultValue, double minimum,
                                                           double maximum, bool snapping,
                                                           int32_t decimals, bool automatable)
{
    std::unique_ptr<AAX_CParameter> parameter(new AAX_CParameter());
    parameter->mIdentifier = std::move(identifier);
    parameter->mName = std::move(name);
    parameter->mValueType = AAX_EParameterValueType::Float;
    parameter->mAutomatable = automatable;
    parameter->mType = AAX_eParameterType_Continuous;
    parameter->mMinimum = minimum;
    parameter->mMaximum = maximum > minimum ? maximum : minimum;
    parameter->mSnapping = snapping;
    parameter->mDecimals = decimals < 0 ? 0 : decimals;
    const double range = parameter->mMaximum - parameter->mMinimum;
    double normalized = range > 0.0 ? (defaultValue - minimum) / range : 0.0;
    if (!(normalized >= 0.0))
    {
        normalized = 0.0;
    }
    parameter->mNormalizedDefault = normalized > 1.0 ? 1.0 : normalized;
    parameter->mNormalized = parameter->mNormalizedDefault;
    return parameter;
}

bool AAX_CParameter::SetNormalizedValue(double normalized)
{
    if (std::isnan(normalized))
    {
        return false;
    }
    normalized = normalized < 0.0 ? 0.0 : (normalized > 1.0 ? 1.0 : normalized);
    if (mValueType == AAX_EParameterValueType::Bool)
    {
        normalized = normalized >= 0.5 ? 1.0 : 0.0;
    }
    mNormalized = normalized;
    return true;
}

double AAX_CParameter::GetRealValue() const
{
    if (mValueType == AAX_EParameterValueType::Bool)
    {
        return mNormalized >= 0.5 ? 1.0 : 0.0;
    }
    return mMinimum + mNormalized * (mMaximum - mMinimum);
}

std::string AAX_CParameter::GetValueString() const
{
    if (mValueType == AAX_EParameterValueType::Bool)
    {
        return mNormalized >= 0.5 ? mTrueText : mFalseText;
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", static_cast<int>(mDecimals), GetRealValue());
    return text;
}

bool AAX_CParameterManager::AddParameter(std::unique_ptr<AAX_CParameter> parameter)
{
    if (parameter == nullptr || parameter->Identifier().empty() ||
        GetParameterByID(parameter->Identifier().c_str()) != nullptr)
    {
        return false;
    }
    mParameters.push_back(std::move(parameter));
    return true;
}

AAX_CParameter* AAX_CParameterManager::GetParameterByID(const char* identifier) const
{
    if (identifier == nullptr)
    {
        return nullptr;
    }
    for (const auto& parameter : mParameters)
    {
        if (parameter->Identifier() == identifier)
        {
            return parameter.get();
        }
    }
    return nullptr;
}

AAX_CParameter* AAX_CParameterManager::GetParameter(int32_t index) const
{
    if (index < 0 || index >= NumParameters())
    {
        return nullptr;
    }
    return mParameters[static_cast<size_t>(index)].get();
}

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller,
                                       const AAX_CParameterManager* manager)
{
    mController = controller;
    mManager = manager;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(const char* identifier, AAX_CFieldIndex field)
{
    if (identifier == nullptr)
    {
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    mPackets.push_back({identifier, field});
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::SetDirty(const char* identifier)
{
    if (identifier == nullptr || mManager == nullptr)
    {
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    AAX_Result result = AAX_SUCCESS;
    for (const Packet& packet : mPackets)
    {
        if (packet.mIdentifier != identifier)
        {
            continue;
        }
        const AAX_CParameter* parameter = mManager->GetParameterByID(identifier);
        if (parameter == nullptr)
        {
            return AAX_ERROR_INVALID_PARAMETER_ID;
        }
        if (mController == nullptr)
        {
            return AAX_ERROR_NULL_OBJECT;
        }
        if (parameter->ValueType() == AAX_EParameterValueType::Bool)
        {
            const int32_t value = parameter->GetRealValue() >= 0.5 ? 1 : 0;
            result = mController->PostPacket(packet.mField, &value, sizeof(value));
        }
        else
        {
            const float value = static_cast<float>(parameter->GetRealValue());
            result = mController->PostPacket(packet.mField, &value, sizeof(value));
        }
        if (result != AAX_SUCCESS)
        {
            return result;
        }
    }
    return result;
}
