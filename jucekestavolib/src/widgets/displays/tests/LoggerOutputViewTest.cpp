#include "widgets/displays/LoggerOutputView.h"

#include "CLog.h"
#include "LogCapture.h"
#include "TestPictures.h"
#include "TestUiBuilder.h"
#include "Utf8Text.h"
#include "widgets/displays/DisplayWidgets.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::LoggerOutputViewTest
{
namespace
{
using JuceKestavoLib::LoggerOutputView;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// A 400 x 300 log view "Log" built from GUI XML, with every category enabled by a capture.
class LoggerOutputViewTest : public ::testing::Test
{
protected:
    LoggerOutputViewTest()
    {
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
    }

    ~LoggerOutputViewTest() override { mRoot.DeleteAllSmartChildren(); }

    LoggerOutputView& Build()
    {
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build(R"(<gui><logger_output title="Log" x="0" y="0" w="400" h="300"/></gui>)");
        auto* view = dynamic_cast<LoggerOutputView*>(mBuilder->Find("Log"));
        if (view == nullptr)
        {
            throw std::runtime_error("no log view");
        }
        view->LayoutChildren();
        // The build logs lines of its own; each test starts from an empty log.
        view->FlushPendingLines();
        view->GetDocument().replaceAllContent({});
        return *view;
    }

    // The token type of every line of the document, read from its start by a fresh tokeniser.
    static std::vector<int> LineTypes(juce::CodeDocument& document)
    {
        LoggerOutputView::CodeTok tokeniser;
        juce::CodeDocument::Iterator source(document);
        std::vector<int> types;
        while (!source.isEOF())
        {
            types.push_back(tokeniser.readNextToken(source));
        }
        return types;
    }

    static std::vector<std::string> Lines(juce::CodeDocument& document)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < document.getNumLines(); ++i)
        {
            const juce::String line = document.getLine(i).trimEnd();
            if (line.isNotEmpty())
            {
                lines.push_back(line.toStdString());
            }
        }
        return lines;
    }

    static void PumpUntil(const std::function<bool()>& condition)
    {
        const juce::uint32 end = juce::Time::getMillisecondCounter() + 10000;
        while (!condition() && juce::Time::getMillisecondCounter() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::LogCapture mCapture;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};

TEST_F(LoggerOutputViewTest, EachLineTakesTheColourOfTheLastLevelWordItHolds)
{
    LoggerOutputView& view = Build();
    for (const char* line :
         {"starting up\n", "still starting\n", "a warning here\n", "no level word\n",
          "info and error on one line\n", "an except line\n", "\n", "debug again\n"})
    {
        view.OnLogLine(line);
    }
    view.FlushPendingLines();
    // Blue before any level word; a line without one keeps the line before's colour (the empty
    // line after the last line break too).
    EXPECT_EQ(LineTypes(view.GetDocument()), (std::vector<int>{0, 0, 3, 3, 4, 5, 5, 0, 0}));

    const juce::CodeEditorComponent::ColourScheme scheme =
        view.GetTokeniser().getDefaultColourScheme();
    ASSERT_EQ(scheme.types.size(), 7);
    const std::vector<std::pair<const char*, juce::uint32>> expected = {
        {"debug", 0xff0000ffu},   {"info", 0xff000000u},  {"notice", 0xff000000u},
        {"warning", 0xffffa500u}, {"error", 0xffff0000u}, {"except", 0xff800080u},
        {"assert", 0xffff0000u}};
    for (int type = 0; type < 7; ++type)
    {
        EXPECT_EQ(scheme.types.getReference(type).name, expected[static_cast<size_t>(type)].first);
        EXPECT_EQ(scheme.types.getReference(type).colour.getARGB(),
                  expected[static_cast<size_t>(type)].second);
    }
}

TEST_F(LoggerOutputViewTest, TheLoggersLinesAppearColouredInThePaintedEditor)
{
    LoggerOutputView& view = Build();
    ASSERT_EQ(CLog::GetInstance().GetListener(), &view);
    CLog::Log("gui", LogLevel::Warning, "WWWWWWWWWWWWWWWWWWWWWWWW");
    CLog::Log("gui", LogLevel::Error, "EEEEEEEEEEEEEEEEEEEEEEEE");
    PumpUntil([&] { return view.GetDocument().getNumLines() >= 3; });
    const std::vector<std::string> lines = Lines(view.GetDocument());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("| gui"), std::string::npos) << "as the logger formatted it";
    EXPECT_NE(lines[0].find("| warning | WWWW"), std::string::npos) << lines[0];

    view.GetEditor().setColour(juce::CodeEditorComponent::backgroundColourId, juce::Colours::white);
    const juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
    // Kept for a look: the picture of the view as the editor paints it.
    const juce::File shot =
        juce::File(Kestavo::TestSupport::TestPicture("veltrane-logger-output.png").string());
    shot.deleteFile();
    {
        juce::FileOutputStream out(shot);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    // Count text pixels of each line's colour in the line's band.
    const int lineHeight = view.GetEditor().getLineHeight();
    const auto countNear = [&](int line, juce::Colour colour)
    {
        int count = 0;
        for (int y = line * lineHeight; y < (line + 1) * lineHeight; ++y)
        {
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const juce::Colour pixel = picture.getPixelAt(x, y);
                if (std::abs(pixel.getRed() - colour.getRed()) < 24 &&
                    std::abs(pixel.getGreen() - colour.getGreen()) < 24 &&
                    std::abs(pixel.getBlue() - colour.getBlue()) < 24)
                {
                    ++count;
                }
            }
        }
        return count;
    };
    EXPECT_GT(countNear(0, juce::Colour(0xffffa500u)), 20) << "the warning line is orange";
    EXPECT_EQ(countNear(0, juce::Colour(0xffff0000u)), 0);
    EXPECT_GT(countNear(1, juce::Colour(0xffff0000u)), 20) << "the error line is red";
}

TEST_F(LoggerOutputViewTest, LinesFromFourThreadsArriveWholeAndInOrder)
{
    LoggerOutputView& view = Build();
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kLines; ++i)
                {
                    CLog::Log("gui", LogLevel::Info, "thread ", t, " line ", i, " end");
                }
            });
    }
    PumpUntil([&] { return view.GetDocument().getNumLines() > kThreads * kLines; });
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    view.FlushPendingLines();
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : Lines(view.GetDocument()))
    {
        const size_t at = line.find("| thread ");
        if (at == std::string::npos)
        {
            continue;
        }
        int t = -1;
        int i = -1;
        char end[4] = {};
        ASSERT_EQ(std::sscanf(line.c_str() + at, "| thread %d line %d %3s", &t, &i, end), 3)
            << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(i, next[static_cast<size_t>(t)]) << "in each thread's order";
        EXPECT_STREQ(end, "end");
        next[static_cast<size_t>(t)] = i + 1;
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
}

