/*
 * Builds an envelope editor from XML and keeps its draggable points and bend handles in step with
 * bound parameters. Each parameter fills a numbered role: UpdateRoleValue turns its value into
 * pixels, a curve amount or a phase in mRoleValues, and PlaceRolePoint moves the points that
 * depend on it. Time points are chained, so an earlier stage pushes the later ones along, and
 * UpdateSegment puts the bend handles back on their curves. Create configures the widget,
 * UpdateAfterChildrenLoading adds the handles and runs a full layout, and UpdateViewFromModel
 * follows later parameter changes. The status number decides whether points can be edited.
 */
#include "widgets/curves/ADSREnvelope.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/SubstituteConstantsInString.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "lookandfeel/ColourText.h"
#include "math/InterpolateWithCurve.h"
#include "math/mapping/ValueRange.h"
#include "widgets/curves/points/PointStyleAttributes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Serves both as the upper bound for float attributes and as the mark in mRoleValues for a role
// that has not been computed yet.
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr double kLargestDouble = std::numeric_limits<double>::max();
// Pixel positions are cut to this magnitude before they become ints, so a role value that is
// still the largest float (before its first layout) never overflows an int.
constexpr float kPixelLimit = 1.0e7f;

// Truncates toward zero, so 12.9 gives 12 and -12.9 gives -12. The limit also leaves room for
// sums: PlaceRolePoint adds up to four of these results along the time chain, about 4e7, which is
// still far below the largest int.
int Pixels(float value)
{
    // NaN passes through clamp and would make the int cast undefined, so it has to be caught
    // first. Infinities leave here too and give 0, not the pixel limit.
    if (!std::isfinite(value))
    {
        return 0;
    }
    return static_cast<int>(std::trunc(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

// Roles whose value is a height in pixels above the bottom edge. The feedback value is among them
// so that it gets the same scaling as the points it is compared with on screen.
bool IsLevelRole(int32_t role)
{
    using R = ADSREnvelope;
    return role == R::kSustain || role == R::kPeak || role == R::kInitialPeak ||
           role == R::kReleaseLevel || role == R::kAmplitudeStart || role == R::kFeedbackValue;
}

// Roles whose value is a width in pixels, measured from the previous point and not from the left
// edge.
bool IsTimeRole(int32_t role)
{
    using R = ADSREnvelope;
    return role == R::kAttack || role == R::kDecay || role == R::kRelease || role == R::kDelay;
}

bool IsCurveRole(int32_t role)
{
    using R = ADSREnvelope;
    return role == R::kAttackCurve || role == R::kDecayCurve || role == R::kReleaseCurve;
}

/** The C-locale strtof of the text: leading blanks skipped, the longest number read, 0 when
    none is there. */
float ReadScale(std::string_view text)
{
    size_t start = 0;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
    // hand: "  +1.5x" is read from the 1 and gives 1.5. The cast to unsigned char matters because
    // isspace is undefined for negative char values.
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0)
    {
        ++start;
    }
    if (start < text.size() && text[start] == '+')
    {
        ++start;
    }
    float value = 0.0f;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
    {
        return std::signbit(value) ? -HUGE_VALF : HUGE_VALF;
    }
    return error == std::errc() ? value : 0.0f;
}
} // namespace

// The order has to agree with the role constants, because a role number is used directly as the
// index into mParamList and mRoleValues.
const std::vector<std::string>& ADSREnvelope::GetRoleNames()
{
    static const std::vector<std::string> names = {"attack",
                                                   "decay",
                                                   "sustain",
                                                   "release",
                                                   "delay",
                                                   "att_curve",
                                                   "dec_curve",
                                                   "rel_curve",
                                                   "peak",
                                                   "initialPeak",
                                                   "releaseLevel",
                                                   "feedback_current_phase",
                                                   "feedback_phase_position",
                                                   "edited_point",
                                                   "amplitudeStart",
                                                   "feedback_value"};
    return names;
}

// Checks the bindings, registers the slots and signal, and creates the points. Positions are not
// known yet: points start with empty coordinates and get their size and place in LayoutChildren.
ADSREnvelope::ADSREnvelope(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                           bool shiftDrag)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, GetRoleNames(), kRoleCount, titles, ids)
    , mShiftDrag(shiftDrag)
{
    // The other roles may stay unbound; LayoutChildren gives those a fallback value.
    for (const int32_t role : {kAttack, kDecay, kSustain, kRelease})
    {
        CheckRequiredParam(static_cast<size_t>(role));
    }
    if (IsRoleBound(kFeedbackPhasePosition) && IsRoleBound(kFeedbackValue))
    {
        KESTAVO_THROW("(" + name + ") can't use both feedback_value and feedback_phase_position");
    }

    RegisterSlot<void(int, int)>("adsrenvelope_status",
                                 [this](int a, int b)
                                 {
                                     // The slot counts envelopes from 0 while mIndex counts from
                                     // 1, so a = 0 addresses the envelope with index 1. Adding in
                                     // 64 bits keeps the largest int from overflowing.
                                     if (static_cast<int64_t>(mIndex) ==
                                         static_cast<int64_t>(a) + 1)
                                     {
                                         SetStatus(b);
                                     }
                                 });
    RegisterSignal("SendLastPtPosition", &mLastPointSignal);
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    RegisterSlot<void(const std::string&)>("SetPointInnerDotColor", [this](const std::string& text)
                                           { SetPointDotColour(ColourFromHexText(text)); });

    mHasDelay = IsRoleBound(kDelay);
    // Point 0 becomes an editable start level only when a delay stage exists as well; an
    // amplitudeStart binding alone does not turn the mode on.
    mStartLevelMode = mHasDelay && IsRoleBound(kAmplitudeStart);
    // Starting from a value that a computed one is not expected to equal makes the first
    // UpdateRoleValue of a bound role report a change.
    mRoleValues.fill(kLargestFloat);
    for (size_t i = 0; i < kPointCount; ++i)
    {
        mPoints[i] = std::make_unique<DraggablePoint>("Point " + std::to_string(i), this,
                                                      static_cast<int>(i), juce::Point<int>());
        // addChildComponent leaves the point hidden, so the code below only has to show the ones
        // this set of bindings needs.
        addChildComponent(mPoints[i].get());
    }
    for (size_t i = 2; i < kPointCount; ++i)
    {
        mPoints[i]->setVisible(true);
    }
    if (mHasDelay || IsRoleBound(kInitialPeak))
    {
        mPoints[1]->setVisible(true);
    }
    if (!mStartLevelMode)
    {
        mPoints[0]->setVisible(false);
        mPoints[0]->setEnabled(false);
    }
    // UpdateRoleValue reads this parameter through GetItemIndex, which needs a list of separate
    // items, so a continuous parameter is refused here.
    if (IsRoleBound(kFeedbackCurrentPhase) &&
        !GetController(mParamList[kFeedbackCurrentPhase]).IsDiscrete())
    {
        KESTAVO_THROW("[ADSR] Feedback Current Phase must be discrete");
    }
}

