// The "slider" attribute table: what the developer tools show and change on a live slider.

#include "Utils/AttributeList.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderKeywordParsers.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
// The table is built once, by the lambda that initialises the static on the first call, and later
// calls return the same object. Slider instances therefore share it, and the accessors take the
// slider they work on as an argument.
const AttributeList& ISlider::GetClassAttributeList()
{
    static const AttributeList table = []
    {
        using S = ISlider;
        // This is a list of its own that starts with the base class's attributes; the slider's
        // entries are added to it, not to the base table.
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("slider");

        // Each setter stores only a changed value, then tells the slider.
        const auto addInt =
            [&list](const char* name, int32_t ISliderAttribute::*member, int32_t defaultValue)
        {
            // The accessors outlive this helper, so they capture the member pointer and the name
            // by value. The name is kept as a bare pointer and must stay valid as long as the
            // table, which string literals do.
            list.AddIntAccessors<S>(
                name, defaultValue, [member](const S& s) { return s.*member; },
                [member, name](S& s, int32_t value)
                {
                    if (s.*member != value)
                    {
                        // The field is set before the call, so the slider finds the new value when
                        // it is told of the write.
                        s.*member = value;
                        s.OnSliderAttributeWritten(name);
                    }
                });
        };
        const auto addBool =
            [&list](const char* name, bool ISliderAttribute::*member, bool defaultValue)
        {
            list.AddBoolAccessors<S>(
                name, defaultValue, [member](const S& s) { return s.*member; },
                [member, name](S& s, bool value)
                {
                    if (s.*member != value)
                    {
                        s.*member = value;
                        s.OnSliderAttributeWritten(name);
                    }
                });
        };

        addInt("horizontal", &ISliderAttribute::mOrientation, 0);
        addBool("reverse", &ISliderAttribute::mReverse, false);
        addInt("mapping-precision-finetune", &ISliderAttribute::mMappingPrecisionFinetune, -1);
        addBool("fine-tune", &ISliderAttribute::mFineTune, true);
        list.AddStringAccessors<S>(
            "show-standard-tooltip", "",
            [](const S& s) -> const std::string& { return s.mShowStandardTooltip; },
            [](S& s, std::string_view text)
            {
                if (s.mShowStandardTooltip != text)
                {
                    s.mShowStandardTooltip.assign(text);
                    s.OnSliderAttributeWritten("show-standard-tooltip");
                }
            });
        addBool("follow-mouse", &ISliderAttribute::mFollowMouse, false);
        addBool("unbounded-drag", &ISliderAttribute::mUnboundedDrag, true);

        // An integer that also takes its keyword text.
        list.SetEntry(
            "drag-release-pos",
            {AttributeType::Int, AttributeValue(int32_t{kDragReleaseClick}),
             [](const AttributesHolder& holder)
             { return AttributeValue(int64_t{AttributeList::As<S>(holder).mDragReleasePos}); },
             [](AttributesHolder& holder, const AttributeValue& value)
             {
                 S& s = AttributeList::As<S>(holder);
                 // Text goes through the keyword parser and other values through ToInt, so both
                 // forms end as the same integer. A number is not range-checked here;
                 // GetReleasePoint answers no point for a mode it has no case for.
                 const int32_t mode =
                     value.IsText()
                         ? ParseDragReleasePos(value.ToStringView(), s.getName().toStdString())
                         : value.ToInt();
                 if (s.mDragReleasePos != mode)
                 {
                     s.mDragReleasePos = mode;
                     s.OnSliderAttributeWritten("drag-release-pos");
                 }
             },
             [](std::string_view text, std::string_view name)
             { return AttributeValue(int64_t{ParseDragReleasePos(text, name)}); },
             0});

        addBool("value-wrap", &ISliderAttribute::mValueWrap, false);
        addInt("discrete-value-offset", &ISliderAttribute::mDiscreteValueOffset, 0);
        addBool("use-wheel", &ISliderAttribute::mUseWheel, false);
        // The count of items one discrete wheel step moves. mouseWheelMove reads it for a discrete
        // parameter; a continuous one uses "discrete-wheel-step-mapped" instead, which is in the
        // parameter's plain units, not in 0 to 1.
        addInt("wheel-nb-items-offset", &ISliderAttribute::mWheelNbItemsOffset, 1);
        addBool("discrete-wheel", &ISliderAttribute::mDiscreteWheel, false);
        list.AddFloatAccessors<S>(
            "discrete-wheel-step-mapped", 0.1f,
            [](const S& s) { return s.mDiscreteWheelStepMapped; },
            [](S& s, float value)
            {
                // Two ordered comparisons stand in for a float inequality. Both are false for a
                // NaN, so a NaN is not stored and the slider is not told.
                if (value < s.mDiscreteWheelStepMapped || value > s.mDiscreteWheelStepMapped)
                {
                    s.mDiscreteWheelStepMapped = value;
                    s.OnSliderAttributeWritten("discrete-wheel-step-mapped");
                }
            });
        addBool("slider-tooltip", &ISliderAttribute::mSliderTooltip, true);
        return list;
    }();
    return table;
}

// Gives an instance the shared class table, so code holding just the object reaches the slider's
// entries.
const AttributeList& ISlider::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
