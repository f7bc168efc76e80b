/*
 * Implements the base widget of the declarative GUI, a JUCE component that is also a drawable. It
 * owns its children in mChildren, whose entries keep each child's bounds as fractions of the
 * parent and as lengths to be multiplied by a scale; the indexes by name and by pointer must
 * follow every change of that list. A resize runs LayoutChildren, which places the children from
 * their entries, and their own resizes carry the layout down the tree. Listeners and signals are
 * told of changes, and code after such a callback stops on a false result or a bail-out check.
 */
#include "DeclarativeUI/components/SmartComponent.h"

#include "CException.h"
#include "DeclarativeUI/components/LookAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "graphics/GLRenderContext.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/BaseLookAndFeel.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace SmartComponentDetail
{
// Called from catch blocks, one of them on the destructor's path, so an exception thrown by the
// logging itself is swallowed here instead of escaping.
void LogCaught(const char* what, const char* detail)
{
    try
    {
        CLog::Log("gui", LogLevel::Error, "[SmartComponent] ", what, " failed: ", detail);
    }
    catch (...)
    {
    }
}
} // namespace SmartComponentDetail

// Walks the class's attribute list and moves each value from source to target through the entry's
// getter and setter. Entries flagged kAttributeNoCopy keep the target's own value.
void CopyLookAttributes(ADrawable& target, const ADrawable& source)
{
    ADrawable::GetClassAttributeList().ForEach(
        [&](std::string_view, const AttributeEntry& entry)
        {
            if ((entry.mFlags & kAttributeNoCopy) != 0)
            {
                return;
            }
            const AttributeValue value = entry.mGetter(source);
            const AttributeValue current = entry.mGetter(target);
            // An equal value is not set again, which spares the setter's side effects. The kinds
            // are compared first, so values are compared only with their like.
            if (current.SameKind(value) && current == value)
            {
                return;
            }
            entry.mSetter(target, value);
        });
}

