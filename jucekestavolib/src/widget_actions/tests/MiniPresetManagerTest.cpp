// The "mini_preset_manager" action built from GUI XML by the actions' test builder over the test
// parameter model, with real files in a temporary folder, a recording undo history and a real
// message popup built from the same document.

#include "widget_actions/MiniPresetManager.h"

#include "FolderOnlySamplesManager.h"
#include "Preset/IPresetManager.h"
#include "StandInUndoSystem.h"
#include "actions/tests/UiActionsFixture.h"
#include "actions/tests/UndoRecorder.h"
#include "math/mapping/ValueRange.h"
#include "widget_actions/WidgetActions.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/IButton.h"

#include <boost/any.hpp>
#include <filesystem>
#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;
using FolderOnlySamples = TestSupport::FolderOnlySamplesManager;

// The numbers themselves matter: one test compares the ids the manager binds, written as text,
// with "20", "21", "22", "26" and "27", and the undo tests compare restore orders the same way.
// Renumbering a parameter means changing those lists too.
constexpr int32_t kFreq = 20;
constexpr int32_t kMode = 21;
constexpr int32_t kBlob = 22;
constexpr int32_t kSample = 23;
constexpr int32_t kLoad = 24;
constexpr int32_t kLoading = 25;
constexpr int32_t kPanel = 26;
constexpr int32_t kPresetLevel = 27;

// The outer title is the name Popup() looks up, so renaming it would make Shown() return "" and
// hide error messages from the tests.
const char* const kPopup = R"(
    <message-popup title="MessagePopup" x="20" y="20" w="360" h="200" bg-color="#FF202428"
                   border-color="#FF5A6470" border-thickness="2" rounded-corners="15"
                   rounded-corners-size="10">
      <label title="MessagePopup Title" x="20" y="12" w="320" h="28" text-justify="l"
             text-color="#FFFFFFFF" fontsize="18"/>
      <label title="MessagePopup Message" x="20" y="50" w="320" h="100" text-justify="tl"
             text-multiline="true" text-color="#FFD0D4D8" fontsize="14"/>
      <ibutton title="MessagePopup Buttons 1" x="240" y="160" w="100" h="28" bg-color="#FF3A4450"
               border-color="#FF5A6470" border-thickness="1" rounded-corners="15"
               rounded-corners-size="6" text-color="#FFFFFFFF" fontsize="14"/>
    </message-popup>)";

// The ordinary keys: a continuous, a discrete, a data and a sample path parameter.
const char* const kKeys = R"(<param key="F" name="Freq"/><param key="M" name="Mode"/>
    <param key="B" name="Blob"/><param key="S" name="Sample"/>)";

/** An undo history that keeps the changes it is given and the recording switch's moves. */
class RecordingUndo : public TestSupport::StandInUndoSystem
{
public:
    // One call of AddLambdaChange. Tests run the two functions by hand, which lets them put values
    // between the load, the undo and the redo.
    struct Change
    {
        std::function<bool()> mRedo;
        std::function<bool()> mUndo;
        std::string mName;
        // The state of the switch at the moment the change arrived. A load turns recording off
        // while it sets values, so this tells whether the step was added outside that stretch.
        bool mRecordingWhenAdded = false;
    };

    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& name) override
    {
        // The braces fill Change by member order, so redo must stay first and undo second; both
        // have the same type and a swap would still compile.
        mChanges.push_back({std::move(redo), std::move(undo), name, mEnabled});
    }

    bool IsEnabled() const override { return mEnabled; }

    void SetEnabled(bool enabled) override
    {
        mEnabled = enabled;
        // Each call is logged, even one that leaves the state as it was. A load started with
        // recording already off therefore still leaves an "off" here, and a missing "on" shows
        // that the switch was not turned back on.
        mSwitches.push_back(enabled ? "on" : "off");
    }

    std::vector<Change> mChanges;
    Strings mSwitches;
    bool mEnabled = true;
};

// Keeps zero bytes, so expected strings that contain them must be made with an explicit length.
std::string Bytes(const std::vector<uint8_t>& data)
{
    return std::string(data.begin(), data.end());
}

