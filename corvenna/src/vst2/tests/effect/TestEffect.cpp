// A VST 2 effect of the tests' own: it records what its host does and answers as its record says.
// VSTPluginMain gives no effect when VELTRANE_TEST_EFFECT_NONE is set.
#include "TestEffectRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using Kestavo::Corvenna::Vst2Test::kCallHost;
using Kestavo::Corvenna::Vst2Test::RecordOf;
using Kestavo::Corvenna::Vst2Test::TestEffectRecord;

// Copies the text with its closing zero. No length is passed, so the host's buffer must have room
// for both; a null pointer is skipped.
void Text(void* pointer, const char* text)
{
    if (pointer != nullptr)
    {
        std::strcpy(static_cast<char*>(pointer), text);
    }
}

// Notes the opcode first and answers second, so a test can also count opcodes that fall to the
// default case. Answers that depend on state come from the record, which a test may change between
// calls.
VstIntPtr Dispatcher(AEffect* effect, int opcode, int index, VstIntPtr value, void* pointer,
                     float option)
{
    TestEffectRecord& record = RecordOf(effect);
    // Once 512 opcodes are kept, later ones are still answered but no longer noted, so Count stops
    // growing.
    if (record.mOpcodeCount < TestEffectRecord::kMaxOpcodes)
    {
        record.mOpcodes[record.mOpcodeCount++] = opcode;
    }
    char buffer[64];
    switch (opcode)
    {
        // Record and effect are both freed here, so a test must read what it wants from the record
        // before the host closes the effect.
        case effClose:
            delete &record;
            delete effect;
            return 0;
        case effSetProgram:
            record.mProgram = static_cast<int>(value);
            return 0;
        // The wording differs from the indexed name below, so a test can tell which way the host
        // took: after selecting program 1 this gives "Current 1", while index 2 below gives
        // "Program 2".
        case effGetProgramName:
            std::snprintf(buffer, sizeof(buffer), "Current %d", record.mProgram);
            Text(pointer, buffer);
            return 0;
        case effGetProgramNameIndexed:
            // Program 1 has no indexed name: the host selects it to read its name.
            if (index == 1)
            {
                return 0;
            }
            std::snprintf(buffer, sizeof(buffer), "Program %d", index);
            Text(pointer, buffer);
            return 1;
        case effGetParamName:
            std::snprintf(buffer, sizeof(buffer), "Param %d", index);
            Text(pointer, buffer);
            return 0;
        case effGetParamLabel:
            Text(pointer, "dB");
            return 0;
        case effGetParamDisplay:
            Text(pointer, "0.50");
            return 0;
        case effGetEffectName:
            Text(pointer, "Test Effect");
            return 1;
        case effGetVendorString:
            Text(pointer, "Kestavo");
            return 1;
        case effGetProductString:
            Text(pointer, "Test Product");
            return 1;
        case effGetVendorVersion:
            return record.mVendorVersion;
        // Gives the host different kinds of answer to read: 1 for yes, -1 for no, 7 as a value
        // that is neither, and 0 for a question the effect does not know.
        case effCanDo:
            if (pointer != nullptr &&
                std::strcmp(static_cast<const char*>(pointer), "receiveVstEvents") == 0)
            {
                return 1;
            }
            if (pointer != nullptr &&
                std::strcmp(static_cast<const char*>(pointer), "receiveVstMidiEvent") == 0)
            {
                return -1;
            }
            if (pointer != nullptr &&
                std::strcmp(static_cast<const char*>(pointer), "midiProgramNames") == 0)
            {
                return 7;
            }
            return 0;
        case effSetSampleRate:
            record.mSampleRate = option;
            return 0;
        case effProcessEvents:
        {
            const auto* events = static_cast<const VstEvents*>(pointer);
            if (events != nullptr && record.mEventCalls < TestEffectRecord::kMaxEvents)
            {
                // The slot is taken even if the call holds no MIDI event, so the arrays stay
                // aligned by call. Only the first event is kept in detail: a call with three
                // events stores the count 3 and the data of the first.
                const int call = record.mEventCalls++;
                record.mEventCounts[call] = events->numEvents;
                if (events->numEvents > 0 && events->events[0]->type == kVstMidiType)
                {
                    // The MIDI event begins with the same fields as the general one, so the cast
                    // is valid once the type has been checked.
                    const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[0]);
                    record.mEventFlags[call] = midi->flags;
                    record.mEventDelta[call] = midi->deltaFrames;
                    std::memcpy(record.mEventData[call], midi->midiData, 4);
                }
            }
            return 1;
        }
        // The host gets a pointer into the record, not a copy, so it is good only until effClose.
        // The size is returned even when no pointer was passed.
        case effGetChunk:
            if (pointer != nullptr)
            {
                *static_cast<void**>(pointer) = record.mChunk;
            }
            return TestEffectRecord::kChunkSize;
        // Only the size and the first byte are kept. The effect's own chunk begins with 0, which
        // is also the field's starting value, so the size leaving -1 is what shows that a call
        // came.
        case effSetChunk:
            record.mSetChunkSize = value;
            record.mSetChunkFirst = pointer != nullptr ? *static_cast<unsigned char*>(pointer) : 0;
            return 0;
        case effEditGetRect:
            if (pointer != nullptr)
            {
                *static_cast<ERect**>(pointer) = record.mNoRect ? nullptr : &record.mRect;
            }
            return record.mNoRect ? 0 : 1;
        // No window is made; keeping the parent is enough to show which one the host passed, and
        // effEditClose sets it back to null.
        case effEditOpen:
            record.mEditParent = pointer;
            return 1;
        case effEditClose:
            record.mEditParent = nullptr;
            return 0;
        case effEditIdle:
            ++record.mEditIdles;
            return 0;
        // The host's own index argument is fixed at 0, because index already carries the opcode.
        // The host's answer goes back to the test as the result.
        case kCallHost:
            // index: the host opcode; value, pointer and option go along.
            return record.mHost(effect, index, 0, value, pointer, option);
        default:
            return 0;
    }
}

