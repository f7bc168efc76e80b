/*
 * Stores the pointers the host hands over and calls the virtual hooks around each change, so a
 * derived editor only fills in the hooks.
 */
#include "AAX_CEffectGUI.h"

AAX_Result AAX_CEffectGUI::Initialize(AAX_IEffectParameters* parameters,
                                      AAX_IController* controller)
{
    mEffectParameters = parameters;
    mController = controller;
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // Goes first, so that DeleteViewContainer can still reach the parameters object and the
    // controller.
    SetViewContainer(nullptr);
    mEffectParameters = nullptr;
    mController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
    if (mViewContainer != nullptr)
    {
        // Runs before the pointer is cleared: the hook still gets the old container from
        // GetViewContainer.
        DeleteViewContainer();
        mViewContainer = nullptr;
    }
    mViewContainer = container;
    if (mViewContainer != nullptr)
    {
        CreateViewContainer();
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point* size) const
{
    return size == nullptr ? AAX_ERROR_NULL_OBJECT : AAX_SUCCESS;
}
