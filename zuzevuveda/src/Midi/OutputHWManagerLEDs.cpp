/*
 * Works out what the hardware's lights should show and writes it as normalized values into
 * internal parameters that are looked up by name. The states come from a caller or from the
 * controller's undo, redo, save and transpose values; each becomes a small number that is scaled
 * to the range of its parameter. Without a controller the updates end at once. The undo and redo
 * path also remembers the last state of each LED, so a repeated notification writes nothing, while
 * the save state and the transpose colours are worked out anew on each call.
 */
#include "CLog.h"
#include "Midi/OutputHWManager.h"
#include "Params/ParamInterface.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The factor 0.25f in SetHardwareScreenButtonLEDState is one divided by this count, so the two
// have to change together.
constexpr size_t kScreenButtonLEDStates = 4;

/** The value-name index of x among n names (n > 0), for any float. */
size_t LEDValueIndex(float value, size_t count)
{
    // Computed in double, so the product stays finite even for the largest float. With 9 names,
    // 0.5 gives 4.5 and thus index 4, while 1.0 gives 9 and is held at 8.
    const double scaled = static_cast<double>(value) * static_cast<double>(count);
    // Written as a negated comparison so that NaN, which is never greater than 0, also ends at
    // index 0.
    if (!(scaled > 0.0))
    {
        return 0;
    }
    return scaled >= static_cast<double>(count) ? count - 1 : static_cast<size_t>(scaled);
}
} // namespace

void OutputHWManager::SetHardwareScreenButtonLEDState(int32_t button, int32_t state)
{
    if (mController == nullptr || button < 0 || button > 3)
    {
        return;
    }
    const int32_t id =
        mController->FindInternalParamId("HardwareDisplayLEDControl" + std::to_string(button + 1));
    if (id == -1)
    {
        return;
    }
    const ParameterDescriptors& descriptor =
        mController->GetParamDescriptor(static_cast<ParamId>(id));
    // The scaling below fits exactly four names; with another count the same value would select a
    // different name, so nothing is written.
    if (descriptor.GetItemList().GetCount() != kScreenButtonLEDStates)
    {
        CLog::Log(kMidiCategory, LogLevel::Error,
                  "OutputHWManager hardware screen button LED States don't match with parameter "
                  "values items nb for ",
                  descriptor.name);
        return;
    }
    // State 2 becomes 0.5, which falls on index 2 of the four names when it is scaled back.
    WriteFloat(id, static_cast<float>(state) * 0.25f);
}

void OutputHWManager::UpdateSaveLEDState(bool highlight)
{
    if (mController == nullptr || !IsTessaroMk3())
    {
        return;
    }
    const int32_t id = mController->FindInternalParamId("HardwareSaveLEDControl");
    int32_t state = 0;
    if (mController->CanSaveOverCurrentPreset() && mController->HasPendingPresetChange() &&
        mModifiedSnapshot)
    {
        state = highlight ? 2 : 1;
    }
    // State 0 is written as well, so the LED does not keep an earlier state once one of the three
    // conditions no longer holds.
    WriteFloat(id, static_cast<float>(state) * 0.5f);
}

void OutputHWManager::UpdateUndoRedoLEDState(bool undo, bool highlight)
{
    if (mController == nullptr)
    {
        return;
    }
    const bool available = undo ? mController->CanUndo() : mController->CanRedo();
    const int32_t id = mController->FindInternalParamId(undo ? "HardwareUndoLEDControl"
                                                             : "HardwareRedoLEDControl");
    const int32_t state = !available ? 0 : (highlight ? 2 : 1);
    int32_t& last = undo ? mUndoLEDState : mRedoLEDState;
    // Undo and redo each have their own remembered state, reached through the reference, so one
    // never hides a change of the other.
    if (state == last)
    {
        return;
    }
    last = state;
    if (id == -1)
    {
        return;
    }
    const size_t names =
        mController->GetParamDescriptor(static_cast<ParamId>(id)).GetItemList().GetCount();
    // The last name's index is the divisor, so with 3 names the states become 0, 0.5 and 1. A
    // single name would make it zero, hence the fixed 0 below two names.
    WriteFloat(id, names > 1 ? static_cast<float>(state) / static_cast<float>(names - 1) : 0.0f);
}

void OutputHWManager::UpdateTransposeLEDColors()
{
    if (mController == nullptr || !IsTessaroMk3())
    {
        return;
    }
    const int32_t shortcuts = mController->FindInternalParamId("ControlPartShortcuts");
    if (shortcuts == -1)
    {
        return;
    }
    const auto currentValue = [this](int32_t id) -> float
    {
        try
        {
            return mController->GetParamInterface(static_cast<ParamId>(id)).GetValue().GetFloat();
        }
        catch (const std::out_of_range&)
        {
            return 0.0f;
        }
    };
    if (!(currentValue(shortcuts) > 0.5f))
    {
        return;
    }
    const std::string slot = mShortcutPart == 1 ? "Slot2_" : "Slot1_";

    struct ColourLED
    {
        const char* mLED;
        std::string mSource;
        bool mPlus;
    };

    const ColourLED leds[] = {{"HWOctaveMinusLEDColor", slot + "TransposeOctave", false},
                              {"HWOctavePlusLEDColor", slot + "TransposeOctave", true},
                              {"HWTransposeMinusLEDColor", slot + "Transpose", false},
                              {"HWTransposePlusLEDColor", slot + "Transpose", true}};
    for (const ColourLED& led : leds)
    {
        const int32_t ledId = mController->FindInternalParamId(led.mLED);
        const int32_t sourceId = mController->FindInternalParamId(led.mSource);
        if (ledId == -1 || sourceId == -1)
        {
            continue;
        }
        const auto& names =
            mController->GetParamDescriptor(static_cast<ParamId>(sourceId)).GetItemList().mTexts;
        bool active = false;
        if (!names.empty())
        {
            const size_t index = LEDValueIndex(currentValue(sourceId), names.size());
            // The neutral position is found by its text and not by a fixed index. With the names
            // -2, -1, 0, 1, 2 it is index 2: index 3 activates the plus LED, index 1 the minus LED
            // and index 2 neither. Without a name "0" the LED stays inactive.
            const auto zero = std::find(names.begin(), names.end(), "0");
            if (zero != names.end())
            {
                const auto zeroIndex = static_cast<size_t>(zero - names.begin());
                active = led.mPlus ? zeroIndex < index : zeroIndex > index;
            }
        }
        const size_t ledNames =
            mController->GetParamDescriptor(static_cast<ParamId>(ledId)).GetItemList().GetCount();
        if (ledNames == 0)
        {
            continue;
        }
        // One number carries two facts: the part, plus 2 when the LED is active. Part 1 active
        // gives 3, written as 0.75 when the LED has 4 names.
        const int32_t colour = mShortcutPart + (active ? 2 : 0);
        WriteFloat(ledId, static_cast<float>(colour) / static_cast<float>(ledNames));
    }
}

void OutputHWManager::OnUndoSystemChanged()
{
    UpdateUndoRedoLEDState(false, false);
    UpdateUndoRedoLEDState(true, false);
}
} // namespace Kestavo::ZuzevuvEda
