#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/**
 * What the AAX wrapper module offers the editor of the plug-in it hosts: the parameter gestures
 * of the editor's widgets, so the AAX host can show automation and touch states. Written from what
 * the editor calls; the wrapper implements it. @thread message
 */
class IAAXHost
{
public:
    enum MouseEventKind : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseDrag = 2,
    };

    virtual void HandleParameterMouseEvent(int32_t parameterId, int32_t kind) = 0;

protected:
    // Owned by the wrapper; the editor never deletes it.
    ~IAAXHost() = default;
};

/**
 * The base through which the AAX wrapper plants its host in an editor view: it finds the base with
 * a run-time cast from the view's IPlugView. @thread message
 */
class AAXHostNotifier
{
public:
    virtual ~AAXHostNotifier() = default;

    void SetAAXHost(IAAXHost* host) { mAAXHost = host; }

    IAAXHost* GetAAXHost() const { return mAAXHost; }

protected:
    IAAXHost* mAAXHost = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
