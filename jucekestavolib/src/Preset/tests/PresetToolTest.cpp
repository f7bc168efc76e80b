/*
 * Runs the preset command-line tool as a separate process and checks its exit status, its output
 * and the files it leaves. Most tests write a preset into a temporary folder, then read it back
 * through PresetData, through `dump` or through a bundle import. Later steps depend on the file
 * from an earlier one, so a failed write ends the test with an ASSERT. The legacy cases share one
 * parameterized test that writes old metadata and dumps it with the upgrade on.
 */
#include "FifoProbe.h"
#include "Preset/PresetBundle.h"
#include "Preset/PresetData.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::TempFolder;
using Kestavo::TestSupport::ToolRun;

namespace
{
// The arguments form one command-line text, so a path or value with a space needs its own quotes
// inside it. Tests that start another program around the tool call the TestSupport function
// directly.
ToolRun RunTool(const std::string& arguments)
{
    return Kestavo::TestSupport::RunTool(VELTRANE_PRESET_TOOL, arguments);
}
} // namespace

TEST(PresetToolTest, WriteThenDump)
{
    TempFolder temp;
    const std::string path = temp.File("User/Strings/Glass Choir");
    // A word with @ sets an identity field, one with $ a string parameter, and a plain one a
    // numeric parameter. The quotes keep "a b" in one argument.
    const ToolRun write = RunTool(
        "write '" + path +
        "' @soundDesigner=Kestavo @isFactory=1 VcfCutoff=0.25 VcfRes=1 '$__Macro1_Name=a b'");
    ASSERT_EQ(write.mStatus, 0) << write.mOutput;

    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
    // Name and pack were not given on the command line: they come from the file name and its
    // parent folder.
    EXPECT_EQ(preset.id.name, "Glass Choir");
    EXPECT_EQ(preset.id.pack, "Strings");
    // No @instrumentId was given, so this is the tool's default.
    EXPECT_EQ(preset.id.instrumentId, 12);
    EXPECT_TRUE(preset.id.isFactory);
    // Exact comparison works because 0.25, like the other fractions used here, has an exact binary
    // form.
    EXPECT_EQ(preset.parameters.at("VcfCutoff"), 0.25f);
    EXPECT_EQ(preset.stringParameters.at("__Macro1_Name"), "a b");

    const ToolRun dump = RunTool("dump '" + path + "'");
    ASSERT_EQ(dump.mStatus, 0) << dump.mOutput;
    EXPECT_NE(dump.mOutput.find("name: Glass Choir\n"), std::string::npos) << dump.mOutput;
    EXPECT_NE(dump.mOutput.find("soundDesigner: Kestavo\n"), std::string::npos);
    // Both lines are searched as one text, which also fixes their order and that nothing stands
    // between them.
    EXPECT_NE(dump.mOutput.find("param VcfCutoff = 0.25\nparam VcfRes = 1\n"), std::string::npos);
    EXPECT_NE(dump.mOutput.find("string __Macro1_Name = a b\n"), std::string::npos);
    // A tool has no resources folder of a plug-in: that is nothing to report.
    EXPECT_EQ(dump.mOutput.find("Resources Folder"), std::string::npos) << dump.mOutput;
}

