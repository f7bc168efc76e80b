/*
 * Lays a component's children out in a row or column through juce::FlexBox and can fit the
 * component's own length to them. Attributes fill mFlexBox and the flags first; nothing is placed
 * until InitAfterAllGUILoaded sets mInitialised. After that, triggers such as child callbacks and
 * visibility changes call PerformLayout, which rebuilds the items from the child entries, lets
 * PlaceItems set the bounds, measures the result and hands a changed length to ApplyLength or
 * StartAnimation. mLayingOut and mAnimating both block PerformLayout, so the child callbacks stop
 * an animation before asking for a layout. Setting bounds can run callbacks that delete the Flex,
 * hence the SafePointer checks.
 */
#include "widgets/containers/Flex.h"

#include "CException.h"
#include "DeclarativeUI/builder/IRootView.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "easing/Easing.h"
#include "graphics/GLRenderContext.h"
#include "lookandfeel/BaseLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
using Direction = juce::FlexBox::Direction;
using Wrap = juce::FlexBox::Wrap;

constexpr int64_t kNanosPerMs = 1'000'000;
constexpr int32_t kLargestInt = std::numeric_limits<int32_t>::max();

struct LengthModeRow
{
    Direction mDirection;
    Wrap mWrap;
    Flex::LengthMode mMode;
};

// Each mode reads {mLastItem, mHeight}. The first row doubles as the fallback of LookUpLengthMode,
// so it has to stay in front. mLastItem matters for noWrap alone: with wrapping on,
// MeasureChildrenLength looks at all counted children instead of one item.
constexpr std::array<LengthModeRow, 12> kLengthModes{{
    {Direction::row, Wrap::noWrap, {true, false}},
    {Direction::row, Wrap::wrap, {true, true}},
    {Direction::row, Wrap::wrapReverse, {false, true}},
    {Direction::column, Wrap::noWrap, {true, true}},
    {Direction::column, Wrap::wrap, {true, false}},
    {Direction::column, Wrap::wrapReverse, {false, false}},
    {Direction::rowReverse, Wrap::noWrap, {false, false}},
    {Direction::rowReverse, Wrap::wrap, {true, false}},
    {Direction::rowReverse, Wrap::wrapReverse, {false, true}},
    {Direction::columnReverse, Wrap::noWrap, {false, true}},
    {Direction::columnReverse, Wrap::wrap, {true, false}},
    {Direction::columnReverse, Wrap::wrapReverse, {false, false}},
}};

// A keyword's position is the value that gets stored, so this order must follow Flex::Justify:
// "space-evenly" is 5.
constexpr std::array<std::string_view, 6> kJustifyNames = {
    "flex-start", "flex-end", "center", "space-between", "space-around", "space-evenly"};
// This list and the next two are cast from index to JUCE enumeration, so their order must equal
// the order of JUCE's enumerators.
constexpr std::array<std::string_view, 6> kAlignContentNames = {
    "stretch", "flex-start", "flex-end", "center", "space-between", "space-around"};
constexpr std::array<std::string_view, 4> kAlignItemsNames = {"stretch", "flex-start", "flex-end",
                                                              "center"};
constexpr std::array<std::string_view, 3> kWrapNames = {"no-wrap", "wrap", "wrapReverse"};

// Indexed by a Justify value from 0 to 4. kJustifySpaceEvenly (5) has no element here, so
// SetJustify must handle it before indexing.
constexpr std::array<juce::FlexBox::JustifyContent, 5> kJuceJustify = {
    juce::FlexBox::JustifyContent::flexStart, juce::FlexBox::JustifyContent::flexEnd,
    juce::FlexBox::JustifyContent::center, juce::FlexBox::JustifyContent::spaceBetween,
    juce::FlexBox::JustifyContent::spaceAround};

// Indexed by a child's mAlignSelf setting, which MakeFlexItem limits to 0..4 first.
constexpr std::array<juce::FlexItem::AlignSelf, 5> kAlignSelf = {
    juce::FlexItem::AlignSelf::autoAlign, juce::FlexItem::AlignSelf::flexStart,
    juce::FlexItem::AlignSelf::flexEnd, juce::FlexItem::AlignSelf::center,
    juce::FlexItem::AlignSelf::stretch};

