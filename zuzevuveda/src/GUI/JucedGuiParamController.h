#pragma once

#include "DeclarativeUI/core/IParameterController.h"
#include "Params/GuiParamController.h"
#include "Params/ParamIds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo
{
class IParamManager;
struct ParameterDescriptors;
} // namespace Kestavo

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class IViewControlled;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::ZuzevuvEda
{
class ParamMappingMgr;

/**
 * Ties one widget (or, without widget, one object of the actions files) to one parameter of the
 * controller: the widget's gestures become begin edit / set value / end edit on the manager with
 * the controller's own token as change source, the manager's changes come back to the widget
 * (never those the controller made itself), and the widget's assignment highlights (MIDI learn,
 * macro mapping, parameter transfer) follow the controller's reserved parameters of slot 0.
 *
 * The manager, the widget and the mapping manager are not owned and must outlive the controller;
 * the widget and the mapping manager may be null. @thread message
 */
class JucedGuiParamController : public GuiParamController,
                                public JuceKestavoLib::DeclarativeUI::IParameterController
{
public:
    // Sources with a meaning of their own here.
    static constexpr int32_t kLinkedSource = 2;
    static constexpr int32_t kMidiControllerSource = 5;
    static constexpr int32_t kTakeoverPreviewSource = 6;

    JucedGuiParamController(IParamManager& manager, ParamId id, void* data,
                            JuceKestavoLib::DeclarativeUI::IViewControlled* widget,
                            const ParameterDescriptors& descriptor, ParamMappingMgr* mapping);
    // Unregisters from the reserved parameters, then (the base) from the manager.
    ~JucedGuiParamController() override;

    // Points the controller at another parameter: descriptor, id and the manager's registration.
    void Rebind(ParamId id, const ParameterDescriptors& descriptor);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    // IParameterController
    size_t GetItemCount() const override;
    size_t GetItemIndex() const override;
    std::vector<std::string> GetItemNames() const override;
    std::string GetName() const override;
    std::string GetDisplayName() const override;
    // Item names: the item (and the unit); otherwise the widget's own text formatted by the unit
    // ("s-ms", "ms-s", "Hz-kHz" with optional "-prec-<a>-<b>", any other unit appended); empty
    // without widget. Numbers are written in the C locale; never throws.
    std::string GetValueText() const override;

    int32_t GetParamId() const override { return static_cast<int32_t>(mFollowedId); }

    float GetValue() const override;
    bool IsDiscrete() const override;
    float GetDefaultValue() const override;
    int32_t GetEngineParamIndex() const override;
    // The name the parameter object keeps.
    std::string GetModelName() const override;
    std::string GetDescription() const override;
    int32_t GetDataLength() const override;
    // The kind of the parameter's value (the descriptor's default while the manager lacks it).
    bool IsData() const override;
    // The descriptor's "is_audio_sample_path".
    bool IsFilePath() const override;
    // False only when the descriptor flags "notsetmodified" (bit 3) without "savedinstate" or
    // "savedinpreset" (bits 0 and 1).
    bool IsPresetLoadingParam() const override;
    // The host flags' bypass bit.
    bool IsBypassParam() const override;
    // SelectForAssignment of the widget's slots: the touch without its answer.
    void SelectForAssignment(bool unassign, bool toggleLearn) override;
    void SetValue(float value, bool notify) override;
    void SetValueFromData(const uint8_t* data, size_t length, bool notify) override;
    bool IsMidiAssignable() const override;
    bool IsMacroSelectable() const override;
    bool IsMacroAssignable() const override;
    bool IsMappable() const override;
    // A touch of the widget: records the parameter as last selected; true when an assignment
    // mode takes the touch.
    bool NotifyTouched(bool unassign, bool toggleLearn) override;
    bool BeginEdit(int32_t argument) override;
    bool EndEdit(int32_t argument) override;
    std::string GetUnit() const override;
    float GetPlainValue() const override;
    int32_t GetStepCount() const override;
    bool HasName() const override;
    const uint8_t* GetData(size_t& size) const override;
    std::string GetDataAsString() const override;
    /** A data parameter holds a text: its bytes up to the first zero byte. */
    bool HasTextValue() const override;
    std::string GetTextValue() const override;
    bool IsMappableSingle() const override;
    bool IsTransferAssignable() const override;
    bool IsSelectedForMidiAssignment() const override;
    // The descriptor's "mapping".
    const MappingTools::ValueRange& GetValueRange() const override;
    // The descriptor's "resetable".
    bool AllowsReset() const override;
    // The manager's.
    bool IsBusy() const override;
    // The manager's FindFeedbackStream of the followed parameter.
    JuceKestavoLib::FeedbackStreamBuffer* GetFeedbackStream() const override;

    void ClearMidiLearnSelection();

    const ParameterDescriptors& GetDescriptor() const { return *mDescriptor; }

    // The reserved parameters this controller follows, by table index and its id (none when
    // the instrument lacks it).
    struct Reserved
    {
        bool mSystem = true; // reserved internal table, else the mandatory one
        uint32_t mIndex = 0;
        std::optional<ParamId> mId;
    };

    const std::vector<Reserved>& GetFollowedReserved() const { return mReserved; }

private:
    void Register();
    void Unregister();
    bool ShowsMidi() const;
    bool ShowsMapping() const;
    bool ShowsTransfer() const;
    std::optional<ParamId> FindReserved(bool system, uint32_t index) const;
    bool ReservedIsOn(bool system, uint32_t index) const;
    ParamId MainParamId() const;
    void HandleReservedChange(ParamId id, const ParamValue& value, bool hasSingle,
                              ParamId singleTarget);
    void ForwardToLinkedEntries(ParamId id, const ParamValue& value);

    IParamManager& mManager;
    const ParameterDescriptors* mDescriptor;
    JuceKestavoLib::DeclarativeUI::IViewControlled* mWidget;
    ParamMappingMgr* mMapping;
    std::vector<Reserved> mReserved;
};
} // namespace Kestavo::ZuzevuvEda
