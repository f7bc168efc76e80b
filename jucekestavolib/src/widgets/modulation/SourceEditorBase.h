#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "widgets/modulation/IModulationEditor.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ModulationDragDest;
class SidechainDropZone;
class SoftKnob;

namespace DeclarativeUI
{
class BasicShared;
class SmartComponent;
} // namespace DeclarativeUI

/**
 * The source editor's attributes, read after the popup's sizes (unscaled pixels; every use
 * multiplies them by the render scale). Checks, in this order, each a CException of
 * SourceEditorAttributes::SourceEditorAttributes: one "src-colors" colour per source,
 * "src-tooltips" empty or one per source, every "src-bipolar" index below the source count;
 * "max-knob-per-row" (at most 255 by its reader) must be at least 1, since the layout divides by
 * it.
 */
struct SourceEditorAttributes
{
    SourceEditorAttributes(const XmlNode* node, uint32_t sourceCount,
                           DeclarativeUI::SShared& shared);

    int32_t mKnobSize = 60;
    int32_t mSidechainKnobSize = 30;
    int32_t mSpaceBetweenKnobs = 0;
    uint8_t mMaxKnobPerRow = 4;
    float mBackgroundBorderThickness = 0.0f;
    float mBackgroundCornerSize = 0.0f;
    int32_t mBackgroundMargin = 15;
    int32_t mMargin = 10;
    std::vector<juce::Colour> mSrcColours;
    std::vector<std::string> mSrcTooltips;
    std::vector<uint8_t> mSrcDisplayed;
    /** One flag per source. */
    std::vector<bool> mSrcBipolar;
    juce::Colour mSidechainZoneColour{0xff2b2b2bu};
};

/** One modulation that reaches a destination, as the derived editors report it. */
struct ModulationEntry
{
    uint8_t mSource = 0;
    int32_t mAmountParam = -1;
    std::optional<int32_t> mActivationParam;
    uint8_t mSidechainSource = 0;
    int32_t mSidechainAmountParam = -1;
    std::optional<int32_t> mSidechainActivationParam;
    /** The three sidechain fields are valid. */
    bool mHasSidechain = false;
    /** Handed on to the sidechain drop zone. */
    std::optional<int32_t> mZoneParam;
};

/** One amount knob in use. */
struct DisplayedModulation
{
    int32_t mAmountParam = -1;
    std::optional<int32_t> mActivationParam;
    uint8_t mSidechainSource = 0;
    int32_t mSidechainAmountParam = -1;
    std::optional<int32_t> mSidechainActivationParam;
    bool mHasSidechain = false;
    uint8_t mSource = 0;
    juce::Colour mSourceColour;
    /** The sidechain source's colour, 0xff0000ff without sidechain or past the colours. */
    juce::Colour mSidechainColour{0xff0000ffu};
    /** The modulation the drag over the owner created. */
    bool mIsPending = false;
    std::optional<int32_t> mZoneParam;
};

/**
 * The popup shown over a modulation destination: one amount knob per modulation that reaches it
 * (children N + " Amount " + j, j from 1 to "src-limit"), coloured by its source, with an optional
 * sidechain knob under each (N + " Sidechain " + j, with a sidechain drop zone the editor makes),
 * laid out in rows of "max-knob-per-row" inside an optional background N + " Background", plus
 * the visible placeholders N + " Fixed Modulation Placeholder " + j. The derived editors supply
 * the parameter model.
 *
 * Signals: "SrcAssignedToCurrentDst" (flag, source), "OneAmountIsHovered" (flag), "SrcIsEdited"
 * (flag, source), "EditedModAmountId" (amount id, destination), "EditedModAmountDestId" (flag,
 * destination), "EditedModAmountSrc" (source). Slots: "SetSrcIsBipolar" (source, on),
 * "SetSrcTooltip" (text, source) and "SetSrcColor" (colour text, source), the colour parsed with
 * the GUI's colour and text constants as they were when the editor was built; a source index out
 * of range (negative ones too) changes nothing. Timers 2 (highlight), 3 (hover end) and 4
 * (targets), each 100 ms, beside the popup's 0 and 1. Only drags from IDragSource components
 * reach it. @thread message
 */
