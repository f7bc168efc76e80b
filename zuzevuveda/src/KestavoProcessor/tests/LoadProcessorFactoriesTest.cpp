/*
 * Loads real shared modules through `LoadProcessorFactories` and checks the factories returned,
 * the lines logged and whether the holder still has the module. The engine module is loaded
 * directly and by way of a bundle's description; fixture modules then cover the failures and, run
 * through a `PlugInHandler`, the process paths. Factories and handlers run code that lives in the
 * module, so the tests declare the `DynamicLibrary` first and it is destroyed last.
 */
#include "KestavoProcessor/LoadProcessorFactories.h"

#include "HostBlock.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "LogCapture.h"
#include "Params/ProcessorDescriptors.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::Processor;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;

namespace
{
// `Fixture("v6")` gives the fixture directory followed by "/fixture_engine_v6.so". The path
// contains a folder, which matters because a bare file name is refused.
std::string Fixture(const std::string& name)
{
    return std::string(VELTRANE_FIXTURE_MODULE_DIR) + "/fixture_engine_" + name + ".so";
}
} // namespace

TEST(LoadProcessorFactoriesTest, LoadsTheEngineModuleAndLogsItsFactory)
{
    LogCapture capture;
    DynamicLibrary holder;
    const std::string path = VELTRANE_PROCESSOR_MODULE;
    ProcessorFactoryPair pair = LoadProcessorFactories(path, holder);
    ASSERT_NE(pair.mProcessorFactory, nullptr) << capture.Dump();
    EXPECT_EQ(pair.mPreProcessorFactory, nullptr);
    const std::pair<LogLevel, std::string> lines[] = {
        {LogLevel::Notice, "Loading PlugIn " + path + "..."},
        {LogLevel::Info, "Loaded."},
        {LogLevel::Info, "Factory Create Ptr found."},
        {LogLevel::Info, "Factory loaded"},
        {LogLevel::Info, " -- Version : 2.13.1"},
        {LogLevel::Info, " -- Vendor  : Kestavo"},
        {LogLevel::Info, " -- Name    : Veltrane V"},
    };
    // Each line is looked up by itself, so the order in which they were logged is not checked.
    for (const auto& [level, line] : lines)
    {
        EXPECT_TRUE(capture.Contains("process", level, line)) << line << "\n" << capture.Dump();
    }
}

// In a bundle the description sits in Contents/Resources and names the engine module of
// Contents/x86_64-linux by a path relative to itself, never to the current folder.
TEST(LoadProcessorFactoriesTest, LoadsTheModuleTheDescriptionNames)
{
    TempFolder bundle;
    bundle.Write(
        "Contents/Resources/veltrane_vst3.xml",
        TempFolder::Read(std::string(VELTRANE_SOURCE_DIR) + "/data/resources/veltrane_vst3.xml"));
    std::filesystem::create_directories(bundle.Path() / "Contents/x86_64-linux");
    // A link is enough to give the bundle its layout without copying the module.
    std::filesystem::create_symlink(VELTRANE_PROCESSOR_MODULE,
                                    bundle.Path() / "Contents/x86_64-linux/veltraneProcessor.so");
    // Other suites of this process register processors of their own.
    ProcessorDescriptors::ReleaseInstance();
    ContentLoader loader(34, true, HostType::Unknown);
    ASSERT_EQ(loader.Load(bundle.File("Contents/Resources/veltrane_vst3.xml")), kLoaded);
    const std::string path = ProcessorDescriptors::GetInstance().GetMainProcessor().mLibraryPath;
    // Compared as text: the path must already be joined to the bundle's folder, and must name the
    // link in the bundle rather than the module it points to.
    EXPECT_EQ(path, bundle.File("Contents/x86_64-linux/veltraneProcessor.so"));

    DynamicLibrary holder;
    const ProcessorFactoryPair pair = LoadProcessorFactories(path, holder);
    EXPECT_NE(pair.mProcessorFactory, nullptr);
}

TEST(LoadProcessorFactoriesTest, RefusesEachBrokenModuleWithItsOwnMessage)
{
    TempFolder folder;
    const std::string notElf = folder.Write("notamodule.so", "plain text, not a shared object");

    // `mStaysLoaded` tells whether the holder keeps a handle after the failure. It separates
    // modules that never loaded from those that loaded but gave no factory.
    struct Row
    {
        std::string mPath;
        std::string mMessage;
        bool mStaysLoaded;
    };

    // The first three rows fail before there is a module to hold. The last two load, then fail at
    // the missing export or at the null factory, and the module stays in the holder.
    const Row rows[] = {
        {folder.File("missing.so"), "Library not found - Path = " + folder.File("missing.so"),
         false},
        // A bare name would be searched along the library path: never loaded.
        {"veltraneProcessor.so", "Library not found - Path = veltraneProcessor.so", false},
        {notElf, "Library not loaded - Path = " + notElf + " Error : ", false},
        {Fixture("noexport"), "Factory Create Error : ", true},
        {Fixture("nullfactory"), "ERROR : Factory could not be created", true},
    };
    for (const Row& row : rows)
    {
        LogCapture capture;
        // A new holder for each row, so a handle left by one failure can't be mistaken for the
        // result of the next.
        DynamicLibrary holder;
        ProcessorFactoryPair pair = LoadProcessorFactories(row.mPath, holder);
        EXPECT_EQ(pair.mProcessorFactory, nullptr) << row.mPath;
        EXPECT_EQ(pair.mPreProcessorFactory, nullptr) << row.mPath;
        EXPECT_TRUE(capture.Contains("process", LogLevel::Error, row.mMessage))
            << row.mMessage << "\n"
            << capture.Dump();
        EXPECT_EQ(holder.GetHandle() != nullptr, row.mStaysLoaded) << row.mPath;
    }
}

