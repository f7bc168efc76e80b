#include "Utils/XMLUtils.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
// The message of a CException without its "(file:line)" tail.
template <typename Call> std::string MessageOf(Call&& call)
{
    try
    {
        call();
    }
    catch (const CException& error)
    {
        const std::string text = error.what();
        return text.substr(0, text.rfind('('));
    }
    return "<no exception>";
}

class XMLUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDocument = ParseXmlString(R"(<root>
            <knob a="own" hover-active-color="1" n="2.9" m="-2.9" big="7" on="${ON}" bad="maybe"/>
            <style a="style" b="style-only"/>
        </root>)");
        mNode = mDocument->mFirstNode->first_node("knob");
        mStyle = mDocument->mFirstNode->first_node("style");
    }

    std::unique_ptr<XmlDocument> mDocument;
    const XmlNode* mNode = nullptr;
    const XmlNode* mStyle = nullptr;
};

TEST_F(XMLUtilsTest, ElementBeforeStyle)
{
    EXPECT_EQ(AttributeText(GetAttributeFromNodeOrStyle("a", mNode, mStyle)), "own");
    EXPECT_EQ(AttributeText(GetAttributeFromNodeOrStyle("b", mNode, mStyle)), "style-only");
    EXPECT_EQ(GetAttributeFromNodeOrStyle("b", mNode, nullptr), nullptr);
    EXPECT_EQ(MessageOf([] { GetAttributeFromNodeOrStyle("a", nullptr, nullptr); }),
              "Node null when accessing to attribute a");
    EXPECT_EQ(
        MessageOf([] { GetAttributeTextFromNodeOrStyle("color", "hover-", nullptr, nullptr); }),
        "Node null when accessing to attribute hover-color");
    EXPECT_EQ(
        AttributeText(GetAttributeTextFromNodeOrStyle("color", "hover-active-", mNode, nullptr)),
        "1");

    EXPECT_TRUE(HasAttributeInNodeOrStyle("hover-active-", mNode, nullptr));
    EXPECT_FALSE(HasAttributeInNodeOrStyle("hover-active-", nullptr, nullptr));
    EXPECT_TRUE(HasAttributeInNodeOrStyle("b", nullptr, mStyle));
}

TEST_F(XMLUtilsTest, RequiredAndDefaultTexts)
{
    EXPECT_EQ(ReadRequiredAttribute("a", mNode, nullptr, ""), "own");
    EXPECT_EQ(MessageOf([&] { ReadRequiredAttribute("zz", mNode, nullptr, ""); }),
              "Attribute (zz) required not defined");
    EXPECT_EQ(MessageOf([&] { ReadRequiredAttribute("zz", mNode, nullptr, "Knob"); }),
              "Knob: Attribute (zz) required not defined");
    EXPECT_EQ(ReadAttributeOrDefault("zz", mNode, mStyle, "fallback"), "fallback");
}

TEST_F(XMLUtilsTest, Numbers)
{
    EXPECT_EQ(ReadRequiredNumberAttribute<int32_t>("n", mNode, nullptr, "", 100, nullptr), 2);
    EXPECT_EQ(ReadRequiredNumberAttribute<int32_t>("m", mNode, nullptr, "", 100, nullptr), -2);
    EXPECT_EQ(ReadRequiredNumberAttribute<int32_t>("big", mNode, nullptr, "", 7, nullptr), 7);
    EXPECT_EQ(
        MessageOf([&]
                  { ReadRequiredNumberAttribute<int32_t>("big", mNode, nullptr, "", 6, nullptr); }),
        ": attribute big too big: 7 (max 6)");
    EXPECT_EQ(
        MessageOf([&]
                  { ReadRequiredNumberAttribute<double>("big", mNode, nullptr, "K", 6, nullptr); }),
        "K: attribute big too big: 7.000000 (max 6.000000)");
    EXPECT_EQ(MessageOf([&] { GetIntAttributeInRange("big", mNode, nullptr, 0, 5); }),
              "attribute big too big: 7 (max 5)");
    // A missing optional attribute gives its default, even above the maximum.
    EXPECT_EQ(GetIntAttributeInRange("zz", mNode, nullptr, 99, 5), 99);
    // Negative values cannot become unsigned.
    EXPECT_THROW(ReadRequiredNumberAttribute<uint32_t>("m", mNode, nullptr, "", 10u, nullptr),
                 CException);

    DoubleConstantMap constants = {{"GRID", 3.0}};
    auto document = ParseXmlString(R"(<e v="2*GRID" w="1 2x"/>)");
    const XmlNode* e = document->mFirstNode;
    EXPECT_EQ(ReadAttributeWithMax("v", e, nullptr, "", 10, constants), 6.0);
    EXPECT_EQ(CheckAttributeMax("zz", e, nullptr, 1.5, 1.0, constants), 1.5);
    EXPECT_EQ(MessageOf([&] { ReadAttributeWithMax("w", e, nullptr, "", 10, constants); })
                  .rfind("Unknown character or missing operator", 0),
              0u);
    // Without named values the constant is unknown.
    EXPECT_FALSE(MessageOf([&] { EvaluateArithmeticAttribute("v", e, nullptr); }).empty());
}

TEST_F(XMLUtilsTest, Booleans)
{
    DoubleConstantMap constants = {{"ON", 1.4}};
    EXPECT_TRUE(ReadBoolAttribute("on", mNode, nullptr, false, constants));
    constants["ON"] = 2;
    EXPECT_THROW(ReadBoolAttribute("on", mNode, nullptr, false, constants), CException);
    constants.clear();
    EXPECT_THROW(ReadBoolAttribute("on", mNode, nullptr, false, constants), CException);
    EXPECT_TRUE(ReadBoolAttribute("zz", mNode, nullptr, true, constants));
    EXPECT_EQ(MessageOf([&] { ReadLiteralBoolAttribute("bad", mNode, nullptr, false); }),
              "Invalid argument for attribute bad in node bad: required one of 0, false, 1, true "
              "instead of : maybe");
}