// A bare file name lies in the working folder, whose name is the bank; a bank that cannot be a
// folder name of the library is refused at once, naming @pack, and nothing is written. What is
// written, `bundle` takes.
TEST(PresetToolTest, ABareFileNameTakesItsBankFromTheWorkingFolder)
{
    TempFolder temp;
    // `env -C` starts the tool with the given folder as its working folder. The folder has to
    // exist first, or env fails before the tool runs.
    const auto writeIn = [](const std::filesystem::path& folder, const std::string& arguments)
    {
        std::filesystem::create_directories(folder);
        return Kestavo::TestSupport::RunTool("env", "-C '" + folder.string() + "' '" +
                                                        VELTRANE_PRESET_TOOL + "' write " +
                                                        arguments);
    };
    const std::filesystem::path strings = temp.Path() / "User" / "Strings";
    ToolRun run = writeIn(strings, "mine.preset VcfRes=0.5");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    run = writeIn(strings, "./other.preset VcfRes=0.5");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    // Started in Strings/Inner, the path leads back up to Strings, so the bank has to come from
    // the resolved folder and not from the working folder's own name.
    run = writeIn(strings / "Inner", "../third.preset VcfRes=0.5");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    for (const char* name : {"mine.preset", "other.preset", "third.preset"})
    {
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(strings / name, preset, 0)) << name;
        EXPECT_EQ(preset.id.pack, "Strings") << name;
        // The name keeps its ".preset" ending; the tool does not strip it.
        EXPECT_EQ(preset.id.name, name);
    }

    // A tab in the folder name makes it unusable as a bank.
    const std::filesystem::path tab = temp.Path() / "Tab\tBank";
    run = writeIn(tab, "mine.preset VcfRes=0.5");
    EXPECT_EQ(run.mStatus, 2) << run.mOutput;
    EXPECT_NE(run.mOutput.find("say it with @pack=NAME"), std::string::npos) << run.mOutput;
    EXPECT_FALSE(std::filesystem::exists(tab / "mine.preset"));
    // The same folder works once the bank is given explicitly.
    run = writeIn(tab, "mine.preset @pack=Mine VcfRes=0.5");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    // A slash in the name is refused in the same way, with the message pointing at @name.
    run = writeIn(strings, "'odd.preset' '@name=a/b'");
    EXPECT_EQ(run.mStatus, 2) << run.mOutput;
    EXPECT_NE(run.mOutput.find("@name=NAME"), std::string::npos) << run.mOutput;

    const std::string zip = temp.File("out.zip");
    // The two files share the name mine.preset but belong to the banks Strings and Mine, and both
    // go into one archive.
    run = RunTool("bundle '" + zip + "' '" + (strings / "mine.preset").string() + "' '" +
                  (tab / "mine.preset").string() + "'");
    EXPECT_EQ(run.mStatus, 0) << run.mOutput;
    // `unzip -t` checks the archive with a program independent of the library that wrote it.
    EXPECT_EQ(Kestavo::TestSupport::RunTool("unzip", "-tq '" + zip + "'").mStatus, 0);
}

TEST(PresetToolTest, WriteFromABasePresetKeepsItsValues)
{
    TempFolder temp;
    const std::string base = temp.File("Factory/Default");
    ASSERT_EQ(
        RunTool("write '" + base + "' @comment=base VcfCutoff=0.25 VcfRes=1 '$__Macro1_Name=a'")
            .mStatus,
        0);
    const std::string path = temp.File("Factory/Bright");
    // The base supplies the comment, VcfRes and the macro name; the command line replaces
    // VcfCutoff, 0.25 becoming 0.75; the preset name follows the new path.
    const ToolRun write = RunTool("write '" + path + "' --from '" + base + "' VcfCutoff=0.75");
    ASSERT_EQ(write.mStatus, 0) << write.mOutput;
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
    EXPECT_EQ(preset.id.name, "Bright");
    EXPECT_EQ(preset.id.comment, "base");
    EXPECT_EQ(preset.parameters.at("VcfCutoff"), 0.75f);
    EXPECT_EQ(preset.parameters.at("VcfRes"), 1.0f);
    EXPECT_EQ(preset.stringParameters.at("__Macro1_Name"), "a");
    EXPECT_EQ(RunTool("write '" + path + "' --from '" + temp.File("missing") + "'").mStatus, 1);
}

// Status 2 stands for a command line the tool does not accept, status 1 for a file it cannot read
// as a preset.
TEST(PresetToolTest, BadInputsFail)
{
    TempFolder temp;
    EXPECT_EQ(RunTool("").mStatus, 2);
    EXPECT_EQ(RunTool("write '" + temp.File("p") + "' VcfCutoff=abc").mStatus, 2);
    EXPECT_EQ(RunTool("write '" + temp.File("p") + "' @unknown=1").mStatus, 2);
    EXPECT_EQ(RunTool("dump '" + temp.Write("bad", "not a preset") + "'").mStatus, 1);
    EXPECT_EQ(RunTool("dump '" + temp.File("missing") + "'").mStatus, 1);
}

// What a command line asks for, and what the tool answers: its status and a piece of its output.
struct CommandCase
{
    const char* arguments; // "FILE" stands for a file of the test's folder
    int status;
    const char* output;
};

// Help wins wherever it stands, even after a complete write command, and nothing is written then.
// An option without its value, a misspelt option and an unknown parameter name are each refused
// with a message that quotes the word or explains it.
const CommandCase kCommandCases[] = {
    {"--help", 0, "usage: veltrane-preset dump"},
    {"-h", 0, "usage: veltrane-preset dump"},
    {"write --help", 0, "usage: veltrane-preset dump"},
    {"write FILE VcfCutoff=0.5 --help", 0, "usage: veltrane-preset dump"},
    {"dump --help", 0, "usage: veltrane-preset dump"},
    {"write --from", 2, "is an option, not a file name"},
    {"write FILE --frm base", 2, "unknown option or missing argument \"--frm\""},
    {"write FILE VcfCutof=0.5", 2, "the instrument has no parameter \"VcfCutof\""},
    {"write FILE '$No Such Text=a'", 2, "the instrument has no parameter \"No Such Text\""},
    {"write FILE 'Bass Volume=0.5' --description /nonexistent.xml", 1,
     "cannot read the instrument description \"/nonexistent.xml\""},
    {"write FILE 'Bass Volume=0.5' VcfRes=0.25", 0, ""},
};

