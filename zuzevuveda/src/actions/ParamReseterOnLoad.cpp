/*
 * Listens to the preset manager from Create until destruction and, when a preset becomes current
 * during a preset load, writes the descriptor's default through the controller.
 */
#include "actions/ParamReseterOnLoad.h"

namespace Kestavo::ZuzevuvEda
{
std::unique_ptr<ParamReseterOnLoad> ParamReseterOnLoad::Create(const XmlNode* element,
                                                               std::string_view,
                                                               const ParamIdResolver& resolver,
                                                               IActionController& controller,
                                                               SShared& shared)
{
    std::unique_ptr<ParamReseterOnLoad> reseter(new ParamReseterOnLoad(
        ActionFileParsingHelper::ReadParamId(element, "param", resolver, shared), controller));
    reseter->mPresetManager = controller.GetPresetManager();
    if (reseter->mPresetManager != nullptr)
    {
        // The manager receives a raw pointer while the caller owns the object, so the destructor
        // has to deregister it. Without a manager the object is still returned, but nothing is
        // registered to trigger it.
        reseter->mPresetManager->AddListener(reseter.get());
    }
    return reseter;
}

ParamReseterOnLoad::ParamReseterOnLoad(ParamId id, IActionController& controller)
    : mParamId(id)
    , mController(controller)
{
}

ParamReseterOnLoad::~ParamReseterOnLoad()
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
    }
}

void ParamReseterOnLoad::OnCurrentPresetChanged()
{
    // The restore test wins over the load test, so a value brought back by a state restore is kept
    // even if a preset is loading.
    if (mController.IsRestoringState() || !mController.IsPresetLoading())
    {
        return;
    }
    const ParameterDescriptors& descriptor = mController.GetParamDescriptor(mParamId);
    // A default that is not a float is skipped and the parameter keeps its value.
    if (descriptor.mDefaultValue.IsFloat())
    {
        mController.SetParamValue(ActionSource::kActionWrite, mParamId,
                                  ParamValue(descriptor.mDefaultValue.GetFloat()));
    }
}
} // namespace Kestavo::ZuzevuvEda
