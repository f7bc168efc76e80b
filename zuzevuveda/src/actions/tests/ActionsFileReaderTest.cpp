/*
 * Checks how an actions file becomes actions, locks, limiters and constants. The first fixture
 * writes XML into a temporary folder, runs ActionsFileReader over it through Read, and compares
 * the returned error text and the slot's containers. The second calls ParseActionConstants
 * directly on a parsed document, with a shared state that a test can replace. Calls within one
 * test work on the same state, so their order matters. The exceptions' source location is cut off
 * before the texts are compared.
 */
#include "ActionTestSupport.h"
#include "actions/ParamForcer.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
// Gives slot 0 four continuous parameters and one two-item list, all internal. Gain1 is the name
// that the expression test assembles from constants.
class ActionsFileReaderTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        builder.Float("A").Float("B").Float("C").Float("Gain1").List("Mode", {"x", "y"});
        // Build moves the set out of the builder, so every parameter has to be added before this
        // call.
        UseDescriptors(builder);
    }

    // The ids each forcer of slot 0 watches, in creation order.
    std::vector<std::vector<ParamId>> Forcers() const
    {
        std::vector<std::vector<ParamId>> ids;
        for (const auto& action : mContainers[0].mActions)
        {
            // Actions of other kinds fail the cast and are skipped, so the result can be shorter
            // than mActions.
            if (const auto* forcer = dynamic_cast<const ParamForcer*>(action.get()))
            {
                ids.push_back(forcer->GetParamIds());
            }
        }
        return ids;
    }

    // One element watching a single parameter, which Forcers reports as a one-element list. The
    // name goes in unchanged, so a test can also pass a constant's name or an expression such as
    // ${NOPE}.
    static std::string Forcer(const std::string& param)
    {
        return "<param_forcer val=\"1\"><multiple_params param=\"" + param + "\"/></param_forcer>";
    }
};

// One element of each kind goes to its container; tags compare exactly.
TEST_F(ActionsFileReaderTest, FactoryPlacesEveryKind)
{
    EXPECT_EQ(Read(R"(<rootnode>
        <constants><double name="TOTAL" value="2"/></constants>
        <param_forcer val="0"><multiple_params param="A"/></param_forcer>
        <preset_parameters_lock lock="B"/>
        <param_linked><param name="A"/><param name="C"/></param_linked>
        <param_linked calvenor="1"><param name="A"/></param_linked>
        <poly_limiter/>
        <poly_limiter slot_id="0"/>
        <engine_cache max_count="1"/>
        <engine_cache max_count="TOTAL"/>
        <constants><bogus name="ignored"/></constants>
    </rootnode>)"),
              "");
    const ActionSlotContainers& slot = mContainers[0];
    EXPECT_EQ(slot.mActions.size(), 1u);
    EXPECT_EQ(slot.mLocks.size(), 1u);
    // Two param_linked elements were read, but one entry is expected here.
    EXPECT_EQ(slot.mLinked.size(), 1u);
    ASSERT_TRUE(slot.mEngineCache);
    // max_count is 1 in the first engine_cache and the constant TOTAL in the second. The result 2
    // shows that the attribute resolves constants and that the first count does not stay.
    EXPECT_EQ(slot.mEngineCache->GetTotalMaxCount(), 2u);
    ASSERT_TRUE(mLimiters[0]);
    // One limiter names slot 0 and the other has no slot_id; neither may reach slot 1.
    EXPECT_FALSE(mLimiters[1]);
    // Sources are taken in creation order from 13 on; the first limiter of a slot stays.
    EXPECT_EQ(Forcers().size(), 1u);

    EXPECT_EQ(Read("<rootnode><Param_Forcer/></rootnode>"), "Unknown action: Param_Forcer");
    // This instrument plays no samples.
    EXPECT_EQ(Read("<rootnode><samplesmanager/></rootnode>"),
              "[SamplesManager] You need to add the current instrumentId to "
              "`JuceKestavoLib::UsesSamples`");
}