/** Truncated toward zero and limited to the int range; 0 for NaN. */
int32_t ToInt(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    // Converting a double outside the int range is undefined behaviour in C++, so both limits are
    // tested before the cast. For example -3.7 gives -3 and 1e12 gives 2147483647.
    const double truncated = std::trunc(value);
    if (truncated >= static_cast<double>(kLargestInt))
    {
        return kLargestInt;
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

int32_t ToInt(int64_t value)
{
    // Limits instead of wrapping round: a sum of 2147483657 becomes 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), kLargestInt));
}

/** The index of the attribute's keyword (constants resolved) in names; `fallback` when absent. */
template <size_t N>
int32_t ReadKeyword(std::string_view attribute, const XmlNode* node, const XmlNode* style,
                    const SShared& shared, std::string_view fallback,
                    const std::array<std::string_view, N>& names)
{
    const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
    // Constants are replaced only in a written attribute. The fallback goes through the same
    // search below, so it has to be one of the names or the call throws.
    const std::string value =
        found != nullptr ? shared.SubstituteConstants(AttributeText(found)) : std::string(fallback);
    const auto match = std::find(names.begin(), names.end(), value);
    if (match == names.end())
    {
        KESTAVO_THROW(std::string(attribute) + ": '" + value + "' doesn't exist.");
    }
    return static_cast<int32_t>(match - names.begin());
}

bool IsColumn(Direction direction)
{
    return direction == Direction::column || direction == Direction::columnReverse;
}

bool IsReversed(Direction direction)
{
    return direction == Direction::rowReverse || direction == Direction::columnReverse;
}

int64_t NowMs()
{
    // Whole milliseconds; the integer division drops the rest.
    return AnimationClock::Now() / kNanosPerMs;
}
} // namespace

Flex::LengthMode Flex::LookUpLengthMode(Direction direction, Wrap wrap)
{
    for (const LengthModeRow& row : kLengthModes)
    {
        if (row.mDirection == direction && row.mWrap == wrap)
        {
            return row.mMode;
        }
    }
    return kLengthModes.front().mMode;
}

// These settings hold for a Flex made directly. One that goes through ReadFlexAttributes gets
// "stretch" for align-items when the attribute is absent, not the flexStart set here.
Flex::Flex(const std::string& name, bool horizontal)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
{
    mFlexBox.flexDirection = horizontal ? Direction::row : Direction::column;
    mFlexBox.flexWrap = Wrap::noWrap;
    mFlexBox.alignContent = juce::FlexBox::AlignContent::flexStart;
    mFlexBox.alignItems = juce::FlexBox::AlignItems::flexStart;
    mFlexBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
}

// Unsubscribes from the children first, because the base class parts are destroyed after this body
// and a child still holding the listener pointer could then call into a Flex that no longer
// exists.
Flex::~Flex()
{
    for (const SmartChildEntry& entry : GetChildEntries())
    {
        if (entry.mChild != nullptr)
        {
            entry.mChild->RemoveListener(this);
        }
    }
    mFlexBox.items.clear();
    stopTimer();
}

std::unique_ptr<Flex> Flex::Create(const XmlNode* node, const std::string& name, SShared& shared,
                                   bool horizontal)
{
    // A Flex binds no parameter; the attributes are still read so that their errors show.
    (void)ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    auto flex = std::make_unique<Flex>(name, horizontal);
    flex->ReadFlexAttributes(node, shared, style, horizontal);
    return flex;
}

// Writes the direction and the wrap straight into mFlexBox without refreshing mLengthMode.
// InitAfterAllGUILoaded looks the mode up later, so a call made after it must be followed by
// SetDirection or SetWrap for the mode to match.
void Flex::ReadFlexAttributes(const XmlNode* node, SShared& shared, const XmlNode* style,
                              bool horizontal)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](std::string_view name, bool current)
    { return ReadBoolAttribute(name, node, style, current, constants); };
    const auto number = [&](std::string_view name, int32_t fallback)
    {
        return ReadOptionalNumberAttribute<int32_t>(name, node, style, fallback, kLargestInt,
                                                    &constants);
    };

    // The main axis decides which attribute names the justification: "horizontal-align" for a row,
    // "vertical-align" for a column. SetJustify is used rather than a cast because "space-evenly"
    // has no JUCE value.
    SetJustify(ReadKeyword(horizontal ? "horizontal-align" : "vertical-align", node, style, shared,
                           "flex-start", kJustifyNames));
    mFlexBox.alignContent = static_cast<juce::FlexBox::AlignContent>(
        ReadKeyword("align-content", node, style, shared, "flex-start", kAlignContentNames));
    mFlexBox.alignItems = static_cast<juce::FlexBox::AlignItems>(
        ReadKeyword("align-items", node, style, shared, "stretch", kAlignItemsNames));
    mFlexBox.flexWrap =
        static_cast<Wrap>(ReadKeyword("wrap", node, style, shared, "no-wrap", kWrapNames));
    mIgnoreVisibleState = flag("ignore-visible-state", mIgnoreVisibleState);
    mIgnoreOwnVisibleState = flag("ignore-own-visible-state", mIgnoreOwnVisibleState);
    mForceScaleResize = flag("force-scale-resize", mForceScaleResize);
    // Starts from false rather than from the current direction, so reading the attributes again
    // without "reverse" turns a reversed Flex forwards.
    const bool reverse = flag("reverse", false);
    if (horizontal)
    {
        mFlexBox.flexDirection = reverse ? Direction::rowReverse : Direction::row;
    }
    else
    {
        mFlexBox.flexDirection = reverse ? Direction::columnReverse : Direction::column;
    }
    // The value is an expression and any result other than 0 switches the option on. Without the
    // attribute the current setting stays.
    if (const XmlAttribute* adapt =
            GetAttributeFromNodeOrStyle("adapt-to-children-length", node, style))
    {
        mAdaptToChildrenLength = shared.EvaluateExpression(AttributeText(adapt)) != 0.0;
    }
    mAnimateResize = flag("animate-resize", mAnimateResize);
    // An absent attribute sets 200 ms here, replacing the 500 the member starts with, whereas the
    // frame rate below keeps its current value.
    mAnimationDuration = number("animation-duration", 200);
    const XmlAttribute* easing = GetAttributeFromNodeOrStyle("easing-type", node, style);
    mEasingType = static_cast<int32_t>(ParseEasingFunction(
        easing != nullptr ? shared.SubstituteConstants(AttributeText(easing)) : "OutCubic"));
    mFramesPerSecond = number("animation-frames-per-second", mFramesPerSecond);
}

