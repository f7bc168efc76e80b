#pragma once

#include "AAX.h"

class AAX_IController;
class AAX_IEffectParameters;
class AAX_IViewContainer;

/**
 * The plug-in's editor object of one instance, made by the procedure registered under
 * kAAX_ProcPtrID_Create_EffectGUI and deleted by the host through this interface.
 * @thread host's user-interface thread
 */
class AAX_IEffectGUI
{
public:
    virtual ~AAX_IEffectGUI() = default;

    virtual AAX_Result Initialize(AAX_IEffectParameters* parameters,
                                  AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    /** A container hands the window over; null withdraws it. */
    virtual AAX_Result SetViewContainer(AAX_IViewContainer* container) = 0;
    virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
    virtual AAX_Result TimerWakeup() = 0;
    virtual AAX_Result ParameterUpdated(const char* parameterID) = 0;
};

/** The factory registered under kAAX_ProcPtrID_Create_EffectGUI; null on failure. */
using AAX_CreateEffectGUIProc = AAX_IEffectGUI* (*)();
