#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Slider;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The attributes of a "knob-mover", read once when it is built. */
struct KnobMoverParams
{
    int32_t timeMs = 0;
    /** At least 1 once read. */
    int32_t nbStep = 0;
    /** "show" or "hide". */
    std::string type;

    /**
     * The element's own attributes ("time-ms", "nb-step" as atoi reads them, "type"); a missing
     * one gives the required-attribute text, another type "Invalid type for knob mover: valid
     * types are 'show' and 'hide'.", and an "nb-step" below 1 "Invalid nb-step for knob mover "
     * + name. Failures are CExceptions.
     */
    static KnobMoverParams Read(const XmlNode* node, const std::string& name);
};

/**
 * The copy of a stand-alone slider inside a knob mover's overlay: draws the real slider's
 * "image" at its own normalized position. The real slider is not owned; once it is deleted the
 * copy draws nothing. @thread message
 */
class FakeSlider : public DeclarativeUI::SmartComponent
{
public:
    explicit FakeSlider(Slider& realSlider);
    ~FakeSlider() override;

    /**
     * By the real slider's style: a knob, or a fader with a strip, stretches frame
     * trunc(frames x v) + 1 (limited to the strip; a knob without a strip its one image) over
     * the copy; a fader with a single image draws it at its place along the travel; other
     * styles draw nothing.
     */
    void PaintSmartComponent(juce::Graphics& g) override;

    /** Null once the real slider is gone. */
    Slider* GetRealSlider() const;

    // Normalized positions.
    float mTargetValue = 0.0f;
    float mStartValue = 1.0f;
    float mCurrentValue = 1.0f;

private:
    juce::Component::SafePointer<Slider> mRealSlider;
};

/** The copy of any smart component inside a knob mover's overlay: paints as the real one does.
    The real component is not owned. @thread message */
class FakeComponent : public DeclarativeUI::SmartComponent
{
public:
    explicit FakeComponent(DeclarativeUI::SmartComponent& realComponent);
    ~FakeComponent() override;

    /** The real component's PaintSmartComponent; nothing once it is gone. */
    void PaintSmartComponent(juce::Graphics& g) override;

    DeclarativeUI::SmartComponent* GetRealComponent() const
    {
        return mRealComponent.getComponent();
    }

private:
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mRealComponent;
};

/**
 * A "knob-mover" of the actions section: an overlay container holds copies of knobs, which
 * travel between the centre and their real values, and copies of other components, which fade.
 * Type "show" moves the knob copies from the centre towards their real values while the other
 * copies fade in; "hide" moves them back to the centre while the others fade out. A run makes
 * nb-step - 1 moves, one every time-ms / nb-step milliseconds, then hides the knob copies and
 * the container, so the real widgets are seen again.
 *
 * Slots "StartAnimation" and "StopAnimation" (the copies stay as they are); signals
 * "AnimationLastStep" (on the tick of the last move) and "AnimationEnded". The mover owns the
 * copies, which are hidden children of the container while they live; the container's deletion
 * stops the mover and deletes them. @thread message
 */
class KnobMover : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals,
                  public juce::Timer
{
public:
    /** Reads the attributes, builds, then takes the copies (GetComponents); failures are
        CExceptions. */
    static std::unique_ptr<KnobMover> Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SmartComponent* container,
                                             DeclarativeUI::SShared& shared);

    KnobMover(const std::string& name, DeclarativeUI::SmartComponent* container, int32_t timeMs,
              int32_t nbStep, const std::string& type);
    ~KnobMover() override;

    /**
     * Replaces the copies by those of the element's children: "knob" (a Slider named by "title",
     * constants substituted) and "smartcomponent" (any component). Errors: "The child component "
     * + title + " has not been found.", "... is not a slider." and "[Fake Animator] Unknown node
     * " + element name. Each copy takes its real widget's bounds and joins the container hidden,
     * behind its other children; the container is hidden.
     */
    void GetComponents(const XmlNode* node, DeclarativeUI::SShared& shared);

    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /** One move of the running animation, or its end. */
    void timerCallback() override;

    /** Starts a run from the copies' start positions. */
    void StartAnimation();
    /** Freezes a running animation where it is. */
    void StopAnimation();

    const std::vector<std::unique_ptr<FakeSlider>>& GetFakeSliders() const { return mFakeSliders; }

    const std::vector<std::unique_ptr<FakeComponent>>& GetFakeComponents() const
    {
        return mFakeComponents;
    }

    DeclarativeUI::SmartComponent* GetContainer() const { return mContainer; }

    int32_t GetStep() const { return mStep; }

private:
    void DeleteCopies();

    bool mEnabled = true;
    DeclarativeUI::SmartComponent* mContainer;
    int32_t mTimeMs;
    int32_t mNbStep;
    std::string mType;
    std::vector<std::unique_ptr<FakeSlider>> mFakeSliders;
    std::vector<std::unique_ptr<FakeComponent>> mFakeComponents;
    int32_t mStep = 0;

    boost::signals2::signal<void()> mAnimationEnded;
    boost::signals2::signal<void()> mAnimationLastStep;
};
} // namespace Kestavo::JuceKestavoLib
