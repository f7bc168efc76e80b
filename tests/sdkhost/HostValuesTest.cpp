// The module as a host built on the VST3 SDK's hosting classes opens it (HostApplication with its
// PlugInterfaceSupport as the context, the module entry, the factory, one object that is
// component and controller), with a component handler that shows what such hosts show: each
// control starts at its ParameterInfo's default and is read again only when the plug-in restarts
// the host with kParamValuesChanged (or edits it); after restoring a state itself it reads them
// again. After the handler is given, the values shown must be those the plug-in plays: for the
// opening preset, for every factory preset restored as a state before or after the handler came,
// and once the editor is made.

#include "TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <ostream>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Veltrane::SdkHostTest
{
namespace
{
using namespace Steinberg;
namespace fs = std::filesystem;

/** The module, opened once for the program as a host opens it (never closed: its JUCE thread
    may still run when the program ends). */
IPluginFactory* Factory()
{
    static IPluginFactory* const factory = []() -> IPluginFactory*
    {
        void* module = dlopen(VELTRANE_VST3_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            ADD_FAILURE() << dlerror();
            return nullptr;
        }
        using EntryProc = bool (*)(void*);
        using FactoryProc = IPluginFactory* (*)();
        auto entry = reinterpret_cast<EntryProc>(dlsym(module, "ModuleEntry"));
        auto factoryEntry = reinterpret_cast<FactoryProc>(dlsym(module, "GetPluginFactory"));
        if (entry == nullptr || factoryEntry == nullptr || !entry(module))
        {
            ADD_FAILURE() << "no VST3 entry";
            return nullptr;
        }
        return factoryEntry();
    }();
    return factory;
}

/** A component handler that shows values as hosts that seed from the defaults show them. */
class SeedingHandler : public Vst::IComponentHandler
{
public:
    explicit SeedingHandler(Vst::IEditController& controller)
        : mController(controller)
    {
        for (int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            if (controller.getParameterInfo(i, info) == kResultOk)
            {
                mShown[info.id] = info.defaultNormalizedValue;
                mTitles[info.id] = Title(info);
            }
        }
    }

    virtual ~SeedingHandler() = default;

    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mShown[id] = value;
        return kResultOk;
    }

    tresult PLUGIN_API endEdit(Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        if ((flags & Vst::kParamValuesChanged) != 0)
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            ++mValueRestarts;
            ReadAll();
        }
        return kResultOk;
    }

    /** What a host does after it restored a state itself: it reads every value again. */
    void ReadAgain()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        ReadAll();
    }

    tresult PLUGIN_API queryInterface(const TUID requested, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(requested, FUnknown::iid) ||
            FUnknownPrivate::iidEqual(requested, Vst::IComponentHandler::iid))
        {
            *obj = static_cast<Vst::IComponentHandler*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

    /** The parameters whose shown value is not the plug-in's, with both values. */
    std::vector<std::string> Differences() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        std::vector<std::string> differences;
        for (const auto& [id, shown] : mShown)
        {
            const Vst::ParamValue played = mController.getParamNormalized(id);
            if (std::abs(played - shown) > 1.0e-6)
            {
                std::ostringstream text;
                text << mTitles.at(id) << ": shown " << shown << ", played " << played;
                differences.push_back(text.str());
            }
        }
        return differences;
    }

    size_t GetShownCount() const { return mShown.size(); }

    int GetValueRestarts() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mValueRestarts;
    }

private:
    void ReadAll()
    {
        for (auto& [id, shown] : mShown)
        {
            shown = mController.getParamNormalized(id);
        }
    }

    static std::string Title(const Vst::ParameterInfo& info)
    {
        std::string title;
        for (const Vst::TChar* c = info.title; *c != 0; ++c)
        {
            title += static_cast<char>(*c < 128 ? *c : '?');
        }
        return title;
    }

    Vst::IEditController& mController;
    // A restored state is applied on the plug-in's message thread, which restarts from there.
    mutable std::mutex mMutex;
    std::map<Vst::ParamID, Vst::ParamValue> mShown;
    std::map<Vst::ParamID, std::string> mTitles;
    int mValueRestarts = 0;
};

/** When the host restores a factory preset as the plug-in's state. */
enum class Restore
{
    kNone,          // the opening preset alone
    kBeforeHandler, // the state first, as a host restoring a project may
    kAfterHandler,  // the host, which restored it, reads the values again
};

struct ValuesRow
{
    std::string mPreset; // a factory preset file's name; empty for the opening preset
    Restore mRestore;
};

void PrintTo(const ValuesRow& row, std::ostream* out)
{
    *out << (row.mPreset.empty() ? "opening preset" : row.mPreset) << " "
         << static_cast<int>(row.mRestore);
}