ADSREnvelope::~ADSREnvelope()
{
    // The handles and points go while this object is whole: they reach their owner through it.
    for (BendableSegment*& segment : mSegments)
    {
        if (segment != nullptr)
        {
            // The slot in mSegments is cleared before the deletion, so a call that comes back into
            // this object meanwhile, such as UpdateSegment, finds null and not a dying handle.
            BendableSegment* owned = segment;
            segment = nullptr;
            DeleteSmartChild(owned);
        }
    }
    for (auto& point : mPoints)
    {
        if (point != nullptr)
        {
            // The array owns the points while the component tree only refers to them, so each one
            // leaves the tree before it is destroyed.
            removeChildComponent(point.get());
            point.reset();
        }
    }
}

// Reads most attributes before the widget exists and copies them in afterwards. A throw at any
// stage leaks nothing, since the widget is held by a unique_ptr until it is returned.
std::unique_ptr<ADSREnvelope> ADSREnvelope::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string nodeName = node->name();
    const auto attribute = [&](std::string_view attributeName)
    { return GetAttributeFromNodeOrStyle(attributeName, node, style); };
    const auto flag = [&](std::string_view attributeName, bool absent)
    {
        const XmlAttribute* found = attribute(attributeName);
        return found == nullptr ? absent : GetAttributeValue(found, nodeName, constants);
    };
    const auto colour = [&](std::string_view attributeName, juce::Colour& field)
    {
        if (const XmlAttribute* found = attribute(attributeName))
        {
            field = ParseColourAttribute(found, shared);
        }
    };

    // Without the attribute the index stays -1, which the status slot cannot match for any a of 0
    // or more.
    int32_t index = -1;
    if (const XmlAttribute* found = attribute("index"))
    {
        index = Detail::ConvertChecked<int32_t>(shared.EvaluateExpression(AttributeText(found)),
                                                std::numeric_limits<int32_t>::max(), "index", "");
    }

    int32_t sustainStyle = 0;
    float sustainSize = 0.0f;
    {
        const XmlAttribute* found = attribute("sustain-style");
        const std::string text =
            found == nullptr
                ? std::string("none")
                : SubstituteConstantsInString(AttributeText(found), shared.GetStringConstants());
        // Text other than "img" and "line" quietly counts as no style. The size is read for "line"
        // alone, so the other styles keep 0 and LayoutChildren reserves no sustain width for them.
        if (text == "img")
        {
            sustainStyle = 1;
        }
        else if (text == "line")
        {
            sustainStyle = 2;
            sustainSize = static_cast<float>(
                CheckAttributeMax("sustain-size", node, style, 1.0, kLargestDouble, constants));
        }
    }

    const bool usingRates = flag("using-rates", false);
    const bool linearTime = flag("linear-time", true);
    const bool shiftDrag = flag("shift-drag-enable", false);
    const bool drawGlow = flag("draw-glow", true);
    const bool fillBelow = flag("fill-below", true);
    const bool prettyAlpha = flag("pretty-alpha", false);
    const bool bipolar = flag("bipolar", false);

    const float lineThickness =
        ReadBoundedFloatAttribute("line-thickness", node, style, constants, kLargestFloat)
            .value_or(4.0f);
    const float prettyAlphaAmount =
        ReadBoundedFloatAttribute("pretty-alpha-amount", node, style, constants, kLargestFloat)
            .value_or(0.3f);

    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto widget = std::make_unique<ADSREnvelope>(name, shared.GetParameterControllerGenerator(),
                                                 params.mTitles, params.mIds, shiftDrag);
    ADSREnvelope& w = *widget;

    ReadPointStyleAttributes(w, node, shared);

    w.mIndex = index;
    w.mSustainStyle = sustainStyle;
    w.mSustainSize = sustainSize;
    w.mUsingRates = usingRates;
    w.mLinearTime = linearTime;
    w.mDrawGlow = drawGlow;
    w.mFillBelow = fillBelow;
    w.mPrettyAlpha = prettyAlpha;
    w.mBipolar = bipolar;
    w.mLineThickness = lineThickness;
    w.mPrettyAlphaAmount = prettyAlphaAmount;

    colour("default-color", w.mDefaultColour);
    colour("hl-color", w.mHighlightColour);

    // Tested for presence first, so the member keeps its initial value when neither the node nor
    // its style has the attribute.
    if (attribute("fake-decay-release-curve") != nullptr)
    {
        w.mFakeDecayReleaseCurve = static_cast<float>(CheckAttributeMax(
            "fake-decay-release-curve", node, style, 10.0, kLargestDouble, constants));
    }
    w.mFakeReleaseCurve = static_cast<float>(
        CheckAttributeMax("fake-release-curve", node, style, 0.0, kLargestDouble, constants));

    // Read in the C locale: a host's comma-decimal locale must not turn "1.5" into 1.
    if (const XmlAttribute* found = attribute("widgets-scale"))
    {
        w.mWidgetsScale = ReadScale(std::string_view(found->value(), found->value_size()));
    }

    w.mAllowCurveEdition = flag("allow-curve-edition", false);
    colour("grid-color", w.mGridColour);

    const auto grid = [&](std::string_view attributeName, uint64_t& field)
    {
        const uint64_t count = ReadOptionalNumberAttribute<uint64_t>(
            attributeName, node, style, uint64_t{1}, kMaxGridLines, &constants);
        // A count of 0 is taken as "not given" and leaves the field's initial value in place.
        if (count != 0)
        {
            field = count;
        }
    };
    grid("horizontal-grid", w.mHorizontalGrid);
    grid("vertical-grid", w.mVerticalGrid);

    // Fully transparent white holds when seg-pt-color is absent. UpdateAfterChildrenLoading later
    // compares the field with the unset colour to decide whether to use the point colour instead.
    w.mSegmentColour = juce::Colour(0x00FFFFFFu);
    colour("seg-pt-color", w.mSegmentColour);

    // Must come after widgets-scale has been stored, because the default point sizes are multiples
    // of mWidgetsScale.
    w.ReadFeedbackAttributes(node, style, shared);
    return widget;
}

