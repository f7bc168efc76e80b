/*
 * Answers the host's calls on a parameters object from the parameter manager. A value travels in a
 * circle: SetParameterNormalizedValue only asks the controller, and the host's answer arrives in
 * UpdateParameterNormalizedValue, which stores it and marks it for the packet dispatcher. State is
 * saved by GetChunkSize followed by GetChunk, which share the remembered record size, and restored
 * by SetChunk. Requests to the host need the controller, so they work only between Initialize and
 * Uninitialize.
 */
#include "AAX_CEffectParameters.h"

#include "AAX_CChunkParser.h"
#include "AAX_IController.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller)
{
    mController = controller;
    // The controller and the dispatcher are set before EffectInit, so an override can already use
    // both. Its result becomes the result of Initialize.
    mPacketDispatcher.Initialize(controller, &mParameterManager);
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    mController = nullptr;
    // The dispatcher drops the controller too but stays bound to the manager. The parameters
    // themselves remain and can still be read.
    mPacketDispatcher.Initialize(nullptr, &mParameterManager);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, const void*, uint32_t)
{
    return AAX_SUCCESS;
}

// Stores a value the host has confirmed. An unknown identifier or a refused value returns early,
// with neither the change counter nor the dispatcher touched; the update's source makes no
// difference.
AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(const char* parameterID,
                                                                 double value, AAX_EUpdateSource)
{
    AAX_CParameter* parameter = mParameterManager.GetParameterByID(parameterID);
    if (parameter == nullptr)
    {
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    const double previous = parameter->GetNormalizedValue();
    if (!parameter->SetNormalizedValue(value))
    {
        return AAX_ERROR_INVALID_VALUE;
    }
    // Compares what the parameter now reports with what it reported before, not with the value
    // passed in, so a repeated confirmation is not counted.
    if (parameter->GetNormalizedValue() != previous)
    {
        ++mNumPlugInChanges;
    }
    // Marked even when the value stayed the same; the dispatcher's result is what the host gets.
    return mPacketDispatcher.SetDirty(parameterID);
}

// Zero-fills the block for any field. A null or empty block has nothing to fill and still counts
// as success.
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
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const
{
    if (chunkID == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    // GetNumberOfChunks reports one chunk, so 0 is the only valid index; for others the output is
    // set to 0 as well.
    if (index != 0)
    {
        *chunkID = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *chunkID = AAX_CChunkParser::kControlsChunkID;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const
{
    if (size == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    if (chunkID != AAX_CChunkParser::kControlsChunkID)
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    // The size is found by building the whole chunk and discarding it. With 24 bytes of data the
    // record is 56 + 24 = 80 bytes, and that number is kept for GetChunk to compare with.
    const std::vector<char> data = AAX_CChunkParser::Build(mParameterManager);
    mControlsChunkSize = static_cast<int64_t>(kAAX_PlugInChunkHeaderSize + data.size());
    *size = static_cast<uint32_t>(mControlsChunkSize);
    return AAX_SUCCESS;
}

// Fills a record the host has allocated. On entry fSize has to hold the room available, header
// included; on success it holds the size written.
AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const
{
    if (chunk == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    if (chunkID != AAX_CChunkParser::kControlsChunkID)
    {
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    // Built afresh, so the chunk carries the values of this moment. A value changed since
    // GetChunkSize does no harm, as each takes 8 bytes; a parameter added in between would change
    // the size.
    const std::vector<char> data = AAX_CChunkParser::Build(mParameterManager);
    const int64_t size = static_cast<int64_t>(kAAX_PlugInChunkHeaderSize + data.size());
    // The host allocated the record from the last GetChunkSize: a size changed since, or never
    // asked, would write past what it has.
    if (mControlsChunkSize <= 0 || size != mControlsChunkSize || chunk->fSize < size)
    {
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    chunk->fSize = static_cast<int32_t>(size);
    chunk->fVersion = AAX_CChunkParser::kVersion;
    chunk->fChunkID = chunkID;
    // The name field is cleared first and one byte is held back from the copy, so the name always
    // ends in a zero.
    std::memset(chunk->fName, 0, sizeof(chunk->fName));
    std::strncpy(reinterpret_cast<char*>(chunk->fName), kControlsChunkName,
                 sizeof(chunk->fName) - 1);
    // fData is declared with one element but the data runs on past it, into the rest of the host's
    // allocation.
    std::memcpy(chunk->fData, data.data(), data.size());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunk == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    if (chunkID != AAX_CChunkParser::kControlsChunkID)
    {
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    // Keeps the subtraction below from wrapping round to a huge size. A record of exactly 56 bytes
    // passes here with no data, and Parse then refuses it as a truncated header.
    if (chunk->fSize < static_cast<int32_t>(kAAX_PlugInChunkHeaderSize))
    {
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    std::vector<std::pair<std::string, double>> values;
    std::string reason;
    // The whole chunk is parsed before any parameter is touched, so a refused one changes no
    // values and only leaves its reason in mLastChunkError.
    if (!AAX_CChunkParser::Parse(chunk->fData,
                                 static_cast<size_t>(chunk->fSize) - kAAX_PlugInChunkHeaderSize,
                                 values, reason))
    {
        mLastChunkError = reason;
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    mLastChunkError.clear();
    for (const auto& [identifier, value] : values)
    {
        AAX_CParameter* parameter = mParameterManager.GetParameterByID(identifier.c_str());
        // Identifiers this instance lacks are skipped and the rest still load. NaN has to be
        // caught here because both comparisons of the clamp are false for it and would let it
        // through.
        if (parameter == nullptr || std::isnan(value))
        {
            continue;
        }
        const double clamped = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
        // As the host's own record of the value: stored now, and asked of the host, whose
        // confirmation reaches UpdateParameterNormalizedValue.
        parameter->SetNormalizedValue(clamped);
        // The result is not looked at: without a controller the request fails, yet the value
        // stored above stands and the chunk still counts as read.
        SetParameterNormalizedValue(identifier.c_str(), clamped);
    }
    return AAX_SUCCESS;
}

namespace
{
// Copies as much as fits and always ends it with a zero: "Volume" into 5 bytes gives "Volu", and
// into 1 byte an empty text. A cut text is still a success.
AAX_Result WriteText(const std::string& text, char* out, int32_t size)
{
    if (out == nullptr || size <= 0)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    const size_t room = static_cast<size_t>(size) - 1;
    const size_t length = text.size() < room ? text.size() : room;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return AAX_SUCCESS;
}
} // namespace

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
    if (count == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, char* identifier,
                                                          int32_t size) const
{
    // The manager's null answer for an index is what becomes the error code here; the index is not
    // checked separately.
    const AAX_CParameter* parameter = mParameterManager.GetParameter(index);
    return parameter != nullptr ? WriteText(parameter->Identifier(), identifier, size)
                                : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterName(const char* parameterID, char* name,
                                                   int32_t size) const
{
    const AAX_CParameter* parameter = mParameterManager.GetParameterByID(parameterID);
    return parameter != nullptr ? WriteText(parameter->Name(), name, size)
                                : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(const char* parameterID,
                                                            int32_t* steps) const
{
    const AAX_CParameter* parameter = mParameterManager.GetParameterByID(parameterID);
    // A null output pointer gets the same code as an unknown identifier, here and in the three
    // getters below that write through a pointer or look up by identifier.
    if (parameter == nullptr || steps == nullptr)
    {
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    *steps = parameter->GetNumberOfSteps();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(const char* parameterID,
                                                              double* value) const
{
    const AAX_CParameter* parameter = mParameterManager.GetParameterByID(parameterID);
    if (parameter == nullptr || value == nullptr)
    {
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    *value = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(const char* parameterID,
                                                            bool* automatable) const
{
    const AAX_CParameter* parameter = mParameterManager.GetParameterByID(parameterID);
    if (parameter == nullptr || automatable == nullptr)
    {
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    *automatable = parameter->Automatable();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(const char* parameterID, char* text,
                                                          int32_t size) const
{
    const AAX_CParameter* parameter = mParameterManager.GetParameterByID(parameterID);
    return parameter != nullptr ? WriteText(parameter->GetValueString(), text, size)
                                : AAX_ERROR_INVALID_PARAMETER_ID;
}

// Only passes the request on. The stored parameter stays as it is until the host calls
// UpdateParameterNormalizedValue.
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
    // The controller is null before Initialize and after Uninitialize, so a touch at those times
    // ends here as an error.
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
