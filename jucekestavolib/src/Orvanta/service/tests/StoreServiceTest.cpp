/*
 * Fetches a store catalogue, owned packs and icons from a local HTTPS server, and checks which
 * store.json files turn the store on. The fixture writes the served JSON and the settings into a
 * temporary folder; the settings need the server's URL, so the server starts before WriteSettings,
 * and StartService reads them last. Fetch opens the store, waits until the service's callback has
 * put a result under mMutex, and applies it on the test's thread; only then do the owned set and
 * the filter reflect it. Server faults and settings files run as parameter tables, and a final
 * test checks that the test server ends with its program.
 */
#include "Orvanta/service/StoreService.h"

#include "LogCapture.h"
#include "StoreServer.h"
#include "TempFolder.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Kestavo::StoreServiceTests
{
using namespace Kestavo::JuceKestavoLib;
namespace Support = Kestavo::TestSupport;
namespace fs = std::filesystem;
using Json = nlohmann::json;

// Goes into store.json, is expected in the Authorization header, and is searched for in the log,
// so it has to be a text no ordinary log line would contain.
constexpr const char* kToken = "tok-8c1f2e9a77d4";

std::string Sha256(const std::string& bytes)
{
    // Sized for the largest digest OpenSSL has; EVP_Digest sets length to the 32 bytes SHA-256
    // really gives, which become 64 hex characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char part[3];
    for (unsigned int i = 0; i < length; ++i)
    {
        // Two digits and the terminating zero fill the three characters. The 02 keeps a leading
        // zero, so the byte 10 becomes "0a" and not "a".
        std::snprintf(part, sizeof part, "%02x", digest[i]);
        hex += part;
    }
    return hex;
}

/** A PNG header of the given size: signature and IHDR are all the store reads. */
std::string Png(std::uint32_t width, std::uint32_t height)
{
    // The length is given because the text contains zero bytes; without it the string would end
    // after the eight bytes of the signature. The 16 are signature, chunk length (13) and chunk
    // type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the highest byte first: a width of 2048 is 0x800 and is written as
    // 00 00 08 00.
    for (const std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    // Filler after the two dimensions, 37 bytes in total; no pixel data follows, so this is not a
    // picture that could be decoded.
    bytes += std::string(13, '\x01');
    return bytes;
}

// An entry the catalogue reader accepts as it stands. Tests overwrite single fields to make it
// bad, or add "icon" and "downloads", which are absent here.
Json Pack(std::int32_t id, const std::string& name)
{
    // The lists are spelled Json::array because the library turns a braced list of pairs that each
    // begin with a string into an object.
    return Json{{"product_id", id},
                {"name", name},
                {"price", "9.99"},
                {"base_price", "12.99"},
                {"is_free", false},
                {"is_currently_free", false},
                {"discount", "23%"},
                {"preset_count", 2},
                {"baseline", "Bowed textures"},
                {"parents", Json::array({Json{{"id", 7}, {"name", "Strings Bundle"}}})},
                {"sound_designer", "A. Designer"},
                {"description", "Long bows."},
                {"issued_on", "2026-03-04"},
                {"previews", Json::array({"Prev One"})},
                {"presets", Json::array({"Preset One", "Preset Two"})},
                {"genres", Json{{"Cinematic", Json::array({"Dark", "Epic"})}}},
                {"demo_songs", Json::array({Json{{"title", "Demo"},
                                                 {"file", "demo.ogg"},
                                                 {"description", "d"},
                                                 {"url", "https://127.0.0.1:1/demo.ogg"}}})},
                {"presets", Json::array({"Preset One", "Preset Two"})}};
}

/** A service fixture: a data folder with store.json, the CA, the fixture folder served. */
class StoreServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(Data());
        fs::create_directories(Served());
    }

    fs::path Data() const { return mTemp.Path() / "data"; }

    fs::path Served() const { return mTemp.Path() / "served"; }

    // The default mode keeps the file private, since a store.json readable by others has its token
    // ignored.
    void WriteSettings(const Json& settings, mode_t mode = 0600)
    {
        const std::string path = (Data() / "store.json").string();
        std::ofstream(path, std::ios::trunc) << settings.dump();
        ::chmod(path.c_str(), mode);
    }

    Json Settings(const std::string& url) const
    {
        // The CA file has to be named, as the test certificates come from an authority made for
        // the test.
        return Json{{"service_url", url}, {"ca_file", mCerts.CaFile()}, {"token", kToken}};
    }

    // Replaces both files on each call. Unless told otherwise, the account owns pack 101, the id
    // the tests give their main pack.
    void ServeCatalogue(const Json& packs, const Json& owned = Json::array({101}))
    {
        std::ofstream((Served() / "catalogue.json").string()) << Json{{"packs", packs}}.dump();
        std::ofstream((Served() / "owned.json").string()) << Json{{"owned", owned}}.dump();
    }

    /** Starts the service of the written settings; results are kept until taken. */
    void StartService(HttpsLimits limits = {})
    {
        // The settings pass through the real reader, so a file it refuses ends the test's setup
        // here and no service is made.
        auto settings = ReadStoreSettings(Data().string());
        ASSERT_TRUE(settings.has_value());
        mService = std::make_unique<StoreService>(
            *settings, Data().string(),
            [this](std::shared_ptr<StoreFetchResult> result)
            {
                // Called by the service when a fetch has ended. The result is only stored, and
                // applying it is left to Fetch; a result not yet taken would be replaced.
                std::lock_guard lock(mMutex);
                mResult = std::move(result);
                mArrived.notify_all();
            },
            limits);
    }

    /** Opens the store and waits for the result, applied as the message thread would. */
    std::shared_ptr<StoreFetchResult> Fetch()
    {
        // True means that a fetch was started; without one the wait below would have nothing to
        // wait for.
        EXPECT_TRUE(mService->StoreOpened(this, 1));
        std::unique_lock lock(mMutex);
        mArrived.wait(lock, [this] { return mResult != nullptr; });
        // Moving the pointer out leaves mResult null, so a later Fetch waits for a new result and
        // does not take this one again.
        auto result = std::move(mResult);
        // Released before Apply, so the service is not called while the mutex its callback needs
        // is held.
        lock.unlock();
        EXPECT_FALSE(result->mLifetime.expired());
        mService->Apply(*result);
        return result;
    }

    Support::TempFolder mTemp;
    // Built from mTemp and therefore declared after it, as members are initialised in the order of
    // declaration.
    Support::StoreCertificates mCerts{mTemp.Path() / "certs"};
    std::unique_ptr<StoreService> mService;
    std::mutex mMutex;
    std::condition_variable mArrived;
    std::shared_ptr<StoreFetchResult> mResult;
};