class SourceEditorBase : public IModulationEditor,
                         public SourceEditorAttributes,
                         public DeclarativeUI::ISmartComponentListener,
                         public juce::DragAndDropTarget
{
public:
    using IntSignal = boost::signals2::signal<void(int)>;
    using IntIntSignal = boost::signals2::signal<void(int, int)>;

    static constexpr int kHighlightTimer = 2;
    static constexpr int kHoverEndTimer = 3;
    static constexpr int kTargetsTimer = 4;
    static constexpr int kHoverDelayMs = 100;

    SourceEditorBase(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);
    ~SourceEditorBase() override;

    /** Places and shows the knobs of the modulations that reach the owner's destination. */
    void Refresh() override;

    /** The modulations that reach the destination, in the order the knobs show them. */
    virtual std::vector<ModulationEntry> GetModulations(uint32_t destination) = 0;
    virtual bool IsModulationActive(uint8_t source, uint32_t destination);
    /** No displayed modulation has this source. */
    virtual bool IsSourceFree(uint8_t source);
    /** The source's tooltip (the other arguments are for the derived editors). */
    virtual std::string GetSourceTooltip(uint8_t source, uint32_t destination, int32_t amountParam);
    virtual bool IsSidechainActive(uint8_t source, uint32_t destination);
    /** Creates a modulation of the source on the destination: its amount parameter id. */
    virtual std::optional<int32_t> CreateModulation(uint8_t source, uint32_t destination) = 0;
    /** Gives the modulation of the source on the destination a sidechain from the sidechain
        source: the id that RemoveSidechain takes back (empty without sidechains). */
    virtual std::optional<int32_t> CreateSidechain(uint8_t source, uint32_t destination,
                                                   uint8_t sidechainSource,
                                                   std::optional<int32_t> zoneParam) = 0;
    virtual void RemoveModulation(int32_t amountParam) = 0;
    virtual void RemoveSidechain(int32_t paramId, std::optional<int32_t> zoneParam) = 0;
    /** Called for each displayed modulation with a sidechain when the pointer leaves. */
    virtual void CleanUpSidechain(uint8_t source, uint32_t destination,
                                  std::optional<int32_t> zoneParam) = 0;
    /** The owner's targets show the modulation (an owner that is a drag destination). */
    virtual void ShowTargets(const DisplayedModulation& modulation);
    virtual void HideTargets();

    const std::vector<juce::Colour>& GetSourceColours() const { return mSrcColours; }

    const std::vector<std::string>& GetSourceTooltips() const { return mSrcTooltips; }

    /** Whether the source's bit of the bipolar set is on (false beyond the set). */
    bool IsSourceBipolar(uint32_t source) const;

    /** Shows on the destination's drag destinations the modulation of the source whose amount
        (and activation) parameter is paramId. Nothing without drag destinations. */
    virtual void ShowTargetsForDestination(uint32_t destination, int32_t source, int32_t paramId);

    /** Hides the targets of the destination's drag destinations. */
    virtual void HideTargetsForDestination(uint32_t destination);

    /** Appends a drag destination to those of its index (not owned). */
    void RegisterDragDestination(uint32_t destination, ModulationDragDest* dragDest);

    /** Rebuilds the displayed modulations for the owner's destination. */
    void RefreshModulations();

    /** After a drop: the drop zones hidden, the knobs in their full colours. */
    void RestoreAfterDrop();

    /** Whether the sidechain knobs, amount knobs and drop zones are equally many. */
    bool ListsMatch() const;

    void UpdateAfterChildrenLoading() override;
    void setVisible(bool shouldBeVisible) override;
    void HideComponent() override;
    void OnMouseEnterGroup(const juce::MouseEvent& event) override;
    void OnMouseExitGroup(const juce::MouseEvent& event) override;
    void timerCallback(int timerId) override;

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;

    void itemDragEnter(const SourceDetails& /*details*/) override {}

    void itemDragMove(const SourceDetails& /*details*/) override {}

    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    bool shouldDrawDragImageWhenOver() override { return true; }

    const std::vector<SoftKnob*>& GetAmountKnobs() const { return mAmountKnobs; }

    const std::vector<SoftKnob*>& GetSidechainKnobs() const { return mSidechainKnobs; }

    const std::vector<SidechainDropZone*>& GetDropZones() const { return mDropZones; }

    const std::vector<DisplayedModulation>& GetDisplayedModulations() const { return mDisplayed; }

    DeclarativeUI::SmartComponent* GetBackground() const { return mBackground; }

    // The drag state, read and written by the drag destinations and the drop zones.
    std::optional<int32_t> mPendingModulation;
    std::optional<int32_t> mPendingSidechain;
    std::optional<uint8_t> mHoveredAmount;
    bool mDragOverOwner = false;
    bool mDragMovedIntoEditor = false;
    uint8_t mHoveredSource = 0;
    std::optional<uint8_t> mHoveredSidechainSource;
    uint8_t mDraggedSource = 0;
    /** While set, Refresh does nothing. */
    bool mRefreshSuppressed = false;

protected:
    void PlaceKnob(size_t index, int x, int y);
    void PlaceSidechainZone(size_t index, SidechainDropZone& zone, int x, int y);
    /** Inactive colours keep their RGB with alpha 51; the knob's colour and border colour. */
    static void SetKnobColour(SoftKnob& knob, juce::Colour colour, bool active);

private:
    void SetSrcColour(const std::string& text, int source);
    void HighlightSources();
    void CleanUpSidechains();
    void RefreshSteadily(size_t count);
    void Emit(const char* name, IntIntSignal& signal, int first, int second);
    void Emit(const char* name, IntSignal& signal, int value);

    std::vector<SidechainDropZone*> mDropZones;
    std::vector<SoftKnob*> mAmountKnobs;
    std::vector<SoftKnob*> mSidechainKnobs;
    std::vector<DeclarativeUI::SmartComponent*> mPlaceholders;
    std::vector<DisplayedModulation> mDisplayed;
    std::vector<DeclarativeUI::SmartComponent*> mVisiblePlaceholders;
    DeclarativeUI::SmartComponent* mBackground = nullptr;
    std::map<uint32_t, std::vector<ModulationDragDest*>> mDragDestinations;
    IntIntSignal mSrcAssignedToCurrentDst;
    IntSignal mOneAmountIsHovered;
    IntIntSignal mSrcIsEdited;
    IntIntSignal mEditedModAmountId;
    IntIntSignal mEditedModAmountDestId;
    IntSignal mEditedModAmountSrc;
    /** The GUI's constants, copied at construction for the colour slot. */
    std::unique_ptr<DeclarativeUI::BasicShared> mColourTable;
    bool mReportedBadSource = false;
};
} // namespace Kestavo::JuceKestavoLib
