#pragma once

#include "actions/TabbedGroup.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A "sliding_tabbed_group": a parameter-bound tabbed group whose page changes slide. The page
 * being left moves out while the entered page moves in beside it, horizontally or vertically,
 * along an easing curve, one step per 50 ms tick, "time-ms" / 50 steps (at least one), and the
 * slide ends with the entered page at (0, 0). Each page holds one component. Pages that are
 * DeclarativeUI::IMotionBlurTarget get the distance of every step as a motion blur, cleared
 * when they stop moving.
 *
 * The parameter drives the slides: every parameter change (and every page slot) slides to the
 * parameter's page, whatever "no-change-after-init" says. A click switches its page at once and
 * writes the parameter, as in the plain controlled group. A change during a slide retargets it:
 * it goes on from the page that was being entered, on the same timer. The page buttons switch to
 * the entered page when its slide starts. The first activation after creation shows its page at
 * once.
 * @thread message (the timer fires there too)
 */
class SlidingTabbedGroupControlled : public TabbedGroupControlled, public juce::Timer
{
public:
    /** The tick of the animation, in milliseconds. */
    static constexpr int32_t kTimerIntervalMs = 50;

    SlidingTabbedGroupControlled(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 int32_t paramId);
    ~SlidingTabbedGroupControlled() override;

    /** Builds the group bound to the parameter of the node's "default" child and reads the node
        (InitFromXML); the builder adds the pages afterwards. Without such a child it throws
        "[SlidingTabbedGroupControlled] " + name + ": needs a default child with a param
        attribute". */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
           DeclarativeUI::IParameterControllerGenerator* generator);

    /** As the controlled group's, then a page with more than one component throws
        "SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:" +
        name. */
    void onAllGUILoaded() override;
    /** Slides to the parameter's page, also once the GUI is loaded with "no-change-after-init". */
    void UpdateViewFromModel(int32_t id) override;
    /** Both arguments are ignored: the target is the parameter's page. Starts a slide, retargets
        a running one, or (the first time) shows the page at once. */
    void SetActive(int32_t index, bool byClick) override;
    /** The controlled group's attributes, then "circular-order", "horizontal-sliding" (numbers,
        true when not 0), "time-ms" (truncated) and "easing" (a curve name; others are Linear),
        from the node or its predefined style. */
    void InitFromXML(const XmlNode* node, const std::string& name,
                     DeclarativeUI::SShared& shared) override;
    /** One step of the slide; the last one stops the timer. */
    void timerCallback() override;

    int32_t GetTimeMs() const { return mTimeMs; }

    /** The steps of a slide; it takes one tick more. */
    int32_t GetSteps() const { return mSteps; }

    uint32_t GetEasing() const { return mEasing; }

    int32_t GetFromPage() const { return mFromPage; }

    int32_t GetToPage() const { return mToPage; }

    bool IsBackwards() const { return mBackwards; }

    bool IsCircularOrder() const { return mCircularOrder; }

    bool IsHorizontalSliding() const { return mHorizontalSliding; }

private:
    /** The page's single component; null without one or outside the pages. */
    DeclarativeUI::SmartComponent* PageComponent(int32_t page) const;
    bool IsPage(int32_t page) const;

    int32_t mTimeMs = 0;
    int32_t mSteps = 1;
    uint32_t mEasing = 0;
    int32_t mFromPage = 0;
    int32_t mToPage = 0;
    int32_t mStep = 0;
    float mLastEased = 0.0f;
    bool mBackwards = true;
    bool mStarted = false;
    bool mCircularOrder = false;
    bool mHorizontalSliding = false;
};
} // namespace Kestavo::JuceKestavoLib