TEST_F(StoreServiceTest, FetchesTheCatalogueTheOwnedPacksAndTheIcons)
{
    Support::LogCapture log(LogLevel::Debug);
    const std::string icon = Png(64, 64);
    std::ofstream((Served() / "101.png").string(), std::ios::binary) << icon;
    Support::StoreServer server(Served().string(), mCerts.Cert("ip"), mCerts.Key("ip"));
    Json good = Pack(101, "Bowed Pack");
    // The query stands for a signed address: it is sent with the request, but the log check below
    // makes sure it is not written out.
    good["icon"] = Json{
        {"url", server.Url() + "/101.png?sig=x"}, {"size", icon.size()}, {"sha256", Sha256(icon)}};
    good["downloads"]["samples"] = Json{
        {"url", server.Url() + "/s.zip"}, {"size", 10}, {"sha256", "ab"}, {"unpacked_size", 20}};
    // This component's address is plain http, so it is missing from the result while "samples" of
    // the same pack stays.
    good["downloads"]["presets"] = Json{{"url", "http://127.0.0.1/p.zip"}, {"size", 10}};
    Json local = Pack(102, "Local Pack");
    local["demo_songs"][0]["url"] = "file:///etc/passwd";
    // The middle pack's name would climb out of a folder if it were used as a path, and this costs
    // it the whole entry. For the last one only the demo song is lost.
    ServeCatalogue(Json::array({good, Pack(103, "../x"), local}));
    WriteSettings(Settings(server.Url()));
    StartService();

    const auto result = Fetch();
    ASSERT_TRUE(result->mOk) << result->mError;
    // Three packs are served and two remain, so index 1 below is pack 102.
    ASSERT_EQ(result->mCatalogue.mPacks.size(), 2u);
    const PresetPackInfo& pack = result->mCatalogue.mPacks[0];
    EXPECT_EQ(pack.mProductId, 101);
    EXPECT_EQ(pack.mName, "Bowed Pack");
    EXPECT_EQ(pack.mPrice, "9.99");
    EXPECT_EQ(pack.mBasePrice, "12.99");
    EXPECT_EQ(pack.mDiscount, "23%");
    EXPECT_EQ(pack.mPresetCount, 2);
    EXPECT_EQ(pack.mBaseline, "Bowed textures");
    EXPECT_EQ(pack.mParents, (std::vector<PackParent>{{7, "Strings Bundle"}}));
    EXPECT_EQ(pack.mSoundDesigner, "A. Designer");
    EXPECT_EQ(IssuedOnToText(pack.mIssuedOn), "2026-03-04");
    EXPECT_EQ(pack.mPresetNames, (std::vector<std::string>{"Preset One", "Preset Two"}));
    EXPECT_EQ(pack.mPreviewNames, (std::vector<std::string>{"Prev One"}));
    EXPECT_EQ(pack.mGenres.at("Cinematic"), (std::set<std::string>{"Dark", "Epic"}));
    ASSERT_EQ(pack.mDemoSongs.size(), 1u);
    EXPECT_EQ(pack.mDemoSongs[0].mUrl, "https://127.0.0.1:1/demo.ogg");
    EXPECT_TRUE(pack.mOwned);
    EXPECT_EQ(pack.mIconsFolder, (Data() / "store" / "icons").string());
    EXPECT_EQ(mService->IconsFolder(), pack.mIconsFolder);
    EXPECT_EQ(result->mCatalogue.mFiles.at(101).mComponents.at("samples").mUnpackedSize, 20u);
    EXPECT_EQ(result->mCatalogue.mFiles.at(101).mComponents.count("presets"), 0u);
    // The pack named "../x" is skipped, the file: demo song dropped.
    EXPECT_TRUE(log.Contains("The pack 103 of the catalogue is skipped"));
    EXPECT_TRUE(log.Contains("A demo song URL of the pack 102 is not https: dropped"));
    EXPECT_TRUE(result->mCatalogue.mPacks[1].mDemoSongs.empty());

    std::set<std::int32_t> ids{101, 102, 103};
    // Removes from the given set what is not owned: 102 is in the catalogue but not owned, 103 was
    // skipped, and 101 is left.
    mService->FilterOwned(ids);
    EXPECT_EQ(ids, (std::set<std::int32_t>{101}));
    EXPECT_EQ(Support::TempFolder::Read(Data() / "store" / "icons" / "101.png"), icon);

    // The token went to the service's origin, and never into the log.
    const auto requests = server.Requests();
    // One request each for the catalogue, the owned packs and the single icon; demo songs and pack
    // archives are not fetched here.
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& line : requests)
        EXPECT_EQ(Json::parse(line)["authorization"], std::string("Bearer ") + kToken) << line;
    EXPECT_FALSE(log.Contains(kToken)) << log.Dump();
    EXPECT_FALSE(log.Contains("sig=x"));

    // A second opening within ten minutes asks nothing.
    EXPECT_FALSE(mService->StoreOpened(this, 1));
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(StoreServiceTest, AnIconOfAnotherOriginIsFetchedWithoutTheToken)
{
    const std::string icon = Png(16, 16);
    std::ofstream((Served() / "101.png").string(), std::ios::binary) << icon;
    Support::StoreServer server(Served().string(), mCerts.Cert("ip"), mCerts.Key("ip"));
    // The same address on another port, which is enough to make it another origin.
    Support::StoreServer other(Served().string(), mCerts.Cert("ip"), mCerts.Key("ip"));
    Json pack = Pack(101, "Bowed Pack");
    pack["icon"] =
        Json{{"url", other.Url() + "/101.png"}, {"size", icon.size()}, {"sha256", Sha256(icon)}};
    ServeCatalogue(Json::array({pack}));
    WriteSettings(Settings(server.Url()));
    StartService();
    ASSERT_TRUE(Fetch()->mOk);
    const auto requests = other.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The test server records an empty text for a request without the header. Only the icon was
    // asked of this server, hence the single request.
    EXPECT_EQ(Json::parse(requests[0])["authorization"], "");
    EXPECT_TRUE(fs::exists(Data() / "store" / "icons" / "101.png"));
}

