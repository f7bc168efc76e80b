#pragma once

#include "actions/GlidingLayout.h"
#include "xml_tools.h"

#include <map>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class ISmartComponentListener;
class SShared;
} // namespace DeclarativeUI

/** The two places of an animated component: fractions of the container's width (x) and height
    (y). */
struct AnimatorPositions
{
    float mInitialX = 0.0f;
    float mInitialY = 0.0f;
    float mFinalX = 0.0f;
    float mFinalY = 0.0f;
};

/**
 * A "component-animator" of the actions section: its slot "animate" sends every listed component
 * that sits at its initial position (within 10 pixels on both axes) to its final one, every other
 * one back to its initial one, and reverses a glide still running, which then takes as long to
 * come back as it had run. A component without positions glides to its place in the stack, as a
 * layout would place it. The animator never re-arranges by itself.
 * @thread message
 */
class ComponentAnimator : public GlidingLayout
{
public:
    ComponentAnimator(const std::string& name, const LayoutAttributes& attributes);

    /**
     * The factory entry: the layout's own reading, the listed components placed by their parent
     * at their recorded fractions, and per "smartcomponent" child the positions
     * ("initial-pos-x", "initial-pos-y", "final-pos-x", "final-pos-y": expressions, absent 0)
     * with the duration ("time-ms") and step count ("nb-step"), recorded only when "title",
     * "time-ms" and "nb-step" are all there. Another child throws
     * "[ComponentAnimator] Unknown node " + tag.
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** For every item named title: the duration, the step count and its positions. */
    void SetComponentPositions(const std::string& title, int32_t durationMs, int32_t stepCount,
                               float initialX, float initialY, float finalX, float finalY);

    /** The body of "animate". */
    void AnimateLayout();

    /** The component's new size at once, then its glide (or the reversal of the running one). */
    void ToggleMove(DeclarativeUI::SmartComponent* component, int32_t x, int32_t y, int32_t width,
                    int32_t height);

    // Nothing re-arranges the components but "animate".
    void ApplyLayout(bool /*fullCross*/) override {}

    void ResizeLayout(DeclarativeUI::SmartComponent* /*component*/) override {}

    /** The container's current size. */
    int32_t GetLayoutHeight() override;
    int32_t GetLayoutWidth() override;

    const std::map<std::string, AnimatorPositions>& GetPositions() const { return mPositions; }

private:
    std::map<std::string, AnimatorPositions> mPositions;
};
} // namespace Kestavo::JuceKestavoLib
