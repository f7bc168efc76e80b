#include "Params/WriteParametersXml.h"

#include "Params/InstrumentParamDescArray.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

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

    const Kestavo::Test::TempFolder folder;
    const std::string path = folder.File("params.xml");
    ASSERT_TRUE(WriteParametersXml(path, kInstrument));
    const std::string golden = Kestavo::Test::TempFolder::Read(std::string(VELTRANE_TEST_DATA_DIR) +
                                                               "/parameters.golden.xml");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Kestavo::Test::TempFolder::Read(path), golden);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(WriteParametersXmlTest, UnwritablePathAndUnknownInstrument)
{
    constexpr int32_t kInstrument = 7002;
    InstrumentParamDescArray::Create(kInstrument);
    const Kestavo::Test::TempFolder folder;
    EXPECT_FALSE(WriteParametersXml(folder.File("missing/folder/params.xml"), kInstrument));
    EXPECT_THROW(WriteParametersXml(folder.File("params.xml"), 7999), std::out_of_range);
}
} // namespace
