/*
 * Checks the action that loads a small local preset file and writes its values to a fixed list of
 * parameters whenever the current preset changes. The fixture writes an actions file, reads it
 * into container 0 and later writes the preset file that the action looks for. MakePresetCurrent
 * then triggers the load, and the tests look at parameter values and at the log. Faults in the
 * actions file come back as exception text, whereas faults in the preset file are logged at load
 * time.
 */
#include "actions/LocalPresetReseter.h"

#include "ActionTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
class LocalPresetReseterTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        // Enable starts at 1, so a preset change loads the file unless a test turns it off. Blob
        // is there to be refused as a parameter that is not a float.
        builder.Float("P1").Float("P2").Float("Enable", true, 1.0f).Data("Blob", 4);
        UseDescriptors(builder);
        mController.SetPresetManager(&mPresets);
    }

    // A reseter over P1 and P2 reading "local.xml" below the test's resources folder.
    std::string ReadReseter(const std::string& enable = "Enable")
    {
        // The path attribute is written with a backslash on purpose; GetPath must return it with
        // forward slashes.
        const std::string path = mFolder.Write(
            "actions.xml", R"(<rootnode><local_preset_reseter path="local\preset.xml"
                reset-enable-param=")" +
                               enable +
                               R"("><param name="P1"/><param name="P2"/></local_preset_reseter>
                </rootnode>)");
        // The reader is set up by hand because it needs the resources folder before it reads the
        // file.
        ActionsFileReader reader(mController);
        reader.SetResourcesFolder((mFolder.Path() / "resources").string() + "/");
        ActionSlotContext context{0, mContainers[0], mLimiters};
        try
        {
            reader.ReadActionsFile(context, path);
        }
        catch (const std::exception& error)
        {
            // The message becomes the result, so a test compares one string for both outcomes,
            // with empty meaning success.
            return error.what();
        }
        return {};
    }

    void WritePreset(const std::string& params)
    {
        // The action reads this file afresh at each load, so a test can replace it between two
        // preset changes. It need not exist when the actions file is read.
        mFolder.Write("resources/local/preset.xml", "<rootnode>" + params + "</rootnode>");
    }
};

TEST_F(LocalPresetReseterTest, PresetChangeWritesTheLocalValues)
{
    ASSERT_EQ(ReadReseter(), "");
    EXPECT_EQ(Only<LocalPresetReseter>()->GetPath(),
              mFolder.Path().string() + "/resources/local/preset.xml");
    // Values are matched by position among the param nodes: other is skipped, and the second param
    // goes to P2 whatever its name says.
    WritePreset(R"(<param value="0.25"/><other/><param value="0.75" name="ignored"/>)");
    mPresets.MakePresetCurrent();
    EXPECT_EQ(Value("P1"), 0.25f);
    EXPECT_EQ(Value("P2"), 0.75f);

    // Enable below one half: no reload; at one half: reload.
    Set("P1", 0.0f);
    Set("Enable", 0.49f);
    mPresets.MakePresetCurrent();
    EXPECT_EQ(Value("P1"), 0.0f);
    Set("Enable", 0.5f);
    mPresets.MakePresetCurrent();
    EXPECT_EQ(Value("P1"), 0.25f);
}

TEST_F(LocalPresetReseterTest, StateRestores)
{
    ASSERT_EQ(ReadReseter(), "");
    WritePreset(R"(<param value="0.25"/><param value="0.75"/>)");
    // With the controller initialised, a restored state obeys the enable parameter like any other
    // preset change, so P1 keeps 0.
    Set("Enable", 0.0f);
    mController.SetRestoringState(true);
    mPresets.MakePresetCurrent();
    EXPECT_EQ(Value("P1"), 0.0f);
    // A state restored before initialisation reloads even with the enable parameter off.
    mController.SetInitialized(false);
    mPresets.MakePresetCurrent();
    EXPECT_EQ(Value("P1"), 0.25f);
}

TEST_F(LocalPresetReseterTest, BadFilesWriteNothing)
{
    // An unknown enable parameter is accepted and does not hold the load back: the first preset
    // change below gets as far as counting the values.
    ASSERT_EQ(ReadReseter("NoSuchParameter"), "");
    TestSupport::LogCapture capture;
    // Three values for two parameters: the count must match before anything is written.
    WritePreset(R"(<param value="1"/><param value="1"/><param value="1"/>)");
    mPresets.MakePresetCurrent();
    EXPECT_TRUE(capture.Contains("LocalPresetReseter", LogLevel::Error,
                                 "Error, the number of params declared does not correspond"));
    capture.Clear();
    // The count matches but the second value is absent. Nothing is logged, and P1 must not receive
    // its value either, as the check at the end shows.
    WritePreset(R"(<param value="1"/><param/>)");
    mPresets.MakePresetCurrent();
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
    // The param node is never closed, so parsing fails. The failure has to end in the log, since
    // an exception would escape into the preset change.
    WritePreset(R"(<param value="1">)");
    EXPECT_NO_THROW(mPresets.MakePresetCurrent());
    EXPECT_TRUE(
        capture.Contains("LocalPresetReseter", LogLevel::Error, " Error on opening XML file ("));
    // Local presets are small: a file above 1 MiB is not read.
    capture.Clear();
    // The content is valid and has the right count; the 1048576 spaces plus the markup push it
    // past the limit, so size is the sole reason for the error.
    WritePreset(R"(<param value="1"/><param value="1"/>)" + std::string(1 << 20, ' '));
    mPresets.MakePresetCurrent();
    EXPECT_TRUE(
        capture.Contains("LocalPresetReseter", LogLevel::Error, " Error on opening XML file ("));
    // Checked once for all the files above, since a write by one of them would still show here.
    EXPECT_EQ(Value("P1"), 0.0f);
    EXPECT_EQ(Value("P2"), 0.0f);
}

TEST_F(LocalPresetReseterTest, Refusals)
{
    EXPECT_EQ(Read(R"(<rootnode><local_preset_reseter path="x" reset-enable-param="Enable">
        <param name="Nope"/></local_preset_reseter></rootnode>)"),
              "[LocalPresetReseter] preset parameter not found: Nope");
    EXPECT_EQ(Read(R"(<rootnode><local_preset_reseter path="x" reset-enable-param="Enable">
        <param name="Blob"/></local_preset_reseter></rootnode>)"),
              "[LocalPresetReseter] preset parameters must be floats: Blob");
    EXPECT_EQ(Read(R"(<rootnode><local_preset_reseter reset-enable-param="Enable"/></rootnode>)"),
              "local_preset_reseter: Attribute (path) required not defined");
    EXPECT_EQ(Read(R"(<rootnode><local_preset_reseter path="x"/></rootnode>)"),
              "local_preset_reseter: Attribute (reset-enable-param) required not defined");
    // No separator is added after a drive colon or an empty folder, and a slash that starts the
    // second part is not doubled.
    EXPECT_EQ(LocalPresetReseter::JoinPath("C:", "a\\b"), "C:a/b");
    EXPECT_EQ(LocalPresetReseter::JoinPath("", "b"), "b");
    EXPECT_EQ(LocalPresetReseter::JoinPath("a", "/b"), "a/b");
}
} // namespace
