#pragma once

#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Macros/IMappingWidget.h"
#include "Macros/ParamMappingMgr.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
}

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;
}

namespace Kestavo::ZuzevuvEda
{
class JucedUIBuilder;
class JucedViewComp;

// What GUI XML says of one "param-selector" element.
struct ParamSelectorConfig
{
    // The mapping parameter the selector edits (a macro or a hardware-mapped control).
    std::string mParamName;
    bool mShowPopup = true;
    // The destination of the parameter the selector shows; negative: the whole macro, and a
    // click selects the macro for editing instead of offering targets.
    int32_t mMappingIndex = -1;
    // How many single mappings a chosen target is followed through.
    int32_t mIndirection = 0;
    bool mShowPrefix = false;
    // Alpha 0 (the default): no arrow.
    juce::Colour mArrowColour{0x00FFFFFFu};
    // The editor's root view (not owned).
    JucedViewComp* mRoot = nullptr;
};

/**
 * "param-selector": shows which parameter a mapping parameter drives now ("-" for none) and
 * offers the candidates of the mapping manager in a menu sorted by part. The manager keeps the
 * text up to date and emits the five signals ("SetParamDefined", "SetAssociatedMacroDefined",
 * "SetNbDiscretizationSteps", "SetBipolar", "EnableClick", one integer each); the selector never
 * emits them itself. Slot "Reset" clears the target.
 *
 * The manager is not owned; the selector leaves the manager's lists when it is destroyed, unless
 * the manager went first. @thread message
 */
class ParamSelector : public JuceKestavoLib::DeclarativeUI::SmartComponent, public IMappingWidget
{
public:
    // Ids of the menu's own items; candidates are numbered from 1.
    static constexpr int kResetItemId = -1;
    static constexpr int kAssignItemId = -2;

    ParamSelector(const std::string& name, ParamMappingMgr& manager, ParamSelectorConfig config);
    ~ParamSelector() override;

    ParamSelector(const ParamSelector&) = delete;
    ParamSelector& operator=(const ParamSelector&) = delete;

    /**
     * The attributes of the element, else of its "predefined-style": the parameter
     * (ReadParamAttributes), "show-popup", "mapping-index" and "indirection" (expressions over the
     * build's constants, truncated toward zero and clamped to 32 bits; one that does not evaluate
     * or is not a number throws CException), "show-prefix" and "arrow-color".
     */
    static ParamSelectorConfig ReadConfig(const XmlNode* node, const std::string& name,
                                          JuceKestavoLib::DeclarativeUI::SShared& shared);

    /** The selector of an element; a null manager throws CException. The caller checked that
        root is the builder's root view. */
    static std::unique_ptr<ParamSelector> Create(const XmlNode* node, const std::string& name,
                                                 ParamMappingMgr* manager, JucedUIBuilder& builder,
                                                 JucedViewComp* root);

    /**
     * The menu of the candidates: the sub-menus "Main", "Part 1" (current part 0 or 1) and
     * "Part 2" (current part 0 or 2) with candidate i (from 1) in its part's sub-menu, ticked when
     * its text is the current one; "-" (kResetItemId), ticked when the current text is "-"; and
     * "Assign" (kAssignItemId) unless the current part is 1 or 2 and its sub-menu is empty.
     * A candidate of another part is logged and left out.
     */
    static juce::PopupMenu BuildMenu(const std::vector<PageEntry>& candidates,
                                     const std::string& current, uint32_t currentPart);

    /** What the chosen id does (0: the menu was dismissed, nothing). */
    void ActOnChoice(int chosen, const std::vector<PageEntry>& candidates);

    /** Shows "-" and assigns "-" through the manager (the slot "Reset"). */
    void Reset();

    /** Where the menu is shown; the default shows it modally at the selector. */
    void SetMenuChooser(JuceKestavoLib::DeclarativeUI::MenuChooser chooser)
    {
        mMenuChooser = std::move(chooser);
    }

    /** Told of the part "Assign" starts in; may be null. */
    void SetPresetManager(JuceKestavoLib::IPresetManager* presets) { mPresetManager = presets; }

    const ParamSelectorConfig& GetConfig() const { return mConfig; }

    const juce::Path& GetArrowPath() const { return mArrow; }

    // JUCE and SmartComponent hooks.
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintFrontDrawables(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateDrawableBounds() override;

    // IMappingWidget: what the mapping manager drives.
    int32_t GetMappingIndex() const override { return mConfig.mMappingIndex; }

    bool ShowsSlotPrefix() const override { return mConfig.mShowPrefix; }

    void SetMappingText(const std::string& text) override;
    void Repaint() override;

    bool IsParamDefined() const override { return mParamDefined; }

    void SetParamDefinedFlag(bool defined) override { mParamDefined = defined; }

    bool IsClickable() const override { return mClickable; }

    void EmitSetParamDefined(bool defined) override;
    void EmitSetNbDiscretizationSteps(int32_t steps) override;
    void EmitSetBipolar(bool bipolar) override;
    void EmitEnableClick(bool enable) override;
    void EmitSetAssociatedMacroDefined(bool defined) override;

protected:
    /** The targets a click offers: the mapping manager's page entries of the parameter. */
    virtual std::vector<PageEntry> FindCandidates();

private:
    void HandleMouseDown(const juce::MouseEvent& event);
    // Steps of a click before the menu; true when the click ends there.
    bool SelectMacroForEditing(const juce::MouseEvent& event);
    bool LeaveAssignMode();

    std::unique_ptr<IntSignal> mSetParamDefined = std::make_unique<IntSignal>();
    std::unique_ptr<IntSignal> mSetAssociatedMacroDefined = std::make_unique<IntSignal>();
    std::unique_ptr<IntSignal> mSetNbDiscretizationSteps = std::make_unique<IntSignal>();
    std::unique_ptr<IntSignal> mSetBipolar = std::make_unique<IntSignal>();
    std::unique_ptr<IntSignal> mEnableClick = std::make_unique<IntSignal>();
    ParamMappingMgr& mManager;
    std::weak_ptr<const void> mManagerLifetime;
    ParamSelectorConfig mConfig;
    bool mParamDefined = true;
    bool mClickable = true;
    juce::Path mArrow;
    JuceKestavoLib::DeclarativeUI::MenuChooser mMenuChooser;
    JuceKestavoLib::IPresetManager* mPresetManager = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
