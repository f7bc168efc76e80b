// libcurl opened at run time: the functions resolved from the real library, and a clear error,
// not a crash, for a library that is missing or lacks one of them.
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
} // namespace Kestavo::CurlLibraryTests