// Like SetWrap, this starts no layout itself; the new setting shows at the next PerformLayout.
void Flex::SetDirection(Direction direction)
{
    mFlexBox.flexDirection = direction;
    mLengthMode = LookUpLengthMode(mFlexBox.flexDirection, mFlexBox.flexWrap);
}

void Flex::SetWrap(Wrap wrap)
{
    mFlexBox.flexWrap = wrap;
    mLengthMode = LookUpLengthMode(mFlexBox.flexDirection, mFlexBox.flexWrap);
}

// Keeps mJustify and the flex box's own value in step. For kJustifySpaceEvenly the box gets
// flexStart, which packs each line at its start, and PlaceItems recognises the case by mJustify
// and spreads the items afterwards.
void Flex::SetJustify(int32_t justify)
{
    if (justify < kJustifyFlexStart || justify > kJustifySpaceEvenly)
    {
        return;
    }
    mJustify = justify;
    mFlexBox.justifyContent = justify == kJustifySpaceEvenly
                                  ? juce::FlexBox::JustifyContent::flexStart
                                  : kJuceJustify[static_cast<size_t>(justify)];
}

// Lays out only when the visibility really changed. Changing it can run callbacks that delete the
// Flex, so the pointer is checked before isVisible is asked again.
void Flex::setVisible(bool shouldBeVisible)
{
    const bool before = isVisible();
    const juce::Component::SafePointer<Flex> alive(this);
    SmartComponent::setVisible(shouldBeVisible);
    if (alive != nullptr && isVisible() != before)
    {
        PerformLayout();
    }
}

void Flex::UpdateAfterChildrenLoading()
{
    PerformLayout();
}

// The order matters: PerformLayout returns at once while mInitialised is false, needs mLengthMode
// to choose the adapting axis, and animates a length only if mRootView is set. Without a builder,
// or with a root that is no IRootView, lengths therefore change at once.
void Flex::InitAfterAllGUILoaded(SShared& shared)
{
    mLengthMode = LookUpLengthMode(mFlexBox.flexDirection, mFlexBox.flexWrap);
    mInitialised = true;
    UIBuilder* builder = shared.GetBuilder();
    mRootView =
        builder != nullptr ? dynamic_cast<IRootView*>(builder->GetRootComponent()) : nullptr;
    PerformLayout();
}

void Flex::InitAsynchronouslyAtTheEnd()
{
    PerformLayout();
}

void Flex::LayoutChildren()
{
    PerformLayout();
}

// Lays itself out before passing the call on, so the children update with the bounds they have
// just received. Count and index are read anew on each turn because a child's update may change
// the child list or delete the Flex.
void Flex::NotifyChildrenUpdated()
{
    const juce::Component::SafePointer<Flex> alive(this);
    PerformLayout();
    for (size_t i = 0; alive != nullptr && i < GetSmartChildCount(); ++i)
    {
        if (SmartComponent* child = GetSmartChild(i))
        {
            child->NotifyChildrenUpdated();
        }
    }
}

// mShowing is updated before the base class call, so code running inside that call already sees
// the new state. The layout follows only if the state differs from the last one told.
void Flex::NotifyShowingChanged(bool showing)
{
    const bool before = mShowing;
    mShowing = showing;
    const juce::Component::SafePointer<Flex> alive(this);
    SmartComponent::NotifyShowingChanged(showing);
    if (alive != nullptr && showing != before)
    {
        PerformLayout();
    }
}

// Subscribing is what lets later resizes, deletions and showing changes of the child reach this
// Flex. Each way out of the container below undoes it.
void Flex::AddSmartChild(SmartComponent* child)
{
    if (child != nullptr)
    {
        child->AddListener(this);
    }
    SmartComponent::AddSmartChild(child);
}

// Unsubscribes before the base class acts, so that nothing the removal sets off comes back as a
// child callback. The item goes too, because mFlexBox keeps raw component pointers between
// layouts.
void Flex::ReleaseSmartChild(SmartComponent* child)
{
    if (child != nullptr)
    {
        child->RemoveListener(this);
        ForgetItem(child);
    }
    SmartComponent::ReleaseSmartChild(child);
}

// The child is looked up before the base class takes it, since it must be unsubscribed and its
// item dropped while it still belongs here. An unknown name skips this and leaves the result to
// the base class.
SmartComponent* Flex::TakeSmartChild(const std::string& name)
{
    if (SmartComponent* child = FindChildByName(name, false))
    {
        child->RemoveListener(this);
        ForgetItem(child);
    }
    return SmartComponent::TakeSmartChild(name);
}

void Flex::DeleteSmartChild(SmartComponent* child)
{
    if (child != nullptr)
    {
        child->RemoveListener(this);
        ForgetItem(child);
    }
    SmartComponent::DeleteSmartChild(child);
}

