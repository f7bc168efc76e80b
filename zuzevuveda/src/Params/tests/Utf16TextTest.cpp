#include "Params/Utf16Text.h"

#include <gtest/gtest.h>

using namespace Kestavo;

namespace
{
TEST(Utf16TextTest, RoundTripsEveryPlane)
{
    const std::string text = "A\xC3\xB6\xE2\x82\xAC\xF0\x9F\x8E\xB5";
    char16_t buffer[16];
    CopyUtf8ToUtf16(text, buffer, 16);
    EXPECT_EQ(std::u16string(buffer), (std::u16string{u'A', 0x00F6, 0x20AC, 0xD83C, 0xDFB5}));
    EXPECT_EQ(Utf16ToUtf8(buffer), text);
}

TEST(Utf16TextTest, InvalidInputBecomesReplacementCharacters)
{
    char16_t buffer[16];
    // A lone continuation byte, a cut sequence, an overlong slash, an encoded surrogate.
    CopyUtf8ToUtf16("\x80"
                    "a\xC3"
                    "b\xC0\xAF"
                    "c\xED\xA0\x80",
                    buffer, 16);
    EXPECT_EQ(std::u16string(buffer),
              (std::u16string{0xFFFD, u'a', 0xFFFD, u'b', 0xFFFD, u'c', 0xFFFD}));

    const char16_t lone[] = {0xDC00, u'x', 0xD800, 0};
    EXPECT_EQ(Utf16ToUtf8(lone), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(Utf16TextTest, CutsAtTheCapacityOnACharacterBoundary)
{
    char16_t buffer[4];
    CopyUtf8ToUtf16("ab\xF0\x9F\x8E\xB5", buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"ab") << "a pair that does not fit is left out whole";
    CopyUtf8ToUtf16("", buffer, 4);
    EXPECT_EQ(buffer[0], 0);
}
} // namespace
