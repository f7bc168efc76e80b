/*
 * Runs a cycle of request and answer between the message bar and its two bound parameters.
 * WatchParameter stores a widget with its texts and starts a timer; each tick passes through
 * Refresh, which rereads the value and writes the request, and a change of the second parameter
 * passes through Respond, which stores the answer and shows it if it is complete. ShowMessage and
 * ShowPopup then merge, replace or drop what others want shown. They decide by mEngineText, which
 * doubles as state: empty, waiting, ending in "@" or complete.
 */
#include "widgets/frame/MessageManagerControlled.h"

#include "widgets/frame/FrameWidgetHelpers.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::ControlledParamInfo;
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;

namespace
{
bool EndsWithAt(const std::string& text)
{
    return !text.empty() && text.back() == '@';
}
} // namespace

MessageManagerControlled::MessageManagerControlled(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids)
    : MessageManager(name)
    , IViewControlled(generator, ids, this)
{
}

MessageManagerControlled::~MessageManagerControlled()
{
    stopTimer(kRefreshTimer);
}

void MessageManagerControlled::WatchParameter(IViewControlled* widget)
{
    if (widget != nullptr)
    {
        const int32_t id = widget->GetController(-1).GetParamId();
        // Compared by id, so a second widget bound to the same parameter does not replace the
        // first, and an answer already received is kept.
        if (id == mWatchedParamId && !IsWatchedGone())
        {
            return;
        }
        SmartComponent* component = widget->GetOwner();
        if (component == nullptr)
        {
            // Without its component the widget's end could not be seen: it is not watched.
            return;
        }
        // Read everything before anything changes: a throwing widget leaves the bar as it was.
        std::string title = widget->GetParamTitle(id);
        std::string display = widget->GetParamName(id);
        std::string value = widget->GetParamValueString(id);
        mWatched = widget;
        mWatchedComponent = component;
        mWatchedParamId = id;
        // Neither empty nor ending in "@", so until an answer comes ShowPopup shows nothing and
        // ShowMessage shows text in mode 1 only.
        mEngineText = kWaitingForEngine;
        mTitle = std::move(title);
        mDisplayText = std::move(display);
        mValueText = std::move(value);
        startTimer(kRefreshTimer, kRefreshMs);
        return;
    }
    StopWatching();
}

void MessageManagerControlled::StopWatching()
{
    // Cleared before ShowMessage is called below: with the id at -1 and no engine text it blanks
    // the description instead of completing an old answer.
    mWatched = nullptr;
    mWatchedComponent = nullptr;
    mWatchedParamId = -1;
    mEngineText.clear();
    mValueText.clear();
    mDisplayText.clear();
    if (!IsPopupActive() && !IsTextPopupActive())
    {
        ShowMessage({});
    }
    if (IsShowingSomething())
    {
        HideMessage();
    }
    stopTimer(kRefreshTimer);
}

void MessageManagerControlled::timerCallback(int timerId)
{
    if (timerId != kRefreshTimer)
    {
        MessageManager::timerCallback(timerId);
        return;
    }
    GuardCallback("timerCallback", [this] { Refresh(); });
}

void MessageManagerControlled::Refresh()
{
    // Has to come before mWatched is used, as that is a plain pointer and only the component's
    // pointer turns null on deletion.
    if (IsWatchedGone())
    {
        StopWatching();
        return;
    }
    mValueText = mWatched != nullptr ? mWatched->GetParamValueString(mWatchedParamId) : "";
    if (GetEntryCount() > 0)
    {
        // The id travels as a float, which holds whole numbers exactly up to 16777216.
        SetValue(GetParamIdFromIdx(0), static_cast<float>(mWatchedParamId), false);
    }
}

void MessageManagerControlled::UpdateViewFromModel(int32_t id)
{
    GuardCallback("UpdateViewFromModel", [this, id] { Respond(id); });
}

void MessageManagerControlled::Respond(int32_t id)
{
    // The count is tested before the second entry is asked for. An answer that arrives after
    // watching ended is dropped by the first test.
    if (mWatchedParamId == -1 || GetEntryCount() < 2 || id != GetParamIdFromIdx(1))
    {
        return;
    }
    if (IsWatchedGone())
    {
        StopWatching();
        return;
    }
    mEngineText = TextOfData(GetController(id).GetDataAsString());
    // An incomplete answer is stored without being shown; the next ShowMessage in mode 0 or
    // ShowPopup uses it.
    if (mEngineText.empty() || EndsWithAt(mEngineText))
    {
        return;
    }
    if (IsPopupActive() || IsTextPopupActive())
    {
        ControlledParamInfo record;
        record.mParamId = mWatchedParamId;
        record.mTitle = mTitle;
        record.mValueText = mEngineText;
        record.mFlags = 0;
        record.mValueString = mValueText;
        record.mName = mDisplayText;
        auto* anchor = dynamic_cast<SmartComponent*>(mWatchedComponent->GetTooltip().mContainer);
        // The bar's own: this one would drop a record whose engine text is complete.
        MessageManager::ShowPopup({record}, anchor);
        if (GetShowDescription() == 0 && HasParent())
        {
            SetDescriptionText(mTitle);
            EmitShowingTooltip(1);
        }
    }
    else if (GetShowDescription() == 0)
    {
        if (HasParent())
        {
            SetDescriptionText(mTitle + ": " + mEngineText);
        }
        EmitShowingTooltip(1);
    }
}

void MessageManagerControlled::ShowMessage(const std::string& text)
{
    const bool canShow = HasParent() && !IsHoldRunning();
    const int32_t mode = GetShowDescription();
    if (mode == 0 && EndsWithAt(mEngineText))
    {
        // "Gain@" with the text "x" becomes "Gain, x". This happens even when nothing can be
        // shown, and the text then no longer counts as incomplete.
        mEngineText.back() = text.empty() ? ' ' : ',';
        mEngineText += " " + text;
        if (canShow)
        {
            SetDescriptionText(mEngineText);
            EmitShowingTooltip(1);
        }
        return;
    }
    if (mode == 2 && !mEngineText.empty() && mEngineText != kWaitingForEngine)
    {
        if (canShow)
        {
            SetDescriptionText(mTitle + ": " + mEngineText +
                               (text.empty() ? std::string() : " [" + text + "]"));
            EmitShowingTooltip(1);
        }
        return;
    }
    if ((mWatchedParamId == -1 || mEngineText.empty() || mode == 1) && canShow)
    {
        SetDescriptionText(text);
        EmitShowingTooltip(1);
    }
}

void MessageManagerControlled::ShowPopup(const Records& records, SmartComponent* anchor)
{
    if (EndsWithAt(mEngineText))
    {
        ControlledParamInfo engine;
        engine.mParamId = mWatchedParamId;
        engine.mTitle = mTitle;
        // The "@" is cut from the copy alone, so the stored answer stays incomplete and leads the
        // next popup too. The size is at least 1 here.
        engine.mValueText = mEngineText.substr(0, mEngineText.size() - 1);
        engine.mFlags = 0;
        Records longer;
        longer.reserve(records.size() + 1);
        longer.push_back(std::move(engine));
        longer.insert(longer.end(), records.begin(), records.end());
        MessageManager::ShowPopup(longer, anchor);
        return;
    }
    if (mWatchedParamId == -1 || mEngineText.empty())
    {
        MessageManager::ShowPopup(records, anchor);
    }
}
} // namespace Kestavo::JuceKestavoLib