namespace
{
// The developer panels' titles (SetTitleText).
constexpr float kTitleFontSize = 16.0f;

/** value x (1 / size) in single precision; NaN when the size is not above 0. */
double Fraction(double value, double size)
{
    // Written as a negation so that a NaN size is caught along with zero and negative ones. The
    // NaN returned here later makes PlaceChild give no bounds, and the child stays where it is.
    if (!(size > 0.0))
    {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // For example a child at x 50 in a parent 200 wide gives 50 x (1 / 200) = 0.25.
    return static_cast<double>(static_cast<float>(value) * (1.0f / static_cast<float>(size)));
}

/** Truncated toward zero; none when not finite or outside the int range. */
std::optional<int> TruncateToInt(double value)
{
    // The limits lie one beyond the int range because the fraction is dropped: 2147483647.9 still
    // truncates to a valid int, while 2147483648.0 does not. Casting a value outside the range
    // would be undefined behaviour.
    if (!std::isfinite(value) ||
        value <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0 ||
        value >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
    {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Computes a child's bounds from its entry under one of three resize modes. The 0.5 added before
// truncation rounds positive values to the nearest pixel. There is no result for any other mode,
// for a value that is NaN or too large, or for a negative size, and the caller then leaves the
// child's bounds alone.
std::optional<juce::Rectangle<int>> PlaceChild(const SmartChildEntry& entry, int32_t mode,
                                               double width, double height, double scale,
                                               double desktopScale)
{
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    switch (mode)
    {
        case SmartComponent::kResizeProportional:
            // With a parent 200 wide and a relative x of 0.25 this is 50.5, which truncates to 50.
            x = width * entry.mRelativeX + 0.5;
            y = height * entry.mRelativeY + 0.5;
            w = width * entry.mRelativeWidth + 0.5;
            h = height * entry.mRelativeHeight + 0.5;
            break;
        case SmartComponent::kResizeScaled:
            x = scale * entry.mAbsoluteX + 0.5;
            y = scale * entry.mAbsoluteY + 0.5;
            w = scale * entry.mAbsoluteWidth + 0.5;
            h = scale * entry.mAbsoluteHeight + 0.5;
            break;
        case SmartComponent::kResizeDesktopScaled:
            // This is half the desktop scale times the length, plus 0.5 for rounding: scale 2 and
            // length 30 give (60 + 1) x 0.5 = 30.5, so 30 pixels.
            x = (desktopScale * entry.mAbsoluteX + 1.0) * 0.5;
            y = (desktopScale * entry.mAbsoluteY + 1.0) * 0.5;
            w = (desktopScale * entry.mAbsoluteWidth + 1.0) * 0.5;
            h = (desktopScale * entry.mAbsoluteHeight + 1.0) * 0.5;
            break;
        default:
            return std::nullopt;
    }
    const std::optional<int> ix = TruncateToInt(x);
    const std::optional<int> iy = TruncateToInt(y);
    const std::optional<int> iw = TruncateToInt(w);
    const std::optional<int> ih = TruncateToInt(h);
    if (!ix || !iy || !iw || !ih || *iw < 0 || *ih < 0)
    {
        return std::nullopt;
    }
    return juce::Rectangle<int>(*ix, *iy, *iw, *ih);
}
} // namespace

// Builds the component hidden, with its name also given to the drawable side and, with a suffix,
// to the hover and disabled looks, which take this component as their parent drawable.
SmartComponent::SmartComponent(const std::string& name)
    : HookedComponent(ToJuceString(name))
    , ADrawable(name)
    , mHoverLook(name + "-hover")
    , mDisabledLook(name + "-disable")
{
    SShared::InstallComponentLookups();
    ADrawable::SetRepaintHandler(this);
    mHoverLook.SetParentDrawable(this);
    mDisabledLook.SetParentDrawable(this);
    // The qualified call goes past the override below, which would record a requested visibility
    // and fire signals for a component still under construction.
    juce::Component::setVisible(false);
}

// Takes the component apart in order: listeners are told while its signals and children still
// exist, then the look and feel is detached, the signals are dropped, and the children are deleted
// last.
SmartComponent::~SmartComponent()
{
    NotifyDeleted();
    mListeners.clear();
    // JUCE must stop using the own look and feel before the member that owns it is destroyed. The
    // comparison leaves a look and feel set by someone else in place.
    if (mOwnLookAndFeel != nullptr && &getLookAndFeel() == mOwnLookAndFeel.get())
    {
        setLookAndFeel(nullptr);
        sendLookAndFeelChange();
    }
    mNewTooltipMessage.reset();
    mTextChangedVoid.reset();
    mTextChanged.reset();
    mComponentDraggedY.reset();
    mWidthChanged.reset();
    mHeightChanged.reset();
    mEnablementChanged.reset();
    mIsShown.reset();
    mSwitchToNotVisible.reset();
    mSwitchToVisible.reset();
    mVisibilityChanged.reset();
    mIsNotVisible.reset();
    mIsVisible.reset();
    mMouseHover.reset();
    mMouseDoubleClickVoid.reset();
    mMouseClick.reset();
    mMouseUpVoid.reset();
    mMouseDownVoid.reset();
    mMouseDown.reset();
    mComponentChanged.reset();
    mLastAddedChildName.clear();
    DeleteAllSmartChildren();
}

void SmartComponent::NotifyDeleted()
{
    // The component is going whatever a listener does: each is told once, then forgets it.
    const std::vector<ISmartComponentListener*> listeners(mListeners.begin(), mListeners.end());
    // The loop runs over a copy because a callback may add or remove listeners, which would
    // invalidate iterators into mListeners.
    for (ISmartComponentListener* listener : listeners)
    {
        // A listener removed by an earlier callback is skipped, so its pointer, which may no
        // longer be valid, is not used.
        if (mListeners.count(listener) == 0)
        {
            continue;
        }
        try
        {
            listener->onSmartComponentDeleted(this);
        }
        catch (const std::exception& error)
        {
            SmartComponentDetail::LogCaught("onSmartComponentDeleted", error.what());
        }
        catch (...)
        {
            SmartComponentDetail::LogCaught("onSmartComponentDeleted", "unknown exception");
        }
        // Asked again, since the listener may have removed itself during its own callback.
        if (mListeners.count(listener) != 0)
        {
            listener->ForgetComponent(this);
        }
    }
}

// Links both sides: the listener is told to watch this component, and the component keeps a plain
// pointer that it does not own. RemoveListener and NotifyDeleted undo the link through
// ForgetComponent.
void SmartComponent::AddListener(ISmartComponentListener* listener)
{
    if (listener == nullptr)
    {
        return;
    }
    CLog::Log("gui", LogLevel::Debug, "Add Listeners for widget ", getName().toStdString(), " : ",
              listener->GetListenerName());
    listener->WatchComponent(this);
    mListeners.insert(listener);
}

void SmartComponent::RemoveListener(ISmartComponentListener* listener)
{
    if (listener != nullptr && mListeners.count(listener) != 0)
    {
        CLog::Log("gui", LogLevel::Debug, "Remove Listeners for widget ", getName().toStdString(),
                  " : ", listener->GetListenerName());
        mListeners.erase(listener);
    }
    // Done even for a listener that was not registered here, so its own side of the link is
    // dropped in any case.
    if (listener != nullptr)
    {
        listener->ForgetComponent(this);
    }
}

SmartComponent* SmartComponent::FindSmartAncestor() const
{
    return findParentComponentOfClass<SmartComponent>();
}

// Takes ownership of the child and records its present bounds. The JUCE tree is not touched here.
// A null child or one already in the list is ignored; without that second check two entries would
// own the same object and delete it twice.
void SmartComponent::AddSmartChild(SmartComponent* child)
{
    if (child == nullptr)
    {
        return;
    }
    if (mChildIndexByPointer.count(child) != 0)
    {
        return;
    }
    SmartChildEntry entry;
    // The name is copied into the entry, and look-ups go by this copy, so renaming the child later
    // does not change how it is found.
    entry.mName = child->getName().toStdString();
    const double width = getWidth();
    const double height = getHeight();
    // The fractions refer to this component's size at this moment. A parent still 0 wide gives
    // NaN, and a proportional child is not placed until UpdateChildEntryBounds stores usable
    // values.
    entry.mRelativeX = Fraction(child->getX(), width);
    entry.mRelativeY = Fraction(child->getY(), height);
    entry.mRelativeWidth = Fraction(child->getWidth(), width);
    entry.mRelativeHeight = Fraction(child->getHeight(), height);
    entry.mAbsoluteX = child->getX();
    entry.mAbsoluteY = child->getY();
    entry.mAbsoluteWidth = child->getWidth();
    entry.mAbsoluteHeight = child->getHeight();
    entry.mChild.reset(child);
    mLastAddedChildName = entry.mName;
    // emplace keeps an existing key, so of several children with the same name the first one added
    // is the one found by name. The index is the entry's position, which is why this comes before
    // the push_back.
    mChildIndexByName.emplace(entry.mName, mChildren.size());
    mChildIndexByPointer.emplace(child, mChildren.size());
    mChildren.push_back(std::move(entry));
}

// Needed after any removal that shifts positions, as both maps hold indexes into mChildren. Going
// from front to back keeps the rule that the first of equal names wins.
void SmartComponent::RebuildChildIndex()
{
    mChildIndexByName.clear();
    mChildIndexByPointer.clear();
    for (size_t i = 0; i < mChildren.size(); ++i)
    {
        mChildIndexByName.emplace(mChildren[i].mName, i);
        mChildIndexByPointer.emplace(mChildren[i].mChild.get(), i);
    }
}

// The pointer returned leads into the mChildren vector and holds only until an entry is added or
// removed.
SmartChildEntry* SmartComponent::FindChildEntry(const SmartComponent* child)
{
    const auto found = mChildIndexByPointer.find(child);
    return found != mChildIndexByPointer.end() ? &mChildren[found->second] : nullptr;
}

// Gives up ownership without deleting: the child is released before the entry is erased, as
// erasing an entry that still owned it would destroy it. The caller is then responsible for the
// child.
void SmartComponent::ReleaseSmartChild(SmartComponent* child)
{
    const auto found =
        std::find_if(mChildren.begin(), mChildren.end(),
                     [child](const SmartChildEntry& e) { return e.mChild.get() == child; });
    if (found != mChildren.end())
    {
        (void)found->mChild.release();
        mChildren.erase(found);
        RebuildChildIndex();
    }
}

// Looks among the direct children only and hands the raw pointer to the caller, who must delete
// it. Null means no such child. The JUCE parent is left unchanged, unlike in DetachChildByName.
SmartComponent* SmartComponent::TakeSmartChild(const std::string& name)
{
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [&name](const SmartChildEntry& e) { return e.mName == name; });
    if (found == mChildren.end())
    {
        return nullptr;
    }
    SmartComponent* child = found->mChild.release();
    mChildren.erase(found);
    RebuildChildIndex();
    return child;
}

// Removes the entry first and destroys the child last, so that code run by the child's destructor
// sees a list and indexes that no longer mention it. A child not in the list is ignored.
void SmartComponent::DeleteSmartChild(SmartComponent* child)
{
    const auto indexed = mChildIndexByPointer.find(child);
    if (indexed == mChildIndexByPointer.end())
    {
        return;
    }
    const size_t index = indexed->second;
    std::unique_ptr<SmartComponent> owned = std::move(mChildren[index].mChild);
    if (index + 1 == mChildren.size())
    {
        // The last entry (a list shrinking from its end): no other index moves, so the two
        // look-ups lose only its own keys instead of being rebuilt, and emptying a list of n
        // children costs n steps, not n squared.
        mChildIndexByPointer.erase(indexed);
        // The name key goes only when it points at this entry. With two children named "a" at
        // positions 0 and 3, the key holds 0, and deleting the one at 3 must leave it.
        if (const auto named = mChildIndexByName.find(mChildren[index].mName);
            named != mChildIndexByName.end() && named->second == index)
        {
            mChildIndexByName.erase(named);
        }
        mChildren.pop_back();
    }
    else
    {
        mChildren.erase(mChildren.begin() + static_cast<std::ptrdiff_t>(index));
        RebuildChildIndex();
    }
    owned.reset();
}

void SmartComponent::DeleteAllSmartChildren()
{
    // The entries leave the list before the children go, so a child's destructor that looks at
    // this component finds no entry of a half-destroyed child.
    std::vector<SmartChildEntry> entries = std::move(mChildren);
    // A moved-from vector is only promised to be in a valid state, so it is emptied explicitly
    // before the indexes are rebuilt from it.
    mChildren.clear();
    RebuildChildIndex();
    for (SmartChildEntry& entry : entries)
    {
        entry.mChild.reset();
    }
}

// Looks among the direct children through the index, then, if recursive, depth first through each
// child in list order. A direct child therefore wins over a deeper one of the same name, and an
// earlier branch over a later one.
SmartComponent* SmartComponent::FindChildByName(const std::string& name, bool recursive,
                                                int32_t depth)
{
    if (const auto found = mChildIndexByName.find(name); found != mChildIndexByName.end())
    {
        return mChildren[found->second].mChild.get();
    }
    if (recursive)
    {
        for (const SmartChildEntry& entry : mChildren)
        {
            if (entry.mChild == nullptr)
            {
                continue;
            }
            if (SmartComponent* found = entry.mChild->FindChildByName(name, true, depth + 1))
            {
                return found;
            }
        }
    }
    // Only the outermost call logs a miss; the recursive calls pass depth + 1, otherwise each
    // searched subtree would write its own line.
    if (depth == 0)
    {
        CLog::Log("gui", LogLevel::Info, "Child ", name, " not found for component ",
                  getName().toStdString(), " - recursive search : ", recursive ? 1 : 0);
    }
    return nullptr;
}

SmartComponent* SmartComponent::GetRequiredChild(const std::string& name, bool recursive,
                                                 const std::string& message)
{
    SmartComponent* child = FindChildByName(name, recursive, 0);
    if (child == nullptr)
    {
        // An empty message selects the standard text with the child's name; any other message
        // replaces it whole.
        throw CException(
            message.empty() ? "[SmartComponent] Mandatory child " + name + " not found" : message,
            "Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent::GetRequiredChild", 991);
    }
    return child;
}

void SmartComponent::ThrowWrongChildType(const std::string& name)
{
    throw CException(
        "[SmartComponent] Mandatory child " + name + " was found but didn't have the expected type",
        "Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent::GetRequiredChildAs", 432);
}

// Finds a child, takes it out of the list that owns it and out of its JUCE parent, and returns it
// with its ownership. With a recursive search the owner can be a descendant, so the entry is
// looked for in the child's nearest SmartComponent ancestor, not simply here.
std::unique_ptr<SmartComponent> SmartComponent::DetachChildByName(const std::string& name,
                                                                  bool recursive, int32_t depth)
{
    SmartComponent* child = FindChildByName(name, recursive, depth);
    if (child == nullptr)
    {
        return nullptr;
    }
    SmartComponent* owner = child->FindSmartAncestor();
    // A child that was added to the list but has no SmartComponent above it in the JUCE tree can
    // still be owned by this component.
    if (owner == nullptr)
    {
        owner = this;
    }
    std::unique_ptr<SmartComponent> detached;
    for (auto it = owner->mChildren.begin(); it != owner->mChildren.end(); ++it)
    {
        if (it->mChild.get() == child)
        {
            detached = std::move(it->mChild);
            owner->mChildren.erase(it);
            owner->RebuildChildIndex();
            break;
        }
    }
    // The child was found by name, but the ancestor's list does not own it, so nothing can be
    // handed over.
    if (detached == nullptr)
    {
        return nullptr;
    }
    if (juce::Component* parent = detached->getParentComponent())
    {
        parent->removeChildComponent(detached.get());
    }
    return detached;
}

// Rewrites a child's entry from bounds in pixels, so that the next layout gives the same
// placement. The fractions are taken of the drawable bounds, which LayoutChildren refreshes before
// it places any child. With drawable width 400 and scale 2, x = 100 is stored as 0.25 and as 50.
void SmartComponent::UpdateChildEntryBounds(SmartComponent* child, int32_t x, int32_t y,
                                            int32_t width, int32_t height)
{
    const juce::Rectangle<float> bounds = FindBounds();
    const double drawableWidth = bounds.getWidth();
    const double drawableHeight = bounds.getHeight();
    const double scale = GetRenderScale();
    if (SmartChildEntry* found = FindChildEntry(child))
    {
        SmartChildEntry& entry = *found;
        entry.mRelativeX = Fraction(x, drawableWidth);
        entry.mRelativeY = Fraction(y, drawableHeight);
        entry.mRelativeWidth = Fraction(width, drawableWidth);
        entry.mRelativeHeight = Fraction(height, drawableHeight);
        // Without a positive scale the earlier absolute values stay, as a division would make them
        // infinite or NaN.
        if (scale > 0.0)
        {
            entry.mAbsoluteX = x / scale;
            entry.mAbsoluteY = y / scale;
            entry.mAbsoluteWidth = width / scale;
            entry.mAbsoluteHeight = height / scale;
        }
    }
}

// The one-dimensional form of UpdateChildEntryBounds: only the width or only the height is
// rewritten, so the position and the other length keep their stored precision.
void SmartComponent::UpdateChildEntryLength(SmartComponent* child, bool height, int32_t length)
{
    const juce::Rectangle<float> bounds = FindBounds();
    const double scale = GetRenderScale();
    SmartChildEntry* entry = FindChildEntry(child);
    if (entry == nullptr)
    {
        return;
    }
    if (height)
    {
        entry->mRelativeHeight = Fraction(length, bounds.getHeight());
    }
    else
    {
        entry->mRelativeWidth = Fraction(length, bounds.getWidth());
    }
    if (scale > 0.0)
    {
        (height ? entry->mAbsoluteHeight : entry->mAbsoluteWidth) = length / scale;
    }
}

// Makes the present bounds the ones the parent's next layout starts from. Without an entry in the
// nearest SmartComponent ancestor the call has no effect.
void SmartComponent::StoreBoundsInParent()
{
    if (SmartComponent* parent = FindSmartAncestor())
    {
        parent->UpdateChildEntryBounds(this, getX(), getY(), getWidth(), getHeight());
    }
}

SmartComponent* SmartComponent::GetSmartChild(size_t index) const
{
    return index < mChildren.size() ? mChildren[index].mChild.get() : nullptr;
}

// Takes over the other component's look. Size and GL context are only filled in where this
// component lacks them, while differing look attributes are overwritten, and effects are copied
// when the other has a stack.
void SmartComponent::CopyAppearanceFrom(SmartComponent& other)
{
    if (getWidth() < 1 || getHeight() < 1)
    {
        setBounds(getX(), getY(), other.getWidth(), other.getHeight());
    }
    if (FindGLContext() == nullptr)
    {
        if (GLRenderContext* context = other.FindGLContext())
        {
            SetGLContext(context);
        }
    }
    CopyLookAttributes(*this, other);
    if (other.mEffects != nullptr)
    {
        other.mEffects->CopyTo(*this);
    }
}

void SmartComponent::resized()
{
    GuardCallback("resized",
                  [this]
                  {
                      LayoutChildren();
                      NotifyListeners("onSmartComponentResized", [this](ISmartComponentListener& l)
                                      { l.onSmartComponentResized(this); });
                  });
}

void SmartComponent::moved()
{
    GuardCallback("moved",
                  [this]
                  {
                      NotifyListeners("onSmartComponentMoved", [this](ISmartComponentListener& l)
                                      { l.onSmartComponentMoved(this); });
                  });
}

// Places each child from its entry; a child whose size changes gets its own resized call from JUCE
// and lays out its children in turn. Afterwards come the parts that depend on this component's own
// size, and the size signals go last, so their receivers see a finished layout.
void SmartComponent::LayoutChildren()
{
    const double width = getWidth();
    const double height = getHeight();
    const double scale = GetRenderScale();
    const GLRenderContext* context = FindGLContext();
    const double desktopScale = context != nullptr ? context->GetDesktopScale() : 1.0;
    // A child that sizes itself while it is placed (a list fitting its items) records its new
    // bounds as fractions of these drawable bounds: they take the new size first.
    UpdateDrawableBounds();
    for (SmartChildEntry& entry : mChildren)
    {
        if (entry.mChild == nullptr)
        {
            continue;
        }
        // No bounds means the child keeps those it has, as with a resize mode PlaceChild does not
        // handle or a fraction that is NaN.
        if (const std::optional<juce::Rectangle<int>> bounds = PlaceChild(
                entry, entry.mChild->GetResizeMode(), width, height, scale, desktopScale))
        {
            entry.mChild->setBounds(*bounds);
        }
    }
    UpdateDrawableBounds();
    // The transform turns about the centre, which moves with the size, so it is built again from
    // the stored angle.
    SetRotation(mRotation);
    if (mOwnLookAndFeel != nullptr)
    {
        mOwnLookAndFeel->SetScale(GetRenderScale());
    }
    FireSizeSignals();
}

bool SmartComponent::FireComponentDraggedY(int32_t y)
{
    return FireSignal(mComponentDraggedY, y);
}

// Fires the height, then the width. A false result from the first ends the method before the width
// is read or another member is used.
bool SmartComponent::FireSizeSignals()
{
    if (!FireSignal(mHeightChanged, static_cast<int32_t>(getHeight())))
    {
        return false;
    }
    return FireSignal(mWidthChanged, static_cast<int32_t>(getWidth()));
}

// The drawable side works in local coordinates, so the area starts at 0, 0 whatever the
// component's position. The front drawables cover the same area.
void SmartComponent::UpdateDrawableBounds()
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()),
                                      static_cast<float>(getHeight()));
    ADrawable::SetBounds(area);
    for (const std::unique_ptr<IDrawable>& drawable : mFrontDrawables)
    {
        drawable->SetBounds(area);
    }
}