// Takes the characters without a terminating zero; a test that wants zero padding passes a string
// whose length includes it.
std::vector<uint8_t> ToData(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A mini preset file with these "param" elements.
std::string FileWith(const std::string& params)
{
    // The text goes in unescaped, so a caller writes XML escapes itself, and can also put
    // malformed or unusual elements in on purpose.
    return R"(<?xml version="1.0" encoding="utf-8"?><rootnode>)" + params + "</rootnode>";
}

// Fills the model, builds the XML, calls the manager's slots by name and reads the outcome from
// the parameters, the files and the popup. Each test gets a fresh model, since the test framework
// makes a new fixture object for each one.
class MiniPresetManagerTest : public UiActionsFixture
{
protected:
    // The parameters are added here, before any build, because the XML refers to them by name.
    // Starting values differ from the defaults given here, which lets a test tell "kept" from
    // "reset".
    MiniPresetManagerTest()
    {
        TestSupport::TestParameter& freq = mModel.AddParameter(kFreq, "Freq");
        freq.mRange = MappingTools::ValueRange(20.0f, 20000.0f, 1, 1.0f);
        // The model holds normalized values: 440 in a range of 20 to 20000 is 420 / 19980, about
        // 0.021021, the number the read cases expect.
        freq.mValue = freq.mRange.ToNormalized(440.0f);
        freq.mDefault = 0.25f;
        freq.mResetable = true;
        TestSupport::TestParameter& mode = mModel.AddParameter(kMode, "Mode");
        // Three items sit at 0, 0.5 and 1 in normalized form, so the starting 1.0 is "Pulse" and a
        // test that writes 0.5 selects "Square".
        mode.mItems = {"Saw", "Square", "Pulse"};
        mode.mValue = 1.0f;
        mode.mResetable = true;
        TestSupport::TestParameter& blob = mModel.AddParameter(kBlob, "Blob");
        blob.mIsData = true;
        // The length is what the read cases check against: shorter decoded data is filled with
        // zeros to four bytes and longer data is cut.
        blob.mDataLength = 4;
        blob.mData = {1, 2, 3, 4};
        blob.mResetable = true;
        TestSupport::TestParameter& sample = mModel.AddParameter(kSample, "Sample");
        sample.mIsData = true;
        sample.mIsFilePath = true;
        sample.mData = ToData("/S/a/b.wav");
        sample.mDataLength = static_cast<int32_t>(sample.mData.size());
        sample.mResetable = true;
        // An empty path: data without bytes.
        mModel.AddParameter(kLoad, "Load").mIsData = true;
        mModel.AddParameter(kLoading, "Loading");
        TestSupport::TestParameter& panel = mModel.AddParameter(kPanel, "Panel");
        // The parameter the conditions depend on. "A" is 0, "B" is 0.5 and "C" is 1.
        panel.mItems = {"A", "B", "C"};
        TestSupport::TestParameter& level = mModel.AddParameter(kPresetLevel, "Level");
        level.mValue = 0.7f;
        // Unlike the starting 0.7, so a load that resets this key shows up even when the file does
        // not contain it.
        level.mDefault = 0.5f;
        level.mResetable = true;

        // The folder slots are expected to put this path in front of their argument. The closing
        // slash is part of the text that GetResourcesFolder() is compared with.
        Resources::GetInstance().AddNewResourcesPath(mTemp.Path().string() + "/res/");
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            RegisterFrameWidgets(catalogue);
            RegisterDialogWidgets(catalogue);
            RegisterWidgetActions(catalogue);
        };
    }

    // This body runs before the base class's members are destroyed, so the builder and then the
    // widget tree go while the model and the temporary folder still exist.
    ~MiniPresetManagerTest() override
    {
        mBuilder.reset();
        mRoot.reset();
    }

    // The manager "M" with these attributes and children, beside the message popup.
    bool BuildManager(const std::string& attributes, const std::string& children = kKeys,
                      bool withPopup = true)
    {
        // The attributes land inside the opening tag and the children between the tags. False
        // means either that the build failed, with the reason in Error(), or that "M" is not a
        // MiniPresetManager. A test may call this again; mManager then points to the newly built
        // action.
        if (!Build(withPopup ? kPopup : "", R"(<mini_preset_manager title="M" )" + attributes +
                                                ">" + children + "</mini_preset_manager>"))
        {
            return false;
        }
        mManager = ActionAs<MiniPresetManager>("M");
        return mManager != nullptr;
    }

    // A failed assertion here leaves this helper but not the test that called it. The cast needs
    // the stored type to match exactly; a slot with another signature throws boost::bad_any_cast.
    void CallSlot(const std::string& name, const std::string& argument)
    {
        RegistryEntry entry;
        ASSERT_TRUE(mManager->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(const std::string&)>>(entry.value)(argument);
    }

    // Gives the model's own object, so a test can write a value directly. Such a write does not
    // tell the manager anything; tests of the load parameter call UpdateViewFromModel themselves
    // afterwards.
    TestSupport::TestParameter& Param(int32_t id) { return mModel.Parameter(id); }

    // Null when the document was built without the popup, or when the name belongs to a component
    // of another type.
    MessagePopup* Popup() const
    {
        return dynamic_cast<MessagePopup*>(mBuilder->FindRegisteredComponent("MessagePopup"));
    }

    // The popup's message, or "" while the popup is closed.
    std::string Shown() const
    {
        MessagePopup* popup = Popup();
        // All three cases read as "", so an empty result means that no error is on show, not that
        // a popup exists. The test without a popup therefore checks parameter values instead.
        if (popup == nullptr || !popup->isVisible() || popup->GetMessage() == nullptr)
        {
            return {};
        }
        return popup->GetMessage()->GetText();
    }

    // Called between two steps of one test, so that the next Shown() cannot return the message of
    // the earlier step.
    void ClosePopup() const
    {
        if (MessagePopup* popup = Popup())
        {
            popup->setVisible(false);
        }
    }

    // The calls the parameter model saw for one parameter since the last Take.
    Strings CallsOf(int32_t id)
    {
        // The recorded calls are only read, not emptied; a test clears mModel.mCalls itself just
        // before the step it wants to look at.
        Strings calls;
        const std::string suffix = " " + std::to_string(id);
        for (const std::string& call : mModel.mCalls)
        {
            // The id has to stand as a whole word, followed by a space or ending the text. Id 20
            // is found in "SetValue 20 0.5" and in a text ending in " 20", but not in one holding
            // " 200".
            if (call.find(suffix + " ") != std::string::npos ||
                (call.size() >= suffix.size() &&
                 call.compare(call.size() - suffix.size(), suffix.size(), suffix) == 0))
            {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // Messages are compared as a whole, so the wording, the spelling and the ". " after the path
    // have to match the manager's text letter for letter.
    static std::string LoadError(const std::string& path, const std::string& what)
    {
        return "An error occured when loading file " + path + ". " + what;
    }

    // Gives the path without creating anything, which suits files that must be missing or that the
    // manager is to write; mTemp.Write creates the file and returns its path.
    std::string File(const std::string& name) const { return mTemp.File(name); }

    // Set by BuildManager and not owned. It must not be used after mBuilder is reset or after
    // another build has replaced the action.
    MiniPresetManager* mManager = nullptr;
};

// Fixes the written format byte for byte. A continuous key holds its real value and the normalized
// one, a discrete key its item text and the normalized value, a data key Base64, and a path key
// plain text. No samples manager is set, so the path stays absolute.
TEST_F(MiniPresetManagerTest, TheFileHoldsTheVersionAndEveryKeyInOrderWithItsValueByKind)
{
    ASSERT_TRUE(BuildManager("")) << Error();
    const std::string path = File("presets/one.xml");
    CallSlot("SavePreset", path);
    EXPECT_EQ(Shown(), "");

    const float freq = Param(kFreq).mValue;
    char normalized[32];
    // Formats the model's float in the same way as the file, so the expected text follows the
    // range's mapping and not a number typed in here.
    std::snprintf(normalized, sizeof(normalized), "%f", static_cast<double>(freq));
    EXPECT_EQ(TestSupport::TempFolder::Read(path),
              std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<rootnode>\n"
                          "\t<instrument_version value=\"2.13.4.6366\"/>\n"
                          "\t<param key=\"F\" value=\"440.000000\" normalized=\"") +
                  normalized +
                  "\"/>\n"
                  "\t<param key=\"M\" value=\"Pulse\" normalized=\"1.000000\"/>\n"
                  "\t<param key=\"B\" value=\"AQIDBA==\"/>\n"
                  "\t<param key=\"S\" value=\"/S/a/b.wav\"/>\n"
                  "</rootnode>\n\n");

    // Read back: every key comes back to what was saved.
    Param(kFreq).mValue = 0.9f;
    // Each key is moved away from its saved value first; otherwise a load that did nothing would
    // pass the checks below.
    Param(kMode).mValue = 0.0f;
    Param(kBlob).mData = {7, 7, 7, 7};
    Param(kSample).mData = ToData("/other.wav");
    CallSlot("LoadPreset", path);
    EXPECT_EQ(Shown(), "");
    // The frequency has gone through the text "440.000000" and back to a normalized float, so it
    // is compared with a tolerance. The item, the bytes and the path come back exactly.
    EXPECT_FLOAT_EQ(Param(kFreq).mValue, freq);
    EXPECT_EQ(Param(kMode).mValue, 1.0f);
    EXPECT_EQ(Param(kBlob).mData, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Bytes(Param(kSample).mData), "/S/a/b.wav");
}

// One "param" element to load and what its parameter must hold afterwards.
struct ReadCase
{
    const char* mKey;
    // Pasted raw into the attribute, so entities and character references are expanded by the XML
    // reader before the manager sees the value.
    const char* mValue;
    const char* mSamplesFolder; // null: the build has no samples manager
    // The result of the load: 0 shows no message, 3 shows "File content is corrupted.".
    int32_t mCode;
    // The data of the key's parameter afterwards, or for a float parameter its value as "%f".
    std::string mAfter;
};

// Failing rows end at the reset state, 0.25 for F and no bytes for B and S, because the keys are
// reset before the values are read. Text must be a number from start to end: "440.0x" and " 440"
// fail. With a samples folder, ".." fails as a whole path part, so "a/../../x.wav" is refused
// while "a/..b/c.wav" passes. Without a folder the path is taken as it stands, apart from
// backslashes turned into slashes.
const ReadCase kReadCases[] = {
    {"F", "440.000000", nullptr, 0, "0.021021"},
    {"F", "20000", nullptr, 0, "1.000000"},
    {"F", "abc", nullptr, 3, "0.250000"},
    {"F", "440.0x", nullptr, 3, "0.250000"},
    {"F", " 440", nullptr, 3, "0.250000"},
    {"F", "1e400", nullptr, 3, "0.250000"},
    {"M", "Square", nullptr, 0, "0.500000"},
    {"M", "Pulse", nullptr, 0, "1.000000"},
    // An item the parameter no longer has reads as the first one.
    {"M", "Triangle", nullptr, 0, "0.000000"},
    // Base64, padded with zeros or cut to the parameter's four bytes.
    {"B", "AQI=", nullptr, 0, std::string("\x01\x02\x00\x00", 4)},
    {"B", "AQIDBAUG", nullptr, 0, std::string("\x01\x02\x03\x04", 4)},
    {"B", "", nullptr, 0, std::string(4, '\0')},
    {"B", "!!!!", nullptr, 3, ""},
    // Sample paths: relative to the samples folder, or as they are without one.
    {"S", "a/b.wav", "/S/", 0, "/S/a/b.wav"},
    {"S", "a\\b.wav", "/S/", 0, "/S/a/b.wav"},
    {"S", "", "/S/", 0, ""},
    {"S", "/x/y.wav", nullptr, 0, "/x/y.wav"},
    {"S", "..\\x.wav", nullptr, 0, "../x.wav"},
    {"S", "/etc/passwd", "/S/", 3, ""},
    {"S", "a/../../x.wav", "/S/", 3, ""},
    {"S", "..", "/S/", 3, ""},
    {"S", "a/..b/c.wav", "/S/", 0, "/S/a/..b/c.wav"},
    {"S", "caf\xC3\xA9 &amp; &lt;b&gt;.wav", "/S/", 0, "/S/caf\xC3\xA9 & <b>.wav"},
    {"S", "&#x61;&#0;/../x", "/S/", 3, ""},
};

class MiniPresetReadTest : public MiniPresetManagerTest,
                           public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(MiniPresetReadTest, AValueReadsByItsParametersKindOrFailsWithCodeThree)
{
    const ReadCase& row = GetParam();
    // Declared outside the branch so that the samples manager is still alive when the load below
    // uses the folder; the fixture holds a plain pointer to it.
    std::unique_ptr<FolderOnlySamples> samples;
    if (row.mSamplesFolder != nullptr)
    {
        samples = std::make_unique<FolderOnlySamples>(row.mSamplesFolder);
        // Set before the build, which hands the samples manager on to the action.
        mSamples = samples.get();
    }
    ASSERT_TRUE(BuildManager("")) << Error();
    const std::string path =
        mTemp.Write("in.xml", FileWith(std::string("<param key=\"") + row.mKey + "\" value=\"" +
                                       row.mValue + "\"/>"));
    // Started right before the load, so messages from the build are not mistaken for messages of
    // the load.
    TestSupport::LogCapture log;
    CallSlot("LoadPreset", path);

    EXPECT_EQ(Shown(), row.mCode == 0 ? "" : LoadError(path, "File content is corrupted."));
    // Turns the key letter into its position in kKeys: "B" is at 2 in "FMBS", and the third key is
    // Blob. The letters must follow the order of kKeys, or the wrong parameter is checked.
    const int32_t id = mManager->GetKeys().at(std::string("FMBS").find(row.mKey)).paramId;
    const TestSupport::TestParameter& parameter = Param(id);
    if (parameter.mIsData)
    {
        EXPECT_EQ(Bytes(parameter.mData), row.mAfter);
    }
    else
    {
        char value[32];
        std::snprintf(value, sizeof(value), "%f", static_cast<double>(parameter.mValue));
        EXPECT_EQ(value, row.mAfter);
    }
    // The popup gives the same text for any unreadable value, so the log is checked for the place
    // and the key that failed.
    if (row.mCode != 0 && std::string(row.mKey) == "F")
    {
        EXPECT_TRUE(log.Contains("MiniPresetManager", LogLevel::Error, "MiniPresetManager.cpp:"))
            << log.Dump();
        EXPECT_TRUE(log.Contains("MiniPresetManager", LogLevel::Error,
                                 " [ReadAndNotifyValue]  cannot decode float value for key F"))
            << log.Dump();
    }
    if (row.mCode != 0 && std::string(row.mKey) == "B")
    {
        EXPECT_TRUE(log.Contains("MiniPresetManager", LogLevel::Error,
                                 " [ReadAndNotifyValue]  cannot decode data for key B"))
            << log.Dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Values, MiniPresetReadTest, ::testing::ValuesIn(kReadCases));

// Saving strips the samples folder from the path and loading puts it back, so a preset still fits
// when the folder lies elsewhere.
TEST_F(MiniPresetManagerTest, SamplePathsAreStoredRelativeToTheSamplesFolderAndCutTo256Bytes)
{
    FolderOnlySamples samples("/S/");
    mSamples = &samples;
    ASSERT_TRUE(BuildManager(R"(load="Load")")) << Error();
    EXPECT_EQ(mManager->GetSamplesFolder(), "/S/");
    const std::string path = File("s.xml");
    CallSlot("SavePreset", path);
    EXPECT_THAT(TestSupport::TempFolder::Read(path),
                ::testing::HasSubstr(R"(<param key="S" value="a/b.wav"/>)"));

    // A fixed-size path parameter pads its text with zero bytes: the file holds the text.
    Param(kSample).mData = ToData(std::string("/S/c.wav\0\0\0\0", 12));
    // The data is twelve bytes: eight of "/S/c.wav" and four zeros. The file must hold "c.wav"
    // alone.
    CallSlot("SavePreset", path);
    EXPECT_THAT(TestSupport::TempFolder::Read(path),
                ::testing::HasSubstr(R"(<param key="S" value="c.wav"/>)"));

    // A value longer than 256 bytes is cut to 256, the folder counted.
    const std::string longName(300, 'x');
    mTemp.Write("long.xml", FileWith("<param key=\"S\" value=\"" + longName + "\"/>"));
    CallSlot("LoadPreset", File("long.xml"));
    // The folder and the name make 303 bytes, so what stays is "/S/" and 253 times "x".
    EXPECT_EQ(Bytes(Param(kSample).mData), ("/S/" + longName).substr(0, 256));
}

// With no folder to take off or put in front, the absolute path has to come through a save and a
// load unchanged. The data is cleared in between so that the load must bring it back.
TEST_F(MiniPresetManagerTest, WithoutSamplesFolderPathsAreStoredAndReadUnchanged)
{
    ASSERT_TRUE(BuildManager("")) << Error();
    EXPECT_EQ(mManager->GetSamplesFolder(), "");
    const std::string path = File("s.xml");
    CallSlot("SavePreset", path);
    Param(kSample).mData.clear();
    CallSlot("LoadPreset", path);
    EXPECT_EQ(Bytes(Param(kSample).mData), "/S/a/b.wav");
}

// A whole file as it lies on disk, with the code its load must give.
struct BadFileCase
{
    // Also becomes the name of the test case, so it has to be unique and made of letters, digits
    // or underscores.
    const char* mName;
    std::string mContent;
    int32_t mCode;
    bool mReset; // the resettable keys went to their defaults
};

// Nests loops of about a thousand rounds each around a single element. At depth 3 that would be
// about a thousand million elements from a tiny file, which the manager has to stop instead of
// expanding.
std::string Loops(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
    {
        // Each level gets its own variable name, I0, I1 and so on, so that the inner loops do not
        // reuse the outer one's.
        text += "<for src=\"I" + std::to_string(i) + "\" from=\"0\" to=\"999\">";
    }
    text += "<param key=\"M\" value=\"Saw\"/>";
    for (int i = 0; i < depth; ++i)
    {
        text += "</for>";
    }
    return text;
}

// Code 2 means that no document came out of the file, and the keys keep their values. Once the
// document has parsed, the keys are reset, whatever happens to the values later. "NotUtf8" gives
// code 0 because its key matches none of the manager's and is skipped. In "Doctype" the entity
// does not turn into 30, so the value fails. "Binary" needs the explicit length of 15, since its
// first byte is zero.
const BadFileCase kBadFiles[] = {
    {"OtherRoot", R"(<?xml version="1.0"?><root><param key="F" value="30"/></root>)", 2, false},
    {"Empty", "", 2, false},
    {"NotXml", "this is no XML at all", 2, false},
    {"Truncated", R"(<?xml version="1.0"?><rootnode><param key="F" value="3)", 2, false},
    {"Binary", std::string("\x00\xFF\x13\x37<rootnode/>", 15), 2, false},
    {"NotUtf8", "<rootnode><param key=\"\xFF\xFE\" value=\"\xC0\xAF\"/></rootnode>", 0, true},
    {"UnknownEntity", R"(<rootnode><param key="F" value="&bogus;"/></rootnode>)", 3, true},
    {"Doctype",
     R"(<!DOCTYPE r [<!ENTITY e "30">]><rootnode><param key="F" value="&e;"/></rootnode>)", 3,
     true},
    {"TooDeep",
     "<rootnode>" +
         []
         {
             // Opens 300 elements and closes them all, so the text is well-formed and the expected
             // failure comes from its depth alone.
             std::string text;
             for (int i = 0; i < 300; ++i)
             {
                 text += "<a>";
             }
             for (int i = 0; i < 300; ++i)
             {
                 text += "</a>";
             }
             return text;
         }() +
         "</rootnode>",
     2, false},
    {"LoopsBeyondTheCaps", "<rootnode>" + Loops(3) + "</rootnode>", 3, true},
    {"UnknownConstant", R"(<rootnode><param key="F" value="${NOPE}"/></rootnode>)", 3, true},
};

class MiniPresetBadFileTest : public MiniPresetManagerTest,
                              public ::testing::WithParamInterface<BadFileCase>
{
};

// Checks both the message and whether the parameters were touched, since a file that cannot be
// parsed must not cost the user the current values.
TEST_P(MiniPresetBadFileTest, ABadFileGivesItsCodeAndResetsOnlyOnceParsed)
{
    const BadFileCase& row = GetParam();
    ASSERT_TRUE(BuildManager("")) << Error();
    const std::string path = mTemp.Write("bad.xml", row.mContent);
    TestSupport::LogCapture log;
    CallSlot("LoadPreset", path);
    // Indexed by the code. The first two entries are placeholders: code 0 is handled before the
    // lookup and no row uses 1.
    const char* const texts[] = {"", "", "File could not be opened.", "File content is corrupted."};
    EXPECT_EQ(Shown(), row.mCode == 0 ? "" : LoadError(path, texts[row.mCode]));
    // The default is 0.25 and the starting value about 0.021, so this comparison alone tells a
    // reset from a kept value. For the data parameter, a reset leaves no bytes.
    EXPECT_EQ(Param(kFreq).mValue == 0.25f, row.mReset) << Param(kFreq).mValue;
    EXPECT_EQ(Param(kBlob).mData.empty(), row.mReset);
    if (row.mCode == 2)
    {
        EXPECT_EQ(Param(kMode).mValue, 1.0f) << "no key reset";
    }
    // Without this check, the row would also pass if the load had failed for some other reason
    // than the limit on expansions.
    if (std::string(row.mName) == "LoopsBeyondTheCaps")
    {
        EXPECT_TRUE(log.Contains("MiniPresetManager", LogLevel::Error, "past 250000 expansions"))
            << log.Dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MiniPresetBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFileCase>& row)
                         { return std::string(row.param.mName); });

// A key the manager does not know is no error, which lets a file with extra keys load. An element
// without its key or its value makes the load fail with code 3, yet the elements around it still
// take effect.
TEST_F(MiniPresetManagerTest, UnknownKeysAreSkippedAndAMissingValueFailsWhileTheOthersApply)
{
    ASSERT_TRUE(BuildManager("")) << Error();
    const std::string path = mTemp.Write(
        "partial.xml", FileWith(R"(<param key="Nope" value="1"/><param key="M" value="Saw"/>)"));
    CallSlot("LoadPreset", path);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Param(kMode).mValue, 0.0f);

    // The file's arrays and loops expand as in GUI XML, and every element is read.
    const std::string broken =
        mTemp.Write("broken.xml", FileWith(R"(<param key="F"/><param value="Saw"/>
                    <for src="K" in="M">
                      <param key="${K}" value="Pulse"/>
                    </for>
                    <param key="F" value="abc"/><param key="B" value="BQUFBQ=="/>)"));
    CallSlot("LoadPreset", broken);
    EXPECT_EQ(Shown(), LoadError(broken, "File content is corrupted."));
    // The loop runs once with K as "M", so "${K}" sets Mode to "Pulse". The data key after the
    // failing elements is read as well: "BQUFBQ==" is four bytes of 5.
    EXPECT_EQ(Param(kMode).mValue, 1.0f);
    EXPECT_EQ(Param(kBlob).mData, (std::vector<uint8_t>{5, 5, 5, 5}));
    EXPECT_EQ(Param(kFreq).mValue, 0.25f) << "reset, and its values failed";
}

// A missing file is found before any key is reset, and a failed save must leave what is already on
// disk alone.
TEST_F(MiniPresetManagerTest, AMissingFileGivesCodeTwoAndAFailedSaveCodeFiveWithTheFileKept)
{
    ASSERT_TRUE(BuildManager("")) << Error();
    const std::string missing = File("nowhere/none.xml");
    CallSlot("LoadPreset", missing);
    EXPECT_EQ(Shown(), LoadError(missing, "File could not be opened."));
    EXPECT_EQ(Param(kFreq).mValue, Param(kFreq).mRange.ToNormalized(440.0f)) << "no reset";
    ClosePopup();

    // A save into folders that do not exist creates them.
    const std::string deep = File("a/b/c/new.xml");
    CallSlot("SavePreset", deep);
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(deep));

    // A target whose temporary file cannot be made (the name is too long for it) fails and
    // leaves the existing file as it was.
    const std::string kept = mTemp.Write(std::string(250, 'k') + ".xml", "old content");
    // The name has 254 characters, which still fits the usual limit of 255 bytes for a file name,
    // so the old file can exist. The longer name of the temporary file does not fit, and the save
    // stops before it touches the target.
    CallSlot("SavePreset", kept);
    EXPECT_EQ(Shown(),
              "An error occured when saving file " + kept + ". File could not be written on disk.");
    EXPECT_EQ(TestSupport::TempFolder::Read(kept), "old content");
    ClosePopup();

    // A folder that is a file cannot be made either.
    mTemp.Write("plain", "x");
    // "plain" is an ordinary file, so no folder can be created under it, and the save must report
    // that instead of failing silently.
    const std::string underFile = File("plain/sub/p.xml");
    CallSlot("SavePreset", underFile);
    EXPECT_EQ(Shown(), "An error occured when saving file " + underFile +
                           ". File could not be written on disk.");
}

// The good value comes before the bad one, so this also shows that a later failure does not take
// back a value already applied.
TEST_F(MiniPresetManagerTest, WithoutAPopupErrorsAreDroppedAndTheValuesReadStay)
{
    ASSERT_TRUE(BuildManager("", kKeys, false)) << Error();
    const std::string path = mTemp.Write(
        "half.xml", FileWith(R"(<param key="M" value="Saw"/><param key="F" value="x"/>)"));
    CallSlot("LoadPreset", path);
    EXPECT_EQ(Param(kMode).mValue, 0.0f);
}

// The condition attributes as written in the XML, and the list of values the manager must make of
// them.
struct ConditionCase
{
    const char* mAttributes;
    Strings mValues;
};

// Reading starts at "value", or at "value1" if there is no "value", and goes on with "value2". So
// "value" next to "value1" gives "A" alone, a missing "value3" keeps "value4" from being read, and
// an empty "value2" ends the list like a missing one. Constants are expanded first: "${FIRST}"
// gives "B".
const ConditionCase kConditionCases[] = {
    {R"(value="A" value2="B")", {"A", "B"}},
    {R"(value1="A" value2="B")", {"A", "B"}},
    {R"(value="A" value1="B")", {"A"}},
    {R"(value="A" value2="B" value4="C")", {"A", "B"}},
    {R"(value1="A" value2="" value3="C")", {"A"}},
    {R"(value="${FIRST}" value2="C")", {"B", "C"}},
};

class MiniPresetConditionTest : public MiniPresetManagerTest,
                                public ::testing::WithParamInterface<ConditionCase>
{
};

// Calls Build directly because it needs the third argument for the constant, so mManager stays
// null here and a local pointer is used.
TEST_P(MiniPresetConditionTest, ConditionValuesStartAtValueOrValue1AndStopAtAGap)
{
    ASSERT_TRUE(Build("",
                      std::string(R"(<mini_preset_manager title="M"><condition param="Panel" )") +
                          GetParam().mAttributes +
                          R"(><param key="L" name="Level"/></condition></mini_preset_manager>)",
                      R"(<string name="FIRST" value="B"/>)"))
        << Error();
    auto* manager = ActionAs<MiniPresetManager>("M");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetKeys().size(), 1u);
    ASSERT_EQ(manager->GetKeys()[0].conditions.size(), 1u);
    EXPECT_EQ(manager->GetKeys()[0].conditions[0].paramId, kPanel);
    EXPECT_EQ(manager->GetKeys()[0].conditions[0].values, GetParam().mValues);
}

INSTANTIATE_TEST_SUITE_P(Forms, MiniPresetConditionTest, ::testing::ValuesIn(kConditionCases));

// A key is saved only if its own condition and each condition around it hold. A reset ignores
// conditions, while the undo snapshot follows them.
TEST_F(MiniPresetManagerTest, KeysUnderConditionsAreSavedOnlyWhileTheyHoldAndAlwaysReset)
{
    ASSERT_TRUE(BuildManager(R"(undo-redo-transaction="true")",
                             R"(<param key="F" name="Freq"/>
                                <condition param="Panel" value="A">
                                  <param key="L" name="Level"/>
                                  <condition param="Mode" value1="Square" value2="Pulse">
                                    <param key="B" name="Blob"/>
                                  </condition>
                                </condition>)"))
        << Error();
    const std::vector<MiniPresetKey>& keys = mManager->GetKeys();
    ASSERT_EQ(keys.size(), 3u);
    // Blob lies inside both conditions, so it carries both, while the frequency key outside them
    // has none.
    EXPECT_EQ(keys[2].conditions.size(), 2u) << "outermost first";
    EXPECT_EQ(keys[2].conditions[0].paramId, kPanel);
    EXPECT_EQ(keys[2].conditions[1].paramId, kMode);
    // The bound ids ascend without repeats.
    Strings bound;
    // The manager binds the parameters of its conditions as well as those of its keys: 26 and 21
    // are here only because conditions name them. The load and loading parameters are missing
    // because this build names neither.
    for (size_t i = 0; i < mManager->GetEntryCount(); ++i)
    {
        bound.push_back(std::to_string(mManager->GetEntry(i).mParamId));
    }
    EXPECT_EQ(bound, (Strings{"20", "21", "22", "26", "27"}));

    const std::string path = File("c.xml");
    Param(kPanel).mValue = 0.0f; // A
    CallSlot("SavePreset", path);
    EXPECT_THAT(TestSupport::TempFolder::Read(path),
                ::testing::HasSubstr(R"(<param key="L" value="0.700000")"));
    // Panel is "A" and Mode still has its starting "Pulse", one of the inner condition's values,
    // so both conditions hold and the data key is written.
    EXPECT_THAT(TestSupport::TempFolder::Read(path), ::testing::HasSubstr(R"(key="B")"));

    Param(kPanel).mValue = 0.5f; // B
    CallSlot("SavePreset", path);
    const std::string text = TestSupport::TempFolder::Read(path);
    EXPECT_THAT(text, ::testing::HasSubstr(R"(key="F")"));
    // With Panel at "B" the outer condition fails. That drops the data key too, although its own
    // inner condition still holds.
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr(R"(key="L")")));
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr(R"(key="B")")));

    // Loading resets the keys whatever their conditions, and the undo snapshot holds only those
    // whose conditions hold.
    RecordingUndo undo;
    UndoPresets presets;
    presets.mUndo = &undo;
    // The action is already built, so the undo history is given to the existing builder. The saves
    // above needed none.
    mBuilder->mPresets = &presets;
    Param(kFreq).mValue = 0.9f;
    CallSlot("LoadPreset", path);
    EXPECT_EQ(Param(kPresetLevel).mValue, 0.5f);
    EXPECT_TRUE(Param(kBlob).mData.empty());
    ASSERT_EQ(undo.mChanges.size(), 1u);
    // Values are changed again after the load so that the undo has something to put back. Level's
    // 0.1 must survive, because its condition did not hold when the snapshot was taken.
    Param(kPresetLevel).mValue = 0.1f;
    Param(kFreq).mValue = 0.3f;
    mModel.mCalls.clear();
    undo.mChanges[0].mUndo();
    EXPECT_EQ(Param(kFreq).mValue, 0.9f);
    EXPECT_EQ(Param(kPresetLevel).mValue, 0.1f) << "not in the snapshot";
    EXPECT_TRUE(CallsOf(kPresetLevel).empty());
}