// Goes through DeleteSmartChild one child at a time, so each is unsubscribed and its item dropped
// before it is deleted. A null first entry offers nothing to delete that way and could keep the
// loop from ending, so the base class clears the rest.
void Flex::DeleteAllSmartChildren()
{
    while (GetSmartChildCount() > 0)
    {
        SmartComponent* first = GetSmartChild(0);
        if (first == nullptr)
        {
            SmartComponent::DeleteAllSmartChildren();
            break;
        }
        DeleteSmartChild(first);
    }
    mFlexBox.items.clear();
}

// Runs backwards so that removing an item doesn't shift the ones still to be checked. The pointer
// is only compared, not followed, which also suits a child in the middle of its destruction.
void Flex::ForgetItem(const juce::Component* child)
{
    for (int i = mFlexBox.items.size(); --i >= 0;)
    {
        if (mFlexBox.items.getReference(i).associatedComponent == child)
        {
            mFlexBox.items.remove(i);
        }
    }
}

const AttributeList& Flex::GetAttributeList() const
{
    // Built on the first call and shared from then on. `this` is used only during that build, for
    // the name; the accessors receive the Flex they work on as an argument, so they must not
    // capture it.
    static const AttributeList table = [this]
    {
        using F = Flex;
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName(IsColumn(mFlexBox.flexDirection) ? "flex-vertical" : "flex-horizontal");
        list.AddIntAccessors<F>(
            "direction", 0, [](const F& f) { return static_cast<int32_t>(f.GetDirection()); },
            [](F& f, int32_t value)
            {
                // The integer becomes an enumerator by a plain cast, so values outside the
                // enumeration are dropped here, leaving the setting as it was. The three setters
                // after this one do the same.
                if (value >= 0 && value <= static_cast<int32_t>(Direction::columnReverse))
                {
                    f.SetDirection(static_cast<Direction>(value));
                }
            });
        list.AddIntAccessors<F>(
            "wrap", 0, [](const F& f) { return static_cast<int32_t>(f.GetWrap()); },
            [](F& f, int32_t value)
            {
                if (value >= 0 && value <= static_cast<int32_t>(Wrap::wrapReverse))
                {
                    f.SetWrap(static_cast<Wrap>(value));
                }
            });
        list.AddIntAccessors<F>(
            "vertical-align", 0,
            [](const F& f) { return static_cast<int32_t>(f.GetAlignContent()); },
            [](F& f, int32_t value)
            {
                if (value >= 0 && value < static_cast<int32_t>(kAlignContentNames.size()))
                {
                    f.SetAlignContent(static_cast<juce::FlexBox::AlignContent>(value));
                }
            });
        list.AddIntAccessors<F>(
            "align-items", 0, [](const F& f) { return static_cast<int32_t>(f.GetAlignItems()); },
            [](F& f, int32_t value)
            {
                if (value >= 0 && value < static_cast<int32_t>(kAlignItemsNames.size()))
                {
                    f.SetAlignItems(static_cast<juce::FlexBox::AlignItems>(value));
                }
            });
        // No range test is needed here, because SetJustify ignores values outside 0..5 itself.
        list.AddIntAccessors<F>(
            "horizontal-align", 0, [](const F& f) { return f.GetJustify(); },
            [](F& f, int32_t value) { f.SetJustify(value); });
        list.AddBoolAccessors<F>(
            "ignore-visible-state", false, [](const F& f) { return f.mIgnoreVisibleState; },
            [](F& f, bool value) { f.mIgnoreVisibleState = value; });
        list.AddBoolAccessors<F>(
            "ignore-own-visible-state", false, [](const F& f) { return f.mIgnoreOwnVisibleState; },
            [](F& f, bool value) { f.mIgnoreOwnVisibleState = value; });
        list.AddBoolAccessors<F>(
            "force-scale-resize", true, [](const F& f) { return f.mForceScaleResize; },
            [](F& f, bool value) { f.mForceScaleResize = value; });
        list.AddBoolAccessors<F>(
            "adapt-to-children-length", false, [](const F& f) { return f.mAdaptToChildrenLength; },
            [](F& f, bool value) { f.mAdaptToChildrenLength = value; });
        list.AddBoolAccessors<F>(
            "animate-resize", false, [](const F& f) { return f.mAnimateResize; },
            [](F& f, bool value) { f.mAnimateResize = value; });
        list.AddIntAccessors<F>(
            "animation-duration", 500, [](const F& f) { return f.mAnimationDuration; },
            [](F& f, int32_t value) { f.mAnimationDuration = value; });
        list.AddIntAccessors<F>(
            "easing-type", 2, [](const F& f) { return f.mEasingType; },
            [](F& f, int32_t value) { f.mEasingType = value; });
        list.AddIntAccessors<F>(
            "animation-frames-per-second", 1000, [](const F& f) { return f.mFramesPerSecond; },
            [](F& f, int32_t value) { f.mFramesPerSecond = value; });
        return list;
    }();
    return table;
}

// The animation has to stop first, or PerformLayout would return because of mAnimating. The new
// layout measures again and may start another animation from the present length. A resize reported
// while PlaceItems sets bounds ends in the mLayingOut test and starts no nested layout.
void Flex::onSmartComponentResized(SmartComponent*)
{
    StopAnimation();
    PerformLayout();
}

// The item is dropped explicitly because PerformLayout may return early, for instance while the
// Flex is hidden, and would then leave the old items with a pointer to the deleted child.
void Flex::onSmartComponentDeleted(SmartComponent* component)
{
    ForgetItem(component);
    StopAnimation();
    PerformLayout();
}

