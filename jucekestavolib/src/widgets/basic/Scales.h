#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ButtonBase;
class SoftBar;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** A named scale: its notes as a 12-bit mask (bit i for pitch class i, C = 0) and a weight of 1
    to 6 per pitch class. */
struct ScaleRecord
{
    uint32_t mMask = 0;
    std::array<uint8_t, 12> mWeights{};
};

/** The 29 named scales, by exact name; built once for the process on first use. @thread any */
const std::map<std::string, ScaleRecord, std::less<>>& GetScaleTable();

/**
 * The scale selector ("scales"): twelve note buttons, an optional row of twelve weight sliders and
 * up to two parameters. "user-scale-data" (required, a discrete parameter of 4096 items) holds the
 * active notes as a mask, item index = mask; "scale-preset" (optional) selects a named scale, its
 * last item being the user's own scale. Choosing a preset lights its notes and sets the weight
 * sliders; editing a note switches the preset to the user's scale and writes the new mask.
 *
 * The note buttons are the descendants named by the widget's name, "_" and the note name ("C",
 * "C#", ... "B"), any ButtonBase; the weight sliders are its SoftBar descendants, depth first. A
 * weight w shows as (w - 1) x 0.2 for a preset, a stored weight (0 .. 5) as weight x 0.2.
 * @thread message
 */
class Scales : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlledWithParamList,
               public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr size_t kNoteCount = 12;
    static constexpr int32_t kMaskItemCount = 4096;
    static constexpr int32_t kWeightItemCount = 6;
    static const std::array<const char*, kNoteCount> kNoteNames;

    /**
     * The widget of a "scales" element: its parameters ("param" names "user-scale-data" unless a
     * "multiple_params" child does; "multiple_params" titled "user-scale-data" and
     * "scale-preset"), then "scales-to-use" (names separated by ","). Throws CException: the
     * missing "user-scale-data", "[Scales] : ScaleData parameter has not a valid size." and
     * "[Scales] : Scale <name> does not exist".
     */
    static std::unique_ptr<Scales> Create(const XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    /** With the role list already read (ids per role, -1 unbound) and the scale names to offer
        for the preset items (empty: the preset parameter's items but "Custom"). */
    Scales(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
           const std::vector<std::string>& scalesToUse);
    ~Scales() override;

    Scales(const Scales&) = delete;
    Scales& operator=(const Scales&) = delete;

    /**
     * Finds the note buttons and weight sliders and listens to them, then shows the model.
     * Throws CException "[Scales] : component <name> is not a button.", "[Scales] : if using
     * weights, 12 weight sliders must be defined" and "[Scales] : weights sliders must use a
     * discrete parameter with 6 values".
     */
    void UpdateAfterChildrenLoading() override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    int32_t GetScaleDataParamId() const { return mParamList[0]; }

    /** -1 when not bound. */
    int32_t GetScalePresetParamId() const { return mParamList[1]; }

    const std::array<bool, kNoteCount>& GetNoteStates() const { return mNoteStates; }

    const std::array<uint8_t, kNoteCount>& GetWeights() const { return mWeights; }

    const std::vector<ScaleRecord>& GetScaleRecords() const { return mRecords; }

    ButtonBase* GetNoteButton(size_t note) const { return mButtons.at(note); }

    const std::vector<SoftBar*>& GetWeightSliders() const { return mWeightSliders; }

    /** The mask the note states make. */
    uint32_t GetNoteMask() const;

private:
    bool HasPreset() const { return mParamList[1] != -1; }

    /** The item index of the preset parameter. */
    size_t GetPresetIndex();
    /** "user-scale-data" as a mask, its value clamped to 0 .. 1 first. */
    uint32_t ReadMask();
    void WriteMask();
    void ShowNotes();
    void SetButton(size_t note, bool on);
    /** The weight a slider's view value stores: trunc(v x 6) within 0 .. 5. */
    static uint8_t WeightOf(SoftBar& slider);
    int32_t FindButton(const DeclarativeUI::SmartComponent* component) const;
    int32_t FindWeightSlider(const DeclarativeUI::SmartComponent* component) const;
    void StopWatching();

    std::array<ButtonBase*, kNoteCount> mButtons{};
    std::vector<SoftBar*> mWeightSliders;
    std::array<bool, kNoteCount> mNoteStates{};
    std::array<uint8_t, kNoteCount> mWeights{};
    std::vector<ScaleRecord> mRecords;
    float mUserPresetValue = 1.0f;
};
} // namespace Kestavo::JuceKestavoLib
