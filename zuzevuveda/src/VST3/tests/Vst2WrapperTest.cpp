// The VST 2 entry and adapter. The entry, the unique id, chunks and a rendered note go through
// the built module (veltrane_vst3.so) loaded with dlopen, as a VST 2 host loads it; the display
// refresh and the NKS unit text use the adapter in this process on the test controller.
#include "VST3/Vst2Wrapper.h"

#include "ControllerTestSupport.h"
#include "VST3/PluginClassIds.h"
#include "VST3/Vst2Types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using EntryPoint = AEffect* (*)(audioMasterCallback);

/** What the fake VST 2 host answers and what it was told. */
struct HostState
{
    VstIntPtr mVersion = 2400;
    std::string mProduct = "Test Host";
    bool mNks = false;
    std::vector<std::string> mCalls; // "b<index>", "a<index>=<value>", "e<index>", "u"
};

// The callback is a plain function without a user pointer, so its state must be global. Each
// fixture resets it in SetUp, so no test sees the calls or answers of another.
HostState gHost;

// The effect argument goes unused, because the entry already calls this before it has returned an
// effect. Opcodes without a case answer 0.
VstIntPtr HostCallback(AEffect*, int opcode, int index, VstIntPtr, void* ptr, float opt)
{
    switch (opcode)
    {
        case Vst2::kHostVersion:
            return gHost.mVersion;
        case Vst2::kHostGetProductString:
            // With an empty name the host answers 0 and leaves the buffer alone, like a host that
            // does not know the question.
            if (gHost.mProduct.empty())
            {
                return 0;
            }
            std::strcpy(static_cast<char*>(ptr), gHost.mProduct.c_str());
            return 1;
        case Vst2::kHostCanDo:
            // This is the one capability the fake host can claim, and it does so only while mNks
            // is set.
            return gHost.mNks && std::string(static_cast<const char*>(ptr)) ==
                                     "NIMKPIVendorSpecificCallbacks"
                       ? 1
                       : 0;
        case audioMasterBeginEdit:
            gHost.mCalls.push_back("b" + std::to_string(index));
            return 0;
        case audioMasterEndEdit:
            gHost.mCalls.push_back("e" + std::to_string(index));
            return 0;
        case audioMasterAutomate:
            // The value is logged in rounded thousandths, so 0.25 on parameter 0 becomes "a0=250"
            // and expected texts do not depend on how floats print.
            gHost.mCalls.push_back("a" + std::to_string(index) + "=" +
                                   std::to_string(std::lround(opt * 1000)));
            return 0;
        case Vst2::kHostUpdateDisplay:
            gHost.mCalls.push_back("u");
            return 1;
        default:
            return 0;
    }
}

/** The built module, opened as a VST 2 host opens it. */
class Vst2ModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset before the module is opened, so its first call already meets the default answers.
        gHost = HostState();
        // RTLD_NOW resolves the functions at once, so a missing symbol fails here with its name in
        // dlerror. RTLD_LOCAL keeps the module's symbols from being used for libraries loaded
        // later.
        mModule = dlopen(VELTRANE_VST3_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mModule, nullptr) << dlerror();
        mMain = reinterpret_cast<EntryPoint>(dlsym(mModule, "VSTPluginMain"));
        mAlias = reinterpret_cast<EntryPoint>(dlsym(mModule, "MAIN"));
        ASSERT_NE(mMain, nullptr);
        ASSERT_NE(mAlias, nullptr);
    }

    void TearDown() override
    {
        // Null when the test opened no effect or the entry refused, so there is nothing to close
        // then.
        if (mEffect != nullptr)
        {
            mEffect->dispatcher(mEffect, effClose, 0, 0, nullptr, 0.0f);
        }
        // The module stays loaded: its JUCE thread may still be winding down.
    }

    // The result is kept in the fixture so that TearDown can close it even when a test stops at a
    // failed assertion.
    AEffect* Open()
    {
        mEffect = mMain(&HostCallback);
        return mEffect;
    }

    // Needs an effect, so each test asserts that Open succeeded before it comes here.
    VstIntPtr Call(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
    {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }

    void* mModule = nullptr;
    EntryPoint mMain = nullptr;
    EntryPoint mAlias = nullptr;
    AEffect* mEffect = nullptr;
};