// When hidden children keep their places, a showing change moves nothing, so a running animation
// may go on.
void Flex::onSmartComponentShowingChanged(SmartComponent*, bool)
{
    if (mIgnoreVisibleState)
    {
        return;
    }
    StopAnimation();
    PerformLayout();
}

// Leaves the length at its last step and doesn't jump to the target. Clearing mAnimating is what
// allows PerformLayout to run again.
void Flex::StopAnimation()
{
    mAnimating = false;
    stopTimer();
}

// Asks for the child's own visible flag, which JUCE keeps apart from whether its parents are
// visible, so children count even while an ancestor is hidden.
bool Flex::Counts(const SmartComponent& child) const
{
    return mIgnoreVisibleState || child.isVisible();
}

int32_t Flex::GetChildWidth(const SmartChildEntry& entry) const
{
    // A relative width within 0.0001 of 1 means the full width. This comes before the scaling
    // cases, so such a child fills the Flex even when its resize mode is a scaled one.
    if (mItemsFillWidth || std::abs(entry.mRelativeWidth - 1.0) < 0.0001)
    {
        return getWidth();
    }
    SmartComponent& child = *entry.mChild;
    const int32_t mode = child.GetResizeMode();
    // Forced scaling needs the consent of both sides, the Flex and the child's item settings. If
    // either declines, the child's own resize mode decides.
    if ((mForceScaleResize && child.GetFlexItem().mForceScaleResize) || mode == kResizeScaled)
    {
        // Adding 0.5 before the truncation rounds to the nearest pixel: a width of 33 at scale 1.5
        // is 49.5 and gives 50.
        return ToInt(GetRenderScale() * entry.mAbsoluteWidth + 0.5);
    }
    if (mode == kResizeDesktopScaled)
    {
        const GLRenderContext* context = FindRenderContext();
        const double scale = context != nullptr ? context->GetDesktopScale() : 1.0;
        // Half of the scaled width, rounded: at a desktop scale of 2 a width of 101 gives (202 +
        // 1) * 0.5 = 101.5, so 101 pixels. Without a render context the scale counts as 1.
        return ToInt((scale * entry.mAbsoluteWidth + 1.0) * 0.5);
    }
    // The remaining modes follow the Flex's current width: 333 pixels at a relative width of 0.5
    // give 167.
    return ToInt(getWidth() * entry.mRelativeWidth + 0.5);
}

// Takes the same decisions in the same order as GetChildWidth; a change to one usually belongs in
// the other as well.
int32_t Flex::GetChildHeight(const SmartChildEntry& entry) const
{
    if (mItemsFillHeight || std::abs(entry.mRelativeHeight - 1.0) < 0.0001)
    {
        return getHeight();
    }
    SmartComponent& child = *entry.mChild;
    const int32_t mode = child.GetResizeMode();
    if ((mForceScaleResize && child.GetFlexItem().mForceScaleResize) || mode == kResizeScaled)
    {
        return ToInt(GetRenderScale() * entry.mAbsoluteHeight + 0.5);
    }
    if (mode == kResizeDesktopScaled)
    {
        const GLRenderContext* context = FindRenderContext();
        const double scale = context != nullptr ? context->GetDesktopScale() : 1.0;
        return ToInt((scale * entry.mAbsoluteHeight + 1.0) * 0.5);
    }
    return ToInt(getHeight() * entry.mRelativeHeight + 0.5);
}

// Tests the modes in the same order as GetChildWidth, so that limits and margins are scaled
// whenever the size is. In relative mode the factor is 1 and they stay plain pixels.
float Flex::ItemScale(const SmartComponent& child) const
{
    SmartComponent& settings = const_cast<SmartComponent&>(child);
    const int32_t mode = child.GetResizeMode();
    if ((mForceScaleResize && settings.GetFlexItem().mForceScaleResize) || mode == kResizeScaled)
    {
        return GetRenderScale();
    }
    if (mode == kResizeDesktopScaled)
    {
        return getDesktopScaleFactor();
    }
    return 1.0f;
}