TEST_F(LoggerOutputViewTest, AWorkerThatLogsWhileTheMessageThreadJoinsItFinishes)
{
    LoggerOutputView& view = Build();
    std::thread worker(
        []
        {
            for (int i = 0; i < 50; ++i)
            {
                CLog::Log("gui", LogLevel::Info, "worker line ", i);
            }
        });
    // The message thread waits here without dispatching anything.
    worker.join();
    PumpUntil([&] { return view.GetDocument().getNumLines() > 50; });
    size_t workerLines = 0;
    for (const std::string& line : Lines(view.GetDocument()))
    {
        workerLines += line.find("| worker line ") != std::string::npos ? 1u : 0u;
    }
    EXPECT_EQ(workerLines, 50u);
}

TEST_F(LoggerOutputViewTest, ViewsComeAndGoWhileThreadsLog)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&stop]
            {
                while (!stop)
                {
                    CLog::Log("gui", LogLevel::Info, "busy line");
                    // Steady, not flat out: the capture keeps every line.
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            });
    }
    for (int round = 0; round < 20; ++round)
    {
        Build();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        mRoot.DeleteAllSmartChildren();
        EXPECT_EQ(CLog::GetInstance().GetListener(), nullptr) << "round " << round;
    }
    stop = true;
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    // A view that goes while another is registered leaves the other in place.
    auto first = std::make_unique<LoggerOutputView>("First");
    CLog::GetInstance().SetListener(first.get());
    LoggerOutputView& second = Build();
    first.reset();
    EXPECT_EQ(CLog::GetInstance().GetListener(), &second);
}