TEST_F(Vst2ModuleTest, AHostThatAnswersVersionZeroGetsNoEffect)
{
    gHost.mVersion = 0;
    // The entries are called directly and not through Open, since no effect is expected that
    // TearDown would have to close. A null callback is refused as well.
    EXPECT_EQ(mMain(&HostCallback), nullptr);
    EXPECT_EQ(mAlias(&HostCallback), nullptr);
    EXPECT_EQ(mMain(nullptr), nullptr);
}

TEST_F(Vst2ModuleTest, TheEffectIsTheSynthVel2)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(mEffect->magic, Vst2::FourCC('V', 's', 't', 'P'));
    EXPECT_EQ(mEffect->uniqueID, Vst2::FourCC('V', 'e', 'l', '2'));
    // FourCC puts the first character into the highest byte: 'V' is 0x56, 'e' 0x65, 'l' 0x6C and
    // '2' 0x32, which gives 0x56656C32.
    EXPECT_EQ(static_cast<std::uint32_t>(mEffect->uniqueID), 0x56656C32u);
    EXPECT_GT(mEffect->numParams, 0);
    EXPECT_EQ(mEffect->numOutputs, 2);
    EXPECT_NE(mEffect->flags & effFlagsIsSynth, 0);
    EXPECT_NE(mEffect->flags & effFlagsProgramChunks, 0);
    // A host without the NKS capability gets an editor even though no view can be built.
    EXPECT_NE(mEffect->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(Call(effGetPlugCategory), kPlugCategSynth);

    // The id fills all sixteen bytes and leaves no room for a terminating zero, so the string
    // below is built with an explicit length.
    char classId[16] = {};
    EXPECT_EQ(Call(effVendorSpecific, Vst2::FourCC('s', 't', 'C', 'A'),
                   Vst2::FourCC('F', 'U', 'I', 'D'), classId),
              1);
    EXPECT_EQ(std::string(classId, 16), "vtsKVASIVel2Proc");
}

TEST_F(Vst2ModuleTest, AtOpenTheHostIsToldOnceToReadTheOpeningPresetsValues)
{
    ASSERT_NE(Open(), nullptr);
    // Counts the display updates in the host's log, read afresh at each call.
    const auto updates = [] { return std::count(gHost.mCalls.begin(), gHost.mCalls.end(), "u"); };
    // Nothing reaches the host while it makes the effect, which it does not hold yet.
    EXPECT_EQ(updates(), 0);
    Call(effOpen);
    EXPECT_EQ(updates(), 1) << "the factory rule moved the resonator off its defaults";
    Call(effOpen);
    EXPECT_EQ(updates(), 1) << "once";
    // What the host then reads is what plays: the rule's band, not the description's default.
    for (int i = 0; i < mEffect->numParams; ++i)
    {
        char name[64] = {};
        char label[64] = {};
        Call(effGetParamName, i, 0, name);
        Call(effGetParamLabel, i, 0, label);
        // "Band 1 Frequency", or its short title.
        if (std::string(name).rfind("Band 1", 0) == 0 && std::string(label) == "Hz")
        {
            EXPECT_NEAR(mEffect->getParameter(mEffect, i), 0.83f, 1e-6f);
            return;
        }
    }
    ADD_FAILURE() << "no parameter Band 1 Frequency";
}

TEST_F(Vst2ModuleTest, AnNksHostGetsAnEditorWhenAViewCanBeMade)
{
    // Must be set before Open, because the editor flag is already checked on the effect that Open
    // returns.
    gHost.mNks = true;
    ASSERT_NE(Open(), nullptr);
    // The wrapper asks the controller for a view first: it makes one.
    EXPECT_NE(mEffect->flags & effFlagsHasEditor, 0);
    // Its queries reach the notifier.
    std::int32_t answer = -1;
    // The answer starts at -1, so the 3 can only have been written by the call.
    EXPECT_EQ(Call(effVendorSpecific, 0x4E49000C, 4, &answer), 1);
    EXPECT_EQ(answer, 3);
}