void SmartComponent::NotifyChildrenUpdated()
{
    for (const SmartChildEntry& entry : mChildren)
    {
        if (entry.mChild != nullptr)
        {
            entry.mChild->NotifyChildrenUpdated();
        }
    }
}

void SmartComponent::SetSize(int32_t width, int32_t height)
{
    setBounds(getX(), getY(), width, height);
}

void SmartComponent::SetHeight(int32_t height)
{
    setBounds(getX(), getY(), getWidth(), height);
}

void SmartComponent::SetWidth(int32_t width)
{
    setBounds(getX(), getY(), width, getHeight());
}

int32_t SmartComponent::GetAvailableHeightOnScreen()
{
    const juce::Point<int> corner = getScreenPosition();
    for (const juce::Displays::Display& display :
         juce::Desktop::getInstance().getDisplays().displays)
    {
        if (display.totalArea.contains(corner))
        {
            return display.userArea.getHeight() - getY();
        }
    }
    // Reached when the component's top left corner lies on no display, even if other parts of it
    // are visible.
    return kPopupPositionUnset;
}

float SmartComponent::GetRenderScale() const
{
    const GLRenderContext* context = GetGLContext();
    return context != nullptr ? context->GetRenderScale() : 1.0f;
}

// Scales the position as well as the size: bounds 10, 10, 50 x 20 at scale 1.5 become 15, 15, 75 x
// 30.
juce::Rectangle<int> SmartComponent::GetScaledBounds() const
{
    return getBounds().transformedBy(juce::AffineTransform::scale(GetRenderScale()));
}

