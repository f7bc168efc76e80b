/*
 * Flattens mapping state into sorted arrays that can be searched without allocating, and swaps
 * finished tables in without locks. A table is filled with AddSource and AddTarget, ordered by
 * Finish and then given to Publish, after which it is const. A Reader pins the current table while
 * sources, targets and contributions are looked up through their offsets.
 */
#include "Macros/MappingAudioTable.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
// Duplicates are not checked: after a second Add of the same id, Find still returns the first
// pair.
bool MappingAudioScratch::Add(ParamId id, float value) noexcept
{
    if (mCount == mPairs.size())
    {
        return false;
    }
    mPairs[mCount++] = {id, value};
    return true;
}

float* MappingAudioScratch::Find(ParamId id) noexcept
{
    for (size_t i = 0; i < mCount; ++i)
    {
        if (mPairs[i].first == id)
        {
            return &mPairs[i].second;
        }
    }
    return nullptr;
}

void MappingAudioTable::AddSource(ParamId id, const std::vector<ParamId>& targets)
{
    // The offset is taken before the insert, so it marks where this source's targets begin.
    // Targets past the limit are dropped: 110 targets store 108.
    Source source{id, static_cast<uint32_t>(mSourceTargets.size()),
                  static_cast<uint32_t>(std::min(targets.size(), kMaxTargetsPerSource))};
    mSourceTargets.insert(mSourceTargets.end(), targets.begin(), targets.begin() + source.count);
    mSources.push_back(source);
}

void MappingAudioTable::AddTarget(ParamId id, bool isMappable, bool isSwitch,
                                  const ContributionList& list)
{
    Target target{id, isMappable, isSwitch, static_cast<uint32_t>(mContributions.size()),
                  static_cast<uint32_t>(list.size())};
    for (const MappingIndexInfo& info : list)
    {
        mContributions.push_back({info.source, info.amountId, info.minimumId, info.curve});
    }
    mTargets.push_back(target);
}

// Has to run before a lookup, as the binary searches rely on the order. Sorting moves only the
// records; their offsets into the flat arrays stay right.
void MappingAudioTable::Finish()
{
    std::sort(mSources.begin(), mSources.end(),
              [](const Source& a, const Source& b) { return a.id < b.id; });
    std::sort(mTargets.begin(), mTargets.end(),
              [](const Target& a, const Target& b) { return a.id < b.id; });
}

const MappingAudioTable::Source* MappingAudioTable::FindSource(ParamId id) const noexcept
{
    const auto found = std::lower_bound(mSources.begin(), mSources.end(), id,
                                        [](const Source& s, ParamId key) { return s.id < key; });
    return found != mSources.end() && found->id == id ? &*found : nullptr;
}

const MappingAudioTable::Target* MappingAudioTable::FindTarget(ParamId id) const noexcept
{
    const auto found = std::lower_bound(mTargets.begin(), mTargets.end(), id,
                                        [](const Target& t, ParamId key) { return t.id < key; });
    return found != mTargets.end() && found->id == id ? &*found : nullptr;
}

MappingAudioTablePublisher::MappingAudioTablePublisher()
{
    // An empty table is current from the start, so a Reader opened before the first Publish has
    // one to point at.
    mOwned.push_back(std::make_unique<const MappingAudioTable>());
    mCurrent.store(mOwned.back().get());
}

MappingAudioTablePublisher::~MappingAudioTablePublisher() = default;

void MappingAudioTablePublisher::Publish(std::unique_ptr<const MappingAudioTable> table)
{
    mOwned.push_back(std::move(table));
    mCurrent.exchange(mOwned.back().get());
    Reclaim();
}

void MappingAudioTablePublisher::Reclaim()
{
    // A reader that loaded a replaced table announced itself before the exchange above was seen;
    // with no reader now, none can still hold one.
    if (mReaders.load() == 0 && mOwned.size() > 1)
    {
        // Keeps only the last entry, the current table. While a reader is active, replaced tables
        // wait for a later Publish.
        mOwned.erase(mOwned.begin(), mOwned.end() - 1);
    }
}

MappingAudioTablePublisher::Reader::Reader(const MappingAudioTablePublisher& publisher) noexcept
    : mPublisher(publisher)
{
    mPublisher.mReaders.fetch_add(1);
    mTable = mPublisher.mCurrent.load();
}

MappingAudioTablePublisher::Reader::~Reader()
{
    mPublisher.mReaders.fetch_sub(1);
}
} // namespace Kestavo::ZuzevuvEda