// Absent attributes keep the current colour, width and type, while the two sizes are derived from
// the widget scale. With a scale of 0.5 the feedback point defaults to 12.8 and the envelope
// points to 32.
void ADSREnvelope::ReadFeedbackAttributes(const XmlNode* node, const XmlNode* style,
                                          DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    if (const XmlAttribute* found = GetAttributeFromNodeOrStyle("feedback-color", node, style))
    {
        mFeedbackColour = ParseColourAttribute(found, shared);
    }
    const auto number = [&](std::string_view name, float absent) {
        return ReadBoundedFloatAttribute(name, node, style, constants, kLargestFloat)
            .value_or(absent);
    };
    mFeedbackWidth = number("feedback-width", mFeedbackWidth);
    mFeedbackPointSize = number("feedback-point-size", mWidgetsScale * 25.6f);
    mPointSize = number("point-size", mWidgetsScale * 64.0f);
    if (const XmlAttribute* found = GetAttributeFromNodeOrStyle("feedback-type", node, style))
    {
        const std::string type = AttributeText(found);
        if (type == "smooth-scanner")
        {
            mFeedbackType = 0;
        }
        else if (type == "hard-scanner")
        {
            mFeedbackType = 1;
        }
        else if (type == "vertical-bar")
        {
            mFeedbackType = 2;
        }
        else if (!type.empty())
        {
            KESTAVO_THROW("[ADSR] Unknown feedback type " + type);
        }
    }
}

