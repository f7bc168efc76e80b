#pragma once

#include "AAX.h"

/** The host's window for one instance's editor. @thread host's user-interface thread */
class AAX_IViewContainer
{
public:
    virtual int32_t GetType() = 0;
    /** The native parent: a window id for AAX_eViewContainer_Type_X11Window. */
    virtual void* GetPtr() = 0;
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
    virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
    virtual AAX_Result HandleParameterMouseDown(const char* parameterID, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag(const char* parameterID, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp(const char* parameterID, uint32_t modifiers) = 0;

protected:
    ~AAX_IViewContainer() = default;
};
