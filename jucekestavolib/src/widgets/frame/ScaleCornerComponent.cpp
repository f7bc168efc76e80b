/*
 * Turns a drag on the grip into a new size for the parent and, on release, into one of the
 * builder's resolutions. Loading looks up the resizers and notes the parent's width as reference.
 * A press then fixes the start size and the limits, which the drag and the release both apply
 * through the same constrainer. The release compares the parent's width with the reference and
 * hands the nearest index to the builder.
 */
#include "widgets/frame/ScaleCornerComponent.h"

#include "CException.h"
#include "CTiming.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/FloatToString.h"
#include "widgets/frame/IWindowResizer.h"
#include "widgets/frame/ResizableCornerComponent.h"
#include "widgets/frame/buttons/ButtonBase.h"

#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
constexpr juce::uint32 kGripDark = 0xFF555555u;
constexpr juce::uint32 kGripLight = 0xFFD3D3D3u;

// Drops the fraction and keeps the result between 0 and kUnbounded: 199.9 gives 199, negative
// values and NaN give 0. The upper limit is tested before the cast because converting a double
// that int32_t cannot hold is undefined.
int32_t TruncatedSize(double value)
{
    if (!(value > 0.0))
    {
        return 0;
    }
    return value >= CornerSizeConstrainer::kUnbounded ? CornerSizeConstrainer::kUnbounded
                                                      : static_cast<int32_t>(value);
}
} // namespace

// The lowest edge of all displays counts, even when the component sits on a shorter screen: with
// bottoms at 1080 and 1440 and a top at 300 the room is 1140. A top below that edge gives a
// negative result.
int32_t ScreenRoomBelow(const juce::Component& component)
{
    juce::Rectangle<int> all;
    for (const juce::Displays::Display& display :
         juce::Desktop::getInstance().getDisplays().displays)
    {
        all = all.isEmpty() ? display.totalArea : all.getUnion(display.totalArea);
    }
    return all.getBottom() - component.getScreenY();
}

ScaleCornerComponent::ScaleCornerComponent(const std::string& name, IScaleCornerBuilder* builder)
    : SmartComponent(name)
    , DeclarativeUI::ISmartComponentListener(name + "_Listener")
    , mBuilder(builder)
{
    // The grip keeps its size when its parent is resized: it follows the render scale only, not
    // the parent's proportions (an explicit resize attribute in the GUI still decides).
    SetResizeMode(kResizeScaled);
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
}

ScaleCornerComponent::~ScaleCornerComponent() = default;

std::unique_ptr<ScaleCornerComponent> ScaleCornerComponent::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared,
                                                                   IScaleCornerBuilder* builder)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    auto corner = std::make_unique<ScaleCornerComponent>(name, builder);
    corner->mResizerNames = shared.SplitAttributeList("resizers", node, style, ",");
    const float minScale = ReadOptionalNumberAttribute<float>("min-scale", node, style, 0.25f,
                                                              std::numeric_limits<float>::max(),
                                                              &shared.GetDoubleConstants());
    // The negated test also refuses NaN, which a check for minScale <= 0 would let through.
    if (!(minScale > 0.0f))
    {
        KESTAVO_THROW("attribute min-scale out of range: " + FormatFixed(minScale, 6));
    }
    corner->mMinScale = minScale;
    return corner;
}

SmartComponent* ScaleCornerComponent::GetSmartParent() const
{
    return dynamic_cast<SmartComponent*>(getParentComponent());
}

void ScaleCornerComponent::UpdateAfterChildrenLoading()
{
    SmartComponent* parent = GetSmartParent();
    if (parent == nullptr)
    {
        return;
    }
    // Cleared first so that a repeated call does not list a resizer twice. A name that is not
    // found, or whose component is no IWindowResizer, is skipped without an error. The pointers
    // are not owned.
    mResizers.clear();
    SmartComponent* root = mBuilder != nullptr ? mBuilder->GetRootComponent() : nullptr;
    if (root != nullptr)
    {
        for (const std::string& name : mResizerNames)
        {
            if (auto* resizer = dynamic_cast<IWindowResizer*>(root->FindChildByName(name, true)))
            {
                mResizers.push_back(resizer);
            }
        }
    }
    // Both ratios in FindNearestResolution rest on this width, so it has to be taken before a drag
    // changes the parent.
    mReferenceWidth = static_cast<float>(parent->getWidth());
    parent->AddListener(this);
}

void ScaleCornerComponent::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    SmartComponent* parent = GetSmartParent();
    if (parent == nullptr)
    {
        return;
    }
    const float scale = GetRenderScale();
    const double width = parent->getWidth();
    const double height = parent->getHeight();
    mStartBounds = parent->getBounds().toFloat();
    mConstrainer.mAspectRatio = height > 0.0 && width / height > 0.0 ? width / height : 0.0;
    parent->repaint();
    // The limits come from the size at the press with the render scale divided out. A 600 x 400
    // parent at scale 0.5 is 1200 x 800 unscaled; min-scale 0.25 then gives a minimum of 300 x
    // 200, and the maximum height is 800 or the screen room if that is smaller.
    const double unscaledWidth = scale > 0.0f ? width / scale : width;
    const double unscaledHeight = scale > 0.0f ? height / scale : height;
    const int32_t room = ScreenRoomBelow(*parent);
    mConstrainer.mMinimumWidth = TruncatedSize(unscaledWidth * mMinScale);
    mConstrainer.mMinimumHeight = std::min(room, TruncatedSize(unscaledHeight * mMinScale));
    mConstrainer.mMaximumHeight = std::min(room, TruncatedSize(unscaledHeight));
}

