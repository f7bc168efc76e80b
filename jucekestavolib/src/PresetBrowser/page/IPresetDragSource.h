#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** A dragged preset read from its file, with that file's path (UTF-8). */
struct DraggedPreset
{
    PresetData mPreset;
    std::string mPath;
};

/**
 * A widget presets are dragged from (the result lists, the playlist view): a drop target that
 * recognises the drag's source asks it for what is dragged. @thread message
 */
class IPresetDragSource
{
public:
    virtual ~IPresetDragSource() = default;

    /** The file of the first dragged preset; empty when none. */
    virtual std::string GetDraggedPresetPath() = 0;
    /** The dragged presets read from their files; unreadable ones are left out. */
    virtual std::vector<DraggedPreset> GetDraggedPresets() = 0;
    virtual int32_t GetDraggedPresetCount() = 0;

    /** Run once, on the message thread, after the drop (the drag source posts it). */
    std::function<void()> mDropCallback;
    /** Entries a source may fill itself while dragging; the preset lists never do. */
    std::vector<DraggedPreset> mDraggedEntries;
    bool mDraggedEntriesFilled = false;
};
} // namespace Kestavo::JuceKestavoLib
