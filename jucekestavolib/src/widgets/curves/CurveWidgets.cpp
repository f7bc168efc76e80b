/*
 * Fills a catalogue that ties element names to functions building the curve widgets. Two small
 * templates produce the common creators, which unpack a request into node, name and shared state;
 * elements with other needs get their own lambda or a direct function pointer. Nothing is built
 * while registering: the stored functions run later, once per request, and choices that depend on
 * the element's slot are made then.
 */
#include "widgets/curves/CurveWidgets.h"

#include "DeclarativeUI/builder/CreatedLearnable.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/curves/ADSREnvelope.h"
#include "widgets/curves/BasicCurveEditor.h"
#include "widgets/curves/EnvelopeEditor.h"
#include "widgets/curves/EnvelopeMixer.h"
#include "widgets/curves/Histogram.h"
#include "widgets/curves/JoystickPath.h"
#include "widgets/curves/ModulationCurve.h"
#include "widgets/curves/NoteCurveEditor.h"
#include "widgets/curves/ParamDataFunctionEditor.h"
#include "widgets/curves/ParamEQEditor.h"
#include "widgets/curves/ReverbScreen.h"
#include "widgets/curves/RhythmicPatternEditor.h"
#include "widgets/curves/Ribbon.h"
#include "widgets/curves/StepSequencer.h"
#include "widgets/curves/VelocityCurveEditor.h"
#include "widgets/curves/deprecated/BrowsableVelocityEditor.h"
#include "widgets/curves/deprecated/DeprecatedParamEQ.h"
#include "widgets/curves/deprecated/DeprecatedVelocityCurveEditor.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

namespace
{
// The editors whose creation function takes (node, name, SShared).
template <class Widget> WidgetCreator Created()
{
    // The lambda captures nothing, so it can be stored and called long after registration. The
    // declared return type converts the concrete widget pointer to the base pointer the catalogue
    // expects.
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}

// The editors built inline whose child elements are not built as components.
template <class Widget> WidgetCreator CreatedWithoutChildren()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    {
        // The creator answers through the request as well as through its return value: the flag is
        // writable although the request is const. It is set before Create, so it holds even when
        // Create throws.
        request.mBuildChildren = false;
        return Widget::Create(request.mNode, request.mName, request.mShared);
    };
}
} // namespace

void RegisterCurveWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("envelopeeditor", CreatedWithoutChildren<EnvelopeEditor>());
    catalogue.Register("envelopemixer", Created<EnvelopeMixer>());
    catalogue.Register("modulation-curve", CreatedWithoutChildren<ModulationCurve>());
    catalogue.Register("reverb-screen", Created<ReverbScreen>());
    catalogue.Register("ribbon", Created<Ribbon>());
    // Created does not fit here because this Create takes no shared state.
    catalogue.Register("basiccurveeditor",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       { return BasicCurveEditor::Create(request.mNode, request.mName); });
    // The sibling product's secondary slots keep the legacy editor, chosen per element.
    catalogue.Register("velocitycurveeditor",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       {
                           // Asked at creation, so one catalogue can yield both editors, depending
                           // on the builder that handles the element.
                           if (request.mBuilder.IsSecondarySlotOf(DeclarativeUI::kSiblingProductId))
                           {
                               return DeprecatedVelocityCurveEditor::Create(
                                   request.mNode, request.mName, request.mShared);
                           }
                           return VelocityCurveEditor::Create(request.mNode, request.mName,
                                                              request.mShared);
                       });
    catalogue.Register("browsablevelocityeditor", Created<BrowsableVelocityEditor>());
    catalogue.Register("joystick-path", Created<JoystickPath>());
    // Registered directly, since this Create takes the request itself rather than its unpacked
    // parts.
    catalogue.Register("notecurveeditor", &NoteCurveEditor::Create);
    // The sibling product's secondary slots keep the older four-band editor.
    catalogue.Register("param-eq",
                       [](const WidgetRequest& request)
                       {
                           // This lambda has no declared return type, so both Create functions
                           // must return exactly the same type; if one changes, the lambda needs
                           // an explicit return type like the velocity editor's.
                           if (request.mBuilder.IsSecondarySlotOf(DeclarativeUI::kSiblingProductId))
                           {
                               return DeprecatedParamEQ::Create(request);
                           }
                           return ParamEQ::Create(request);
                       });
    catalogue.Register("histogram", Created<Histogram>());
    catalogue.Register("rhythmic-pattern-editor", Created<RhythmicPatternEditor>());
    catalogue.Register("step-sequencer", DeclarativeUI::CreatedLearnable<StepSequencer>());
    catalogue.Register("paramdata-functioneditor", Created<ParamDataFunctionEditor>());
    catalogue.Register("adsrenvelope", Created<ADSREnvelope>());
}
} // namespace Kestavo::JuceKestavoLib
