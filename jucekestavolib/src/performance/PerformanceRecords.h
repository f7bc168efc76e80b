#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Kestavo::JuceKestavoLib::Performance
{
/** One host audio block as the processor mixer measures it. Seven 32-bit columns in field order;
    the two 16-bit fields together form column 5. */
struct AudioStatistics
{
    float blockTime = 0.0f;              // processing time of the host block, ms
    std::array<float, 4> slotCosts = {}; // per processor slot, us/sample (0: inactive)
    std::int16_t sampleCount = 0;        // samples in the host block
    std::int16_t busCount = 0;           // the block's input bus count; not read here
    float sampleRate = 0.0f;             // Hz
};

static_assert(sizeof(AudioStatistics) == 7 * sizeof(std::uint32_t));
static_assert(offsetof(AudioStatistics, sampleCount) == 5 * sizeof(std::uint32_t));
static_assert(offsetof(AudioStatistics, sampleRate) == 6 * sizeof(std::uint32_t));

/** One rendered editor frame, every column in ms: the layout of the OpenGL context's frame
    statistics. */
struct FrameStatistics
{
    static constexpr std::size_t kInterval = 0;     // since the previous frame start
    static constexpr std::size_t kFrame = 1;        // whole frame
    static constexpr std::size_t kLockWait = 2;     // wait for the message-thread lock
    static constexpr std::size_t kRepaint = 3;      // component repaint
    static constexpr std::size_t kRenderOpenGL = 4; // OpenGL renderer
    static constexpr std::size_t kSwapBuffers = 5;  // buffer swap
    static constexpr std::size_t kGpu = 6;          // GPU time

    std::array<float, 7> values = {};

    /** Whether the editor measures a column. The lock wait and the buffer swap happen inside
        JUCE's render loop, where no code of ours runs: the editor leaves them 0 and reports mark
        them as not measured rather than listing zeros. */
    static constexpr bool IsMeasured(std::size_t column)
    {
        return column != kLockWait && column != kSwapBuffers;
    }
};

static_assert(sizeof(FrameStatistics) == 7 * sizeof(std::uint32_t));

/** A single labelled number. The unit holds at most two characters and is not terminated when
    both are used. */
struct NamedValue
{
    std::array<char, 2> unit = {0, 0};
    std::uint16_t count = 0; // sets so far, saturating at 65535
    float value = 0.0f;      // the last value set
};

/** What a report holds; each byte 0 or 1. */
struct ReportOptions
{
    std::uint8_t includeAudio = 1;
    std::uint8_t includeFrames = 1;
    std::uint8_t includeNamedValues = 1;
    std::uint8_t ignoreRecording = 0;
    std::uint8_t clearRecording = 0;
};

static_assert(sizeof(ReportOptions) == 5);

/** Minimum, maximum and mean of each of the seven columns, in that order. */
using Summary = std::array<float, 21>;

/** Peak and current resident memory of the process, bytes. */
struct MemoryInfo
{
    std::uint64_t current = 0;
    std::uint64_t peak = 0;
};
} // namespace Kestavo::JuceKestavoLib::Performance