// Zero and negative numbers hide, 1 and above show, which fits the 0 or 1 carried by signals such
// as mVisibilityChanged. HideOrShow is the exact opposite.
void SmartComponent::ShowOrHide(int32_t n)
{
    if (n < 1)
    {
        HideComponent();
    }
    else
    {
        ShowComponent();
    }
}

void SmartComponent::HideOrShow(int32_t n)
{
    if (n < 1)
    {
        ShowComponent();
    }
    else
    {
        HideComponent();
    }
}

// Asks the listeners, applies the change if none refuses, then fires the signals. The request is
// recorded in mRequestedVisibility even when it is refused. Any callback may delete this
// component, so each step checks for that before the next one touches a member.
void SmartComponent::setVisible(bool shouldBeVisible)
{
    mRequestedVisibility = shouldBeVisible;
    // Read before the change, as the switch signals below compare the old state with the requested
    // one.
    const bool wasVisible = isVisible();
    bool allowed = true;
    if (!NotifyListeners("canSmartComponentChangeVisibility",
                         [this, shouldBeVisible, &allowed](ISmartComponentListener& l)
                         {
                             // Every listener is asked, whatever the earlier ones answered.
                             const bool answer =
                                 l.canSmartComponentChangeVisibility(this, shouldBeVisible);
                             allowed = allowed && answer;
                         }))
    {
        return;
    }
    if (allowed)
    {
        const juce::Component::BailOutChecker checker(this);
        juce::Component::setVisible(shouldBeVisible);
        if (checker.shouldBailOut())
        {
            return;
        }
        // isShowing also depends on the parents: a component made visible inside a hidden parent
        // reports false here.
        NotifyShowingChanged(isShowing());
        if (checker.shouldBailOut())
        {
            return;
        }
        // Goes by index and reads the size anew each time, because a callback may change the list,
        // which would invalidate an iterator.
        for (size_t i = 0; i < mChildren.size(); ++i)
        {
            if (SmartComponent* child = mChildren[i].mChild.get())
            {
                child->visibilityChanged();
                if (checker.shouldBailOut())
                {
                    return;
                }
            }
        }
    }
    if (!FireSignal(mVisibilityChanged, static_cast<int32_t>(shouldBeVisible ? 1 : 0)))
    {
        return;
    }
    // The switch signals need a real difference from the earlier state. Hiding a visible component
    // fires mVisibilityChanged with 0, mIsNotVisible and mSwitchToNotVisible; hiding it again
    // leaves out the last one.
    if (shouldBeVisible)
    {
        if (FireSignal(mIsVisible) && !wasVisible)
        {
            FireSignal(mSwitchToVisible);
        }
    }
    else if (FireSignal(mIsNotVisible) && wasVisible)
    {
        FireSignal(mSwitchToNotVisible);
    }
}

