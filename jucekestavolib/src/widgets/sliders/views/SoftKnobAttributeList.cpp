// The "softknob" attribute table: what the developer tools show and change on a live soft knob.

#include "CException.h"
#include "Utils/AttributeList.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <array>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** Builds the table; a friend of the knob for its members. */
struct SoftKnobTable
{
    using K = SoftKnob;

    // Registers a colour through its own accessors instead of a plain member entry, because a
    // colour change has to run UpdateHasCenter as well as a repaint. The member pointer is
    // captured by value: the table keeps these lambdas after this call has returned, so a
    // reference to the parameter would dangle.
    static void AddColour(AttributeList& list, std::string_view name, juce::Colour K::*member)
    {
        list.AddColourAccessors<K>(
            name, [member](const K& knob) { return knob.*member; },
            [member](K& knob, juce::Colour colour)
            {
                if (knob.*member != colour)
                {
                    knob.*member = colour;
                    // Runs after the new colour is stored, since it can take account of nothing
                    // but what the knob holds at that moment. It is not told which colour changed,
                    // so it runs for colours outside the centre too.
                    knob.UpdateHasCenter();
                    knob.repaint();
                }
            });
    }

    /** A keyword entry kept as its index; a text is converted by the keyword list. */
    template <size_t N>
    static void AddKeyword(AttributeList& list, std::string_view name, int32_t K::*member,
                           const std::array<std::string_view, N>& keywords, int32_t defaultValue)
    {
        // The lambda copies the keyword array, so the stored accessors do not refer to the
        // caller's local arrays. The copied string views stay valid because Build fills them from
        // string literals, which live as long as the program; views into a temporary string would
        // not.
        const auto parse = [keywords](std::string_view text, std::string_view owner)
        {
            for (size_t i = 0; i < N; ++i)
            {
                // Exact, case-sensitive comparison; the matching index is the stored value.
                // "over-outlines" stands at index 1 of the layers, so it becomes 1, the value of
                // kOverOutlines.
                if (keywords[i] == text)
                {
                    return static_cast<int32_t>(i);
                }
            }
            // Thrown before the setter has assigned anything, so a misspelt keyword leaves the
            // knob's current value as it was.
            KESTAVO_THROW(std::string(owner) + ": unknown keyword : '" + std::string(text) + "'");
        };
        // The entry is typed as an integer but takes both forms: text is looked up in the
        // keywords, a number is taken as the index itself. The getter returns the index, not the
        // keyword.
        list.SetEntry(name,
                      {AttributeType::Int, AttributeValue(defaultValue),
                       [member](const AttributesHolder& holder)
                       { return AttributeValue(int64_t{AttributeList::As<K>(holder).*member}); },
                       [member, parse](AttributesHolder& holder, const AttributeValue& value)
                       {
                           K& knob = AttributeList::As<K>(holder);
                           const int32_t next = value.IsText() ? parse(value.ToStringView(),
                                                                       knob.getName().toStdString())
                                                               : value.ToInt();
                           if (knob.*member != next)
                           {
                               knob.*member = next;
                               knob.repaint();
                           }
                       },
                       [parse](std::string_view text, std::string_view owner)
                       { return AttributeValue(int64_t{parse(text, owner)}); },
                       0});
    }

