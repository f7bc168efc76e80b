#pragma once

#include "Preset/IPresetManager.h"

#include <cstdint>
#include <string>

namespace Kestavo::UiActionsTest
{
// A preset manager with nothing but the undo system it hands out (mUndo, none by default).
class UndoPresets : public JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    JuceKestavoLib::IUndoSystem* GetUndoManager() const override { return mUndo; }

    JuceKestavoLib::IUndoSystem* mUndo = nullptr;
};
} // namespace Kestavo::UiActionsTest
