#pragma once

#include "AAX.h"

class AAX_IController;

/**
 * The plug-in's parameters object of one instance, made by the procedure registered under
 * kAAX_ProcPtrID_Create_EffectParameters and deleted by the host through this interface.
 * @thread host's non-real-time side
 */
class AAX_IEffectParameters
{
public:
    virtual ~AAX_IEffectParameters() = default;

    virtual AAX_Result Initialize(AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) = 0;
    virtual AAX_Result UpdateParameterNormalizedValue(const char* parameterID, double value,
                                                      AAX_EUpdateSource source) = 0;
    /** Resets the private block of `field` (`size` bytes) before the instance renders. */
    virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* block, uint32_t size) const = 0;
    virtual AAX_Result GetNumberOfChunks(int32_t* count) const = 0;
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const = 0;
    virtual AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const = 0;
    virtual AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const = 0;
    virtual AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;
    /** The parameters as the host lists them. Texts are written zero-terminated into `size`
        bytes, cut when longer; an unknown identifier or index gives
        AAX_ERROR_INVALID_PARAMETER_ID. */
    virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;
    virtual AAX_Result GetParameterIDFromIndex(int32_t index, char* identifier,
                                               int32_t size) const = 0;
    virtual AAX_Result GetParameterName(const char* parameterID, char* name,
                                        int32_t size) const = 0;
    virtual AAX_Result GetParameterNumberOfSteps(const char* parameterID, int32_t* steps) const = 0;
    virtual AAX_Result GetParameterNormalizedValue(const char* parameterID,
                                                   double* value) const = 0;
    virtual AAX_Result GetParameterIsAutomatable(const char* parameterID,
                                                 bool* automatable) const = 0;
    virtual AAX_Result GetParameterValueString(const char* parameterID, char* text,
                                               int32_t size) const = 0;
    /** Asks the host to set, touch or release a parameter (through the controller). */
    virtual AAX_Result SetParameterNormalizedValue(const char* parameterID, double value) = 0;
    virtual AAX_Result TouchParameter(const char* parameterID) = 0;
    virtual AAX_Result ReleaseParameter(const char* parameterID) = 0;
};

/** The factory registered under kAAX_ProcPtrID_Create_EffectParameters; null on failure. */
using AAX_CreateEffectParametersProc = AAX_IEffectParameters* (*)();
