/*
 * Lets the user resize the parent component by dragging a grip that sits in its bottom-right
 * corner. Create reads the mode and the unscaled limits, and UpdateAfterChildrenLoading subscribes
 * to the parent's resizes. A press freezes the parent's bounds and prepares the constrainer; each
 * drag step then derives new bounds from that frozen start, so mouseDown has to come before
 * mouseDrag. When the parent reports a new size, the listener callback puts the grip back into the
 * corner.
 */
#include "widgets/frame/ResizableCornerComponent.h"

#include "CTiming.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/frame/ScaleCornerComponent.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
int32_t ScaledLimit(int32_t pixels, float scale)
{
    // Multiplying in double lets the range be checked before the cast, since converting an
    // out-of-range value to int32_t is undefined. The negated test also sends NaN to 0. The
    // fraction is cut: 101 at scale 1.5 is 151.5 and gives 151.
    const double value = static_cast<double>(pixels) * scale;
    if (!(value > 0.0))
    {
        return 0;
    }
    return value >= CornerSizeConstrainer::kUnbounded ? CornerSizeConstrainer::kUnbounded
                                                      : static_cast<int32_t>(value);
}
} // namespace

void PlaceAtParentCorner(juce::Component& corner)
{
    if (const juce::Component* parent = corner.getParentComponent())
    {
        corner.setTopLeftPosition(parent->getWidth() - corner.getWidth(),
                                  parent->getHeight() - corner.getHeight());
    }
}

ResizableCornerComponent::ResizableCornerComponent(const std::string& name)
    : SmartComponent(name)
    , DeclarativeUI::ISmartComponentListener(name + "_Listener")
{
    // As the scale corner: the grip keeps its size when the parent it resizes changes size.
    SetResizeMode(kResizeScaled);
}

ResizableCornerComponent::~ResizableCornerComponent() = default;

std::unique_ptr<ResizableCornerComponent>
ResizableCornerComponent::Create(const XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    auto corner = std::make_unique<ResizableCornerComponent>(name);
    corner->mAttachedComponent = ReadAttributeOrDefault("attached_comp", node, style, "");
    const std::string mode = ReadAttributeOrDefault("mode", node, style, "");
    // Any other mode text, including none, leaves all three flags false: both sides then follow
    // the mouse without a fixed ratio.
    corner->mUniform = mode == "uniform";
    corner->mVerticalOnly = mode == "vertical";
    corner->mHorizontalOnly = mode == "horizontal";
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    corner->mMinimumWidth =
        ReadOptionalNumberAttribute<int32_t>("resize-min-width", node, style, 0, kMax, &constants);
    corner->mMinimumHeight =
        ReadOptionalNumberAttribute<int32_t>("resize-min-height", node, style, 0, kMax, &constants);
    corner->mMaximumHeight = ReadOptionalNumberAttribute<int32_t>(
        "resize-max-height", node, style, kDefaultMaximumHeight, kMax, &constants);
    // These limits are still unscaled; mouseDown replaces them with scaled ones at every press.
    corner->mConstrainer.mMinimumWidth = std::max(0, corner->mMinimumWidth);
    corner->mConstrainer.mMinimumHeight = std::max(0, corner->mMinimumHeight);
    // The cursor is chosen from the mode flags, so this has to follow their assignment.
    corner->UpdateCursor();
    return corner;
}

void ResizableCornerComponent::UpdateCursor()
{
    if (mHorizontalOnly && mVerticalOnly)
    {
        setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
    }
    else if (mHorizontalOnly)
    {
        setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
    }
    else if (mVerticalOnly)
    {
        setMouseCursor(juce::MouseCursor::BottomEdgeResizeCursor);
    }
    else
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
}

SmartComponent* ResizableCornerComponent::GetSmartParent() const
{
    // Null both without a parent and when the parent is not a SmartComponent; the mouse handlers
    // then leave the parent's bounds alone.
    return dynamic_cast<SmartComponent*>(getParentComponent());
}

void ResizableCornerComponent::UpdateAfterChildrenLoading()
{
    // The parent must already be set at this point, as nothing else here subscribes to its
    // resizes.
    if (SmartComponent* parent = GetSmartParent())
    {
        mLoadedParentWidth = parent->getWidth();
        parent->AddListener(this);
    }
}

void ResizableCornerComponent::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    SmartComponent* parent = GetSmartParent();
    if (parent == nullptr)
    {
        return;
    }
    // Every step of the drag is measured from these bounds, so rounding and clamping do not add up
    // from one step to the next.
    mStartBounds = parent->getBounds();
    if (mUniform)
    {
        const double width = mStartBounds.getWidth();
        // An 800 x 400 parent gives the ratio 2.0; 0.0 stands for no ratio and also avoids
        // dividing by zero.
        const double height = mStartBounds.getHeight();
        // A parent without height has no aspect ratio.
        mConstrainer.mAspectRatio = height > 0.0 && width / height > 0.0 ? width / height : 0.0;
    }
    // Scale and screen room are read once per press and hold for the whole drag.
    const float scale = GetRenderScale();
    const int32_t room = ScreenRoomBelow(*parent);
    mConstrainer.mMinimumWidth = ScaledLimit(mMinimumWidth, scale);
    // The minimum is capped by the room as well, or it could demand more height than there is
    // below the parent: 500 at scale 1.5 is 750, which a room of 600 lowers to 600.
    mConstrainer.mMinimumHeight = std::min(room, ScaledLimit(mMinimumHeight, scale));
    mConstrainer.mMaximumHeight = std::min(room, ScaledLimit(mMaximumHeight, scale));
}

void ResizableCornerComponent::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    SmartComponent* parent = GetSmartParent();
    if (parent == nullptr)
    {
        return;
    }
    // JUCE gives both positions relative to the grip's current place, so the difference is the
    // whole distance since the press even though the grip moves along with the parent. From 400 x
    // 300, a distance of (50, 20) asks for 450 x 320, or 400 x 320 in vertical mode.
    const int dx = juce::roundToInt(event.position.x - event.mouseDownPosition.x);
    const int dy = juce::roundToInt(event.position.y - event.mouseDownPosition.y);
    juce::Rectangle<int> wanted = mStartBounds;
    if (!mVerticalOnly)
    {
        wanted.setWidth(mStartBounds.getWidth() + dx);
    }
    if (!mHorizontalOnly)
    {
        wanted.setHeight(mStartBounds.getHeight() + dy);
    }
    // The limits have to be applied before setBounds, so that the parent never takes on the
    // unconstrained size.
    mConstrainer.Constrain(wanted, parent->getBounds());
    parent->setBounds(wanted);
}

void ResizableCornerComponent::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    const CTiming timing("Reload Cache after ResizableCornerComponent change", "timing",
                         LogLevel::Info);
}

void ResizableCornerComponent::onSmartComponentResized(SmartComponent* component)
{
    // Without the null check, a null argument would match a grip that has no parent.
    if (component != nullptr && component == getParentComponent())
    {
        PlaceAtParentCorner(*this);
    }
}

void ResizableCornerComponent::PaintSmartComponent(juce::Graphics& g)
{
    // Hover and press are read while painting, so a change in either shows only with the next
    // repaint.
    getLookAndFeel().drawCornerResizer(g, getWidth(), getHeight(), isMouseOverOrDragging(),
                                       isMouseButtonDown());
}
} // namespace Kestavo::JuceKestavoLib
