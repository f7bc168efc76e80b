#pragma once

#include "Midi/IMidiOutputPortFactory.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/** What a recording port or its factory was asked to do. */
enum class MidiPortCall
{
    OpenByIndex,
    OpenByIdentifier,
    Close, // the port destroyed
    Send,
    Lock,
    Unlock,
    SoftDisconnect,
    CanSpeak,
    GetLockState,
};

/** One call, in the order the factory saw them. */
struct RecordedMidiPortCall
{
    MidiPortCall mKind = MidiPortCall::Send;
    int32_t mPortIndex = -1;     // -1 for a port opened by identifier
    std::vector<uint8_t> mBytes; // a send's message
    std::string mIdentifier;     // OpenByIdentifier's
};

class RecordingMidiOutputPortFactory;

/** A port of RecordingMidiOutputPortFactory; records into its factory. */
class RecordingMidiOutputPort : public ZuzevuvEda::IMidiOutputPort
{
public:
    RecordingMidiOutputPort(RecordingMidiOutputPortFactory& factory, int32_t portIndex);
    ~RecordingMidiOutputPort() override;

    bool LockPort() override;
    bool UnlockPort() override;
    bool SendDataNow(const juce::MidiMessage& message) override;
    bool SendBufferNow(const juce::MidiBuffer& buffer) override;
    bool SendSoftDisconnect() override;
    bool CanSpeak() override;
    int32_t GetLockState() override;

    int32_t GetPortIndex() const { return mPortIndex; }

private:
    RecordingMidiOutputPortFactory& mFactory;
    int32_t mPortIndex;
};

/**
 * A port factory for the tests of what sends MIDI to a controller: its ports record every
 * message's bytes in order and every lock, unlock, soft-disconnect and can-speak call, and answer
 * what the test sets. The record outlives the ports. Thread-safe: a sender's worker thread may
 * send while the test reads or waits.
 *
 *     RecordingMidiOutputPortFactory factory;
 *     factory.SetFailingSend(2);               // the second send of any port answers false
 *     ... code under test sends ...
 *     ASSERT_TRUE(factory.WaitForSends(3)) << DescribeMidiRecording(factory.Calls());
 */
class RecordingMidiOutputPortFactory : public ZuzevuvEda::IMidiOutputPortFactory
{
public:
    std::unique_ptr<ZuzevuvEda::IMidiOutputPort>
    OpenPortByIdentifier(const juce::String& identifier) override;
    std::unique_ptr<ZuzevuvEda::IMidiOutputPort> OpenPortByIndex(int32_t portIndex) override;

    /** As JUCE's ports say it: "Couldn't open port " + portName + ".". */
    std::string GetOpenFailureMessage(const std::string& portName) const override;

    /** OpenPortByIndex of this index answers none (recorded all the same). */
    void RefuseIndex(int32_t portIndex);
    /** OpenPortByIdentifier answers none for every identifier. */
    void RefuseIdentifiers(bool refuse);
    void SetCanSpeak(bool answer);
    void SetLockPort(bool answer);
    void SetUnlockPort(bool answer);
    void SetSoftDisconnect(bool answer);
    void SetLockState(int32_t answer);
    /** The Nth send (from 1, counted over every port of this factory) answers false; 0: none. */
    void SetFailingSend(int32_t number);

    /** A copy of every call so far, in order. */
    std::vector<RecordedMidiPortCall> Calls() const;

    /** The bytes of every send so far, in order (failed sends included). */
    std::vector<std::vector<uint8_t>> SentMessages() const;

    size_t Count(MidiPortCall kind) const;

    /** Waits until `count` sends have been recorded; false when the time ran out first. */
    bool WaitForSends(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    void Clear();

private:
    friend class RecordingMidiOutputPort;

    /** Records the call and gives the answer the test set for it. */
    bool Answer(MidiPortCall kind, int32_t portIndex, std::vector<uint8_t> bytes = {});
    int32_t AnswerLockState(int32_t portIndex);

    mutable std::mutex mMutex;
    std::condition_variable mSent;
    std::vector<RecordedMidiPortCall> mCalls;
    std::set<int32_t> mRefusedIndexes;
    bool mRefuseIdentifiers = false;
    bool mCanSpeak = true;
    bool mLockPort = true;
    bool mUnlockPort = true;
    bool mSoftDisconnect = true;
    int32_t mLockState = 0;
    int32_t mFailingSend = 0;
    int32_t mSendCount = 0;
};

/** One line per call ("send 2: b0 07 64", "lock 2", "open 5"), for failure messages. */
std::string DescribeMidiRecording(const std::vector<RecordedMidiPortCall>& calls);

/** The bytes as two lower-case hexadecimal digits each, separated by blanks. */
std::string HexBytes(const std::vector<uint8_t>& bytes);
} // namespace Kestavo::TestSupport