// XML that must not build, and the text that its error must contain.
struct CreationCase
{
    const char* mName;
    const char* mAttributes;
    const char* mChildren;
    const char* mError;
};

// The rows cover key names repeated across condition levels, conditions without a usable first
// value, on a continuous parameter or with an item the parameter lacks, and a load parameter that
// holds no data. These mistakes end the build, so they surface before any preset is read.
const CreationCase kCreationErrors[] = {
    {"RepeatedKey", "", R"(<param key="K" name="Freq"/><param key="K" name="Mode"/>)",
     "[MiniPresetManager] Key: K already found. [M]"},
    {"RepeatedKeyInACondition", "",
     R"(<param key="K" name="Freq"/><condition param="Panel" value="A"><param key="K" name="Mode"/></condition>)",
     "[MiniPresetManager] Key: K already found. [M]"},
    {"NoConditionValues", "",
     R"(<condition param="Panel"><param key="K" name="Freq"/></condition>)",
     "[MiniPresetManager] Condition values are undefined. Make sure to define them as "
     "value=\"MyFirstValue\" (or value1=\"MyFirstValue\") value2=\"MySecondValue\" etc."},
    {"EmptyConditionValue", "", R"(<condition param="Panel" value=""/>)",
     "[MiniPresetManager] Condition values are undefined. Make sure to define them as "
     "value=\"MyFirstValue\" (or value1=\"MyFirstValue\") value2=\"MySecondValue\" etc."},
    {"ContinuousCondition", "", R"(<condition param="Freq" value="A"/>)",
     "[MiniPresetManager] Condition parameter must be discrete: Freq [M]"},
    {"UnknownConditionValue", "", R"(<condition param="Panel" value="A" value2="Z"/>)",
     "[MiniPresetManager] Condition value Z not valid for parameter Panel [M]"},
    {"LoadIsNoData", R"(load="Freq")", R"(<param key="K" name="Mode"/>)",
     "[MiniPresetManager] Load param should be a data representing a file path. [M]"},
    {"KeyWithoutName", "", R"(<param key="K"/>)", "Attribute (name) required not defined"},
};

