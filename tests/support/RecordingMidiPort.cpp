/*
 * Hands out MIDI output ports that reach no device: a port passes its calls to the factory that
 * made it, which stores them in one list and answers from settings a test has chosen. Ports hold a
 * reference to the factory and record their closing on destruction, so the factory must outlive
 * them. One mutex guards the list, the settings and the send count, so ports can run on another
 * thread while a test waits in WaitForSends. The two functions at the end turn recordings into
 * text for comparison.
 */
#include "RecordingMidiPort.h"

#include <cstdio>

namespace Kestavo::TestSupport
{
RecordingMidiOutputPort::RecordingMidiOutputPort(RecordingMidiOutputPortFactory& factory,
                                                 int32_t portIndex)
    : mFactory(factory)
    , mPortIndex(portIndex)
{
}

RecordingMidiOutputPort::~RecordingMidiOutputPort()
{
    // Takes the factory's mutex, so a port must not be destroyed by code that already holds it.
    mFactory.Answer(MidiPortCall::Close, mPortIndex);
}

bool RecordingMidiOutputPort::LockPort()
{
    return mFactory.Answer(MidiPortCall::Lock, mPortIndex);
}

bool RecordingMidiOutputPort::UnlockPort()
{
    return mFactory.Answer(MidiPortCall::Unlock, mPortIndex);
}

bool RecordingMidiOutputPort::SendDataNow(const juce::MidiMessage& message)
{
    const uint8_t* bytes = message.getRawData();
    // Copies the raw bytes, so the record does not depend on the message's lifetime.
    return mFactory.Answer(MidiPortCall::Send, mPortIndex,
                           std::vector<uint8_t>(bytes, bytes + message.getRawDataSize()));
}

bool RecordingMidiOutputPort::SendBufferNow(const juce::MidiBuffer& buffer)
{
    // Events are sent one by one and their timestamps are dropped. With the second send set to
    // fail, a buffer of three events records two sends and returns false; an empty buffer records
    // nothing and returns true.
    for (const juce::MidiMessageMetadata event : buffer)
    {
        if (!SendDataNow(event.getMessage()))
        {
            return false;
        }
    }
    return true;
}

bool RecordingMidiOutputPort::SendSoftDisconnect()
{
    return mFactory.Answer(MidiPortCall::SoftDisconnect, mPortIndex);
}

bool RecordingMidiOutputPort::CanSpeak()
{
    return mFactory.Answer(MidiPortCall::CanSpeak, mPortIndex);
}

int32_t RecordingMidiOutputPort::GetLockState()
{
    return mFactory.AnswerLockState(mPortIndex);
}

std::unique_ptr<ZuzevuvEda::IMidiOutputPort>
RecordingMidiOutputPortFactory::OpenPortByIdentifier(const juce::String& identifier)
{
    std::lock_guard<std::mutex> lock(mMutex);
    RecordedMidiPortCall call;
    call.mKind = MidiPortCall::OpenByIdentifier;
    call.mIdentifier = identifier.toStdString();
    // Stored before the refusal check, so refused openings are recorded too. It is added directly
    // because Answer would lock the same non-recursive mutex again.
    mCalls.push_back(std::move(call));
    if (mRefuseIdentifiers)
    {
        return nullptr;
    }
    // No index is known for a port opened by identifier, so its later calls are recorded with -1.
    return std::make_unique<RecordingMidiOutputPort>(*this, -1);
}

std::unique_ptr<ZuzevuvEda::IMidiOutputPort>
RecordingMidiOutputPortFactory::OpenPortByIndex(int32_t portIndex)
{
    std::lock_guard<std::mutex> lock(mMutex);
    RecordedMidiPortCall call;
    call.mKind = MidiPortCall::OpenByIndex;
    call.mPortIndex = portIndex;
    mCalls.push_back(std::move(call));
    if (mRefusedIndexes.count(portIndex) != 0)
    {
        return nullptr;
    }
    return std::make_unique<RecordingMidiOutputPort>(*this, portIndex);
}

std::string RecordingMidiOutputPortFactory::GetOpenFailureMessage(const std::string& portName) const
{
    return "Couldn't open port " + portName + ".";
}

void RecordingMidiOutputPortFactory::RefuseIndex(int32_t portIndex)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Refusals add up and survive Clear.
    mRefusedIndexes.insert(portIndex);
}

void RecordingMidiOutputPortFactory::RefuseIdentifiers(bool refuse)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRefuseIdentifiers = refuse;
}

void RecordingMidiOutputPortFactory::SetCanSpeak(bool answer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCanSpeak = answer;
}

void RecordingMidiOutputPortFactory::SetLockPort(bool answer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLockPort = answer;
}

void RecordingMidiOutputPortFactory::SetUnlockPort(bool answer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mUnlockPort = answer;
}

void RecordingMidiOutputPortFactory::SetSoftDisconnect(bool answer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSoftDisconnect = answer;
}

void RecordingMidiOutputPortFactory::SetLockState(int32_t answer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLockState = answer;
}