TEST_F(ActionsFileReaderTest, UnknownTagStopsTheReadAndKeepsEarlierActions)
{
    TestSupport::LogCapture capture;
    EXPECT_EQ(Read("<rootnode>" + Forcer("A") + "<mystery/>" + Forcer("B") + "</rootnode>"),
              "Unknown action: mystery");
    // There is no rollback: the forcer created before the unknown tag stays, and the one behind it
    // is not reached.
    EXPECT_EQ(Forcers(), (std::vector<std::vector<ParamId>>{{Id("A")}}));
    // The failure is reported twice: logged with the file's name in front, and thrown to the
    // caller with the bare text that Read returned.
    EXPECT_TRUE(capture.Contains("description", LogLevel::Error, "[XML] Error on parse file "));
    EXPECT_TRUE(capture.Contains("test_actions.xml : Unknown action: mystery"));
}

TEST_F(ActionsFileReaderTest, IncludesAtTheirPlace)
{
    TestSupport::LogCapture capture;
    mFolder.Write("sub/second.xml", "<rootnode>" + Forcer("B") + "</rootnode>");
    // second.xml is named without its folder and does not exist at the top level, so it is found
    // only if the search starts beside the including file. THIRD is defined in here but used by
    // the main file after the include.
    mFolder.Write("sub/first.xml",
                  R"(<rootnode><constants><string name="THIRD" value="C"/></constants>
                     <xmlfile_actions filename="second.xml"/></rootnode>)");
    mFolder.Write("sub/again.xml", "<rootnode>" + Forcer("Gain1") + "</rootnode>");
    EXPECT_EQ(Read("<rootnode>" + Forcer("A") + R"(
        <xmlfile_actions filename="sub/first.xml"/>
        <xmlfile_actions filename="missing.xml"/>
        <xmlfile_actions filename="sub/again.xml"/>
        <xmlfile_actions filename="sub/again.xml"/>)" +
                   Forcer("THIRD") + "</rootnode>"),
              "");
    // The include's actions come at its place; its constants serve the rest of the file; a file
    // already read is not read again.
    EXPECT_EQ(Forcers(),
              (std::vector<std::vector<ParamId>>{{Id("A")}, {Id("B")}, {Id("Gain1")}, {Id("C")}}));
    // A missing action file is an error in the log only: Read returned an empty text, and the
    // includes behind it were still handled.
    EXPECT_TRUE(
        capture.Contains("description", LogLevel::Error, "[XML] Could not get file: missing.xml"));
    // A missing filename attribute, unlike a missing file, stops the read.
    EXPECT_EQ(Read(R"(<rootnode><xmlfile_actions/></rootnode>)"),
              "Attribute (filename) required not defined");
    // An included actions file needs the rootnode element just as the main file does. Constant
    // files are not bound to it, as the root names in the constant tests show.
    mFolder.Write("norootnode.xml", "<other/>");
    EXPECT_EQ(Read(R"(<rootnode><xmlfile_actions filename="norootnode.xml"/></rootnode>)"),
              "Node (rootnode) required not defined ");
    EXPECT_EQ(Read("<other/>"), "Node (rootnode) required not defined ");
}

