#pragma once
// Processor slots over the fixture engine modules: a description naming one or two processors
// (each a fixture module), loaded under an instrument id of its own, and a slot manager with a
// controller that answers every value with the descriptor's default.

#include "DynamicLibrary.h"
#include "KestavoProcessor/IParametersModifier.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "TempFolder.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::HostTest
{
using namespace Kestavo::ZuzevuvEda;

/** Every value is the descriptor's default; nothing is modified. */
class DefaultsModifier : public IParametersModifier
{
public:
    explicit DefaultsModifier(std::int32_t instrumentId)
        : mInstrumentId(instrumentId)
    {
    }

    std::optional<float> GetParamFloatValue(ParamId id) const override
    {
        const ParameterDescriptors* descriptor = Find(id);
        if (descriptor == nullptr || !descriptor->mDefaultValue.IsFloat())
        {
            return std::nullopt;
        }
        return descriptor->mDefaultValue.GetFloat();
    }

    float GetParamValueAndModified(ParamId id, bool&) const override
    {
        return GetParamFloatValue(id).value_or(-1.0f);
    }

    bool GetParamData(ParamId id, std::int32_t& size, const void*& data, bool&) const override
    {
        const ParameterDescriptors* descriptor = Find(id);
        if (descriptor == nullptr)
        {
            size = 0;
            data = nullptr;
            return false;
        }
        size = static_cast<std::int32_t>(descriptor->mDefaultValue.GetSize());
        data = descriptor->mDefaultValue.GetData();
        return true;
    }

private:
    const ParameterDescriptors* Find(ParamId id) const
    {
        const InstrumentParamDesc* set = FindInstrumentParamDesc(mInstrumentId);
        if (set == nullptr)
        {
            return nullptr;
        }
        const std::uint32_t local = GetLocalParamId(id);
        const std::size_t count =
            IsInternalParamId(local) ? set->GetInternalParamCount() : set->GetVstParamCount();
        return GetParamListIndex(local) < count ? &set->GetDescriptor(local) : nullptr;
    }

    std::int32_t mInstrumentId;
};

// The fixture engine modules the tests name: the one a description makes its main processor, and
// a second one.
inline const std::string kMainEngine = "fixture_engine_v6";
inline const std::string kOtherEngine = "fixture_engine_v9";

inline std::string FixtureFolder()
{
    return VELTRANE_FIXTURE_MODULE_DIR;
}

/** A description whose processors are the named fixture modules; the first is the main one. */
inline std::string FixtureDescription(const std::vector<std::string>& modules,
                                      const std::string& folder = FixtureFolder())
{
    std::string xml = "<rootnode version=\"1.0.0\">\n";
    for (std::size_t i = 0; i < modules.size(); ++i)
    {
        xml += "<processor instance=\"p" + std::to_string(i) + "\" libname=\"" + modules[i] +
               "\" libpath=\".\" libpath64=\"" + folder + "\"" +
               (modules.size() > 1 ? (i == 0 ? " is_main=\"1\"" : " is_main=\"0\"") : "") + "/>\n";
    }
    xml += R"(<vst>
  <param name="Gain" defaultvalnorm="0.75"/>
  <param name="Level" enginelistener="1"/>
  <param name="VST3_CtrlAllNotesOff" midicc="1" transmittedtoprocessor="0"/>
  <param name="VST3_CtrlAllSoundsOff" midicc="1" processor_paramname="Mode"/>
</vst>
<internal/>
</rootnode>
)";
    return xml;
}

/** Loads a description under a fresh instrument id and sets a slot manager up for it. */
class SlotsRig
{
public:
    /** `performance` (not owned, may be null) takes what the slots' handlers measure. */
    explicit SlotsRig(const std::vector<std::string>& modules, bool load = true,
                      IPerformanceManager* performance = nullptr)
        : mInstrumentId(NextInstrumentId())
        , mModifier(mInstrumentId)
    {
        const std::string path = mFolder.Write("fixture.xml", FixtureDescription(modules));
        // The first description of a process registers the processors: start again.
        ProcessorDescriptors::ReleaseInstance();
        ContentLoader loader(mInstrumentId, true, HostType::Unknown);
        EXPECT_EQ(loader.Load(path), kLoaded);
        EXPECT_TRUE(mManager.Init(&mModifier, performance));
        mManager.SetMainInstrumentId(mInstrumentId);
        if (load)
        {
            EXPECT_TRUE(mManager.LoadPlugInsFactories());
        }
    }

    static std::int32_t NextInstrumentId()
    {
        static std::atomic<std::int32_t> next{5000};
        return next++;
    }

    /** The fixture module's own count of destroyed engines (the module stays loaded). */
    int DestroyedEngines(const std::string& module)
    {
        return Query<int (*)()>(module, "FixtureDestroyedEngines")();
    }

    std::string LastDestroyThread(const std::string& module)
    {
        return Query<const char* (*)()>(module, "FixtureLastDestroyThread")();
    }

    /** Waits (up to 5 s) until the collector destroyed `count` engines in all. */
    bool WaitForCollector(std::uint64_t count)
    {
        for (int i = 0; i < 5000 && mManager.GetCollector().GetDestroyedCount() < count; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return mManager.GetCollector().GetDestroyedCount() >= count;
    }

    std::int32_t mInstrumentId;
    TestSupport::TempFolder mFolder;
    DefaultsModifier mModifier;
    PlugInsManager mManager;

private:
    template <typename Function> Function Query(const std::string& module, const char* name)
    {
        // dlopen of a loaded module gives the same instance.
        DynamicLibrary& library = mQueries.emplace_back();
        EXPECT_TRUE(library.LoadLib((FixtureFolder() + "/" + module + ".so").c_str()));
        return library.GetFunction<Function>(name);
    }

    std::deque<DynamicLibrary> mQueries;
};
} // namespace Kestavo::HostTest