    /** The attributes of one centre outline, reached through its index. */
    static void AddOutline(AttributeList& list, const std::string& prefix, size_t index,
                           bool gradient)
    {
        using Outline = SoftKnob::CenterOutline;
        // A pointer to member of the knob cannot name a field inside an array element, so the
        // outline is reached by index plus a pointer to a CenterOutline field. The outer lambda
        // may capture by reference because it runs within AddOutline; the inner ones are stored
        // and therefore copy index and field.
        const auto addFloat = [&](const std::string& name, float Outline::*field, float value)
        {
            list.AddFloatAccessors<K>(
                name, value, [index, field](const K& knob) { return knob.mOutlines[index].*field; },
                [index, field](K& knob, float next)
                {
                    float& current = knob.mOutlines[index].*field;
                    // A NaN compares false both ways, so writing one leaves the current number in
                    // place and asks for no repaint.
                    if (next < current || next > current)
                    {
                        current = next;
                        knob.repaint();
                    }
                });
        };
        const auto addBool = [&](const std::string& name, bool Outline::*field, bool value)
        {
            list.AddBoolAccessors<K>(
                name, value, [index, field](const K& knob) { return knob.mOutlines[index].*field; },
                [index, field](K& knob, bool next)
                {
                    if (knob.mOutlines[index].*field != next)
                    {
                        knob.mOutlines[index].*field = next;
                        knob.repaint();
                    }
                });
        };
        const auto addColour = [&](const std::string& name, juce::Colour Outline::*field)
        {
            list.AddColourAccessors<K>(
                name, [index, field](const K& knob) { return knob.mOutlines[index].*field; },
                [index, field](K& knob, juce::Colour next)
                {
                    if (knob.mOutlines[index].*field != next)
                    {
                        knob.mOutlines[index].*field = next;
                        knob.repaint();
                    }
                });
        };
        // The bare prefix names the outline's width; the other entries append a suffix to it, so
        // "center-outline" is a width and "center-outline-color" its flat colour.
        addFloat(prefix, &Outline::mWidth, 0.0f);
        addFloat(prefix + "-contrast", &Outline::mContrast, 0.1f);
        addBool(prefix + "-gradient", &Outline::mGradient, gradient);
        addBool(prefix + "-gradient-follow-value", &Outline::mFollowValue, false);
        addFloat(prefix + "-gradient-size", &Outline::mGradientSize, 1.0f);
        addFloat(prefix + "-gradient-angle", &Outline::mGradientAngle, 0.0f);
        addColour(prefix + "-gradient-start-color", &Outline::mGradientStart);
        addColour(prefix + "-gradient-end-color", &Outline::mGradientEnd);
        addColour(prefix + "-color", &Outline::mColour);
        addColour(prefix + "-hover-color", &Outline::mHoverColour);
    }

