// The whole table of slider compositions, every view with every tag, each created from inline GUI
// XML through the slider factory as the GUI builder creates it: the names it answers, its
// attribute table, the wheel at a magnet's end, its destruction through each of its interface
// bases, and the four bands of the table. The expectations come from the catalogue's lists and
// from each feature's own table, read here without instantiating any composition.

#include "widgets/sliders/SliderCatalogue.h"

#include "CException.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "ImageViewFixture.h"
#include "SliderTestSupport.h"
#include "graphics/ADrawable.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/features/WithSwitchTestAccess.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::ImageViewFixture;

/** One attribute entry a feature puts into a composition's table, with its kind and the
    default the table reports: a number for bools, numbers and colours, a text for texts. */
struct EntrySpec
{
    // Held as a bare pointer without a copy, so the name has to outlive the entry; the tables
    // below pass string literals, which last for the whole program.
    const char* mName;
    AttributeType mKind;
    // One double serves four kinds of default. A 32-bit colour such as 0xffff0000 fits a double's
    // 53-bit mantissa exactly, so it survives the trip back to uint32_t in ExpectEntryAsSpecified,
    // and so do small negative ints such as -1.
    double mNumber = 0.0;
    const char* mText = "";
};

using EntrySpecs = std::vector<EntrySpec>;

// Short names for the kinds, so that a table row stays on one line. Note that kFloat stands for
// AttributeType::Double and kText for AttributeType::String.
constexpr AttributeType kBool = AttributeType::Bool;
constexpr AttributeType kInt = AttributeType::Int;
constexpr AttributeType kUInt = AttributeType::UInt;
constexpr AttributeType kFloat = AttributeType::Double;
constexpr AttributeType kText = AttributeType::String;
constexpr AttributeType kColour = AttributeType::Colour;

/** The fader's 28 listed attributes, in its table's order. */
const EntrySpecs kFaderEntries{
    {"fader-image", kText},
    {"fader-image-hover", kText},
    {"fader-image-disabled", kText},
    {"fader-size", kFloat},
    {"fader-moustache-box-external-size", kFloat},
    {"fader-shape", kInt},
    {"fader-color", kColour, 0x00000000},
    {"jump-to-mouse", kBool, 1},
    {"fader-glow-size", kFloat, 17},
    {"fader-glow", kBool},
    {"fader-hover-size-ratio", kFloat, 1},
    {"fader-corners-size", kFloat},
    {"fader-with-text", kBool},
    {"enable-hit-test", kBool},
    {"fader-hit-box-expand", kFloat},
    {"fader-border-thickness", kFloat},
    {"fader-border-color", kColour, 0x00000000},
    {"fader-hover-border-thickness", kFloat},
    {"fader-hover-border-color", kColour, 0x00000000},
    {"fader-padding-width", kInt},
    {"fader-padding-height", kInt},
    {"fader-display-arrows", kBool},
    {"fader-display-arrows-hover-only", kBool},
    {"fader-arrows-size", kFloat, -1},
    {"fader-arrows-color", kColour, 0xffffffff},
    {"fader-arrow-next-icon", kText, 0, "\xEF\x81\xB7"},
    {"fader-arrow-prev-icon", kText, 0, "\xEF\x81\xB8"},
    {"fader-arrows-spacing", kFloat},
};

// Kept apart from the map below because two features use it: WithFeedback takes these 12 entries
// as they are, and WithModulationDisplay takes them followed by 12 of its own, 24 in all. A change
// here therefore alters what is expected of every tag with either feature.
const EntrySpecs kFeedbackEntries{
    {"feedback-hide-main-param", kBool}, {"feedback-color", kColour, 0xffff0000},
    {"feedback-reverse", kBool},         {"feedback-display-span", kBool},
    {"feedback-history-size", kInt},     {"feedback-smooth-window", kUInt},
    {"feedback-data-type", kInt},        {"feedback-data-offset", kInt},
    {"feedback-data-size", kInt},        {"feedback-over-modulation", kBool},
    {"use-assign-param-as-data", kBool}, {"hide-slider-if-not-assigned", kBool},
};

