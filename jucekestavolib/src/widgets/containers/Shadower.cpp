/*
 * Paints a drop shadow behind a single child and keeps it in step with that child through listener
 * callbacks. Loading turns the pixel values into fractions of the height, then stores the child
 * and registers as its listener. Callbacks refresh the cached visibility flag or just request a
 * repaint, and painting reads that flag and derives the pixel shadow from the current height. The
 * child pointer is not owned: it is cleared when the child reports its deletion, and otherwise the
 * destructor unregisters from it.
 */
#include "widgets/containers/Shadower.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/frame/buttons/Button.h"

#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr int32_t kLargestInt = std::numeric_limits<int32_t>::max();

/** Truncated toward zero and kept within the int range. */
int32_t ToPixels(double value)
{
    // Written as a negated comparison so that NaN, for which each comparison is false, also lands
    // here and becomes 0. Casting NaN or an out-of-range value to an integer would be undefined
    // behaviour.
    if (!(value > static_cast<double>(std::numeric_limits<int32_t>::min())))
    {
        return std::isnan(value) ? 0 : std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(kLargestInt))
    {
        return kLargestInt;
    }
    return static_cast<int32_t>(value);
}
} // namespace

Shadower::Shadower(const std::string& name, float offsetX, float offsetY, float radius, float alpha,
                   bool clipShadow)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mOffsetX(offsetX)
    , mOffsetY(offsetY)
    , mRadius(radius)
    , mAlpha(alpha)
    , mClipShadow(clipShadow)
{
}

Shadower::~Shadower()
{
    // Null before loading and after the child's deletion callback, so RemoveListener is called
    // only on a child that was registered and has not reported its deletion.
    if (mChild != nullptr)
    {
        mChild->RemoveListener(this);
    }
}

std::unique_ptr<Shadower> Shadower::Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto number = [&](std::string_view attribute, float fallback)
    {
        return ReadOptionalNumberAttribute<float>(attribute, node, style, fallback, kLargestFloat,
                                                  &constants);
    };
    const float radius = number("radius", 4.0f);
    const float offsetX = number("off-x", 2.0f);
    const float offsetY = number("off-y", 2.0f);
    const float alpha = number("alpha", 0.4f);
    const bool clip = ReadBoolAttribute("clip-shadow", node, style, false, constants);
    auto shadower = std::make_unique<Shadower>(name, offsetX, offsetY, radius, alpha, clip);
    shadower->SetToggleMode(ReadOptionalNumberAttribute<int32_t>("toggle-mode", node, style, 1,
                                                                 kLargestInt, &constants));
    return shadower;
}

void Shadower::UpdateAfterChildrenLoading()
{
    // A component of no height keeps its pixels: there is nothing to scale them by.
    const auto height = static_cast<float>(getHeight());
    // A radius of 4 at height 200 is stored as 0.02 and gives 8 pixels at height 400. Calling this
    // twice would scale the values twice and register the listener again.
    if (height > 0.0f)
    {
        mRadius /= height;
        mOffsetX /= height;
        mOffsetY /= height;
    }
    if (GetSmartChildCount() != 1 || GetSmartChild(0) == nullptr)
    {
        KESTAVO_THROW("Shadower component " + getName().toStdString() +
                      " must have only one child.");
    }
    mChild = GetSmartChild(0);
    mChild->AddListener(this);
}

bool Shadower::ComputeShadowVisibility() const
{
    // Without a child there is no state to ask, so the last known answer is kept.
    if (mChild == nullptr)
    {
        return mShadowVisible;
    }
    bool visible = mChild->isVisible();
    // The toggle state can only narrow the result: a hidden button casts no shadow in either
    // state. With mode 1 a visible button that is on gives false; with mode 2 it gives true.
    if (auto* button = dynamic_cast<Button*>(mChild); button != nullptr && mToggleMode != 0)
    {
        const bool on = button->GetToggleState();
        visible = visible && (mToggleMode == 1 ? !on : on);
    }
    return visible;
}

juce::DropShadow Shadower::GetDropShadow() const
{
    // In float, as the fractions are: 0.04f x 200 is 8, not 7.99...
    const auto height = static_cast<float>(getHeight());
    // Limits are tested before the conversion because a value beyond 255 would not fit in the
    // byte. An alpha of 0.4 gives 102; negative values and NaN fail both tests and stay at 0.
    uint8_t alpha = 0;
    if (mAlpha >= 1.0f)
    {
        alpha = 255;
    }
    else if (mAlpha > 0.0f)
    {
        alpha = static_cast<uint8_t>(std::lround(mAlpha * 255.0f));
    }
    int32_t radius = ToPixels(height * mRadius);
    // JUCE's DropShadow expects a radius above zero. A fraction of 0.02 at height 30 is 0.6, which
    // truncates to 0 and is raised to 1.
    if (radius == 0)
    {
        radius = 1;
    }
    return juce::DropShadow(juce::Colour(static_cast<juce::uint8>(0), 0, 0, alpha), radius,
                            {ToPixels(height * mOffsetX), ToPixels(height * mOffsetY)});
}

void Shadower::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    // A child handed to another parent casts no shadow here.
    if (!mShadowVisible || mChild == nullptr || mChild->getParentComponent() != this)
    {
        return;
    }
    const juce::DropShadow shadow = GetDropShadow();
    const juce::Rectangle<int> child = mChild->getBounds();
    // Excluding the child's rectangle keeps the shadow from showing through a translucent child.
    // The saved state confines the exclusion to this one drawing call.
    if (mClipShadow)
    {
        g.saveState();
        g.excludeClipRegion(child);
    }
    shadow.drawForRectangle(g, child);
    if (mClipShadow)
    {
        g.restoreState();
    }
}

void Shadower::onSmartComponentStateChanged(SmartComponent*)
{
    mShadowVisible = ComputeShadowVisibility();
    repaint();
}

void Shadower::onSmartComponentResized(SmartComponent*)
{
    // The shadow is drawn by this component around the child's bounds, so a change of those bounds
    // needs a repaint here too.
    repaint();
}

void Shadower::onSmartComponentMoved(SmartComponent*)
{
    repaint();
}

void Shadower::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mChild)
    {
        // Cleared before the repaint so that neither painting nor the destructor reaches the
        // deleted child.
        mChild = nullptr;
        repaint();
    }
}

void Shadower::onSmartComponentShowingChanged(SmartComponent*, bool)
{
    const bool visible = ComputeShadowVisibility();
    // Unlike the state callback, this one repaints only when the computed visibility differs from
    // the cached flag.
    if (visible != mShadowVisible)
    {
        mShadowVisible = visible;
        repaint();
    }
}
} // namespace Kestavo::JuceKestavoLib
