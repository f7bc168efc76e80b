#pragma once

#include "Utils/AttributeList.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace FeatureAttributeDetail
{
/** The value an entry of that kind hands its member: converted by the value's checked
    converters, which throw for an alternative they cannot take or a number out of range. */
template <class Member> Member Convert(AttributeType kind, const AttributeValue& value)
{
    if constexpr (std::is_same_v<Member, bool>)
    {
        return value.ToBool();
    }
    else if constexpr (std::is_same_v<Member, int32_t>)
    {
        return value.ToInt();
    }
    else if constexpr (std::is_same_v<Member, uint32_t>)
    {
        // An ARGB colour kept as its 32-bit value, or an unsigned number.
        return kind == AttributeType::Colour ? value.ToColour().mArgb : value.ToUnsigned();
    }
    else if constexpr (std::is_same_v<Member, uint64_t>)
    {
        return value.ToUInt64();
    }
    else if constexpr (std::is_same_v<Member, float>)
    {
        return value.ToFloat();
    }
    else if constexpr (std::is_same_v<Member, double>)
    {
        return value.ToDouble();
    }
    else if constexpr (std::is_same_v<Member, juce::Colour>)
    {
        return juce::Colour(value.ToColour().mArgb);
    }
    else
    {
        static_assert(std::is_same_v<Member, ArgbColour>, "no attribute kind for this member");
        return value.ToColour();
    }
}

template <class Member> AttributeValue Read(AttributeType kind, const Member& member)
{
    if constexpr (std::is_same_v<Member, int32_t>)
    {
        return AttributeValue(int64_t{member});
    }
    else if constexpr (std::is_same_v<Member, uint32_t>)
    {
        return kind == AttributeType::Colour ? AttributeValue(ArgbColour(member))
                                             : AttributeValue(uint64_t{member});
    }
    else if constexpr (std::is_same_v<Member, float>)
    {
        return AttributeValue(double{member});
    }
    else if constexpr (std::is_same_v<Member, std::string>)
    {
        return AttributeValue::Borrow(member);
    }
    else if constexpr (std::is_same_v<Member, juce::Colour>)
    {
        return AttributeValue(ArgbColour(member.getARGB()));
    }
    else
    {
        return AttributeValue(member);
    }
}

/** Floats and doubles differ when one is less or greater than the other (so -0 and 0 are one
    value); everything else by ==. */
template <class Member> bool Differs(const Member& current, const Member& next)
{
    if constexpr (std::is_floating_point_v<Member>)
    {
        return next < current || next > current;
    }
    else
    {
        return !(current == next);
    }
}
} // namespace FeatureAttributeDetail

/**
 * Declares a member of a slider feature as an attribute of the composition's table: kind, default,
 * a getter and a setter that reach the feature from the composition by a checked downcast
 * (std::bad_cast when the holder has no such feature), and an optional text converter for texts
 * that are no plain number. The setter converts with the value's checked converters ("Attribute
 * value '3000000000' doesn't fit in an int.") and stores only a changed value; it repaints nothing
 * and tells nobody. An entry of the same name already in the list is replaced, so of two features
 * declaring one name the later one owns it. Members: bool, int32_t, uint32_t (unsigned, or an ARGB
 * colour with kind Colour), uint64_t, float, double, std::string, juce::Colour, ArgbColour.
 * Returns the list, so calls chain.
 */
template <class Feature, class Member>
AttributeList& AddFeatureAttribute(AttributeList& list, std::string_view name,
                                   Member Feature::*member, AttributeType kind,
                                   AttributeValue defaultValue, AttributeEntry::Parser parser = {})
{
    AttributeEntry entry;
    entry.mType = kind;
    entry.mDefault = std::move(defaultValue);
    entry.mGetter = [member, kind](const AttributesHolder& holder)
    { return FeatureAttributeDetail::Read(kind, dynamic_cast<const Feature&>(holder).*member); };
    // [=]: the setter of a text member reads no kind, the others do.
    entry.mSetter = [=](AttributesHolder& holder, const AttributeValue& value)
    {
        Feature& feature = dynamic_cast<Feature&>(holder);
        if constexpr (std::is_same_v<Member, std::string>)
        {
            const std::string_view text = value.ToStringView();
            if (feature.*member != text)
            {
                (feature.*member).assign(text);
            }
        }
        else
        {
            Member next = FeatureAttributeDetail::Convert<Member>(kind, value);
            if (FeatureAttributeDetail::Differs(feature.*member, next))
            {
                feature.*member = std::move(next);
            }
        }
    };
    entry.mParser = std::move(parser);
    list.SetEntry(name, std::move(entry));
    return list;
}
} // namespace Kestavo::JuceKestavoLib