TEST_F(XMLUtilsTest, BoundedReaders)
{
    const DoubleConstantMap constants = {{"W", 10.0}};
    auto document = ParseXmlString(R"(<root>
        <e a="10.9" b="-50" c="21" f="2.5" hover-x="W+1" g="1/0" h="3000000000"
           k="1000000000000000000000000000000*1000000000000" empty=""/>
        <s hover-y="4" x="0.5"/>
    </root>)");
    const XmlNode* e = document->mFirstNode->first_node("e");
    const XmlNode* s = document->mFirstNode->first_node("s");

    EXPECT_EQ(ReadBoundedIntAttribute("a", e, s, constants, 20), 10);
    EXPECT_EQ(ReadBoundedIntAttribute("b", e, s, constants, 20), -50);
    EXPECT_EQ(MessageOf([&] { ReadBoundedIntAttribute("c", e, s, constants, 20); }),
              "attribute c too big: 21 (max 20)");
    EXPECT_EQ(MessageOf([&] { ReadBoundedFloatAttribute("f", e, s, constants, 1.0f); }),
              "attribute f too big: 2.500000 (max 1.000000)");
    EXPECT_FALSE(ReadBoundedFloatAttribute("missing", e, s, constants, 1.0f).has_value());
    EXPECT_EQ(ReadBoundedFloatAttribute("x", e, s, constants, 1.0f), 0.5f) << "from the style";

    // Prefixed: the element first, then the style; the error names the bare name.
    EXPECT_EQ(ReadBoundedIntAttribute("y", "hover-", e, s, constants, 20), 4);
    EXPECT_EQ(MessageOf([&] { ReadBoundedIntAttribute("x", "hover-", e, s, constants, 5); }),
              "attribute x too big: 11 (max 5)");

    // Values no number of the type can hold are refused, not cast.
    EXPECT_EQ(MessageOf([&] { ReadBoundedFloatAttribute("g", e, s, constants, 1e30f); })
                  .rfind("attribute g out of range", 0),
              0u);
    EXPECT_EQ(MessageOf([&] { ReadBoundedIntAttribute("h", e, s, constants, 20); }),
              "attribute h too big: 3000000000 (max 20)");
    EXPECT_THROW(ReadBoundedFloatAttribute("k", e, s, constants, 3.4028235e38f), CException);
    // An attribute without a value is evaluated as the empty text.
    EXPECT_THROW(ReadBoundedIntAttribute("empty", e, s, constants, 20), CException);
}
} // namespace

// The byte reader: text of "v" (none: attribute missing), default, maximum, and the value or the
// refusal it gives.
struct ByteCase
{
    const char* mText;
    uint8_t mDefault;
    uint8_t mMaximum;
    int mValue;
    const char* mError;
};

class ByteAttributeTest : public ::testing::TestWithParam<ByteCase>
{
};

TEST_P(ByteAttributeTest, ReadsTruncatesAndRefusesOutsideTheRange)
{
    const ByteCase& c = GetParam();
    const std::string xml =
        c.mText == nullptr ? std::string("<e/>") : std::string("<e v=\"") + c.mText + "\"/>";
    auto document = ParseXmlString(xml);
    const DoubleConstantMap constants = {{"LEVEL", 12.0}};
    if (c.mError == nullptr)
    {
        EXPECT_EQ(static_cast<int>(CheckAttributeMax("v", document->mFirstNode, nullptr, c.mDefault,
                                                     c.mMaximum, constants)),
                  c.mValue);
    }
    else
    {
        EXPECT_EQ(MessageOf(
                      [&] {
                          CheckAttributeMax("v", document->mFirstNode, nullptr, c.mDefault,
                                            c.mMaximum, constants);
                      })
                      .rfind(c.mError, 0),
                  0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    XMLUtilsTest, ByteAttributeTest,
    ::testing::Values(ByteCase{nullptr, 1, 0, 1, nullptr},
                      ByteCase{"200", 1, 127, 0,
                               "attribute v too big: 200 (max "
                               "127)"},
                      ByteCase{"2.9", 1, 255, 2, nullptr}, ByteCase{"-0.5", 1, 255, 0, nullptr},
                      ByteCase{"4*16", 1, 255, 64, nullptr}, ByteCase{"LEVEL", 1, 255, 12, nullptr},
                      ByteCase{"255", 1, 255, 255, nullptr},
                      // Never wrapped to the low eight bits.
                      ByteCase{"256", 1, 255, 0, "attribute v too big: 256 (max 255)"},
                      ByteCase{"300", 1, 255, 0, "attribute v too big: 300 (max 255)"},
                      ByteCase{"-1", 1, 255, 0, "attribute v out of range: -1"},
                      ByteCase{"1000000*1000000", 1, 255, 0,
                               "attribute v too big: 1000000000000 (max 255)"},
                      ByteCase{"1 2x", 1, 255, 0, "Unknown character or missing operator"}));

// The style node answers when the element has no such attribute.
TEST_F(XMLUtilsTest, ByteFromTheStyle)
{
    const DoubleConstantMap constants;
    EXPECT_EQ(CheckAttributeMax("big", mStyle, mNode, uint8_t{1}, uint8_t{255}, constants), 7);
}