// The table is built once, on the first call, from a copy of the base class list, and shared by
// all instances. The accessors therefore take the object as an argument and hold no instance
// themselves. Setters repaint only on a real change.
const AttributeList& ADSREnvelope::GetClassAttributeList()
{
    static const AttributeList table = []
    {
        using E = ADSREnvelope;
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("adsrenvelope");
        list.AddIntAccessors<E>(
            "index", 0, [](const E& e) { return e.GetIndex(); },
            [](E& e, int32_t value) { e.SetIndex(value); });
        list.AddIntAccessors<E>(
            "sustain-style", 0, [](const E& e) { return e.mSustainStyle; },
            [](E& e, int32_t value)
            {
                if (e.mSustainStyle != value)
                {
                    e.mSustainStyle = value;
                    e.repaint();
                }
            });
        list.AddFloatAccessors<E>(
            "sustain-size", 0.0f, [](const E& e) { return e.mSustainSize; },
            [](E& e, float value)
            {
                // Written as two comparisons, the test is false for NaN, so a NaN is neither
                // stored nor does it trigger a repaint.
                if (value < e.mSustainSize || value > e.mSustainSize)
                {
                    e.mSustainSize = value;
                    e.repaint();
                }
            });
        // The outer lambda runs only while the table is being built and may refer to the list. The
        // inner ones live on inside the table, so they capture the member pointer by value.
        const auto addBool = [&list](const char* name, bool E::*member, bool absent)
        {
            list.AddBoolAccessors<E>(
                name, absent, [member](const E& e) { return e.*member; },
                [member](E& e, bool value)
                {
                    if (e.*member != value)
                    {
                        e.*member = value;
                        e.repaint();
                    }
                });
        };
        const auto addColour = [&list](const char* name, juce::Colour E::*member, uint32_t absent)
        {
            list.AddColourAccessors<E>(
                name, [member](const E& e) { return e.*member; },
                [member](E& e, juce::Colour value)
                {
                    if (e.*member != value)
                    {
                        e.*member = value;
                        e.repaint();
                    }
                });
            // AddColourAccessors takes no default, so the new entry is copied out, given its
            // default and written back under the same name.
            AttributeEntry entry = *list.Find(name);
            entry.mDefault = AttributeValue(ArgbColour(absent));
            list.SetEntry(name, std::move(entry));
        };
        addBool("using-rates", &E::mUsingRates, false);
        addBool("linear-time", &E::mLinearTime, true);
        addColour("default-color", &E::mDefaultColour, 0x4C6551D0u);
        addColour("hl-color", &E::mHighlightColour, 0x0000A8FFu);
        addBool("draw-glow", &E::mDrawGlow, true);
        addBool("shift-drag-enable", &E::mShiftDrag, false);
        return list;
    }();
    return table;
}

const AttributeList& ADSREnvelope::GetAttributeList() const
{
    return GetClassAttributeList();
}

