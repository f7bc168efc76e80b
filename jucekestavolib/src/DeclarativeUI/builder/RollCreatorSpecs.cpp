/*
 * Turns a piano-roll node into a plain spec that a widget can later be made from. Each reader
 * fetches numbers through one helper, with a default for an absent attribute, and copies the given
 * parameter names and ids beside the role names the widget takes. The free piano roll's numbers
 * are range-checked before its parameters are read, so a bad number is reported first.
 */
#include "DeclarativeUI/builder/RollCreatorSpecs.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr int32_t kRollNumberMaximum = 2147483647;
// MIDI notes run from 0 to 127; the 64-bit type makes the comparisons below 64-bit too.
constexpr int64_t kNoteCount = 128;

int32_t ReadNumber(const char* attribute, const XmlNode* node, int32_t defaultValue,
                   const SShared& shared, const XmlNode* style = nullptr)
{
    return ReadOptionalNumberAttribute<int32_t>(attribute, node, style, defaultValue,
                                                kRollNumberMaximum, &shared.GetDoubleConstants());
}

// Expected and given names are only carried side by side; nothing here compares them, and mExtra
// keeps its 0.
ParamListSpec ReadParams(const XmlNode* node, const std::string& name, SShared& shared,
                         std::vector<std::string> expected)
{
    const ParamAttributes attributes = ReadParamAttributes(node, name, shared, "param");
    ParamListSpec spec;
    spec.mExpectedNames = std::move(expected);
    spec.mGivenNames = attributes.mTitles;
    spec.mGivenIds = attributes.mIds;
    return spec;
}

// An absent attribute gives an empty name, so the spec itself does not tell it from an empty
// value.
std::string ReadLinkedRoll(const XmlNode* node, const SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(node, "free-piano-roll");
    return attribute == nullptr ? std::string()
                                : shared.SubstituteConstants(AttributeText(attribute));
}
} // namespace

FreePianoRollSpec ReadFreePianoRollSpec(const XmlNode* node, const std::string& name,
                                        SShared& shared, const XmlNode* style)
{
    FreePianoRollSpec spec;
    spec.mRows = ReadNumber("rows-count", node, 128, shared, style);
    spec.mMinNote = ReadNumber("min-midi-note", node, 0, shared, style);
    spec.mTrackLength = ReadNumber("track-max-length", node, 32, shared, style);
    if (spec.mRows < 1 || spec.mRows > kNoteCount)
    {
        KESTAVO_THROW("Number of rows should be between 1 and 128 to be a valid piano roll");
    }
    // The highest note is rows + minimum - 1: 100 rows from note 28 end at 127 and pass, from 29
    // they make 129 and throw. Widening both operands first keeps a minimum near 2147483647 from
    // overflowing.
    if (int64_t{spec.mRows} + int64_t{spec.mMinNote} > kNoteCount)
    {
        KESTAVO_THROW("Minimum midi note should be smaller than 128 - " +
                      std::to_string(spec.mRows));
    }
    // Needs its own check, since a negative minimum passes the sum: 128 rows from -1 give 127.
    if (spec.mMinNote < 0)
    {
        KESTAVO_THROW("Minimum midi note should positive or null");
    }
    if (spec.mTrackLength < 0)
    {
        KESTAVO_THROW("Track length note should positive or null");
    }
    spec.mParams =
        ReadParams(node, name, shared,
                   {"IsRunning", "CurentPosition", "Data", "TrackLength", "Scale", "ScaleMode"});
    return spec;
}

FreeVelocityRollSpec ReadFreeVelocityRollSpec(const XmlNode* node, const std::string& name,
                                              SShared& shared)
{
    FreeVelocityRollSpec spec;
    spec.mTrackLength = ReadNumber("track-max-length", node, 32, shared);
    spec.mLinkedRoll = ReadLinkedRoll(node, shared);
    spec.mParams = ReadParams(node, name, shared, {"IsRunning", "CurentPosition", "TrackLength"});
    return spec;
}

FreePianoRollRangeDisplaySpec ReadFreePianoRollRangeDisplaySpec(const XmlNode* node,
                                                                SShared& shared)
{
    FreePianoRollRangeDisplaySpec spec;
    spec.mTrackLength = ReadNumber("track-max-length", node, 32, shared);
    spec.mLinkedRoll = ReadLinkedRoll(node, shared);
    // "nb-notes" (default 1024) is read by the creator and does not change the display.
    ReadNumber("nb-notes", node, 1024, shared);
    return spec;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
