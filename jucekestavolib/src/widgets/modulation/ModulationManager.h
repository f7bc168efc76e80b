#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "widgets/modulation/ModulationManagerAttributes.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class SignalDispatcher;

/**
 * The "modulationmanager" action: runs a modulation section whose state lives in parameters.
 * Sources and destinations are chosen by two discrete parameters ("current-mod-src",
 * "current-mod-dest": item 0 none, item k + 1 source or destination k); every (source,
 * destination) pair has a block of pair parameters, the pair (s, d) of a block starting at
 * `first` being first + s + S x d.
 *
 * The focused source rebinds every destination title widget to its pairs; the shown
 * destination rebinds every source-side widget (amounts, sidechains, sidechain amounts,
 * activations) to its pairs, enables the sources that may be assigned to it and tints the source
 * titles by whether each source modulates it. A normalized amount equal to the destination's
 * neutral amount (exactly) means no modulation.
 *
 * The manager owns no widget and has no owner component. It reads and writes parameters only
 * through its own eight entries: to reach a pair parameter it rebinds one of them to the pair's
 * id. It publishes "FocusedSrc" and "HoveredDest" (and, with "signal-assigned-to-dst",
 * "SrcAssignedToCurrentDst" and "AtLeastOneSrcAssignedToCurrentDst") and is driven through its
 * slots. Nothing throws once it is built: out-of-range pairs are logged by GetParamId, slot
 * arguments out of range are ignored, and a widget that fails while it is rebound is logged and
 * passed over. @thread message
 */
class ModulationManager : public ModulationManagerAttributes,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::IViewControlledWithParamList,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public juce::MultiTimer
{
public:
    /** The eight named entries of the manager's parameter list, in their order. */
    enum Entry : size_t
    {
        kFirstAmount = 0,
        kCurrentModSrc = 1,
        kCurrentModDest = 2,
        kFirstActivated = 3,
        kFirstDestAssigned = 4,
        kFirstSidechain = 5,
        kFirstSidechainAmount = 6,
        kFirstSidechainActivated = 7,
        kEntryCount = 8,
    };

    /** The one-shot preview timers (50 ms). */
    enum Timer : int
    {
        kSrcPreviewTimer = 0,
        kDestPreviewTimer = 1,
        kSrcAmountPreviewTimer = 2,
    };

    static constexpr int kPreviewDelayMs = 50;

    /** The argument type of a declared slot. */
    enum DeclaredSlotType : int
    {
        kVoidSlot = 0,
        kIntSlot = 1,
        kStringSlot = 2,
    };

    /** "first-amount", "current-mod-src", ... in entry order. */
    static const std::vector<std::string>& GetEntryNames();

    /**
     * Builds the manager over the parsed description (construction steps 1 to 11): the entries
     * from the titles and ids of the declared parameters, the signals and slots, the checks of
     * the two selectors' item counts and of the title and select buttons' parameters, the
     * connections from the source-side widgets, the listened widgets, the destinations' assigned
     * parameters, then the current source and destination. Every refusal is a CException whose
     * text starts with the name.
     */
    ModulationManager(const std::string& name,
                      DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                      const ModulationManagerAttributes& attributes);
    ~ModulationManager() override;

    /**
     * The action of the node: its parameters, colours, options and children ("src", "dest",
     * "misc"; the node's own first, then those of its predefined style), then the manager. Every
     * refusal is a CException.
     */
    static std::unique_ptr<ModulationManager> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    /**
     * The id of the pair (s, d) in the block starting at first: first + s + S x d; -1 for a block
     * of -1, and -1 after an error line on "param" for s >= S ("ModulationManager: out of range
     * src index.") or else d >= D ("... dest index.").
     */
    int32_t GetParamId(int32_t first, int64_t src, int64_t dest) const;

    /**
     * The normalized amount of the pair (s, d), read through entry 0 rebound to it; the
     * destination's neutral amount when the pair has no parameter to read.
     */
    float GetAmount(int64_t src, int64_t dest);

    /** Whether source s may be assigned to the destination of the entry. */
    bool IsSourceAssignable(int64_t src, const DestEntry& dest);

    /** Rebinds the destination title widgets (those of destination filter only, unless it is
        -1) to the pairs of source s, or leaves them unassignable for s = -1. */
    void FocusSource(int64_t src, int64_t destFilter);

    /** Rebinds, enables and tints the source-side widgets for destination d (-1: none). */
    void ShowDestination(int64_t dest);

    /** Emits which sources modulate destination d, sidechains counted when both sidechain
        blocks are declared. */
    void UpdateAssignedFlags(int64_t dest, float neutral);

    // IViewControlled: the two selectors; every other id is the manager's own rebinding.
    void UpdateViewFromModel(int32_t id) override;

    // ISmartComponentListener: a widget the manager listens to is forgotten when it goes.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // juce::MultiTimer.
    void timerCallback(int timerId) override;

