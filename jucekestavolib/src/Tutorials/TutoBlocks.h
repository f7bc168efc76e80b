#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** The kinds of a tutorial step's content blocks, by the numbers tutorial files and styles use. */
enum TutoBlockKind : int32_t
{
    kTutoBlockTitle = 0,
    kTutoBlockHeader = 1,
    kTutoBlockBody = 2,
    kTutoBlockHeader2 = 3,
    kTutoBlockBody2 = 4,
    kTutoBlockHeader3 = 5,
    kTutoBlockBody3 = 6,
    kTutoBlockTips = 7,
    kTutoBlockImage = 8,
    kTutoBlockMainTitle = 9,
    kTutoBlockAboveHeader = 10,
};

inline constexpr int32_t kTutoBlockKindCount = 11;

/** One block of a step's text: a kind and its text (for an image, the file name under
    "bitmap/tutorials/" of the resources). */
struct TutoContentBlock
{
    int32_t mKind = kTutoBlockTitle;
    std::string mText;

    bool operator==(const TutoContentBlock&) const = default;
};

/** Kind to name: "title", "header", "body", "header2", "body2", "header3", "body3", "tips",
    "image", "maintitle", "above-header". Built once, read-only afterwards. @thread any */
const std::map<int32_t, std::string>& GetTutoBlockKindNames();

/** Name to kind, the reverse of GetTutoBlockKindNames. @thread any */
const std::map<std::string, int32_t, std::less<>>& GetTutoBlockKinds();

/** The kind of a name; empty for a name that is none of the eleven. @thread any */
std::optional<int32_t> FindTutoBlockKind(std::string_view name);

/** The name of a kind; empty for a number outside 0 .. 10. @thread any */
std::string GetTutoBlockKindName(int32_t kind);

/** How the blocks of one kind are written. The tutorial list keeps one more value beside it,
    the left indent. */
struct TutoTextStyle
{
    juce::Font mFont;
    // Design size, times the render scale when laid out.
    float mFontSize = 26.0f;
    juce::Colour mColour{0xFFFFFFFFu};
    // Space below the block, in design pixels.
    float mSpaceAfter = 8.0f;
    bool mUppercase = false;
};
} // namespace Kestavo::JuceKestavoLib