TEST(PresetToolTest, OptionsAndNamesAreCheckedAndHelpIsNoFileName)
{
    for (const CommandCase& test : kCommandCases)
    {
        // A new folder for each row, so a file written by one row cannot affect the existence
        // checks of the next.
        TempFolder temp;
        const std::string file = temp.File("User/Strings/Written");
        std::string arguments = test.arguments;
        // Rows without FILE run as they stand. The path is put in with quotes, since the row text
        // has none around FILE.
        if (const std::size_t at = arguments.find("FILE"); at != std::string::npos)
            arguments.replace(at, 4, "'" + file + "'");
        // Run from the test's folder: a word taken for a file name would land there.
        const ToolRun run = Kestavo::TestSupport::RunTool(
            "env", "-C '" + temp.Path().string() + "' '" + VELTRANE_PRESET_TOOL + "' " + arguments);
        EXPECT_EQ(run.mStatus, test.status) << test.arguments << "\n" << run.mOutput;
        EXPECT_NE(run.mOutput.find(test.output), std::string::npos) << test.arguments << "\n"
                                                                    << run.mOutput;
        for (const char* option : {"--help", "-h", "--from", "--frm"})
            EXPECT_FALSE(std::filesystem::exists(temp.Path() / option)) << test.arguments;
        // Status 0 is not enough to expect a file, because the help rows also end with 0; the row
        // that writes is the one with status 0 and no expected text.
        EXPECT_EQ(std::filesystem::exists(file), test.status == 0 && test.output[0] == '\0')
            << test.arguments;
    }
}

TEST(PresetToolTest, DumpSaysWhyAFileIsRefused)
{
    TempFolder temp;
    // Opening a pipe that has no writer normally blocks, so the tool has to recognise it and
    // refuse it rather than wait.
    const std::string fifo = temp.File("fifo");
    ASSERT_TRUE(Kestavo::TestSupport::MakeFifo(fifo));
    ToolRun run = Kestavo::TestSupport::RunTool(VELTRANE_PRESET_TOOL, "dump '" + fifo + "'", 20);
    EXPECT_EQ(run.mStatus, 1) << run.mOutput;
    EXPECT_NE(run.mOutput.find(fifo + " is not a file"), std::string::npos) << run.mOutput;

    // Starts like a real archive header, so the reader gets as far as the version and rejects
    // that, instead of failing on unrecognisable text.
    const std::string bad = temp.Write("bad", "22 serialization::archive 99");
    run = RunTool("dump '" + bad + "'");
    EXPECT_EQ(run.mStatus, 1);
    // The reader's own reason comes before the tool's summary.
    EXPECT_NE(run.mOutput.find("with error : unsupported version"), std::string::npos)
        << run.mOutput;

    // A pipe named /dev/stdin is read as before.
    const std::string path = temp.File("Strings/Glass");
    ASSERT_EQ(RunTool("write '" + path + "' VcfCutoff=0.25").mStatus, 0);
    // Here the pipe has a writer and is reached through /dev/stdin, which is accepted, unlike the
    // named pipe above.
    run = Kestavo::TestSupport::RunTool(
        "/bin/sh", "-c \"cat '" + path + "' | '" + VELTRANE_PRESET_TOOL + "' dump /dev/stdin\"");
    EXPECT_EQ(run.mStatus, 0) << run.mOutput;
    EXPECT_NE(run.mOutput.find("param VcfCutoff = 0.25"), std::string::npos) << run.mOutput;
}

