/*
 * Checks the Base64 codec in both directions against small tables of bytes and text, and pins down
 * what a failed decode leaves in its output.
 */
#include "Base64.h"

#include <gtest/gtest.h>

using namespace Kestavo;

namespace
{
struct Base64Case
{
    std::vector<uint8_t> bytes;
    const char* text;
};

TEST(Base64Test, EncodesAndDecodesBack)
{
    const Base64Case cases[] = {
        {{}, ""},
        {{0xFF}, "/w=="},
        {{'M', 'a'}, "TWE="},
        {{1, 2, 3}, "AQID"},
        {{0xFB, 0xFF, 0xBF, 0x00}, "+/+/AA=="},
    };
    for (const Base64Case& row : cases)
    {
        EXPECT_EQ(EncodeBase64(row.bytes.data(), row.bytes.size()), row.text);
        std::vector<uint8_t> decoded;
        EXPECT_TRUE(DecodeBase64(row.text, decoded)) << row.text;
        EXPECT_EQ(decoded, row.bytes) << row.text;
    }
}

TEST(Base64Test, FaultsKeepTheGroupsBeforeThem)
{
    // In the first row "AQID" has given 1, 2, 3 before '*' spoils the next group, so those bytes
    // stay. Padding before the last group, as in "AQ==AQID", leaves nothing.
    const Base64Case cases[] = {
        {{1, 2, 3}, "AQID*Q=="}, {{1, 2, 3}, "AQIDAQ"}, {{}, "AQ==AQID"},
        {{1, 2, 3}, "AQIDA=Q="}, {{}, "=AAA"},
    };
    for (const Base64Case& row : cases)
    {
        std::vector<uint8_t> decoded;
        EXPECT_FALSE(DecodeBase64(row.text, decoded)) << row.text;
        EXPECT_EQ(decoded, row.bytes) << row.text;
    }
}
} // namespace