TEST_F(ActionsFileReaderTest, IncludeCyclesAndDepthAreRefused)
{
    // A file that is included again while it is still being read is refused as a cycle. One whose
    // read has finished, like again.xml in the previous test, is passed over without an error.
    mFolder.Write("loop_a.xml", R"(<rootnode><xmlfile_actions filename="loop_b.xml"/></rootnode>)");
    mFolder.Write("loop_b.xml", R"(<rootnode><xmlfile_actions filename="loop_a.xml"/></rootnode>)");
    std::string error = Read(R"(<rootnode><xmlfile_actions filename="loop_a.xml"/></rootnode>)");
    // Searching with rfind from position 0 can match only at the very start, so this is a prefix
    // test. The rest of the text names files in the temporary folder and is left open.
    EXPECT_EQ(error.rfind("Include cycle: ", 0), 0u) << error;
    EXPECT_NE(error.find("loop_a.xml"), std::string::npos) << error;

    // deep0 to deep19 each include the next file, and deep20 is not written. The limit of 16
    // levels has to end the read before that gap is reached, since a missing include would only be
    // logged.
    for (int i = 0; i < 20; ++i)
    {
        mFolder.Write("deep" + std::to_string(i) + ".xml",
                      "<rootnode><xmlfile_actions filename=\"deep" + std::to_string(i + 1) +
                          ".xml\"/></rootnode>");
    }
    error = Read(R"(<rootnode><xmlfile_actions filename="deep0.xml"/></rootnode>)");
    EXPECT_EQ(error.rfind("Includes nested more than 16 levels deep at file ", 0), 0u) << error;

    // Constant files too.
    mFolder.Write("self.xml", R"(<r><constants><xmlfile filename="self.xml"/></constants></r>)");
    error = Read(R"(<rootnode><constants><xmlfile filename="self.xml"/></constants></rootnode>)");
    EXPECT_EQ(error.rfind("Include cycle: ", 0), 0u) << error;
}

TEST_F(ActionsFileReaderTest, RootWalkExpandsDirectivesAndRefusesArrays)
{
    // The nested expression resolves from the inside out: with i = 1, ${P${i}} becomes ${P1} and
    // then Gain1. The if with constant 0 drops its forcer for A, and the message adds no forcer,
    // so a single forcer on Gain1 remains.
    EXPECT_EQ(Read(R"(<rootnode syntax_version="2">
        <constants><string name="P1" value="Gain1"/></constants>
        <for src="i" from="1" to="1"><param_forcer val="1">
            <multiple_params param="${P${i}}"/></param_forcer></for>
        <if constant="0">)" +
                   Forcer("A") +
                   R"(</if>
        <message title="m" text="${P1}"/>
    </rootnode>)"),
              "");
    EXPECT_EQ(Forcers(), (std::vector<std::vector<ParamId>>{{Id("Gain1")}}));

    EXPECT_EQ(Read("<rootnode><array/></rootnode>"),
              "<array> and <replace> nodes are not supported in this context. Use <for> instead.");
    // The refusal also comes when a valid action follows the element.
    EXPECT_EQ(Read("<rootnode><replace/>" + Forcer("A") + "</rootnode>"),
              "<array> and <replace> nodes are not supported in this context. Use <for> instead.");
    // An unclosed brace and an unknown name are different errors, and both throw instead of
    // leaving the text as it stands.
    EXPECT_EQ(Read(R"(<rootnode syntax_version="2">)" + Forcer("${A") + "</rootnode>"),
              "Brackets mismatch in string: ${A");
    EXPECT_EQ(Read(R"(<rootnode syntax_version="2">)" + Forcer("${NOPE}") + "</rootnode>"),
              "In string \"${NOPE}\", constant not found: NOPE");
}

