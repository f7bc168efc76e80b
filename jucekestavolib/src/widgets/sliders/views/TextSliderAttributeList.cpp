// The "textslider" attribute table: what the developer tools show and change on a live text
// slider.

#include "Utils/AttributeList.h"
#include "widgets/sliders/views/TextSlider.h"

namespace Kestavo::JuceKestavoLib
{
/** Builds the table; a friend of the view for its members. */
struct TextSliderTable
{
    using T = TextSlider;

    /** The decimals shown, an unsigned entry over the int member. */
    static void AddPrecision(AttributeList& list)
    {
        list.SetEntry("precision-displayed",
                      {AttributeType::UInt,
                       AttributeValue(uint32_t{3}),
                       [](const AttributesHolder& holder)
                       {
                           // The member is signed but the entry is unsigned, so a negative
                           // precision is shown as 0; without the clamp, -1 would turn into a huge
                           // number in the cast.
                           const int32_t precision = AttributeList::As<T>(holder).mPrecision;
                           return AttributeValue(static_cast<uint64_t>(std::max(0, precision)));
                       },
                       [](AttributesHolder& holder, const AttributeValue& value)
                       {
                           T& view = AttributeList::As<T>(holder);
                           // The limit of 1000 is applied before the cast, so the result fits an
                           // int32_t; a request for 5000 is stored as 1000.
                           const auto next =
                               static_cast<int32_t>(std::min<uint32_t>(value.ToUnsigned(), 1000u));
                           // Writing the value already held, after the limit, causes no repaint.
                           if (view.mPrecision != next)
                           {
                               view.mPrecision = next;
                               view.repaint();
                           }
                       },
                       {},
                       0});
    }

    static AttributeList Build()
    {
        // Starts from the base slider's entries and extends them. The list is this function's own
        // object, so the name and entries set below belong to the text slider's table.
        AttributeList list = ISlider::GetClassAttributeList();
        list.SetName("textslider");
        list.AddBoolMember<T>("display-mapping", &T::mDisplayMapping, true);
        list.AddBoolMember<T>("display-unit", &T::mDisplayUnit, false);
        list.AddStringMember<T>("unit", &T::mUnit);
        AddPrecision(list);
        list.AddBoolMember<T>("adapt-precision", &T::mAdaptPrecision, false);
        list.AddFloatMember<T>("span-height", &T::mSpanHeight, 0.2f);
        list.AddBoolMember<T>("rounded-span", &T::mRoundedSpan, false);
        list.AddBoolMember<T>("value-marker", &T::mValueMarker, false);
        return list;
    }
};

const AttributeList& TextSlider::GetClassAttributeList()
{
    // A function-local static: the table is built once, on the first call, and the reference
    // handed out stays valid for later callers.
    static const AttributeList table = TextSliderTable::Build();
    return table;
}
} // namespace Kestavo::JuceKestavoLib