class MiniPresetCreationTest : public MiniPresetManagerTest,
                               public ::testing::WithParamInterface<CreationCase>
{
};

// Matches part of the error, as the builder may put more text around the message.
TEST_P(MiniPresetCreationTest, ABadElementEndsTheBuildWithItsText)
{
    EXPECT_FALSE(BuildManager(GetParam().mAttributes, GetParam().mChildren));
    EXPECT_THAT(Error(), ::testing::HasSubstr(GetParam().mError));
}

INSTANTIATE_TEST_SUITE_P(Errors, MiniPresetCreationTest, ::testing::ValuesIn(kCreationErrors),
                         [](const ::testing::TestParamInfo<CreationCase>& row)
                         { return std::string(row.param.mName); });

// A parameter that is not named is stored as id -1. Undoing in reverse order is the one switch
// that starts on. The second build replaces the first and shows that "1" and "true" both count as
// set.
TEST_F(MiniPresetManagerTest, TheAttributesAndTheirDefaults)
{
    ASSERT_TRUE(BuildManager("")) << Error();
    EXPECT_EQ(mManager->GetSettings().mLoadParamId, -1);
    EXPECT_EQ(mManager->GetSettings().mPresetLoadingParamId, -1);
    EXPECT_FALSE(mManager->GetSettings().mDontReload);
    EXPECT_FALSE(mManager->GetSettings().mUndoRedoTransaction);
    EXPECT_TRUE(mManager->GetSettings().mReversedUndo);

    ASSERT_TRUE(BuildManager(R"(load="Load" preset-loading="Loading" dont-reload="1"
                                undo-redo-transaction="true" reversed-undo="false")"))
        << Error();
    EXPECT_EQ(mManager->GetSettings().mLoadParamId, kLoad);
    EXPECT_EQ(mManager->GetSettings().mPresetLoadingParamId, kLoading);
    EXPECT_TRUE(mManager->GetSettings().mDontReload);
    EXPECT_TRUE(mManager->GetSettings().mUndoRedoTransaction);
    EXPECT_FALSE(mManager->GetSettings().mReversedUndo);
}

// The manager remembers one path, the last one asked for, and skips a load of that same path. It
// is stored before the outcome is known, so a failed load counts as well.
TEST_F(MiniPresetManagerTest, DontReloadReadsAPathOnceEvenWhenItsFirstLoadFailed)
{
    ASSERT_TRUE(BuildManager(R"(dont-reload="true")")) << Error();
    const std::string path = mTemp.Write("d.xml", FileWith(R"(<param key="M" value="Saw"/>)"));
    CallSlot("LoadPreset", path);
    EXPECT_EQ(Param(kMode).mValue, 0.0f);
    // A marker the file does not contain: if the file were read again, Mode would go back to 0.
    Param(kMode).mValue = 0.5f;
    CallSlot("LoadPreset", path);
    EXPECT_EQ(Param(kMode).mValue, 0.5f) << "not read again";
    // Written with the other separator, the path is the same one.
    std::string backslashed = path;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_EQ(mManager->GetLastLoadedPath(), path);
    CallSlot("LoadPreset", backslashed);
    EXPECT_EQ(Param(kMode).mValue, 0.5f);

    // A first load that failed is remembered too.
    const std::string later = File("later.xml");
    CallSlot("LoadPreset", later);
    EXPECT_EQ(Shown(), LoadError(later, "File could not be opened."));
    ClosePopup();
    mTemp.Write("later.xml", FileWith(R"(<param key="M" value="Pulse"/>)"));
    // The file exists by now, but its path is already the last one, so it is skipped and no error
    // appears either.
    CallSlot("LoadPreset", later);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Param(kMode).mValue, 0.5f);

    // Another path is read.
    CallSlot("LoadPreset", path);
    // This path was loaded before, but "later.xml" has taken its place as the last one, so it is
    // read again.
    EXPECT_EQ(Param(kMode).mValue, 0.0f);
}

