#pragma once

#include "Samples/SampleViewer.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of ISampleViewer: the state its tests check, which nothing else reads. */
class SampleViewerTestAccess
{
public:
    static const std::array<std::vector<ISampleViewer::Column>, 2>&
    GetColumns(const ISampleViewer& widget)
    {
        return widget.mColumns;
    }

    static bool IsDirty(const ISampleViewer& widget) { return widget.mDirty; }

    static double GetZoomStart(const ISampleViewer& widget) { return widget.mZoomStart; }

    static double GetZoomEnd(const ISampleViewer& widget) { return widget.mZoomEnd; }

    static float GetMarginY(const ISampleViewer& widget) { return widget.mMarginY; }
};
} // namespace Kestavo::JuceKestavoLib
