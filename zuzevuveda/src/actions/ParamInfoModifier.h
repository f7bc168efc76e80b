#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"
#include "math/mapping/ValueRange.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "param_info_modifier": the items of a discrete source parameter decide how a destination
// parameter presents itself (title, and optionally value range, unit and default). A change of
// the source applies the entry of its item; an entry without unit or range keeps what an earlier
// entry set. Only a "reset_on_change" entry with a default writes the destination's value.
// @thread message
class ParamInfoModifier : public IParamAction
{
public:
    struct InfoEntry
    {
        std::string mTitle;
        bool mReset = false;
        float mDefault = 0.0f;
        bool mHasDefault = false;
        std::optional<MappingTools::ValueRange> mRange;
        std::optional<std::string> mUnit;
    };

    // Attributes "src", "dest"; direct "child" elements with "name", "reset_on_change",
    // "defaultvalnorm", "defaultvalmapped", "unit" and the mapping attributes.
    static std::unique_ptr<ParamInfoModifier> Create(const XmlNode* element,
                                                     const ParamIdResolver& resolver,
                                                     IActionController& controller,
                                                     SShared& shared);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    const std::vector<InfoEntry>& GetEntries() const { return mEntries; }

private:
    ParamInfoModifier(std::vector<InfoEntry> entries, IActionController& controller,
                      ParamId sourceId, ParamId destinationId);

    std::vector<InfoEntry> mEntries;
    IActionController& mController;
    ParamId mSourceId;
    ParamId mDestinationId;
};
} // namespace Kestavo::ZuzevuvEda