// The counterpart to the test above: with the default setting, the same path is read on each of
// the three calls.
TEST_F(MiniPresetManagerTest, WithoutDontReloadEveryLoadReadsTheFile)
{
    ASSERT_TRUE(BuildManager("")) << Error();
    const std::string path = mTemp.Write("d.xml", FileWith(R"(<param key="M" value="Saw"/>)"));
    for (int i = 0; i < 3; ++i)
    {
        Param(kMode).mValue = 0.5f;
        CallSlot("LoadPreset", path);
        EXPECT_EQ(Param(kMode).mValue, 0.0f) << i;
    }
}

// A path arriving through the load parameter while the model is busy must not overwrite
// parameters, yet it must count as loaded so that it is not read again later.
TEST_F(MiniPresetManagerTest, TheLoadParameterLoadsItsPathAndWhileBusyOnlyRemembersIt)
{
    ASSERT_TRUE(BuildManager(R"(load="Load" dont-reload="true")")) << Error();
    const std::string path = mTemp.Write("p.xml", FileWith(R"(<param key="M" value="Saw"/>)"));

    // While the parameter manager is busy the path is only remembered, with "/" separators.
    mModel.mBusy = true;
    std::string backslashed = path;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    Param(kLoad).mData = ToData(backslashed);
    mManager->UpdateViewFromModel(kLoad);
    EXPECT_EQ(mManager->GetLastLoadedPath(), path);
    EXPECT_EQ(Param(kMode).mValue, 1.0f);
    mModel.mBusy = false;
    // "dont-reload" makes the remembered path visible: this load is skipped because the busy
    // update has already stored the path.
    CallSlot("LoadPreset", path);
    EXPECT_EQ(Param(kMode).mValue, 1.0f) << "already the last path";

    // Other parameters do not load anything.
    const std::string other = mTemp.Write("q.xml", FileWith(R"(<param key="M" value="Square"/>)"));
    Param(kLoad).mData = ToData(other);
    // The load parameter already holds a new path, but the update is for another id, so nothing
    // may be read.
    mManager->UpdateViewFromModel(kMode);
    EXPECT_EQ(Param(kMode).mValue, 1.0f);

    // The path ends at its first zero byte, whatever follows.
    Param(kLoad).mData = ToData(other + std::string("\0/../garbage", 12));
    // The data is the path, a zero byte and then 11 more bytes. Reading beyond the zero would give
    // a path that does not exist, so Mode at 0.5, "Square", shows that the text was cut there.
    mManager->UpdateViewFromModel(kLoad);
    EXPECT_EQ(Param(kMode).mValue, 0.5f);
    EXPECT_EQ(mManager->GetLastLoadedPath(), other);

    // A path that cannot be opened, dots and all, gives code 2.
    const std::string dotted = File("x/../../nowhere.xml");
    Param(kLoad).mData = ToData(dotted);
    mManager->UpdateViewFromModel(kLoad);
    EXPECT_EQ(Shown(), LoadError(dotted, "File could not be opened."));
}

