#pragma once

#include "Utils/AttributeValue.h"
#include "Utils/AttributesHolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
// Flag bits of an AttributeEntry.
enum AttributeFlags : int32_t
{
    kAttributeReadOnly = 1, // attribute slots and actions that set attributes by name refuse it
    kAttributeNoCopy = 2,   // CopyAttributesFrom skips it
    kAttributeImage = 4,    // an image-path attribute
};

// One attribute of a class's table.
struct AttributeEntry
{
    using Getter = std::function<AttributeValue(const AttributesHolder&)>;
    using Setter = std::function<void(AttributesHolder&, const AttributeValue&)>;
    // (text, name used in error messages) -> value, for texts that are not a plain number or text.
    using Parser = std::function<AttributeValue(std::string_view, std::string_view)>;

    AttributeType mType = AttributeType::Bool;
    AttributeValue mDefault;
    Getter mGetter;
    Setter mSetter;
    Parser mParser;
    int32_t mFlags = 0;
};

// 64-bit FNV-1a over a name's bytes; takes views so lookups by a borrowed name allocate nothing.
struct AttributeNameHash
{
    using is_transparent = void;

    size_t operator()(std::string_view name) const noexcept
    {
        uint64_t hash = 0xcbf29ce484222325ull;
        for (const char c : name)
        {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ull;
        }
        return static_cast<size_t>(hash);
    }
};

// The attribute table of one class: its tag and its entries by name. A class builds its table
// once, in a function-local static of its GetAttributeList (copying its base class's table
// first), and never changes it afterwards, so any thread may read it.
class AttributeList
{
public:
    // Where a member holder lives inside its owner: called at every access.
    using MemberLocator = std::function<AttributesHolder&(AttributesHolder&)>;

    AttributeList() = default;

    explicit AttributeList(std::string name)
        : mName(std::move(name))
    {
    }

    const std::string& GetName() const { return mName; }

    void SetName(std::string name) { mName = std::move(name); }

    // Inserts the entry or replaces the whole entry of that name.
    void SetEntry(std::string_view name, AttributeEntry entry);

    // Null for an unknown name; never allocates.
    const AttributeEntry* Find(std::string_view name) const;

    // Throws std::out_of_range "attribute " + name + " not found." for an unknown name.
    const AttributeEntry& At(std::string_view name) const;

    size_t Size() const { return mEntries.size(); }

    // Names in no particular order.
    std::vector<std::string> GetNames() const;

    template <class Function> void ForEach(Function&& function) const
    {
        for (const auto& [name, entry] : mEntries)
        {
            function(std::string_view(name), entry);
        }
    }

    // Publishes every entry of the member's table as prefix + name. Getter and setter look the
    // name up in the member's own table at each call, so they act on its current table.
    void AddPrefixedAttributes(std::string_view prefix, MemberLocator locator,
                               const AttributeList& memberTable);

    // A declared-only entry: its type follows the value, its getter answers the default, its
    // setter does nothing; flags ReadOnly and NoCopy.
    void AddAttribute(std::string_view name, AttributeValue defaultValue);

    // The locator of a holder kept as a plain member of Owner.
    template <class Owner, class Member> static MemberLocator LocateMember(Member Owner::*member)
    {
        return [member](AttributesHolder& holder) -> AttributesHolder&
        { return dynamic_cast<Owner&>(holder).*member; };
    }

    // Accessor-based entries: the getter and setter are free functions taking the owner first or
    // member functions of Owner. The holder reaches Owner by a dynamic cast.
    template <class Owner, class Getter, class Setter>
    void AddBoolAccessors(std::string_view name, bool defaultValue, Getter getter, Setter setter)
    {
        SetEntry(name, {AttributeType::Bool,
                        AttributeValue(defaultValue),
                        [getter](const AttributesHolder& holder)
                        { return AttributeValue(bool(std::invoke(getter, As<Owner>(holder)))); },
                        [setter](AttributesHolder& holder, const AttributeValue& value)
                        { std::invoke(setter, As<Owner>(holder), value.ToBool()); },
                        {},
                        0});
    }

    template <class Owner, class Getter, class Setter>
    void AddIntAccessors(std::string_view name, int32_t defaultValue, Getter getter, Setter setter)
    {
        SetEntry(name, {AttributeType::Int,
                        AttributeValue(defaultValue),
                        [getter](const AttributesHolder& holder)
                        { return AttributeValue(int64_t(std::invoke(getter, As<Owner>(holder)))); },
                        [setter](AttributesHolder& holder, const AttributeValue& value)
                        { std::invoke(setter, As<Owner>(holder), value.ToInt()); },
                        {},
                        0});
    }

    // A float attribute: type Double, the setter receives the range-checked float.
    template <class Owner, class Getter, class Setter>
    void AddFloatAccessors(std::string_view name, float defaultValue, Getter getter, Setter setter)
    {
        SetEntry(name, {AttributeType::Double,
                        AttributeValue(double(defaultValue)),
                        [getter](const AttributesHolder& holder)
                        { return AttributeValue(double(std::invoke(getter, As<Owner>(holder)))); },
                        [setter](AttributesHolder& holder, const AttributeValue& value)
                        { std::invoke(setter, As<Owner>(holder), value.ToFloat()); },
                        {},
                        0});
    }

