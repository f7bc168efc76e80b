#include "Utils/AttributeList.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Kestavo::JuceKestavoLib;

namespace
{
// A small part with accessors, and an owner that keeps one as a member and publishes it under a
// prefix, with member-based attributes of its own (a component-like repaint counter).
class Part : public AttributesHolder
{
public:
    const AttributeList& GetAttributeList() const override
    {
        static const AttributeList table = []
        {
            AttributeList list("part");
            list.AddIntAccessors<Part>("size", 3, &Part::GetSize, &Part::SetSize);
            list.AddStringAccessors<Part>("label", "none", &Part::GetLabel, &Part::SetLabel);
            list.AddColourAccessors<Part>("color", &Part::GetColour, &Part::SetColour);
            list.AddFloatAccessors<Part>("scale", 1.0f, &Part::GetScale, &Part::SetScale);
            return list;
        }();
        return table;
    }

    int32_t GetSize() const { return mSize; }

    void SetSize(int32_t size)
    {
        mSize = size;
        ++mSets;
    }

    const std::string& GetLabel() const { return mLabel; }

    void SetLabel(std::string_view label)
    {
        mLabel = label;
        ++mSets;
    }

    ArgbColour GetColour() const { return mColour; }

    void SetColour(ArgbColour colour)
    {
        mColour = colour;
        ++mSets;
    }

    float GetScale() const { return mScale; }

    void SetScale(float scale)
    {
        mScale = scale;
        ++mSets;
    }

    int32_t mSize = 3;
    std::string mLabel;
    ArgbColour mColour;
    float mScale = 1.0f;
    int mSets = 0;
};

class Owner : public AttributesHolder
{
public:
    const AttributeList& GetAttributeList() const override
    {
        static const AttributeList table = []
        {
            AttributeList list("owner");
            list.AddPrefixedAttributes("bg-", AttributeList::LocateMember(&Owner::mBackground),
                                       Part().GetAttributeList());
            list.AddIntMember<Owner>("count", &Owner::mCount, 0);
            list.AddFloatMember<Owner>("alpha", &Owner::mAlpha, 1.0f);
            list.AddBoolMember<Owner>("on", &Owner::mOn, false);
            list.AddStringMember<Owner>("title", &Owner::mTitle);
            list.AddAttribute("kind", AttributeValue("owner"));
            return list;
        }();
        return table;
    }

    void repaint() { ++mRepaints; }

    Part mBackground;
    int32_t mCount = 0;
    float mAlpha = 1.0f;
    bool mOn = false;
    std::string mTitle;
    int mRepaints = 0;
};

// Copies the owner's table and replaces one entry: the derived table keeps only its own.
class DerivedOwner : public Owner
{
public:
    const AttributeList& GetAttributeList() const override
    {
        static const AttributeList table = []
        {
            AttributeList list = Owner().GetAttributeList();
            list.SetName("derived");
            list.AddIntAccessors<DerivedOwner>(
                "count", 42, [](const DerivedOwner&) { return 42; }, [](DerivedOwner&, int32_t) {});
            return list;
        }();
        return table;
    }
};
} // namespace

TEST(AttributeListTest, UnknownNameIsOutOfRange)
{
    Part part;
    try
    {
        part.GetAttributeEntry("foo");
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "attribute foo not found.");
    }
    EXPECT_EQ(Part().GetAttributeList().Find("foo"), nullptr);
    EXPECT_EQ(&Part().GetAttributeList(), &part.GetAttributeList()) << "one table per class";
}

TEST(AttributeListTest, AccessorsConvertAndReachTheHolder)
{
    Part part;
    part.SetAttribute("size", AttributeValue(7.9));
    EXPECT_EQ(part.mSize, 7);
    EXPECT_EQ(part.GetAttribute("size").ToInt(), 7);
    EXPECT_THROW(part.SetAttribute("size", AttributeValue(int64_t(1) << 40)), std::out_of_range);
    EXPECT_THROW(part.SetAttribute("size", AttributeValue("8")), std::invalid_argument);
    EXPECT_EQ(part.mSize, 7) << "nothing stored after a refused conversion";

    const std::string label = "knob";
    part.SetAttribute("label", AttributeValue::Borrow(label));
    const AttributeValue read = part.GetAttribute("label");
    EXPECT_EQ(read.Index(), 5u) << "string getters lend the text";
    EXPECT_EQ(&read.ToString(), &part.mLabel);

    part.SetAttribute("color", AttributeValue(ArgbColour(0x80102030u)));
    EXPECT_EQ(part.mColour.mArgb, 0x80102030u);
    EXPECT_EQ(part.GetAttributeEntry("color").mDefault.ToColour().mArgb, 0x00FFFFFFu);
    EXPECT_EQ(part.GetAttributeEntry("color").mType, AttributeType::Colour);

    EXPECT_THROW(part.SetAttribute("scale", AttributeValue(1e300)), std::out_of_range);
    EXPECT_EQ(part.GetAttributeEntry("scale").mType, AttributeType::Double);
}

