#pragma once

#include "AAX_CParameter.h"
#include "AAX_IEffectParameters.h"

#include <cstdint>
#include <string>

/**
 * The plug-in side's base of a parameters object: the parameter manager and the packet dispatcher
 * that EffectInit fills, the host's confirmed values stored and sent into the algorithm context,
 * one chunk (the controls chunk 'elck', with the values of all parameters), private blocks
 * zero-filled, notifications accepted and ignored; parameter requests go to the host's controller.
 * @thread host's non-real-time side
 */
class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters() = default;
    ~AAX_CEffectParameters() override = default;

    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    /** Keeps the controller, then runs EffectInit. */
    AAX_Result Initialize(AAX_IController* controller) override;
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
    AAX_Result UpdateParameterNormalizedValue(const char* parameterID, double value,
                                              AAX_EUpdateSource source) override;
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* block, uint32_t size) const override;
    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result GetNumberOfParameters(int32_t* count) const override;
    AAX_Result GetParameterIDFromIndex(int32_t index, char* identifier,
                                       int32_t size) const override;
    AAX_Result GetParameterName(const char* parameterID, char* name, int32_t size) const override;
    AAX_Result GetParameterNumberOfSteps(const char* parameterID, int32_t* steps) const override;
    AAX_Result GetParameterNormalizedValue(const char* parameterID, double* value) const override;
    AAX_Result GetParameterIsAutomatable(const char* parameterID, bool* automatable) const override;
    AAX_Result GetParameterValueString(const char* parameterID, char* text,
                                       int32_t size) const override;
    AAX_Result SetParameterNormalizedValue(const char* parameterID, double value) override;
    AAX_Result TouchParameter(const char* parameterID) override;
    AAX_Result ReleaseParameter(const char* parameterID) override;

    /** Null before Initialize and after Uninitialize. */
    AAX_IController* GetController() const { return mController; }

    const AAX_CParameterManager& GetParameterManager() const { return mParameterManager; }

    /** How many confirmed values changed a parameter. */
    int32_t GetNumberOfChanges() const { return mNumPlugInChanges; }

    /** Why the last controls chunk was refused; empty when the last one was read. */
    const std::string& GetLastChunkError() const { return mLastChunkError; }

    static constexpr const char* kControlsChunkName = "Complete Controls State";

protected:
    /** Creates the parameters; the default has none. */
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;
    int32_t mNumPlugInChanges = 0;

private:
    AAX_IController* mController = nullptr;
    /** Why the last controls chunk was refused; empty when it was read. */
    std::string mLastChunkError;
    /** The record size the last GetChunkSize of the controls chunk reported; -1 before. */
    mutable int64_t mControlsChunkSize = -1;
};