juce::FlexItem Flex::MakeFlexItem(const SmartChildEntry& entry) const
{
    juce::FlexItem item;
    item.alignSelf = juce::FlexItem::AlignSelf::stretch;
    SmartComponent& child = *entry.mChild;
    const SmartFlexItemSettings& settings = child.GetFlexItem();
    item.order = settings.mOrder;
    // A flex value of 0 or more leaves the main-axis size unset for JUCE to work out and fixes
    // only the cross size: the width in a column, the height in a row. A negative value means no
    // flex, so both sizes are fixed.
    if (settings.mFlex >= 0.0f)
    {
        item.flexGrow = settings.mFlex;
        if (IsColumn(mFlexBox.flexDirection))
        {
            item.width = static_cast<float>(GetChildWidth(entry));
        }
        else
        {
            item.height = static_cast<float>(GetChildHeight(entry));
        }
    }
    else
    {
        item.width = static_cast<float>(GetChildWidth(entry));
        item.height = static_cast<float>(GetChildHeight(entry));
    }
    const float scale = ItemScale(child);
    // -1 is JUCE's mark for a size that isn't assigned. Scaling it, say to -1.5, would turn it
    // into an ordinary number, so it passes through unchanged.
    const auto scaled = [scale](float value) { return value == -1.0f ? -1.0f : value * scale; };
    item.minWidth = scaled(settings.mMinWidth);
    item.maxWidth = scaled(settings.mMaxWidth);
    item.minHeight = scaled(settings.mMinHeight);
    item.maxHeight = scaled(settings.mMaxHeight);
    // The settings hold left, right, top, bottom, while JUCE's constructor takes top, right,
    // bottom, left; hence the indices 2, 1, 3, 0.
    item.margin =
        juce::FlexItem::Margin(scaled(settings.mMargins[2]), scaled(settings.mMargins[1]),
                               scaled(settings.mMargins[3]), scaled(settings.mMargins[0]));
    // A value outside the table takes the nearest end instead of reading past it: -1 becomes
    // autoAlign and 7 becomes stretch.
    item.alignSelf = kAlignSelf[static_cast<size_t>(
        std::clamp<int32_t>(settings.mAlignSelf, 0, static_cast<int32_t>(kAlignSelf.size()) - 1))];
    item.associatedComponent = &child;
    return item;
}

void Flex::PerformLayout()
{
    if (!mInitialised || mLayingOut || !(isVisible() || mIgnoreOwnVisibleState) || mAnimating)
    {
        return;
    }
    // Set before any child is touched, because the callbacks from setBounds and ApplyLength can
    // lead back here. The guard below is declared after `alive` and so is destroyed before it,
    // while the pointer can still be asked.
    mLayingOut = true;
    const juce::Component::SafePointer<Flex> alive(this);

    // Cleared however the layout ends, unless the Flex went meanwhile.
    struct Guard
    {
        const juce::Component::SafePointer<Flex>& mAlive;

        ~Guard()
        {
            if (mAlive != nullptr)
            {
                mAlive->mLayingOut = false;
            }
        }
    } guard{alive};

    // The items are rebuilt from the child entries on every layout, so changed settings, sizes and
    // visibility need no separate update.
    mFlexBox.items.clear();
    for (const SmartChildEntry& entry : GetChildEntries())
    {
        if (entry.mChild != nullptr && Counts(*entry.mChild))
        {
            mFlexBox.items.add(MakeFlexItem(entry));
        }
    }
    juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()),
                                static_cast<float>(getHeight()));
    // The adapting axis gets the large measuring length in place of the current one, so the Flex's
    // present size neither squeezes the children nor wraps them early. The other axis keeps its
    // real length.
    if (mAdaptToChildrenLength)
    {
        if (mLengthMode.mHeight)
        {
            area.setHeight(static_cast<float>(mMeasuringLength));
        }
        else
        {
            area.setWidth(static_cast<float>(mMeasuringLength));
        }
    }
    PlaceItems(area);
    if (alive == nullptr)
    {
        return;
    }
    if (mAdaptToChildrenLength)
    {
        // Reads the bounds that PlaceItems has just given to the children, so it can't move ahead
        // of that call.
        const int32_t length = MeasureChildrenLength();
        const int32_t current = mLengthMode.mHeight ? getHeight() : getWidth();
        if (length != current)
        {
            // A duration of 0 or less has no step of its own: the length applies at once.
            if (mAnimateResize && mRootView != nullptr && !mRootView->IsSizing() &&
                mAnimationDuration > 0)
            {
                if (!mAnimating)
                {
                    StartAnimation(length, current);
                }
            }
            else
            {
                // mLayingOut is still set at this point, so a layout request caused by the Flex's
                // own resize returns at once.
                ApplyLength(length);
                if (alive == nullptr)
                {
                    return;
                }
            }
        }
    }
    // These steps come after the length was applied, so that they work with the final bounds. When
    // an animation was only started, they still see the old length.
    UpdateDrawableBounds();
    SetRotation(GetRotation());
    if (BaseLookAndFeel* own = GetOwnLookAndFeel())
    {
        own->SetScale(GetRenderScale());
    }
    FireSizeSignals();
}