TEST_F(ActionsFileReaderTest, SlotsAndCustomActions)
{
    // Slot 1 gets a set of its own with just A, so names have to be resolved in the slot being
    // read.
    DescriptorSetBuilder other;
    other.Float("A");
    UseDescriptors(other, 1, 20);
    EXPECT_EQ(Read("<rootnode>" + Forcer("A") + "</rootnode>", 1), "");
    ASSERT_EQ(mContainers[1].mActions.size(), 1u);
    // Reading a slot again replaces its actions.
    EXPECT_EQ(Read("<rootnode>" + Forcer("A") + Forcer("A") + "</rootnode>", 1), "");
    EXPECT_EQ(mContainers[1].mActions.size(), 2u);
    // Two listeners, not three: the forcer of the first read left the notifier when it was
    // replaced.
    EXPECT_EQ(mController.GetListenerCount(Id("A", 1)), 2u);
    EXPECT_EQ(Read("<rootnode/>", 3), "Actions of processor slot 3: there are slots 0 to 2 only");
    // The slot being read is valid here; only the limiter's own target is out of range.
    EXPECT_EQ(Read(R"(<rootnode><poly_limiter slot_id="3"/></rootnode>)"),
              "poly_limiter: slot_id 3 is not a processor slot (0 to 2)");

    // Overriding CreateCustomAction adds tags: my_forcer is not a built-in one, and the action
    // returned for it ends up in the slot's mActions, where Forcers finds it.
    class CustomReader : public ActionsFileReader
    {
    public:
        using ActionsFileReader::ActionsFileReader;

    protected:
        std::unique_ptr<IParamAction> CreateCustomAction(const XmlNode* element,
                                                         const ActionSlotContext&, SShared& shared,
                                                         const ParamIdResolver& resolver) override
        {
            return ParamForcer::Create(element, resolver, GetController(), shared);
        }
    };

    const std::string path =
        mFolder.Write("custom.xml", R"(<rootnode><my_forcer val="1"><multiple_params param="B"/>
        </my_forcer></rootnode>)");
    // Read builds a plain ActionsFileReader, so the derived reader needs its context set up by
    // hand.
    ActionSlotContext context{0, mContainers[0], mLimiters};
    CustomReader(mController).ReadActionsFile(context, path);
    EXPECT_EQ(Forcers(), (std::vector<std::vector<ParamId>>{{Id("B")}}));
}

// The constants of an actions file.
class ActionConstantsTest : public ::testing::Test
{
protected:
    std::string Parse(const std::string& xml, int syntax = 1)
    {
        const std::string path = mFolder.Write("main.xml", xml);
        // Owns the tree that the root node belongs to, so it has to outlive the parse call.
        std::unique_ptr<XmlDocument> document;
        ParseXmlDocumentFile(path, document);
        // Set on every call because the shared state outlives it: a call without the argument goes
        // back to version 1.
        Shared().SetSyntaxVersion(syntax);
        try
        {
            ActionFileParsingHelper::ParseActionConstants(document->mDocument.first_node(),
                                                          Shared(), mFolder.Path().string());
        }
        catch (const CException& error)
        {
            // Cuts the source location at the last parenthesis. Without one, rfind gives npos and
            // substr keeps the whole text. Exceptions of other types are not caught and fail the
            // test.
            const std::string text = error.what();
            return text.substr(0, text.rfind('('));
        }
        return {};
    }

    SShared& Shared() { return *mShared; }

    // Constants pile up over several Parse calls, so a test that reuses names has to call this
    // first or it gets the duplicate error. References taken from Shared before the call dangle
    // afterwards.
    void Reset() { mShared = std::make_unique<SShared>(); }

    TestSupport::TempFolder mFolder;
    std::unique_ptr<SShared> mShared = std::make_unique<SShared>();
};

