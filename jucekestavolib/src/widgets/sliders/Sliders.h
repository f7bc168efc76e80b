#pragma once

// The slider compositions: the feature base, the tag and view keywords, the composition template,
// feature attribute entries and the keyword dispatch that creates a composition from the two
// keywords of a GUI XML slider element. Callers include "widgets/sliders/Sliders.h".

#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderComposer.h"
#include "widgets/sliders/SliderFeature.h"
#include "widgets/sliders/SliderKeywords.h"
#include "xml_tools.h"

#include <memory>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The keyword dispatch, which the slider factory calls with the element's view and type keywords
 * and SliderComposer::Create's arguments. Keywords match as whole strings, byte for byte (no case
 * folding, no trimming). A match creates the composition through its Create, whose exceptions
 * pass unchanged; no match gives null and creates nothing. @thread message
 */

/** The NoFeature composition of the view when the type is "" (the factory passes "" for an
    absent type and for "slider"); null for another type or an unknown view. */
std::unique_ptr<ISlider> CreateNoFeatureSlider(std::string_view view, std::string_view type,
                                               const XmlNode* node, const std::string& name,
                                               IMidiAssignmentManager* midi,
                                               DeclarativeUI::SShared& shared);

/** CreateSliderOfType of the view named, among the views other than "slider"; null for an
    unknown view. */
std::unique_ptr<ISlider> CreateTypedSlider(std::string_view view, std::string_view type,
                                           const XmlNode* node, const std::string& name,
                                           IMidiAssignmentManager* midi,
                                           DeclarativeUI::SShared& shared);

/** The composition of View with the tag of that type keyword; null when no typed tag of the
    catalogue has it ("" never matches). Instantiated for the views of the catalogue only. */
template <class View>
std::unique_ptr<ISlider> CreateSliderOfType(std::string_view type, const XmlNode* node,
                                            const std::string& name, IMidiAssignmentManager* midi,
                                            DeclarativeUI::SShared& shared);

namespace SliderDispatchDetail
{
template <class View>
std::unique_ptr<ISlider> CreateNoFeatureSliderOf(const XmlNode* node, const std::string& name,
                                                 IMidiAssignmentManager* midi,
                                                 DeclarativeUI::SShared& shared);
} // namespace SliderDispatchDetail
} // namespace Kestavo::JuceKestavoLib
