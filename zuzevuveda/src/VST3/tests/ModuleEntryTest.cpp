#include "VST3/ModuleEntry.h"

#include "LogCapture.h"
#include "ToolRun.h"
#include "VST3/PluginClassIds.h"
#include "VST3/PluginCompatibility.h"
#include "VST3/PluginFactory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <public.sdk/source/common/memorystream.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;

std::string Utf16(const char16* text)
{
    std::string result;
    for (; *text != 0; ++text)
    {
        result.push_back(static_cast<char>(*text));
    }
    return result;
}

std::string TuidBytes(const TUID id)
{
    return std::string(id, sizeof(TUID));
}

/** Writes are refused: a stream whose write always fails. */
class FailingStream : public MemoryStream
{
public:
    tresult PLUGIN_API write(void*, int32, int32*) override { return kResultFalse; }
};

std::string CompatibilityTextFromFactory(IPluginFactory* factory)
{
    PClassInfo info;
    factory->getClassInfo(1, &info);
    IPluginCompatibility* compatibility = nullptr;
    EXPECT_EQ(factory->createInstance(info.cid, IPluginCompatibility::iid,
                                      reinterpret_cast<void**>(&compatibility)),
              kResultOk);
    if (compatibility == nullptr)
    {
        return {};
    }
    MemoryStream stream;
    EXPECT_EQ(compatibility->getCompatibilityJSON(&stream), kResultOk);
    compatibility->release();
    return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
}
} // namespace

TEST(ModuleEntryTest, TheModuleExportsOnlyItsEntryPoints)
{
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        "nm", std::string("-D --defined-only '") + VELTRANE_VST3_MODULE + "'");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    std::vector<std::string> names;
    std::istringstream lines(run.mOutput);
    std::string address;
    std::string kind;
    std::string name;
    while (lines >> address >> kind >> name)
    {
        // Section markers some linkers add are not exports of ours.
        if (name != "__bss_start" && name != "_edata" && name != "_end" && name != "_init" &&
            name != "_fini")
        {
            names.push_back(name);
        }
    }
    // The VST3 entry points, then the VST 2 entry and its older name.
    EXPECT_EQ(names, (std::vector<std::string>{"GetPluginFactory", "MAIN", "ModuleEntry",
                                               "ModuleExit", "VSTPluginMain"}));
}

TEST(ModuleEntryTest, EntryAndExitCountUses)
{
    const int32_t start = ModuleEntry::GetUseCount();
    EXPECT_TRUE(ModuleEntry::InitModule(nullptr));
    EXPECT_TRUE(ModuleEntry::InitModule(nullptr));
    EXPECT_TRUE(ModuleEntry::ExitModule());
    EXPECT_TRUE(ModuleEntry::ExitModule());
    for (int32_t i = 0; i < start; ++i)
    {
        ModuleEntry::ExitModule();
    }
    EXPECT_FALSE(ModuleEntry::ExitModule());
    EXPECT_TRUE(ModuleEntry::InitModule(nullptr)); // back to 0
    for (int32_t i = 0; i < start; ++i)
    {
        ModuleEntry::InitModule(nullptr);
    }
    EXPECT_FALSE(ModuleEntry::GetModuleFolder().empty());
}

