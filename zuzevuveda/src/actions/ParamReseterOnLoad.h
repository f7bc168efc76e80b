#pragma once

#include "Preset/IPresetManager.h"
#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <memory>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
// "param_reseter_onload": sets one parameter to its descriptor's default each time the preset
// manager makes a preset current during a preset load (source id 2). It watches no parameter.
// @thread message
class ParamReseterOnLoad : public IParamAction, public JuceKestavoLib::IPresetManager::IListener
{
public:
    // Attribute "param".
    static std::unique_ptr<ParamReseterOnLoad> Create(const XmlNode* element, std::string_view tag,
                                                      const ParamIdResolver& resolver,
                                                      IActionController& controller,
                                                      SShared& shared);

    ~ParamReseterOnLoad() override;

    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override {}

    void OnCurrentPresetChanged() override;

    ParamId GetParamId() const { return mParamId; }

private:
    ParamReseterOnLoad(ParamId id, IActionController& controller);

    ParamId mParamId;
    IActionController& mController;
    JuceKestavoLib::IPresetManager* mPresetManager = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
