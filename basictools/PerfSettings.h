#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace Kestavo
{
/** Histogram glyph sets. */
enum class PerfCharset : int32_t
{
    FillBlock = 0,
    Shaded = 1,
    Ascii = 2,
};

/** The performance logger's settings (environment variables PERF_*, or the same keys in log.conf). */
struct PerfSettings
{
    bool mEnabled = false;
    bool mColour = true;
    std::string mHistogramCounter;
    int32_t mBars = 10;
    int32_t mHeight = 4;
    int64_t mTimeMin = 0;
    int64_t mTimeMax = 1000000;
    float mRatioMin = 0.0f;
    float mRatioMax = 100.0f;
    PerfCharset mCharset = PerfCharset::FillBlock;
    int64_t mPrintIntervalMs = 2000;

    /** Largest number of histogram bars. */
    static constexpr int32_t kMaxBars = 20;

    /**
     * Reads the settings: for each key the environment (through `environment`, which gives
     * nullopt for an unset variable) wins over `fileValues`. Problems are reported on `errors` with
     * "PerfLogger error: ..." lines and replaced by defaults.
     */
    static PerfSettings
    Read(const std::map<std::string, std::string>& fileValues, std::ostream& errors,
         const std::function<std::optional<std::string>(const std::string&)>& environment);

    /** Read with the process environment and standard output. */
    static PerfSettings ReadFromProcess(const std::map<std::string, std::string>& fileValues);
};

/**
 * The PERF_ keys of a "log.conf" file: a word that starts with "PERF_" (5 characters or more) is
 * a key and the rest of its line its value, either quoted or up to a blank, tab, "#" or "/".
 */
std::map<std::string, std::string> ReadPerfConfFile(const std::string& path);
} // namespace Kestavo