    /**
     * A "slot" child: a slot "title" of the manager whose every call is passed on to the slot
     * "slot" of every widget of the groups "transfer-to-group", of type "void", "int" or
     * "string". Every refusal is a CException naming the manager (or the slot's title).
     */
    void ParseSlotNode(const XmlNode* node, DeclarativeUI::SShared& shared);

    /**
     * A "signal" child: a signal "title" of the manager (type "int") that carries the "Or" or
     * "And" ("combine") of the int signal "signal" of every widget of the groups "from-group".
     */
    void ParseSignalNode(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** The declared slot over an internal dispatcher that sends every call to the members of
        the groups, in member order; without members a call does nothing. */
    void AddDeclaredSlot(const std::string& title, const std::vector<int32_t>& groups,
                         const std::string& slot, DeclaredSlotType type);

    /** The declared signal and its relay slot, fed by an internal "Or" or "And" dispatcher whose
        inputs are the members' signals; refused (by the dispatcher) without members. */
    void AddDeclaredSignal(const std::string& title, const std::vector<int32_t>& groups,
                           const std::string& signal, const std::string& combine);

    /**
     * The widgets of a group list, in this order: the source title buttons whose group is in it
     * (source order), the destination title widgets with at least one group in it (declaration
     * order, each once), the "misc" widgets whose group is in it. Live widgets only.
     */
    std::vector<DeclarativeUI::SmartComponent*>
    CollectGroupMembers(const std::vector<int32_t>& groups) const;

    /** The internal dispatchers of the declared slots and signals, in declaration order. */
    const std::vector<std::unique_ptr<SignalDispatcher>>& GetDispatchers() const
    {
        return mDispatchers;
    }

    // ISmartComponentListener: hovering previews (timers 0 to 2), a click on a destination title
    // keeps only the selected source on it, a right click on a select button opens its menu.
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    /**
     * The menu of destination d: one disabled item 1 "No modulation assigned" without assigned
     * source; else the header "Modulators", "Remove <source>" for each assigned source (ids 1 to
     * m), "Mute All" m + 1, "Unmute All" m + 2 and, from two sources on, "Remove All" m + 3.
     * `assigned` receives the assigned sources in source order.
     */
    juce::PopupMenu BuildModulationMenu(int64_t dest, std::vector<int64_t>& assigned);

    /**
     * Builds the menu of destination d with the select component's look-and-feel, shows it
     * through the menu chooser (a modal loop) and applies the chosen item, then shows the
     * destination again. Nothing happens when the manager or the select component went while
     * the menu was open.
     */
    void ShowModulationMenu(int64_t dest, DeclarativeUI::SmartComponent* select);

    /** Replaces the modal menu (tests answer an item id); empty restores it. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    int64_t GetCurrentSrc() const { return mCurrentSrc; }

    int64_t GetCurrentDest() const { return mCurrentDest; }

    int64_t GetHoveredSrc() const { return mHoveredSrc; }

    int64_t GetHoveredDest() const { return mHoveredDest; }

    int64_t GetExternalSrc() const { return mExternalSrc; }

    bool IsRestricted() const { return mRestricted; }

    bool IsLocked(int64_t src) const;

    /** The first ids of the blocks, as declared (entries 0, 3, 5, 6, 7). */
    int32_t GetFirstAmountId() const { return mFirstAmountId; }

    int32_t GetFirstActivatedId() const { return mFirstActivatedId; }

    int32_t GetFirstSidechainId() const { return mFirstSidechainId; }

    int32_t GetFirstSidechainAmountId() const { return mFirstSidechainAmountId; }

    int32_t GetFirstSidechainActivatedId() const { return mFirstSidechainActivatedId; }

    const std::string& GetName() const { return GetListenerName(); }

private:
    /** What the description readers fill: the action's name, the build context, the record. */
    struct Description
    {
        const std::string& mName;
        DeclarativeUI::SShared& mShared;
        ModulationManagerAttributes& mAttributes;
    };

    /** One child of the node or of its style, by tag: "dest", "src" or "misc"; others are
        passed over. */
    static void ParseChildNode(Description& description, const XmlNode* child);
    static void ParseSrcNode(Description& description, const XmlNode* node, uint64_t src);
    static void ParseDestNode(Description& description, const XmlNode* node, uint64_t dest);
    static void AddDestTitle(Description& description, const std::string& piece, uint64_t dest,
                             bool onlyOneSrc, const XmlNode* node);

    // Construction steps 2 to 11.
    void CheckSelectors();
    void RegisterSignalsAndSlots();
    void SetUpSourceTitles();
    void ConnectSourceWidgets();
    void SetUpDestinations();
    void SetUpSelects();

    /** The declared id of a named entry (the list as built; the manager rebinds entries 0, 3,
        5, 6 and 7 later). */
    int32_t DeclaredId(Entry entry) const { return mDeclared[entry]; }

    bool IsDeclared(Entry entry) const { return mDeclared[entry] != -1; }

    /** Points one of the manager's own entries at id; its own refresh is not acted on. */
    void RebindOwnEntry(Entry entry, int32_t id);
    /** The normalized value of the entry; nothing when it has no controller. */
    std::optional<float> ReadOwnEntry(Entry entry);
    /** The item index of the entry; nothing when it has no controller. */
    std::optional<size_t> ReadOwnItemIndex(Entry entry);
    /** Writes v to a selector with notify on; nothing when it has no controller. */
    void WriteSelector(Entry entry, float value);
    /** The item of a selector's value as its source or destination: -1 for item 0 or none. */
    int64_t SelectedIndexOf(Entry entry);

    /** The neutral amount of destination d: its first title widget's, else 0.5. */
    float NeutralAmountOf(int64_t dest) const;

    /** The pair (s, d) of a block from an id of that block; false outside it. */
    bool DecodePair(int32_t first, int32_t id, int64_t& src, int64_t& dest) const;

    /** Rebinds entry `index` of a widget, logging (and passing over) what the widget throws. */
    void RebindWidget(const ComponentPointer& component, size_t index, int32_t id);
    /** Gives source s's title buttons the colour (inactive background) and repaints them. */
    void TintSourceTitles(int64_t src, uint32_t argb);

    /** Writes v to one of the manager's own entries with notify off; nothing without a
        controller. */
    void WriteOwnEntry(Entry entry, float value);
    /** Rebinds the entry to the pair (s, d) of the block and writes v with notify off; nothing
        for an undeclared block. */
    void WritePair(Entry entry, int32_t first, int64_t src, int64_t dest, float value);
    /** The item id chosen in the menu of destination d over its assigned sources. */
    void ApplyMenuChoice(int64_t dest, const std::vector<int64_t>& assigned, int chosen);
    /** The source of a title button or an amount widget; -1 when it is none. */
    int64_t SourceOfTitle(const DeclarativeUI::SmartComponent* component) const;
    int64_t SourceOfAmount(const DeclarativeUI::SmartComponent* component) const;
    /** The destination of a title widget or a select component; -1 when it is none. */
    int64_t DestinationOf(const DeclarativeUI::SmartComponent* component) const;
    /** The int pieces of a group list: each an arithmetic expression, truncated toward 0. */
    std::vector<int32_t> ParseGroups(const std::string& text,
                                     const DeclarativeUI::SShared& shared) const;

    void OnSrcAmountChanged(int32_t id, float value);
    void OnSidechainChanged(int32_t first, int32_t id);
    void LockSrc(int32_t src, int32_t locked);
    void SetCurrentSrcHovered(int32_t src);

    /** The manager's own entry points from callbacks: what they throw is logged, never
        passed on. */
    template <class Function> void Guarded(const char* what, Function&& function) noexcept;
    /** Logs what a guarded entry point threw (null detail: not a std::exception). */
    void LogFailure(const char* what, const char* detail) const noexcept;

    /** Emits a signal, logging what its slots throw. */
    template <class Signal, class... Args>
    void Emit(const char* name, Signal& signal, Args... args) noexcept;

    /** The ids of the eight entries as declared. */
    std::vector<int32_t> mDeclared;
    int32_t mFirstAmountId = -1;
    int32_t mFirstActivatedId = -1;
    int32_t mFirstSidechainId = -1;
    int32_t mFirstSidechainAmountId = -1;
    int32_t mFirstSidechainActivatedId = -1;

    int64_t mHoveredSrc = -1;
    int64_t mExternalSrc = -1;
    int64_t mHoveredDest = -1;
    int64_t mCurrentSrc = -1;
    int64_t mCurrentDest = -1;
    /** One per source; set by "LockSrc". */
    std::vector<uint8_t> mLocked;
    /** Sources are held to their groups and locks: set when any source has groups, and for good
        by the first "LockSrc". */
    bool mRestricted = false;
    /** Set while the manager rebinds one of its own entries. */
    bool mRebindingOwnEntry = false;

    boost::signals2::signal<void(int)> mFocusedSrc;
    boost::signals2::signal<void(int)> mHoveredDestSignal;
    boost::signals2::signal<void(int, int)> mSrcAssignedToCurrentDst;
    boost::signals2::signal<void(int)> mAtLeastOneSrcAssignedToCurrentDst;

    /** The internal dispatchers of the declared slots and signals; the manager's slots call
        them by address, so each stays where it was made. */
    std::vector<std::unique_ptr<SignalDispatcher>> mDispatchers;
    /** The declared signals by title. */
    std::unordered_map<std::string, std::unique_ptr<boost::signals2::signal<void(int)>>>
        mDeclaredSignals;

    DeclarativeUI::MenuChooser mMenuChooser;
    /** Expires with the manager: the menu's modal loop may outlive it. */
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

template <class Function>
void ModulationManager::Guarded(const char* what, Function&& function) noexcept
{
    try
    {
        function();
    }
    catch (const std::exception& error)
    {
        LogFailure(what, error.what());
    }
    catch (...)
    {
        LogFailure(what, nullptr);
    }
}

template <class Signal, class... Args>
void ModulationManager::Emit(const char* name, Signal& signal, Args... args) noexcept
{
    Signals::EmitCatching(GetName(), name, &signal, args...);
}
} // namespace Kestavo::JuceKestavoLib