TEST_F(StoreServiceTest, RefusedIconsLeaveNoFile)
{
    // Size and digest of this icon are stated correctly, so the width of 2048 is what remains to
    // refuse it for.
    const std::string big = Png(2048, 16);
    const std::string good = Png(16, 16);
    std::ofstream((Served() / "big.png").string(), std::ios::binary) << big;
    std::ofstream((Served() / "good.png").string(), std::ios::binary) << good;
    Support::StoreServer server(Served().string(), mCerts.Cert("ip"), mCerts.Key("ip"));
    Json wide = Pack(101, "Wide");
    wide["icon"] =
        Json{{"url", server.Url() + "/big.png"}, {"size", big.size()}, {"sha256", Sha256(big)}};
    Json wrongDigest = Pack(102, "Wrong");
    // Here the size is right and the picture small; only the digest belongs to other bytes.
    wrongDigest["icon"] = Json{
        {"url", server.Url() + "/good.png"}, {"size", good.size()}, {"sha256", Sha256("other")}};
    ServeCatalogue(Json::array({wide, wrongDigest}));
    WriteSettings(Settings(server.Url()));
    StartService();
    // A refused icon does not fail the fetch: the catalogue is still applied, just without the
    // picture.
    ASSERT_TRUE(Fetch()->mOk);
    EXPECT_FALSE(fs::exists(Data() / "store" / "icons" / "101.png"));
    EXPECT_FALSE(fs::exists(Data() / "store" / "icons" / "102.png"));
}