TEST(LoadProcessorFactoriesTest, NullFactoryDestroysThePreProcessorFactoryOfTheSameCall)
{
    DynamicLibrary holder;
    ProcessorFactoryPair pair = LoadProcessorFactories(Fixture("nullfactory"), holder);
    ASSERT_NE(holder.GetHandle(), nullptr);
    // The count is read from the module itself, which is possible only because the holder keeps it
    // loaded after the failed call.
    const auto destroyed = holder.GetFunction<int (*)()>("FixtureDestroyedFactories");
    ASSERT_NE(destroyed, nullptr);
    // `pair` is still in scope here, so the one destruction counted took place inside the call and
    // not when the pair went away.
    EXPECT_EQ(destroyed(), 1);
}

TEST(LoadProcessorFactoriesTest, TypedLookupNamesTheMissingExport)
{
    DynamicLibrary holder;
    LoadProcessorFactories(Fixture("noexport"), holder);
    // This export exists, so the throwing lookup returns a callable function. It reports 0 because
    // no factory was ever created.
    EXPECT_EQ(holder.GetFunctionOrThrow<int (*)()>("FixtureDestroyedFactories")(), 0);
    try
    {
        holder.GetFunctionOrThrow<int (*)()>("GetProcessorFactory");
        // Reached only if the lookup returns instead of throwing.
        FAIL() << "the module has no such export";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Could not locate the function GetProcessorFactory\n");
    }
}

TEST(LoadProcessorFactoriesTest, NextCallFreesTheModuleBeforeAnythingElse)
{
    DynamicLibrary holder;
    LoadProcessorFactories(Fixture("noexport"), holder);
    ASSERT_NE(holder.GetHandle(), nullptr);
    // The new path can't be loaded, yet the old module must be gone: it is freed even when nothing
    // takes its place.
    LoadProcessorFactories("/nonexistent/engine.so", holder);
    EXPECT_EQ(holder.GetHandle(), nullptr);
}

// Fixture engines of several Info versions, loaded and run through a handler: the version the
// handler keeps, the sample-rate bounds it takes, and whether output comes one engine block late
// (through the rebufferizer) or at once (through the plain process call).
TEST(LoadProcessorFactoriesTest, FixtureVersionsChooseTheirProcessPath)
{
    // `mDelay` counts frames between input and output: 16 for the path through the rebufferizer, 0
    // for the plain call.
    struct Row
    {
        const char* mFixture;
        std::int32_t mHandlerVersion;
        float mMinRate;
        float mMaxRate;
        std::int32_t mDelay;
    };

    // Versions 6 and 9 are kept as they are; 1 and 10 end up as 0 and take the plain path. Only v9
    // is expected with rate bounds other than 44100 to 384000.
    const Row rows[] = {
        {"v1", 0, 44100.0f, 384000.0f, 0},
        {"v6", 6, 44100.0f, 384000.0f, 16},
        {"v9", 9, 22050.0f, 96000.0f, 16},
        {"v10", 0, 44100.0f, 384000.0f, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mFixture);
        DynamicLibrary holder;
        ProcessorFactoryPair pair = LoadProcessorFactories(Fixture(row.mFixture), holder);
        ASSERT_NE(pair.mProcessorFactory, nullptr);
        {
            // The handler gets a raw pointer to the factory. The inner scope ends its life before
            // `pair` and `holder` are destroyed.
            PlugInHandler handler("fixture", 1, pair.mProcessorFactory.get(), nullptr);
            ASSERT_TRUE(handler.Initialize(false));
            const Info_V6& info = handler.GetInfo();
            EXPECT_EQ(info.mInfoVersion, row.mHandlerVersion);
            EXPECT_EQ(info.mParameterNumber, 3);
            EXPECT_EQ(info.mMinSampleRate, row.mMinRate);
            EXPECT_EQ(info.mMaxSampleRate, row.mMaxRate);
            // 48000 lies within the bounds of all four rows, so the set-up must succeed for each.
            const float rate = 48000.0f;
            ASSERT_TRUE(handler.SetUpProcessing(&rate));

            HostTest::HostBlock host(2, 2);
            host.UseFeedbackOf(handler);
            for (std::int32_t i = 0; i < 48; ++i)
            {
                // The ramp starts at 1, so a sample's value tells which frame it came from and
                // can't be confused with silence. The right channel is the negative, which exposes
                // swapped channels.
                host.mIn[0][static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
                host.mIn[1][static_cast<std::size_t>(i)] = static_cast<float>(-i - 1);
            }
            // Fills the outputs with -1. Expected values on the left are never negative, so a
            // frame the engine left untouched fails there.
            host.Begin(48);
            ASSERT_TRUE(handler.Process(&host.mRecord));
            for (std::int32_t i = 0; i < 48; ++i)
            {
                // With a delay of 16, frame 15 is 0, frame 16 is 1 and frame 47 is 32. Without
                // delay, frame 0 is already 1.
                const float expected =
                    i < row.mDelay ? 0.0f : static_cast<float>(i + 1 - row.mDelay);
                ASSERT_EQ(host.mOut[0][static_cast<std::size_t>(i)], expected) << i;
                ASSERT_EQ(host.mOut[1][static_cast<std::size_t>(i)], -expected) << i;
            }
        }
    }
}
