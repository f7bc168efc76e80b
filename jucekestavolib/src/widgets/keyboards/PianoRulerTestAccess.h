#pragma once

#include "widgets/keyboards/PianoRuler.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of PianoRuler: the state its tests check, which nothing else reads. */
class PianoRulerTestAccess
{
public:
    static ZoomableComponent* GetZoomable(const PianoRuler& widget)
    {
        return widget.mZoomable.getComponent();
    }

    static int32_t GetHoveredNote(const PianoRuler& widget) { return widget.mHoveredNote; }
};
} // namespace Kestavo::JuceKestavoLib
