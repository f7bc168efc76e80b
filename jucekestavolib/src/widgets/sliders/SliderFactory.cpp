/*
 * Turns an XML slider element into a slider object and plugs that creation into the widget
 * catalogue. The view and type keywords are settled first, then one of three lookups creates the
 * slider, and a null result becomes an exception naming the keywords. Usage is recorded last, so a
 * failed creation leaves no record.
 */
#include "widgets/sliders/SliderFactory.h"

#include "CException.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/Sliders.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The attribute of the element or its style with the constants substituted; empty when
    absent. */
std::string ReadKeyword(std::string_view name, const XmlNode* node, const XmlNode* style,
                        const DeclarativeUI::SShared& shared, bool& present)
{
    // The flag separates a missing attribute from one whose text is empty, which the returned
    // string alone cannot do.
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    present = attribute != nullptr;
    return present ? shared.ResolveConstant(AttributeText(attribute)) : std::string();
}
} // namespace

std::unique_ptr<ISlider> CreateSliderFromXml(const XmlNode* node, std::string_view elementName,
                                             const std::string& componentName,
                                             IMidiAssignmentManager* midi,
                                             DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    std::string view(elementName);
    bool present = false;
    if (view == SliderViewKeywords::kSlider)
    {
        std::string named = ReadKeyword("view", node, style, shared, present);
        if (present)
        {
            // An attribute that is present but empty still replaces the element name.
            view = std::move(named);
        }
    }
    std::string type = ReadKeyword("type", node, style, shared, present);

    std::unique_ptr<ISlider> slider;
    if (type.empty() || type == SliderViewKeywords::kSlider)
    {
        // Passes the NoFeature keyword instead of the type, since a type of "slider" would not
        // match it and would give null.
        slider = CreateNoFeatureSlider(view, SliderTags::NoFeature::kKeyword, node, componentName,
                                       midi, shared);
        if (slider == nullptr)
        {
            KESTAVO_THROW("ISlider: view unknown:'" + view + "'");
        }
    }
    else
    {
        // The bare view must go straight to its own lookup, because CreateTypedSlider never
        // matches it.
        slider = view == SliderViewKeywords::kSlider
                     ? CreateSliderOfType<ISlider>(type, node, componentName, midi, shared)
                     : CreateTypedSlider(view, type, node, componentName, midi, shared);
        if (slider == nullptr)
        {
            KESTAVO_THROW("ISlider: slider unknown. view:'" + view + "', type='" + type + "'");
        }
    }

    if (shared.IsRecordingUsedComponents())
    {
        shared.RecordUsedComponent("ISlider");
        // Only an empty type records the view alone: type "slider" with view "slider" is recorded
        // as "slider_slider".
        shared.RecordUsedComponent(type.empty() ? view : type + "_" + view);
    }
    return slider;
}

void RegisterSliderWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.SetSliderCreator(
        [](const DeclarativeUI::SliderRequest& request)
        {
            return std::unique_ptr<DeclarativeUI::SmartComponent>(CreateSliderFromXml(
                request.mNode, request.mTag, request.mName, request.mMidi, request.mShared));
        });
}
} // namespace Kestavo::JuceKestavoLib
