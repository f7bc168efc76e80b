#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

/** The attributes of an "animation", read once when it is built. */
struct AnimationParams
{
    int32_t timeMs = 0;
    int32_t nbStep = 0;
    std::string type;
    // The strip "<imgPath>1<imgExt>" .. "<imgPath><nbStep><imgExt>"; empty: no frames.
    std::string imgPath;
    std::string imgExt = ".png";
    bool reverse = false;
    bool alphaFading = false;
    bool drawAsImage = false;
    // Alphas from 0 to 1 at the first and the last step; negative: the alpha is left alone.
    float alphaBegin = -1.0f;
    float alphaEnd = -1.0f;
    bool trigOnSignal = false;
    bool trigEvenOnFirstTime = false;
    uint32_t easing = 0;
    bool loop = false;
    bool realTime = false;
    bool resetStepAtEnd = true;
    bool preloadImages = true;

    /** Reads the node's own attributes; failures are CExceptions under the word "animation". */
    static AnimationParams Read(const XmlNode* node, const DeclarativeUI::SShared& shared);
};

/**
 * An "animation" of the actions section: plays a stepped transition on one target component when
 * it is shown or hidden (types "show" and "hide"), or when a button target turns on or off (types
 * "on" and "off"). Each step can show the next frame of an image strip as the target's background
 * image, set the target's alpha along an eased curve, or both. A hide transition refuses the
 * visibility vote and keeps the target visible until its last step. Times come from
 * AnimationClock; the steps from this object's timer. @thread message
 */
class Animation : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals,
                  public juce::Timer
{
public:
    static constexpr const char* kStrip = "img-path";

    /** Checks the type against the target and builds; failures are CExceptions. */
    static std::unique_ptr<Animation> Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SmartComponent* component,
                                             DeclarativeUI::SShared& shared);

    Animation(const std::string& name, DeclarativeUI::SmartComponent* component,
              const AnimationParams& params);
    ~Animation() override;

    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component,
                                           bool show) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /** One step of the running transition. */
    void timerCallback() override;

    /** Starts a show or hide transition; true lets the asked visibility change happen now. */
    bool Trigger(bool show);
    void SetImgPath(const std::string& path);
    void SetRelativeSpeed(double speed);
    void SetReversed(int value);

    void SetDrawAsImage(bool drawAsImage) { mDrawAsImage = drawAsImage; }

    /** The index of the next step. */
    int32_t GetStep() const { return mStep; }

    /** The visibility the animation stands for. */
    bool IsShown() const { return mShown; }

private:
    void Finish();
    void ShowFrame();
    // The step period at the current speed minus spentMs, in the timer's range.
    int TickPeriod(double spentMs = 0.0) const;
    std::string TargetName() const;

    DeclarativeUI::SmartComponent* mComponent;
    bool mEnabled = true;
    int32_t mTimeMs;
    int32_t mNbStep;
    uint32_t mEasing;
    bool mReverse;
    bool mDrawAsImage;
    std::string mType;
    std::string mImgPath;
    std::string mImgExt;
    float mAlphaBegin;
    float mAlphaEnd;
    bool mTrigOnSignal;
    bool mTrigEvenOnFirstTime;
    bool mLoop;
    bool mRealTime;
    bool mResetStepAtEnd;
    bool mPreloadImages;

    // Steady-clock nanoseconds of the transition's start, or of the last step once the speed
    // was set (real-time transitions keep their start).
    int64_t mStartTime = 0;
    float mRelativeSpeed = 1.0f;
    bool mSpeedWasSet = false;
    bool mFirstVoteDone = false;
    int32_t mStep = 0;
    bool mShown = false;
    bool mCancelled = false;
    bool mPendingShown = false;

    boost::signals2::signal<void()> mStarted;
    boost::signals2::signal<void()> mEnded;
    boost::signals2::signal<void()> mLastStep;
    /** Expires with the object: a slot of its own signals may delete it (a rebuilt GUI), so
        nothing of it is read after an emission unless this still lives. */
    std::shared_ptr<char> mAlive = std::make_shared<char>();
};
} // namespace Kestavo::JuceKestavoLib
