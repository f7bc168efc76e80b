/*
 * Checks how an xml_data_loader element turns the value of a discrete parameter into the bytes of
 * a data parameter. Each value of Algo picks one child file, and the dest and src ids in that file
 * become bits of Routing. A loader checks its children when it is created, but parses a file only
 * when Algo changes, so bad content shows up as a log line and not as a read error.
 */
#include "actions/XMLDataLoader.h"

#include "ActionTestSupport.h"

#include <thread>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
class XMLDataLoaderTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        // Six bytes are 48 bits: eight rows of six columns. Row r, column c (columns count from 1)
        // is bit r * 6 + c - 1.
        builder.List("Algo", {"one", "two", "three"}).Data("Routing", 6).Float("Plain");
        UseDescriptors(builder);
    }

    // Reads a loader whose three items name these algorithm files (absolute paths).
    std::string ReadLoader(const std::vector<std::string>& algorithms)
    {
        std::string children;
        for (size_t i = 0; i < algorithms.size(); ++i)
        {
            // The files must exist before the read, since a child whose file is missing isn't
            // counted.
            const std::string path =
                mFolder.Write("algo" + std::to_string(i) + ".xml", algorithms[i]);
            children += "<child path=\"" + path + "\"/>";
        }
        return Read(R"(<rootnode><xml_data_loader src="Algo" dest="Routing">)" + children +
                    "</xml_data_loader></rootnode>");
    }

    // Only valid for a data parameter, as the result is dereferenced unchecked.
    std::vector<uint8_t> Routing() const { return *mController.GetParamDataValue(Id("Routing")); }
};

TEST_F(XMLDataLoaderTest, PacksRowsIntoRoutingBytes)
{
    ASSERT_EQ(ReadLoader({R"(<rootnode><dest id="0"><src id="1"/><src id="2"/></dest></rootnode>)",
                          R"(<rootnode><dest id="1"><src id="1"/></dest>
                             <dest id="7"><src id="6"/></dest><other/></rootnode>)",
                          R"(<rootnode><nothing/></rootnode>)"}),
              "");
    Set("Algo", 0.0f);
    // Row 0 with columns 1 and 2 sets bits 0 and 1, giving 0x03.
    EXPECT_EQ(Routing(), (std::vector<uint8_t>{0x03, 0, 0, 0, 0, 0}));
    Set("Algo", 0.5f);
    // Row 1 column 1 is bit 6; row 7 column 6 is bit 47, the top bit of the sixth byte.
    EXPECT_EQ(Routing(), (std::vector<uint8_t>{0x40, 0, 0, 0, 0, 0x80}));
    Set("Algo", 1.0f);
    // A file without dest rows still writes, clearing the bits left by the previous choice.
    EXPECT_EQ(Routing(), (std::vector<uint8_t>(6, 0)));
    // The same value again, or another parameter, reads nothing.
    mController.ClearRecords();
    Set("Algo", 1.0f);
    Set("Plain", 0.5f);
    // The two Set calls account for both writes; another write to Routing would make it three.
    EXPECT_EQ(mController.GetWrites().size(), 2u);
    ASSERT_EQ(Only<XMLDataLoader>()->GetItemFiles().size(), 3u);
}

TEST_F(XMLDataLoaderTest, BadFilesLeaveTheDestination)
{
    // The first file has a dest without an id, which is skipped silently. The second names a row
    // past 7. The third never closes its root, so parsing fails before its src id matters.
    ASSERT_EQ(ReadLoader({R"(<rootnode><dest><src id="1"/></dest></rootnode>)",
                          R"(<rootnode><dest id="8"><src id="1"/></dest></rootnode>)",
                          R"(<rootnode><dest id="0"><src id="7"/></dest>)"}),
              "");
    TestSupport::LogCapture capture;
    Set("Algo", 0.0f);
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
    Set("Algo", 0.5f);
    EXPECT_TRUE(
        capture.Contains("description", LogLevel::Error, "[XML] Error on parse XML data file "));
    EXPECT_TRUE(capture.Contains("dest id 8 is not a row from 0 to 7"));
    Set("Algo", 1.0f);
    EXPECT_TRUE(capture.Contains("Failed to parse file: ")) << capture.Dump();
    EXPECT_EQ(Routing(), (std::vector<uint8_t>(6, 0)));

    // The file existed at creation, so the loader accepted it. Removing it now shows that it is
    // opened again on each change.
    std::filesystem::remove(Only<XMLDataLoader>()->GetItemFiles()[0]);
    Set("Algo", 0.0f);
    EXPECT_TRUE(
        capture.Contains("description", LogLevel::Error, "[XML] Error on parse algorithm file "));
}

TEST_F(XMLDataLoaderTest, CreationChecks)
{
    std::string error = Read(R"(<rootnode><xml_data_loader src="Algo" dest="Routing">
        <child path="/no/such/one.xml"/><child path="/no/such/two.xml"/><child path="/no/such/3"/>
        </xml_data_loader></rootnode>)");
    // Paths that don't exist are dropped before counting, so three children count as 0 against the
    // three values of Algo. The cases below report their own errors, not this one, so those checks
    // come before the count.
    EXPECT_EQ(error, "[XMLDataLoader] Number of child:  0 != Numbers of param values: 3");
    EXPECT_EQ(Read(R"(<rootnode><xml_data_loader src="Plain" dest="Routing"/></rootnode>)"),
              "[XMLDataLoader] SrcParam must be discrete: Plain");
    EXPECT_EQ(Read(R"(<rootnode><xml_data_loader src="Algo" dest="Routing"><file/>
        </xml_data_loader></rootnode>)"),
              "[XMLDataLoader] Unknown node file");
    EXPECT_EQ(Read(R"(<rootnode><xml_data_loader src="Algo" dest="Routing"><child/>
        </xml_data_loader></rootnode>)"),
              "Attribute (path) required not defined");
}

// A change applied on the preset loader's thread reads the file there, but the routing write is
// handed to the message thread.
TEST_F(XMLDataLoaderTest, WritesFromAnotherThreadArePosted)
{
    ASSERT_EQ(ReadLoader({R"(<rootnode><dest id="0"><src id="3"/></dest></rootnode>)",
                          "<rootnode/>", "<rootnode/>"}),
              "");
    XMLDataLoader* loader = Only<XMLDataLoader>();
    // Calls the loader directly, so the notification runs on the worker thread without going
    // through the controller.
    std::thread worker([&] { loader->ParamChangedNotification(Id("Algo"), ParamValue(0.0f), 0); });
    worker.join();
    // The worker has finished, yet Routing is unchanged because its write is still queued.
    EXPECT_EQ(Routing(), (std::vector<uint8_t>(6, 0)));
    EXPECT_EQ(mController.RunPostedWrites(), 1u);
    // Row 0, column 3 is bit 2, hence 0x04.
    EXPECT_EQ(Routing(), (std::vector<uint8_t>{0x04, 0, 0, 0, 0, 0}));
}
} // namespace
