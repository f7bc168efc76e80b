#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::MappingTools
{
class ValueRange;
} // namespace Kestavo::MappingTools

namespace Kestavo::JuceKestavoLib
{
class FeedbackStreamBuffer;
class MidiAssignable;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// The linear curve over 0 .. 1 without precisions: the value range of a controller that has none
// of its own. One object for the life of the process. @thread any
const MappingTools::ValueRange& DefaultValueRange();

// One parameter as declarative XML and the widgets bound to it see it: the questions the build
// context asks while it reads constants and loops, and the value road between a widget
// (IViewControlled) and the parameter model. Values are normalized floats (0 .. 1).
//
// The operations below the first group have neutral defaults, so a controller that only answers
// constants (the actions files) overrides the first group alone; the editor's controller
// overrides them all. @thread message
class IParameterController
{
public:
    virtual ~IParameterController() = default;

    // Number of named discrete values (0 for a continuous parameter).
    virtual size_t GetItemCount() const = 0;

    // The current normalized value times the count, truncated and limited to 0 .. count - 1;
    // 0 when the count is 0.
    virtual size_t GetItemIndex() const = 0;

    virtual std::vector<std::string> GetItemNames() const = 0;

    // The parameter's name in the instrument description.
    virtual std::string GetName() const = 0;

    // The name the host and the user see; the name itself when the description gives none.
    virtual std::string GetDisplayName() const { return GetName(); }

    // The current value as display text.
    virtual std::string GetValueText() const = 0;

    // The parameter id the controller is bound to; -1 when detached.
    virtual int32_t GetParamId() const { return -1; }

    virtual float GetValue() const { return 0.0f; }

    // Whether the parameter steps through named values; a controller that knows says so (the
    // neutral answer is continuous, whatever the item count).
    virtual bool IsDiscrete() const { return false; }

    virtual float GetDefaultValue() const { return 0.0f; }

    // The engine parameter the descriptor is bound to; -1 when none.
    virtual int32_t GetEngineParamIndex() const { return -1; }

    // The name of the parameter object (not the description's name).
    virtual std::string GetModelName() const { return GetName(); }

    virtual std::string GetDescription() const { return {}; }

    // Byte length of a data parameter; 0 for a number.
    virtual int32_t GetDataLength() const { return 0; }

    // Whether the parameter's value is data bytes rather than a number, also while it holds no
    // bytes yet (an empty path).
    virtual bool IsData() const { return false; }

    // Whether the data is a path to an audio sample (the description's "is_audio_sample_path").
    virtual bool IsFilePath() const { return false; }

    // Whether a preset load sets the parameter: false only for one kept out of saved sounds (its
    // description flags "notsetmodified" without "savedinstate" or "savedinpreset").
    virtual bool IsPresetLoadingParam() const { return true; }

    // Whether the host sees the parameter as the plug-in's bypass switch.
    virtual bool IsBypassParam() const { return false; }

    // Hands the parameter to MIDI learn's last-selected parameter (deselect releases it).
    virtual void SelectForAssignment(bool /*deselect*/, bool /*flag*/) {}

    // Sets the parameter; with notify the parameter manager is told and the view refreshed.
    virtual void SetValue(float /*normalized*/, bool /*notify*/) {}

    // The same for data parameters: length bytes from data.
    virtual void SetValueFromData(const uint8_t* /*data*/, size_t /*length*/, bool /*notify*/) {}

    // Flags that MIDI learn and the macros read.
    virtual bool IsMidiAssignable() const { return false; }

    virtual bool IsMacroSelectable() const { return false; }

    virtual bool IsMacroAssignable() const { return false; }

    virtual bool IsMappable() const { return false; }

    // A press on a widget of the parameter: records it for MIDI learn and answers true when an
    // assignment mode takes the press (the widget then ignores it and its release).
    virtual bool NotifyTouched(bool /*rightButton*/, bool /*flag*/) { return false; }

    // The MIDI-learn object of the widget entry that holds this controller (not owned; null
    // detaches). The controller forwards its learn notifications to it.
    virtual void SetMidiAssignable(MidiAssignable* assignable) { mMidiAssignable = assignable; }

    MidiAssignable* GetMidiAssignable() const { return mMidiAssignable; }

    // The item count as an int (0 without items).
    int32_t GetValueCount() const
    {
        const size_t count = GetItemCount();
        return count > static_cast<size_t>(std::numeric_limits<int32_t>::max())
                   ? std::numeric_limits<int32_t>::max()
                   : static_cast<int32_t>(count);
    }

    // The item names.
    std::vector<std::string> GetItemList() const { return GetItemNames(); }

    // What the editor's controller adds: the edit gesture around a user's drag (true when the
    // gesture was handed on), the parameter's unit and shown value, its steps, its data as bytes
    // and the transfer and single-mapping flags.
    virtual bool BeginEdit(int32_t /*argument*/) { return false; }

    virtual bool EndEdit(int32_t /*argument*/) { return false; }

    virtual std::string GetUnit() const { return {}; }

    // The value in the parameter's own unit (the item index for stepped parameters).
    virtual float GetPlainValue() const { return GetValue(); }

    virtual int32_t GetStepCount() const { return 0; }

    virtual bool HasName() const { return !GetName().empty(); }

    // The data blob (null and 0 for a number).
    virtual const uint8_t* GetData(size_t& size) const
    {
        size = 0;
        return nullptr;
    }

    virtual std::string GetDataAsString() const { return {}; }

    // Whether the value is a text rather than a plain number (a data parameter holding a text);
    // GetTextValue then gives that text. Neutral: no text.
    virtual bool HasTextValue() const { return false; }

    virtual std::string GetTextValue() const { return {}; }

    virtual bool IsMappableSingle() const { return false; }

    virtual bool IsTransferAssignable() const { return false; }

    virtual bool IsSelectedForMidiAssignment() const { return false; }

    // The parameter's value mapping (curve, plain range, display precisions); it outlives the
    // controller's next call. Here DefaultValueRange().
    virtual const MappingTools::ValueRange& GetValueRange() const { return DefaultValueRange(); }

    // Whether a double click may reset the parameter to its default.
    virtual bool AllowsReset() const { return false; }

    // The live feedback stream of a stream parameter (an engine's display signal), or null: the
    // parameter's description marks no stream, its slot no longer owns that stream, or the
    // parameter does not hold it now. Never read from the parameter's bytes, so a value from a
    // preset or a host cannot pass for a stream. Stream widgets ask again at every read, as an
    // engine swap may free the stream. Not owned.
    virtual FeedbackStreamBuffer* GetFeedbackStream() const { return nullptr; }

    // The parameter manager is busy (the editor being built, a preset or processor change):
    // widgets leave parameters alone meanwhile.
    virtual bool IsBusy() const { return false; }

private:
    MidiAssignable* mMidiAssignable = nullptr;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
