/*
 * Builds status bars bound to parameters and turns parameter changes into calls on the bar. Create
 * checks the kind of each parameter it gives a role before assigning that role; Update later uses
 * the roles to tell progress from status text. Update stores the new value first, then decides
 * from progress and text together whether to show, keep or hide the bar.
 */
#include "widgets/frame/StatusBarControlled.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/frame/FrameWidgetHelpers.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
template <class Bar>
StatusBarControlled<Bar>::StatusBarControlled(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids)
    : Bar(name)
    , IViewControlled(generator, ids, this)
{
}

template <class Bar>
std::unique_ptr<StatusBarControlled<Bar>> StatusBarControlled<Bar>::Create(
    const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
    const DeclarativeUI::ParamAttributes& params, const std::vector<int32_t>& ids)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const int32_t timeToHide =
        ReadOptionalNumberAttribute<int32_t>("time-to-hide", node, style, kDefaultTimeToHideMs,
                                             std::numeric_limits<int32_t>::max(), &constants);
    const bool closeOnHide = ReadBoolAttribute("close-on-hide", node, style, false, constants);

    // Must come before the controller checks and ids.front(), which need at least one id.
    if (ids.empty())
    {
        KESTAVO_THROW("StatusBar first param should be a float (Progress)");
    }
    auto bar =
        std::make_unique<StatusBarControlled>(name, shared.GetParameterControllerGenerator(), ids);
    bar->mTimeToHide = timeToHide;
    // A data length above 0 marks a data parameter, so the progress needs 0 here and the status
    // below needs more than 0.
    if (bar->GetControllerChecked(0).GetDataLength() > 0)
    {
        KESTAVO_THROW("StatusBar first param should be a float (Progress)");
    }
    bar->mProgressParamId = ids.front();
    if (ids.size() == 2)
    {
        if (bar->GetControllerChecked(1).GetDataLength() <= 0)
        {
            KESTAVO_THROW("StatusBar second param should be a data (Status)");
        }
        bar->mStatusParamId = ids[1];
    }
    bar->SetCloseOnHide(closeOnHide);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *bar, false);
    DeclarativeUI::RegisterParamTooltip(bar.get(), *bar, shared.GetParamTooltipManager(), params);
    return bar;
}

template <class Bar> void StatusBarControlled<Bar>::UpdateViewFromModel(int32_t id)
{
    this->GuardCallback("UpdateViewFromModel", [this, id] { Update(id); });
}

// An id without a role changes no value but still refreshes a visible bar. The -1 tests keep an
// unset role from matching. Members of Bar need "this->" because it is a dependent base.
template <class Bar> void StatusBarControlled<Bar>::Update(int32_t id)
{
    if (id != -1 && id == mProgressParamId)
    {
        this->mProgress = static_cast<double>(GetController(id).GetValue());
    }
    else if (id != -1 && id == mStatusParamId)
    {
        this->mStatusText = TextOfData(GetController(id).GetDataAsString());
    }
    // The value is already stored, so a bar that is invisible now uses it at the next change after
    // it becomes visible.
    if (!this->isVisible())
    {
        return;
    }
    const double progress = this->mProgress;
    const auto hideLater = [this]
    {
        // A running timer is left alone, so repeated updates with an empty status do not postpone
        // the hiding.
        if (!this->isTimerRunning(IStatusBar::kHideTimer))
        {
            this->repaint();
            this->startTimer(IStatusBar::kHideTimer, mTimeToHide);
        }
    };
    if (progress > 0.0 && progress < 1.0)
    {
        this->ShowStatus(&this->mProgress, true, this->mStatusText);
    }
    else if (this->mStatusText.empty())
    {
        hideLater();
    }
    else
    {
        // Progress 0 with text stays on display; progress 1 with text shows it and then starts the
        // timer. ShowStatus has to come first, since StatusBar's version stops a running hide
        // timer when it replaces its bar.
        this->ShowStatus(&this->mProgress, false, this->mStatusText);
        if (!(progress < 1.0))
        {
            hideLater();
        }
    }
    this->repaint();
}

// The member definitions live in this source file, so another Bar type needs its own line here and
// in the header, or linking fails.
template class StatusBarControlled<StatusBar>;
template class StatusBarControlled<ProgressBar>;
template class StatusBarControlled<CircularStatusBar>;
} // namespace Kestavo::JuceKestavoLib
