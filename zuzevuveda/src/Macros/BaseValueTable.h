#pragma once

#include "Params/ParamIds.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class MappingAudioScratch;

// The base values of driven parameters (what a target would be without its mappings): at most one
// pair per id, in order of insertion. The message thread owns the list; every change is also
// published, pair by pair, into fixed storage that the audio thread copies under a sequence
// counter, so a copy is never torn by a concurrent change and nothing locks or allocates.
class BaseValueTable
{
public:
    // Pairs beyond this are kept on the message thread but not published (logged once).
    static constexpr size_t kPublishedCapacity = 1024;

    BaseValueTable();

    // @thread message
    std::optional<float> Find(ParamId id) const;
    void Set(ParamId id, float value);
    void Erase(ParamId id);
    void Clear();

    size_t size() const { return mPairs.size(); }

    const std::vector<std::pair<ParamId, float>>& GetPairs() const { return mPairs; }

    // Replaces the scratch's content with a consistent copy; false (scratch emptied) when the
    // message thread kept changing the table during a few attempts. @thread audio
    bool CopyTo(MappingAudioScratch& scratch) const noexcept;

private:
    void Publish();

    std::vector<std::pair<ParamId, float>> mPairs;
    std::atomic<uint32_t> mSequence{0}; // odd while the message thread writes
    std::atomic<uint32_t> mPublishedCount{0};
    std::array<std::atomic<uint64_t>, kPublishedCapacity> mPublished{}; // id << 32 | float bits
    bool mOverflowLogged = false;
};
} // namespace Kestavo::ZuzevuvEda