void RecordingMidiOutputPortFactory::SetFailingSend(int32_t number)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Sends are numbered from 1 after a Clear: with 2 the first passes, the second is refused and
    // the third passes again.
    mFailingSend = number;
}

std::vector<RecordedMidiPortCall> RecordingMidiOutputPortFactory::Calls() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Returns a copy made under the lock, so a test can walk it while ports go on recording.
    return mCalls;
}

std::vector<std::vector<uint8_t>> RecordingMidiOutputPortFactory::SentMessages() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::vector<uint8_t>> messages;
    for (const RecordedMidiPortCall& call : mCalls)
    {
        // Refused sends are included, since Answer stores a call before it decides the result.
        if (call.mKind == MidiPortCall::Send)
        {
            messages.push_back(call.mBytes);
        }
    }
    return messages;
}

size_t RecordingMidiOutputPortFactory::Count(MidiPortCall kind) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    size_t count = 0;
    for (const RecordedMidiPortCall& call : mCalls)
    {
        count += call.mKind == kind ? 1 : 0;
    }
    return count;
}

bool RecordingMidiOutputPortFactory::WaitForSends(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mMutex);
    // Waiting releases the mutex so that Answer can record. The condition is checked first, so
    // enough earlier sends return true at once; a timeout returns false. Refused sends count as
    // well.
    return mSent.wait_for(lock, timeout, [&] { return static_cast<size_t>(mSendCount) >= count; });
}

void RecordingMidiOutputPortFactory::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
    // Reset along with the list, so WaitForSends and the failing send number start afresh; the
    // chosen answers stay.
    mSendCount = 0;
}

bool RecordingMidiOutputPortFactory::Answer(MidiPortCall kind, int32_t portIndex,
                                            std::vector<uint8_t> bytes)
{
    // Stays true for kinds without a setting, such as Close.
    bool answer = true;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        RecordedMidiPortCall call;
        call.mKind = kind;
        call.mPortIndex = portIndex;
        call.mBytes = std::move(bytes);
        mCalls.push_back(std::move(call));
        switch (kind)
        {
            case MidiPortCall::Send:
                // Increments before comparing, so the count rises even for the send that is
                // refused.
                answer = ++mSendCount != mFailingSend;
                break;
            case MidiPortCall::Lock:
                answer = mLockPort;
                break;
            case MidiPortCall::Unlock:
                answer = mUnlockPort;
                break;
            case MidiPortCall::SoftDisconnect:
                answer = mSoftDisconnect;
                break;
            case MidiPortCall::CanSpeak:
                answer = mCanSpeak;
                break;
            default:
                break;
        }
    }
    if (kind == MidiPortCall::Send)
    {
        // Notifies after the inner block has released the mutex, so a woken waiter can take it
        // straight away. Other kinds do not change the count being waited for.
        mSent.notify_all();
    }
    return answer;
}

int32_t RecordingMidiOutputPortFactory::AnswerLockState(int32_t portIndex)
{
    std::lock_guard<std::mutex> lock(mMutex);
    RecordedMidiPortCall call;
    call.mKind = MidiPortCall::GetLockState;
    call.mPortIndex = portIndex;
    mCalls.push_back(std::move(call));
    return mLockState;
}

std::string HexBytes(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (const uint8_t byte : bytes)
    {
        // Room for two hex digits and the terminator; a byte needs no more than "ff".
        char pair[4];
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        // A space goes before each pair but the first, so 0x90 0x3c gives "90 3c" and no bytes
        // give an empty string.
        if (!text.empty())
        {
            text += ' ';
        }
        text += pair;
    }
    return text;
}

// Writes one line per call, each ended by a newline: opening port 2, sending 90 3c 40 and closing
// gives "open 2", "send 2: 90 3c 40" and "close 2". No calls give an empty string.
std::string DescribeMidiRecording(const std::vector<RecordedMidiPortCall>& calls)
{
    std::string text;
    for (const RecordedMidiPortCall& call : calls)
    {
        const std::string index = std::to_string(call.mPortIndex);
        // There is no default case, so a kind added to the enum without a case here would show up
        // as an empty line.
        switch (call.mKind)
        {
            case MidiPortCall::OpenByIndex:
                text += "open " + index;
                break;
            case MidiPortCall::OpenByIdentifier:
                text += "open \"" + call.mIdentifier + "\"";
                break;
            case MidiPortCall::Close:
                text += "close " + index;
                break;
            case MidiPortCall::Send:
                text += "send " + index + ": " + HexBytes(call.mBytes);
                break;
            case MidiPortCall::Lock:
                text += "lock " + index;
                break;
            case MidiPortCall::Unlock:
                text += "unlock " + index;
                break;
            case MidiPortCall::SoftDisconnect:
                text += "soft-disconnect " + index;
                break;
            case MidiPortCall::CanSpeak:
                text += "can-speak " + index;
                break;
            case MidiPortCall::GetLockState:
                text += "lock-state " + index;
                break;
        }
        text += '\n';
    }
    return text;
}
} // namespace Kestavo::TestSupport