TEST_F(Vst2ModuleTest, AChunkRoundTrips)
{
    ASSERT_NE(Open(), nullptr);
    const float before = mEffect->getParameter(mEffect, 0);
    void* data = nullptr;
    const VstIntPtr size = Call(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    ASSERT_NE(data, nullptr);
    // Copied at once: the pointer leads to memory this test did not allocate, and effGetChunk is
    // called again below.
    const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
    EXPECT_NE(chunk.find("serialization::archive"), std::string::npos);

    // Goes to the end farther from the current value, so 0.7 becomes 0 and 0.2 becomes 1. The
    // parameter thus moves by at least half its range.
    mEffect->setParameter(mEffect, 0, before > 0.5f ? 0.0f : 1.0f);
    EXPECT_NE(mEffect->getParameter(mEffect, 0), before);
    // The call takes a writable pointer, so it gets a copy and "chunk" stays as the reference for
    // the comparison below.
    std::string copy = chunk;
    EXPECT_EQ(Call(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()), 1);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), before);

    void* again = nullptr;
    const VstIntPtr againSize = Call(effGetChunk, 0, 0, &again);
    // After the restore the whole state must serialize to the same bytes, not just parameter 0.
    EXPECT_EQ(std::string(static_cast<const char*>(again), static_cast<size_t>(againSize)), chunk);

    // A damaged chunk is refused and changes nothing.
    std::string damaged = "22 serialization::archive 10 garbage";
    EXPECT_EQ(Call(effSetChunk, 0, static_cast<VstIntPtr>(damaged.size()), damaged.data()), 0);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), before);
}

TEST_F(Vst2ModuleTest, ANoteRendersSound)
{
    ASSERT_NE(Open(), nullptr);
    constexpr int kBlock = 256;
    // Rate and block size are set while the effect is still off; effMainsChanged with 1 then
    // starts the processing.
    Call(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Call(effSetBlockSize, 0, kBlock);
    Call(effMainsChanged, 0, 1);

    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    // A note-on for the first MIDI channel: key 60, velocity 100. The cast is needed because 0x90
    // does not fit a signed char.
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 100;

    // Laid out like the VST 2 event list, which is a count, a reserved field of pointer size and
    // then the event pointers, with room for the single event sent here.
    struct
    {
        int numEvents;
        VstIntPtr pad;
        VstEvent* events[1];
    } events{1, 0, {reinterpret_cast<VstEvent*>(&note)}};

    Call(effProcessEvents, 0, 0, &events);

    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    double energy = 0.0;
    // 200 blocks of 256 frames are 51200 frames, a little over a second at 48 kHz, so a slow
    // attack is heard too.
    for (int block = 0; block < 200; ++block)
    {
        mEffect->processReplacing(mEffect, nullptr, outputs, kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
            energy += left[i] * left[i] + right[i] * right[i];
        }
    }
    // The sum covers both channels, so it is divided by 2 × 200 × 256 = 102400 samples. The limit
    // of 0.001 lies at -60 dB of full scale.
    const double rms = std::sqrt(energy / (2.0 * 200 * kBlock));
    EXPECT_GT(rms, 1e-3) << "rms " << rms;
    Call(effMainsChanged, 0, 0);
}

/** A factory that makes the test controller, so the adapter runs in this process. */
class TestFactory : public Steinberg::IPluginFactory
{
public:
    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo*) override
    {
        return Steinberg::kNotImplemented;
    }

    Steinberg::int32 PLUGIN_API countClasses() override { return 1; }

    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32, Steinberg::PClassInfo*) override
    {
        return Steinberg::kNotImplemented;
    }

    // The class id is ignored, as there is only one class to make. The new controller starts with
    // one reference and queryInterface adds the caller's. The release then gives up the first, so
    // the caller alone keeps the controller alive.
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString,
                                                 Steinberg::FIDString interfaceId,
                                                 void** obj) override
    {
        mController = new TestSupport::TestController();
        const auto result = mController->queryInterface(interfaceId, obj);
        mController->release();
        return result;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    // The factory is a plain member of the fixture, so the counts are fixed and a release never
    // deletes it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Holds no reference: it points to the controller made last and may be used only while the
    // adapter keeps that one alive.
    TestSupport::TestController* mController = nullptr;
};

