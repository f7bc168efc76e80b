/*
 * Maps modulation coordinates to parameter ids for two layouts. For slots, a static helper checks
 * the counts and extends the declared ids with derived ones, the private constructor hands the
 * result to the base class, and SlotEntry followed by EntryId turns a destination, slot and kind
 * into an id. For the matrix, GetParamId computes an id from the first one of a block, and
 * ReadParamValue binds one list entry to an id in order to read it. In both, -1 stands for no
 * parameter, so callers have to test for it.
 */
#include "widgets/modulation/ModulationParamControllers.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/modulation/IModulationEditor.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kExpectedNamesOrigin =
    "Kestavo::JuceKestavoLib::ModulationSlotsParamController::"
    "GetParamAttributesWithExpectedNames";

/** id + offset, or -1 for no id or past the 32-bit ids. */
int32_t Offset(int32_t id, uint64_t offset)
{
    // Without this test -1 would wrap in the unsigned sum below: -1 plus an offset of 1 would give
    // 0, which passes for a real id.
    if (id < 0)
    {
        return -1;
    }
    const uint64_t sum = static_cast<uint64_t>(id) + offset;
    return sum > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? -1
               : static_cast<int32_t>(sum);
}

// Dest(2, "src-first") gives "dest2-src-first".
std::string Dest(uint32_t k, const std::string& suffix)
{
    return "dest" + std::to_string(k) + "-" + suffix;
}
} // namespace

SlotParamAttributes ModulationSlotsParamController::GetParamAttributesWithExpectedNames(
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids, uint32_t nbDest,
    uint32_t nbSrc, uint32_t srcLimit)
{
    const uint64_t d = nbDest;
    const uint64_t s = nbSrc;
    const uint64_t l = srcLimit;
    // Every count bounded first, so the entry counts below cannot overflow.
    if (d > kMaxModulationCount || s > kMaxModulationCount || l > kMaxModulationCount ||
        s + 3 * d * (l == 0 ? 1 : l) > kMaxEntries)
    {
        throw CException("[ModulationSlotsParamController] too many modulation slots",
                         kExpectedNamesOrigin, __LINE__);
    }
    const uint64_t declared = ids.size();
    // The number of ids alone tells which layout was declared. With 4 destinations and 2 sources,
    // 8 ids mean no activation and 14 mean activation. The two counts coincide only when there are
    // no sources and no destinations.
    if (declared != 2 * d && declared != s + 3 * d)
    {
        throw CException("[ModulationSlotsParamController] Must declare " + std::to_string(2 * d) +
                             " or  " + std::to_string(s + 3 * d) + " param ids",
                         kExpectedNamesOrigin, __LINE__);
    }
    SlotParamAttributes result;
    result.mActivated = declared == s + 3 * d;
    result.mTitles = titles;
    result.mIds = ids;
    // The same a, w and o as in SlotEntry, which must change together with them. With activation
    // and 2 sources, w is 3 and o is 2; without it, w is 2 and o is 0.
    const uint32_t a = result.mActivated ? 1 : 0;
    const uint32_t w = 2 + a;
    const uint32_t o = a * nbSrc;
    if (result.mActivated)
    {
        for (uint32_t i = 0; i < nbSrc; ++i)
        {
            result.mExpectedNames.push_back("src" + std::to_string(i) + "-activated");
        }
    }
    for (uint32_t k = 0; k < nbDest; ++k)
    {
        result.mExpectedNames.push_back(Dest(k, "amount-first"));
        result.mExpectedNames.push_back(Dest(k, "src-first"));
        if (result.mActivated)
        {
            result.mExpectedNames.push_back(Dest(k, "activated-first"));
        }
    }
    static const char* const kKinds[] = {"INTERNAL-amount-", "INTERNAL-src-", "INTERNAL-bypass-"};
    // Starts at 1 because slot 0 is the declared one; a limit of 0 or 1 adds nothing. The nesting
    // of slot, then destination, then kind produces the order that SlotEntry computes.
    for (uint32_t j = 1; j < srcLimit; ++j)
    {
        for (uint32_t k = 0; k < nbDest; ++k)
        {
            for (uint32_t t = 0; t < w; ++t)
            {
                const std::string name = Dest(k, kKinds[t] + std::to_string(j));
                // Ids are taken by declaration order, not by title. With activation, 1 source and
                // 2 destinations, the source selector of destination 1 is ids[1 + 3 + 1], and slot
                // 2 gets that id plus 2. A slot whose base id is negative or whose sum is too
                // large gets -1.
                result.mIds.push_back(Offset(ids[o + w * k + t], j));
                result.mTitles.push_back(name);
                result.mExpectedNames.push_back(name);
            }
        }
    }
    return result;
}

// Delegates so that the attributes are computed, and bad counts rejected, before the base class is
// constructed from them.
ModulationSlotsParamController::ModulationSlotsParamController(
    DeclarativeUI::IParameterControllerGenerator* generator, DeclarativeUI::SmartComponent* owner,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids, uint32_t nbDest,
    uint32_t nbSrc, uint32_t srcLimit)
    : ModulationSlotsParamController(
          generator, owner,
          GetParamAttributesWithExpectedNames(titles, ids, nbDest, nbSrc, srcLimit), nbDest, nbSrc,
          srcLimit)
{
}

