#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "ILogListener.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The log view ("logger_output"): the program's log lines as the logger formats them, in a text
 * editor that fills the component, each line coloured by the level word it contains. The view is
 * the logger's line listener while it lives. Lines arrive on whatever thread logs; they wait in a
 * short queue (lines beyond its bound are counted, and the view says how many it missed) and the
 * message thread moves them into the document on a steady beat of kFlushIntervalMs, counted from
 * the end of the last move: a logger that never pauses cannot keep the message thread in the view.
 * The document keeps the last kMaxLines lines.
 */
class LoggerOutputView : public DeclarativeUI::SmartComponent,
                         public ILogListener,
                         private juce::Timer
{
public:
    /** Colours a document line by line: each line (with its line break) is one token whose type
        is the last level name it contains, in table order, or the previous line's type. */
    class CodeTok : public juce::CodeTokeniser
    {
    public:
        /** The level names in type order, as the logger writes them. */
        static constexpr std::array<const char*, 7> kTypeNames = {
            "debug", "info", "notice", "warning", "error", "except", "assert"};
        static constexpr std::array<uint32_t, 7> kTypeColours = {
            0xff0000ffu, 0xff000000u, 0xff000000u, 0xffffa500u,
            0xffff0000u, 0xff800080u, 0xffff0000u};

        int readNextToken(juce::CodeDocument::Iterator& source) override;
        juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    private:
        int mType = 0;
        // The line being read, as far as the level names go (they are ASCII); kept between
        // lines so that reading a whole document does not allocate per line.
        std::string mLine;
    };

    /** The lines the document keeps; older ones are dropped. */
    static constexpr int kMaxLines = 10000;
    /** The lines that may wait for the message thread; more are counted and dropped. */
    static constexpr size_t kMaxPendingLines = 2000;
    /** The pause between two moves of the queued lines into the document. */
    static constexpr int kFlushIntervalMs = 50;

    explicit LoggerOutputView(const std::string& name);
    ~LoggerOutputView() override;

    /** Makes the view and registers it as the logger's line listener. */
    static std::unique_ptr<LoggerOutputView> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    /** @thread any: queues the line; never waits for the message thread. */
    void OnLogLine(const std::string& line) override;

    /** Moves the queued lines into the document now. @thread message */
    void FlushPendingLines();

    juce::CodeDocument& GetDocument() { return mDocument; }

    juce::CodeEditorComponent& GetEditor() { return mEditor; }

    CodeTok& GetTokeniser() { return mTokeniser; }

    void LayoutChildren() override;

private:
    void timerCallback() override;

    juce::CodeDocument mDocument;
    CodeTok mTokeniser;
    juce::CodeEditorComponent mEditor;

    std::mutex mPendingMutex;
    std::vector<std::string> mPending;
    size_t mDropped = 0;
};
} // namespace Kestavo::JuceKestavoLib
