#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/cables/Cable.h"
#include "widgets/cables/CableSettings.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class CableInput;
class CableOutput;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** One submenu of a connection menu: inputs (in an output's menu) or value indices (in an
    input's menu). */
struct CableSubmenu
{
    struct Entry
    {
        uint32_t mIndex = 0;
        bool mEnabled = true;
    };

    std::string mTitle;
    std::vector<Entry> mEntries;
    bool mEnabled = true;
};

/**
 * The patching panel ("cablemanager"): patch cables run from its cable inputs (children named
 * name + " In " + i, each bound to one of its discrete parameters) to its cable outputs (name +
 * " Out " + j, each named by one of the parameters' item names). An input's item index is the
 * output it is plugged into; indices up to "none-index" mean unplugged. Connections live only in
 * the parameters: the manager draws one simulated cable per connected input, lets the user drag
 * cables between sockets (one undo transaction per drag from an input), offers connection menus
 * on a right click, unplugs what gets hidden and moves the cables every 25 ms.
 * @thread message
 */
class CableManager : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     private juce::Timer
{
public:
    static constexpr int kTimerMs = 25;
    /** The largest input or output count an element may ask for. */
    static constexpr int32_t kMaxConnectors = 4096;
    /** Result ids of the connection menus. */
    static constexpr int kBypassResult = 1;
    static constexpr int kRemoveResult = 2;
    static constexpr int kFirstEntryResult = 10;

    enum DragMode : int32_t
    {
        kNoDrag = 0,
        kFromUnpluggedInput = 1,
        kUnpluggedFromInput = 2,
        kFromOutput = 3,
    };

    /**
     * The element: its parameters (one per input), "nb-inputs", "nb-outputs" and "none-index"
     * (decimal integers, required), the simulation settings, then its "input-submenu" and
     * "output-submenu" children. Only the element's own attributes count, not its style's.
     */
    static std::unique_ptr<CableManager> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    /** Throws "Cable Manager - The number of cable inputs does not match the number of
        parameters" and the discrete-parameter check's text. */
    CableManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& parameterIds, int32_t inputCount, int32_t outputCount,
                 int32_t noneIndex, const CableSettings& settings);
    ~CableManager() override;

    /** A submenu of inputs, by positions ("0_2_1") for the outputs' menus. */
    void AddInputSubMenu(const std::string& title, const std::string& displayOrder);
    /** A submenu of value indices for the inputs' menus. */
    void AddOutputSubMenu(const std::string& title, const std::string& displayOrder);

    /** Shows or hides the cable of input i from its parameter and the visibility of its ends. */
    void UpdateCable(size_t input);

    /** Input i to value index k (k / (item count - 1), with notification). */
    void Connect(size_t input, int32_t valueIndex);

    /** The menu of a right click on output k, and what choosing result does. */
    juce::PopupMenu BuildOutputMenu(int32_t valueIndex) const;
    void ApplyOutputMenuResult(int32_t valueIndex, int result);
    /** The same for input i. */
    juce::PopupMenu BuildInputMenu(size_t input) const;
    void ApplyInputMenuResult(size_t input, int result);

    /** The item index of parameter i: count × value, truncated, within 0 .. count - 1. */
    int32_t GetItemIndex(size_t input);

    const CableSettings& GetSettings() const { return mSettings; }

    const std::vector<std::unique_ptr<Cable>>& GetCables() const { return mCables; }

    Cable& GetCurrentCable() { return *mCurrentCable; }

    const std::vector<CableInput*>& GetInputs() const { return mInputs; }

    const std::vector<CableOutput*>& GetOutputs() const { return mOutputs; }

    const std::vector<CableSubmenu>& GetInputSubmenus() const { return mInputSubmenus; }

    const std::vector<CableSubmenu>& GetOutputSubmenus() const { return mOutputSubmenus; }

    int32_t GetDragMode() const { return mDragMode; }

    /** The base colour of the cable being dragged (or of the last one). */
    juce::Colour GetCurrentColour() const { return mCurrentColour; }

    /** One tick of the timer. */
    void timerCallback() override;

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    // Listener of the inputs and outputs.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component,
                                        bool showing) override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

private:
    std::vector<int32_t> ParseDisplayOrder(const std::string& displayOrder, size_t maxPieces,
                                           int32_t valueLimit, bool checkPosition) const;
    void SetEnabledEntry(std::vector<CableSubmenu>& submenus, int index, bool enabled);
    void SetEnabledSubmenu(std::vector<CableSubmenu>& submenus, int index, bool enabled);
    int32_t FindInput(const DeclarativeUI::SmartComponent* component) const;
    int32_t FindOutput(const DeclarativeUI::SmartComponent* component) const;
    juce::Point<int> CentreOf(const juce::Component& component) const;
    void SetBorders(bool inputs, bool outputs, bool on);
    void StartCurrentCable(juce::Point<int> from, juce::Point<int> to, juce::Colour colour);
    void FollowMouse(juce::Point<int> mouse);
    void EndUndoTransaction();
    size_t ItemCount() const;
    bool IsModelBusy();
    std::string ItemName(int32_t valueIndex) const;

    std::vector<int32_t> mParamIds;
    int32_t mInputCount;
    int32_t mOutputCount;
    int32_t mNoneIndex;
    int32_t mDragSourceIndex;
    CableSettings mSettings;
    std::vector<std::unique_ptr<Cable>> mCables;
    std::unique_ptr<Cable> mCurrentCable;
    juce::Colour mCurrentColour{0x00000000u};
    std::vector<CableInput*> mInputs;
    std::vector<CableOutput*> mOutputs;
    int32_t mDragMode = kNoDrag;
    bool mUndoTransactionOpened = false;
    std::vector<CableSubmenu> mInputSubmenus;
    std::vector<CableSubmenu> mOutputSubmenus;
    bool mLoaded = false;
};
} // namespace Kestavo::JuceKestavoLib
