#include "Params/WriteParametersXml.h"

#include "Params/InstrumentParamDescArray.h"
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Kestavo;

namespace
{
void Add(InstrumentParamDesc& set, ParamListKind list, const std::string& name,
         const std::string& displayName, uint32_t vstFlags = VstParamFlags::kCanAutomate)
{
    ParameterDescriptors descriptor;
    descriptor.name = name;
    descriptor.display_name = displayName;
    descriptor.mVstFlags = vstFlags;
    set.AddDescriptor(list, std::move(descriptor), set.GetNextLocalId(list));
}

TEST(WriteParametersXmlTest, MatchesTheGoldenFile)
{
    constexpr int32_t kInstrument = 7001;
    InstrumentParamDescArray::Create(kInstrument);
    InstrumentParamDesc& set = InstrumentParamDescArray::Find(kInstrument);
    Add(set, ParamListKind::Vst, "Cutoff", "Filter & Cutoff");
    Add(set, ParamListKind::Vst, "MidiCC_1_0", "CC", VstParamFlags::kMidiHelper);
    Add(set, ParamListKind::Vst, "Quote\"s", "<Big> 'One'");
    Add(set, ParamListKind::Vst, "MidiCC_1_1", "CC", VstParamFlags::kMidiHelper);
    Add(set, ParamListKind::Internal, "Hidden", "Hidden", 0);
    Add(set, ParamListKind::Internal, "ModWheelHelper", "Helper kept: internal",
        VstParamFlags::kMidiHelper);

    const Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.File("params.xml");
    ASSERT_TRUE(WriteParametersXml(path, kInstrument));
    const std::string golden = Kestavo::TestSupport::TempFolder::Read(
        std::string(VELTRANE_TEST_DATA_DIR) + "/parameters.golden.xml");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(path), golden);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// Two controllers may write the list of one instrument to one path at the same time; each write
// uses a temporary file of its own, and another writer's temporary file is never touched.
TEST(WriteParametersXmlTest, WritersOfOnePathDoNotCollide)
{
    constexpr int32_t kInstrument = 7003;
    InstrumentParamDescArray::Create(kInstrument);
    Add(InstrumentParamDescArray::Find(kInstrument), ParamListKind::Vst, "Gain", "Gain");
    const Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.File("params.xml");

    // What a writer that uses "<path>.tmp" would be holding at this moment.
    const std::string foreign = folder.Write("params.xml.tmp", "another writer's bytes");
    ASSERT_TRUE(WriteParametersXml(path, kInstrument));
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(foreign), "another writer's bytes");
    const std::string expected = Kestavo::TestSupport::TempFolder::Read(path);
    ASSERT_NE(expected.find("<param name=\"Gain\" display_name=\"Gain\"/>"), std::string::npos);
    std::filesystem::remove(foreign);

    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
    {
        writers.emplace_back(
            [&]
            {
                for (int round = 0; round < 25; ++round)
                {
                    failures += WriteParametersXml(path, kInstrument) ? 0 : 1;
                }
            });
    }
    for (std::thread& writer : writers)
    {
        writer.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(path), expected);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, std::vector<std::string>{"params.xml"});
}

TEST(WriteParametersXmlTest, UnwritablePathAndUnknownInstrument)
{
    constexpr int32_t kInstrument = 7002;
    InstrumentParamDescArray::Create(kInstrument);
    const Kestavo::TestSupport::TempFolder folder;
    EXPECT_FALSE(WriteParametersXml(folder.File("missing/folder/params.xml"), kInstrument));
    EXPECT_THROW(WriteParametersXml(folder.File("params.xml"), 7999), std::out_of_range);
}
} // namespace
