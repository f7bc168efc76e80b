/*
 * Carries small byte messages to an NKS host and answers the host's own requests. The Send methods
 * for keys, pairs and bytes go through SendVendorMessage, which prefers the VST3 interface and
 * otherwise uses the VST 2 callback. HandleHostRequest covers the other direction: it splits the
 * identifier into request kind and message code, and records on the notifier that a view mode
 * arrived.
 */
#include "VST3/NKSHostNotifier.h"

#include "VST3/Vst2Types.h"

#include <cstring>
#include <iostream>
#include <type_traits>

namespace Kestavo::ZuzevuvEda
{
// {66CE0222-EF12-4867-A29B-88E1F6565E61}
const Steinberg::FUID INKSHostVendorCall::iid(0x66CE0222, 0xEF124867, 0xA29B88E1, 0xF6565E61);

// The header declares the callback type with only a forward declaration of AEffect. This check
// stops the build if it drifts from the VST 2 interface's type.
static_assert(std::is_same_v<NKSHostNotifier::Vst2HostCallback, audioMasterCallback>);

namespace
{
constexpr const char* kVendorCanDo = "NIMKPIVendorSpecificCallbacks";
}

// A VST3 interface is proof enough. Under VST 2 the host is asked on each call, and only a
// positive answer counts.
bool NKSHostNotifier::HasVendorCallbacks() const
{
    if (mVst3Host != nullptr)
    {
        return true;
    }
    if (mEffect == nullptr || mHostCallback == nullptr)
    {
        return false;
    }
    char canDo[64];
    // The query text goes into a writable buffer because the callback takes a non-const pointer.
    // It is far shorter than 64 bytes, and strncpy fills the rest with zeros, so it stays
    // terminated.
    std::strncpy(canDo, kVendorCanDo, sizeof(canDo));
    return mHostCallback(mEffect, Vst2::kHostCanDo, 0, 0, canDo, 0.0f) > 0;
}

bool NKSHostNotifier::SendVendorMessage(std::uint16_t code, void* payload, std::int32_t size)
{
    // The upper half says plug-in to host and the lower half is the code: code 19 gives
    // 0x4B490013.
    const auto identifier = static_cast<std::int32_t>((kToHost << 16) | code);
    if (mVst3Host != nullptr)
    {
        return mVst3Host->vendorCall(identifier, size, payload, 0.0f) != 0;
    }
    if (mHostCallback != nullptr && mEffect != nullptr && HasVendorCallbacks())
    {
        // Here only an answer of exactly 1 counts as accepted, while the VST3 path above takes any
        // non-zero value.
        return mHostCallback(mEffect, Vst2::kHostVendorSpecific, identifier, size, payload, 0.0f) ==
               1;
    }
    return false;
}

bool NKSHostNotifier::SendKeyValue(std::uint8_t first, std::uint8_t second)
{
    std::uint8_t payload[2] = {first, second};
    return SendVendorMessage(20, payload, 2);
}

bool NKSHostNotifier::SendPairValue(std::uint8_t first, std::uint8_t second)
{
    std::uint8_t payload[2] = {first, second};
    return SendVendorMessage(19, payload, 2);
}

bool NKSHostNotifier::SendByteValue(std::uint8_t value)
{
    return SendVendorMessage(22, &value, 1);
}

std::intptr_t NKSHostNotifier::HandleHostRequest(NKSHostNotifier* notifier, std::int32_t identifier,
                                                 std::intptr_t size, void* data)
{
    // Going through unsigned keeps the shift free of sign extension. For example, 0x4E49000C
    // splits into 0x4E49 and code 12.
    const auto upper = static_cast<std::uint32_t>(identifier) >> 16;
    const auto code = static_cast<std::uint32_t>(identifier) & 0xFFFFu;
    if (upper == kHostAsks)
    {
        if (code != 12 && code != 13 && code != 28 && code != 32)
        {
            return 0;
        }
        if (data == nullptr)
        {
            return 0;
        }
        if (code == 12 || code == 13)
        {
            // Code 12 is answered with 3 and code 13 with 0, both as four bytes.
            const std::int32_t value = code == 12 ? 3 : 0;
            std::memcpy(data, &value, sizeof(value));
        }
        else if (code == 28)
        {
            const std::uint8_t value = 1;
            std::memcpy(data, &value, sizeof(value));
        }
        else
        {
            const std::int64_t value = 2;
            std::memcpy(data, &value, sizeof(value));
        }
        return 1;
    }
    if (upper == kHostAsksSize)
    {
        // The sizes here must match what the other branches read and write: four bytes for codes
        // 12 and 13, one for 28, eight for 32. Code 22 is the one-byte message of SendByteValue.
        // Unlike a value request, a known code with null data still answers 1.
        DataSize answer;
        switch (code)
        {
            case 12:
                answer = {4, false};
                break;
            case 13:
                answer = {4, true};
                break;
            case 22:
            case 28:
                answer = {1, false};
                break;
            case 32:
                answer = {8, true};
                break;
            default:
                return 0;
        }
        if (data != nullptr)
        {
            std::memcpy(data, &answer, sizeof(answer));
        }
        return 1;
    }
    if (upper == kHostSets)
    {
        // The size must match exactly before anything is read. The value is then copied with
        // memcpy, since the host's pointer carries no promise of alignment.
        if (code == 13 && size == 4 && data != nullptr)
        {
            std::int32_t mode = 0;
            std::memcpy(&mode, data, sizeof(mode));
            const char* name = mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded";
            std::cout << "Set the plugin to " << name << " view" << std::endl;
            // The notifier may be null: the request is still handled, only the flag is not kept.
            if (notifier != nullptr)
            {
                notifier->mViewModeReceived = true;
            }
            return 1;
        }
        if (code == 32 && size == 8 && data != nullptr)
        {
            std::int64_t version = 0;
            std::memcpy(&version, data, sizeof(version));
            std::cout << "Current host version is: " << version << std::endl;
            return 1;
        }
    }
    return 0;
}
} // namespace Kestavo::ZuzevuvEda