/** A fault of the server or its certificate: the fetch fails, the owned set is kept. */
struct Refusal
{
    // Becomes part of the test's name, where GoogleTest allows letters, digits and underscores.
    const char* mName;
    // Arguments handed to the test server that make it misbehave; empty for faults of the
    // certificate or the body.
    std::vector<std::string> mSwitches;
    const char* mCertificate; // "ip", "host" or "other" (another CA)
    const char* mReason;
    // Replaces the served catalogue; empty leaves the good one in place.
    std::string mBody;
};

// Joins the service fixture with a parameter, so the table runs with the same helpers as the plain
// tests.
class StoreRefusalTest : public StoreServiceTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(StoreRefusalTest, KeepsTheStoredCatalogueAndLogsOneReason)
{
    const Refusal& refusal = GetParam();
    Support::StoreCertificates otherCa(mTemp.Path() / "other", "other");
    const bool other = std::string(refusal.mCertificate) == "other";
    // The certificate of the other authority is also issued for "ip": the name then fits and the
    // unknown issuer is the only fault.
    const std::string which = other ? "ip" : refusal.mCertificate;
    ServeCatalogue(Json::array({Pack(101, "Bowed Pack")}));

    // First a good fetch, so there is something to keep.
    {
        // The block ends the good server before the faulty one starts; both serve the same folder.
        Support::StoreServer good(Served().string(), mCerts.Cert("ip"), mCerts.Key("ip"));
        WriteSettings(Settings(good.Url()));
        StartService(HttpsLimits{10, 1024, 2});
        ASSERT_TRUE(Fetch()->mOk);
    }
    // Written only after the good fetch, which would otherwise have read the broken body too.
    if (!refusal.mBody.empty())
        std::ofstream((Served() / "catalogue.json").string(), std::ios::trunc) << refusal.mBody;
    Support::StoreServer server(Served().string(), other ? otherCa.Cert(which) : mCerts.Cert(which),
                                other ? otherCa.Key(which) : mCerts.Key(which), refusal.mSwitches);
    mService.reset();
    WriteSettings(Settings(server.Url()));
    // Starts after the first service is gone, so the lines of the good fetch are not in it and the
    // count of one belongs to the failing fetch.
    Support::LogCapture log(LogLevel::Debug);
    StartService(HttpsLimits{10, 1024, 2});
    // The new service starts with nothing owned; give it the stored set first.
    StoreFetchResult stored;
    // Built by hand and given to Apply just as a fetched result would be, which sets the owned
    // packs without a server.
    stored.mOk = true;
    stored.mOwned = {101};
    mService->Apply(stored);

