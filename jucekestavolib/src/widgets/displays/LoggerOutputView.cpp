#include "widgets/displays/LoggerOutputView.h"

#include "CLog.h"
#include "lookandfeel/JuceText.h"

#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
int LoggerOutputView::CodeTok::readNextToken(juce::CodeDocument::Iterator& source)
{
    mLine.clear();
    while (!source.isEOF() && source.peekNextChar() != '\n')
    {
        const juce::juce_wchar c = source.nextChar();
        mLine.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    for (size_t type = 0; type < kTypeNames.size(); ++type)
    {
        if (mLine.find(kTypeNames[type]) != std::string::npos)
        {
            mType = static_cast<int>(type);
        }
    }
    // Past the line break (nothing at the end of the document).
    source.skip();
    return mType;
}

juce::CodeEditorComponent::ColourScheme LoggerOutputView::CodeTok::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;
    for (size_t type = 0; type < kTypeNames.size(); ++type)
    {
        scheme.set(ToJuceString(kTypeNames[type]), juce::Colour(kTypeColours[type]));
    }
    return scheme;
}

LoggerOutputView::LoggerOutputView(const std::string& name)
    : SmartComponent(name)
    , mEditor(mDocument, &mTokeniser)
{
    addAndMakeVisible(mEditor);
    startTimer(kFlushIntervalMs);
}

LoggerOutputView::~LoggerOutputView()
{
    // Waits for calls in flight on other threads: after it no thread touches this view.
    CLog::GetInstance().RemoveListener(this);
    stopTimer();
}

std::unique_ptr<LoggerOutputView> LoggerOutputView::Create(const XmlNode* /*node*/,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& /*shared*/)
{
    auto view = std::make_unique<LoggerOutputView>(name);
    CLog::GetInstance().SetListener(view.get());
    return view;
}

void LoggerOutputView::OnLogLine(const std::string& line)
{
    {
        const std::lock_guard<std::mutex> lock(mPendingMutex);
        if (mPending.size() >= kMaxPendingLines)
        {
            ++mDropped;
            return;
        }
        mPending.push_back(line);
    }
}

void LoggerOutputView::timerCallback()
{
    FlushPendingLines();
    // The next beat counts from now: a move that took longer than the beat does not queue
    // another one straight behind it.
    startTimer(kFlushIntervalMs);
}

void LoggerOutputView::FlushPendingLines()
{
    std::vector<std::string> lines;
    size_t dropped = 0;
    {
        const std::lock_guard<std::mutex> lock(mPendingMutex);
        lines.swap(mPending);
        dropped = std::exchange(mDropped, 0);
    }
    if (lines.empty() && dropped == 0)
    {
        return;
    }
    // Joined as UTF-8 first: appending to a juce::String copies the whole text every time.
    std::string text;
    if (dropped > 0)
    {
        text += "[log view] " + std::to_string(dropped) +
                " log lines were dropped while the view was busy\n";
    }
    for (const std::string& line : lines)
    {
        text += line;
    }
    // Inserted at the caret, which follows the end of the log.
    mEditor.moveCaretToEnd(false);
    mEditor.insertTextAtCaret(ToJuceString(text));
    const int lineCount = mDocument.getNumLines();
    if (lineCount > kMaxLines)
    {
        const juce::CodeDocument::Position keptStart(mDocument, lineCount - kMaxLines, 0);
        mDocument.deleteSection(0, keptStart.getPosition());
        mEditor.moveCaretToEnd(false);
    }
    // A log is not edited: keeping undo steps of every line would only hold memory.
    mDocument.getUndoManager().clearUndoHistory();
}

void LoggerOutputView::LayoutChildren()
{
    mEditor.setBounds(0, 0, getWidth(), getHeight());
}
} // namespace Kestavo::JuceKestavoLib