TEST_F(ActionConstantsTest, NamesAndDuplicates)
{
    EXPECT_EQ(Parse(R"(<r><constants><string name="v10" value="a"/><string name="v1" value="b"/>
        </constants></r>)"),
              "Conflict in constant names (one is a substring of the other): v1 vs v10 ");
    // The same pair, in a fresh state, is accepted under syntax version 2.
    Reset();
    EXPECT_EQ(Parse(R"(<r><constants><string name="v10" value="a"/><string name="v1" value="b"/>
        </constants></r>)",
                    2),
              "");

    // The child type bogus is unsupported too, yet the name error is what comes back: the name is
    // checked before the type. An empty name is refused in the same way.
    for (const char* name : {"2COLS", "-X", ""})
    {
        Reset();
        EXPECT_EQ(
            Parse(std::string(R"(<r><constants><bogus name=")") + name + R"("/></constants></r>)"),
            std::string("Constants can't begin with a '-' or a number: ") + name);
    }

    Reset();
    EXPECT_EQ(Parse(R"(<r><constants>
        <string name="S" value="first"/><string name="S" value="second" ignore-if-exists="1"/>
        <double name="D" value="2"/><double name="D" value="3" ignore-if-exists="1"/>
        <double name="E" value="D*4"/>
    </constants></r>)"),
              "");
    EXPECT_EQ(Shared().GetStringConstants().at("S"), "first");
    // The second D is ignored, so E is 2 * 4 = 8; an overwritten D would give 12.
    EXPECT_EQ(Shared().GetDoubleConstants().at("E"), 8.0);
    // S is still there from the parse before. The value "true" does not switch on ignore-if-exists
    // as "1" does, so the duplicate is an error.
    EXPECT_EQ(Parse(R"(<r><constants><string name="S" value="x" ignore-if-exists="true"/>
        </constants></r>)"),
              "String constant S already exists !");
    EXPECT_EQ(Parse(R"(<r><constants><double name="D" value="1"/></constants></r>)"),
              "Double constant D already exists !");
    // An expression can use only constants that are already defined; an unknown name throws and
    // does not count as zero.
    EXPECT_EQ(Parse(R"(<r><constants><double name="F" value="LATER"/></constants></r>)")
                  .rfind("Unknown constant: LATER", 0),
              0u);
    EXPECT_EQ(Parse(R"(<r><constants><double name="G"/></constants></r>)"),
              "Attribute (value) required not defined");
}

TEST_F(ActionConstantsTest, UnsupportedChildStopsTheRead)
{
    TestSupport::LogCapture capture;
    // The unsupported int ends the read without an exception: A before it is kept, B behind it is
    // never defined, and the caller sees an empty text.
    EXPECT_EQ(Parse(R"(<r><constants><string name="A" value="1"/><int name="I" value="2"/>
        <string name="B" value="3"/></constants></r>)"),
              "");
    EXPECT_TRUE(Shared().GetStringConstants().contains("A"));
    EXPECT_FALSE(Shared().GetStringConstants().contains("B"));
    // The log entry identifies the child by its name attribute, I, and not by its tag.
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "[XML] Constants Node not supported in param xml: I"));
}

TEST_F(ActionConstantsTest, IncludedConstantFiles)
{
    mFolder.Write("inner/values.xml", R"(<?xml version="1.0"?><anything><constants>
        <double name="WIDTH" value="4"/><xmlfile filename="more.xml"/></constants></anything>)");
    // Beside the including file first, then beside the main file.
    mFolder.Write("inner/more.xml",
                  R"(<x><constants><string name="NEAR" value="1"/></constants></x>)");
    mFolder.Write("more.xml", R"(<x><constants><string name="FAR" value="1"/></constants></x>)");
    // WIDTH comes from the included file, so the include has to stand above AREA, which is then 4
    // * 4 = 16.
    EXPECT_EQ(Parse(R"(<r><constants><xmlfile filename="inner/values.xml"/>
        <double name="AREA" value="WIDTH*WIDTH"/></constants></r>)"),
              "");
    EXPECT_EQ(Shared().GetDoubleConstants().at("AREA"), 16.0);
    EXPECT_TRUE(Shared().GetStringConstants().contains("NEAR"));
    // The first more.xml found ends the search; the one beside the main file is not merged in.
    EXPECT_FALSE(Shared().GetStringConstants().contains("FAR"));
    // Unlike a missing actions file, a missing constants file throws.
    EXPECT_EQ(Parse(R"(<r><constants><xmlfile filename="none.xml"/></constants></r>)")
                  .rfind("Could not find file ", 0),
              0u);
    // An empty file is found but cannot be read, which gives a different error from a missing one.
    mFolder.Write("empty.xml", "");
    EXPECT_EQ(Parse(R"(<r><constants><xmlfile filename="empty.xml"/></constants></r>)")
                  .rfind("Failed to read file ", 0),
              0u);
}
} // namespace