// The range matches numParams: indices 0 to 3 are stored and others ignored, just as GetParameter
// answers 0 for them.
void SetParameter(AEffect* effect, int index, float value)
{
    if (index >= 0 && index < 4)
    {
        RecordOf(effect).mParameters[index] = value;
    }
}

float GetParameter(AEffect* effect, int index)
{
    return index >= 0 && index < 4 ? RecordOf(effect).mParameters[index] : 0.0f;
}

// Calls back into the host from inside the audio call, first for the time and then with queued
// events, before it fills the outputs.
void ProcessReplacing(AEffect* effect, float**, float** outputs, int frames)
{
    TestEffectRecord& record = RecordOf(effect);
    ++record.mProcessCalls;
    const auto* time = reinterpret_cast<const VstTimeInfo*>(
        record.mHost(effect, audioMasterGetTime, 0, 0, nullptr, 0.0f));
    record.mTimeAnswered = time != nullptr;
    if (time != nullptr)
    {
        // Copied, because the structure belongs to the host and the test looks at it after this
        // call has returned.
        record.mTimeSeen = *time;
    }
    if (record.mOutputEvents != nullptr)
    {
        record.mHost(effect, audioMasterProcessEvents, 0, 0, record.mOutputEvents, 0.0f);
        // Cleared after sending, so one queued list goes out in one block only.
        record.mOutputEvents = nullptr;
    }
    for (int channel = 0; channel < effect->numOutputs && outputs != nullptr; ++channel)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            // A constant that is not silence lets a test see which channels and frames were
            // filled.
            outputs[channel][frame] = 0.25f;
        }
    }
}
} // namespace

// Each call makes a new effect with its own record, so instances share no state. The test variable
// is checked before anything is allocated.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    if (std::getenv("VELTRANE_TEST_EFFECT_NONE") != nullptr)
    {
        return nullptr;
    }
    auto* effect = new AEffect{};
    auto* record = new TestEffectRecord{};
    record->mHost = host;
    for (int i = 0; i < TestEffectRecord::kChunkSize; ++i)
    {
        // The pattern repeats every 251 bytes, not 256, so a block moved by 256 bytes does not
        // look the same: byte 250 is 250, byte 251 is 0, byte 256 is 5 and the last, 999, is 246.
        record->mChunk[i] = static_cast<unsigned char>(i % 251);
    }
    effect->magic = kEffectMagic;
    effect->dispatcher = &Dispatcher;
    effect->setParameter = &SetParameter;
    effect->getParameter = &GetParameter;
    effect->processReplacing = &ProcessReplacing;
    effect->numPrograms = 3;
    effect->numParams = 4;
    effect->numInputs = 0;
    effect->numOutputs = 2;
    effect->flags =
        effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
    // Four characters packed with the first in the highest byte: 0x56, 0x65, 0x6C and 0x32 give
    // 0x56656C32.
    effect->uniqueID = 'V' << 24 | 'e' << 16 | 'l' << 8 | '2';
    // RecordOf follows this pointer without a check, so it has to be set before the host makes its
    // first call.
    effect->object = record;
    return effect;
}
