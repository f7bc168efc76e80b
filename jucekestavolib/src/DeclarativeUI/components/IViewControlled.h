#pragma once

#include "DeclarativeUI/components/IRegisterSignalSlotListener.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;

/**
 * One record of a parameter tooltip or information display (the parameter information record:
 * other descriptions name it ParamInfo, its lists GetParamsInfo and GetParamsNameInfo, or
 * GetParamsItemInfo). The defaults of IViewControlled fill it; widgets and their features
 * adjust or append records.
 */
struct ControlledParamInfo
{
    /** The main controller's parameter id (value records) or the view's fixed index, -1 by
        default (description records). */
    int32_t mParamId = -1;
    /** GetParamTitle(-1). */
    std::string mTitle;
    /** The value as the parameter shows it (value records) or its description. */
    std::string mValueText;
    /** The view's tooltip colour; 0x00FFFFFF (16777215) is no colour of its own. */
    juce::Colour mColour{0x00FFFFFFu};
    /** Reserved, 0; the slider compositions flag the record of the parameter under the mouse. */
    int32_t mFlags = 0;
    /** The normalized value with six decimals; empty in description records. */
    std::string mValueString;
    /** The parameter's name in the instrument description; empty in description records. */
    std::string mName;
};

/**
 * The binding of a widget to one or more parameters: one entry per bound parameter, each with the
 * controller the generator made for it and the entry's MIDI-learn object. The controller calls
 * UpdateViewFromModel when the parameter changes; the widget hands user edits to the value
 * setters. While it lives, the view creates its owner's parameter signals and slots on demand.
 *
 * Parameter ids are ints; -1 means "the default parameter" in requests and "unbound" in entries.
 * Per-id requests go through GetController, which throws CException when the asked entry has no
 * controller. @thread message
 */
class IViewControlled : public IRegisterSignalSlotListener
{
public:
    struct ControllerEntry
    {
        // The controller is declared first so that it outlives the MIDI-learn object that
        // points at it.
        std::unique_ptr<IParameterController> mController;
        MidiAssignable mMidiAssignable;
        int32_t mParamId = -1;
        bool mActive = false;
    };

    using DoubleSignal = boost::signals2::signal<void(double)>;
    using IntFloatSignal = boost::signals2::signal<void(int, float)>;
    using IntSignal = boost::signals2::signal<void(int)>;

    IViewControlled(IParameterControllerGenerator* generator, const std::vector<int32_t>& ids,
                    SmartComponent* owner);
    IViewControlled(IParameterControllerGenerator* generator, int32_t id, SmartComponent* owner);
    ~IViewControlled() override;

    IViewControlled(const IViewControlled&) = delete;
    IViewControlled& operator=(const IViewControlled&) = delete;

    bool RegisterSignalImpl(SmartComponent* component, const std::string& name) override;
    bool RegisterSlotImpl(SmartComponent* component, const std::string& name) override;

    /** The widget refreshes itself from the parameter. */
    virtual void UpdateViewFromModel(int32_t id) = 0;

    /**
     * The new normalized value of a float parameter handed straight to the widget (-1 asks it to
     * read the parameter again); nothing here.
     */
    virtual void OnParamValueChanged(int32_t /*id*/, float /*value*/) {}

    /**
     * The widget's own text for the parameter's current value, before a unit is applied (the
     * controller's GetValueText builds on it): here the plain value with the decimals of the
     * parameter's value range, or two when the range sets none.
     */
    virtual std::string GetWidgetValueText(int32_t id);

    /** Whether the entry at index follows the main parameter's MIDI-controller changes. */
    virtual bool IsLinkedEntry(size_t /*index*/) const { return false; }

    virtual int32_t GetEngineParamIndex(int32_t id);
    virtual std::string GetParamName(int32_t id);
    virtual std::string GetParamModelName(int32_t id);
    virtual std::string GetParamValueText(int32_t id);
    virtual std::string GetParamDescription(int32_t id);
    virtual std::vector<std::string> GetParamItemList(int32_t id);
    /** The value with six decimals ("%f"). */
    virtual std::string GetParamValueString(int32_t id);
    virtual float GetParamDefaultValue(int32_t id);
    virtual bool IsParamDiscrete(int32_t id);
    virtual int32_t GetParamValueCount(int32_t id);
    /** Of every active entry with a controller, in entry order. */
    virtual std::vector<std::string> GetParamNames();
    virtual std::vector<std::string> GetParamValueTexts();
    virtual std::vector<float> GetParamValues();
    /** The tooltip name ("param-tooltip-name") when set, else the parameter's model name. */
    virtual std::string GetParamTitle(int32_t id);

    /** The view's fixed parameter index; -1 (none) by default. */
    virtual int32_t GetMainParamIndex() { return -1; }

    /** Clears the list, then appends the main parameter's value record. */
    virtual void GetControlledParamsInfo(std::vector<ControlledParamInfo>& list);
    /** Clears the list, then appends one description record: the fixed index, the title, the
        description text, no colour and no value texts. */
    virtual void GetControlledParamsDescription(std::vector<ControlledParamInfo>& list);

    virtual void OnParamIdChanged(int32_t /*index*/, int32_t /*id*/) {}