// Tells this component's listeners first, then the visible children recursively, and fires
// mIsShown last, so the signals of the children come before their parent's.
void SmartComponent::NotifyShowingChanged(bool showing)
{
    if (!NotifyListeners("onSmartComponentShowingChanged",
                         [this, showing](ISmartComponentListener& l)
                         { l.onSmartComponentShowingChanged(this, showing); }))
    {
        return;
    }
    const juce::Component::BailOutChecker checker(this);
    for (size_t i = 0; i < mChildren.size(); ++i)
    {
        SmartComponent* child = mChildren[i].mChild.get();
        // A child that is itself hidden was not showing before and is not now, so its whole
        // subtree is left out.
        if (child != nullptr && child->isVisible())
        {
            child->NotifyShowingChanged(showing);
            if (checker.shouldBailOut())
            {
                return;
            }
        }
    }
    FireSignal(mIsShown, static_cast<int32_t>(showing ? 1 : 0));
}

void SmartComponent::enablementChanged()
{
    GuardCallback("enablementChanged",
                  [this]
                  {
                      // The repaint belongs inside the condition: after a false result the
                      // component is not used further.
                      if (FireSignal(mEnablementChanged, static_cast<int32_t>(isEnabled() ? 1 : 0)))
                      {
                          repaint();
                      }
                  });
}

