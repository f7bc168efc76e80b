// libcurl comes with the first fetch, not with the plug-in: the bundle's libraries do not need it,
// an instance initialized and terminated by the host maps none, even with the store set up in
// its store.json, and a store fetch afterwards (the content service's verified HTTPS, against the
// store tests' local server) still works.

#include "Orvanta/service/HttpsClient.h"
#include "Orvanta/service/StoreSettings.h"
#include "StoreServer.h"
#include "ToolRun.h"
#include "Vst3HostFixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace Veltrane::HostTest;

namespace
{
/** Whether a libcurl is mapped into this process. */
bool MapsLibcurl()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
    {
        if (line.find("/libcurl") != std::string::npos)
            return true;
    }
    return false;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST_F(Vst3HostTest, TheBundleNeedsNoLibcurlAndAnInstanceLoadsNoneUntilAFetch)
{
    const fs::path binaries = fs::path(VELTRANE_BUNDLE_DIR) / "Contents" / "x86_64-linux";
    int libraries = 0;
    for (const auto& entry : fs::directory_iterator(binaries))
    {
        if (entry.path().extension() != ".so")
            continue;
        ++libraries;
        const Kestavo::TestSupport::ToolRun run =
            Kestavo::TestSupport::RunTool("readelf", "-d '" + entry.path().string() + "'");
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
        ASSERT_NE(run.mOutput.find("(NEEDED)"), std::string::npos) << run.mOutput;
        EXPECT_EQ(run.mOutput.find("libcurl"), std::string::npos)
            << entry.path() << " needs libcurl:\n"
            << run.mOutput;
    }
    EXPECT_GT(libraries, 0);

    ASSERT_FALSE(MapsLibcurl()) << "libcurl was mapped before the plug-in was loaded";

    // The plug-in's store is on: its settings name the local server.
    const Kestavo::TestSupport::StoreCertificates certificates(mDataRoot.File("certificates"));
    const std::string served = mDataRoot.File("served");
    fs::create_directories(served);
    std::ofstream(served + "/catalogue.json") << R"({"packs": []})";
    const Kestavo::TestSupport::StoreServer server(served, certificates.Cert("ip"),
                                                   certificates.Key("ip"));
    const fs::path dataFolder =
        Kestavo::TestSupport::PreferencesFileOf(mDataRoot.Path()).parent_path().parent_path();
    const std::string settings = (dataFolder / "store.json").string();
    std::ofstream(settings) << R"({"service_url": ")" << server.Url() << R"(", "ca_file": ")"
                            << certificates.CaFile() << R"("})";
    ASSERT_EQ(::chmod(settings.c_str(), 0600), 0);
    ASSERT_TRUE(Kestavo::JuceKestavoLib::ReadStoreSettings(dataFolder.string()).has_value());
    EXPECT_FALSE(MapsLibcurl()) << "reading the store's settings loaded libcurl";

    {
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(48000.0, 512);
        instance->releaseResources();
    }
    EXPECT_FALSE(MapsLibcurl()) << "an instance that fetched nothing loaded libcurl";

    const std::atomic<bool> cancel{false};
    Kestavo::JuceKestavoLib::HttpsClient client(ReadText(certificates.CaFile()), server.Url(), "",
                                                cancel);
    std::string body;
    std::string error;
    EXPECT_TRUE(client.Get(server.Url() + "/v1/catalogue", 1024, body, error)) << error;
    EXPECT_EQ(body, R"({"packs": []})");
    EXPECT_TRUE(MapsLibcurl());
}