// Registers the segment colour slot only when something asks for it by name, and leaves other
// names to the base class. The handler walks mSegments when it is called, so it also reaches
// handles created after the registration.
bool ADSREnvelope::CreateSlotOnDemand(const std::string& name)
{
    if (name == "SetSegmentPointColor")
    {
        RegisterSlot<void(const std::string&)>(name,
                                               [this](const std::string& text)
                                               {
                                                   const juce::Colour colour =
                                                       ColourFromHexText(text);
                                                   for (BendableSegment* segment : mSegments)
                                                   {
                                                       if (segment != nullptr)
                                                       {
                                                           segment->mColour = colour.getARGB();
                                                           segment->repaint();
                                                       }
                                                   }
                                                   repaint();
                                               });
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

// In mParamList, -1 marks a role without a parameter. The range check comes first so that an
// invalid role never indexes the array.
bool ADSREnvelope::IsRoleBound(int32_t role) const
{
    return role >= 0 && role < kRoleCount && mParamList[static_cast<size_t>(role)] != -1;
}

// Half the width is used for both axes, which holds because LayoutChildren makes the points
// square. Integer halving puts the centre of a 25 pixel point 12 pixels from its corner.
juce::Point<int> ADSREnvelope::CentreOf(size_t index) const
{
    const DraggablePoint& point = *mPoints.at(index);
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2};
}

// The width the time stages share once the flat sustain part is taken off. It depends on
// mSustainWidth, which LayoutChildren has to set first.
float ADSREnvelope::TimeSlotsWidth() const
{
    return static_cast<float>(getWidth()) - mSustainWidth;
}

// Recomputes the stored value of one role and tells whether it changed, so callers can skip moving
// points. An unbound role returns false and keeps its fallback from LayoutChildren.
bool ADSREnvelope::UpdateRoleValue(int32_t role)
{
    if (!IsRoleBound(role))
    {
        return false;
    }
    DeclarativeUI::IParameterController& controller =
        GetController(mParamList[static_cast<size_t>(role)]);
    const float n = controller.GetValue();
    const MappingTools::ValueRange& range = controller.GetValueRange();
    const auto height = static_cast<float>(getHeight());
    float v = 0.0f;
    if (IsLevelRole(role))
    {
        const auto p = static_cast<float>(mPoints[0]->getHeight());
        // In a view 200 high with 20 pixel points, the plain form maps 0 to 0 and 1 to 190, so the
        // top point just fits under the edge. The bipolar form keeps half a point free at both
        // ends: 0 gives 10, 0.5 gives the middle at 100, and 1 gives 190.
        v = mBipolar ? n * (height - p) + p / 2.0f : n * (height - p / 2.0f);
    }
    else if (IsTimeRole(role))
    {
        float e = 0.0f;
        if (!mUsingRates)
        {
            e = mLinearTime ? range.FromNormalized(n) : n;
        }
        else
        {
            // A high rate means a short stage, so rates are turned round: the maximum gives width
            // 0.
            e = mLinearTime ? range.FromNormalized(1.0f) - range.FromNormalized(n) : 1.0f - n;
        }
        const float f = mHasDelay ? 4.0f : 3.0f;
        const float g = mLinearTime ? range.FromNormalized(1.0f) : 1.0f;
        // Each stage gets at most an equal share of the free width: a third, or a quarter with a
        // delay. With 300 pixels free, no delay and linear time, a value at half the range maximum
        // gives 0.5 / 3 * 300 = 50 pixels.
        v = e / (g * f) * TimeSlotsWidth();
    }
    else if (IsCurveRole(role))
    {
        v = range.FromNormalized(n);
        // Tiny curve amounts snap to exactly 0, so rounding in the range mapping does not leave a
        // nearly straight segment slightly bent.
        if (std::abs(v) < 0.00001f)
        {
            v = 0.0f;
        }
    }
    else if (role == kFeedbackCurrentPhase)
    {
        const size_t item = controller.GetItemIndex();
        v = static_cast<float>(item);
        // Without a delay stage the phase list lacks that entry, so items after 0 move up by one:
        // item 1 is stored as 2. Phase numbers then mean the same with and without a delay.
        if (item != 0 && !mHasDelay)
        {
            v += 1.0f;
        }
    }
    else if (role == kFeedbackPhasePosition)
    {
        v = n;
    }
    // A zero range maximum would divide by zero above. Storing 0 also matters for the comparison
    // below, since a NaN would differ from itself and report a change each time.
    if (!std::isfinite(v))
    {
        v = 0.0f;
    }
    float& stored = mRoleValues[static_cast<size_t>(role)];
    const bool changed = v != stored;
    stored = v;
    return changed;
}

// Moves the points that depend on one role, using values already in mRoleValues, then refreshes
// the bend handles touching them. Levels are heights above the bottom edge, so they are subtracted
// from the view height to give a y position. With onlyThisRole set, a time role moves its own
// point and leaves the later ones where they are.
void ADSREnvelope::PlaceRolePoint(int32_t role, bool onlyThisRole)
{
    const int height = getHeight();
    const auto value = [this](int32_t r) { return mRoleValues[static_cast<size_t>(r)]; };
    // Stages 0 delay, 1 attack, 2 decay, 3 release: each time point stands relative to the one
    // before it, so placing a stage (not alone) places every later one.
    const auto chainFrom = [&](int first)
    {
        for (int stage = first; stage < 4; ++stage)
        {
            switch (stage)
            {
                case 0:
                    mPoints[1]->SetCentreX(Pixels(value(kDelay)));
                    break;
                case 1:
                    mPoints[2]->SetCentreX(CentreOf(1).x + Pixels(value(kAttack)));
                    UpdateSegment(0);
                    break;
                case 2:
                    mPoints[3]->SetCentreX(CentreOf(2).x + Pixels(value(kDecay)));
                    UpdateSegment(1);
                    break;
                default:
                    // The sustain width is added here alone: it is the gap between the end of the
                    // decay and the start of the release.
                    mPoints[4]->SetCentreX(CentreOf(3).x + Pixels(mSustainWidth + value(kRelease)));
                    UpdateSegment(2);
                    break;
            }
            if (onlyThisRole)
            {
                // Leaves only the lambda; the handle update and repaint further down still run.
                return;
            }
        }
    };
    switch (role)
    {
        case kAmplitudeStart:
            // Outside start-level mode point 0 stays at the release level.
            if (mStartLevelMode)
            {
                mPoints[0]->SetCentreY(height - Pixels(value(kAmplitudeStart)));
            }
            chainFrom(0);
            break;
        case kDelay:
            chainFrom(0);
            break;
        case kAttack:
            chainFrom(1);
            break;
        case kDecay:
            chainFrom(2);
            break;
        case kRelease:
            chainFrom(3);
            break;
        case kSustain:
            mPoints[3]->SetCentreY(height - Pixels(value(kSustain)));
            break;
        case kPeak:
            mPoints[2]->SetCentreY(height - Pixels(value(kPeak)));
            break;
        case kInitialPeak:
            mPoints[1]->SetCentreY(height - Pixels(value(kInitialPeak)));
            break;
        case kReleaseLevel:
            if (!mStartLevelMode)
            {
                mPoints[0]->SetCentreY(height - Pixels(value(kReleaseLevel)));
            }
            mPoints[4]->SetCentreY(height - Pixels(value(kReleaseLevel)));
            break;
        default:
            break;
    }
    // The chain above refreshes handles for time changes only. Level and curve changes need it
    // too: the peak point is shared by segments 0 and 1, and the sustain point by segments 1 and
    // 2, so both neighbours are updated.
    if (mAllowCurveEdition && role <= kReleaseLevel)
    {
        switch (role)
        {
            case kAttack:
            case kPeak:
                UpdateSegment(0);
                UpdateSegment(1);
                break;
            case kDecay:
            case kSustain:
            case kDecayCurve:
                UpdateSegment(1);
                UpdateSegment(2);
                break;
            case kRelease:
            case kReleaseCurve:
            case kReleaseLevel:
                UpdateSegment(2);
                break;
            default:
                UpdateSegment(0);
                break;
        }
    }
    repaint();
}

// Recomputes everything from the current size. The order matters: UpdateRoleValue needs the
// sustain width and the point height, and CentreOf needs the point width, so these are set before
// the role loop.
void ADSREnvelope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const auto width = static_cast<float>(getWidth());
    const int height = getHeight();
    // The sustain part is a fraction of one stage share. At width 400 with a delay and size 0.5 it
    // takes 50 pixels, leaving 350 for four stages of at most 87.5, so the longest envelope still
    // ends at 400.
    mSustainWidth = width * mSustainSize * (mHasDelay ? 0.25f : 0.33333334f);
    const int pointPixels = Pixels(GetRenderScale() * mPointSize);
    for (auto& point : mPoints)
    {
        point->setBounds(point->getX(), point->getY(), pointPixels, pointPixels);
    }
    for (int32_t role = 0; role < kRoleCount; ++role)
    {
        if (IsRoleBound(role))
        {
            UpdateRoleValue(role);
        }
        else if (role == kPeak)
        {
            // An unbound peak sits at the top with its point just inside: height 200 and 20 pixel
            // points give 190, hence a centre at y 10.
            mRoleValues[static_cast<size_t>(role)] =
                static_cast<float>(height) - static_cast<float>(pointPixels / 2);
        }
        else
        {
            mRoleValues[static_cast<size_t>(role)] =
                mBipolar ? static_cast<float>(height) / 2.0f : 0.0f;
        }
        // Placed even if the value did not change, because the view height and the point size may
        // have.
        PlaceRolePoint(role, false);
    }
    mPoints[0]->SetNormalizedPosition(0.0f, static_cast<float>(CentreOf(0).y));
    mVerticesDirty = true;
    repaint();
}