void Flex::PlaceItems(juce::Rectangle<float> area)
{
    // JUCE would set the bounds itself, truncating coordinates that may lie beyond the int
    // range (margins of 2147483647): the layout runs on a copy without components.
    juce::FlexBox box = mFlexBox;
    for (juce::FlexItem& item : box.items)
    {
        item.associatedComponent = nullptr;
        item.associatedFlexBox = nullptr;
    }
    box.performLayout(area);
    if (mJustify == kJustifySpaceEvenly)
    {
        ShareSpaceEvenly(box, area);
    }
    // setBounds can run code that deletes children or rebuilds mFlexBox.items. The components are
    // therefore collected up front as safe pointers, and the loop below reads its bounds from the
    // local box, whose indices stay valid.
    std::vector<juce::Component::SafePointer<juce::Component>> components;
    components.reserve(static_cast<size_t>(mFlexBox.items.size()));
    for (int i = 0; i < mFlexBox.items.size(); ++i)
    {
        // The computed bounds go back into mFlexBox, so that GetFlexBox shows the result of the
        // layout although the copy did the work.
        mFlexBox.items.getReference(i).currentBounds = box.items.getReference(i).currentBounds;
        components.emplace_back(mFlexBox.items.getReference(i).associatedComponent);
    }
    const juce::Component::SafePointer<Flex> alive(this);
    for (size_t i = 0; i < components.size() && alive != nullptr; ++i)
    {
        juce::Component* component = components[i].getComponent();
        if (component == nullptr)
        {
            continue;
        }
        const juce::Rectangle<float> bounds =
            box.items.getReference(static_cast<int>(i)).currentBounds;
        // The edges are truncated one by one and the size is taken from their difference, so
        // neighbours sharing an edge leave no gap: 0..33.3 and 33.3..66.6 become 0..33 and 33..66.
        // The std::max calls below keep the size from going negative.
        const int32_t left = ToInt(static_cast<double>(bounds.getX()));
        const int32_t top = ToInt(static_cast<double>(bounds.getY()));
        const int32_t right = std::max(left, ToInt(static_cast<double>(bounds.getRight())));
        const int32_t bottom = std::max(top, ToInt(static_cast<double>(bounds.getBottom())));
        // The difference is taken in 64 bits because it can exceed an int: from -10 to 2147483647
        // is 2147483657, which ToInt limits to 2147483647.
        component->setBounds(left, top, ToInt(static_cast<int64_t>(right) - left),
                             ToInt(static_cast<int64_t>(bottom) - top));
    }
}

// Expects a box already laid out with flexStart. It finds the lines again from the items'
// positions, then moves the items along the main axis only; sizes and cross positions stay. The
// two helpers below return an item's outer edges, margins included.
void Flex::ShareSpaceEvenly(juce::FlexBox& box, juce::Rectangle<float> area) const
{
    const bool column = IsColumn(box.flexDirection);
    const bool reversed = IsReversed(box.flexDirection);
    const auto start = [column](const juce::FlexItem& item)
    {
        return static_cast<double>(column ? item.currentBounds.getY() - item.margin.top
                                          : item.currentBounds.getX() - item.margin.left);
    };
    const auto end = [column](const juce::FlexItem& item)
    {
        return static_cast<double>(column ? item.currentBounds.getBottom() + item.margin.bottom
                                          : item.currentBounds.getRight() + item.margin.right);
    };
    // The items in the layout's order: JUCE places them by "flex-order", keeping the list's order
    // among equal ones.
    std::vector<int> order(static_cast<size_t>(box.items.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&box](int a, int b)
                     { return box.items.getReference(a).order < box.items.getReference(b).order; });
    // A line ends where the next item goes back along the main axis (forwards in a reversed
    // direction): the layout started a new line for it.
    std::vector<std::vector<int>> lines;
    for (size_t k = 0; k < order.size(); ++k)
    {
        const juce::FlexItem& item = box.items.getReference(order[k]);
        bool newLine = lines.empty();
        if (!newLine && box.flexWrap != Wrap::noWrap)
        {
            const juce::FlexItem& previous = box.items.getReference(lines.back().back());
            // Going forwards, an item starting at 0 after one ending at 300 opens a new line. In a
            // reversed row, one ending at 300 after one starting at 0 does. The half pixel keeps
            // small rounding differences between neighbours from counting as a break.
            newLine =
                reversed ? end(item) > start(previous) + 0.5 : start(item) < end(previous) - 0.5;
        }
        if (newLine)
        {
            lines.emplace_back();
        }
        lines.back().push_back(order[k]);
    }
    const double mainStart = column ? area.getY() : area.getX();
    const double mainLength = column ? area.getHeight() : area.getWidth();
    for (std::vector<int>& line : lines)
    {
        // In a reversed direction the first item lies at the far end. Turning the line round lets
        // the loop below always move from the area's start to its end.
        if (reversed)
        {
            std::reverse(line.begin(), line.end());
        }
        double used = 0.0;
        for (const int index : line)
        {
            used += end(box.items.getReference(index)) - start(box.items.getReference(index));
        }
        const double free = mainLength - used;
        // A full or overfull line has nothing to share and keeps JUCE's positions. Written this
        // way, the test also skips a NaN.
        if (!(free > 0.0))
        {
            continue;
        }
        // Three items of 100 in a length of 400 leave 100 free, so the gap is 100 / 4 = 25 and the
        // items start at 25, 150 and 275, with 25 left at the end.
        const double gap = free / static_cast<double>(line.size() + 1);
        double next = mainStart + gap;
        for (const int index : line)
        {
            juce::FlexItem& item = box.items.getReference(index);
            const double outer = end(item) - start(item);
            const double leading = column ? item.margin.top : item.margin.left;
            // Only the position is rounded, while `next` keeps its fraction, so rounding errors
            // don't add up. Two items of 100 in 300 have a gap of 33.33 and start at 33 and 167.
            const auto position = static_cast<float>(std::round(next + leading));
            if (column)
            {
                item.currentBounds.setPosition(item.currentBounds.getX(), position);
            }
            else
            {
                item.currentBounds.setPosition(position, item.currentBounds.getY());
            }
            next += outer + gap;
        }
    }
}