    virtual void SetAllValuesFromData(const uint8_t* data, size_t length, bool notify);
    virtual void SetAllValues(float value, bool notify);
    virtual void SetValueFromData(int32_t id, const uint8_t* data, size_t length, bool notify);
    virtual void SetValue(int32_t id, float value, bool notify);
    /** The text as exactly GetDataLength() bytes: cut, or padded with zero bytes. */
    virtual void SetValueFromString(int32_t id, const std::string& text, bool notify);
    /** item / (count - 1), clamped to 0 .. 1; 0 with fewer than two items. */
    virtual void SetItemIndex(int32_t id, int32_t item, bool notify);
    /** Every entry with a controller, active or not, to its own default. */
    virtual void ResetAllToDefault(bool notify);
    /** Every entry with a controller, active or not, set again to its own current value through
        SetValue, so that the parameter's listeners (and the engine) hear it again; nothing is
        reset. */
    virtual void ResendCurrentValues(bool notify);

    /** Appends one entry per id; throws without generator or ids. */
    void InitParameters(const std::vector<int32_t>& ids);
    /** Rebinds the view to new ids, keeping the selection on the same parameter when it can. */
    void SetParamIds(const std::vector<int32_t>& ids);
    /** -1 (and an error line on "gui") outside the entries. */
    int32_t GetParamIdFromIdx(int32_t index);
    /** -1 (and an error line on "gui") for an id no entry has. */
    int32_t GetParamIdxFromId(int32_t id);
    IParameterController& GetController(int32_t id);
    IParameterController& GetControllerChecked(size_t index);
    void SwitchParam(int32_t index);
    void SetEntryActive(int32_t index, int32_t on);
    void SetParamIdForIndex(size_t index, int32_t id);
    /**
     * Points the entry at index to another parameter and shows it: SetParamIdForIndex, then
     * OnParamIdChanged and UpdateViewFromModel with the new id (-1 releases the entry's
     * controller, and the view is then told of -1). An index past the entries changes nothing
     * but the two calls.
     */
    void RebindParameter(size_t index, int32_t id);
    void RefreshControllers();
    /** The item count; throws when the parameter has none. */
    int32_t CheckDiscreteParameter(int32_t id);
    void CheckDiscreteValuesCount(int32_t id, int32_t count);

    /** Initialises the MIDI-learn object of every entry that holds a controller. */
    void InitMidiAssignables(IMidiAssignmentManager* manager, SmartComponent* parent);
    /** The entry of id, else the first entry's; throws without entries. */
    MidiAssignable& GetMidiAssignable(int32_t id);

    size_t GetEntryCount() const { return mEntries.size(); }

    const ControllerEntry& GetEntry(size_t index) const { return *mEntries.at(index); }

    int32_t GetSelectedIndex() const { return mSelectedIndex; }

    bool HasControllers() const { return mHasControllers; }

    SmartComponent* GetOwner() const { return mOwner; }

    IParameterControllerGenerator* GetGenerator() const { return mGenerator; }

    /** Owned; replaces (and deletes) the previous one. */
    void SetMacroController(std::unique_ptr<IParameterController> controller)
    {
        mMacroController = std::move(controller);
    }

    IParameterController* GetMacroController() const { return mMacroController.get(); }

    void SetTooltipName(const std::string& name) { mTooltipName = name; }

    const std::string& GetTooltipName() const { return mTooltipName; }

    void SetTooltipShown(bool shown) { mTooltipShown = shown; }

    bool IsTooltipShown() const { return mTooltipShown; }

    /** While set (from construction), the parameter tooltip manager shows the parameter when the
        pointer enters the view's component; gesture actions clear it while they drive the view. */
    void SetShowParamOnHover(bool show) { mShowParamOnHover = show; }

    bool ShowParamOnHover() const { return mShowParamOnHover; }

    void SetTooltipAsPopup(bool popup) { mTooltipAsPopup = popup; }

    bool IsTooltipAsPopup() const { return mTooltipAsPopup; }

    void SetTooltipWithDescription(bool description) { mTooltipWithDescription = description; }

    bool IsTooltipWithDescription() const { return mTooltipWithDescription; }

    /** Whether the message names the value beside the title (a button's does not). */
    void SetTooltipWithValue(bool value) { mTooltipWithValue = value; }

    bool IsTooltipWithValue() const { return mTooltipWithValue; }

    void SetTooltipColour(juce::Colour colour) { mTooltipColour = colour; }

    juce::Colour GetTooltipColour() const { return mTooltipColour; }

    // The parameter signals, null until asked for.
    DoubleSignal* GetParameterValueChangedSignal() const { return mParameterValueChanged.get(); }

    IntFloatSignal* GetParameterValueChangedWithParamIdSignal() const
    {
        return mParameterValueChangedWithParamId.get();
    }

    IntSignal* GetDiscreteParameterValueChangedSignal() const
    {
        return mDiscreteParameterValueChanged.get();
    }

protected:
    /** The owner's name, or `fallback` without owner. */
    std::string OwnerName(const std::string& fallback) const;

private:
    ControllerEntry* FindEntry(int32_t id);
    void SelectFirstActive();
    void UpdateHasControllers();
    /** Detaches the entry's MIDI-learn object, then deletes its controller. */
    static void DropController(ControllerEntry& entry);

    std::unique_ptr<DoubleSignal> mParameterValueChanged;
    std::unique_ptr<IntFloatSignal> mParameterValueChangedWithParamId;
    std::unique_ptr<IntSignal> mDiscreteParameterValueChanged;
    int32_t mSelectedIndex = -1;
    std::vector<std::unique_ptr<ControllerEntry>> mEntries;
    std::unique_ptr<IParameterController> mMacroController;
    std::string mTooltipName;
    bool mTooltipShown = true;
    bool mShowParamOnHover = true;
    bool mTooltipAsPopup = false;
    bool mTooltipWithDescription = true;
    bool mTooltipWithValue = true;
    bool mHasControllers = false;
    juce::Colour mTooltipColour{0x00FFFFFFu};
    IParameterControllerGenerator* mGenerator;
    SmartComponent* mOwner;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
