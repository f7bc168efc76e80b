#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <memory>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;
class ISlider;

namespace DeclarativeUI
{
class CreatorCatalogue;
class SShared;
} // namespace DeclarativeUI

/**
 * The slider of a GUI XML slider element: a composition of the view that the element names with
 * the features of its "type".
 *
 * The view keyword is elementName, or for "slider" the element's "view" attribute when it has
 * one; the type keyword is the "type" attribute, or empty. Both are looked up on the element,
 * then on its predefined style, with the build's constants substituted. An empty type or
 * "slider" gives the view's NoFeature composition; otherwise the type's composition of the view.
 * When the build records the kinds of widgets used, "ISlider" and type + "_" + view (the view
 * alone without type) are added.
 *
 * Throws CException "ISlider: view unknown:'<view>'" (no type, unknown view) or "ISlider: slider
 * unknown. view:'<view>', type='<type>'" (a pair without composition); whatever the
 * composition's creation throws passes unchanged. The caller owns the result. @thread message
 */
std::unique_ptr<ISlider> CreateSliderFromXml(const XmlNode* node, std::string_view elementName,
                                             const std::string& componentName,
                                             IMidiAssignmentManager* midi,
                                             DeclarativeUI::SShared& shared);

/** Sets the catalogue's slider factory to CreateSliderFromXml, so that a builder with this
    catalogue makes the slider elements. */
void RegisterSliderWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
