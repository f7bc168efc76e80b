#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class IStandaloneHostListener;

/** One record of a kind-13 message. */
using StandaloneHostRecord = std::array<uint8_t, 512>;

/** The payload of kinds 13 and 16: a count and the first element. */
template <class Element> struct StandaloneHostList
{
    uint64_t mCount = 0;
    const Element* mFirst = nullptr;
};

/** The payload of kind 3. */
struct StandaloneHostPointerPair
{
    const void* mFirst = nullptr;
    const void* mSecond = nullptr;
};

/**
 * The typed messages the plug-in sends to the maker's standalone application, one operation per
 * message kind. @thread message
 */
class IStandaloneHostNotifier
{
public:
    virtual ~IStandaloneHostNotifier() = default;

    virtual void SendSignal0() = 0;
    virtual void SendText1(const std::string& text) = 0;
    virtual void SendText2(const std::string& text) = 0;
    virtual void SendByte4(uint8_t value) = 0;
    virtual void SendString5(const std::string& text) = 0;
    virtual void SendString6(const std::string& text) = 0;
    virtual void SendSignal7() = 0;
    virtual void SendBytePair8(uint8_t a, uint8_t b) = 0;
    virtual void SendPointerPair3(const void* p, const void* q) = 0;
    virtual void SendFloat9(float value) = 0;
    virtual void SendInt10(int32_t value) = 0;
    virtual void SendByte12(uint8_t value) = 0;
    virtual void SendPointer11(const void* p) = 0;
    virtual void SendByte14(uint8_t value) = 0;
    virtual void SendRecords13(const std::vector<StandaloneHostRecord>& records) = 0;
    virtual void SendIds16(const std::vector<uint32_t>& ids) = 0;
    /** Null only forgets the host. */
    virtual void SetStandaloneHost(IStandaloneHostListener* host) = 0;
    virtual void ClearStandaloneHost() = 0;
};
} // namespace Kestavo::ZuzevuvEda