TEST(PresetToolTest, BundleExportsThePresetFiles)
{
    TempFolder temp;
    const std::string first = temp.File("User/Strings/Glass");
    const std::string second = temp.File("User/Strings/Velvet");
    ASSERT_EQ(RunTool("write '" + first + "' VcfCutoff=0.25").mStatus, 0);
    ASSERT_EQ(RunTool("write '" + second + "' VcfCutoff=0.5").mStatus, 0);
    const std::string zip = temp.File("out/strings.zip");
    const ToolRun run = RunTool("bundle '" + zip + "' '" + first + "' '" + second + "'");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;

    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    // Reading the archive back through the library proves more than the exit status: names, values
    // and the order of the command line all have to survive.
    ASSERT_TRUE(Import(zip, presets, failed, nullptr, temp.File("files")));
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].id.name, "Glass");
    EXPECT_EQ(presets[1].parameters.at("VcfCutoff"), 0.5f);

    EXPECT_EQ(RunTool("bundle '" + zip + "' '" + temp.File("missing") + "'").mStatus, 1);
}

struct LegacyFileCase
{
    // Becomes the test name, so it must be unique and hold only letters, digits and underscores.
    const char* label;
    // Added to the `write` command unchanged, so a row quotes its own arguments where needed.
    const char* members;
    // Complete lines expected in the dump, in any order.
    std::vector<std::string> lines;
};

// GoogleTest finds this overload through the type's namespace and prints the label instead of the
// raw bytes of the row.
void PrintTo(const LegacyFileCase& c, std::ostream* os)
{
    *os << c.label;
}

class LegacyPresetFileTest : public ::testing::TestWithParam<LegacyFileCase>
{
};

// A first-generation preset file, read the way the plug-in loads it, gets the current type,
// subtype and characteristic groups.
TEST_P(LegacyPresetFileTest, LoadingBringsTheMetadataUpToDate)
{
    TempFolder temp;
    const std::string path = temp.File("User/Old/Legacy");
    const ToolRun write = RunTool("write '" + path + "' " + GetParam().members);
    ASSERT_EQ(write.mStatus, 0) << write.mOutput;
    const ToolRun dump = RunTool("dump --upgrade '" + path + "'");
    ASSERT_EQ(dump.mStatus, 0) << dump.mOutput;
    // The line breaks on both sides force a whole-line match; without them a "subtype: ..." line
    // could satisfy a search for "type: ...".
    for (const std::string& line : GetParam().lines)
        EXPECT_NE(dump.mOutput.find("\n" + line + "\n"), std::string::npos) << line << " not in\n"
                                                                            << dump.mOutput;
}

// One old word can serve twice: "Ambient" selects the subtype Ambient Pad and also becomes a
// genre, and "Short" selects Plucked Lead while staying a characteristic. "Zither" matches no
// category and is kept under Characteristics. In the two product rows the instrument number
// decides the subtype.
INSTANTIATE_TEST_SUITE_P(
    Files, LegacyPresetFileTest,
    ::testing::Values(LegacyFileCase{"pad_words_go_to_their_categories",
                                     "@legacyType=Pad '@legacyCharacteristics=Ambient,Acid'",
                                     {"type: Pad", "subtype: Ambient Pad",
                                      "characteristics Genres: \"Ambient\"",
                                      "characteristics Styles: \"Acid\""}},
                      LegacyFileCase{"product_23_is_a_clavinet",
                                     "@instrumentId=23 @legacyType=Keys",
                                     {"type: Electric Piano", "subtype: Clavinet"}},
                      LegacyFileCase{"effect_44_is_a_tape_delay",
                                     "@instrumentId=44 @legacyType=Delay",
                                     {"type: Delay", "subtype: Tape Delay"}},
                      LegacyFileCase{"unknown_words_are_kept",
                                     "@legacyType=Lead '@legacyCharacteristics=Zither,Short'",
                                     {"type: Lead", "subtype: Plucked Lead",
                                      "characteristics Characteristics: \"Zither\" \"Short\""}}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST(PresetToolTest, PlainDumpKeepsTheStoredMetadata)
{
    TempFolder temp;
    const std::string path = temp.File("User/Old/Legacy");
    // Same metadata as the first legacy row, so the two results differ by the --upgrade option
    // alone.
    ASSERT_EQ(RunTool("write '" + path + "' @legacyType=Pad '@legacyCharacteristics=Ambient,Acid'")
                  .mStatus,
              0);
    const ToolRun dump = RunTool("dump '" + path + "'");
    ASSERT_EQ(dump.mStatus, 0) << dump.mOutput;
    // The current type stays empty, because a plain dump does not derive it from the legacy one.
    EXPECT_NE(dump.mOutput.find("\ntype: \n"), std::string::npos) << dump.mOutput;
    EXPECT_NE(dump.mOutput.find("\nlegacyCharacteristics: \"Ambient\" \"Acid\"\n"),
              std::string::npos);
    EXPECT_EQ(dump.mOutput.find("characteristics Genres"), std::string::npos);
}
