#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class ControllerServices;

/**
 * The reserved parameters that act, one topic of the controller: the dispatch table of their
 * changes. A row names a reserved parameter (or the first of a run of consecutive ids), the
 * change sources it acts on and the handler of the events topic (HardwareEvents) its change
 * runs; the rows are tested in order and the first that holds the id acts. The parameters are
 * looked up by name in the controller's current set, so an absent one never matches. It holds
 * the table. @thread message
 */
class ReservedParameters
{
public:
    struct Row; // BaseControllerEvents.cpp

    /** Reads the controller's reserved, mandatory and internal parameter ids. */
    explicit ReservedParameters(const ControllerServices& services);
    ~ReservedParameters();

    ReservedParameters(const ReservedParameters&) = delete;
    ReservedParameters& operator=(const ReservedParameters&) = delete;

    /** The row that holds a parameter and the id's place in its run. */
    struct Match
    {
        const Row* mRow = nullptr; // none: no row holds the id
        uint32_t mOffset = 0;
    };

    Match Find(ParamId id) const;

private:
    const ControllerServices& mServices;
    std::vector<Row> mRows; // in the order they are tested
};
} // namespace Kestavo::ZuzevuvEda
