#pragma once

#include <cstdint>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;

/**
 * What the builder asks of the root view of a tree, without depending on it: the sizing flag
 * held around a resolution change and the OpenGL background the build names.
 * @thread message
 */
class IRootView
{
public:
    /** While set, sizing the root neither fits its view nor restarts its frame clock. */
    virtual void SetSizing(bool sizing) = 0;
    virtual bool IsSizing() const = 0;

    /** The component named by "opengl-bg" (not owned); null clears it. */
    virtual void SetOpenGLBackground(SmartComponent* background) = 0;

    /** The height its size was last asked for; -1 when the root keeps none. */
    virtual int32_t GetRequestedHeight() const { return -1; }

protected:
    ~IRootView() = default;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
