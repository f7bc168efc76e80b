#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "widgets/modulation/IModulationEditor.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class SoftBar;
class SourceEditorBase;
class ZoomableComponent;

namespace DeclarativeUI
{
class IViewControlled;
class SmartComponent;
} // namespace DeclarativeUI

/** The destination editor's attributes, from the node or its predefined style: the popup's x
    offset from its source (unscaled pixels), the destination names ("dest-names", split at ",")
    and the name of the source editor it shows targets through (constants substituted). */
struct DestinationEditorAttributes
{
    DestinationEditorAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    int32_t mOffsetXFromSource = 0;
    std::vector<std::string> mDestNames;
    std::string mSourceEditorName;
};

/** One destination a source modulates, as the concrete editors report it; -1 for no parameter. */
struct DestinationModulationRow
{
    int32_t mAmountParamId = -1;
    int32_t mActivationParamId = -1;
    int32_t mDestIndex = -1;
    std::string mDestName;
    int32_t mSidechainSourceParamId = -1;
    int32_t mSidechainAmountParamId = -1;
};

/** The widgets of one declared row; all but the text and the amount bar may be null. */
struct DestinationRowWidgets
{
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    DeclarativeUI::SmartComponent* mText = nullptr;
    SoftBar* mAmount = nullptr;
    DeclarativeUI::IViewControlled* mOnOff = nullptr;
    DeclarativeUI::IViewControlled* mSidechainSource = nullptr;
    SoftBar* mSidechainAmount = nullptr;
    DeclarativeUI::SmartComponent* mSidechainAmountBorder = nullptr;
};

/**
 * The popup shown under a modulation source: one row per destination the source modulates (its
 * name, an amount bar, an optional on/off switch and sidechain controls), the rows declared in
 * GUI XML as N + " Dest " + i + " Container" (i from 1) with the children N + " Dest " + i +
 * " Text", " Amount", " OffOn", " Sidechain Source", " Sidechain Amount" and " Sidechain Amount
 * Border". The concrete editors report the rows of a source; this class binds the row widgets to
 * them, places the popup under its source and tells the GUI what is edited:
 * "DestIsEdited" (flag, destination), "GrouptIsEdited" (flag, group), "DestSwitchModId" (amount
 * id, destination) and "AmountIsHovered" (flag, destination).
 *
 * Destination groups come from the node's "content" children and their "dest-group" children
 * ("id", "name", "dests", the ranges "dest-from"/"dest-to", "dest-from2"/"dest-to2" .. and
 * "parent"). Construction and UpdateAfterChildrenLoading throw CException for the GUI faults.
 * @thread message
 */
class DestinationEditorBase : public IModulationEditor,
                              public DeclarativeUI::ISmartComponentListener,
                              public DestinationEditorAttributes
{
public:
    using IntIntSignal = boost::signals2::signal<void(int, int)>;

    DestinationEditorBase(const XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared);
    ~DestinationEditorBase() override;

    /** The destinations the source modulates, in the order the rows show them. */
    virtual std::vector<DestinationModulationRow> GetModulationsOfSource(int32_t source) = 0;
    /** The parameter that switches the whole source on or off; -1 for none. */
    virtual int32_t GetSourceActivatedParamId(int32_t source) = 0;

    void Refresh() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void setVisible(bool shouldBeVisible) override;

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    const std::vector<DestinationModulationRow>& GetRows() const { return mRows; }

    const std::vector<DestinationRowWidgets>& GetRowWidgets() const { return mRowWidgets; }

    const std::vector<ZoomableComponent*>& GetZoomables() const { return mZoomables; }

    /** Null when none was found or it was deleted. */
    SourceEditorBase* GetSourceEditor() const;

    DeclarativeUI::IViewControlled* GetSourceSwitch() const { return mSourceSwitch; }

    const std::map<uint8_t, std::string>& GetGroupNames() const { return mGroupNames; }

    const std::map<uint32_t, std::set<uint8_t>>& GetGroupsByDest() const { return mGroupsByDest; }

    const std::vector<std::string>& GetDestNames() const { return mDestNames; }

protected:
    /** Shows or hides the row's sidechain amount and border by its selector, and colours them
        with the selected source's colour of the source editor. */
    void UpdateSidechainDisplay(const DestinationRowWidgets& widgets);

private:
    void ReadGroups(const XmlNode* node, DeclarativeUI::SShared& shared);
    void ReadGroup(const XmlNode* group, uint32_t counter, DeclarativeUI::SShared& shared);
    void HoverAmount(DeclarativeUI::SmartComponent* component, int flag);
    void SetDestName(const std::string& name, int index);
    void EmitGroups(int flag, int32_t destination);
    void EmitAllGroups(int flag);
    void PlaceUnderOwner();

    std::vector<DestinationModulationRow> mRows;
    DeclarativeUI::IViewControlled* mSourceSwitch = nullptr;
    std::vector<DestinationRowWidgets> mRowWidgets;
    std::vector<ZoomableComponent*> mZoomables;
    juce::Component::SafePointer<SourceEditorBase> mSourceEditor;
    std::map<uint8_t, std::string> mGroupNames;
    std::map<uint32_t, std::set<uint8_t>> mGroupsByDest;
    IntIntSignal mDestIsEdited;
    IntIntSignal mGroupIsEdited;
    IntIntSignal mDestSwitchModId;
    IntIntSignal mAmountIsHovered;
};
} // namespace Kestavo::JuceKestavoLib
