#pragma once

#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;

/** What a widget with fixed parameter roles is built from: the role names it takes, in order,
    and the parameter names and ids GUI XML gave. */
struct ParamListSpec
{
    std::vector<std::string> mExpectedNames;
    std::vector<std::string> mGivenNames;
    std::vector<int32_t> mGivenIds;
    int32_t mExtra = 0;
};

/** "freepianoroll": its parameters, rows, track length and lowest note. */
struct FreePianoRollSpec
{
    ParamListSpec mParams;
    int32_t mRows = 128;
    int32_t mTrackLength = 32;
    int32_t mMinNote = 0;
};

/** "freevelocityroll": its parameters, the piano roll it follows and the track length. */
struct FreeVelocityRollSpec
{
    ParamListSpec mParams;
    std::string mLinkedRoll;
    int32_t mTrackLength = 32;
};

/** "freepianoroll-rangedisplay": the piano roll it follows and the track length. */
struct FreePianoRollRangeDisplaySpec
{
    std::string mLinkedRoll;
    int32_t mTrackLength = 32;
};

/**
 * The checks and readings of the piano-roll family's creators; the widgets are made from the
 * specs. Numbers are arithmetic over the numeric constants, at most 2147483647. Failures are
 * CException:
 * - "Number of rows should be between 1 and 128 to be a valid piano roll"
 * - "Minimum midi note should be smaller than 128 - " + rows (the sum is taken in 64 bits)
 * - "Minimum midi note should positive or null"
 * - "Track length note should positive or null"
 * The free piano roll's numbers are looked up on the node, then on `style` (its predefined
 * style; null for none).
 * @thread message
 */
FreePianoRollSpec ReadFreePianoRollSpec(const XmlNode* node, const std::string& name,
                                        SShared& shared, const XmlNode* style = nullptr);
FreeVelocityRollSpec ReadFreeVelocityRollSpec(const XmlNode* node, const std::string& name,
                                              SShared& shared);
FreePianoRollRangeDisplaySpec ReadFreePianoRollRangeDisplaySpec(const XmlNode* node,
                                                                SShared& shared);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
