/*
 * Runs blocks of audio through the real engine module, with a small controller and host standing
 * around the process data manager. The description is loaded and bound to engine indexes once per
 * process and shared by the tests, while the fixture builds its own handler, manager and buffers
 * for each test. Loading comes first, then the handler is initialised, and only then can the
 * binding ask it for indexes. In each block the manager fills the record from the host data, the
 * engine processes it, and the manager collects the results.
 */
#pragma once
// The queues and the per-block preparation around the real engine module and the shipped
// instrument description: a controller and a one-slot host that answer from the description.

#include "HostEventLists.h"
#include "KestavoProcessor/LoadProcessorFactories.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/InstrumentParamDescProxy.h"
#include "Params/ProcessorDescriptors.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace Kestavo::HostTest
{
using namespace Kestavo::ZuzevuvEda;

inline constexpr std::int32_t kInstrument = 33;

/** Reads the shipped description once per process, under a name of its own. */
inline void LoadDescriptionOnce()
{
    static TestSupport::TempFolder folder;
    // The initialiser runs on the first call only, and its result is kept. A failed load is
    // therefore not retried but reported again to each later caller.
    static const int state = []
    {
        std::string text = TestSupport::TempFolder::Read(std::string(VELTRANE_SOURCE_DIR) +
                                                         "/data/resources/veltrane_vst3.xml");
        // The on-screen keyboard's note parameters, which the shipped instrument leaves out.
        const std::string internal = "<internal>";
        // The text goes right behind the opening tag, so the shipped file has to contain
        // "<internal>" in exactly this spelling. The block's copies supply names such as
        // "KeyboardNote1", which the controller below looks up.
        text.insert(text.find(internal) + internal.size(),
                    R"(<block name="KeyboardNote" nbblock="128"><param name=""/></block>)");
        // One engine output the hardware controller is sent as it changes.
        const std::string volume = "<param name=\"MasterVol\" ";
        // The match includes the closing quote and the blank, so the new attribute lands inside
        // this tag and a longer name beginning with MasterVol is not taken.
        text.insert(text.find(volume) + volume.size(), "realtimemidi=\"1\" ");
        const std::string path = folder.Write("host/veltrane_host.xml", text);
        // Other suites of this process register processors of their own.
        ProcessorDescriptors::ReleaseInstance();
        ContentLoader loader(kInstrument, true, HostType::Unknown);
        return loader.Load(path);
    }();
    ASSERT_EQ(state, kLoaded);
}

/** Binds the description's parameters to the engine's indexes once, as slot binding does. */
inline void BindDescriptionOnce(const PlugInHandler& handler)
{
    // The descriptor set is shared by the whole process, so the indexes come from the first test's
    // handler and serve the later ones too. This relies on each handler numbering the engine's
    // parameters alike.
    static std::once_flag once;
    std::call_once(once,
                   [&]
                   {
                       InstrumentParamDesc& set = InstrumentParamDescArray::Find(kInstrument);
                       const auto bind = [&](const auto& list, bool internal)
                       {
                           for (std::uint32_t i = 0; i < list.size(); ++i)
                           {
                               const ParameterDescriptors& d = list[i];
                               if (d.mTransmission == ParamTransmission::NotTransmitted)
                               {
                                   continue;
                               }
                               // The engine may know a parameter under another name; the public
                               // name is used only when none is given.
                               const std::string& engineName =
                                   d.processor_paramname.empty() ? d.name : d.processor_paramname;
                               // A name the engine does not know is passed over silently and its
                               // descriptor stays as it was.
                               if (const auto index = handler.FindParamIdByName(engineName))
                               {
                                   // Both lists count from 0, so the bit keeps them apart: entry 3
                                   // is bound as 3 in the host's list and as kInternalParamBit | 3
                                   // in the internal one.
                                   set.SetDescriptorPlugInsBinding(
                                       internal ? (kInternalParamBit | i) : i, std::nullopt,
                                       *index);
                               }
                           }
                       };
                       bind(set.GetVstDescriptors(), false);
                       bind(set.GetInternalDescriptors(), true);
                   });
}

inline ParamId Id(std::string_view name, std::uint32_t slot = 0)
{
    const auto id = GetParamIdByName(kInstrument, slot, name);
    EXPECT_TRUE(id.has_value()) << name;
    // An unknown name fails the test but does not stop it, so the caller still gets an id, with
    // all bits set.
    return id.value_or(static_cast<ParamId>(-1));
}

inline const ParameterDescriptors& Descriptor(ParamId id)
{
    static const InstrumentParamDescProxy proxy;
    return GetInstrumentParamDescriptor(proxy, kInstrument, GetLocalParamId(id));
}

/** The controller's answers, from the description; what it was sent is kept. */
class DescriptionController : public IProcessDataController
{
public:
    std::int32_t GetSlotInstrumentId(std::uint32_t slot) const override
    {
        return slot == 0 ? kInstrument : 0;
    }

    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override
    {
        return Descriptor(id);
    }

    bool IsProcessingStarted() const override { return mProcessingStarted.load(); }

    std::optional<ParamId> GetMandatoryParamId(std::uint32_t index,
                                               std::uint32_t slot) const override
    {
        if (index != 0 || slot != 0)
        {
            return std::nullopt;
        }
        return GetParamIdByName(kInstrument, slot, "KeyboardNote1");
    }

    std::optional<ParamId> GetReservedInternalParamId(std::uint32_t index,
                                                      std::uint32_t slot) const override
    {
        if (index != 5 || slot != 0)
        {
            return std::nullopt;
        }
        return GetParamIdByName(kInstrument, slot, "MIDI Channel");
    }

    // The answer is a constant: what SetParamValue receives is recorded but never read back here.
    std::optional<float> GetParamFloatValue(ParamId) const override { return 0.0f; }

    // Entries keep the order of the calls. Code that reads mReceived while values may still arrive
    // has to hold mMutex as well.
    void SetParamValue(ParamId id, const ParamValue& value, std::int32_t source) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReceived.push_back({id, value, source});
    }

    bool GetMidiAssignment(std::int32_t controller, std::int32_t channel,
                           MidiAssignment& assignment) noexcept override
    {
        // The key is the controller first and the channel second. On a miss the caller's
        // assignment is left untouched.
        const auto found = mAssignments.find({controller, channel});
        if (found == mAssignments.end())
        {
            return false;
        }
        assignment = found->second;
        return true;
    }

    struct Received
    {
        ParamId mId;
        ParamValue mValue;
        std::int32_t mSource;
    };

    // Starts as true, so a test of the stopped state has to clear it itself.
    std::atomic<bool> mProcessingStarted{true};
    std::map<std::pair<std::int32_t, std::int32_t>, MidiAssignment> mAssignments;
    std::mutex mMutex;
    std::vector<Received> mReceived;
};

