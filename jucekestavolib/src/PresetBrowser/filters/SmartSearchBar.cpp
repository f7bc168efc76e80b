/*
 * Delays typing into search signals. A text change reaches TextChanged through OnTextApplied,
 * which restarts the search timer and reports emptiness at once; timerCallback later runs the
 * search hook and then the two search signals. Return uses a second, longer timer, so its hook
 * follows a search that is already pending. Hooks and signal receivers may delete the bar, so code
 * that goes on after one asks a BailOutChecker first.
 */
#include "PresetBrowser/filters/SmartSearchBar.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
SmartSearchBar::SmartSearchBar(const std::string& name, const TextBoxAttributes& attributes)
    : TextBox(name, attributes)
{
    mEditor.addKeyListener(this);
    SetInputRestrictions(kMaxLength, kLimitedCharacters);
}

SmartSearchBar::~SmartSearchBar()
{
    // No search signal may leave a bar that is being destroyed.
    stopTimer(kSearchTimer);
    stopTimer(kReturnTimer);
    // The editor belongs to the base and outlives this destructor body, so it has to drop its
    // pointer to the listener now.
    mEditor.removeKeyListener(this);
}

std::unique_ptr<SmartSearchBar> SmartSearchBar::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    TextBoxAttributes attributes = GetTextBoxAttribute(node, shared);
    attributes.mEditable = true;
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const std::optional<int32_t> delay =
        ReadBoundedIntAttribute("refresh-delay", node, style, shared.GetDoubleConstants(),
                                std::numeric_limits<int32_t>::max());
    // Negative delays are refused here; 0 is accepted.
    if (delay && *delay < 0)
    {
        KESTAVO_THROW("attribute refresh-delay out of range: " + std::to_string(*delay));
    }
    auto bar = std::make_unique<SmartSearchBar>(name, attributes);
    bar->SetRefreshDelay(delay.value_or(kDefaultRefreshDelayMs));
    return bar;
}

void SmartSearchBar::TextChanged()
{
    // Restarting makes the delay run from the last change: with 400 ms, changes at 0, 100 and 200
    // ms give one search at about 600 ms.
    stopTimer(kSearchTimer);
    startTimer(kSearchTimer, mRefreshDelayMs);
    EmitOwn("IsEmpty", mIsEmpty, GetBoxText().empty() ? 1 : 0);
}

void SmartSearchBar::OnTextApplied()
{
    // The delayed signals take the place of the listeners' text-changed notification.
    if (!mClearing)
    {
        TextChanged();
    }
}

void SmartSearchBar::ClearSearchBar()
{
    // While the flag is up OnTextApplied does nothing, so IsEmpty goes out once, from below, even
    // when the text was already empty.
    mClearing = true;
    SetText("");
    mClearing = false;
    const juce::Component::BailOutChecker checker(this);
    EmitOwn("IsEmpty", mIsEmpty, 1);
    if (checker.shouldBailOut())
    {
        return;
    }
    stopTimer(kSearchTimer);
    startTimer(kSearchTimer, mRefreshDelayMs);
}

// With the default delay, a change at 0 ms and Return at 10 ms fire at about 400 and 415 ms. With
// no change pending, Return still waits its 405 ms.
void SmartSearchBar::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // Expires after a pending search update, whose timer has the shorter interval.
    startTimer(kReturnTimer, mRefreshDelayMs + kReturnExtraMs);
    TextBox::textEditorReturnKeyPressed(editor);
}

void SmartSearchBar::timerCallback(int timerId)
{
    const juce::Component::BailOutChecker checker(this);
    if (timerId == kSearchTimer)
    {
        // MultiTimer timers repeat, so each is stopped at its first expiry. Stopping before the
        // hook also leaves alone a timer that the hook starts again.
        stopTimer(kSearchTimer);
        OnSearchTextChanged();
        if (checker.shouldBailOut())
        {
            return;
        }
        EmitOwn("SearchChanged", mSearchChanged);
        if (checker.shouldBailOut())
        {
            return;
        }
        EmitOwn("SearchChangedString", mSearchChangedString, GetBoxText());
        return;
    }
    if (timerId == kReturnTimer)
    {
        stopTimer(kReturnTimer);
        OnReturnPressed();
    }
}

bool SmartSearchBar::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // A true result would keep the key from the editor.
    return DeclarativeUI::SmartComponent::keyPressed(key);
}

bool SmartSearchBar::CreateSignalOnDemand(const std::string& name)
{
    if (name == "SearchChanged")
    {
        RegisterSignal(name, mSearchChanged.get());
        return true;
    }
    if (name == "SearchChangedString")
    {
        RegisterSignal(name, mSearchChangedString.get());
        return true;
    }
    if (name == "IsEmpty")
    {
        RegisterSignal(name, mIsEmpty.get());
        return true;
    }
    return TextBox::CreateSignalOnDemand(name);
}

bool SmartSearchBar::CreateSlotOnDemand(const std::string& name)
{
    if (name == "ClearSearchBar")
    {
        RegisterSlot<void()>(name,
                             [this]
                             {
                                 try
                                 {
                                     // An exception ends as a log entry inside the slot and does
                                     // not reach the code that called it.
                                     ClearSearchBar();
                                 }
                                 catch (const std::exception& error)
                                 {
                                     CLog::Log("gui", LogLevel::Error, "[SmartSearchBar] ",
                                               getName().toStdString(),
                                               ": slot ClearSearchBar failed: ", error.what());
                                 }
                             });
        return true;
    }
    return TextBox::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