// Compares in steps of 1/255 so that tiny differences cause no work: with the alpha at 0.2 (step
// 51), a request of 0.201 gives 51.255, the same step, and is dropped. Values outside 0 to 1 are
// clamped.
void SmartComponent::SetAlpha(float alpha, bool toChildren)
{
    const int wanted = std::clamp(juce::roundToInt(alpha * 255.0f), 0, 255);
    const int current = juce::roundToInt(getAlpha() * 255.0f);
    if (wanted != current)
    {
        // JUCE notifies alphaChanged, which hands the alpha to the paint-bounds siblings.
        setAlpha(static_cast<float>(wanted) / 255.0f);
    }
    if (toChildren)
    {
        for (const SmartChildEntry& entry : mChildren)
        {
            if (entry.mChild != nullptr)
            {
                // The children get the alpha as requested, not the rounded one, and also when this
                // component's own step did not change.
                entry.mChild->SetAlpha(alpha, true);
            }
        }
    }
}

void SmartComponent::SetRotation(float degrees)
{
    // An infinite or NaN angle is ignored, and the last usable one stays in mRotation for the next
    // layout.
    if (!std::isfinite(degrees))
    {
        return;
    }
    mRotation = degrees;
    if (degrees == 0.0f)
    {
        // The identity is set only when there is a transform to remove, which spares JUCE the
        // update on every layout of an unrotated component.
        if (isTransformed())
        {
            setTransform(juce::AffineTransform());
        }
        return;
    }
    // The centre in the parent's coordinates, where JUCE applies the transform. The integer halves
    // put it on a whole pixel: a width of 25 counts as 12.
    const float cx = static_cast<float>(getX() + getWidth() / 2);
    const float cy = static_cast<float>(getY() + getHeight() / 2);
    const float radians = degrees * 0.017453294f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // A rotation with the translation that keeps the centre fixed. For 90 degrees about 50, 20 the
    // translation is 70, -30, so the point 60, 20 goes to 50, 30: clockwise on screen, where y
    // grows downwards.
    setTransform(juce::AffineTransform(c, -s, cy * s - cx * c + cx, s, c, cy - (cy * c + cx * s)));
}

