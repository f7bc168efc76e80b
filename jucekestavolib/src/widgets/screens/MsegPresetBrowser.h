#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/ILocalPresetManager.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class MessagePopup;

/**
 * An "msegpresetbrowser": the factory presets of the linked local preset manager as a strip of
 * preset buttons, a few at a time, with a left and a right scroll button. A click on a preset
 * button loads that preset into the envelope the browser's first parameter selects, as one undo
 * step "MSEG Envelope : Preset Load". Its direct children, named after the browser (name N):
 * N_ScrollLeft and N_ScrollRight, the places N_Slot1, N_Slot2... of the visible buttons, and
 * the preset buttons N_Preset1, N_Preset2... (one per factory preset; each numbering ends at
 * its first gap). Load failures open the GUI's "MessagePopup" as an error.
 *
 * Signal: "PresetLoaded" (no arguments), after a successful load and on each undo or redo of
 * one. The browser owns none of the buttons (they are its children in the component tree).
 * @thread message
 */
class MsegPresetBrowser : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public LocalPresetGuiHandler
{
public:
    static constexpr const char* kUndoName = "MSEG Envelope : Preset Load";

    MsegPresetBrowser(const std::string& name,
                      DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<int32_t>& ids, uint64_t scrollStep, bool indexAtZero);
    ~MsegPresetBrowser() override;

    /** The node's parameters, "scroll-step" (the node's own, default 1; not a number throws
        the number reader's error) and "index-at-zero" (the node's own, default false). */
    static std::unique_ptr<MsegPresetBrowser> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    /** Collects the scroll buttons (missing: "Mseg Preset Browser : No left scroll button
        defined", "... No right scroll button defined"), the slots and the preset buttons. */
    void UpdateAfterChildrenLoading() override;
    /** Needs the linked manager ("Mseg Preset Browser : no manager linked.") with as many
        factory presets as preset buttons ("Mseg Preset Browser : Number of buttons and presets
        don't match.") and the GUI's "MessagePopup"; then reads the target and places the
        buttons. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;

    /** The target: the first parameter's item index, minus 1 unless indexed at zero. */
    void UpdateViewFromModel(int32_t id) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    /** Any watched button that goes: every preset and scroll button is forgotten. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void OnPresetNameChanged(int32_t /*target*/, const std::string& /*presetName*/) override {}

    /** Shows the preset buttons first visible .. first visible + slots - 1 in the slots (in
        front), hides the others (at the back), and enables each scroll button while it can
        scroll. */
    void PlacePresets();

    uint64_t GetFirstVisible() const { return mFirstVisible; }

    int32_t GetTargetIndex() const { return mTargetIndex; }

    uint64_t GetScrollStep() const { return mScrollStep; }

    bool IsIndexAtZero() const { return mIndexAtZero; }

    size_t GetSlotCount() const { return mSlots.size(); }

    const std::vector<DeclarativeUI::SmartComponent*>& GetPresetButtons() const
    {
        return mPresetButtons;
    }

    DeclarativeUI::SmartComponent* GetLeftButton() const { return mLeftButton; }

    DeclarativeUI::SmartComponent* GetRightButton() const { return mRightButton; }

    MessagePopup* GetMessagePopup() const { return mPopup; }

private:
    void ScrollLeft();
    void ScrollRight();
    void LoadPreset(size_t preset);
    void ShowLoadError();

    // Children of this component: the component tree deletes them, possibly before it.
    std::vector<juce::Component::SafePointer<DeclarativeUI::SmartComponent>> mSlots;
    DeclarativeUI::SmartComponent* mLeftButton = nullptr;
    DeclarativeUI::SmartComponent* mRightButton = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mPresetButtons;
    MessagePopup* mPopup = nullptr;
    uint64_t mFirstVisible = 0;
    int32_t mTargetIndex = 0;
    uint64_t mScrollStep;
    bool mIndexAtZero;
    std::string mName;
    boost::signals2::signal<void()> mPresetLoaded;
};
} // namespace Kestavo::JuceKestavoLib
