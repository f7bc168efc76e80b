#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "param_linked": keeps a group of parameters moving together. A change of one member writes
// every other member with the same normalized value, or its mirror 1 - value when exactly one of
// the two is reversed. An optional link parameter switches the coupling (switching it on aligns
// every member on the first one); in one-way mode only master members drive the group, and
// during preset loads only masters are passed on. Edit brackets are sent for live edits only.
// @thread message
class ParamLinked : public IParamAction
{
public:
    struct LinkMember
    {
        ParamId mId = kNoParamId;
        bool mReverse = false;
        bool mMaster = false;
    };

    // Attributes "calvenor" (true: no action), "link", "unidirectional"; direct "param" children
    // with "name", "reverse" and "master". Null when "calvenor" is true.
    static std::unique_ptr<ParamLinked> Create(const XmlNode* element, std::string_view tag,
                                               const ParamIdResolver& resolver,
                                               IActionController& controller, SShared& shared);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    const std::vector<LinkMember>& GetMembers() const { return mMembers; }

    bool IsActive() const { return mActive; }

private:
    explicit ParamLinked(IActionController& controller);

    const LinkMember* FindMember(ParamId id) const;

    ParamId mLinkId = kNoParamId;
    std::vector<LinkMember> mMembers;
    IActionController& mController;
    bool mActive = false;
    // The id whose change is being passed on (kNoParamId when none): the group's own writes
    // come back nested and are not passed on again.
    ParamId mBusyId = kNoParamId;
    bool mOneWay = false;
};
} // namespace Kestavo::ZuzevuvEda
