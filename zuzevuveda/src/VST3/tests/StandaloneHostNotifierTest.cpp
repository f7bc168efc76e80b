/*
 * Exercises the notifier that stands between a sender and a standalone host, both before a host is
 * set and while one is. With none, a sent message either waits or is dropped, and setting a host
 * hands over what waits; with one, a send reaches it straight away. The recording host copies each
 * payload as it arrives, so the checks can run after the sender's buffers are gone. Both tests
 * follow this path: send, set or clear the host, then compare what was recorded with what still
 * waits.
 */
#include "VST3/StandaloneHostNotifier.h"

#include "VST3/IStandaloneHostListener.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** Records each message as (kind, payload bytes); null payloads read as no bytes. */
class RecordingHost : public IStandaloneHostListener
{
public:
    void OnStandaloneHostMessage(int32_t kind, const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The null check comes first because a vector cannot be built from a null range with a
        // non-zero size.
        mMessages.emplace_back(kind, data == nullptr ? std::vector<uint8_t>()
                                                     : std::vector<uint8_t>(bytes, bytes + size));
        // Grows in step with mMessages, so one index serves both; it tells a null payload from an
        // empty one, which look the same there.
        mNullPayload.push_back(data == nullptr);
        if (kind == 13 && data != nullptr)
        {
            // Only the count is read, and it adds up over messages, so a list sent twice would
            // show as 4 instead of 2.
            const auto* list = static_cast<const StandaloneHostList<StandaloneHostRecord>*>(data);
            mRecordCount += list->mCount;
        }
    }

    std::set<std::pair<int32_t, std::vector<uint8_t>>> AsSet() const
    {
        return {mMessages.begin(), mMessages.end()};
    }

    std::vector<std::pair<int32_t, std::vector<uint8_t>>> mMessages;
    std::vector<bool> mNullPayload;
    uint64_t mRecordCount = 0;
};

// Gives the four bytes in the machine's own order, as a message holding a plain int32_t has them.
std::vector<uint8_t> IntBytes(int32_t value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    return {bytes, bytes + sizeof(value)};
}
} // namespace

TEST(StandaloneHostNotifierTest, PendingMessagesReachTheHostOnceWhenItIsSet)
{
    StandaloneHostNotifier notifier;
    notifier.SendByte4(1);
    notifier.SendByte4(2); // replaces the first
    notifier.SendText1("dropped");
    notifier.SendText2("");
    notifier.SendString5("abc");
    notifier.SendSignal7();
    notifier.SendBytePair8(3, 4);
    notifier.SendPointerPair3(&notifier, &notifier); // dropped
    notifier.SendPointer11(&notifier);               // dropped
    notifier.SendSampleRateRange(44100, 192000);
    notifier.SendRecords13(std::vector<StandaloneHostRecord>(2));
    notifier.SendIds16({7, 8});

    RecordingHost host;
    notifier.SetStandaloneHost(&host);
    // Kind 13 takes its bytes from the received message itself, so that entry checks nothing about
    // their content; mRecordCount covers the records.
    const std::set<std::pair<int32_t, std::vector<uint8_t>>> expected = {
        {4, {2}},
        {2, {}},
        {5, {'a', 'b', 'c', 0}},
        {7, {}},
        {8, {3, 4}},
        {17, IntBytes(44100)},
        {18, IntBytes(192000)},
        {13, std::vector<uint8_t>(host.mMessages.back().second)},
    };
    EXPECT_EQ(host.AsSet(), expected);
    // A set hides duplicates, so the sizes are compared too: a message delivered twice passes the
    // line above but fails here.
    EXPECT_EQ(host.mMessages.size(), expected.size());
    EXPECT_EQ(host.mMessages.back().first, 13); // the records come after the map
    EXPECT_EQ(host.mRecordCount, 2u);
    EXPECT_EQ(notifier.GetPendingIds(), (std::vector<uint32_t>{7, 8}));

    // A second setting delivers nothing again.
    notifier.SetStandaloneHost(&host);
    EXPECT_EQ(host.mMessages.size(), expected.size());
}

TEST(StandaloneHostNotifierTest, WithAHostMessagesGoAtOnceAndAfterClearingTheyWaitAgain)
{
    StandaloneHostNotifier notifier;
    RecordingHost host;
    notifier.SetStandaloneHost(&host);
    notifier.SendText1("device");
    notifier.SendPointer11(&notifier);
    notifier.SendSignal0();
    ASSERT_EQ(host.mMessages.size(), 3u);
    EXPECT_EQ(host.mMessages[0].first, 1);
    EXPECT_FALSE(host.mNullPayload[0]);
    EXPECT_EQ(host.mMessages[1].first, 11);
    EXPECT_EQ(host.mMessages[2].first, 0);
    EXPECT_TRUE(host.mNullPayload[2]);

    notifier.ClearStandaloneHost();
    notifier.SendInt10(-5);
    notifier.SendFloat9(0.5f);
    EXPECT_EQ(host.mMessages.size(), 3u);
    // Kinds 10 and 9 differ, so neither replaces the other and both wait.
    EXPECT_EQ(notifier.GetPendingCount(), 2u);
    notifier.SetStandaloneHost(nullptr); // only clears
    EXPECT_EQ(notifier.GetPendingCount(), 2u);
}
} // namespace Kestavo::ZuzevuvEda
