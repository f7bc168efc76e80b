#include "RealtimeLogQueue.h"

#include "CLog.h"
#include "LogCapture.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using Kestavo::RealtimeLogQueue;

TEST(RealtimeLogQueueTest, KeepsOrderCutsLongTextsAndDropsWhenFull)
{
    RealtimeLogQueue queue;
    const std::string longText(300, 'x');
    const std::string longCategory(40, 'c');
    EXPECT_TRUE(queue.Push(longCategory, LogLevel::Error, longText));
    for (size_t i = 1; i < RealtimeLogQueue::kCapacity; ++i)
    {
        EXPECT_TRUE(queue.Push("audio_engine", LogLevel::Warning, std::to_string(i)));
    }
    EXPECT_FALSE(queue.Push("audio_engine", LogLevel::Warning, "one too many"));
    EXPECT_EQ(queue.TakeDroppedCount(), 1u);
    EXPECT_EQ(queue.TakeDroppedCount(), 0u);

    std::string category;
    std::string text;
    LogLevel level = LogLevel::Debug;
    ASSERT_TRUE(queue.Pop(category, level, text));
    EXPECT_EQ(category, longCategory.substr(0, RealtimeLogQueue::kCategorySize));
    EXPECT_EQ(text, longText.substr(0, RealtimeLogQueue::kTextSize));
    EXPECT_EQ(level, LogLevel::Error);
    for (size_t i = 1; i < RealtimeLogQueue::kCapacity; ++i)
    {
        ASSERT_TRUE(queue.Pop(category, level, text));
        EXPECT_EQ(text, std::to_string(i));
    }
    EXPECT_FALSE(queue.Pop(category, level, text));
    EXPECT_TRUE(queue.Push("again", LogLevel::Info, "wraps around"));
    ASSERT_TRUE(queue.Pop(category, level, text));
    EXPECT_EQ(text, "wraps around");
}

TEST(RealtimeLogQueueTest, ManyProducersLoseNothingWhileDrained)
{
    RealtimeLogQueue queue;
    constexpr int kThreads = 4;
    constexpr int kMessages = 2000;
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
    {
        producers.emplace_back(
            [&queue, &done, t]
            {
                for (int i = 0; i < kMessages; ++i)
                {
                    const std::string text = std::to_string(t) + ":" + std::to_string(i);
                    while (!queue.Push("midi", LogLevel::Info, text))
                    {
                        std::this_thread::yield();
                    }
                }
                ++done;
            });
    }
    std::set<std::string> received;
    std::string category;
    std::string text;
    LogLevel level = LogLevel::Debug;
    while (true)
    {
        const bool finished = done.load() == kThreads;
        while (queue.Pop(category, level, text))
        {
            EXPECT_TRUE(received.insert(text).second) << text;
        }
        if (finished)
        {
            break;
        }
        std::this_thread::yield();
    }
    for (auto& producer : producers)
    {
        producer.join();
    }
    EXPECT_EQ(received.size(), static_cast<size_t>(kThreads * kMessages));
}

TEST(RealtimeLogQueueTest, LogRealtimeReachesTheLogThroughTheDrain)
{
    Kestavo::TestSupport::LogCapture capture;
    CLog::LogRealtime("audio_engine", LogLevel::Warning, "xrun in block");
    CLog::LogRealtime("audio_engine", LogLevel::Except, "beyond the capture");
    CLog::GetInstance().FlushRealtime();
    EXPECT_TRUE(capture.Contains("audio_engine", LogLevel::Warning, "xrun in block"))
        << capture.Dump();
    EXPECT_FALSE(capture.Contains("beyond the capture"));
    EXPECT_FALSE(CLog::GetInstance().HasCategory("never_seen_realtime"));
    CLog::LogRealtime("never_seen_realtime", LogLevel::Error, "no insertion on the audio thread");
    CLog::GetInstance().FlushRealtime();
    EXPECT_TRUE(capture.Contains("no insertion on the audio thread"));
}