// Final setup once the XML children are loaded: styles the points, creates the bend handles,
// enters the editable status and lays everything out.
void ADSREnvelope::UpdateAfterChildrenLoading()
{
    for (auto& point : mPoints)
    {
        point->ApplyPointStyle(mPointStyle);
    }
    // Has to follow the loop above, which would otherwise overwrite the image flag of the sustain
    // point with the common style.
    if (mSustainStyle == 1)
    {
        PointStyle style = mPoints[3]->GetStyle();
        style.mShowImage = true;
        mPoints[3]->ApplyPointStyle(style);
        mPoints[3]->repaint();
    }
    if (mAllowCurveEdition)
    {
        if (mSegmentColour.getARGB() == PointStyle::kUnsetColour)
        {
            mSegmentColour = juce::Colour(mPointStyle.mColour);
        }
        for (size_t k = 0; k < kSegmentCount; ++k)
        {
            // Only bound curve roles get a handle, and the null test keeps a repeated call from
            // creating a second one. Adding k to kAttackCurve relies on the three curve roles
            // being numbered in a row.
            if (!IsRoleBound(kAttackCurve + static_cast<int32_t>(k)) || mSegments[k] != nullptr)
            {
                continue;
            }
            auto segment = std::make_unique<BendableSegment>(getName().toStdString() +
                                                                 " Segments " + std::to_string(k),
                                                             this, static_cast<int>(k));
            segment->setVisible(true);
            addAndMakeVisible(segment.get());
            segment->setBounds(segment->getX(), segment->getY(), kSegmentHandleSize,
                               kSegmentHandleSize);
            segment->mColour = mSegmentColour.getARGB();
            segment->repaint();
            segment->mArrowsOnHoverOnly = true;
            segment->repaint();
            // The plain pointer is stored before release() empties the unique_ptr. AddSmartChild
            // takes over the handle, and mSegments only refers to it until the destructor.
            mSegments[k] = segment.get();
            AddSmartChild(segment.release());
        }
    }
    SetNeedsGLRepaint(mFeedbackType != kFeedbackNone);
    mReferenceHeight = getHeight();
    // Set before the two calls below, which both read it: positions are sent only in status 2 or
    // 3, and points are shown only in 3.
    mStatus = 3;
    toFront(false);
    SendLastPointPosition();
    ShowPointsForStatus();
    repaint();
    // The handles exist only from here on, so this layout is what gives them their first place on
    // the curves.
    LayoutChildren();
}