// Changes the text, tells both text signals, then fits the size and repaints. Setting the same
// text again does nothing at all, so no signal fires and no fit runs.
void SmartComponent::SetText(std::string_view text)
{
    if (ADrawable::GetText() == text)
    {
        return;
    }
    GetTextPart().SetText(text);
    // Read back from the text part, so the signal and the height fit use what was actually stored.
    const std::string current = ADrawable::GetText();
    if (!FireSignal(mTextChanged, current) || !FireSignal(mTextChangedVoid))
    {
        return;
    }
    // The height is fitted only for multi-line text; otherwise the width is, if asked for. The two
    // setters below keep at most one of the flags on.
    if (GetTextPart().GetDisplayMode() == TextDrawable::kMultiLine && mFitHeightToText)
    {
        FitHeightToText(current, 0);
    }
    else if (mFitWidthToText)
    {
        FitWidthToText();
    }
    repaint();
}

void SmartComponent::SetFitHeightToText(bool fit)
{
    mFitHeightToText = fit;
    if (fit)
    {
        mFitWidthToText = false;
    }
}

void SmartComponent::SetFitWidthToText(bool fit)
{
    mFitWidthToText = fit;
    if (fit)
    {
        mFitHeightToText = false;
    }
}

// Height needed by the text at the present width, rounded up so the last line is not cut, plus
// extra and the padding above and below. A laid-out height of 18.2 with extra 0 and padding 4
// gives 19 + 8 = 27.
void SmartComponent::FitHeightToText(const std::string& text, int32_t extra)
{
    const TextDrawable& part = GetTextPart();
    // An empty text has no laid-out height, so one line of the font is used and the component does
    // not collapse.
    const float laidOut = text.empty() ? part.GetResolvedFont().getHeight()
                                       : part.GetTextBounds(text, false).getHeight();
    const int32_t height = static_cast<int32_t>(std::ceil(laidOut)) + extra + 2 * mFitPadding;
    if (SmartComponent* parent = FindSmartAncestor())
    {
        // The parent's entry gets the new height before the component does, so a parent layout set
        // off by the resize does not bring the old height back.
        parent->UpdateChildEntryBounds(this, getX(), getY(), getWidth(), height);
    }
    SetHeight(height);
}

void SmartComponent::FitWidthToText()
{
    const TextDrawable& part = GetTextPart();
    // A space on each side is measured with the text, which leaves a margin that grows with the
    // font, in addition to mFitPadding.
    const juce::String padded = " " + ToJuceString(part.GetText()) + " ";
    const float width = part.GetResolvedFont().getStringWidthFloat(padded);
    const int32_t n = static_cast<int32_t>(std::ceil(width)) + 2 * mFitPadding;
    if (SmartComponent* parent = FindSmartAncestor())
    {
        parent->UpdateChildEntryBounds(this, getX(), getY(), n, getHeight());
    }
    SetWidth(n);
}

// Gives a missing width or height the size of the key's image and keeps one already set: an image
// of 64 x 32 on a component of 100 x 0 gives 100 x 32. Without a known image size the bounds stay.
void SmartComponent::FitSizeToContent(const std::string& key)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!GetImageSize(key, width, height))
    {
        return;
    }
    setBounds(getX(), getY(), getWidth() <= 0 ? width : getWidth(),
              getHeight() <= 0 ? height : getHeight());
}

bool SmartComponent::IsHovered()
{
    // With false the pointer must be over this component itself, not over a child. mForcedHover
    // gives the hovered state without any pointer.
    return isMouseOver(false) || mForcedHover;
}

void SmartComponent::SetUrl(const std::string& url)
{
    mUrl = url;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

// Stores an image that takes the place of the "bg-image" one, or clears it when the given image is
// that very one. JUCE compares images by their shared pixel data, not pixel by pixel, so the test
// is cheap. No repaint is requested here.
void SmartComponent::SetBackgroundImage(const juce::Image& image, bool /*invalidate*/)
{
    // Compared with the key's image as cached, never loading it: an animation calls this for
    // every frame.
    const std::string keyPath = GetImagePath("bg-image");
    const bool ofTheKey =
        !keyPath.empty() && image == KestavoImageManager::GetInstance().GetCachedImage(keyPath);
    const juce::Image replacement = ofTheKey ? juce::Image() : image;
    if (replacement == mBackgroundImageOverride)
    {
        return;
    }
    mBackgroundImageOverride = replacement;
}

void SmartComponent::SetAccessibilityTexts(const std::string& title, const std::string& description,
                                           const std::string& help, bool notify)
{
    setTitle(ToJuceString(title));
    setDescription(ToJuceString(description));
    setHelpText(ToJuceString(help));
    if (notify)
    {
        // JUCE gives no handler while the component is inaccessible or has no native window; the
        // texts are kept all the same.
        if (juce::AccessibilityHandler* handler = getAccessibilityHandler())
        {
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
        }
    }
}

void SmartComponent::SetNoise(bool noise, float alpha)
{
    mNoise = noise;
    mNoiseAlpha = alpha;
}

void SmartComponent::SetBackgroundImageLayout(bool clipToCorners, float marginX, float marginY)
{
    mBackgroundImageCorner = clipToCorners;
    mBackgroundImageMarginX = marginX;
    mBackgroundImageMarginY = marginY;
}

void SmartComponent::SetClipChildren(bool clip, bool insideBorders)
{
    mClipChildren = clip;
    mClipInsideBorders = insideBorders;
}

void SmartComponent::SetHighlighted(bool highlighted)
{
    mHighlighted = highlighted;
    repaint();
}

void SmartComponent::SetTitleText(std::string_view text)
{
    SetText(text);
    SetTextColour(AColour::GetInstance().GetColour("popupmenu-text"));
    GetTextPart().SetFontSize(kTitleFontSize);
    // SetText returns before its own repaint when the text is unchanged, but the colour and font
    // size may still have changed.
    repaint();
}

void SmartComponent::SetOutlined(bool outlined)
{
    mOutlined = outlined;
    repaint();
}

void SmartComponent::SetRepaintsOnMouseActivity(bool repaints)
{
    mRepaintsOnMouseActivity = repaints;
    setRepaintsOnMouseActivity(repaints);
}

// Takes ownership of the drawable; null is ignored. Context, repaint handler and bounds are given
// here because UpdateDrawableBounds reaches it only at the next layout.
void SmartComponent::AddFrontDrawable(std::unique_ptr<IDrawable> drawable)
{
    if (drawable == nullptr)
    {
        return;
    }
    drawable->SetGLContext(GetGLContext());
    drawable->SetRepaintHandler(this);
    drawable->SetBounds(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(getWidth()),
                                               static_cast<float>(getHeight())));
    mFrontDrawables.push_back(std::move(drawable));
}

