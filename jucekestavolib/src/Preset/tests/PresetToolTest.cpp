#include "Preset/PresetData.h"
#include "TempFolder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::TempFolder;

namespace
{
struct ToolRun
{
    int status = -1;
    std::string out;
};

/** Runs the tool with single-quoted arguments (the tests pass no quotes inside them). */
ToolRun RunTool(const std::string& arguments)
{
    ToolRun run;
    const std::string command =
        std::string("'") + VELTRANE_PRESET_TOOL + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[512];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
} // namespace

TEST(PresetToolTest, WriteThenDump)
{
    TempFolder temp;
    const std::string path = temp.File("User/Strings/Glass Choir");
    const ToolRun write = RunTool(
        "write '" + path + "' @soundDesigner=Kestavo @isFactory=1 Cutoff=0.25 Gain=1 '$Label=a b'");
    ASSERT_EQ(write.status, 0) << write.out;

    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
    EXPECT_EQ(preset.id.name, "Glass Choir");
    EXPECT_EQ(preset.id.pack, "Strings");
    EXPECT_EQ(preset.id.instrumentId, 12);
    EXPECT_TRUE(preset.id.isFactory);
    EXPECT_EQ(preset.parameters.at("Cutoff"), 0.25f);
    EXPECT_EQ(preset.stringParameters.at("Label"), "a b");

    const ToolRun dump = RunTool("dump '" + path + "'");
    ASSERT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("name: Glass Choir\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("soundDesigner: Kestavo\n"), std::string::npos);
    EXPECT_NE(dump.out.find("param Cutoff = 0.25\nparam Gain = 1\n"), std::string::npos);
    EXPECT_NE(dump.out.find("string Label = a b\n"), std::string::npos);
}

TEST(PresetToolTest, BadInputsFail)
{
    TempFolder temp;
    EXPECT_EQ(RunTool("").status, 2);
    EXPECT_EQ(RunTool("write '" + temp.File("p") + "' Cutoff=abc").status, 2);
    EXPECT_EQ(RunTool("write '" + temp.File("p") + "' @unknown=1").status, 2);
    EXPECT_EQ(RunTool("dump '" + temp.Write("bad", "not a preset") + "'").status, 1);
    EXPECT_EQ(RunTool("dump '" + temp.File("missing") + "'").status, 1);
}