TEST(ModuleEntryTest, FactoryDescribesTheInstrumentAndItsCompatibilityClass)
{
    IPluginFactory* factory = ModuleEntry::GetFactory();
    ASSERT_NE(factory, nullptr);
    IPluginFactory* again = ModuleEntry::GetFactory();
    EXPECT_EQ(again, factory);
    again->release();

    PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Kestavo");
    EXPECT_EQ(factoryInfo.flags, 16);
    ASSERT_EQ(factory->countClasses(), 2);

    FUnknownPtr<IPluginFactory3> factory3(factory);
    ASSERT_TRUE(factory3);
    PClassInfo2 info;
    ASSERT_EQ(factory3->getClassInfo2(0, &info), kResultOk);
    EXPECT_EQ(TuidBytes(info.cid), "vtsKVASIVel2Proc");
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Veltrane V2");
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_STREQ(info.subCategories, "Instrument|Synth");
    EXPECT_STREQ(info.vendor, "");
    EXPECT_STREQ(info.version, "2.13.4.6366");
    EXPECT_STREQ(info.sdkVersion, "VST 3.7.5");

    ASSERT_EQ(factory3->getClassInfo2(1, &info), kResultOk);
    const unsigned char compatibilityId[] = {0x6A, 0x4B, 0xFD, 0x4A, 0xD7, 0x35, 0x40, 0xC2,
                                             0xA5, 0xC3, 0x14, 0x14, 0xFB, 0x7D, 0x15, 0xE6};
    EXPECT_EQ(std::memcmp(info.cid, compatibilityId, 16), 0);
    EXPECT_STREQ(info.category, "Plugin Compatibility Class");
    EXPECT_STREQ(info.subCategories, "Instrument|Synth");

    PClassInfoW wide;
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(Utf16(wide.name), "Veltrane V2");
    EXPECT_EQ(Utf16(wide.version), "2.13.4.6366");
    EXPECT_EQ(Utf16(wide.sdkVersion), "VST 3.7.5");
    EXPECT_EQ(factory3->getClassInfo2(2, &info), kInvalidArgument);
    EXPECT_EQ(factory3->getClassInfo2(-1, &info), kInvalidArgument);

    void* object = nullptr;
    const TUID unknownClass = {};
    EXPECT_EQ(factory->createInstance(unknownClass, FUnknown::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    factory->release();
    // The last reference went: the next call builds a new factory.
    IPluginFactory* rebuilt = ModuleEntry::GetFactory();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->countClasses(), 2);
    rebuilt->release();
}

TEST(ModuleEntryTest, ConcurrentFirstCallsShareOneFactory)
{
    std::vector<IPluginFactory*> factories(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < factories.size(); ++i)
    {
        threads.emplace_back([&factories, i] { factories[i] = ModuleEntry::GetFactory(); });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (IPluginFactory* factory : factories)
    {
        EXPECT_EQ(factory, factories[0]);
    }
    for (IPluginFactory* factory : factories)
    {
        factory->release();
    }
}

TEST(ModuleEntryTest, CompatibilityTextNamesTheProcessorAndTheVst2Id)
{
    IPluginFactory* factory = ModuleEntry::GetFactory();
    const std::string text = CompatibilityTextFromFactory(factory);
    factory->release();
    EXPECT_EQ(text, "[{\"New\": \"4B7374764156495356656C3250726F63\","
                    "\"Old\": [\"56535456656C3276656C7472616E6520\"],},]");
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(ModuleEntryTest, CompatibilityObjectAnswersOnlyItsInterfaces)
{
    auto* compatibility = new PluginCompatibility();
    void* object = nullptr;
    EXPECT_EQ(compatibility->queryInterface(FUnknown::iid, &object), kResultOk);
    static_cast<FUnknown*>(object)->release();
    EXPECT_EQ(compatibility->queryInterface(Vst::IAudioProcessor::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    Kestavo::TestSupport::LogCapture capture;
    EXPECT_EQ(compatibility->getCompatibilityJSON(nullptr), kResultFalse);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "[VST2 -> VST3] Failed to open the stream"));
    FailingStream failing;
    EXPECT_EQ(compatibility->getCompatibilityJSON(&failing), kResultFalse);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "[VST2 -> VST3] Failed to write into the stream"));
    compatibility->release();
}

TEST(ModuleEntryTest, ThrowingCreateFunctionGivesNoInstance)
{
    Kestavo::TestSupport::LogCapture capture;
    auto* factory = new PluginFactory(PFactoryInfo("v", "u", "e", 16), nullptr);
    const TUID id = {'t', 'h', 'r', 'o', 'w', 's'};
    factory->RegisterClass(PClassInfo2(id, 1, "Audio Module Class", "x", 0, "", "", "", ""),
                           []() -> FUnknown* { throw std::runtime_error("boom"); });
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(id, FUnknown::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(capture.Count("could not create instance"), 1u);
    factory->release();
}
} // namespace Kestavo::ZuzevuvEda
