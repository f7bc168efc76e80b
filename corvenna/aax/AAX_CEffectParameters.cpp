#include "AAX_CEffectParameters.h"

#include "AAX_IController.h"

#include <cstring>

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller)
{
    mController = controller;
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    mController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, const void*, uint32_t)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(const char*, double,
                                                                 AAX_EUpdateSource)
{
    return AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* block, uint32_t size) const
{
    if (block != nullptr && size > 0)
    {
        std::memset(block, 0, size);
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
    if (count == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    *count = 0;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t, AAX_CTypeID* chunkID) const
{
    if (chunkID != nullptr)
    {
        *chunkID = 0;
    }
    return AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID, uint32_t* size) const
{
    if (size != nullptr)
    {
        *size = 0;
    }
    return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID, AAX_SPlugInChunk*) const
{
    return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID, const AAX_SPlugInChunk*)
{
    return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(const char* parameterID, double value)
{
    if (mController == nullptr || parameterID == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    return mController->SetParameterNormalizedValue(parameterID, value);
}

AAX_Result AAX_CEffectParameters::TouchParameter(const char* parameterID)
{
    if (mController == nullptr || parameterID == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    return mController->TouchParameter(parameterID);
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(const char* parameterID)
{
    if (mController == nullptr || parameterID == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    return mController->ReleaseParameter(parameterID);
}
