#pragma once

#include "AAX_IEffectGUI.h"

/**
 * The plug-in side's base of an editor object: keeps the parameters object, the controller and
 * the host's view container, and turns their arrival and departure into the hooks below. Without
 * overrides it draws nothing and answers success. @thread host's user-interface thread
 */
class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
    AAX_CEffectGUI() = default;
    ~AAX_CEffectGUI() override = default;

    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

    /** Keeps both, then runs CreateViewContents. */
    AAX_Result Initialize(AAX_IEffectParameters* parameters, AAX_IController* controller) override;
    /** Withdraws a container still held (DeleteViewContainer), then forgets both. */
    AAX_Result Uninitialize() override;
    /** A new container: the previous one is withdrawn first, then CreateViewContainer runs. */
    AAX_Result SetViewContainer(AAX_IViewContainer* container) override;
    /** Leaves the size as the host gave it. */
    AAX_Result GetViewSize(AAX_Point* size) const override;

    AAX_Result TimerWakeup() override { return AAX_SUCCESS; }

    AAX_Result ParameterUpdated(const char*) override { return AAX_SUCCESS; }

    AAX_IEffectParameters* GetEffectParameters() const { return mEffectParameters; }

    AAX_IController* GetController() const { return mController; }

    AAX_IViewContainer* GetViewContainer() const { return mViewContainer; }

protected:
    /** The parameters object went first (a host that destroys it before its editor). */
    void ForgetEffectParameters() { mEffectParameters = nullptr; }

    virtual void CreateViewContents() {}

    virtual void CreateViewContainer() {}

    virtual void DeleteViewContainer() {}

private:
    AAX_IEffectParameters* mEffectParameters = nullptr;
    AAX_IController* mController = nullptr;
    AAX_IViewContainer* mViewContainer = nullptr;
};
