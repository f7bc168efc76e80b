#pragma once

#include <cstddef>
#include <cstdint>

/**
 * Types, result codes and records of the wrapper's AAX layer. Written from what the wrapper and its
 * hosts call; it cannot talk to a real AAX host. The numbers are the ones the effect description
 * and the chunks use; the records' layouts are fixed by the static_asserts below.
 */

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CPropertyValue = int32_t;
using AAX_CProcPtrID = int32_t;
using AAX_CSelector = uint32_t;

constexpr AAX_Result AAX_SUCCESS = 0;
constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_ID = -20001;
constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_ID = -20007;
constexpr AAX_Result AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008;
/** Ours: a value that is not a number. */
constexpr AAX_Result AAX_ERROR_INVALID_VALUE = -20098;
/** Ours: what the layer does not offer (class factories and components of the module). */
constexpr AAX_Result AAX_ERROR_NOT_SUPPORTED = -20099;

/** A four-character code, the first character in the most significant byte. */
constexpr AAX_CTypeID AAX_FourCC(const char (&text)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

/** Effect categories. */
constexpr uint32_t AAX_ePlugInCategory_SWGenerators = 2048;

/** Property identifiers of a component's property map. */
enum AAX_EProperty : int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    // The description sets these to fixed values; their meaning is the host's.
    AAX_eProperty_58 = 58,
    AAX_eProperty_60 = 60,
    AAX_eProperty_116 = 116,
    AAX_eProperty_151 = 151,
};

enum AAX_EStemFormat : int32_t
{
    AAX_eStemFormat_None = 0,
    AAX_eStemFormat_Mono = 1,
    AAX_eStemFormat_Stereo = 0x10002,
};

/** Notifications of AAX_IEffectParameters::NotificationReceived. */
constexpr AAX_CTypeID AAX_eNotificationEvent_EnteringOfflineMode = AAX_FourCC("AXof");
constexpr AAX_CTypeID AAX_eNotificationEvent_ExitingOfflineMode = AAX_FourCC("AXox");
constexpr AAX_CTypeID AAX_eNotificationEvent_AudioSuitePreviewState = AAX_FourCC("ASPv");

/** Procedure identifiers of AAX_IEffectDescriptor::AddProcPtr. */
constexpr AAX_CProcPtrID kAAX_ProcPtrID_Create_EffectParameters = 0;
constexpr AAX_CProcPtrID kAAX_ProcPtrID_Create_EffectGUI = 1;

enum AAX_EDataInPortType : int32_t
{
    AAX_eDataInPortType_Buffered = 0,
    AAX_eDataInPortType_Unbuffered = 1,
};

enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Transport = 2,
};

constexpr uint32_t AAX_ePrivateDataOptions_DefaultOptions = 0;

/** What AAX_IViewContainer::GetPtr gives, by GetType. */
enum AAX_EViewContainer_Type : int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    AAX_eViewContainer_Type_NSView = 1,
    AAX_eViewContainer_Type_HIView = 2,
    AAX_eViewContainer_Type_HWND = 3,
    /** Ours: GetPtr gives an X11 window id (an unsigned long stored in the pointer). */
    AAX_eViewContainer_Type_X11Window = 100,
};

enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Parameter = 1,
    AAX_eUpdateSource_Chunk = 2,
    AAX_eUpdateSource_Delay = 3,
};

/** A view size: vertical first, as the host's records are. */
struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};

/**
 * A plug-in chunk: a 56-byte header, then the data. `fSize` counts header and data as the
 * wrapper's state operations report it.
 */
struct AAX_SPlugInChunk
{
    int32_t fSize;
    int32_t fVersion;
    AAX_CTypeID fManufacturerID;
    AAX_CTypeID fProductID;
    AAX_CTypeID fPlugInID;
    AAX_CTypeID fChunkID;
    unsigned char fName[32];
    char fData[1];
};

constexpr size_t kAAX_PlugInChunkHeaderSize = 56;
static_assert(offsetof(AAX_SPlugInChunk, fSize) == 0);
static_assert(offsetof(AAX_SPlugInChunk, fVersion) == 4);
static_assert(offsetof(AAX_SPlugInChunk, fManufacturerID) == 8);
static_assert(offsetof(AAX_SPlugInChunk, fProductID) == 12);
static_assert(offsetof(AAX_SPlugInChunk, fPlugInID) == 16);
static_assert(offsetof(AAX_SPlugInChunk, fChunkID) == 20);
static_assert(offsetof(AAX_SPlugInChunk, fName) == 24);
static_assert(offsetof(AAX_SPlugInChunk, fData) == kAAX_PlugInChunkHeaderSize);

/** One MIDI message of a node buffer; `mTimestamp` in frames from the start of the render call. */
struct AAX_CMidiPacket
{
    uint32_t mTimestamp;
    uint32_t mLength;
    unsigned char mData[4];
    bool mIsImmediate;
};

static_assert(offsetof(AAX_CMidiPacket, mTimestamp) == 0);
static_assert(offsetof(AAX_CMidiPacket, mLength) == 4);
static_assert(offsetof(AAX_CMidiPacket, mData) == 8);
static_assert(offsetof(AAX_CMidiPacket, mIsImmediate) == 12);
static_assert(sizeof(AAX_CMidiPacket) == 16);

/** A MIDI node's buffer for one render call: `mBufferSize` packets at `mBuffer`. */
struct AAX_CMidiStream
{
    uint32_t mBufferSize;
    AAX_CMidiPacket* mBuffer;
};

static_assert(offsetof(AAX_CMidiStream, mBufferSize) == 0);
static_assert(offsetof(AAX_CMidiStream, mBuffer) == 8);
static_assert(sizeof(AAX_CMidiStream) == 16);

/**
 * The native render procedure: a contiguous batch of pointers to the instances' contexts, first
 * inclusive, end exclusive. @thread audio
 */
using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
