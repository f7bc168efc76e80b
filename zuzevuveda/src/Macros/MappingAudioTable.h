#pragma once

#include "Macros/MappingIndexInfo.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// Where the audio thread reads the current value of a parameter (the processor host's value
// mirrors of the block being prepared). @thread audio
class IMappingValueSource
{
public:
    virtual ~IMappingValueSource() = default;

    virtual float GetMappingValue(ParamId id) const noexcept = 0;
};

// The base values the audio thread works with during one block: a copy of the mapping manager's
// base values, which the driven-value computation extends. Fixed capacity, never allocates after
// construction. @thread audio (constructed on the message thread)
class MappingAudioScratch
{
public:
    static constexpr size_t kCapacity = 1024;

    void Clear() noexcept { mCount = 0; }

    // False when full.
    bool Add(ParamId id, float value) noexcept;
    // The stored value of id, or null.
    float* Find(ParamId id) noexcept;

    size_t size() const noexcept { return mCount; }

    const std::pair<ParamId, float>& operator[](size_t i) const noexcept { return mPairs[i]; }

private:
    std::vector<std::pair<ParamId, float>> mPairs =
        std::vector<std::pair<ParamId, float>>(kCapacity);
    size_t mCount = 0;
};

// What the driven-value computation needs of the mapping state, flattened by the message thread
// into one immutable table per change: for each driving parameter its targets (at most 108), for
// each target its contributions (at most 36). Lookups are binary searches over sorted arrays.
// @thread any (immutable once published)
class MappingAudioTable
{
public:
    static constexpr size_t kMaxTargetsPerSource = 108;

    struct Contribution
    {
        ParamId source = kNoTarget;
        ParamId amountId = kNoTarget;
        ParamId minimumId = kNoTarget;
        MappingCurve curve;
    };

    struct Target
    {
        ParamId id = kNoTarget;
        bool isMappable = false;
        bool isSwitch = false; // discrete with exactly two steps
        uint32_t first = 0;    // into the contributions
        uint32_t count = 0;
    };

    struct Source
    {
        ParamId id = kNoTarget;
        uint32_t first = 0; // into the source targets
        uint32_t count = 0;
    };

    // Built by the mapping manager: sources and targets are sorted by id on Finish.
    void AddSource(ParamId id, const std::vector<ParamId>& targets);
    void AddTarget(ParamId id, bool isMappable, bool isSwitch, const ContributionList& list);
    void Finish();

    const Source* FindSource(ParamId id) const noexcept;
    const Target* FindTarget(ParamId id) const noexcept;

    ParamId GetSourceTarget(const Source& source, uint32_t i) const noexcept
    {
        return mSourceTargets[source.first + i];
    }

    const Contribution& GetContribution(const Target& target, uint32_t i) const noexcept
    {
        return mContributions[target.first + i];
    }

private:
    std::vector<Source> mSources;
    std::vector<ParamId> mSourceTargets;
    std::vector<Target> mTargets;
    std::vector<Contribution> mContributions;
};

// Hands the newest MappingAudioTable from the message thread to the audio thread without locks:
// readers announce themselves in a counter before they load the pointer, and replaced tables are
// freed by the message thread only once it has seen no reader after the replacement.
class MappingAudioTablePublisher
{
public:
    MappingAudioTablePublisher();
    ~MappingAudioTablePublisher();

    MappingAudioTablePublisher(const MappingAudioTablePublisher&) = delete;
    MappingAudioTablePublisher& operator=(const MappingAudioTablePublisher&) = delete;

    // @thread message
    void Publish(std::unique_ptr<const MappingAudioTable> table);

    // Holds the current table for the reader's scope. @thread audio
    class Reader
    {
    public:
        explicit Reader(const MappingAudioTablePublisher& publisher) noexcept;
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        const MappingAudioTable& Get() const noexcept { return *mTable; }

    private:
        const MappingAudioTablePublisher& mPublisher;
        const MappingAudioTable* mTable;
    };

private:
    void Reclaim();

    std::atomic<const MappingAudioTable*> mCurrent;
    mutable std::atomic<int32_t> mReaders{0};
    std::vector<std::unique_ptr<const MappingAudioTable>> mOwned; // current last
};
} // namespace Kestavo::ZuzevuvEda
