#pragma once

#include "VST3/IStandaloneHostNotifier.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/**
 * The plug-in's side of the link with the standalone application. Messages sent while no host is
 * set are kept, the latest of each kind, and delivered when a host is set; kinds whose payload
 * points into the sender's memory (3, 11) and non-empty texts of kinds 1 and 2 are dropped
 * instead. Kind-13 records and kind-16 ids accumulate in lists of their own; the ids are
 * delivered by the owner (GetPendingIds). @thread message
 */
class StandaloneHostNotifier : public IStandaloneHostNotifier
{
public:
    StandaloneHostNotifier() = default;
    ~StandaloneHostNotifier() override = default;

    StandaloneHostNotifier(const StandaloneHostNotifier&) = delete;
    StandaloneHostNotifier& operator=(const StandaloneHostNotifier&) = delete;

    void SendSignal0() override;
    void SendText1(const std::string& text) override;
    void SendText2(const std::string& text) override;
    void SendByte4(uint8_t value) override;
    void SendString5(const std::string& text) override;
    void SendString6(const std::string& text) override;
    void SendSignal7() override;
    void SendBytePair8(uint8_t a, uint8_t b) override;
    void SendPointerPair3(const void* p, const void* q) override;
    void SendFloat9(float value) override;
    void SendInt10(int32_t value) override;
    void SendByte12(uint8_t value) override;
    void SendPointer11(const void* p) override;
    void SendByte14(uint8_t value) override;
    void SendRecords13(const std::vector<StandaloneHostRecord>& records) override;
    void SendIds16(const std::vector<uint32_t>& ids) override;
    /** Stores the host and delivers the pending payloads (then the pending records) once. */
    void SetStandaloneHost(IStandaloneHostListener* host) override;
    void ClearStandaloneHost() override;

    /** Kind 17 with the minimum, then kind 18 with the maximum (four bytes each). */
    void SendSampleRateRange(int32_t minimum, int32_t maximum);

    /** To the host at once, else kept as the kind's pending payload (empty for null data). */
    void SendToHost(int32_t kind, const void* data, size_t size);

    IStandaloneHostListener* GetStandaloneHost() const { return mHost; }

    std::vector<uint32_t>& GetPendingIds() { return mPendingIds; }

    size_t GetPendingCount() const { return mPending.size(); }

private:
    /** Only when a host is set; nothing is kept otherwise. */
    void SendIfHost(int32_t kind, const void* data, size_t size);
    void SendText(int32_t kind, const std::string& text);
    void SendString(int32_t kind, const std::string& text);

    std::unordered_map<int32_t, std::vector<uint8_t>> mPending;
    std::vector<StandaloneHostRecord> mPendingRecords;
    std::vector<uint32_t> mPendingIds;
    IStandaloneHostListener* mHost = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