void SmartComponent::SetOwnLookAndFeel(std::unique_ptr<BaseLookAndFeel> own)
{
    // The old look and feel is detached before the assignment below destroys it. Passing null
    // therefore returns the component to the inherited one.
    if (mOwnLookAndFeel != nullptr && &getLookAndFeel() == mOwnLookAndFeel.get())
    {
        setLookAndFeel(nullptr);
    }
    mOwnLookAndFeel = std::move(own);
    if (mOwnLookAndFeel != nullptr)
    {
        setLookAndFeel(mOwnLookAndFeel.get());
    }
}

// Replaces the effects, and null removes them. Each new effect is attached to this component, and
// the paint-bounds siblings are updated because effects can enlarge the painted area.
void SmartComponent::SetEffectStack(std::unique_ptr<ComponentFXStack> stack)
{
    mEffects = std::move(stack);
    if (mEffects != nullptr)
    {
        for (const std::unique_ptr<ComponentFX>& item : mEffects->GetEffects())
        {
            item->ListenTo(*this);
        }
    }
    UpdatePaintBoundsSiblings();
    repaint();
}

void SmartComponent::SetPaintingBounds(double x, double y, double width, double height)
{
    mPaintingBounds = {x, y, width, height};
    UpdatePaintBoundsSiblings();
}

// The area the component paints in its parent's coordinates: its bounds, or the fractions from
// SetPaintingBounds when their width and height are positive, joined with what each effect paints.
// For bounds 100, 50, 200 x 100 the fractions -0.25, -0.25, 1.5, 1.5 give 50, 25, 300 x 150.
juce::Rectangle<int> SmartComponent::GetPaintBounds() const
{
    juce::Rectangle<int> bounds = getBounds();
    const auto [fx, fy, fw, fh] = mPaintingBounds;
    if (fw > 0.0 && fh > 0.0)
    {
        const double width = getWidth();
        const double height = getHeight();
        const std::optional<int> x = TruncateToInt(width * fx);
        const std::optional<int> y = TruncateToInt(height * fy);
        const std::optional<int> w = TruncateToInt(fw * width);
        const std::optional<int> h = TruncateToInt(fh * height);
        // If a single value does not fit an int, the plain bounds stay rather than a mixture of
        // both.
        if (x && y && w && h)
        {
            bounds = juce::Rectangle<int>(getX() + *x, getY() + *y, *w, *h);
        }
    }
    if (mEffects != nullptr)
    {
        for (const std::unique_ptr<ComponentFX>& item : mEffects->GetEffects())
        {
            const juce::Rectangle<int> painted = item->GetPaintedBounds(*this);
            // JUCE's union does not leave out empty rectangles, so an empty one at 0, 0 would
            // stretch the result to the parent's corner. For the same reason empty bounds are
            // replaced below, not joined.
            if (painted.getWidth() < 1 || painted.getHeight() < 1)
            {
                continue;
            }
            bounds = bounds.getWidth() < 1 || bounds.getHeight() < 1 ? painted
                                                                     : bounds.getUnion(painted);
        }
    }
    return bounds;
}

// The outline children are clipped to, inside the borders if mClipInsideBorders is set; none means
// no clipping. It follows the current look, so the clip can change with the component's state.
std::optional<juce::Path> SmartComponent::GetChildrenClipPath() const
{
    if (!mClipChildren)
    {
        return std::nullopt;
    }
    const ADrawable& look = const_cast<SmartComponent*>(this)->GetCurrentDrawable();
    // Qualified to avoid virtual dispatch, as in the two methods below: when the current drawable
    // is this component itself, a virtual GetOutline would call the override, which asks for the
    // current drawable again, without end.
    const DrawableShape shape =
        mClipInsideBorders ? look.ADrawable::GetBorderOutline() : look.ADrawable::GetOutline();
    return shape.ToPath();
}

DrawableShape SmartComponent::GetOutline() const
{
    // The cast is needed because GetCurrentDrawable is not const.
    const ADrawable& look = const_cast<SmartComponent*>(this)->GetCurrentDrawable();
    return look.ADrawable::GetOutline();
}

DrawableShape SmartComponent::GetBorderOutline() const
{
    const ADrawable& look = const_cast<SmartComponent*>(this)->GetCurrentDrawable();
    return look.ADrawable::GetBorderOutline();
}

} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
