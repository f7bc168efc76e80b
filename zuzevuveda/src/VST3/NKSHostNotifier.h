#pragma once

#include <cstdint>
#include <pluginterfaces/base/funknown.h>

struct AEffect; // a VST 2 effect (VST3/Vst2Types.h)

namespace Kestavo::ZuzevuvEda
{
/**
 * The vendor-call interface an NKS host offers under VST3 (our own declaration of what the
 * plug-in calls; it is asked for by its interface id in the host context).
 */
class INKSHostVendorCall : public Steinberg::FUnknown
{
public:
    /** Non-zero when the host accepted the call. */
    virtual Steinberg::int32 PLUGIN_API vendorCall(Steinberg::int32 identifier,
                                                   Steinberg::int64 value, void* pointer,
                                                   float option) = 0;
    static const Steinberg::FUID iid;
};

/**
 * Sends NKS vendor messages to the host and answers its queries. Identifiers carry two letters
 * in their upper half ("KI" plug-in to host, "NI" host asks a value, "Ni" host asks a message's
 * size, "ni" host sets a value) and a message code in the lower half. Under VST 2 it goes
 * through the adapter's host callback, under VST3 through the host's vendor-call interface.
 * @thread message
 */
class NKSHostNotifier
{
public:
    static constexpr std::uint32_t kToHost = 0x4B49;       // "KI"
    static constexpr std::uint32_t kHostAsks = 0x4E49;     // "NI"
    static constexpr std::uint32_t kHostAsksSize = 0x4E69; // "Ni"
    static constexpr std::uint32_t kHostSets = 0x6E69;     // "ni"

    /** The record of an "Ni" answer. */
    struct DataSize
    {
        std::int64_t mSize = 0;
        bool mFlag = false;
    };

    virtual ~NKSHostNotifier() = default;

    virtual bool SendKeyValue(std::uint8_t first, std::uint8_t second);
    virtual bool SendPairValue(std::uint8_t first, std::uint8_t second);
    virtual bool SendByteValue(std::uint8_t value);
    virtual bool SendVendorMessage(std::uint16_t code, void* payload, std::int32_t size);

    /** A key of the keyboard (0 to 127) pressed or released: message 19 with key and 1 or 0. */
    bool SetKeyPressed(std::uint8_t key, bool pressed)
    {
        return SendPairValue(key, pressed ? 1 : 0);
    }

    bool HasVendorCallbacks() const;
    /** 1 when handled, else 0. */
    static std::intptr_t HandleHostRequest(NKSHostNotifier* notifier, std::int32_t identifier,
                                           std::intptr_t size, void* data);

    /** Set once by the VST 2 adapter. */
    /** The VST 2 host callback (the same function type as the VST 2 interface's). */
    using Vst2HostCallback = long (*)(AEffect*, int, int, long, void*, float);

    void SetVst2Host(AEffect* effect, Vst2HostCallback callback)
    {
        mEffect = effect;
        mHostCallback = callback;
    }

    /** Set by the controller from the host context (not owned; the controller keeps it). */
    void SetVst3Interface(INKSHostVendorCall* host) { mVst3Host = host; }

    bool IsViewModeReceived() const { return mViewModeReceived; }

private:
    AEffect* mEffect = nullptr;
    Vst2HostCallback mHostCallback = nullptr;
    bool mViewModeReceived = false;
    INKSHostVendorCall* mVst3Host = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