ModulationSlotsParamController::ModulationSlotsParamController(
    DeclarativeUI::IParameterControllerGenerator* generator, DeclarativeUI::SmartComponent* owner,
    const SlotParamAttributes& attributes, uint32_t nbDest, uint32_t nbSrc, uint32_t srcLimit)
    : IViewControlledWithParamList(generator, owner, attributes.mExpectedNames,
                                   attributes.mExpectedNames.size(), attributes.mTitles,
                                   attributes.mIds)
    , mNbDest(nbDest)
    , mNbSrc(nbSrc)
    , mSrcLimit(srcLimit)
    , mActivated(attributes.mActivated)
{
    // Covers just the declared entries, which come first in the list. Derived slots are not
    // checked, so theirs may hold -1.
    const size_t required = mActivated ? size_t{nbSrc} + 3 * size_t{nbDest} : 2 * size_t{nbDest};
    for (size_t entry = 0; entry < required; ++entry)
    {
        CheckRequiredParam(entry);
    }
}

ModulationSlotsParamController::~ModulationSlotsParamController() = default;

// Without activation and with 4 destinations, destination 1, slot 2, kind 1 is 2 x (1 + 2 x 4) + 1
// = 19. Nothing is range-checked: without activation, kind 2 would land on the next destination's
// amount, so test IsActivationUsed first.
size_t ModulationSlotsParamController::SlotEntry(uint32_t destination, uint32_t slot,
                                                 uint32_t kind) const
{
    const size_t a = mActivated ? 1 : 0;
    const size_t w = 2 + a;
    return a * mNbSrc + w * (size_t{destination} + size_t{slot} * mNbDest) + kind;
}

int32_t ModulationSlotsParamController::EntryId(size_t entry) const
{
    return entry < mParamList.size() ? mParamList[entry] : -1;
}

// The order has to match the Entry enum, whose values are used as indices into the parameter list.
const std::vector<std::string>& ModulationMatrixParamController::GetExpectedNames()
{
    static const std::vector<std::string> kNames{"first-amount",
                                                 "first-activated",
                                                 "first-curve",
                                                 "first-source-activated",
                                                 "first-min-range",
                                                 "first-max-range",
                                                 "dest-names",
                                                 "preset-loading",
                                                 "__internal-param-getter__"};
    return kNames;
}

ModulationMatrixParamController::ModulationMatrixParamController(
    DeclarativeUI::IParameterControllerGenerator* generator, DeclarativeUI::SmartComponent* owner,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids, uint32_t nbDest,
    uint32_t nbSrc)
    : IViewControlledWithParamList(generator, owner, GetExpectedNames(), kEntryCount, titles, ids)
    , mNbDest(nbDest)
    , mNbSrc(nbSrc)
{
    if (nbDest > kMaxModulationCount || nbSrc > kMaxModulationCount)
    {
        KESTAVO_THROW("[ModulationMatrixParamController] too many modulation slots");
    }
}

ModulationMatrixParamController::~ModulationMatrixParamController() = default;

// With first 100 and 8 sources, source 3 on destination 2 is 100 + 3 + 8 x 2 = 119. An undeclared
// block returns -1 without a log line, whereas a bad index or an id that is too large is logged.
int32_t ModulationMatrixParamController::GetParamId(int32_t first, uint32_t source,
                                                    uint32_t destination) const
{
    if (first == -1)
    {
        return -1;
    }
    if (source >= mNbSrc)
    {
        CLog::Log("param", LogLevel::Error,
                  "ModulationMatrixParamController: out of range src index.");
        return -1;
    }
    if (destination >= mNbDest)
    {
        CLog::Log("param", LogLevel::Error,
                  "ModulationMatrixParamController: out of range dest index.");
        return -1;
    }
    const int32_t id = Offset(first, uint64_t{source} + uint64_t{mNbSrc} * destination);
    if (id == -1)
    {
        CLog::Log("param", LogLevel::Error,
                  "ModulationMatrixParamController: parameter id out of range.");
    }
    return id;
}

void ModulationMatrixParamController::UpdateViewFromModel(int32_t id)
{
    const int32_t loading = mParamList[kPresetLoading];
    // The test for -1 keeps an undeclared "preset-loading" from matching a call made with id -1.
    if (loading != -1 && id == loading)
    {
        OnPresetLoadingChanged(GetController(id).GetValue() > 0.5f);
    }
}

// The getter entry is rebound before the controller is asked for, and it stays bound to the last
// id read. The read also runs the virtual UpdateViewFromModel, so reading the "preset-loading"
// parameter calls OnPresetLoadingChanged as a side effect.
float ModulationMatrixParamController::ReadParamValue(int32_t id)
{
    if (id == -1)
    {
        KESTAVO_THROW("ModulationMatrixParamController: no parameter to read.");
    }
    SetParamIdForIndex(kInternalParamGetter, id);
    OnParamIdChanged(static_cast<int32_t>(kInternalParamGetter), id);
    UpdateViewFromModel(id);
    return GetController(id).GetValue();
}
} // namespace Kestavo::JuceKestavoLib
