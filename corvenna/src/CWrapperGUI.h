#pragma once

#include "IFakeHost.h"
#include "aax/AAX_CEffectGUI.h"

namespace Kestavo::Corvenna
{
/**
 * The AAX editor object of one instance: hands the host's view container to the hosted
 * plug-in's editor and forwards size requests and the idle timer to it. It borrows the hosted
 * plug-in from the instance's Corvenna_Parameters when a container arrives; without one every
 * operation does nothing and answers success. Logs under "gui" at debug.
 * @thread host's user-interface thread
 */
class CWrapperGUI : public AAX_CEffectGUI
{
public:
    /** Logs "create gui aax callback"; null when the object cannot be made. */
    static AAX_IEffectGUI* Create();

    CWrapperGUI();
    ~CWrapperGUI() override;

    /** Tells the parameters object it has no editor any more, then the base's withdrawal. */
    AAX_Result Uninitialize() override;
    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result TimerWakeup() override;

    /** Not owned; taken when a view container is created. */
    IFakeHost* GetHostedPlugin() const { return mHostedPlugin; }

    /** The instance's parameters object is going: its hosted plug-in and the object itself are
        forgotten, so nothing later reaches them. */
    void OnParametersGone();

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    IFakeHost* mHostedPlugin = nullptr;
};
} // namespace Kestavo::Corvenna