// The slots take a name relative to their folder, while the last path is stored in full, folder
// included.
TEST_F(MiniPresetManagerTest, TheFolderSlotsPutTheirFolderInFront)
{
    FolderOnlySamples samples(mTemp.Path().string() + "/samples/");
    mSamples = &samples;
    ASSERT_TRUE(BuildManager("")) << Error();
    EXPECT_EQ(mManager->GetResourcesFolder(), mTemp.Path().string() + "/res/");

    mTemp.Write("res/x.xml", FileWith(R"(<param key="M" value="Saw"/>)"));
    CallSlot("LoadPresetFromResourcesFolder", "x.xml");
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Param(kMode).mValue, 0.0f);
    EXPECT_EQ(mManager->GetLastLoadedPath(), mTemp.Path().string() + "/res/x.xml");

    mTemp.Write("samples/y.xml", FileWith(R"(<param key="M" value="Square"/>)"));
    CallSlot("LoadPresetFromSampleFolder", "y.xml");
    EXPECT_EQ(Param(kMode).mValue, 0.5f);

    // The empty path does nothing.
    CallSlot("LoadPreset", "");
    // An empty path neither shows an error nor replaces the remembered path.
    EXPECT_EQ(mManager->GetLastLoadedPath(), mTemp.Path().string() + "/samples/y.xml");
}

