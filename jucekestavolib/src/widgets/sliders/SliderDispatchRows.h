#pragma once

// The per-view lookups of the keyword dispatch, defined once for the translation unit of each
// view, which instantiates them explicitly (SliderDispatch<View>.cpp). Nothing else includes it.

#include "widgets/sliders/SliderCatalogue.h"
#include "widgets/sliders/Sliders.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kestavo::JuceKestavoLib
{
namespace SliderDispatchDetail
{
template <class View, class... Rows>
std::unique_ptr<ISlider> CreateFromRows(SliderTypeRows<Rows...>, std::string_view type,
                                        const XmlNode* node, const std::string& name,
                                        IMidiAssignmentManager* midi,
                                        DeclarativeUI::SShared& shared)
{
    std::unique_ptr<ISlider> slider;
    // The first row whose keyword equals the type creates the slider; later rows are not compared.
    [[maybe_unused]] const auto tryRow = [&]<class Row>(Row*)
    {
        // NoFeature has its own entry (CreateNoFeatureSliderOf): an empty type is never typed.
        if constexpr (std::is_same_v<typename Row::TagType, SliderTags::NoFeature>)
        {
            return false;
        }
        else
        {
            if (type != std::string_view(Row::TagType::kKeyword))
            {
                return false;
            }
            slider = Row::template Composition<View>::Create(node, name, midi, shared);
            return true;
        }
    };
    static_cast<void>((tryRow(static_cast<Rows*>(nullptr)) || ...));
    return slider;
}

template <class View>
std::unique_ptr<ISlider> CreateNoFeatureSliderOf(const XmlNode* node, const std::string& name,
                                                 IMidiAssignmentManager* midi,
                                                 DeclarativeUI::SShared& shared)
{
    return SliderNoFeatureRow::Composition<View>::Create(node, name, midi, shared);
}
} // namespace SliderDispatchDetail

template <class View>
std::unique_ptr<ISlider> CreateSliderOfType(std::string_view type, const XmlNode* node,
                                            const std::string& name, IMidiAssignmentManager* midi,
                                            DeclarativeUI::SShared& shared)
{
    return SliderDispatchDetail::CreateFromRows<View>(SliderTypes{}, type, node, name, midi,
                                                      shared);
}
} // namespace Kestavo::JuceKestavoLib

/** Instantiates the lookups of one view; its translation unit says it once, inside namespace
    Kestavo::JuceKestavoLib. */
#define VELTRANE_SLIDER_VIEW_DISPATCH(View)                                                        \
    template std::unique_ptr<ISlider> CreateSliderOfType<View>(                                    \
        std::string_view, const XmlNode*, const std::string&, IMidiAssignmentManager*,             \
        DeclarativeUI::SShared&);                                                                  \
    template std::unique_ptr<ISlider> SliderDispatchDetail::CreateNoFeatureSliderOf<View>(         \
        const XmlNode*, const std::string&, IMidiAssignmentManager*, DeclarativeUI::SShared&);
