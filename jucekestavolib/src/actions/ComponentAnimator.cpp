#include "actions/ComponentAnimator.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
constexpr int32_t kNearInitial = 10;

// An expression over the builder's numbers; 0 when absent.
float Fraction(const XmlNode* node, std::string_view name, const DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute != nullptr
               ? static_cast<float>(shared.EvaluateExpression(AttributeText(attribute)))
               : 0.0f;
}

// A coordinate of the container truncated toward zero, kept within the int range.
int32_t Coordinate(double value)
{
    if (!std::isfinite(value))
    {
        return 0;
    }
    return static_cast<int32_t>(
        std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max())));
}
} // namespace

ComponentAnimator::ComponentAnimator(const std::string& name, const LayoutAttributes& attributes)
    : GlidingLayout(name, attributes)
{
    for (const LayoutItem& item : mItems)
    {
        item.mComponent->SetResizeMode(SmartComponent::kResizeProportional);
    }
    RegisterSlot<void()>("animate", [this] { AnimateLayout(); });
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ComponentAnimator::Create(const XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string tag(child->name(), child->name_size());
        if (child->type() == rapidxml::node_element && tag != "smartcomponent")
        {
            throw CException("[ComponentAnimator] Unknown node " + tag,
                             "Kestavo::JuceKestavoLib::ComponentAnimator::Create", __LINE__);
        }
    }
    auto animator = std::make_unique<ComponentAnimator>(name, GetLayoutAttribute(node, shared));
    for (const XmlNode* child = node->first_node("smartcomponent"); child != nullptr;
         child = child->next_sibling("smartcomponent"))
    {
        const float initialX = Fraction(child, "initial-pos-x", shared);
        const float initialY = Fraction(child, "initial-pos-y", shared);
        const float finalX = Fraction(child, "final-pos-x", shared);
        const float finalY = Fraction(child, "final-pos-y", shared);
        const XmlAttribute* title = FindAttribute(child, "title");
        const XmlAttribute* time = FindAttribute(child, "time-ms");
        const XmlAttribute* steps = FindAttribute(child, "nb-step");
        if (title != nullptr && time != nullptr && steps != nullptr)
        {
            animator->SetComponentPositions(
                AttributeText(title), DecimalInteger(AttributeText(time)),
                DecimalInteger(AttributeText(steps)), initialX, initialY, finalX, finalY);
        }
    }
    return animator;
}

void ComponentAnimator::SetComponentPositions(const std::string& title, int32_t durationMs,
                                              int32_t stepCount, float initialX, float initialY,
                                              float finalX, float finalY)
{
    for (const LayoutItem& item : mItems)
    {
        if (item.mComponent->getName().toStdString() == title)
        {
            SetTiming(durationMs, stepCount);
            mPositions[title] = AnimatorPositions{initialX, initialY, finalX, finalY};
        }
    }
}

int32_t ComponentAnimator::GetLayoutHeight()
{
    return mComponent != nullptr ? mComponent->getHeight() : 0;
}

int32_t ComponentAnimator::GetLayoutWidth()
{
    return mComponent != nullptr ? mComponent->getWidth() : 0;
}

void ComponentAnimator::AnimateLayout()
{
    if (mComponent == nullptr)
    {
        return;
    }
    const int32_t width = mComponent->getWidth();
    const int32_t height = mComponent->getHeight();
    StackItems(width, height,
               [this](SmartComponent* component, int32_t x, int32_t y, int32_t w, int32_t h)
               { ToggleMove(component, x, y, w, h); });
}

void ComponentAnimator::ToggleMove(SmartComponent* component, int32_t x, int32_t y, int32_t width,
                                   int32_t height)
{
    const int32_t index = FindItemByName(*component);
    component->setBounds(component->getX(), component->getY(), width, height);
    if (index == -1 || mComponent == nullptr)
    {
        return;
    }
    for (LayoutMove& move : mMoves)
    {
        if (move.mItemIndex == index)
        {
            std::swap(move.mStartX, move.mTargetX);
            std::swap(move.mStartY, move.mTargetY);
            move.mElapsed = GetDuration() - move.mElapsed;
            stopTimer();
            startTimer(1);
            return;
        }
    }
    const juce::Point<int> current = component->getPosition();
    juce::Point<int> start = current;
    juce::Point<int> target(x, y);
    const auto found = mPositions.find(component->getName().toStdString());
    if (found != mPositions.end())
    {
        const AnimatorPositions& positions = found->second;
        const auto containerWidth = static_cast<float>(mComponent->getWidth());
        const auto containerHeight = static_cast<float>(mComponent->getHeight());
        const float initialX = containerWidth * positions.mInitialX;
        const float initialY = containerHeight * positions.mInitialY;
        const juce::Point<int> initial(Coordinate(initialX), Coordinate(initialY));
        const juce::Point<int> final(Coordinate(containerWidth * positions.mFinalX),
                                     Coordinate(containerHeight * positions.mFinalY));
        const bool atInitial = static_cast<float>(current.x) >= initialX - kNearInitial &&
                               static_cast<float>(current.x) <= initialX + kNearInitial &&
                               static_cast<float>(current.y) >= initialY - kNearInitial &&
                               static_cast<float>(current.y) <= initialY + kNearInitial;
        start = atInitial ? initial : final;
        target = atInitial ? final : initial;
    }
    if (target == current)
    {
        return;
    }
    QueueMove(index, start, target);
}
} // namespace Kestavo::JuceKestavoLib
