#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"

#include <deque>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * A file dialog that shows nothing: it records every request and answers the files queued by the
 * test, in order; with nothing queued it answers a cancel. Install it with Runner(), which refers
 * to this object: keep it alive while the widget may ask.
 */
class ScriptedFileChooser
{
public:
    using Request = JuceKestavoLib::DeclarativeUI::FileChooserRequest;

    /** The next dialog answers these files (none: a cancel). */
    void Answer(juce::Array<juce::File> files) { mAnswers.push_back(std::move(files)); }

    void AnswerCancel() { mAnswers.emplace_back(); }

    JuceKestavoLib::DeclarativeUI::FileChooserRunner Runner()
    {
        return [this](const Request& request)
        {
            mRequests.push_back(request);
            if (mAnswers.empty())
            {
                return juce::Array<juce::File>();
            }
            auto files = std::move(mAnswers.front());
            mAnswers.pop_front();
            return files;
        };
    }

    const std::vector<Request>& Requests() const { return mRequests; }

private:
    std::deque<juce::Array<juce::File>> mAnswers;
    std::vector<Request> mRequests;
};
} // namespace Kestavo::TestSupport
