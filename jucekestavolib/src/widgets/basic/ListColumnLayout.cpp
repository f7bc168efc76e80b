/*
 * Puts six fixed slot names ahead of a description's own, working on a copy, so the caller's
 * description stays unchanged and its own names move up six places.
 */
#include "widgets/basic/ListColumnLayout.h"

namespace Kestavo::JuceKestavoLib
{
ParamListDescription AddTranceGateSlotNames(const ParamListDescription& description)
{
    ParamListDescription copy = description;
    const std::vector<std::string> slots{"steps",        "ties",        "nb-steps",
                                         "current-step", "rotate-left", "rotate-right"};
    copy.mSlotNames.insert(copy.mSlotNames.begin(), slots.begin(), slots.end());
    return copy;
}
} // namespace Kestavo::JuceKestavoLib
