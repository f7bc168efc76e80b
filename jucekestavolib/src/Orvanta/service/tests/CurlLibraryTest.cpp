// libcurl opened at run time: the functions resolved from the real library, a clear error, not a
// crash, for a library that is missing or lacks one of them, and the URLs read without it read as
// libcurl reads them.
#include "Orvanta/service/CurlLibrary.h"

#include "Orvanta/service/HttpsClient.h"

#include <gtest/gtest.h>

namespace Kestavo::CurlLibraryTests
{
using namespace Kestavo::JuceKestavoLib;

struct LoadCase
{
    const char* mLibrary;
    /** Empty when the library loads; otherwise a part of the error. */
    const char* mError;
};

const LoadCase kLoadCases[] = {
    {kCurlLibraryName, ""},
    {"libveltrane-no-such-curl.so.9", "libveltrane-no-such-curl.so.9 could not be opened"},
    // A real library without curl's functions: the first one looked up is named.
    {"libz.so.1", "libz.so.1 has no function curl_global_init"},
};

class CurlLoadTest : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(CurlLoadTest, ResolvesEveryFunctionOrNamesWhatIsMissing)
{
    const LoadCase& row = GetParam();
    std::string error;
    const auto functions = LoadCurlFunctions(row.mLibrary, error);
    if (std::string(row.mError).empty())
    {
        ASSERT_NE(functions, nullptr) << error;
        EXPECT_NE(functions->mEasySetopt, nullptr);
        EXPECT_NE(functions->mFree, nullptr);
        EXPECT_STREQ(functions->mEasyStrerror(CURLE_OK), "No error");
    }
    else
    {
        EXPECT_EQ(functions, nullptr);
        EXPECT_NE(error.find(row.mError), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, CurlLoadTest, ::testing::ValuesIn(kLoadCases));

TEST(CurlLibraryTest, TheProcessLibraryIsLoadedOnceAndReadsUrls)
{
    const CurlFunctions* curl = Curl();
    ASSERT_NE(curl, nullptr);
    EXPECT_EQ(Curl(), curl);
    HttpsUrl parsed;
    std::string reason;
    ASSERT_TRUE(ParseHttpsUrl("https://Store.example:8443/v1/catalogue?x=1", parsed, reason))
        << reason;
    EXPECT_EQ(parsed.mCut, "https://Store.example:8443/v1/catalogue");
}

/** URLs in the plain forms ParseHttpsUrl reads itself, and others near them that it leaves to
    libcurl: each reads as libcurl's parser reads it. */
const char* const kUrls[] = {
    "https://127.0.0.1:4443",
    "https://127.0.0.1:4443/",
    "https://0.0.0.0/a",
    "https://localhost:1/v1/catalogue",
    "https://store.example",
    "https://store.example/",
    "https://a-1.b2.example:65535/Packs/x_y.z~w/",
    "https://127.1:4443/",
    "https://0x7f.0.0.1/",
    "https://1234/",
    "https://256.0.0.1/",
    "https://Store.Example/A",
    "https://store.example./",
    "https://-store.example/",
    "https://store.example/a/../b",
    "https://store.example/./b",
    "https://store.example/a//b",
    "https://store.example/%41",
    "https://store.example:0443/",
    "https://store.example:/",
    "https://store.example:0/",
    "https://store.example:65536/",
    "https://user@store.example/",
    "https://store.example/x#y",
    "https://store.example/x?y=1",
    "https://[::1]:4443/",
    "http://store.example/",
    "https:store.example",
};

class PlainUrlTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(PlainUrlTest, ReadsAsLibcurlReadsIt)
{
    const std::string url = GetParam();
    HttpsUrl plain;
    HttpsUrl curl;
    std::string plainReason;
    std::string curlReason;
    const bool plainOk = ParseHttpsUrl(url, plain, plainReason);
    ASSERT_EQ(plainOk, ParseHttpsUrlWithCurl(url, curl, curlReason)) << curlReason;
    if (plainOk)
    {
        EXPECT_EQ(plain.mOrigin, curl.mOrigin);
        EXPECT_EQ(plain.mCut, curl.mCut);
    }
    else
    {
        EXPECT_EQ(plainReason, curlReason);
    }
}

INSTANTIATE_TEST_SUITE_P(Urls, PlainUrlTest, ::testing::ValuesIn(kUrls));
} // namespace Kestavo::CurlLibraryTests
