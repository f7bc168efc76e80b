/*
 * Turns a list of typed content blocks into a column of child widgets, one per block. Styles are
 * read from XML at creation into an array indexed by block kind, and a layout pass looks them up
 * while it walks the blocks and adds up a running height. The pass throws away the earlier
 * children, builds new ones and resizes the widget to the sum. New blocks therefore show after the
 * next pass, whether it comes from LayoutChildren or from a direct call.
 */
#include "Tutorials/TutoTextDisplay.h"

#include "DeclarativeUI/core/SShared.h"
#include "Tutorials/LayoutFlag.h"
#include "Utils/XMLUtils.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Justified lines (juce::Justification::horizontallyJustified).
constexpr int32_t kJustified = 64;
constexpr const char* kImageFolder = "bitmap/tutorials/";

// A height in pixels from a double, truncated and kept within the int range (NaN gives 0).
int32_t TruncatedHeight(double value)
{
    // Written as a negated comparison so that NaN, which compares false with everything, lands
    // here together with zero and negative values.
    if (!(value > 0.0))
    {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// A space in pixels, truncated toward zero and kept within the int range (NaN gives 0).
int32_t TruncatedSpace(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int32_t>::max());
    // Unlike a height, a space may be negative: -3.7 becomes -3 and pulls the next block up.
    return static_cast<int32_t>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}
} // namespace

TutoTextDisplay::TutoTextDisplay(const std::string& name)
    : SmartComponent(name)
{
}

std::unique_ptr<TutoTextDisplay> TutoTextDisplay::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    auto display = std::make_unique<TutoTextDisplay>(name);
    display->ReadStyles(node, shared);
    return display;
}

void TutoTextDisplay::ReadStyles(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    if (node == nullptr)
    {
        return;
    }
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    constexpr float kNoMaximum = std::numeric_limits<float>::max();
    for (const auto& [kind, kindName] : GetTutoBlockKindNames())
    {
        const XmlNode* child = node->first_node(kindName.c_str());
        // A kind without a child element keeps its default style; the required attributes are
        // demanded of children that exist.
        if (child == nullptr)
        {
            continue;
        }
        const XmlNode* style = shared.GetPredefinedStyle(child);
        TutoTextStyle read;
        read.mFont =
            AFont::GetInstance().GetFont(shared.GetRequiredAttribute("font", child, style, ""));
        read.mFontSize = ReadRequiredNumberAttribute<float>("fontsize", child, style, "",
                                                            kNoMaximum, &constants);
        read.mColour = ReadColourAttribute("text-color", child, style, shared, "");
        read.mSpaceAfter =
            ReadRequiredNumberAttribute<float>("text-y", child, style, "", kNoMaximum, &constants);
        if (const XmlAttribute* uppercase = GetAttributeFromNodeOrStyle("uppercase", child, style))
        {
            read.mUppercase = GetAttributeValue(uppercase, kindName, constants);
        }
        mStyles[static_cast<size_t>(kind)] = read;
    }
}

const TutoTextStyle& TutoTextDisplay::GetStyle(int32_t kind) const
{
    // A kind outside the range, such as -1, gets the style of kind 0 instead of an index past the
    // array.
    const size_t index = kind >= 0 && kind < kTutoBlockKindCount ? static_cast<size_t>(kind) : 0;
    return mStyles[index];
}

void TutoTextDisplay::LayoutChildren()
{
    LayoutBlocks();
}

void TutoTextDisplay::LayoutBlocks()
{
    // Tested before the children are deleted: a nested call from SetHeight below would otherwise
    // tear down what this pass has just built.
    if (mBlocks.empty() || mLayingOut)
    {
        return;
    }
    const LayoutFlag flag(mLayingOut);
    DeleteAllSmartChildren();
    const float scale = GetRenderScale();
    const int32_t width = getWidth();
    GLRenderContext* context = FindRenderContext();
    int64_t y = 0;
    for (size_t n = 0; n < mBlocks.size(); ++n)
    {
        const TutoContentBlock& block = mBlocks[n];
        // The index keeps names apart when two blocks share a kind.
        auto child = std::make_unique<SmartComponent>(
            "TutoTextDisplay_" + GetTutoBlockKindName(block.mKind) + "_" + std::to_string(n));
        child->SetGLContext(context);
        const int32_t top = static_cast<int32_t>(std::clamp<int64_t>(
            y, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        int32_t height = 0;
        if (block.mKind == kTutoBlockImage)
        {
            child->SetImage("bg-image", kImageFolder + block.mText, false);
            const juce::Image image = child->GetImageFromCache("bg-image");
            if (image.isValid() && image.getWidth() > 0)
            {
                // Computed in double so that the product cannot overflow an int: a 400 x 300
                // picture in a widget 200 wide gets 300 * 200 / 400 = 150. A picture that did not
                // load keeps height 0 and takes up no room.
                height = TruncatedHeight(static_cast<double>(image.getHeight()) * width /
                                         image.getWidth());
            }
            child->setBounds(0, top, width, height);
            y += height;
        }
        else
        {
            const TutoTextStyle& style = GetStyle(block.mKind);
            const int32_t textCase =
                style.mUppercase ? TextDrawable::kCaseUpper : TextDrawable::kCaseNone;
            // A copy, so the stored style keeps its own height for passes at other scales.
            juce::Font font = style.mFont;
            font.setHeight(scale * style.mFontSize);
            juce::GlyphArrangement arrangement;
            // The text as it is drawn, in its letter case, so that the height fits its lines.
            arrangement.addJustifiedText(
                font, ToJuceString(TextDrawable::ApplyTextCase(block.mText, textCase)), 0.0f, 0.0f,
                static_cast<float>(width), juce::Justification(kJustified));
            // The range 0, -1 covers every glyph, and true counts white space as well.
            height = TruncatedHeight(arrangement.getBoundingBox(0, -1, true).getHeight());
            child->setBounds(0, top, width, height);
            // The text goes in as written; SetTextCase below makes the drawable apply the case
            // that the measurement applied by hand.
            child->SetText(block.mText);
            TextDrawable& text = child->GetTextPart();
            text.SetFont(style.mFont);
            // A size at the render scale: the drawable keeps it as a design size.
            text.SetFontSize(scale * style.mFontSize);
            text.SetJustification(kJustified);
            text.SetDisplayMode(TextDrawable::kMultiLine);
            text.SetColour(style.mColour);
            text.SetTextCase(textCase);
            // At scale 2 a space of 7.25 adds 14 pixels. Pictures add no space after themselves.
            y += height + TruncatedSpace(static_cast<double>(scale) * style.mSpaceAfter);
        }
        child->setVisible(true);
        SmartComponent* added = child.release();
        addAndMakeVisible(added);
        added->toFront(false);
        AddSmartChild(added);
    }
    // Negative spaces can bring the sum below zero, hence the lower bound.
    SetHeight(static_cast<int32_t>(std::clamp<int64_t>(y, 0, std::numeric_limits<int32_t>::max())));
}
} // namespace Kestavo::JuceKestavoLib
