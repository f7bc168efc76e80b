#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Kestavo::JuceKestavoLib
{
// A 32-bit ARGB colour (alpha in the top byte, not premultiplied). It keeps attribute values free
// of the graphics library: it takes any colour type that answers getARGB() and converts
// explicitly into any type constructible from the 32-bit value (juce::Colour among them).
struct ArgbColour
{
    uint32_t mArgb = 0;

    constexpr ArgbColour() = default;

    constexpr explicit ArgbColour(uint32_t argb)
        : mArgb(argb)
    {
    }

    template <typename Colour>

    requires requires(const Colour& colour)
    {
        {
            colour.getARGB()
            } -> std::convertible_to<uint32_t>;
    }

    ArgbColour(const Colour& colour) // NOLINT: implicit on purpose
        : mArgb(static_cast<uint32_t>(colour.getARGB()))
    {
    }

    template <typename Colour>
    requires std::constructible_from<Colour, uint32_t>

    explicit operator Colour() const { return Colour(mArgb); }

    friend constexpr bool operator==(ArgbColour, ArgbColour) = default;
};

// 8 upper-case hexadecimal digits AARRGGBB, as attribute messages write a colour.
std::string ColourHexText(ArgbColour colour);

// The declared type of an attribute. Colour is 5 although the colour alternative of
// AttributeValue has index 6 (the two text alternatives share String).
enum class AttributeType : int32_t
{
    Bool = 0,
    Int = 1,
    UInt = 2,
    Double = 3,
    String = 4,
    Colour = 5,
};

// The value of a named attribute, as attribute tables read and write it. The alternatives, in
// index order: bool, signed 64-bit, unsigned 64-bit, double (every floating attribute), owned text,
// borrowed text (a pointer to a text the caller keeps alive for the call), colour.
//
// Conversions throw std::invalid_argument for an alternative they cannot convert and
// std::out_of_range for a value the target cannot hold; no conversion has undefined behaviour
// (a NaN or a value beyond the range never reaches a cast). @thread any
class AttributeValue
{
public:
    using Storage =
        std::variant<bool, int64_t, uint64_t, double, std::string, const std::string*, ArgbColour>;

    AttributeValue()
        : mValue(false)
    {
    }

    AttributeValue(bool value)
        : mValue(value)
    {
    }

    AttributeValue(int32_t value)
        : mValue(int64_t(value))
    {
    }

    AttributeValue(int64_t value)
        : mValue(value)
    {
    }

    AttributeValue(uint32_t value)
        : mValue(uint64_t(value))
    {
    }

    AttributeValue(uint64_t value)
        : mValue(value)
    {
    }

    AttributeValue(float value)
        : mValue(double(value))
    {
    }

    AttributeValue(double value)
        : mValue(value)
    {
    }

    AttributeValue(std::string value)
        : mValue(std::move(value))
    {
    }

    AttributeValue(const char* value)
        : mValue(std::string(value))
    {
    }

    // Borrowed: the text must outlive every use of this value.
    AttributeValue(const std::string* borrowed)
        : mValue(borrowed)
    {
    }

    AttributeValue(ArgbColour value)
        : mValue(value)
    {
    }

    static AttributeValue Borrow(const std::string& text) { return AttributeValue(&text); }

    size_t Index() const { return mValue.index(); }

    AttributeType GetType() const;

    bool IsText() const { return Index() == 4 || Index() == 5; }

    const Storage& GetStorage() const { return mValue; }

    bool ToBool() const;
    int64_t ToInt64() const;
    uint64_t ToUInt64() const;
    // Range-checked: "doesn't fit in an int." outside the 32-bit range.
    int32_t ToInt() const;
    // Range-checked: "doesn't fit in an unsigned." outside the unsigned 32-bit range.
    uint32_t ToUnsigned() const;
    // Range-checked: "doesn't fit in a float." for a NaN or beyond the largest float.
    float ToFloat() const;
    double ToDouble() const;
    // The owned text, or the text a borrowed value points to.
    const std::string& ToString() const;

    std::string_view ToStringView() const { return ToString(); }

    ArgbColour ToColour() const;

    // Converts other into this value's alternative and compares (texts by characters; doubles
    // equal unless one is less or greater than the other). Throws what the conversion throws.
    bool operator==(const AttributeValue& other) const;

    // Whether both hold the same alternative, owned and borrowed text counting as one.
    bool SameKind(const AttributeValue& other) const;

    // The value as it appears in conversion messages.
    std::string DescribeNumber() const;

private:
    Storage mValue;
};
} // namespace Kestavo::JuceKestavoLib
