#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "param_reseter": a discrete master parameter owns reset lists. When the user moves the master
// to another item, the parameters listed for that item and then those listed for all items are
// written with their reset values (with the source id of the change). Nothing is reset while the
// bypass parameter is on, during preset loads, state restores and editor builds, for changes of
// source 1 or 4, and optionally during undo and redo. @thread message
class ParamReseter : public IParamAction
{
public:
    struct FloatReset
    {
        ParamId mId = kNoParamId;
        float mValue = 0.0f;
    };

    struct DataReset
    {
        ParamId mId = kNoParamId;
        std::vector<uint8_t> mBytes;
    };

    struct ResetItem
    {
        std::string mName;
        std::vector<FloatReset> mFloats;
        std::vector<DataReset> mData;
    };

    // A run of "first" and "nb" may name at most this many parameters.
    static constexpr int64_t kMaxRunLength = 1000000;

    // Attributes "src", "bypass-param", "bypass-on-undo-redo"; children "child" (with "name", one
    // per item of the master) and "all", holding "param" elements.
    static std::unique_ptr<ParamReseter> Create(const XmlNode* element, std::string_view tag,
                                                const ParamIdResolver& resolver,
                                                IActionController& controller, SShared& shared);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    const std::vector<ResetItem>& GetItems() const { return mItems; }

    const ResetItem& GetAllItems() const { return mAll; }

private:
    explicit ParamReseter(IActionController& controller);

    void Write(const ResetItem& item, int32_t source);

    ResetItem mAll;
    ParamId mMasterId = kNoParamId;
    float mLastMasterValue = -1.0f;
    std::vector<ResetItem> mItems;
    bool mBypassOnUndoRedo = false;
    IActionController& mController;
    ParamId mBypassId = kNoParamId;
    bool mBypassActive = false;
};
} // namespace Kestavo::ZuzevuvEda
