#pragma once

#include "VST3/NKSHostNotifier.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
/**
 * An NKS host's vendor-call interface that records the two-byte messages it receives: the key
 * colours (message 20) and the pressed keys (message 19), each in order. Calls may come from
 * JUCE's message thread while the test waits.
 */
class RecordingNksHost : public INKSHostVendorCall
{
public:
    static constexpr uint16_t kKeyPressed = 19;
    static constexpr uint16_t kKeyColour = 20;

    Steinberg::int32 PLUGIN_API vendorCall(Steinberg::int32 identifier, Steinberg::int64 size,
                                           void* pointer, float) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto* bytes = static_cast<const uint8_t*>(pointer);
        const auto code = static_cast<uint32_t>(identifier) & 0xFFFFu;
        if ((static_cast<uint32_t>(identifier) >> 16) == NKSHostNotifier::kToHost && size == 2 &&
            bytes != nullptr)
        {
            if (code == kKeyColour)
            {
                mKeys.emplace_back(bytes[0], bytes[1]);
            }
            else if (code == kKeyPressed)
            {
                mPresses.emplace_back(bytes[0], bytes[1]);
            }
        }
        return 1;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    /** The key colours so far: (key, colour). */
    std::vector<std::pair<int, int>> Keys()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mKeys;
    }

    /** The pressed-key messages so far: (key, 1 pressed or 0 released). */
    std::vector<std::pair<int, int>> Presses()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mPresses;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mKeys.clear();
        mPresses.clear();
    }

private:
    std::mutex mMutex;
    std::vector<std::pair<int, int>> mKeys;
    std::vector<std::pair<int, int>> mPresses;
};
} // namespace Kestavo::ZuzevuvEda::TestSupport