// Points can be seen and edited in status 3 alone. The loop treats them alike, and the exceptions
// for points 0 and 1 must come after it or it would undo them.
void ADSREnvelope::ShowPointsForStatus()
{
    for (auto& point : mPoints)
    {
        point->setVisible(mStatus == 3);
        point->setEnabled(mStatus == 3);
    }
    // Point 0 is only edited in start-level mode: hidden, it also stays disabled.
    if (!mStartLevelMode)
    {
        mPoints[0]->setVisible(false);
        mPoints[0]->setEnabled(false);
    }
    if (!mHasDelay)
    {
        mPoints[1]->setVisible(false);
    }
}

// Status 0 sends the envelope behind its siblings and 1 to 3 bring it forward; other values are
// stored without changing the order. The status is stored first because the methods called below
// read it.
void ADSREnvelope::SetStatus(int32_t status)
{
    mStatus = status;
    if (status == 0)
    {
        toBack();
    }
    else if (status >= 1 && status <= 3)
    {
        toFront(false);
    }
    if (status == 3)
    {
        SendLastPointPosition();
    }
    ShowPointsForStatus();
    repaint();
}

void ADSREnvelope::SendLastPointPosition()
{
    if ((mStatus != 2 && mStatus != 3) || !isVisible())
    {
        return;
    }
    const DraggablePoint& last = *mPoints[4];
    const int x = last.getX();
    const juce::Component* parent = getParentComponent();
    const int parentWidth = parent != nullptr ? parent->getWidth() : 0;
    // Sent when the last point is at or left of x 0 or a width is still zero, as before a layout,
    // so the receiver still gets a usable fraction.
    float value = 0.3f;
    if (x > 0 && parentWidth > 0 && getWidth() > 0)
    {
        const float inverse = 1.0f / static_cast<float>(getWidth());
        // The own width cancels out, leaving the point's right edge as a fraction of the parent
        // width: x 180, point width 20 and parent width 400 give 0.5.
        value = static_cast<float>(x + last.getWidth()) * inverse /
                (static_cast<float>(parentWidth) * inverse);
    }
    mLastPointSignal(static_cast<double>(value));
}