// The attributes of one manager and the order in which its undo must write the parameters.
struct UndoCase
{
    const char* mAttributes;
    Strings mRestoreOrder; // the parameters the undo sets, in order
};

// The keys stand in the XML as 20, 21, 22. Undo runs through them backwards unless "reversed-undo"
// is false.
const UndoCase kUndoCases[] = {
    {R"(undo-redo-transaction="true" preset-loading="Loading")", {"22", "21", "20"}},
    {R"(undo-redo-transaction="true" preset-loading="Loading" reversed-undo="false")",
     {"20", "21", "22"}},
};

class MiniPresetUndoTest : public MiniPresetManagerTest,
                           public ::testing::WithParamInterface<UndoCase>
{
protected:
    // The parameter ids of the model's value calls (flag excluded), in order.
    Strings SetOrder()
    {
        // Takes the id from between the first two spaces of a call. In "SetValue 21 0.5" these are
        // at 8 and 11, so two characters are taken, "21". The loading flag is left out because it
        // is set around the keys and is checked on its own.
        Strings order;
        for (const std::string& call : mModel.mCalls)
        {
            if (call.rfind("SetValue", 0) == 0)
            {
                const size_t space = call.find(' ');
                const std::string id =
                    call.substr(space + 1, call.find(' ', space + 1) - space - 1);
                if (id != std::to_string(kLoading))
                {
                    order.push_back(id);
                }
            }
        }
        return order;
    }

    // The flag's calls, "1.000000" or "0.000000".
    Strings FlagCalls()
    {
        // The value is whatever follows the last space of the call.
        Strings flags;
        for (const std::string& call : CallsOf(kLoading))
        {
            flags.push_back(call.substr(call.rfind(' ') + 1));
        }
        return flags;
    }
};