    const auto result = Fetch();
    EXPECT_FALSE(result->mOk);
    // Fetch has applied the failed result as well, so this shows that Apply leaves the owned set
    // alone when mOk is false.
    EXPECT_EQ(mService->Owned(), (std::set<std::int32_t>{101}));
    EXPECT_EQ(log.Count("[Orvanta] The store keeps its catalogue"), 1u) << log.Dump();
    EXPECT_TRUE(log.Contains(refusal.mReason)) << log.Dump();
    EXPECT_FALSE(log.Contains(kToken));
}

// "Redirect" expects the status 302 itself as the reason, so the redirect is not followed.
// "Oversize" sends 17 MiB, 17,825,792 bytes, against a bound of 16,777,216. "Deep" is well-formed
// JSON of 100 nested arrays, so it must be refused for its depth and not for its syntax.
INSTANTIATE_TEST_SUITE_P(
    Faults, StoreRefusalTest,
    ::testing::Values(
        Refusal{"OtherCa", {}, "other", "SSL peer certificate", ""},
        Refusal{"NameMismatch", {}, "host", "SSL peer certificate", ""},
        Refusal{"Redirect", {"--redirect"}, "ip", "status 302", ""},
        Refusal{"Status500", {"--status", "500"}, "ip", "status 500", ""},
        Refusal{"Oversize",
                {"--oversize", std::to_string(17 * 1024 * 1024)},
                "ip",
                "larger than 16777216 bytes",
                ""},
        Refusal{"Stall", {"--stall"}, "ip", "Timeout", ""},
        Refusal{"NoJson", {}, "ip", "the answer is no JSON", "not json {"},
        Refusal{
            "Deep", {}, "ip", "nested more than", std::string(100, '[') + std::string(100, ']')}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.mName); });

TEST_F(StoreServiceTest, BadPacksAreSkippedAndTheRestApplied)
{
    Support::LogCapture log;
    Json wrongType = Pack(2, "Wrong Type");
    wrongType["preset_count"] = "many";
    Json hugeName = Pack(3, std::string(1024 * 1024, 'n'));
    Json badPreset = Pack(4, "Bad Preset");
    // One bad name in the list costs the whole pack, not just that preset, because of the slash in
    // it.
    badPreset["presets"] = Json::array({"ok", "a/b"});
    // Eight entries, of which the first is accepted. The other seven fail by a wrong type, an
    // overlong name, a preset name with a slash, a negative id, an id already taken, and two ids
    // beyond the 32-bit range, whose largest value is 2,147,483,647.
    const Json packs =
        Json::array({Pack(1, "Good"), wrongType, hugeName, badPreset, Pack(-5, "Negative"),
                     Pack(1, "Duplicate"), Json{{"product_id", 1e40}, {"name", "Huge"}},
                     Json{{"product_id", 9999999999}, {"name", "Wide"}}});
    StoreCatalogue catalogue;
    std::string error;
    // The reader works on text alone, so no server or service is needed; skipped packs do not make
    // it return false.
    ASSERT_TRUE(ReadStoreCatalogue(Json{{"packs", packs}}.dump(), "/icons", catalogue, error));
    ASSERT_EQ(catalogue.mPacks.size(), 1u);
    EXPECT_EQ(catalogue.mPacks[0].mName, "Good");
    EXPECT_EQ(log.Count("of the catalogue is skipped"), 7u) << log.Dump();

    std::set<std::int32_t> owned;
    // Bad ids are passed over one by one: -2 is negative, "3" is a text, 4.5 is no whole number
    // and 99999999999 does not fit 32 bits. That leaves 1 and 5.
    ASSERT_TRUE(ReadOwnedPacks(R"({"owned":[1,-2,"3",4.5,99999999999,5]})", owned, error));
    EXPECT_EQ(owned, (std::set<std::int32_t>{1, 5}));
}