    // Starts from a copy of the slider's table, so the entries of ISlider stay available on the
    // knob and the base table is not changed. The numeric and boolean defaults given for plain
    // members below repeat the initialisers in the class; a change to one belongs in both places.
    static AttributeList Build()
    {
        // Order is the data here: the position of a keyword is stored as the CenterLayer value, so
        // inserting or swapping names without renumbering the enum would change which layer a
        // keyword selects. The arcs below are tied to RingShadowArcs in the same way.
        constexpr std::array<std::string_view, 3> layers{"under-everything", "over-outlines",
                                                         "over-outlines-ring"};
        constexpr std::array<std::string_view, 3> arcs{"all", "foreground", "background"};

        AttributeList list = ISlider::GetClassAttributeList();
        list.SetName("softknob");
        // 2.6703539 radians are 153 degrees; with the same left angle, 54 degrees stay open at the
        // bottom. No entry for the left angle is added here, so changing "angle" moves the end of
        // the sweep while value 0 stays where it is.
        list.AddFloatMember<K>("angle", &K::mAngle, 2.6703539f);
        list.AddFloatMember<K>("radius", &K::mRadius, 1.0f);
        list.AddFloatMember<K>("ring-thickness", &K::mRingThickness, 0.4f);
        list.AddBoolMember<K>("ring-rounded-corners", &K::mRingRoundedCorners, false);
        list.AddBoolMember<K>("ring-discrete", &K::mRingDiscrete, false);
        list.AddIntMember<K>("ring-discrete-nb-values", &K::mRingDiscreteNbValues, 0);
        list.AddFloatMember<K>("ring-discrete-values-radius", &K::mRingDiscreteValuesRadius, 10.0f);
        list.AddFloatMember<K>("ring-outline-thickness", &K::mRingOutlineThickness, 0.0f);
        list.AddBoolMember<K>("ring-outline-3D", &K::mRingOutline3D, false);
        AddColour(list, "ring-outline-color", &K::mRingOutlineColour);
        list.AddFloatMember<K>("inner-ring-thickness", &K::mInnerRingThickness, 0.133f);
        list.AddBoolMember<K>("show-span-outline", &K::mShowSpanOutline, false);
        list.AddFloatMember<K>("span-glow", &K::mSpanGlow, 0.0f);
        list.AddFloatMember<K>("span-hover-glow", &K::mSpanHoverGlow, 0.0f);
        // In normalised value units, not radians: 0.03 covers 3 percent of the sweep.
        list.AddFloatMember<K>("value-marker-width", &K::mValueMarkerWidth, 0.03f);
        list.AddBoolMember<K>("value-marker-rounded", &K::mValueMarkerRounded, false);
        list.AddBoolMember<K>("bipolar", &K::mBipolar, false);
        list.AddFloatMember<K>("center-size", &K::mCenterSize, 0.0f);
        AddColour(list, "center-color", &K::mCenterColour);
        AddColour(list, "center-hover-color", &K::mCenterHoverColour);
        AddColour(list, "center-value-color", &K::mCenterValueColour);
        AddColour(list, "center-value-min-color", &K::mCenterValueMinColour);
        list.AddBoolMember<K>("center-gradient", &K::mCenterGradientOn, false);
        AddColour(list, "center-value-max-color", &K::mCenterValueMaxColour);
        list.AddFloatMember<K>("center-value-thickness", &K::mCenterValueThickness, 0.2f);
        list.AddFloatMember<K>("center-value-width", &K::mCenterValueWidth, 0.6f);
        // Measured inwards from the outer end of the value line, as a fraction of that line's full
        // length.
        list.AddFloatMember<K>("center-value-start", &K::mCenterValueStart, 0.0f);
        list.AddBoolMember<K>("center-value-display-as-icon", &K::mCenterValueAsIcon, false);
        list.AddStringMember<K>("center-value-icon-text", &K::mCenterValueIconText);
        AddColour(list, "center-value-icon-color", &K::mCenterValueIconColour);
        list.AddFloatMember<K>("center-value-icon-position", &K::mCenterValueIconPosition, 1.0f);
        list.AddBoolMember<K>("center-text-display", &K::mCenterTextDisplay, false);
        list.AddBoolMember<K>("center-text-display-value", &K::mCenterTextDisplayValue, false);
        list.AddBoolMember<K>("center-text-value-unit-display", &K::mCenterTextValueUnitDisplay,
                              false);
        list.AddBoolMember<K>("center-text-value-display-mapping",
                              &K::mCenterTextValueDisplayMapping, true);
        list.AddBoolMember<K>("center-text-auto-rotate", &K::mCenterTextAutoRotate, false);
        list.AddStringMember<K>("center-text", &K::mCenterText);
        list.AddFloatMember<K>("center-text-size", &K::mCenterTextSize, 20.0f);
        AddColour(list, "center-text-color", &K::mCenterTextColour);
        list.AddBoolMember<K>("rounded-center-value", &K::mRoundedCenterValue, false);
        list.AddBoolMember<K>("center-shadow", &K::mCenterShadow, false);
        list.AddBoolMember<K>("center-hover-shadow", &K::mCenterHoverShadow, false);
        AddKeyword(list, "center-shadow-position", &K::mCenterShadowPosition, layers,
                   K::kUnderEverything);
        AddKeyword(list, "center-position", &K::mCenterPosition, layers, K::kOverOutlinesRing);
        // The index is the role in the painting: DrawCenter draws outline 0 with the disc,
        // DrawCenterOuterOutlines draws 1 and 2. The flag is the default of the gradient entry,
        // true for the first outline alone.
        AddOutline(list, "center-outline", 0, true);
        AddOutline(list, "center-outer-outline", 1, false);
        AddOutline(list, "center-extra-outline", 2, false);
        AddColour(list, "border-hover-color", &K::mBorderHoverColour);
        list.AddBoolMember<K>("hover-color-on-ring", &K::mHoverColourOnRing, true);
        AddColour(list, "max-angle-color", &K::mMaxAngleColour);
        list.AddFloatMember<K>("bipolar-side-opacity", &K::mBipolarSideOpacity, 1.0f);
        AddColour(list, "shadow-color", &K::mShadowColour);
        list.AddFloatMember<K>("shadow-offset-x-factor", &K::mShadowOffsetX, 4.0f);
        list.AddFloatMember<K>("shadow-offset-y-factor", &K::mShadowOffsetY, 4.0f);
        AddColour(list, "shadow-hover-color", &K::mShadowHoverColour);
        AddKeyword(list, "ring-inner-shadow-position", &K::mRingInnerShadowPosition, arcs,
                   K::kShadowAllArcs);
        AddKeyword(list, "ring-drop-shadow-position", &K::mRingDropShadowPosition, arcs,
                   K::kShadowAllArcs);
        // The size of the ring gradient's colour change.
        list.AddFloatAccessors<K>(
            "ring-gradient-size", 1.0f, [](const K& knob) { return knob.mRingGradient.mSize; },
            [](K& knob, float size)
            {
                if (size < knob.mRingGradient.mSize || size > knob.mRingGradient.mSize)
                {
                    knob.mRingGradient.mSize = size;
                    knob.repaint();
                }
            });
        return list;
    }
};

const AttributeList& SoftKnob::GetClassAttributeList()
{
    // Built on the first call and kept for the whole run; C++ initialises a local static once. The
    // accessors receive the knob as an argument, so one table serves all instances.
    static const AttributeList table = SoftKnobTable::Build();
    return table;
}
} // namespace Kestavo::JuceKestavoLib