// Takes the first list by value, so the caller's constant is copied and stays unchanged while the
// second list is appended to the copy. The order is first list, then second, as for the fader's 28
// entries followed by autofold's 3.
EntrySpecs Joined(EntrySpecs first, const EntrySpecs& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/** Each feature's entries as the feature's own description lists them; features without a
    list add nothing (not even the fader's entries of the random faders). */
const std::map<std::string, EntrySpecs>& FeatureEntrySpecs()
{
    // Built on the first call rather than at program start, and then kept for the whole run. The
    // keys are plain text that must match the feature names in TagFeatureSpecs letter for letter,
    // since SpecEntriesOf joins the two tables by them.
    static const std::map<std::string, EntrySpecs> specs{
        {"WithFader", kFaderEntries},
        {"WithSecondaryParam",
         {{"show-both-params", kBool},
          {"secondary-color", kColour, 0xffffffff},
          {"hide-secondary-tooltip", kBool}}},
        {"WithFeedback", kFeedbackEntries},
        {"WithModulationDisplay",
         Joined(kFeedbackEntries, {{"mod-color", kColour, 0xffe88723},
                                   {"mod-inactive-color", kColour, 0xffa0a0a0},
                                   {"mod-no-amount-color", kColour, 0xffa0a0a0},
                                   {"mod-hover-color", kColour, 0x00ffffff},
                                   {"mod-amount-click", kInt, 0},
                                   {"mod-base-click", kInt, 1},
                                   {"mod-reverse", kBool},
                                   {"mod-range-multiplier", kFloat, 1.0},
                                   {"mod-dead-zone", kFloat, 0.075},
                                   {"show-empty-amount", kBool},
                                   {"use-dest-index-as-feedback-offset", kBool},
                                   {"mod-assign-always-on", kBool}})},
        {"WithGhost", {{"ghost-color", kColour, 0x3fffffff}}},
        {"WithHideOnDefaultValue", {{"hidding-color", kColour, 0xff555555}}},
        {"WithVaryingColor",
         {{"min-alpha", kFloat, 0.5},
          {"max-alpha", kFloat, 1.0},
          {"alpha-origin", kFloat, 0.5},
          {"positive-color", kColour, 0x00ffffff},
          {"neutral-color", kColour, 0x00ffffff},
          {"negative-color", kColour, 0x00ffffff}}},
        {"WithMappedSensitivity", {{"bipolar-sensitivity", kBool}}},
        {"WithParamConstrainer",
         {{"constrain-upper-margin", kFloat}, {"constrain-lower-margin", kFloat}}},
        {"WithCustomResetValue", {{"custom-reset-value", kFloat, 0.5}}},
        {"WithSwitch",
         {{"switch-img", kText},
          {"switch-sensitivity", kFloat},
          {"switch-on-min", kBool, 1},
          {"switch-on-state", kFloat, 1.0},
          {"tooltip-on", kText},
          {"tooltip-off", kText}}},
        {"WithDiscretization", {{"steps", kInt, -1}, {"apply-discretization-only-on", kInt}}},
        {"WithHighlightedRegion",
         {{"highlight-color", kColour, 0xffffff00},
          {"highlight-edit-range", kBool, 1},
          {"highlight-display-extremities", kBool, 1}}},
        {"WithAutoFade",
         {{"fade-in-time-ms", kUInt, 100},
          {"idle-time-ms", kUInt, 100},
          {"fade-out-time-ms", kUInt, 100},
          {"hide-when-transparent", kBool}}},
        {"WithAutoFoldFader", Joined(kFaderEntries, {{"fader-padding-fold-height", kFloat},
                                                     {"fader-padding-fold-width", kFloat},
                                                     {"fold-animation-duration-ms", kUInt, 500}})},
    };
    return specs;
}

/** The features of each type keyword, in template order, as the tag table lists them. */
const std::map<std::string, std::vector<std::string>>& TagFeatureSpecs()
{
    // Keyed by the exact text of the type keyword, including the empty one that stands for a
    // slider without a type. The spelling has to follow the catalogue, as in "mapped_sensitivity"
    // or "radomfaderandtooltip", because FactsOf looks a row up by its Tag::kKeyword.
    static const std::map<std::string, std::vector<std::string>> tags{
        {"fader", {"WithFader"}},
        {"double", {"WithSecondaryParam"}},
        {"modulation", {"WithModulationDisplay"}},
        {"", {"WithNoFeature"}},
        {"feedback", {"WithFeedback"}},
        {"faderfeedback", {"WithFeedback", "WithFader"}},
        {"ghost", {"WithGhost"}},
        {"ghostfader", {"WithGhost", "WithFader", "WithDiscretization"}},
        {"magnetic", {"WithMagnetism"}},
        {"doublemagnetic", {"WithSecondaryParam", "WithMagnetism"}},
        {"magneticfader", {"WithMagnetism", "WithFader"}},
        {"magneticmodulation", {"WithMagnetism", "WithModulationDisplay"}},
        {"magneticmodfader", {"WithMagnetism", "WithModulationDisplay", "WithFader"}},
        {"hiddenandvarying", {"WithHideOnDefaultValue", "WithVaryingColor"}},
        {"magnetichiddenandvarying",
         {"WithMagnetism", "WithHideOnDefaultValue", "WithVaryingColor"}},
        {"mapped_sensitivity", {"WithMappedSensitivity"}},
        {"doubleandmod", {"WithModulationDisplay", "WithSecondaryParam"}},
        {"modfader", {"WithModulationDisplay", "WithFader"}},
        {"doublemodfader", {"WithModulationDisplay", "WithFader", "WithSecondaryParam"}},
        {"constrained", {"WithParamConstrainer"}},
        {"customreset", {"WithCustomResetValue"}},
        {"customresetfader", {"WithCustomResetValue", "WithFader"}},
        {"switch", {"WithSwitch"}},
        {"discretized", {"WithDiscretization"}},
        {"discretizedmappedsensitivity", {"WithDiscretization", "WithMappedSensitivity"}},
        {"highlight", {"WithHighlightedRegion"}},
        {"modulationhighlight", {"WithModulationDisplay", "WithHighlightedRegion"}},
        {"modulationhighlightdiscretized",
         {"WithModulationDisplay", "WithHighlightedRegion", "WithDiscretization"}},
        {"magneticmodulationhighlightdiscretized",
         {"WithModulationDisplay", "WithHighlightedRegion", "WithDiscretization", "WithMagnetism"}},
        {"magneticmodulationhighlight",
         {"WithMagnetism", "WithModulationDisplay", "WithHighlightedRegion"}},
        {"mouseupnotifier", {"WithNotifyOnMouseUp"}},
        {"magneticswitch", {"WithMagnetism", "WithSwitch"}},
        {"magneticfaderswitch", {"WithMagnetism", "WithFader", "WithSwitch"}},
        {"modulationdiscretized", {"WithModulationDisplay", "WithDiscretization"}},
        {"mousedownparam", {"WithMouseDownParam"}},
        {"randomfader", {"WithFaderRandom"}},
        {"magneticrandomfader", {"WithMagnetism", "WithFaderRandom"}},
        {"radomfaderandtooltip", {"WithFaderRandomAndTooltip"}},
        {"parametersum", {"WithParamSum"}},
        {"magneticdiscretized", {"WithMagnetism", "WithDiscretization"}},
        {"magneticfeedback", {"WithMagnetism", "WithFeedback"}},
        {"magnetichiddenandvaryingfeedback",
         {"WithMagnetism", "WithHideOnDefaultValue", "WithVaryingColor", "WithFeedback"}},
        {"constrainedfader", {"WithParamConstrainer", "WithFader"}},
        {"magneticconstrainedfader", {"WithMagnetism", "WithParamConstrainer", "WithFader"}},
        {"autofade", {"WithAutoFade"}},
        {"autofold", {"WithAutoFoldFader"}},
    };
    return tags;
}

/** A tag's entries: each feature's in template order, a later one of a name replacing an
    earlier one. */
std::map<std::string, EntrySpec> SpecEntriesOf(const std::string& keyword)
{
    // Keyed by attribute name, so an attribute brought in by two features of one tag would count
    // once. This fits the test of the whole table, which expects a name to appear a single time in
    // a composition's list.
    std::map<std::string, EntrySpec> entries;
    const auto tag = TagFeatureSpecs().find(keyword);
    if (tag == TagFeatureSpecs().end())
    {
        // Reported without throwing, and the empty result lets the other tags be gathered. Tags()
        // builds its facts once, so the failure shows up in whichever test asks for them first and
        // is not repeated in later ones.
        ADD_FAILURE() << "no tag '" << keyword << "' in the table";
        return entries;
    }
    for (const std::string& feature : tag->second)
    {
        const auto listed = FeatureEntrySpecs().find(feature);
        if (listed == FeatureEntrySpecs().end())
        {
            // A feature without a row in FeatureEntrySpecs counts as adding nothing, which is
            // right for WithMagnetism or WithParamSum. A new feature that does add attributes
            // needs a row there, otherwise its names turn up as unexpected when the table is
            // compared.
            continue;
        }
        for (const EntrySpec& entry : listed->second)
        {
            // For "magneticfader" the magnetism is skipped and the fader's 28 entries go in. For
            // "ghostfader" the result is 1 + 28 + 2 = 31 entries, from the ghost, the fader and
            // the discretization.
            entries.insert_or_assign(entry.mName, entry);
        }
    }
    return entries;
}

/** What the catalogue says of one tag: its keyword and magnets from its row's types, its
    feature entries from the tables above. */
struct TagFacts
{
    // Comes from the catalogue's own type, and is also the key used to find the feature entries.
    // The test of the whole table compares it with the factory's keyword list to show that both
    // number the tags alike.
    std::string mKeyword;
    bool mMagnetic = false;
    /** The names the features add to a composition's table. */
    std::set<std::string> mFeatureEntries;
    // The full entries behind mFeatureEntries. The names serve to compare whole sets, while these
    // serve to check the kind and default of each one.
    std::map<std::string, EntrySpec> mEntrySpecs;
};

// The pointer parameter exists for template deduction: it lets the compiler read the tag and its
// features out of the row's type. It is null and must not be dereferenced, and no row or feature
// object is ever made.
template <class Tag, class... Features> TagFacts FactsOf(SliderTypeRow<Tag, Features...>*)
{
    TagFacts facts;
    facts.mKeyword = Tag::kKeyword;
    // The fold is true when one of the row's features is exactly WithMagnetism. A class derived
    // from it would not match, so such a feature would need its own test here.
    facts.mMagnetic = (std::is_same_v<Features, WithMagnetism> || ...);
    facts.mEntrySpecs = SpecEntriesOf(facts.mKeyword);
    for (const auto& [name, entry] : facts.mEntrySpecs)
    {
        facts.mFeatureEntries.insert(name);
    }
    return facts;
}

/** The entry's kind and the default its table reports, as the tables above give them. */
void ExpectEntryAsSpecified(const AttributeEntry& entry, const EntrySpec& spec)
{
    // Adds the attribute's name to the failures below, on top of the cell's view and tag that the
    // caller has already traced.
    SCOPED_TRACE(spec.mName);
    // A wrong kind does not stop the check. The default is still read in the way the specification
    // asks for, so one mismatch here can be followed by a second failure on the value.
    EXPECT_EQ(entry.mType, spec.mKind);
    switch (spec.mKind)
    {
        case AttributeType::Bool:
            // The tables write a true default as 1 and leave a false one out, which gives 0.0.
            EXPECT_EQ(entry.mDefault.ToBool(), spec.mNumber != 0.0);
            break;
        case AttributeType::Int:
            EXPECT_EQ(entry.mDefault.ToInt64(), static_cast<int64_t>(spec.mNumber));
            break;
        case AttributeType::UInt:
            EXPECT_EQ(entry.mDefault.ToUInt64(), static_cast<uint64_t>(spec.mNumber));
            break;
        case AttributeType::Double:
            // A tolerance is used because values such as 0.075 have no exact binary form. A
            // default that has been through a float differs from the double by a few billionths,
            // far below 1e-6.
            EXPECT_NEAR(entry.mDefault.ToDouble(), spec.mNumber, 1e-6);
            break;
        case AttributeType::String:
            EXPECT_EQ(entry.mDefault.ToString(), spec.mText);
            break;
        case AttributeType::Colour:
            // The number goes back to 32 bits before it becomes a colour, so 0x3fffffff keeps its
            // alpha of 0x3f in the top byte.
            EXPECT_EQ(entry.mDefault.ToColour(), ArgbColour(static_cast<uint32_t>(spec.mNumber)));
            break;
    }
}

// Expands to one FactsOf call per row. The elements of a braced list are evaluated from left to
// right and stored in that order, so the index in the vector is the row's place in the catalogue,
// which is what lets the tests write Tags()[25].
template <class... Rows> std::vector<TagFacts> AllTagFacts(SliderTypeRows<Rows...>)
{
    return {FactsOf(static_cast<Rows*>(nullptr))...};
}

const std::vector<TagFacts>& Tags()
{
    // Worked out once and shared by all tests. The value SliderTypes{} is only there to hand over
    // the list of rows as a type.
    static const std::vector<TagFacts> facts = AllTagFacts(SliderTypes{});
    return facts;
}

// Asks the view class itself, through a static call, so no slider has to exist. The set drops the
// order, which the comparison in the tests does not look at.
template <class View> std::set<std::string> ViewEntriesOf()
{
    std::set<std::string> names;
    for (const std::string& name : View::GetClassAttributeList().GetNames())
    {
        names.insert(name);
    }
    return names;
}

// Works like AllTagFacts, but for views: the rows are expanded from left to right, so the position
// in the result is the view number used by Cell::mView.
template <class... Views>
std::vector<std::set<std::string>> AllViewEntries(SliderViewRows<Views...>)
{
    return {ViewEntriesOf<Views>()...};
}

const std::vector<std::set<std::string>>& ViewEntries()
{
    // Cached after the first call, because the test of the whole table reads it again for each of
    // its cells.
    static const std::vector<std::set<std::string>> entries = AllViewEntries(SliderViews{});
    return entries;
}

// Parameters of the model, by id; the element's main parameter is "Cutoff" (5).
constexpr int32_t kCatalogueSecond = 30;
// These ids must differ from one another and from the main parameter's 5. The XML refers to the
// parameters by name, so the fixture's constructor has to add each id under the very name that the
// fragments below use.
constexpr int32_t kCatalogueAmount = 31;
constexpr int32_t kCatalogueFeedback = 32;
constexpr int32_t kBypass = 33;
// The one parameter here that the fixture gives a data block, besides its plain value.
constexpr int32_t kCatalogueRegion = 34;
constexpr int32_t kCatalogueUpper = 35;
constexpr int32_t kCatalogueDown = 36;
constexpr int32_t kRandAmount = 37;
constexpr int32_t kCatalogueDeviation = 38;
constexpr int32_t kCatalogueLock = 39;
constexpr int32_t kCatalogueBase = 40;
constexpr int32_t kCatalogueOffset = 41;

/** Attributes and children of the element that satisfy one tag's or one view's readers. */
struct Fragment
{
    // Each piece ends with a space, so that pieces can be put one after another inside the opening
    // tag without further separators.
    std::string mAttributes;
    std::string mChildren;
};

// Joins attributes with attributes and children with children. Nothing removes duplicates, so two
// pieces that set the same attribute must not be added: kFader and kRandom both carry fader-size,
// and the sum would give malformed XML.
Fragment operator+(const Fragment& a, const Fragment& b)
{
    return {a.mAttributes + b.mAttributes, a.mChildren + b.mChildren};
}

// One piece per feature that needs something of the element.
const Fragment kFader{R"(fader-size="10" )", ""};
// Built by a call to Entry when the program starts. Objects of one source file are initialized
// from top to bottom, so these pieces have to stay above kTagFragments, which copies and adds
// them.
const Fragment kCatalogueSecondary{"", Entry("secondary", "Second")};
const Fragment kFeedbackEntry{"", Entry("feedback", "Fb")};
const Fragment kModulation{"", Entry("mod-amount", "Amount")};
// The three zones sit at 0, 0.5 and 1, which are the resting values that the wheel test accepts.
// If a zone is moved or added here, that test's list of values and its starting point of 1.0 have
// to follow.
const Fragment kMagnets{R"(use-wheel="1" )", R"(<zone val="0" size="1"/><zone val="0.5" size="1"/>)"
                                             R"(<zone val="1" size="1"/>)"};
// Needs both halves: the image written as "switch.png" by the fixture, and an entry bound to
// "Bypass". The capital in "Switch" belongs to the entry's name, unlike the lower-case type
// keyword "switch".
const Fragment kCatalogueSwitch{R"(switch-img="switch.png" )", Entry("Switch", "Bypass")};
const Fragment kRegionEntry{"", Entry("highlighted-region", "Region")};
const Fragment kConstrainer{"", Entry("constrain-upper", "Upper")};
const Fragment kMouseDown{"", Entry("mouse-down-param", "Down")};
// Has its own fader-size, because the random faders need a fader although their tags do not list
// WithFader. It also binds three parameters, for the amount, the deviation and the lock.
const Fragment kRandom{R"(fader-size="10" )", Entry("rand-amount", "RandAmount") +
                                                  Entry("deviation", "Deviation") +
                                                  Entry("rand-lock", "Lock")};
const Fragment kSum{"", Entry("sum-base", "Base") + Entry("sum-offset", "Offset")};
// For tags and views that can be built from the common attributes alone. Adding it to another
// fragment leaves that one unchanged.
const Fragment kNone{};

/** By tag number, in the order of the catalogue. */
const std::array<Fragment, 46> kTagFragments{
    kFader,                                     // Fader
    kCatalogueSecondary,                        // Double
    kModulation,                                // Modulation
    kNone,                                      // NoFeature
    kFeedbackEntry,                             // Feedback
    kFeedbackEntry + kFader,                    // FaderFeedback
    kNone,                                      // Ghost
    kFader,                                     // GhostFader
    kMagnets,                                   // Magnetic
    kCatalogueSecondary + kMagnets,             // DoubleMagnetic
    kMagnets + kFader,                          // MagneticFader
    kMagnets + kModulation,                     // MagneticModulation
    kMagnets + kModulation + kFader,            // MagneticModFader
    kNone,                                      // HiddenAndVarying
    kMagnets,                                   // MagneticHiddenAndVarying
    kNone,                                      // MappedSensitivity
    kModulation + kCatalogueSecondary,          // DoubleAndModulation
    kModulation + kFader,                       // ModulationFader
    kModulation + kFader + kCatalogueSecondary, // DoubleModulationFader
    kConstrainer,                               // Constrained
    kNone,                                      // CustomReset
    kFader,                                     // CustomResetFader
    kCatalogueSwitch,                           // Switch
    kNone,                                      // Discretized
    kNone,                                      // DiscretizedMappedSensitivity
    kRegionEntry,                               // Highlight
    kModulation + kRegionEntry,                 // ModulationHighlight
    kModulation + kRegionEntry,                 // ModulationHighlightDiscretized
    kModulation + kRegionEntry + kMagnets,      // MagneticModulationHighlightDiscretized
    kMagnets + kModulation + kRegionEntry,      // MagneticModulationHighlight
    kCatalogueSecondary,                        // MouseUpNotifier
    kMagnets + kCatalogueSwitch,                // MagneticSwitch
    kMagnets + kFader + kCatalogueSwitch,       // MagneticFaderSwitch
    kModulation,                                // ModulationDiscretized
    kMouseDown,                                 // MouseDownParam
    kRandom,                                    // RandomFader
    kMagnets + kRandom,                         // MagneticRandomFader
    kRandom,                                    // RandomFaderAndTooltip
    kSum,                                       // ParameterSum
    kMagnets,                                   // MagneticDiscretized
    kMagnets + kFeedbackEntry,                  // MagneticFeedback
    kMagnets + kFeedbackEntry,                  // MagneticHiddenAndVaryingFeedback
    kConstrainer + kFader,                      // ConstrainedFader
    kMagnets + kConstrainer + kFader,           // MagneticConstrainedFader
    kNone,                                      // AutoFade
    kFader,                                     // AutoFold
};

/** By view number: the strips the image views read. */
const std::array<Fragment, 9> kViewFragments{
    kNone,                                         // ISlider
    kNone,                                         // SoftBar
    kNone,                                         // SoftKnob
    Fragment{R"(center-image="centre.png" )", ""}, // SoftImageKnob
    kNone,                                         // SlidingKnob
    Fragment{R"(image="knob_8.png" )", ""},        // ImageSlider
    kNone,                                         // TextSlider
    Fragment{R"(image="digits.png" )", ""},        // ImageTextSlider
    kNone,                                         // CurveSlopeSlider
};

/** One cell of the table. */
struct Cell
{
    // Index into the catalogue's type keywords, kTagFragments and Tags(), which must all be in the
    // same order.
    size_t mTag;
    // Index into the catalogue's view keywords, kViewFragments and ViewEntries(), again in one
    // common order.
    size_t mView;
};

// GoogleTest makes a new fixture for each test, but within a test all cells share its parameters
// and images. A value changed through one slider is therefore still there for the next, and a test
// that depends on a value has to set it for each cell.
class SliderCatalogueTest : public ImageViewFixture
{
protected:
    // All parameters and images are in place before the first slider is made, because the elements
    // name them. Every cell gets the same full set, whether or not its features use it.
    SliderCatalogueTest()
    {
        TestSupport::TestParameterControllerGenerator& generator = mBench.mGenerator;
        generator.AddParameter(kCatalogueSecond, "Second");
        // Given a value in the middle, where the neighbouring parameters keep the generator's
        // default.
        generator.AddParameter(kCatalogueAmount, "Amount").mValue = 0.5f;
        generator.AddParameter(kCatalogueFeedback, "Fb");
        generator.AddParameter(kBypass, "Bypass");
        TestSupport::TestParameter& region = generator.AddParameter(kCatalogueRegion, "Region");
        // The stated length and the size of the buffer filled on the next line must agree, so both
        // have to change together.
        region.mDataLength = 8;
        region.mData.assign(8, 0);
        // Placed at the top of the range, so that the upper limit is not below the 1.0 from which
        // the wheel test starts the main parameter.
        generator.AddParameter(kCatalogueUpper, "Upper").mValue = 1.0f;
        generator.AddParameter(kCatalogueDown, "Down");
        generator.AddParameter(kRandAmount, "RandAmount");
        generator.AddParameter(kCatalogueDeviation, "Deviation");
        generator.AddParameter(kCatalogueLock, "Lock");
        generator.AddParameter(kCatalogueBase, "Base");
        generator.AddParameter(kCatalogueOffset, "Offset");
        // The names must match those in kCatalogueSwitch and kViewFragments. The two flat images
        // are given with their extension and the two strips without it, though the fragments read
        // all four as .png files.
        WriteFlatPng("switch.png", juce::Colours::red, 10, 10);
        WriteFlatPng("centre.png", juce::Colours::blue, 40, 40);
        WriteStrip("knob_8", 8, 4, 4);
        WriteStrip("digits", 13, 20, 40);
    }

    /** The element of the cell, named by its view keyword or, on odd diagonals, a "slider"
        element with a "view" attribute; the type is left out for NoFeature. */
    static std::string ElementOf(const Cell& cell, std::string& elementName)
    {
        // The keyword tables hold pointers to strings, hence the extra dereference; the reference
        // avoids a copy.
        const std::string& view = *GetSliderViewKeywords()[cell.mView];
        const std::string& type = *GetSliderTypeKeywords()[cell.mTag];
        // Taking the parity of the sum makes neighbouring cells alternate, so each view and each
        // tag is tried in both spellings. Tag 25 with view 1 gives 26, so the element is
        // "softbar"; tag 19 with view 8 gives 27, so it is "slider" with view="curveslopeslider".
        const bool viaAttribute = (cell.mTag + cell.mView) % 2 == 1;
        // Handed back to the caller because the factory call needs the same element name to look
        // for.
        elementName = viaAttribute ? SliderViewKeywords::kSlider : view;
        const Fragment fragment = kViewFragments[cell.mView] + kTagFragments[cell.mTag];
        std::string element = "<" + elementName + R"( title="S" param="Cutoff" w="40" h="40" )";
        if (viaAttribute && view != SliderViewKeywords::kSlider)
        {
            // Left out when the view is the plain slider, whose element name already says it. For
            // that view both spellings give the same element.
            element += R"(view=")" + view + R"(" )";
        }
        if (!type.empty())
        {
            element += R"(type=")" + type + R"(" )";
        }
        // For tag 25 and view 1 this gives a "softbar" element of 40 by 40, titled "S" and bound
        // to "Cutoff", with type="highlight" and one child entry for "Region". The fragment's
        // children must come after the closing bracket of the opening tag.
        return element + fragment.mAttributes + ">" + fragment.mChildren + "</" + elementName + ">";
    }

    /** The cell's composition through the factory; null (with the failure reported) when the
        factory refused it. */
    std::unique_ptr<ISlider> Create(const Cell& cell)
    {
        // Filled in by ElementOf on the next line, so that call has to come before elementName is
        // used.
        std::string elementName;
        const std::string element = ElementOf(cell, elementName);
        try
        {
            return CreateSliderFromXml(mBench.Parse("<gui>" + element + "</gui>"), elementName, "S",
                                       nullptr, mBench.mShared);
        }
        catch (const std::exception& error)
        {
            // A non-fatal failure that quotes the whole element, so a refused cell can be tried on
            // its own. The loops in the tests see the null result and go on with the next cell.
            ADD_FAILURE() << element << ": " << error.what();
        }
        return nullptr;
    }

    // Goes through all views of one tag before the next tag, 46 x 9 = 414 cells in all. The
    // fragment arrays are indexed with these numbers without a bounds check, so a new tag or view
    // needs its fragment first.
    static std::vector<Cell> AllCells()
    {
        std::vector<Cell> cells;
        for (size_t tag = 0; tag < kSliderTagCount; ++tag)
        {
            for (size_t view = 0; view < kSliderViewCount; ++view)
            {
                cells.push_back({tag, view});
            }
        }
        return cells;
    }
};

TEST_F(SliderCatalogueTest, EveryCompositionAnswersItsKeywordsAndItsTable)
{
    const std::vector<TagFacts>& tags = Tags();
    // Fatal on purpose, because the loop below indexes this vector by tag number.
    ASSERT_EQ(tags.size(), 46u);
    size_t withoutEntries = 0;
    for (const Cell& cell : AllCells())
    {
        const TagFacts& tag = tags[cell.mTag];
        const std::string& view = *GetSliderViewKeywords()[cell.mView];
        SCOPED_TRACE(view + " x '" + tag.mKeyword + "'");
        // Shows that the order of the type rows and that of the keyword list agree. The other
        // tests rely on this when they use a bare tag number.
        EXPECT_EQ(tag.mKeyword, *GetSliderTypeKeywords()[cell.mTag]);
        const std::unique_ptr<ISlider> slider = Create(cell);
        if (slider == nullptr)
        {
            continue;
        }
        EXPECT_EQ(slider->GetViewName(), view);
        EXPECT_EQ(slider->GetTypeName(), tag.mKeyword);

        // The view's entries, "type" read only with the tag's keyword, then the features'.
        const AttributeList& list = slider->GetAttributeList();
        EXPECT_EQ(list.GetName(), view);
        // A copy, since the cached set is shared and the next two lines add to it.
        std::set<std::string> expected = ViewEntries()[cell.mView];
        expected.insert("type");
        expected.insert(tag.mFeatureEntries.begin(), tag.mFeatureEntries.end());
        const std::vector<std::string> names = list.GetNames();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
        // The set comparison above hides repeated names. Comparing the count as well makes the
        // test fail if a list names one attribute twice.
        EXPECT_EQ(names.size(), expected.size());
        for (const auto& [name, spec] : tag.mEntrySpecs)
        {
            // A missing entry has already been reported by the comparison of the names, so it is
            // passed over here rather than failing a second time.
            if (const AttributeEntry* entry = list.Find(name))
            {
                ExpectEntryAsSpecified(*entry, spec);
            }
        }
        const AttributeEntry* type = list.Find("type");
        // Fatal, since the next line reads through the pointer. It ends the whole test, not just
        // this cell.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->mFlags, 3);
        EXPECT_EQ(slider->GetAttribute("type").ToString(), tag.mKeyword);
        if (tag.mFeatureEntries.empty())
        {
            // Counted only for sliders that were really created, so a refused cell among these
            // tags also makes the total below fall short of 8 x 9 = 72.
            ++withoutEntries;
        }
    }
    // Magnetic, MouseUpNotifier, MouseDownParam, the three random faders, ParameterSum and
    // NoFeature add nothing, on all nine views.
    EXPECT_EQ(withoutEntries, 72u);
}

TEST_F(SliderCatalogueTest, FeatureEntriesOfTheTagsThatTheTableNames)
{
    // Takes the tag by its place in the catalogue, while the entries were found by keyword. The
    // numbers in this test therefore have to be revised when a row is inserted before them.
    const auto has = [](size_t tag, const char* name)
    { return Tags()[tag].mFeatureEntries.count(name) == 1; };
    // The three random faders, which need a fader-size in their element and yet do not publish the
    // fader's attributes.
    for (size_t random : {35u, 36u, 37u})
    {
        EXPECT_FALSE(has(random, "fader-color")) << Tags()[random].mKeyword;
    }
    EXPECT_TRUE(has(0, "fader-color"));
    // The last row, autofold, has the fader's entries and three more for the folding. The plain
    // fader must not have gained those, which the next line checks.
    EXPECT_TRUE(has(45, "fold-animation-duration-ms"));
    EXPECT_FALSE(has(0, "fold-animation-duration-ms"));
    // Every row with the modulation display has its feedback colour.
    size_t modulationRows = 0;
    for (size_t tag : {2u, 11u, 12u, 16u, 17u, 18u, 26u, 27u, 28u, 29u, 33u})
    {
        EXPECT_TRUE(has(tag, "feedback-color")) << Tags()[tag].mKeyword;
        ++modulationRows;
    }
    EXPECT_EQ(modulationRows, 11u);
    std::set<std::string> bare;
    for (const TagFacts& tag : Tags())
    {
        if (tag.mFeatureEntries.empty())
        {
            bare.insert(tag.mKeyword);
        }
    }
    // The inner parentheses keep the macro from splitting its arguments at the commas of the
    // braced list. The empty string at the end is the keyword of the row without a feature.
    EXPECT_EQ(bare, (std::set<std::string>{"magnetic", "mouseupnotifier", "mousedownparam",
                                           "randomfader", "magneticrandomfader",
                                           "radomfaderandtooltip", "parametersum", ""}));
}

// Each cell starts at the uppermost magnet and gets one wheel step up. Without magnets the call
// must report the wheel as not consumed; with magnets it must report it as consumed although the
// value has nowhere higher to go.
TEST_F(SliderCatalogueTest, TheWheelAtAMagnetsEndIsConsumedOnExactlyTheMagneticRows)
{
    size_t magneticRows = 0;
    for (const TagFacts& tag : Tags())
    {
        magneticRows += tag.mMagnetic ? 1 : 0;
    }
    // Checked before the loop, so that a wrong reading of the rows' types is told apart from a
    // slider that behaves wrongly.
    EXPECT_EQ(magneticRows, 15u);
    size_t consumedCells = 0;
    size_t switchedCells = 0;
    for (const Cell& cell : AllCells())
    {
        const TagFacts& tag = Tags()[cell.mTag];
        SCOPED_TRACE(*GetSliderViewKeywords()[cell.mView] + " x '" + tag.mKeyword + "'");
        // Set again for each cell, before the slider exists. The parameter is shared, and an
        // earlier step may have moved it, as on the curve, where the wheel goes from 1.0 down to
        // 0.5.
        mBench.mGenerator.Parameter(kMain).mValue = 1.0f;
        const std::unique_ptr<ISlider> slider = Create(cell);
        if (slider == nullptr)
        {
            continue;
        }
        int32_t id = slider->GetMainParamId();
        // At the top magnet, a step up stays there and is still the magnets' to consume; a
        // switch that is on takes every wheel step itself (the curve's reversed reading of the
        // switch parameter at 0 is on).
        const auto* hidden = dynamic_cast<const WithSwitch*>(slider.get());
        // Read before the wheel step, because a switch handles that step itself and its state may
        // differ afterwards. The cast gives null for a composition without WithSwitch, which then
        // counts as not taking the wheel.
        const bool switchTakesIt = hidden != nullptr && WithSwitchTestAccess::IsSwitchOn(*hidden);
        const bool consumed =
            slider->InterceptMouseWheel(TestSupport::SliderFixture::MouseAt(*slider, 20, 20),
                                        TestSupport::SliderFixture::Wheel(0.5f), id);
        EXPECT_EQ(consumed, tag.mMagnetic && !switchTakesIt);
        consumedCells += consumed ? 1 : 0;
        // The condition groups as (switchTakesIt && tag.mMagnetic) ? 1 : 0. The plain switch row
        // is kept out of the count, because it has no magnets that could have consumed the step.
        switchedCells += switchTakesIt && tag.mMagnetic ? 1 : 0;
        if (consumed)
        {
            // It rests on a magnet (the curve's wheel runs the other way: one magnet down).
            const float value = mBench.mGenerator.Parameter(kMain).mValue;
            EXPECT_TRUE(value == 0.0f || value == 0.5f || value == 1.0f) << value;
        }
    }
    // 15 magnetic rows on 9 views make 135 cells: 133 consumed by the magnets and 2 taken by the
    // switch. A cell that could not be created is in neither count and so breaks the sum.
    EXPECT_EQ(consumedCells + switchedCells, 15u * 9u);
    EXPECT_EQ(switchedCells, 2u) << "the curve's two magnetic switch rows";
}

TEST_F(SliderCatalogueTest, EveryCompositionGoesThroughEachOfItsInterfaceBases)
{
    for (const Cell& cell : AllCells())
    {
        SCOPED_TRACE(*GetSliderViewKeywords()[cell.mView] + " x '" + Tags()[cell.mTag].mKeyword +
                     "'");
        // Not const as in the other tests, because ownership is released below.
        std::unique_ptr<ISlider> slider = Create(cell);
        if (slider == nullptr)
        {
            continue;
        }
        // Each of the four owners deletes through its own virtual destructor.
        switch ((cell.mTag + cell.mView) % 4)
        {
            // The remainder of tag + view picks one base per cell. It steps by one from view to
            // view, so the nine views of a tag reach all four bases at least twice.
            case 0:
            {
                // The release comes first, so the slider has a single owner and is deleted once.
                // The pointer converts to the base, which may lie at another address within the
                // object, and the deletion at the end of the block starts from there.
                std::unique_ptr<ADrawable> owner(slider.release());
                break;
            }
            case 1:
            {
                std::unique_ptr<DeclarativeUI::Slots> owner(slider.release());
                break;
            }
            case 2:
            {
                std::unique_ptr<DeclarativeUI::Signals> owner(slider.release());
                break;
            }
            default:
            {
                // The remainder 3. It is written as the default, so that every value of the switch
                // ends in a deletion and no released slider is left over.
                std::unique_ptr<DeclarativeUI::IViewControlled> owner(slider.release());
                break;
            }
        }
    }
}

TEST_F(SliderCatalogueTest, PairsOutsideTheKeywordTablesFailWithTheFactorysMessages)
{
    // An element the factory has to refuse, the name under which it is looked up, and the message
    // without its ending in parentheses.
    struct Refused
    {
        std::string mElement;
        std::string mName;
        std::string mMessage;
    };

    // The lookups are exact: "SoftKnob", "Switch" and "NoFeature" fail on their capitals,
    // "mappedsensitivity" on its missing underscore, and "randomfaderandtooltip" because the table
    // has "radomfaderandtooltip". With a type given, the message names the pair even where the
    // view itself is unknown, as for "knob"; without one it names the view alone.
    const std::vector<Refused> rows{
        {R"(<knob param="Cutoff" type="fader"/>)", "knob",
         "ISlider: slider unknown. view:'knob', type='fader'"},
        {R"(<knob param="Cutoff"/>)", "knob", "ISlider: view unknown:'knob'"},
        {R"(<slider view="SoftKnob" param="Cutoff"/>)", "slider",
         "ISlider: view unknown:'SoftKnob'"},
        {R"(<softknob param="Cutoff" type="Switch"/>)", "softknob",
         "ISlider: slider unknown. view:'softknob', type='Switch'"},
        {R"(<softbar param="Cutoff" type="randomfaderandtooltip"/>)", "softbar",
         "ISlider: slider unknown. view:'softbar', type='randomfaderandtooltip'"},
        {R"(<slider param="Cutoff" type="mappedsensitivity"/>)", "slider",
         "ISlider: slider unknown. view:'slider', type='mappedsensitivity'"},
        {R"(<curveslopeslider param="Cutoff" type="NoFeature"/>)", "curveslopeslider",
         "ISlider: slider unknown. view:'curveslopeslider', type='NoFeature'"},
    };
    for (const Refused& row : rows)
    {
        SCOPED_TRACE(row.mElement);
        // The number of calls so far, taken anew for each row. The generator keeps its record for
        // the whole test, so only the difference tells whether this row asked for a controller.
        const size_t controllers = mBench.mGenerator.mCalls.size();
        // Stays in place if nothing is thrown, so a slider that was wrongly built fails the
        // comparison below with a readable text.
        std::string message = "<built>";
        try
        {
            CreateSliderFromXml(mBench.Parse("<gui>" + row.mElement + "</gui>"), row.mName, "S",
                                nullptr, mBench.mShared);
        }
        catch (const CException& error)
        {
            const std::string text = error.what();
            // Cuts the text at its last opening bracket, dropping the ending that the exception
            // adds. None of the expected messages has a bracket of its own; if the text had none
            // at all, it would be kept whole.
            message = text.substr(0, text.rfind('('));
        }
        EXPECT_EQ(message, row.mMessage);
        // Nothing was bound on the way: no controller asked for.
        EXPECT_EQ(mBench.mGenerator.mCalls.size(), controllers);

        // Through the GUI builder, with a title and a tooltip: nothing is left in the tree.
        DeclarativeUI::SmartComponent root("Root");
        root.setBounds(0, 0, 100, 100);
        TestSupport::TestUiBuilder builder(root);
        // The builder gets the same generator as the direct call above, so the count of calls at
        // the end covers both ways.
        builder.GetShared().SetParameterControllerGenerator(&mBench.mGenerator);
        builder.GetShared().SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                             { return mBench.mGenerator.Lookup(name); });
        // Has to come before Build, so that the elements reach the slider factory through the
        // builder's catalogue.
        RegisterSliderWidgets(builder.GetCreatorCatalogue());
        std::string titled = row.mElement;
        // Goes in at the first space, right after the element's name, so the first row becomes a
        // knob with title="S" tooltip="tip" ahead of its param. Every element above has such a
        // space.
        titled.insert(titled.find(' '), R"( title="S" tooltip="tip")");
        // The builder logs the refusal and carries on.
        EXPECT_NO_THROW(builder.Build("<gui>" + titled + "</gui>"));
        // Checked from three sides: the tree has no child, the title finds nothing, and the
        // builder's own list is empty. A half-built slider could remain in one of them without
        // showing in the others.
        EXPECT_EQ(root.getNumChildComponents(), 0);
        EXPECT_EQ(builder.Find("S"), nullptr);
        EXPECT_TRUE(builder.GetBuilt().empty());
        EXPECT_EQ(mBench.mGenerator.mCalls.size(), controllers);
    }
}

