#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
// What the changes of the reserved parameters are made of, as the controller and its topic
// objects (events, hardware browsing, parts) see them. BaseController names each of these as its
// own member type.

/** A hardware control's relative move: whole steps and the fraction of a step left over. */
struct RelativeStep
{
    int32_t mSteps = 0;
    float mFraction = 0.0f;
};

/** What a handler of a reserved parameter's change answers. */
enum class EventOutcome
{
    kDone,     // the change is handled
    kFollowUp, // the follow-up runs: MPE, multi-core, latency, ..., NKS key colours
};

/** One change of a reserved parameter as its handler sees it. */
struct ControlEvent
{
    ParamId mId = static_cast<ParamId>(-1);
    const ParamValue& mValue;
    int32_t mSource = 0;
    uint32_t mOffset = 0; // inside a run of ids: the display button, the tab
    int32_t mControl = 0; // the row's control of its family (BrowsingControl, PartControl)
};

/** The rows the hardware preset browsing fills. */
enum class BrowsingControl : int32_t
{
    kSelectPresetTimeout,
    kBrowsePreset,
    kValidatePreset,
    kBrowseFilter,
    kValidateFilter,
    kSelectMultiFilter,
    kSelectTessaroMk2Filter,
    kPreviousPreset,
    kNextPreset,
    kShift,
    kClearFilters,
    kActiveFilterPreset,
    kActiveFilterCategory,
    kBrowseBack,
};

/** The rows the parts and transposition fill (hardware controls only). */
enum class PartControl : int32_t
{
    kOctaveMinus,
    kOctavePlus,
    kTransposePlus,
    kTransposeMinus,
    kTabSelect, // "ControllerTabSelect1" + 0..2: "Live", "Part 1", "Part 2"
    kMapTab,
};
} // namespace Kestavo::ZuzevuvEda
