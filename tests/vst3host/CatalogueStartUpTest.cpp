// The preset catalogue as a host's plug-in instance makes it at start-up: "db.db3" in the user
// presets folder of the per-user data root, with the instruments the GUI XML names.

#include "Preset/PresetData.h"
#include "Vst3HostFixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace Veltrane::HostTest;

namespace
{
/** The first "db.db3" below the folder; none when there is none. */
std::optional<fs::path> FindCatalogue(const fs::path& folder)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; it != end; it.increment(error))
    {
        if (it->path().filename() == "db.db3")
            return it->path();
    }
    return std::nullopt;
}

/** Every row of a query on a read-only connection, columns joined with "|", rows with ";". */
std::string QueryText(const fs::path& file, const std::string& sql)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close(connection);
        return "<cannot open>";
    }
    std::string text;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
    {
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            if (!text.empty())
                text += ";";
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
            {
                const unsigned char* value = sqlite3_column_text(statement, column);
                text += (column > 0 ? "|" : "");
                text += value != nullptr ? reinterpret_cast<const char*>(value) : "<null>";
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class CatalogueStartUpTest : public Vst3HostTest
{
protected:
    /** A copy of the built bundle with the given GUI XML and a log of its own. */
    std::string CopyBundleWithGui(const std::string& folder, const std::string& guiXml)
    {
        const fs::path bundle = mDataRoot.Path() / folder / "veltrane_vst3.vst3";
        fs::create_directories(bundle.parent_path());
        fs::copy(VELTRANE_BUNDLE_DIR, bundle, fs::copy_options::recursive);
        const fs::path resources = bundle / "Contents/Resources";
        mLog = mDataRoot.File(folder + "_Log.txt");
        std::ofstream((resources / "log.conf").string())
            << "OutputFile " << mLog
            << "\nExtendedFilename 0\nLogInRelease 1\ninit warning\ninternal warning\n";
        std::ofstream((resources / "veltrane_vst3_gui.xml").string()) << guiXml;
        return bundle.string();
    }

    std::string mLog;
};
} // namespace

TEST_F(CatalogueStartUpTest, HostedInstanceCreatesTheCatalogueInTheUserPresetsFolder)
{
    {
        auto instance = CreateInstance(FindPlugin());
        ASSERT_NE(instance, nullptr);
    }
    const std::optional<fs::path> catalogue = FindCatalogue(mDataRoot.Path());
    ASSERT_TRUE(catalogue.has_value()) << "no db.db3 below " << mDataRoot.Path();
    EXPECT_EQ(catalogue->parent_path().filename(), "preset");
    EXPECT_EQ(QueryText(*catalogue, "PRAGMA user_version"), "51");
    // A fresh install lists the factory presets the bundle carries, as factory rows.
    EXPECT_EQ(QueryText(*catalogue, "SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON "
                                    "p.key_id = pi.pack WHERE p.factory = 1"),
              "18");
    EXPECT_EQ(QueryText(*catalogue, "SELECT name, display_name, version FROM Instruments WHERE "
                                    "key_id = 12"),
              "Veltrane V2|Veltrane|2");
    EXPECT_EQ(QueryText(*catalogue, "SELECT value FROM Status WHERE name = 'DBUpdate'"), "0")
        << "the population ended";
}

namespace
{
/** The host's road: the catalogue filled in the background (as in a host, not as in a test
    program), with a short-lived instance before the real one or beside it while it fills. */
struct BackgroundFillCase
{
    const char* label;
    /** The short-lived instance comes first (a host's plug-in scan), else during the fill. */
    bool scanFirst;
};

class BackgroundFillTest : public Vst3HostTest,
                           public ::testing::WithParamInterface<BackgroundFillCase>
{
protected:
    void SetUp() override
    {
        Vst3HostTest::SetUp();
        ::setenv("VELTRANE_TEST_BACKGROUND_FILL", "1", 1);
    }

    void TearDown() override { ::unsetenv("VELTRANE_TEST_BACKGROUND_FILL"); }

    fs::path PresetsRoot() const { return mDataRoot.Path() / "Kestavo/veltrane_vst3/preset"; }

    /** Preset files of the project's own writer in banks of the user folder. */
    void WriteLibrary(int presets, int banks)
    {
        const fs::path user = PresetsRoot() / "Veltrane V2/User";
        for (int index = 0; index < presets; ++index)
        {
            Kestavo::JuceKestavoLib::PresetDataId identity;
            identity.name = "Kite " + std::to_string(index);
            identity.pack = "Kite Pack " + std::to_string(index % banks);
            identity.instrumentId = 12;
            identity.instrumentVersion = "2.13";
            identity.type = index % 2 == 0 ? "Pad" : "Strings";
            identity.soundDesigner = "Designer " + std::to_string(index % 17);
            Kestavo::JuceKestavoLib::PresetData preset(identity);
            preset.parameters = {{"Bass Volume", 0.25f}, {"Master Volume", 0.75f}};
            fs::create_directories(user / identity.pack);
            ASSERT_TRUE(Kestavo::JuceKestavoLib::PresetData::WritePresetFile(
                user / identity.pack / identity.name, preset));
        }
    }

    /** The catalogue's rows and its population mark, read on a connection of the test's own. */
    std::string Rows() const
    {
        return QueryText(PresetsRoot() / "db.db3", "SELECT COUNT(*) FROM Preset_Id");
    }

    std::string Mark() const
    {
        return QueryText(PresetsRoot() / "db.db3",
                         "SELECT value FROM Status WHERE name = 'DBUpdate'");
    }
};

TEST_P(BackgroundFillTest, AShortLivedInstanceLeavesNoPresetOutOfTheCatalogue)
{
    constexpr int kPresets = 5000;
    WriteLibrary(kPresets, 50);
    const juce::PluginDescription type = FindPlugin();
    std::unique_ptr<juce::AudioPluginInstance> real;
    if (GetParam().scanFirst)
    {
        // JUCE's scan of the bundle: an instance made and destroyed at once, its fill stopped.
        ASSERT_EQ(FindPlugin().name, type.name);
        real = CreateInstance(type);
    }
    else
    {
        real = CreateInstance(type);
        juce::OwnedArray<juce::PluginDescription> found;
        mFormat.findAllTypesForFile(found, ToHostPath(VELTRANE_BUNDLE_DIR));
        ASSERT_EQ(found.size(), 1);
    }
    ASSERT_NE(real, nullptr);
    // Every file and the 18 factory presets: the real instance goes on with the fill.
    const std::string expected = std::to_string(kPresets + 18);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((Mark() != "0" || Rows() != expected) && std::chrono::steady_clock::now() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    EXPECT_EQ(Mark(), "0") << "the fill ended";
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(QueryText(PresetsRoot() / "db.db3",
                        "SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                        "WHERE p.factory = 1"),
              "18");
    real.reset();
}

const BackgroundFillCase kBackgroundFillCases[] = {{"AScanBeforeTheRealInstance", true},
                                                   {"AScanWhileTheRealInstanceFills", false}};

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundFillTest, ::testing::ValuesIn(kBackgroundFillCases),
                         [](const auto& entry) { return std::string(entry.param.label); });
} // namespace

TEST_F(CatalogueStartUpTest, UnknownInstrumentOfTheGuiXmlIsReportedAtStartUp)
{
    const std::string bundle = CopyBundleWithGui("nope", R"(<root syntax_version="2">
  <database instruments="Nope"/>
  <components x="0" y="0" w="200" h="100"/>
</root>)");
    // Reading the plug-in's description already starts an instance: its start-up fails, so the
    // host lists no plug-in in that bundle.
    juce::OwnedArray<juce::PluginDescription> found;
    mFormat.findAllTypesForFile(found, ToHostPath(bundle));
    EXPECT_TRUE(found.isEmpty());
    const std::string log = ReadFile(mLog);
    EXPECT_NE(log.find("Error: Unknown instrument name 'nope' in gui xml. "), std::string::npos)
        << log;
    EXPECT_FALSE(FindCatalogue(mDataRoot.Path()).has_value());
}

TEST_F(CatalogueStartUpTest, TheFactoryPresetsAreListedOnceWhereverTheBundleRan)
{
    // Two places of one bundle, as the build folder's (the tools, scripts/demo.sh) and the copy
    // scripts/install.sh makes (a host), played one after the other on a data root that nothing
    // made before the first one ran.
    Kestavo::TestSupport::TempFolder places;
    const fs::path dataRoot = places.Path() / "fresh data root";
    ::setenv("VELTRANE_DATA_ROOT", dataRoot.c_str(), 1);
    std::vector<fs::path> bundles;
    for (const char* place : {"build", "home/.vst3"})
    {
        const fs::path bundle = places.Path() / place / "veltrane_vst3.vst3";
        fs::create_directories(bundle.parent_path());
        fs::copy(VELTRANE_BUNDLE_DIR, bundle, fs::copy_options::recursive);
        bundles.push_back(bundle);
    }
    for (const fs::path& bundle : {bundles[0], bundles[1], bundles[0], bundles[1]})
    {
        SCOPED_TRACE(bundle.string());
        const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
            VELTRANE_RENDER_TOOL,
            "--plugin '" + bundle.string() + "' --seconds 0.1 --note 60@0-0.05 --out '" +
                (places.Path() / "out.wav").string() + "'",
            120);
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
        const std::optional<fs::path> catalogue = FindCatalogue(dataRoot);
        ASSERT_TRUE(catalogue.has_value()) << "no db.db3 below " << dataRoot;
        const std::string factory = "FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE "
                                    "p.factory = 1";
        EXPECT_EQ(QueryText(*catalogue, "SELECT COUNT(*) " + factory), "18");
        EXPECT_EQ(QueryText(*catalogue, "SELECT COUNT(DISTINCT pi.name) " + factory), "18");
        // Each row names the file of the bundle that ran.
        const std::string presets = (bundle / "Contents/Resources/presets/").string();
        EXPECT_EQ(
            QueryText(*catalogue, "SELECT COUNT(*) " + factory + " AND substr(pi.file_path, 1, " +
                                      std::to_string(presets.size()) + ") = '" + presets + "'"),
            "18");
    }
}