/** A store.json case: how it is written and what comes of it. */
struct SettingsCase
{
    const char* mName;
    std::string mText; // "{url}" and "{ca}" are replaced; empty: the fixture's settings
    mode_t mMode;
    // When set, store.json is a symbolic link to real.json, which holds the text and has the mode
    // above.
    bool mLink;
    // The mode of the CA file, which is checked as well: 0666 turns the store off although
    // store.json itself is private.
    mode_t mCaMode;
    bool mOn;
    // Whether the token survives; compared only when the store is on, since there are no settings
    // to look at otherwise.
    bool mToken;
    const char* mLogged;
};

class StoreSettingsTest : public StoreServiceTest,
                          public ::testing::WithParamInterface<SettingsCase>
{
};

TEST_P(StoreSettingsTest, DecidesWhetherTheStoreIsOn)
{
    const SettingsCase& setting = GetParam();
    Support::LogCapture log;
    std::string text =
        setting.mText.empty() ? Settings("https://127.0.0.1:4443").dump() : setting.mText;
    // Replaces each "{ca}", four characters long, with the path of this test's certificate, which
    // is not known when the table is written.
    for (std::string::size_type at; (at = text.find("{ca}")) != std::string::npos;)
        text.replace(at, 4, mCerts.CaFile());
    ::chmod(mCerts.CaFile().c_str(), setting.mCaMode);
    // In the link case the mode is set on the real file, so a private file behind the link shows
    // that the link alone is the reason.
    const fs::path file = Data() / (setting.mLink ? "real.json" : "store.json");
    std::ofstream(file.string()) << text;
    ::chmod(file.c_str(), setting.mMode);
    if (setting.mLink)
        fs::create_symlink(file, Data() / "store.json");

    const auto settings = ReadStoreSettings(Data().string());
    EXPECT_EQ(settings.has_value(), setting.mOn) << log.Dump();
    if (settings)
    {
        EXPECT_EQ(!settings->mToken.empty(), setting.mToken);
    }
    // The reason is checked along with the outcome, as several cases end the same way and could
    // otherwise pass for the wrong cause.
    EXPECT_TRUE(log.Contains(setting.mLogged)) << log.Dump();
    EXPECT_FALSE(log.Contains(kToken));
}

// Begins with a comma and has no closing brace: it is put after a "service_url" member, and the
// case adds the brace.
const std::string kCa = R"(,"ca_file":"{ca}")";
// Being readable and being writable by others differ: mode 0644 keeps the store on and drops the
// token, 0664 turns it off. "Large" is 70 * 1024 = 71,680 spaces. In "HeaderInToken" the raw
// string leaves \r\n as JSON escapes, so the line break comes into being only when the file is
// parsed.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreSettingsTest,
    ::testing::Values(
        SettingsCase{"Private", "", 0600, false, 0644, true, true,
                     "content service is https://127.0.0.1:4443"},
        SettingsCase{"ReadableByOthers", "", 0644, false, 0644, true, false,
                     "[Orvanta] store.json is readable by others: token ignored"},
        SettingsCase{"GroupWritable", "", 0664, false, 0644, false, false,
                     "it is writable by others"},
        SettingsCase{"Link", "", 0600, true, 0644, false, false, "it is a link"},
        SettingsCase{"CaWritable", "", 0600, false, 0666, false, false, "it is writable by others"},
        SettingsCase{"Http", R"({"service_url":"http://127.0.0.1:4443")" + kCa + "}", 0600, false,
                     0644, false, false, "not https"},
        SettingsCase{"UserInUrl", R"({"service_url":"https://user:pw@127.0.0.1:4443")" + kCa + "}",
                     0600, false, 0644, false, false, "a user name or password"},
        SettingsCase{"Fragment", R"({"service_url":"https://127.0.0.1:4443/#x"})", 0600, false,
                     0644, false, false, "a fragment"},
        SettingsCase{"NoJson", "{service_url", 0600, false, 0644, false, false,
                     "not a JSON object"},
        SettingsCase{"Large", std::string(70 * 1024, ' '), 0600, false, 0644, false, false,
                     "larger than"},
        SettingsCase{"WrongType", R"({"service_url":5})", 0600, false, 0644, false, false,
                     "is not a text"},
        SettingsCase{"RelativeCa", R"({"service_url":"https://127.0.0.1:1","ca_file":"ca.pem"})",
                     0600, false, 0644, false, false, "not an absolute path"},
        SettingsCase{"HeaderInToken",
                     R"({"service_url":"https://127.0.0.1:1","token":"a\r\nX: y"})", 0600, false,
                     0644, false, false, "a header cannot carry"}),
    [](const ::testing::TestParamInfo<SettingsCase>& param)
    { return std::string(param.param.mName); });