void ScaleCornerComponent::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    SmartComponent* parent = GetSmartParent();
    if (parent == nullptr)
    {
        return;
    }
    // The offset counts from the press and is added to the size at the press, so rounding does not
    // build up during a drag: 800 x 600 moved by 50 and 20 asks for 850 x 620.
    const int dx = juce::roundToInt(event.position.x - event.mouseDownPosition.x);
    const int dy = juce::roundToInt(event.position.y - event.mouseDownPosition.y);
    juce::Rectangle<int> wanted(0, 0, static_cast<int>(mStartBounds.getWidth()) + dx,
                                static_cast<int>(mStartBounds.getHeight()) + dy);
    mConstrainer.Constrain(wanted, parent->getBounds());
    parent->setSize(wanted.getWidth(), wanted.getHeight());
}

std::optional<size_t> ScaleCornerComponent::FindNearestResolution() const
{
    SmartComponent* parent = GetSmartParent();
    if (mBuilder == nullptr || parent == nullptr)
    {
        return std::nullopt;
    }
    const std::vector<DeclarativeUI::ResolutionEntry>& resolutions = mBuilder->GetResolutions();
    if (resolutions.empty())
    {
        return std::nullopt;
    }
    // Toggled-on resizers widen the base of the current ratio, so their extra width does not pass
    // for a larger scale. With reference 800 and 200 extra, a width of 750 gives 0.75; resolutions
    // 400, 600 and 800 wide give 0.5, 0.75 and 1, so index 1 wins.
    const double reference = mReferenceWidth;
    double widened = reference;
    for (IWindowResizer* resizer : mResizers)
    {
        auto* button = dynamic_cast<ButtonBase*>(resizer);
        if (button != nullptr && button->GetToggleState())
        {
            widened += resizer->GetExtraWidth();
        }
    }
    const double current = parent->getWidth();
    size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < resolutions.size(); ++i)
    {
        const double distance = std::abs(resolutions[i].width / reference - current / widened);
        // The strict comparison keeps the earlier of two equally near entries. With a reference of
        // 0 no distance is finite and index 0 remains.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void ScaleCornerComponent::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    SmartComponent* parent = GetSmartParent();
    if (parent == nullptr)
    {
        return;
    }
    // Without resolutions the dragged size stays: there is nothing to snap to.
    const std::optional<size_t> chosen = FindNearestResolution();
    // The index is already fixed here, so this change of 10 pixels cannot alter the choice. At
    // index 2, 800 x 600 asks for 790 x 590, still subject to the constrainer.
    if (chosen)
    {
        const int nudge = *chosen == 0 ? 10 : -10;
        juce::Rectangle<int> wanted(0, 0, parent->getWidth() + nudge, parent->getHeight() + nudge);
        mConstrainer.Constrain(wanted, parent->getBounds());
        parent->setSize(wanted.getWidth(), wanted.getHeight());
    }
    parent->repaint();
    if (chosen)
    {
        // A chosen index implies a builder: FindNearestResolution returns none when mBuilder is
        // null.
        mBuilder->SetResolution(*chosen);
    }
    const CTiming timing("Reload Cache after ScaleCornerComponent change", "timing",
                         LogLevel::Info);
}

void ScaleCornerComponent::onSmartComponentResized(SmartComponent* component)
{
    if (component != nullptr && component == getParentComponent())
    {
        PlaceAtParentCorner(*this);
    }
}

void ScaleCornerComponent::PaintSmartComponent(juce::Graphics& g)
{
    const float scale = GetRenderScale();
    double declared = getWidth() / (scale > 0.0f ? scale : 1.0f);
    if (SmartComponent* parent = GetSmartParent())
    {
        for (const DeclarativeUI::SmartChildEntry& entry : parent->GetChildEntries())
        {
            if (entry.mChild.get() == this)
            {
                declared = entry.mAbsoluteWidth;
            }
        }
    }
    // Three diagonals run from the bottom edge up to the right edge. Scale 1.5 and a declared
    // width of 16 give a step of 6, so lengths of 6, 12 and 18; a product below 4 truncates to
    // step 0 and draws nothing.
    const int step = static_cast<int>(scale * declared / 4.0);
    const int width = getWidth();
    const int height = getHeight();
    // Pixel by pixel, so that each line is exactly its colour.
    for (int k = 1; k <= 3; ++k)
    {
        const int length = k * step;
        const int x0 = width - length;
        for (int i = 0; i < length; ++i)
        {
            g.setColour(juce::Colour(kGripDark));
            g.fillRect(x0 + i, height - 1 - i, 1, 1);
            g.setColour(juce::Colour(kGripLight));
            g.fillRect(x0 + i - 1, height - 2 - i, 1, 1);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