class OneSlotHost : public IProcessorSlotHost
{
public:
    PlugInHandler* GetPlayingHandler(std::uint32_t slot) noexcept override
    {
        return slot == 0 ? mHandler : nullptr;
    }

    std::optional<std::int32_t> GetPlayingProcessorId(std::uint32_t slot) noexcept override
    {
        return slot == 0 ? std::optional<std::int32_t>(0) : std::nullopt;
    }

    std::uint32_t GetTransitionKind() const noexcept override { return 0; }

    // Borrowed, not owned: the fixture points it at its own handler before the manager is set up.
    // Until then slot 0 answers null.
    PlugInHandler* mHandler = nullptr;
};

/** A manager set up for slot 0, the real engine behind its handler, a host block of stereo out. */
class DescriptionRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadDescriptionOnce();
        mFactories = LoadProcessorFactories(VELTRANE_PROCESSOR_MODULE, mHolder);
        ASSERT_NE(mFactories.mProcessorFactory, nullptr);
        mHandler.emplace("veltrane", kInstrument, mFactories.mProcessorFactory.get(), nullptr);
        ASSERT_TRUE(mHandler->Initialize(false));
        const float rate = 48000.0f;
        ASSERT_TRUE(mHandler->SetUpProcessing(&rate));
        BindDescriptionOnce(*mHandler);
        mSlots.mHandler = &*mHandler;
        mManager.SetUp(&mController, &mSlots);
        mManager.SetUpSlot(0);

        // The bus keeps raw pointers into the two vectors, so these must not be resized while
        // blocks run.
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mOutputBus.numChannels = 2;
        mOutputBus.channelBuffers32 = mChannels;
        mHost.numOutputs = 1;
        mHost.outputs = &mOutputBus;
        mHost.numSamples = 64;
        mHost.inputParameterChanges = &mChanges;
        mHost.inputEvents = &mEvents;
        mHost.outputEvents = &mOutputEvents;
    }

    void TearDown() override
    {
        // The queues are emptied while the handler still exists, and only then is it destroyed.
        mManager.ClearQueues(0, true);
        mHandler.reset();
    }

    /** One block: preparation, the engine, collection. */
    bool RunBlock(std::int32_t frames = 64)
    {
        // The channel buffers hold 4096 samples each, so frames must not exceed that.
        mHost.numSamples = frames;
        bool ok = mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true);
        mManager.SetUpMidi(mHost, mRecord, 0, *mHandler, &mMode);
        // The call stands left of && so that the engine runs even if preparation failed.
        // Collection below follows the same pattern, and one failure anywhere makes the block
        // return false.
        ok = mHandler->Process(&mRecord) && ok;
        return mManager.TearDownKestavoProcessData(mRecord, mHost, 0, *mHandler, true) && ok;
    }

    std::uint32_t EngineIndex(std::string_view name)
    {
        // Meaningful only for a parameter that BindDescriptionOnce has bound, that is, one that is
        // transmitted and known to the engine.
        return static_cast<std::uint32_t>(Descriptor(Id(name)).mEngineParamIndex);
    }

    DescriptionController mController;
    OneSlotHost mSlots;
    // Members are destroyed in reverse order, so declaring the library before the factories and
    // the handler keeps its code loaded until they are gone.
    DynamicLibrary mHolder;
    ProcessorFactoryPair mFactories;
    std::optional<PlugInHandler> mHandler;
    ProcessDataManager mManager{ProcessDataManager::TimerMode::Manual};
    ProcessDataWithBuffers mRecord;
    // Passed by address to each SetUpMidi call, so its value carries over from block to block
    // within a test.
    std::int32_t mMode = 0;

    // The parentheses matter: braces around 4096 would make a vector with one element of that
    // value.
    std::vector<float> mLeft = std::vector<float>(4096);
    std::vector<float> mRight = std::vector<float>(4096);
    float* mChannels[2] = {};
    Steinberg::Vst::AudioBusBuffers mOutputBus{};
    Steinberg::Vst::ProcessData mHost{};
    ParameterChangeList mChanges;
    EventQueue mEvents;
    EventQueue mOutputEvents;
};
} // namespace Kestavo::HostTest
