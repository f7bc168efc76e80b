#pragma once

#include "widgets/basic/TextBox.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The one-line search field ("smartsearchbar"): a TextBox that reports its text a refresh delay
 * after the last change ("SearchChanged", "SearchChangedString"), at once whether it is empty
 * ("IsEmpty" 1 or 0), and Return 5 ms after that delay, so a pending search runs first. Typing
 * is restricted to 32 characters of the name set; keys typed in the editor go through the
 * smart component's key handling. The box's own text-changed notification of its listeners is
 * replaced by the delayed signals. @thread message
 */
class SmartSearchBar : public TextBox, public juce::MultiTimer, public juce::KeyListener
{
public:
    static constexpr int kSearchTimer = 0;
    static constexpr int kReturnTimer = 1;
    static constexpr int32_t kDefaultRefreshDelayMs = 400;
    static constexpr int32_t kReturnExtraMs = 5;
    static constexpr int32_t kMaxLength = 32;

    SmartSearchBar(const std::string& name, const TextBoxAttributes& attributes);
    ~SmartSearchBar() override;

    /** The "smartsearchbar" element: the text box attributes with "editable" forced on, and
        "refresh-delay" (milliseconds, 0 to 2147483647, default 400). Failures are CException. */
    static std::unique_ptr<SmartSearchBar> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void SetRefreshDelay(int32_t milliseconds) { mRefreshDelayMs = milliseconds; }

    int32_t GetRefreshDelay() const { return mRefreshDelayMs; }

    // TextBox.
    void OnTextApplied() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    /** The search bar of the browser fills these; nothing here. */
    virtual void OnSearchTextChanged() {}

    virtual void OnReturnPressed() {}

    void ClearSearchBar();

    // juce::MultiTimer.
    void timerCallback(int timerId) override;

    // juce::KeyListener: the editor's keys go through the smart component's handling.
    using juce::Component::keyPressed;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

private:
    void TextChanged();

    /** Set while ClearSearchBar empties the text: it reports the change itself. */
    bool mClearing = false;
    int32_t mRefreshDelayMs = kDefaultRefreshDelayMs;
    std::unique_ptr<VoidSignal> mSearchChanged = std::make_unique<VoidSignal>();
    std::unique_ptr<StringSignal> mSearchChangedString = std::make_unique<StringSignal>();
    std::unique_ptr<IntSignal> mIsEmpty = std::make_unique<IntSignal>();
};
} // namespace Kestavo::JuceKestavoLib
