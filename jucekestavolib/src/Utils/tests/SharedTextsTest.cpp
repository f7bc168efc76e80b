#include "Utils/SharedTexts.h"

#include <gtest/gtest.h>
#include <set>

using namespace Kestavo::JuceKestavoLib::SharedTexts;

namespace
{
TEST(SharedTexts, NameCharacters)
{
    EXPECT_EQ(kNameCharacters.size(), 74u);
    EXPECT_EQ(kFurtherNameCharacters.size(), 13u);
    EXPECT_EQ(kFurtherNameCharacters, R"(+,;:!?=<>#/\")");
    EXPECT_TRUE(HasOnlyNameCharacters("My Preset (v2) [a&b] 'x'", false));
    EXPECT_FALSE(HasOnlyNameCharacters("a/b", false));
    EXPECT_TRUE(HasOnlyNameCharacters("a/b", true));
    EXPECT_FALSE(HasOnlyNameCharacters("a\tb", true));
    EXPECT_FALSE(HasOnlyNameCharacters("\xC3\xA9", true));
}

TEST(SharedTexts, RawAttributeValue)
{
    EXPECT_EQ(FindRawAttributeValue(R"(<a name = "x" other="y"/>)", "other"), "y");
    EXPECT_EQ(FindRawAttributeValue(R"(<a name = "x" other="y"/>)", "name"), "x");
    EXPECT_EQ(FindRawAttributeValue(R"(<a name ="x"/>)", "name"), "x");
    EXPECT_EQ(FindRawAttributeValue(R"(<a name="x)", "name"), std::nullopt);
    EXPECT_EQ(FindRawAttributeValue(R"(<a title="x"/>)", "name"), std::nullopt);
}

TEST(SharedTexts, TutorialFields)
{
    EXPECT_EQ(TutorialFieldNameToKind().size(), 11u);
    EXPECT_EQ(TutorialFieldNameToKind().at("body"), 2);
    EXPECT_EQ(TutorialFieldNameToKind().at("above-header"), 10);
    EXPECT_EQ(TutorialFieldKindToName().at(9), "maintitle");
    for (int32_t kind = 0; kind < 11; ++kind)
    {
        EXPECT_EQ(TutorialFieldKindToKind().at(kind), kind);
        EXPECT_EQ(TutorialFieldNameToKind().at(TutorialFieldKindToName().at(kind)), kind);
    }
}

TEST(SharedTexts, EasingFunctions)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"Linear", 0},           {"InQuad", 1}, {"OutQuint", 11}, {"ElasticEaseIn", 22},
        {"BounceEaseInOut", 30}, {"linear", 0}, {"", 0},          {"Unknown", 0},
        {"inquad", 0},
    };
    for (const auto& [name, number] : cases)
    {
        EXPECT_EQ(GetEasingFunction(name), number) << name;
    }
}

TEST(SharedTexts, SwitchActions)
{
    EXPECT_EQ(SwitchActionNumberToName().at(1), "SwitchOn");
    EXPECT_EQ(SwitchActionNameToNumber().at("SwitchOff"), 2);
    EXPECT_EQ(SwitchActionNameToNumber().size(), 2u);
}

TEST(SharedTexts, Scales)
{
    const auto& scales = ScalesByName();
    EXPECT_EQ(scales.size(), 29u);
    const ScaleRecord& phrygian = scales.at("Phrygian");
    const ScaleRecord& trap = scales.at("Acid Trap Style");
    const ScaleRecord& bass = scales.at("All About The Bass");
    EXPECT_EQ(phrygian.mMask, 0x5ABu);
    EXPECT_EQ(trap.mMask, 0x5ABu);
    EXPECT_EQ(bass.mMask, 0x5ABu);
    EXPECT_NE(phrygian.mWeights, trap.mWeights);
    EXPECT_NE(trap.mWeights, bass.mWeights);
    EXPECT_EQ(scales.at("Major").mWeights,
              (std::array<uint8_t, 12>{6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3}));
    EXPECT_EQ(kScales.front().mName, "Chromatic");
    EXPECT_EQ(kScales.back().mName, "Swinggity");
    for (const NamedScale& scale : kScales)
    {
        EXPECT_EQ(scale.mRecord.mWeights[0], 6) << scale.mName;
        // The root always belongs to the scale, and the mask has twelve bits only.
        EXPECT_EQ(scale.mRecord.mMask & 1u, 1u) << scale.mName;
        EXPECT_EQ(scale.mRecord.mMask >> 12, 0u) << scale.mName;
    }
}

TEST(SharedTexts, NoteAndParameterNames)
{
    EXPECT_EQ(kNoteNames[1], "C#");
    EXPECT_EQ(kNoteNames[11], "B");
    EXPECT_EQ(kFunctionEditorParamNames[12], "current-preset-path");
    EXPECT_EQ(kFunctionEditorDataParamNames[0], "function-data");
    EXPECT_EQ(kBrowserParamNames[4], "legacy-activated");
}

TEST(SharedTexts, ReservedDeviceNames)
{
    EXPECT_EQ(ReservedDeviceNames().size(), 22u);
    for (const char* name : {"con", "Con", "CON", "lpt9", "Com1", "nul"})
    {
        EXPECT_TRUE(IsReservedDeviceName(name)) << name;
    }
    for (const char* name : {"CON.txt", "COM10", "COM0", "", "CONSOLE"})
    {
        EXPECT_FALSE(IsReservedDeviceName(name)) << name;
    }
}

TEST(SharedTexts, PlaylistFilter)
{
    EXPECT_EQ(PlaylistFileFilter(), "*.kplst");
}
} // namespace