/** The band of a cell from the tables of the second and third bands, tag by tag. */
struct BandRow
{
    size_t mTag;
    // All views that pair with this tag in the band, listed in full rather than computed, so the
    // table does not repeat the rule it is meant to check.
    std::vector<size_t> mViews;
};

// Views: 0 ISlider, 1 SoftBar, 2 SoftKnob, 3 SoftImageKnob, 4 SlidingKnob, 5 ImageSlider,
// 6 TextSlider, 7 ImageTextSlider, 8 CurveSlopeSlider.
const std::vector<BandRow> kBandB{
    {8, {8}},
    {9, {7, 8}},
    {10, {6, 7, 8}},
    {11, {5, 6, 7, 8}},
    {12, {4, 5, 6, 7, 8}},
    {13, {3, 4, 5, 6, 7, 8}},
    {14, {2, 3, 4, 5, 6, 7, 8}},
    {15, {1, 2, 3, 4, 5, 6, 7, 8}},
    {16, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {17, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {18, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {19, {0, 1, 2, 3, 4, 5, 6, 7}},
    {20, {0, 1, 2, 3, 4, 5, 6}},
    {21, {0, 1, 2, 3, 4, 5}},
    {22, {0, 1, 2, 3, 4}},
    {23, {0, 1, 2, 3}},
    {24, {0, 1, 2}},
    {25, {0, 1}},
    {26, {0}},
};

// The cells listed are those whose tag + view runs from 27 to 38: tag 19 enters with view 8, and
// tag 38 leaves with view 0.
const std::vector<BandRow> kBandC{
    {19, {8}},
    {20, {7, 8}},
    {21, {6, 7, 8}},
    {22, {5, 6, 7, 8}},
    {23, {4, 5, 6, 7, 8}},
    {24, {3, 4, 5, 6, 7, 8}},
    {25, {2, 3, 4, 5, 6, 7, 8}},
    {26, {1, 2, 3, 4, 5, 6, 7, 8}},
    {27, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {28, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {29, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {30, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {31, {0, 1, 2, 3, 4, 5, 6, 7}},
    {32, {0, 1, 2, 3, 4, 5, 6}},
    {33, {0, 1, 2, 3, 4, 5}},
    {34, {0, 1, 2, 3, 4}},
    {35, {0, 1, 2, 3}},
    {36, {0, 1, 2}},
    {37, {0, 1}},
    {38, {0}},
};

// Turns the rows into pairs, so {9, {7, 8}} becomes (9, 7) and (9, 8). Being a set, the result can
// be compared with the cells collected in the test whatever order they were found in.
std::set<std::pair<size_t, size_t>> CellsOf(const std::vector<BandRow>& rows)
{
    std::set<std::pair<size_t, size_t>> cells;
    for (const BandRow& row : rows)
    {
        for (size_t view : row.mViews)
        {
            cells.insert({row.mTag, view});
        }
    }
    return cells;
}

// Uses no fixture, as the band depends on two numbers alone and no slider is made. The cells of
// the second band are those whose tag + view runs from 16 to 26.
TEST(SliderBandTest, TheBandFunctionGivesTheCellsOfTheSecondAndThirdBands)
{
    std::set<std::pair<size_t, size_t>> b;
    std::set<std::pair<size_t, size_t>> c;
    std::array<size_t, 9> bPerView{};
    std::array<size_t, 9> cPerView{};
    size_t bMagnetic = 0;
    size_t cMagnetic = 0;
    for (size_t tag = 0; tag < kSliderTagCount; ++tag)
    {
        for (size_t view = 0; view < kSliderViewCount; ++view)
        {
            // Asks about each of the 414 cells, including those that belong to neither band, so a
            // cell wrongly given to B or C shows up as well as a missing one.
            const SliderBand band = SliderBandOf(tag, view);
            if (band == SliderBand::B)
            {
                b.insert({tag, view});
                ++bPerView[view];
                bMagnetic += Tags()[tag].mMagnetic ? 1 : 0;
            }
            else if (band == SliderBand::C)
            {
                c.insert({tag, view});
                ++cPerView[view];
                cMagnetic += Tags()[tag].mMagnetic ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(b, CellsOf(kBandB));
    EXPECT_EQ(c, CellsOf(kBandC));
    // Checks the hand-written tables too: 11 sums on 9 views make 99 cells, and 12 sums on 9 views
    // make 108.
    EXPECT_EQ(b.size(), 99u);
    EXPECT_EQ(c.size(), 108u);
    for (size_t view = 0; view < 9; ++view)
    {
        // For one view the band is an unbroken run of tags. View 8 has tags 8 to 18 in the second
        // band, which is 11, and tags 19 to 30 in the third, which is 12.
        EXPECT_EQ(bPerView[view], 11u) << view;
        EXPECT_EQ(cPerView[view], 12u) << view;
    }
    // The wheel reaches magnet zones on these cells.
    EXPECT_EQ(bMagnetic, 22u);
    // Tags 28 and 29 give nine cells each, 31 gives eight, 32 seven and 36 three, together 36. The
    // 22 of the second band come from tags 8 to 12 with 1 to 5 cells and tag 14 with seven.
    EXPECT_EQ(cMagnetic, 36u);

    // These five calls take the ends of the table and the edges in the first column: a sum of 15
    // is still in band A, 16 begins B, and 39 begins D.
    EXPECT_EQ(SliderBandOf(0, 0), SliderBand::A);
    EXPECT_EQ(SliderBandOf(15, 0), SliderBand::A);
    EXPECT_EQ(SliderBandOf(16, 0), SliderBand::B);
    EXPECT_EQ(SliderBandOf(39, 0), SliderBand::D);
    EXPECT_EQ(SliderBandOf(45, 8), SliderBand::D);
    // "softbar" x "highlight" is of the second band, "curveslopeslider" x "constrained" of the
    // third, "softbar" x "parametersum" of the fourth.
    EXPECT_EQ(SliderBandOf(25, 1), SliderBand::B);
    // The sum 27 is the lowest of its band. The neighbours test edges as well: 25 + 1 = 26 is the
    // highest sum of the second band, and 38 + 1 = 39 the lowest of the fourth.
    EXPECT_EQ(SliderBandOf(19, 8), SliderBand::C);
    EXPECT_EQ(SliderBandOf(38, 1), SliderBand::D);
    // Ties the bare numbers above to their keywords, so a row moved in the catalogue fails here by
    // name.
    EXPECT_EQ(Tags()[25].mKeyword, "highlight");
    EXPECT_EQ(Tags()[19].mKeyword, "constrained");
    EXPECT_EQ(Tags()[38].mKeyword, "parametersum");
}

TEST_F(SliderCatalogueTest, SoftbarWithHighlightAnswersBothKeywords)
{
    // Tag 25 and view 1 have an even sum, so the element is "softbar" itself and not a "slider"
    // with a view attribute.
    const std::unique_ptr<ISlider> bar = Create({25, 1});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetViewName(), "softbar");
    EXPECT_EQ(bar->GetTypeName(), "highlight");
    // Beyond the two names, this shows that the factory built exactly this composition of view,
    // tag and feature. The extra parentheses keep the commas between the template arguments from
    // splitting the macro's arguments.
    EXPECT_NE((dynamic_cast<SliderComposer<SoftBar, SliderTags::Highlight, WithHighlightedRegion>*>(
                  bar.get())),
              nullptr);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