TEST_F(StoreServiceTest, DestroyingTheServiceCancelsADelayedTransfer)
{
    ServeCatalogue(Json::array({Pack(101, "Bowed Pack")}));
    // The delayed answer keeps the transfer open while the service is destroyed.
    Support::StoreServer server(Served().string(), mCerts.Cert("ip"), mCerts.Key("ip"),
                                {"--delay", "60"});
    WriteSettings(Settings(server.Url()));
    StartService();
    ASSERT_TRUE(mService->StoreOpened(this, 1));
    // Wait until the request is under way, then go: the worker is cancelled and joined.
    while (server.Requests().empty())
        std::this_thread::yield();
    // Reset before the mutex is taken, because the callback locks it and the worker could
    // otherwise wait for this thread.
    mService.reset();
    std::lock_guard lock(mMutex);
    // Still null: a cancelled fetch does not deliver a result, not even a failed one.
    EXPECT_EQ(mResult, nullptr);
}

/** Whether the process runs (a zombie, ended but not reaped, does not). */
bool Running(pid_t pid)
{
    // Linux keeps one line per process here; once the process is gone the file cannot be opened
    // and reading the line fails.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The second field is the program's name in parentheses, which may hold spaces and parentheses
    // itself. The last one is therefore searched: in "42 (a) b) S 1" it is followed by a space and
    // then the state S.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

/** A test program that ends without running destructors (a crash, exit, a fuzz run) takes its
    store server with it: the server is the child of a process that ends by _exit. */
TEST(StoreServerTest, TheServerEndsWithAProgramThatRanNoDestructors)
{
    Support::TempFolder folder;
    // Carries the server's process id from the forked program back to the test.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0)
    {
        ::close(report[0]);
        // Stays -1 if the server cannot be started, and is sent all the same, so the test gets an
        // answer in that case too.
        pid_t server = -1;
        try
        {
            // Allocated and not deleted on purpose: no destructor may stop the server, which has
            // to notice the end of its parent by other means.
            server = (new Support::StoreServer(folder.Path().string(), "", "", {"--plain"}))->Pid();
        }
        catch (const std::exception&)
        {
        }
        // Both ends are the same program, so the raw bytes of the id can be sent as they are.
        const bool written = ::write(report[1], &server, sizeof server) == sizeof server;
        ::_exit(written ? 0 : 1);
    }
    ::close(report[1]);
    pid_t server = -1;
    // The test has closed its own writing end by now, so a program that dies without writing gives
    // an end of file here and not an endless wait.
    const bool read = ::read(report[0], &server, sizeof server) == sizeof server;
    ::close(report[0]);
    // Waiting for the program makes sure it has ended before the server is watched.
    int status = 0;
    ::waitpid(program, &status, 0);
    // Also guards the kill below: an id of -1 would address every process the user may signal.
    ASSERT_TRUE(read && server > 0) << "the store server did not start";
    // An upper bound, not a fixed wait: the loop looks every 10 ms and stops as soon as the server
    // is gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Running(server) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Running(server));
    // Reached with a live server only after a failure; it is ended here so that it does not
    // outlast the test run.
    if (Running(server))
        ::kill(server, SIGKILL);
}
} // namespace Kestavo::StoreServiceTests