TEST_F(LoggerOutputViewTest, ThreadsLoggingFlatOutLeaveTheMessageThreadToItsOtherWork)
{
    LoggerOutputView& view = Build();
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&stop]
            {
                while (!stop)
                {
                    CLog::Log("gui", LogLevel::Info, "flood line");
                }
            });
    }
    // Other messages of the editor still come through while the log never pauses, and the view
    // fills to its bound and says how many lines it could not keep up with.
    bool otherMessageRan = false;
    juce::MessageManager::callAsync([&otherMessageRan] { otherMessageRan = true; });
    PumpUntil(
        [&]
        {
            return otherMessageRan &&
                   view.GetDocument().getNumLines() >= LoggerOutputView::kMaxLines &&
                   view.GetDocument().getAllContent().contains("log lines were dropped");
        });
    stop = true;
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_TRUE(otherMessageRan);
    EXPECT_LE(view.GetDocument().getNumLines(), LoggerOutputView::kMaxLines + 1);
    EXPECT_TRUE(view.GetDocument().getAllContent().contains("log lines were dropped"));
}

TEST_F(LoggerOutputViewTest, TheQueueAndTheDocumentStayBounded)
{
    LoggerOutputView& view = Build();
    const size_t overflow = LoggerOutputView::kMaxPendingLines + 5;
    for (size_t i = 0; i < overflow; ++i)
    {
        view.OnLogLine("queued " + std::to_string(i) + "\n");
    }
    view.FlushPendingLines();
    const std::vector<std::string> lines = Lines(view.GetDocument());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "[log view] 5 log lines were dropped while the view was busy");
    EXPECT_EQ(lines.back(), "queued " + std::to_string(LoggerOutputView::kMaxPendingLines - 1));

    for (int batch = 0; batch < 6; ++batch)
    {
        for (int i = 0; i < 2000; ++i)
        {
            view.OnLogLine("batch " + std::to_string(batch) + " line " + std::to_string(i) + "\n");
        }
        view.FlushPendingLines();
    }
    EXPECT_LE(view.GetDocument().getNumLines(), LoggerOutputView::kMaxLines + 1);
    const std::vector<std::string> kept = Lines(view.GetDocument());
    EXPECT_EQ(kept.back(), "batch 5 line 1999");
    EXPECT_EQ(kept.size(), static_cast<size_t>(LoggerOutputView::kMaxLines - 1))
        << "the oldest lines went, the last empty line stays";
    EXPECT_EQ(view.GetDocument().getUndoManager().getNumActionsInCurrentTransaction(), 0);
    EXPECT_FALSE(view.GetDocument().getUndoManager().canUndo());
}

TEST_F(LoggerOutputViewTest, LinesThatAreNotUtf8ShowAsReplacementCharacters)
{
    // Found by fuzzing: JUCE's code editor read past a line that is not UTF-8 when it made the
    // line's tokens, and a line of FF then a tab grew without end as the editor replaced the tab.
    LoggerOutputView& view = Build();
    const std::string r = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"\xFF\t\n", r + "\t"},
        {"error \xF0\xFF in Pack\xF0\xFF\n", "error " + r + r + " in Pack" + r + r},
        {"\tcut \xE2\x82\n", "\tcut " + r + r},
        {std::string("nul\0inside\n", 11), "nul" + r + "inside"},
    };
    for (const auto& [line, shown] : lines)
        view.OnLogLine(line);
    view.FlushPendingLines();
    std::vector<std::string> expected;
    for (const auto& [line, shown] : lines)
        expected.push_back(shown);
    std::vector<std::string> shownLines;
    for (int i = 0; i < view.GetDocument().getNumLines(); ++i)
    {
        const std::string text = view.GetDocument().getLine(i).toStdString();
        EXPECT_TRUE(IsValidUtf8(text)) << i;
        const std::string kept = text.substr(0, text.find_last_not_of("\r\n") + 1);
        if (!kept.empty())
            shownLines.push_back(kept);
    }
    EXPECT_EQ(shownLines, expected);
    // Painted: the editor makes each line's tokens and spreads its tabs.
    const juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
    EXPECT_EQ(picture.getWidth(), 400);
    EXPECT_EQ(view.GetDocument().getNumLines(), 5);
}
} // namespace
} // namespace Kestavo::LoggerOutputViewTest
