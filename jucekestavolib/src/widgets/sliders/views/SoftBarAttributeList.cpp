// The "softbar" attribute table: what the developer tools show and change on a live soft bar.

#include "CException.h"
#include "Utils/AttributeList.h"
#include "widgets/sliders/views/SoftBar.h"

#include <array>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** Builds the table; a friend of the bar for its members. */
struct SoftBarTable
{
    using B = SoftBar;

    // One helper serves the three colour entries because it takes a pointer to member. The
    // accessors copy that pointer and are handed the bar on each call, so the table holds no
    // reference to a particular bar and can be shared by all of them.
    static void AddColour(AttributeList& list, std::string_view name, juce::Colour B::*member)
    {
        list.AddColourAccessors<B>(
            name, [member](const B& bar) { return bar.*member; },
            [member](B& bar, juce::Colour colour)
            {
                // Setting the colour it already has costs no repaint.
                if (bar.*member != colour)
                {
                    bar.*member = colour;
                    bar.repaint();
                }
            });
    }

    /** A shadow position kept as its index; a text is converted by the keyword list. */
    static void AddPosition(AttributeList& list, std::string_view name, int32_t B::*member)
    {
        // The order has to follow ShadowPosition, because the index found here is stored as the
        // position: "background" is at index 2, which is kShadowBackground. A new position needs
        // its keyword at the matching index.
        static constexpr std::array<std::string_view, 3> kKeywords{"all", "foreground",
                                                                   "background"};
        const auto parse = [](std::string_view text, std::string_view owner)
        {
            // The match is exact, so a different case or a surrounding space ends in the exception
            // below.
            for (size_t i = 0; i < kKeywords.size(); ++i)
            {
                if (kKeywords[i] == text)
                {
                    return static_cast<int32_t>(i);
                }
            }
            KESTAVO_THROW(std::string(owner) + ": unknown shadow position : '" + std::string(text) +
                          "'");
        };
        // The same parser is behind the setter and the text conversion, so both accept the same
        // keywords and fail with the same message. The stored int32_t is widened to int64_t for
        // the attribute value.
        list.SetEntry(
            name, {AttributeType::Int, AttributeValue(int32_t{B::kShadowAll}),
                   [member](const AttributesHolder& holder)
                   { return AttributeValue(int64_t{AttributeList::As<B>(holder).*member}); },
                   [member, parse](AttributesHolder& holder, const AttributeValue& value)
                   {
                       B& bar = AttributeList::As<B>(holder);
                       // A text goes through the keywords and may throw, which happens before the
                       // bar is touched, so a failed change leaves the old position in place. A
                       // number is taken as the index itself.
                       const int32_t next =
                           value.IsText() ? parse(value.ToStringView(), bar.getName().toStdString())
                                          : value.ToInt();
                       if (bar.*member != next)
                       {
                           bar.*member = next;
                           bar.repaint();
                       }
                   },
                   [parse](std::string_view text, std::string_view owner)
                   { return AttributeValue(int64_t{parse(text, owner)}); },
                   0});
    }

    /** The switch, colour and radius of one of the bar's shadows. */
    static void AddShadow(AttributeList& list, const std::string& prefix, ShadowEffect B::*member)
    {
        // The prefix alone names the switch, and the other two entries are derived from it:
        // "bar-drop-shadow" also yields "bar-drop-shadow-color" and "bar-drop-shadow-radius".
        list.AddBoolAccessors<B>(
            prefix, false, [member](const B& bar) { return (bar.*member).mEnabled; },
            [member](B& bar, bool on)
            {
                if ((bar.*member).mEnabled != on)
                {
                    (bar.*member).mEnabled = on;
                    bar.repaint();
                }
            });
        list.AddColourAccessors<B>(
            prefix + "-color", [member](const B& bar) { return (bar.*member).mColour; },
            [member](B& bar, juce::Colour colour)
            {
                if ((bar.*member).mColour != colour)
                {
                    (bar.*member).mColour = colour;
                    bar.repaint();
                }
            });
        list.AddFloatAccessors<B>(
            prefix + "-radius", 0.0f, [member](const B& bar) { return (bar.*member).mRadius; },
            [member](B& bar, float radius)
            {
                float& current = (bar.*member).mRadius;
                // Two ordered comparisons stand in for an inequality test. A NaN radius is neither
                // smaller nor larger, so it is ignored and the old radius stays.
                if (radius < current || radius > current)
                {
                    current = radius;
                    bar.repaint();
                }
            });
    }

    static AttributeList Build()
    {
        // Starts from a copy of the slider's table, so the entries added below extend the soft
        // bar's list and leave the slider's own as it is.
        AttributeList list = ISlider::GetClassAttributeList();
        list.SetName("softbar");
        // These two entries expose the members directly, without the pixel conversion of the
        // loaded attributes. On a converted bar 0.5 therefore means half of the component's width,
        // not half a pixel.
        list.AddFloatMember<B>("inner-width", &B::mInnerWidth, 1.0f);
        list.AddFloatMember<B>("inner-height", &B::mInnerHeight, 1.0f);
        list.AddBoolMember<B>("bipolar", &B::mBipolar, false);
        list.AddBoolMember<B>("bipolar-equal-thickness", &B::mBipolarEqualThickness, false);
        AddColour(list, "bar-hover-color", &B::mBarHoverColour);
        AddColour(list, "center-color", &B::mCenterColour);
        list.AddBoolMember<B>("inner-center", &B::mInnerCenter, false);
        list.AddFloatMember<B>("center-thickness", &B::mCenterThickness, 1.0f);
        list.AddBoolMember<B>("full-position", &B::mFullPosition, true);
        list.AddFloatMember<B>("span-thickness", &B::mSpanThickness, 1.0f);
        AddColour(list, "border-hover-color", &B::mBorderHoverColour);
        list.AddIntMember<B>("hover-behavior", &B::mHoverBehavior, 0);
        list.AddBoolMember<B>("reverse-bar-drawing", &B::mReverseBarDrawing, false);
        AddPosition(list, "bar-inner-shadow-position", &B::mBarInnerShadowPosition);
        AddPosition(list, "bar-drop-shadow-position", &B::mBarDropShadowPosition);
        AddShadow(list, "bar-drop-shadow", &B::mBarDropShadow);
        AddShadow(list, "bar-inner-shadow", &B::mBarInnerShadow);
        return list;
    }
};

const AttributeList& SoftBar::GetClassAttributeList()
{
    // Built on the first call and kept for the life of the program. Later calls return the same
    // object, so references to it stay valid.
    static const AttributeList table = SoftBarTable::Build();
    return table;
}
} // namespace Kestavo::JuceKestavoLib
