#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI

/** The expected names of a slot layout and the declared parameters with the derived slots. */
struct SlotParamAttributes
{
    std::vector<std::string> mExpectedNames;
    std::vector<std::string> mTitles;
    std::vector<int32_t> mIds;
    bool mActivated = false;
};

/**
 * The parameters of modulations kept in slots: every destination k (of D) has L slots, each
 * with an amount, a source selector (item 0 none, item s + 1 source s) and, when activation is
 * declared, an activation switch. Only slot 0 of each destination is declared (its names end in
 * "-first"), with "src" + i + "-activated" per source first when activation is used; slot j's
 * parameter of a kind is slot 0's id + j. Entry (k, j, kind t) is O + W x (k + j x D) + t, with
 * W = 2 + A entries per slot and O = A x S entries in front (A = 1 with activation).
 * Throws CException for a wrong declared count, a title that is no expected name, a missing
 * slot-0 entry and sizes past kMaxModulationCount (or an entry count past 65536).
 * @thread message
 */
class ModulationSlotsParamController : public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr size_t kMaxEntries = 65536;

    ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* generator,
                                   DeclarativeUI::SmartComponent* owner,
                                   const std::vector<std::string>& titles,
                                   const std::vector<int32_t>& ids, uint32_t nbDest, uint32_t nbSrc,
                                   uint32_t srcLimit);
    ~ModulationSlotsParamController() override;

    /** The activation flag, the expected names, and the declared titles and ids with those of
        slots 1 .. L - 1 appended (from the declaration order). */
    static SlotParamAttributes
    GetParamAttributesWithExpectedNames(const std::vector<std::string>& titles,
                                        const std::vector<int32_t>& ids, uint32_t nbDest,
                                        uint32_t nbSrc, uint32_t srcLimit);

    /** Nothing: the editors read the parameters when they refresh. */
    void UpdateViewFromModel(int32_t /*id*/) override {}

    bool IsActivationUsed() const { return mActivated; }

    /** The entry of (destination, slot, kind): 0 amount, 1 source selector, 2 activation. */
    size_t SlotEntry(uint32_t destination, uint32_t slot, uint32_t kind) const;

    /** The parameter id held by the entry; -1 beyond the entries. */
    int32_t EntryId(size_t entry) const;

protected:
    /** A slot that holds a modulation: {source, destination, slot}. */
    struct ActiveModulation
    {
        int32_t mSource;
        int32_t mDest;
        int32_t mSlot;
    };

    uint32_t mNbDest;
    uint32_t mNbSrc;
    uint32_t mSrcLimit;
    bool mActivated;
    std::vector<ActiveModulation> mActiveModulations;

private:
    ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* generator,
                                   DeclarativeUI::SmartComponent* owner,
                                   const SlotParamAttributes& attributes, uint32_t nbDest,
                                   uint32_t nbSrc, uint32_t srcLimit);
};

/**
 * The parameters of modulations kept in a source-by-destination matrix: the parameter of source
 * s and destination d in a block that starts at id first is first + s + S x d. Nine entries,
 * none required here: "first-amount", "first-activated", "first-curve", "first-source-activated",
 * "first-min-range", "first-max-range", "dest-names" (whose item names name the destinations),
 * "preset-loading" (watched) and "__internal-param-getter__" (rebound to read any matrix
 * parameter). @thread message
 */
class ModulationMatrixParamController : public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Entry : size_t
    {
        kFirstAmount = 0,
        kFirstActivated = 1,
        kFirstCurve = 2,
        kFirstSourceActivated = 3,
        kFirstMinRange = 4,
        kFirstMaxRange = 5,
        kDestNames = 6,
        kPresetLoading = 7,
        kInternalParamGetter = 8,
        kEntryCount = 9,
    };

    static const std::vector<std::string>& GetExpectedNames();

    /** Throws CException for a title that is no expected name and for sizes past
        kMaxModulationCount. */
    ModulationMatrixParamController(DeclarativeUI::IParameterControllerGenerator* generator,
                                    DeclarativeUI::SmartComponent* owner,
                                    const std::vector<std::string>& titles,
                                    const std::vector<int32_t>& ids, uint32_t nbDest,
                                    uint32_t nbSrc);
    ~ModulationMatrixParamController() override;

    /** first + s + S x d; -1 for first -1, and (logged on "param") for s or d out of range or an
        id past the 32-bit range. */
    int32_t GetParamId(int32_t first, uint32_t source, uint32_t destination) const;

    /** "preset-loading" changed: OnPresetLoadingChanged with its value above 0.5. */
    void UpdateViewFromModel(int32_t id) override;

    /** Nothing here. */
    virtual void OnPresetLoadingChanged(bool /*loading*/) {}

    /** The normalized value of any parameter, read through the internal getter entry. */
    float ReadParamValue(int32_t id);

    int32_t EntryId(size_t entry) const { return mParamList.at(entry); }

protected:
    uint32_t mNbDest;
    uint32_t mNbSrc;
};
} // namespace Kestavo::JuceKestavoLib
