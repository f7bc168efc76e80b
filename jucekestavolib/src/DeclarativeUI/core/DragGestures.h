#pragma once

#include "DeclarativeUI/core/IParameterController.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The host gestures one drag opens: each parameter's gesture begins at its first write and all
 * of them end together at the release, so a drag that turns from one axis to the other, or moves
 * several parameters, is still one gesture per parameter at the host. A widget that goes away
 * mid-drag ends them from its destructor, while its controllers still exist.
 * @thread message
 */
class DragGestures
{
public:
    using ControllerOf = std::function<DeclarativeUI::IParameterController&(int32_t)>;

    explicit DragGestures(ControllerOf controllerOf)
        : mControllerOf(std::move(controllerOf))
    {
    }

    /** Opens id's gesture unless this drag already has; returns its controller. */
    DeclarativeUI::IParameterController& Touch(int32_t id)
    {
        DeclarativeUI::IParameterController& controller = mControllerOf(id);
        if (std::find(mOpen.begin(), mOpen.end(), id) == mOpen.end())
        {
            mOpen.push_back(id);
            controller.BeginEdit(0);
        }
        return controller;
    }

    /** Ends every open gesture, in opening order. */
    void EndAll()
    {
        // Taken first: an end may reach code that opens or ends again.
        const std::vector<int32_t> open = std::exchange(mOpen, {});
        for (const int32_t id : open)
        {
            mControllerOf(id).EndEdit(0);
        }
    }

    bool IsOpen() const { return !mOpen.empty(); }

private:
    ControllerOf mControllerOf;
    std::vector<int32_t> mOpen;
};
} // namespace Kestavo::JuceKestavoLib
