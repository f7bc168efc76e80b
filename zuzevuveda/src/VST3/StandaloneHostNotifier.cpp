/*
 * Passes numbered messages to the standalone application, or keeps them until one is attached.
 * Most senders go through SendToHost, which keeps the latest payload of a kind, while SendIfHost
 * drops what cannot outlive the call. SetStandaloneHost then replays the kept payloads and
 * records; the kept ids stay behind for the owner to collect.
 */
#include "VST3/StandaloneHostNotifier.h"

#include "VST3/IStandaloneHostListener.h"

namespace Kestavo::ZuzevuvEda
{
void StandaloneHostNotifier::SendToHost(int32_t kind, const void* data, size_t size)
{
    if (mHost != nullptr)
    {
        mHost->OnStandaloneHostMessage(kind, data, size);
        return;
    }
    // The lookup creates the entry even when no bytes follow. That is how a bare signal such as
    // kind 0 or 7 is remembered: as an empty payload, replayed later as null with size 0.
    std::vector<uint8_t>& pending = mPending[kind];
    if (data == nullptr || size == 0)
    {
        pending.clear();
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    pending.assign(bytes, bytes + size);
}

void StandaloneHostNotifier::SendIfHost(int32_t kind, const void* data, size_t size)
{
    if (mHost != nullptr)
    {
        mHost->OnStandaloneHostMessage(kind, data, size);
    }
}

void StandaloneHostNotifier::SendText(int32_t kind, const std::string& text)
{
    // The text travels as a zero-terminated string: it is not kept, the host reads it in the call.
    if (text.empty())
    {
        // An empty text is a message that can be kept, so it takes the path with pending storage,
        // unlike the text below.
        SendToHost(kind, nullptr, 0);
        return;
    }
    // The size is 0 although the pointer is valid, so the receiver has to rely on the terminator.
    // SendToHost would take size 0 for an empty message when no host is set.
    SendIfHost(kind, text.c_str(), 0);
}

void StandaloneHostNotifier::SendString(int32_t kind, const std::string& text)
{
    if (text.empty())
    {
        SendToHost(kind, nullptr, 0);
        return;
    }
    // The terminator is counted, so a kept copy is still a complete C string: "abc" travels as 4
    // bytes.
    SendToHost(kind, text.c_str(), text.size() + 1);
}

void StandaloneHostNotifier::SendSignal0()
{
    SendToHost(0, nullptr, 0);
}

void StandaloneHostNotifier::SendText1(const std::string& text)
{
    SendText(1, text);
}

void StandaloneHostNotifier::SendText2(const std::string& text)
{
    SendText(2, text);
}

void StandaloneHostNotifier::SendByte4(uint8_t value)
{
    SendToHost(4, &value, 1);
}

void StandaloneHostNotifier::SendString5(const std::string& text)
{
    SendString(5, text);
}

void StandaloneHostNotifier::SendString6(const std::string& text)
{
    SendString(6, text);
}

void StandaloneHostNotifier::SendSignal7()
{
    SendToHost(7, nullptr, 0);
}

void StandaloneHostNotifier::SendBytePair8(uint8_t a, uint8_t b)
{
    const uint8_t pair[2] = {a, b};
    SendToHost(8, pair, sizeof(pair));
}

void StandaloneHostNotifier::SendPointerPair3(const void* p, const void* q)
{
    const StandaloneHostPointerPair pair{p, q};
    SendIfHost(3, &pair, sizeof(pair));
}

void StandaloneHostNotifier::SendFloat9(float value)
{
    SendToHost(9, &value, sizeof(value));
}

void StandaloneHostNotifier::SendInt10(int32_t value)
{
    SendToHost(10, &value, sizeof(value));
}

void StandaloneHostNotifier::SendByte12(uint8_t value)
{
    SendToHost(12, &value, 1);
}

void StandaloneHostNotifier::SendPointer11(const void* p)
{
    // The payload is the pointer itself, not what it points to: the receiver gets the address of p
    // and the size of one pointer.
    SendIfHost(11, &p, sizeof(p));
}

void StandaloneHostNotifier::SendByte14(uint8_t value)
{
    SendToHost(14, &value, 1);
}

void StandaloneHostNotifier::SendRecords13(const std::vector<StandaloneHostRecord>& records)
{
    if (mHost == nullptr)
    {
        // Records add up across calls instead of replacing each other, and are later delivered as
        // one list.
        mPendingRecords.insert(mPendingRecords.end(), records.begin(), records.end());
        return;
    }
    // The list only points into the caller's vector, so the receiver must copy what it wants to
    // keep before returning.
    const StandaloneHostList<StandaloneHostRecord> list{records.size(), records.data()};
    mHost->OnStandaloneHostMessage(13, &list, sizeof(list));
}

void StandaloneHostNotifier::SendIds16(const std::vector<uint32_t>& ids)
{
    if (mHost == nullptr)
    {
        // SetStandaloneHost does not send these; they wait until the owner takes them through
        // GetPendingIds.
        mPendingIds.insert(mPendingIds.end(), ids.begin(), ids.end());
        return;
    }
    const StandaloneHostList<uint32_t> list{ids.size(), ids.data()};
    mHost->OnStandaloneHostMessage(16, &list, sizeof(list));
}

void StandaloneHostNotifier::SendSampleRateRange(int32_t minimum, int32_t maximum)
{
    SendToHost(17, &minimum, sizeof(minimum));
    SendToHost(18, &maximum, sizeof(maximum));
}

void StandaloneHostNotifier::SetStandaloneHost(IStandaloneHostListener* host)
{
    mHost = host;
    if (mHost == nullptr)
    {
        return;
    }
    // Taken out first: a receiver that sends again while being told reaches the host directly.
    std::unordered_map<int32_t, std::vector<uint8_t>> pending;
    pending.swap(mPending);
    // The map has no order, so kinds may arrive in another sequence than they were sent. Kind 18
    // can come before kind 17, for example.
    for (const auto& [kind, payload] : pending)
    {
        mHost->OnStandaloneHostMessage(kind, payload.empty() ? nullptr : payload.data(),
                                       payload.size());
    }
    if (!mPendingRecords.empty())
    {
        std::vector<StandaloneHostRecord> records;
        records.swap(mPendingRecords);
        const StandaloneHostList<StandaloneHostRecord> list{records.size(), records.data()};
        mHost->OnStandaloneHostMessage(13, &list, sizeof(list));
    }
}

void StandaloneHostNotifier::ClearStandaloneHost()
{
    // Nothing pending is discarded, and later messages are kept again for the next host.
    mHost = nullptr;
}
} // namespace Kestavo::ZuzevuvEda