TEST(AttributeListTest, PrefixedEntriesActOnTheMember)
{
    Owner owner;
    owner.SetAttribute("bg-size", AttributeValue(12));
    EXPECT_EQ(owner.mBackground.mSize, 12);
    EXPECT_EQ(owner.GetAttribute("bg-size").ToInt(), 12);
    EXPECT_EQ(owner.GetAttributeEntry("bg-label").mDefault.ToString(), "none");
    EXPECT_THROW(owner.GetAttributeEntry("size"), std::out_of_range);
}

TEST(AttributeListTest, MemberSettersRepaintOnlyOnChange)
{
    Owner owner;
    owner.SetAttribute("count", AttributeValue(0));
    owner.SetAttribute("alpha", AttributeValue(1.0));
    owner.SetAttribute("on", AttributeValue(false));
    owner.SetAttribute("title", AttributeValue(""));
    EXPECT_EQ(owner.mRepaints, 0);

    owner.SetAttribute("count", AttributeValue(4));
    owner.SetAttribute("alpha", AttributeValue(0.5));
    owner.SetAttribute("on", AttributeValue(int64_t(2)));
    owner.SetAttribute("title", AttributeValue("t"));
    EXPECT_EQ(owner.mRepaints, 4);
    EXPECT_EQ(owner.mCount, 4);
    EXPECT_TRUE(owner.mOn);
    EXPECT_EQ(owner.mTitle, "t");

    EXPECT_THROW(owner.SetAttribute("alpha", AttributeValue(std::nan(""))), std::out_of_range);
    EXPECT_EQ(owner.mAlpha, 0.5f);
}

TEST(AttributeListTest, DeclaredOnlyEntryAnswersItsDefault)
{
    Owner owner;
    const AttributeEntry& entry = owner.GetAttributeEntry("kind");
    EXPECT_EQ(entry.mFlags, kAttributeReadOnly | kAttributeNoCopy);
    EXPECT_EQ(entry.mType, AttributeType::String);
    owner.SetAttribute("kind", AttributeValue("other"));
    EXPECT_EQ(owner.GetAttribute("kind").ToString(), "owner");
}

TEST(AttributeListTest, ALaterEntryOfTheSameNameReplacesTheCopiedOne)
{
    DerivedOwner derived;
    EXPECT_EQ(derived.GetAttributeList().GetName(), "derived");
    EXPECT_EQ(derived.GetAttribute("count").ToInt(), 42);
    EXPECT_EQ(derived.GetAttributeEntry("count").mDefault.ToInt(), 42);
    EXPECT_EQ(derived.GetAttributeList().Size(), Owner().GetAttributeList().Size());
}

TEST(AttributeListTest, CopyingSetsOnlyWhatDiffers)
{
    Part source;
    source.mSize = 9;
    source.mLabel = "copied";
    source.mColour = ArgbColour(0xFF00FF00u);
    Part target;
    target.mScale = source.mScale;
    target.CopyAttributesFrom(source);
    EXPECT_EQ(target.mSize, 9);
    EXPECT_EQ(target.mLabel, "copied");
    EXPECT_EQ(target.mColour, source.mColour);
    EXPECT_EQ(target.mSets, 3) << "the equal scale is not set again";

    // Different tables: only names the other table holds with the same type.
    Owner owner;
    owner.mCount = 5;
    DerivedOwner derived;
    derived.mBackground.mSize = 1;
    derived.CopyAttributesFrom(owner);
    EXPECT_EQ(derived.mBackground.mSize, 3);
    EXPECT_EQ(derived.mCount, 0) << "the derived count is an accessor that ignores sets";
}

TEST(AttributeListTest, AConstantAddedTwiceKeepsOnlyTheSecond)
{
    AttributeList list("constants");
    list.AddAttribute("type", AttributeValue(int64_t(1)));
    list.AddAttribute("type", AttributeValue("second"));
    ASSERT_EQ(list.Size(), 1u);
    const AttributeEntry* entry = list.Find("type");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mType, AttributeType::String) << "the second value's kind";
    EXPECT_EQ(entry->mDefault.ToString(), "second");
    EXPECT_EQ(entry->mFlags, kAttributeReadOnly | kAttributeNoCopy);
    Part holder;
    EXPECT_EQ(entry->mGetter(holder).ToString(), "second");
}
