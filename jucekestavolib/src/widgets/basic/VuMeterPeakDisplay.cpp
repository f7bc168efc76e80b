/*
 * Turns several level parameters into one line of text. A level update stores its value and may
 * start a hold timer; the text is rewritten when the timer ends, at a double click, or at once
 * when the level is near full scale. The reset mode parameter arrives through the same
 * UpdateViewFromModel and sets mAutoReset and mResetTimeMs, which decide whether a later level
 * update starts the timer.
 */
#include "widgets/basic/VuMeterPeakDisplay.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Levels from here up are shown without waiting for the hold. The text "CLIP" still needs exactly
// 1.0.
constexpr float kPeakDisplayClipLevel = 0.999f;

// Builds the list for the IViewControlled base, which is initialised before the members: levels
// {7, 8} with reset mode 3 give {7, 8, 3}, and -1 adds nothing.
std::vector<int32_t> BoundIds(const std::vector<int32_t>& levels, int32_t resetMode)
{
    std::vector<int32_t> ids = levels;
    if (resetMode != -1)
    {
        ids.push_back(resetMode);
    }
    return ids;
}
} // namespace

VuMeterPeakDisplay::VuMeterPeakDisplay(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& levels, int32_t resetMode)
    : SmartComponent(name)
    , IViewControlled(generator, BoundIds(levels, resetMode), this)
    , mLevelParamIds(levels)
    , mResetModeParamId(resetMode)
{
}

VuMeterPeakDisplay::~VuMeterPeakDisplay()
{
    // Stopped here because the members that timerCallback uses are gone before the juce::Timer
    // base is destroyed.
    stopTimer();
}

std::unique_ptr<VuMeterPeakDisplay> VuMeterPeakDisplay::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    if (params.mIds.empty())
    {
        KESTAVO_THROW("vumeterpeak " + name + ": needs at least one level parameter");
    }
    // With levels {7, 8}, a main parameter of 3 becomes the reset mode, while a main parameter of
    // 7 is just the first level and gives -1.
    const int32_t resetMode =
        params.mMainParamId != -1 && params.mMainParamId != params.mIds.front()
            ? params.mMainParamId
            : -1;
    auto display = std::make_unique<VuMeterPeakDisplay>(
        name, shared.GetParameterControllerGenerator(), params.mIds, resetMode);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *display, false);
    DeclarativeUI::RegisterParamTooltip(display.get(), *display, shared.GetParamTooltipManager(),
                                        params);
    display->RefreshText();
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // The current hold is passed as the fallback, so an element without the attribute keeps it.
    // The attribute sets the length alone; mAutoReset is turned on by the reset mode parameter.
    display->mResetTimeMs =
        ReadOptionalNumberAttribute<int32_t>("reset-time", node, style, display->mResetTimeMs,
                                             std::numeric_limits<int32_t>::max(), &constants);
    display->mDisplayDb = ReadBoolAttribute("display-dB", node, style, true, constants);
    return display;
}

std::string VuMeterPeakDisplay::FormatPeak(float value, bool displayDb)
{
    // Written as a negated test so that NaN also gives "-inf", as do zero and negative values,
    // which have no logarithm to print.
    if (!(value > 0.0f))
    {
        return "-inf";
    }
    if (value == 1.0f)
    {
        return "CLIP";
    }
    // For 0.5 this is -6.02, printed as "-6.0 dB". The range of float keeps finite results between
    // about -897 and 771, so the 64 characters below are ample.
    const double decibels = 20.0 * std::log10(static_cast<double>(value));
    // Printed without the locale: hosts change LC_NUMERIC.
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof(text), decibels, std::chars_format::fixed, 1);
    std::string result(text, written.ptr);
    if (displayDb)
    {
        result += " dB";
    }
    return result;
}

void VuMeterPeakDisplay::RefreshText()
{
    SetText(FormatPeak(mShownValue, mDisplayDb));
    repaint();
}

void VuMeterPeakDisplay::RecomputePeak()
{
    // Starting from 0 means negative levels never show as the peak.
    float peak = 0.0f;
    for (const int32_t id : mLevelParamIds)
    {
        peak = std::max(peak, GetController(id).GetValue());
    }
    mShownValue = peak;
    RefreshText();
}

void VuMeterPeakDisplay::timerCallback()
{
    GuardCallback("timerCallback",
                  [this]
                  {
                      // Makes the repeating JUCE timer fire once per hold. The levels are read at
                      // this moment, so a peak that came and went during the hold is not shown.
                      stopTimer();
                      RecomputePeak();
                  });
}

void VuMeterPeakDisplay::mouseDoubleClick(const juce::MouseEvent&)
{
    GuardCallback("mouseDoubleClick", [this] { RecomputePeak(); });
}

void VuMeterPeakDisplay::UpdateViewFromModel(int32_t id)
{
    GuardCallback("UpdateViewFromModel",
                  [this, id]
                  {
                      if (id == mResetModeParamId && id != -1)
                      {
                          // Assumed on for items 2 and 3; the other branches take it back. No item
                          // starts the timer here: a new hold begins with the next level update.
                          mAutoReset = true;
                          switch (GetController(id).GetItemIndex())
                          {
                              case 0:
                                  mAutoReset = false;
                                  mResetTimeMs = 0;
                                  stopTimer();
                                  break;
                              case 2:
                                  mResetTimeMs = 1500;
                                  break;
                              case 3:
                                  mResetTimeMs = 3000;
                                  break;
                              default:
                                  // The hold and a running timer are left as they are, so a
                                  // countdown already under way still refreshes the text once.
                                  mAutoReset = false;
                                  break;
                          }
                          return;
                      }
                      // This holds the level that just changed, not the largest, and the text is
                      // left alone for now. With levels 0.2 and 0.6, an update of the first stores
                      // 0.2 until RecomputePeak puts 0.6 in its place.
                      mShownValue = GetController(id).GetValue();
                      if (mShownValue >= kPeakDisplayClipLevel)
                      {
                          // Drops the pending refresh, so the full-scale reading stays for a whole
                          // hold after the next lower update.
                          stopTimer();
                          RefreshText();
                      }
                      else if (mAutoReset && !isTimerRunning() && mResetTimeMs > 0)
                      {
                          startTimer(mResetTimeMs);
                      }
                  });
}
} // namespace Kestavo::JuceKestavoLib