// Works from the components' whole-pixel bounds, so PlaceItems has to run first. With wrapping it
// takes the furthest edge of all counted children, without it the edge of the single item that
// mLastItem selects.
int32_t Flex::MeasureChildrenLength() const
{
    if (mFlexBox.items.isEmpty())
    {
        return 1;
    }
    const bool height = mLengthMode.mHeight;
    if (mFlexBox.flexWrap != Wrap::noWrap)
    {
        // Stays false if no child counts any more by the time of measuring; the result is then 1
        // instead of the smallest int64_t limited to an int.
        bool any = false;
        int64_t largest = std::numeric_limits<int64_t>::min();
        for (const SmartChildEntry& entry : GetChildEntries())
        {
            if (entry.mChild == nullptr || !Counts(*entry.mChild))
            {
                continue;
            }
            const juce::Rectangle<int> bounds = entry.mChild->getBounds();
            const SmartFlexItemSettings& settings = entry.mChild->GetFlexItem();
            const int64_t reach =
                height ? int64_t{bounds.getY()} + bounds.getHeight() + ToInt(settings.mMargins[3])
                       : int64_t{bounds.getX()} + bounds.getWidth() + ToInt(settings.mMargins[1]);
            largest = std::max(largest, reach);
            any = true;
        }
        return any ? ToInt(largest + 1) : 1;
    }
    const juce::FlexItem& item = mLengthMode.mLastItem
                                     ? mFlexBox.items.getReference(mFlexBox.items.size() - 1)
                                     : mFlexBox.items.getReference(0);
    if (item.associatedComponent == nullptr)
    {
        return 1;
    }
    const juce::Rectangle<int> bounds = item.associatedComponent->getBounds();
    // Summed in 64 bits because a position, a size and a large margin together can exceed an int.
    // A child at x 0 with width 100 and a right margin of 5 reaches 105, so the result is 106.
    const int64_t reach =
        height ? int64_t{bounds.getY()} + bounds.getHeight() + ToInt(double{item.margin.bottom})
               : int64_t{bounds.getX()} + bounds.getWidth() + ToInt(double{item.margin.right});
    return ToInt(reach + 1);
}

void Flex::ApplyLength(int32_t length)
{
    const bool height = mLengthMode.mHeight;
    // The far edge stays inside the int range.
    const int32_t position = std::max(0, height ? getY() : getX());
    // At a position of 100 the length can be 2147483547 at most. A negative position counts as 0,
    // which keeps the subtraction itself from overflowing.
    length = std::min(length, kLargestInt - position);
    // The parent's entry is updated before the bounds. A parent Flex answers a child's resize with
    // a layout that reads its entries, and with the old length there it would size this Flex back.
    if (SmartComponent* parent = FindSmartAncestor())
    {
        parent->UpdateChildEntryLength(this, height, length);
    }
    if (height)
    {
        SetHeight(length);
    }
    else
    {
        SetWidth(length);
    }
}

// Needs a duration above 0, which PerformLayout checks, because the progress per millisecond is
// its reciprocal: 200 ms give 0.005. While mAnimating is set no layout runs, so the children keep
// the places they got just before.
void Flex::StartAnimation(int32_t target, int32_t current)
{
    mAnimating = true;
    mAnimationProgress = 0.0;
    // Kept in 64 bits, since the distance between two ints can be larger than an int.
    mAnimationDelta = int64_t{target} - current;
    mAnimationTarget = target;
    mAnimationStart = current;
    mLastTickMs = NowMs();
    mIncreasing = target > current;
    mProgressPerMs = 1.0 / static_cast<double>(mAnimationDuration);
    if (mFramesPerSecond > 0)
    {
        // Above 1000 frames per second the period would be 0 ms.
        startTimer(std::max(1, 1000 / mFramesPerSecond));
    }
    else
    {
        stopTimer();
    }
}

// Moves by the time that has really passed rather than by a fixed step, so late or missed ticks
// make the animation coarser but not longer. With 200 ms, a tick 50 ms after the start brings the
// progress to 0.25.
void Flex::timerCallback()
{
    if (!mAnimating)
    {
        stopTimer();
        return;
    }
    const int64_t now = NowMs();
    mAnimationProgress += static_cast<double>(now - mLastTickMs) * mProgressPerMs;
    mLastTickMs = now;
    mAnimationProgress = std::min(mAnimationProgress, 1.0);
    const float eased =
        ApplyEasing(static_cast<float>(mAnimationProgress), static_cast<uint32_t>(mEasingType));
    // The eased share of the distance is added to the start length: from 100 to 300, an eased
    // value of 0.5 gives 200. Shrinking works the same way with a negative delta.
    int64_t value =
        int64_t{ToInt(static_cast<double>(eased * static_cast<float>(mAnimationDelta)))} +
        mAnimationStart;
    // Every curve ends on 1; a delta beyond float precision must still end on the target.
    if (mAnimationProgress >= 1.0)
    {
        value = mAnimationTarget;
    }
    const int32_t length = ToInt(value);
    const juce::Component::SafePointer<Flex> alive(this);
    // mAnimating is still set here, even for the last step, so a layout request caused by the
    // Flex's own resize is ignored.
    ApplyLength(length);
    if (alive == nullptr)
    {
        return;
    }
    // The direction fixed at the start tells which side of the target counts as done, so the
    // animation ends at the first step that reaches or passes it, even if the curve still has time
    // left.
    if ((mIncreasing && length >= mAnimationTarget) || (!mIncreasing && length <= mAnimationTarget))
    {
        StopAnimation();
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
