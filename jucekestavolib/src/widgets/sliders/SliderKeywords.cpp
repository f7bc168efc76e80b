// The keyword texts of slider compositions, created when the module loads (before any GUI is
// built) and never changed.

#include "widgets/sliders/SliderKeywords.h"

namespace Kestavo::JuceKestavoLib
{
namespace SliderTags
{
// A new composition needs its tag in the header, its definition here and its address in
// GetSliderTypeKeywords, with the array size raised in the declaration and the definition. The
// linker reports a missing definition once the keyword is used, but nothing reports a forgotten
// table entry. GUI XML has to spell these texts exactly, so changing one breaks the XML that uses
// it.
const std::string Fader::kKeyword = "fader";
const std::string Double::kKeyword = "double";
const std::string Modulation::kKeyword = "modulation";
// Defined without a text, yet it fills the fourth slot (index 3) of the table in
// GetSliderTypeKeywords. Code that walks the table meets it there and must not take it for a type
// that CreateSliderOfType can build; CreateNoFeatureSlider covers that case.
const std::string NoFeature::kKeyword;
const std::string Feedback::kKeyword = "feedback";
const std::string FaderFeedback::kKeyword = "faderfeedback";
const std::string Ghost::kKeyword = "ghost";
const std::string GhostFader::kKeyword = "ghostfader";
const std::string Magnetic::kKeyword = "magnetic";
const std::string DoubleMagnetic::kKeyword = "doublemagnetic";
const std::string MagneticFader::kKeyword = "magneticfader";
const std::string MagneticModulation::kKeyword = "magneticmodulation";
const std::string MagneticModFader::kKeyword = "magneticmodfader";
const std::string HiddenAndVarying::kKeyword = "hiddenandvarying";
const std::string MagneticHiddenAndVarying::kKeyword = "magnetichiddenandvarying";
// The text cannot be derived from the tag name: lowering the case of MappedSensitivity would lose
// the underscore, while the text of DiscretizedMappedSensitivity has none. Tags whose text
// shortens "modulation" to "mod" are irregular in the same way.
const std::string MappedSensitivity::kKeyword = "mapped_sensitivity";
const std::string DoubleAndModulation::kKeyword = "doubleandmod";
const std::string ModulationFader::kKeyword = "modfader";
const std::string DoubleModulationFader::kKeyword = "doublemodfader";
const std::string Constrained::kKeyword = "constrained";
const std::string CustomReset::kKeyword = "customreset";
const std::string CustomResetFader::kKeyword = "customresetfader";
const std::string Switch::kKeyword = "switch";
const std::string Discretized::kKeyword = "discretized";
const std::string DiscretizedMappedSensitivity::kKeyword = "discretizedmappedsensitivity";
const std::string Highlight::kKeyword = "highlight";
// This text is the beginning of the next one, and "magneticmodulationhighlight" relates to its
// discretized form in the same way. A prefix test would therefore confuse the two compositions;
// only whole strings tell them apart.
const std::string ModulationHighlight::kKeyword = "modulationhighlight";
const std::string ModulationHighlightDiscretized::kKeyword = "modulationhighlightdiscretized";
const std::string MagneticModulationHighlightDiscretized::kKeyword =
    "magneticmodulationhighlightdiscretized";
const std::string MagneticModulationHighlight::kKeyword = "magneticmodulationhighlight";
const std::string MouseUpNotifier::kKeyword = "mouseupnotifier";
const std::string MagneticSwitch::kKeyword = "magneticswitch";
const std::string MagneticFaderSwitch::kKeyword = "magneticfaderswitch";
const std::string ModulationDiscretized::kKeyword = "modulationdiscretized";
const std::string MouseDownParam::kKeyword = "mousedownparam";
const std::string RandomFader::kKeyword = "randomfader";
const std::string MagneticRandomFader::kKeyword = "magneticrandomfader";
const std::string RandomFaderAndTooltip::kKeyword = "radomfaderandtooltip";
const std::string ParameterSum::kKeyword = "parametersum";
const std::string MagneticDiscretized::kKeyword = "magneticdiscretized";
const std::string MagneticFeedback::kKeyword = "magneticfeedback";
const std::string MagneticHiddenAndVaryingFeedback::kKeyword = "magnetichiddenandvaryingfeedback";
const std::string ConstrainedFader::kKeyword = "constrainedfader";
const std::string MagneticConstrainedFader::kKeyword = "magneticconstrainedfader";
const std::string AutoFade::kKeyword = "autofade";
const std::string AutoFold::kKeyword = "autofold";
} // namespace SliderTags

namespace SliderViewKeywords
{
// SliderViewTraits<ISlider>::Keyword returns a reference to this very string, so it must stay an
// object of static lifetime. Static initializers in other source files have no guaranteed order
// relative to these strings and must not read them.
const std::string kSlider = "slider";
const std::string kSoftBar = "softbar";
const std::string kSoftKnob = "softknob";
const std::string kSoftImageKnob = "softimageknob";
const std::string kSlidingKnob = "slidingknob";
const std::string kImageSlider = "imageslider";
const std::string kTextSlider = "textslider";
const std::string kImageTextSlider = "imagetextslider";
const std::string kCurveSlopeSlider = "curveslopeslider";
} // namespace SliderViewKeywords

// The table holds pointers to the tags' own strings, so no text is copied and an entry can be
// matched to its tag by address as well as by text.
const std::array<const std::string*, 46>& GetSliderTypeKeywords()
{
    using namespace SliderTags;
    // The size is kept by hand. A 47th entry would not compile, but removing one without lowering
    // 46 leaves a null pointer in the last slot, which a reader would then dereference.
    static const std::array<const std::string*, 46> keywords{
        &Fader::kKeyword,
        &Double::kKeyword,
        &Modulation::kKeyword,
        &NoFeature::kKeyword,
        &Feedback::kKeyword,
        &FaderFeedback::kKeyword,
        &Ghost::kKeyword,
        &GhostFader::kKeyword,
        &Magnetic::kKeyword,
        &DoubleMagnetic::kKeyword,
        &MagneticFader::kKeyword,
        &MagneticModulation::kKeyword,
        &MagneticModFader::kKeyword,
        &HiddenAndVarying::kKeyword,
        &MagneticHiddenAndVarying::kKeyword,
        &MappedSensitivity::kKeyword,
        &DoubleAndModulation::kKeyword,
        &ModulationFader::kKeyword,
        &DoubleModulationFader::kKeyword,
        &Constrained::kKeyword,
        &CustomReset::kKeyword,
        &CustomResetFader::kKeyword,
        &Switch::kKeyword,
        &Discretized::kKeyword,
        &DiscretizedMappedSensitivity::kKeyword,
        &Highlight::kKeyword,
        &ModulationHighlight::kKeyword,
        &ModulationHighlightDiscretized::kKeyword,
        &MagneticModulationHighlightDiscretized::kKeyword,
        &MagneticModulationHighlight::kKeyword,
        &MouseUpNotifier::kKeyword,
        &MagneticSwitch::kKeyword,
        &MagneticFaderSwitch::kKeyword,
        &ModulationDiscretized::kKeyword,
        &MouseDownParam::kKeyword,
        &RandomFader::kKeyword,
        &MagneticRandomFader::kKeyword,
        &RandomFaderAndTooltip::kKeyword,
        &ParameterSum::kKeyword,
        &MagneticDiscretized::kKeyword,
        &MagneticFeedback::kKeyword,
        &MagneticHiddenAndVaryingFeedback::kKeyword,
        &ConstrainedFader::kKeyword,
        &MagneticConstrainedFader::kKeyword,
        &AutoFade::kKeyword,
        &AutoFold::kKeyword,
    };
    return keywords;
}

const std::array<const std::string*, 9>& GetSliderViewKeywords()
{
    using namespace SliderViewKeywords;
    // As above, a list shorter than its size would end in null pointers. &kSlider has to stay at
    // index 0, and a view added here also needs its extern declaration and a SliderViewTraits
    // specialization before it can be composed.
    static const std::array<const std::string*, 9> keywords{
        &kSlider,      &kSoftBar,    &kSoftKnob,        &kSoftImageKnob,    &kSlidingKnob,
        &kImageSlider, &kTextSlider, &kImageTextSlider, &kCurveSlopeSlider,
    };
    return keywords;
}
} // namespace Kestavo::JuceKestavoLib
