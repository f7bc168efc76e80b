#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "param_splitter": reads the item index of a discrete source parameter as a base-2 number and
// dispatches it through bit patterns: the first "case" whose pattern matches computes its
// destination's value from the pattern's bit fields. A "merge" case also works backwards,
// rebuilding the source index from the destination's item. @thread message
class ParamSplitter : public IParamAction
{
public:
    // A variable's bits: low (inclusive) to end (exclusive).
    struct BitRange
    {
        uint64_t mLow = 0;
        uint64_t mEnd = 0;
    };

    // A pattern of at most 32 characters, most significant bit first: "0" and "1" must match,
    // "?" is ignored, any other character names a variable of adjacent bits.
    struct BitPattern
    {
        uint32_t mValue = 0;
        uint32_t mMask = 0;
        std::map<char, BitRange> mVariables;
    };

    struct SplitCase
    {
        ParamId mDestination = kNoParamId;
        std::string mValue; // an expression over "_x_" variables, or "INV"
        BitPattern mPattern;
        bool mMerge = false;
    };

    // Attribute "param"; "case" children with "bit_pattern", "param", "value" and "merge".
    static std::unique_ptr<ParamSplitter> Create(const XmlNode* element,
                                                 const ParamIdResolver& resolver,
                                                 IActionController& controller, SShared& shared);

    static BitPattern ParseBitPattern(const std::string& pattern);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    // The destination and value of the first case that matches the source value.
    std::optional<std::pair<ParamId, float>> EvaluateCase(float sourceValue) const;

    const std::vector<SplitCase>& GetCases() const { return mCases; }

private:
    explicit ParamSplitter(IActionController& controller);

    ParamId mSourceId = kNoParamId;
    std::vector<SplitCase> mCases;
    IActionController& mController;
    bool mBusy = false;
    int32_t mOwnSourceId = 0;
};
} // namespace Kestavo::ZuzevuvEda