float ADSREnvelope::GetLastPointPosition()
{
    if ((mStatus != 2 && mStatus != 3) || !isVisible())
    {
        return 0.0f;
    }
    const DraggablePoint& last = *mPoints[4];
    const juce::Component* parent = getParentComponent();
    if (last.getX() <= 0 || parent == nullptr || parent->getWidth() <= 0)
    {
        return 0.0f;
    }
    return static_cast<float>(last.getX() + last.getWidth()) /
           static_cast<float>(parent->getWidth());
}

void ADSREnvelope::SetPointDotColour(juce::Colour colour)
{
    for (auto& point : mPoints)
    {
        // Changes a copy of each point's own style and not the common one, so settings such as the
        // image on the sustain point survive.
        PointStyle style = point->GetStyle();
        style.mDotColour = colour.getARGB();
        style.mDotSize = mPointStyle.mDotSize;
        point->ApplyPointStyle(style);
        point->repaint();
    }
}

void ADSREnvelope::UpdateViewFromModel(int32_t id)
{
    for (int32_t role = 0; role < kRoleCount; ++role)
    {
        // One parameter may be bound to several roles, so the loop goes on after a match.
        // UpdateRoleValue runs only for matching roles, and points move only when it reports a
        // change.
        if (mParamList[static_cast<size_t>(role)] == id && UpdateRoleValue(role))
        {
            PlaceRolePoint(role, false);
        }
    }
    mVerticesDirty = true;
    repaint();
}

// Indexes 0 to 2 stand for points 1 to 3, the starting points of the three segments. Any other
// index gives the bottom edge.
int ADSREnvelope::GetPointY(int pointIndex)
{
    if (pointIndex >= 0 && pointIndex <= 2)
    {
        return CentreOf(static_cast<size_t>(pointIndex) + 1).y;
    }
    return getHeight();
}

// Segment k runs from point k + 1 to point k + 2. Its handle is centred halfway along x, at the
// height the curve has there: points at x 40 and 100 put it at 70. Without a handle the call does
// nothing, so PlaceRolePoint can call it freely.
void ADSREnvelope::UpdateSegment(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= kSegmentCount)
    {
        return;
    }
    BendableSegment* segment = mSegments[static_cast<size_t>(index)];
    if (segment == nullptr)
    {
        return;
    }
    segment->SetCurve(mRoleValues[static_cast<size_t>(kAttackCurve + index)]);
    const juce::Point<int> from = CentreOf(static_cast<size_t>(index) + 1);
    const juce::Point<int> to = CentreOf(static_cast<size_t>(index) + 2);
    const int x = from.x + (to.x - from.x) / 2;
    const float y = InterpolateWithCurve(static_cast<float>(from.x), static_cast<float>(from.y),
                                         static_cast<float>(to.x), static_cast<float>(to.y),
                                         static_cast<float>(x), segment->GetCurve());
    segment->setCentrePosition(x, Pixels(y));
    // Comes after the move, so that the stored bounds are those of the new position.
    segment->StoreBoundsInParent();
}

// Takes the limit from the first bound curve role, in the order attack, decay, release, and uses
// it for all of them; 0.95 applies when none is bound.
float ADSREnvelope::GetMaxCurve()
{
    for (const int32_t role : {kAttackCurve, kDecayCurve, kReleaseCurve})
    {
        if (IsRoleBound(role))
        {
            return GetController(mParamList[static_cast<size_t>(role)]).GetValueRange().GetMax();
        }
    }
    return 0.95f;
}

// Point 0 is not handed out: index 0, like any index out of range, gives null, so callers have to
// check. The array keeps ownership of the point.
DraggablePoint* ADSREnvelope::GetPoint(int index)
{
    if (index < 1 || static_cast<size_t>(index) >= kPointCount)
    {
        return nullptr;
    }
    return mPoints[static_cast<size_t>(index)].get();
}

} // namespace Kestavo::JuceKestavoLib