fs::path FactoryFolder()
{
    return fs::path(VELTRANE_BUNDLE_DIR) / "Contents/Resources/presets/Veltrane V2/Factory/Factory";
}

std::vector<ValuesRow> Rows()
{
    std::vector<ValuesRow> rows{{"", Restore::kNone}};
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(FactoryFolder(), error))
    {
        if (entry.is_regular_file() && entry.path().extension().empty())
        {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        rows.push_back({name, Restore::kBeforeHandler});
        rows.push_back({name, Restore::kAfterHandler});
    }
    return rows;
}

class HostValuesTest : public ::testing::TestWithParam<ValuesRow>
{
protected:
    void SetUp() override { ::setenv("VELTRANE_DATA_ROOT", mDataRoot.Path().c_str(), 1); }

    Kestavo::TestSupport::TempFolder mDataRoot;
};

TEST(HostValuesRowsTest, EveryFactoryPresetHasItsRows)
{
    EXPECT_GE(Rows().size(), 1u + 2u * 18u);
}

TEST_P(HostValuesTest, AfterTheHandlerEveryShownValueIsTheOnePlayed)
{
    const ValuesRow& row = GetParam();
    IPluginFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    Vst::IComponent* component = nullptr;
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) == kResultOk &&
            std::string(info.category) == kVstAudioEffectClass)
        {
            factory->createInstance(info.cid, Vst::IComponent::iid,
                                    reinterpret_cast<void**>(&component));
        }
    }
    ASSERT_NE(component, nullptr);
    // The SDK's host context counts no references (its release deletes nothing): the test owns it.
    Vst::HostApplication host;
    ASSERT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(&host)), kResultOk);
    Vst::IEditController* controller = nullptr;
    ASSERT_EQ(
        component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller)),
        kResultOk);
    SeedingHandler handler(*controller);
    EXPECT_GT(handler.GetShownCount(), 100u);

    std::string bytes;
    if (!row.mPreset.empty())
    {
        std::ifstream file(FactoryFolder() / row.mPreset, std::ios::binary);
        std::ostringstream read;
        read << file.rdbuf();
        bytes = read.str();
        ASSERT_FALSE(bytes.empty()) << row.mPreset;
    }
    const auto restore = [&]
    {
        MemoryStream stream(const_cast<char*>(bytes.data()), static_cast<TSize>(bytes.size()));
        EXPECT_EQ(component->setState(&stream), kResultOk) << row.mPreset;
    };
    if (row.mRestore == Restore::kBeforeHandler)
    {
        restore();
    }
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
    if (row.mRestore == Restore::kAfterHandler)
    {
        restore();
    }
    // A restored state loads on the plug-in's message thread: it has loaded once the state the
    // plug-in writes names the preset.
    const auto loaded = [&]
    {
        if (row.mPreset.empty())
        {
            return true;
        }
        MemoryStream written;
        if (component->getState(&written) != kResultOk)
        {
            return false;
        }
        const std::string text(written.getData(), static_cast<size_t>(written.getSize()));
        return text.find(" " + std::to_string(row.mPreset.size()) + " " + row.mPreset + " ") !=
               std::string::npos;
    };
    const auto settled = [&]
    {
        for (int i = 0; i < 300; ++i)
        {
            if (handler.Differences().empty() && loaded())
            {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    if (row.mRestore == Restore::kAfterHandler)
    {
        for (int i = 0; i < 300 && !loaded(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        handler.ReadAgain();
    }
    settled();
    EXPECT_TRUE(loaded()) << row.mPreset << " did not load";
    EXPECT_GE(handler.GetValueRestarts(), 1) << "the resonator rule of the factory presets";
    std::vector<std::string> differences = handler.Differences();
    EXPECT_TRUE(differences.empty()) << differences.size() << " differ, the first "
                                     << (differences.empty() ? "" : differences.front());

    // The editor made on what the host shows changes nothing behind its back.
    if (IPlugView* view = controller->createView(Vst::ViewType::kEditor))
    {
        view->release();
    }
    settled();
    differences = handler.Differences();
    EXPECT_TRUE(differences.empty())
        << "after the editor was made: " << differences.size() << " differ, the first "
        << (differences.empty() ? "" : differences.front())
        << (differences.size() > 1 ? ", " + differences[1] : "");

    controller->setComponentHandler(nullptr);
    controller->release();
    component->terminate();
    component->release();
}

INSTANTIATE_TEST_SUITE_P(Rows, HostValuesTest, ::testing::ValuesIn(Rows()));
} // namespace
} // namespace Veltrane::SdkHostTest
