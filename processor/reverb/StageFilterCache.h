#pragma once

#include "reverb/ConvolutionStage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Kestavo::Processor
{

/**
 * The reverb stages' filter data shared by every engine of the process. A model at a rate is the
 * same response in every engine, and a stage's filter is immutable once built, so one copy per
 * segment serves them all: Acquire returns the live copy or builds it, once. A thread asking for a
 * segment that another thread is building waits for that build and takes its result; different
 * segments build at the same time. A copy is freed with its last holder; a failed build keeps
 * nothing, and the next request builds again.
 */
class StageFilterCache
{
public:
    /** One segment of one model at one rate, as a reverb layout cuts it. */
    struct Key
    {
        int model = -1;
        double rate = 0.0;
        int responseLength = 0; // samples per channel of the whole response
        int channels = 1;       // response channels used (1: mono)
        int offset = 0;
        int length = 0;
        int fftSize = 0; // 0: direct

        bool operator<(const Key& other) const noexcept;
    };

    using Builder = std::function<std::shared_ptr<const ConvolutionStage::Filter>()>;

    /** The live filter of `key`, or the one `build` makes (null when it fails). @thread any but
        audio */
    static std::shared_ptr<const ConvolutionStage::Filter> Acquire(const Key& key,
                                                                   const Builder& build);

    /** Filters built since the process started, for checks that a segment is built once.
        @thread any */
    static std::uint64_t BuildCount() noexcept;

    /** Segments whose filter is alive (held by some stage) now. @thread any but audio */
    static std::size_t LiveCount();

    /** Segments the table holds, live or being built: none once every filter is freed.
        @thread any but audio */
    static std::size_t EntryCount();
};

} // namespace Kestavo::Processor
