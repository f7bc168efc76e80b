#pragma once

#include "AAX.h"

/**
 * The host's side of one effect instance, as the plug-in's objects see it.
 * @thread host's non-real-time side
 */
class AAX_IController
{
public:
    virtual AAX_Result GetSampleRate(float* sampleRate) const = 0;
    virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
    virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
    /** In frames. */
    virtual AAX_Result SetSignalLatency(int32_t frames) = 0;
    /** Copies `size` bytes into the data-in port at `field` for the next render calls. */
    virtual AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) = 0;
    /** Asks the host to set a parameter; the host confirms through the effect parameters. */
    virtual AAX_Result SetParameterNormalizedValue(const char* parameterID, double value) = 0;
    virtual AAX_Result TouchParameter(const char* parameterID) = 0;
    virtual AAX_Result ReleaseParameter(const char* parameterID) = 0;

protected:
    ~AAX_IController() = default;
};
