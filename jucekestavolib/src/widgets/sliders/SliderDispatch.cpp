// The view part of the keyword dispatch, over the catalogue's list of views.

#include "widgets/sliders/SliderCatalogue.h"
#include "widgets/sliders/Sliders.h"

#include <type_traits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Selects a slider view by keyword at run time and creates its composition, walking the
// catalogue's view list as a template parameter pack. The two public functions pass a SliderViews
// value only so that the helpers can deduce that pack. A match forwards to the view's own lookups,
// which the translation unit of that view instantiates explicitly, so a view added to the list
// needs such a unit to link. No match gives a null pointer rather than an exception, and the
// caller must check for it.
template <class... Views>
std::unique_ptr<ISlider> NoFeatureOf(SliderViewRows<Views...>, std::string_view view,
                                     std::string_view type, const XmlNode* node,
                                     const std::string& name, IMidiAssignmentManager* midi,
                                     DeclarativeUI::SShared& shared)
{
    std::unique_ptr<ISlider> slider;
    // The first view whose keyword matches decides: its NoFeature composition, or nothing.
    [[maybe_unused]] const auto tryView = [&]<class View>(View*)
    {
        if (view != std::string_view(SliderViewTraits<View>::Keyword()))
        {
            return false;
        }
        if (type == std::string_view(SliderTags::NoFeature::kKeyword))
        {
            slider = SliderDispatchDetail::CreateNoFeatureSliderOf<View>(node, name, midi, shared);
        }
        return true;
    };
    // The null pointers only carry the view type into the lambda; the || fold stops at the first
    // true, so later views are not compared.
    static_cast<void>((tryView(static_cast<Views*>(nullptr)) || ...));
    return slider;
}

template <class... Views>
std::unique_ptr<ISlider>
TypedOf(SliderViewRows<Views...>, std::string_view view, std::string_view type, const XmlNode* node,
        const std::string& name, IMidiAssignmentManager* midi, DeclarativeUI::SShared& shared)
{
    std::unique_ptr<ISlider> slider;
    [[maybe_unused]] const auto tryView = [&]<class View>(View*)
    {
        // Typed sliders of the bare view come through CreateSliderOfType<ISlider> directly.
        if constexpr (std::is_same_v<View, ISlider>)
        {
            return false;
        }
        else
        {
            if (view != std::string_view(SliderViewTraits<View>::Keyword()))
            {
                return false;
            }
            // A matching view ends the search even when it has no such type: the result is then
            // null, and no other view is tried.
            slider = CreateSliderOfType<View>(type, node, name, midi, shared);
            return true;
        }
    };
    static_cast<void>((tryView(static_cast<Views*>(nullptr)) || ...));
    return slider;
}
} // namespace

std::unique_ptr<ISlider> CreateNoFeatureSlider(std::string_view view, std::string_view type,
                                               const XmlNode* node, const std::string& name,
                                               IMidiAssignmentManager* midi,
                                               DeclarativeUI::SShared& shared)
{
    return NoFeatureOf(SliderViews{}, view, type, node, name, midi, shared);
}

// Returns null for the bare view's keyword too, whatever the type, because TypedOf skips ISlider.
std::unique_ptr<ISlider> CreateTypedSlider(std::string_view view, std::string_view type,
                                           const XmlNode* node, const std::string& name,
                                           IMidiAssignmentManager* midi,
                                           DeclarativeUI::SShared& shared)
{
    return TypedOf(SliderViews{}, view, type, node, name, midi, shared);
}
} // namespace Kestavo::JuceKestavoLib