// Builds the adapter directly from TestFactory, without the module or its entry, so a test can
// reach the controller behind the effect and call it.
class Vst2AdapterTest : public ::testing::Test
{
protected:
    void SetUp() override { gHost = HostState(); }

    void TearDown() override
    {
        if (mEffect != nullptr)
        {
            mEffect->dispatcher(mEffect, effClose, 0, 0, nullptr, 0.0f);
        }
    }

    AEffect* Open()
    {
        mEffect = Vst2Wrapper::Create(&mFactory, kProcessorClassId, Vst2::kUniqueId, &HostCallback);
        return mEffect;
    }

    std::string Label(int index)
    {
        char text[32] = {};
        mEffect->dispatcher(mEffect, effGetParamLabel, index, 0, text, 0.0f);
        return text;
    }

    // The name must match in full. A miss is reported as a failure and gives 0, so the calling
    // test goes on with the first parameter.
    int IndexOf(const std::string& name)
    {
        for (int i = 0; i < mEffect->numParams; ++i)
        {
            char text[64] = {};
            mEffect->dispatcher(mEffect, effGetParamName, i, 0, text, 0.0f);
            if (name == text)
            {
                return i;
            }
        }
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }

    TestFactory mFactory;
    AEffect* mEffect = nullptr;
};

TEST_F(Vst2AdapterTest, UnitTextsAreCutToEightCharactersAndSemiUnderAnNksHost)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Label(IndexOf("Bend Range")), "semitone");
    // Closed by hand because the next Open overwrites mEffect, and TearDown closes only the effect
    // held last.
    mEffect->dispatcher(mEffect, effClose, 0, 0, nullptr, 0.0f);

    gHost.mNks = true;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Label(IndexOf("Bend Range")), "semi");
}

TEST_F(Vst2AdapterTest, ALiveHostSeesParameterZeroMoveAndReturnAtADisplayUpdate)
{
    gHost.mProduct = "Ableton Live 11";
    ASSERT_NE(Open(), nullptr);
    // The effect's object field carries the adapter behind it.
    auto* wrapper = static_cast<Vst2Wrapper*>(mEffect->object);
    EXPECT_EQ(wrapper->GetHostProductString(), "Ableton Live 11");
    const float x = mEffect->getParameter(mEffect, 0);
    // Drops what was logged while opening, so the list below holds only the calls of the
    // notification.
    gHost.mCalls.clear();
    mFactory.mController->NotifyHostPresetChanged();
    // The parameter goes to its mirror value and back within one edit, and the display update
    // comes last. With x at 0.25 the log reads b0, a0=750, a0=250, e0, u.
    const std::vector<std::string> expected = {
        "b0", "a0=" + std::to_string(std::lround((1.0f - x) * 1000)),
        "a0=" + std::to_string(std::lround(x * 1000)), "e0", "u"};
    EXPECT_EQ(gHost.mCalls, expected);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), x);
}

TEST_F(Vst2AdapterTest, OtherHostsOnlyUpdateTheirDisplay)
{
    // A lower-case "live" does not count as the product name, and for the empty one the host gives
    // no name at all.
    for (const char* product : {"live", "Test Host", ""})
    {
        gHost = HostState();
        gHost.mProduct = product;
        ASSERT_NE(Open(), nullptr);
        gHost.mCalls.clear();
        mFactory.mController->NotifyHostPresetChanged();
        EXPECT_EQ(gHost.mCalls, std::vector<std::string>{"u"}) << product;
        mEffect->dispatcher(mEffect, effClose, 0, 0, nullptr, 0.0f);
        // Cleared so that TearDown does not close the same effect a second time.
        mEffect = nullptr;
    }
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