// Follows one load through its undo and its redo, clearing the recorded calls before each so that
// the order and the flag are checked per step.
TEST_P(MiniPresetUndoTest, ALoadIsOneStepWhoseUndoRestoresTheKeysAndWhoseRedoLoadsAgain)
{
    RecordingUndo undo;
    UndoPresets presets;
    presets.mUndo = &undo;
    // Given before the build here, so the action has the undo history from the start.
    mPresets = &presets;
    ASSERT_TRUE(BuildManager(GetParam().mAttributes,
                             R"(<param key="F" name="Freq"/><param key="M" name="Mode"/>
                                <param key="B" name="Blob"/>)"))
        << Error();
    const float freq = Param(kFreq).mValue;
    const std::string path = mTemp.Write(
        "u/undo me.xml",
        FileWith(
            R"(<param key="F" value="1000"/><param key="M" value="Saw"/><param key="B" value="CQkJCQ=="/>)"));

    mModel.mCalls.clear();
    CallSlot("LoadPreset", path);
    ASSERT_EQ(undo.mChanges.size(), 1u);
    // The name shows the file without its folder, with spaces and extension kept.
    EXPECT_EQ(undo.mChanges[0].mName, "Load undo me.xml");
    EXPECT_TRUE(undo.mChanges[0].mRecordingWhenAdded);
    // Recording is off while the load sets its values, then on again.
    EXPECT_EQ(undo.mSwitches, (Strings{"off", "on"}));
    // The flag goes up before the values are set and down after them, so whatever watches it can
    // tell a preset load from single edits. The undo and the redo raise and lower it in the same
    // way.
    EXPECT_EQ(FlagCalls(), (Strings{"1.000000", "0.000000"}));
    EXPECT_EQ(Param(kLoading).mValue, 0.0f);
    EXPECT_EQ(Param(kMode).mValue, 0.0f);
    EXPECT_EQ(Param(kBlob).mData, (std::vector<uint8_t>{9, 9, 9, 9}));

    mModel.mCalls.clear();
    EXPECT_TRUE(undo.mChanges[0].mUndo());
    EXPECT_EQ(SetOrder(), GetParam().mRestoreOrder);
    EXPECT_EQ(FlagCalls(), (Strings{"1.000000", "0.000000"}));
    EXPECT_FLOAT_EQ(Param(kFreq).mValue, freq);
    EXPECT_EQ(Param(kMode).mValue, 1.0f);
    EXPECT_EQ(Param(kBlob).mData, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Shown(), "");

    mModel.mCalls.clear();
    // The redo goes through the file again, so the file has to be on disk still.
    EXPECT_TRUE(undo.mChanges[0].mRedo());
    EXPECT_EQ(Param(kMode).mValue, 0.0f);
    EXPECT_EQ(Param(kBlob).mData, (std::vector<uint8_t>{9, 9, 9, 9}));
    EXPECT_EQ(FlagCalls(), (Strings{"1.000000", "0.000000"}));
    EXPECT_EQ(undo.mChanges.size(), 1u) << "the replay records nothing";
}

INSTANTIATE_TEST_SUITE_P(Orders, MiniPresetUndoTest, ::testing::ValuesIn(kUndoCases));

// The undo history can outlive the editor, so the recorded functions must notice that the manager
// is gone instead of using it.
TEST_F(MiniPresetManagerTest, UndoFunctionsOutliveTheManagerAndRedoIgnoresDontReload)
{
    RecordingUndo undo;
    UndoPresets presets;
    presets.mUndo = &undo;
    mPresets = &presets;
    ASSERT_TRUE(BuildManager(R"(undo-redo-transaction="1" dont-reload="1")")) << Error();
    const std::string path = mTemp.Write("r.xml", FileWith(R"(<param key="M" value="Saw"/>)"));
    CallSlot("LoadPreset", path);
    ASSERT_EQ(undo.mChanges.size(), 1u);
    undo.mChanges[0].mUndo();
    EXPECT_EQ(Param(kMode).mValue, 1.0f);
    // The path is still the last one loaded, which would stop an ordinary load under
    // "dont-reload"; a redo has to get past that or it would do nothing.
    undo.mChanges[0].mRedo();
    EXPECT_EQ(Param(kMode).mValue, 0.0f) << "a redo reads the file again";

    // A recording switch that was off stays off.
    undo.mEnabled = false;
    undo.mSwitches.clear();
    CallSlot("LoadPreset", mTemp.Write("r3.xml", FileWith("")));
    // The load puts back the state it found. Recording was off before, so no "on" follows.
    EXPECT_EQ(undo.mSwitches, (Strings{"off"}));
    EXPECT_FALSE(undo.mEnabled);

    // Once the editor's tree and its actions are gone the functions do nothing.
    mBuilder.reset();
    mRoot.reset();
    Param(kMode).mValue = 0.5f;
    // The functions report success even without a manager, and the marker of 0.5 shows that the
    // model was not written to.
    for (const RecordingUndo::Change& change : undo.mChanges)
    {
        EXPECT_TRUE(change.mUndo());
        EXPECT_TRUE(change.mRedo());
    }
    EXPECT_EQ(Param(kMode).mValue, 0.5f);
}

// Recording needs both the attribute and an undo history. Without the attribute the history is
// left entirely alone, its switch included; without a history the load still has to work.
TEST_F(MiniPresetManagerTest, WithoutTheTransactionOrAnUndoSystemNothingIsRecorded)
{
    RecordingUndo undo;
    UndoPresets presets;
    presets.mUndo = &undo;
    mPresets = &presets;
    ASSERT_TRUE(BuildManager("")) << Error();
    CallSlot("LoadPreset", mTemp.Write("n.xml", FileWith(R"(<param key="M" value="Saw"/>)")));
    EXPECT_TRUE(undo.mChanges.empty());
    EXPECT_TRUE(undo.mSwitches.empty());

    presets.mUndo = nullptr;
    ASSERT_TRUE(BuildManager(R"(undo-redo-transaction="true")")) << Error();
    // Mode was left at 0 by the first load, so it is moved away to make the second load visible.
    Param(kMode).mValue = 1.0f;
    CallSlot("LoadPreset", File("n.xml"));
    EXPECT_EQ(Param(kMode).mValue, 0.0f);
}

// Checks what the user sees: the title, the full message and the first button, which must be there
// for closing the popup.
TEST_F(MiniPresetManagerTest, TheErrorPopupShowsTheMessageInItsErrorLook)
{
    ASSERT_TRUE(BuildManager("")) << Error();
    MessagePopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    mRoot->setVisible(true);
    EXPECT_FALSE(popup->isVisible());
    const std::string path = mTemp.Write("look.xml", FileWith(R"(<param key="F" value="abc"/>)"));
    CallSlot("LoadPreset", path);
    ASSERT_TRUE(popup->isVisible());
    ASSERT_NE(popup->GetTitle(), nullptr);
    EXPECT_EQ(popup->GetTitle()->GetText(), "Error");
    EXPECT_TRUE(popup->GetMessage()->isVisible());
    EXPECT_EQ(popup->GetMessage()->GetText(), LoadError(path, "File content is corrupted."));
    EXPECT_TRUE(popup->GetButtonSlot(0).mButton->isVisible());

    // The picture, for the eyes of whoever runs the test.
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        juce::File file(juce::String(folder) + "/mini-preset-error.png");
        // A juce::FileOutputStream continues at the end of an existing file, so an older picture
        // has to be removed first or the new one would be appended to it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(
            mRoot->createComponentSnapshot(mRoot->getLocalBounds()), out);
    }
}
} // namespace
} // namespace Kestavo::UiActionsTest