    // Default transparent white (0x00FFFFFF). The getter's colour type (juce::Colour) is what the
    // setter receives.
    template <class Owner, class Getter, class Setter>
    void AddColourAccessors(std::string_view name, Getter getter, Setter setter)
    {
        using Colour = std::decay_t<std::invoke_result_t<Getter, const Owner&>>;
        SetEntry(name,
                 {AttributeType::Colour,
                  AttributeValue(ArgbColour(0x00FFFFFFu)),
                  [getter](const AttributesHolder& holder)
                  { return AttributeValue(ArgbColour(std::invoke(getter, As<Owner>(holder)))); },
                  [setter](AttributesHolder& holder, const AttributeValue& value) {
                      std::invoke(setter, As<Owner>(holder), static_cast<Colour>(value.ToColour()));
                  },
                  {},
                  0});
    }

    // The getter returns a reference to a text that outlives the call (no copy is made); the
    // setter receives a view of the owned or borrowed text.
    template <class Owner, class Getter, class Setter>
    void AddStringAccessors(std::string_view name, std::string defaultValue, Getter getter,
                            Setter setter)
    {
        static_assert(
            std::is_same_v<std::invoke_result_t<Getter, const Owner&>, const std::string&>,
            "string getters return a reference to a text they keep");
        SetEntry(name, {AttributeType::String,
                        AttributeValue(std::move(defaultValue)),
                        [getter](const AttributesHolder& holder)
                        { return AttributeValue::Borrow(std::invoke(getter, As<Owner>(holder))); },
                        [setter](AttributesHolder& holder, const AttributeValue& value)
                        { std::invoke(setter, As<Owner>(holder), value.ToStringView()); },
                        {},
                        0});
    }

    // An image-path entry (flag Image): the getter answers Owner::GetImagePath(name), the setter
    // calls Owner::SetImage(name, text, true).
    template <class Owner> void AddStringAttribute(std::string_view name)
    {
        const std::string key(name);
        SetEntry(name,
                 {AttributeType::String,
                  AttributeValue(std::string()),
                  [key](const AttributesHolder& holder)
                  { return AttributeValue(As<Owner>(holder).GetImagePath(key)); },
                  [key](AttributesHolder& holder, const AttributeValue& value)
                  { As<Owner>(holder).SetImage(key, std::string(value.ToStringView()), true); },
                  {},
                  kAttributeImage});
    }

    // Member-based entries of components: the value is a plain member of Owner, which must offer
    // repaint(). A setter stores and repaints only when the value changes (a float must be less
    // or greater than the member, so a NaN is never stored).
    template <class Owner>
    void AddFloatMember(std::string_view name, float Owner::*member, float defaultValue)
    {
        SetEntry(name, {AttributeType::Double,
                        AttributeValue(double(defaultValue)),
                        [member](const AttributesHolder& holder)
                        { return AttributeValue(double(As<Owner>(holder).*member)); },
                        [member](AttributesHolder& holder, const AttributeValue& value)
                        {
                            const float newValue = value.ToFloat();
                            Owner& owner = As<Owner>(holder);
                            if (newValue < owner.*member || newValue > owner.*member)
                            {
                                owner.*member = newValue;
                                owner.repaint();
                            }
                        },
                        {},
                        0});
    }

    template <class Owner>
    void AddIntMember(std::string_view name, int32_t Owner::*member, int32_t defaultValue)
    {
        SetEntry(name, {AttributeType::Int,
                        AttributeValue(defaultValue),
                        [member](const AttributesHolder& holder)
                        { return AttributeValue(int64_t(As<Owner>(holder).*member)); },
                        [member](AttributesHolder& holder, const AttributeValue& value)
                        { StoreAndRepaint(As<Owner>(holder), member, value.ToInt()); },
                        {},
                        0});
    }

    template <class Owner>
    void AddBoolMember(std::string_view name, bool Owner::*member, bool defaultValue)
    {
        SetEntry(name, {AttributeType::Bool,
                        AttributeValue(defaultValue),
                        [member](const AttributesHolder& holder)
                        { return AttributeValue(bool(As<Owner>(holder).*member)); },
                        [member](AttributesHolder& holder, const AttributeValue& value)
                        { StoreAndRepaint(As<Owner>(holder), member, value.ToBool()); },
                        {},
                        0});
    }

    template <class Owner> void AddStringMember(std::string_view name, std::string Owner::*member)
    {
        SetEntry(name, {AttributeType::String,
                        AttributeValue(std::string()),
                        [member](const AttributesHolder& holder)
                        { return AttributeValue::Borrow(As<Owner>(holder).*member); },
                        [member](AttributesHolder& holder, const AttributeValue& value)
                        {
                            Owner& owner = As<Owner>(holder);
                            const std::string_view text = value.ToStringView();
                            if (owner.*member != text)
                            {
                                (owner.*member).assign(text);
                                owner.repaint();
                            }
                        },
                        {},
                        0});
    }

    template <class Owner> static const Owner& As(const AttributesHolder& holder)
    {
        return dynamic_cast<const Owner&>(holder);
    }

    template <class Owner> static Owner& As(AttributesHolder& holder)
    {
        return dynamic_cast<Owner&>(holder);
    }

private:
    template <class Owner, class T>
    static void StoreAndRepaint(Owner& owner, T Owner::*member, T value)
    {
        if (owner.*member != value)
        {
            owner.*member = value;
            owner.repaint();
        }
    }

    std::string mName;
    std::unordered_map<std::string, AttributeEntry, AttributeNameHash, std::equal_to<>> mEntries;
};
} // namespace Kestavo::JuceKestavoLib
