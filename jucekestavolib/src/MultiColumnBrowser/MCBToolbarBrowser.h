#pragma once

#include "MultiColumnBrowser/IMCBBrowser.h"
#include "Preset/PresetDataId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class PresetBrowserController;

/**
 * The presets of the current instrument as a compact column menu beside the preset toolbar
 * ("MCBToolbarPresetBrowser"): "All" with every preset of the instrument, "Filter" with the
 * preset browser's results while it filters or shows its liked or tags list, then one folder per
 * preset type (or per subtype, for the types named in "show-subtypes-for-types"). The presets
 * come from the catalogue through the preset manager's browser controller; nothing is read from
 * disk here.
 *
 * Choosing a preset makes the preset browser follow: its type or subtype filter points at the
 * preset's folder, the results refresh, the preset becomes the model's current one and the
 * preset toolbar takes it (its load timer then loads it). Opening the menu pre-selects the current
 * preset in the folder matching the browser's filter state.
 *
 * Building, pre-selecting and choosing throw std::runtime_error "The preset Browser Controller
 * hasn't been created yet" without a controller; the browser's own JUCE entry points (showing,
 * item clicks, keys) log it and change nothing further.
 * @thread message
 */
class MCBToolbarBrowser : public IMCBBrowser
{
public:
    static constexpr const char* kAllFolder = "All";
    static constexpr const char* kFilterFolder = "Filter";
    /** The instrument index of the queries for an unset instrument. */
    static constexpr std::int32_t kAnyInstrument = 105;

    /** Reads "show-subtypes-for-types" (the node only, constants substituted). The preset
        manager is not owned and may be null. */
    MCBToolbarBrowser(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
                      const DeclarativeUI::ParamAttributes& params, IPresetManager* presetManager);
    ~MCBToolbarBrowser() override;

    /** Form C: the declared parameters of "param", then the browser. */
    static std::unique_ptr<MCBToolbarBrowser> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared,
                                                     IPresetManager* presetManager);

    /** The pieces of a "show-subtypes-for-types" text: cut at every ";", an empty piece between
        two ";" (or before a leading one) kept, a trailing ";" adding nothing. */
    static std::vector<std::string> SplitTypeList(const std::string& text);

    /** Presets cannot be removed from this menu. */
    bool DeleteItem(MCBTreeNode* /*node*/) override { return false; }

    /** The base selection; a validated preset then points the browser's filters at its folder
        and hands it to the preset toolbar. */
    void SelectNode(MCBTreeNode* node, bool preSelect) override;

    void Save() override {}

    void AfterTreeBuilt() override {}

    /** The current preset in the folder of the browser's filter state, that folder, or the first
        leaf; null when none applies. */
    MCBTreeNode* FindInitialNode() override;
    /** "All", "Filter" and the category folders of the current instrument. */
    void CreateDataTree() override;

    /** The base's set-up; a GUI built before the browser controller exists gets an empty tree
        (logged), built again at each opening. */
    void UpdateAfterChildrenLoading() override;

    // The JUCE entry points: a missing controller is logged here.
    void ShowComponent() override;
    void UpdateViewFromModel(int32_t id) override;
    bool OnItemClicked(uint64_t columnIndex, uint64_t row) override;
    void OnItemDoubleClicked(bool close) override;
    bool keyPressed(const juce::KeyPress& key) override;

    std::int32_t GetInstrumentIndex() const { return mInstrumentIndex; }

    std::int32_t GetPresetMode() const { return mPresetMode; }

    const std::vector<std::string>& GetSubtypeTypes() const { return mSubtypeTypes; }

    const std::string& GetLastCategory() const { return mLastCategory; }

    const std::vector<PresetDataId>& GetInstrumentPresets() const { return mInstrumentPresets; }

private:
    PresetBrowserController& Controller() const;
    /** The instrument's type names, by lower-case name. */
    std::vector<std::string> AvailableTypes(PresetBrowserController& controller) const;
    /** One preset node per current result row, in result order, into the folder. */
    void FillFilterFolder(MCBTreeNode& folder, PresetBrowserController& controller);
    /** Runs the step; a std::exception is logged under the entry point's name. */
    template <class Step> void Guarded(const char* where, Step&& step);

    IPresetManager* mPresetManager;
    std::int32_t mInstrumentIndex = 0;
    std::int32_t mPresetMode = 2;
    std::vector<std::string> mSubtypeTypes;
    std::string mLastCategory;
    std::vector<PresetDataId> mInstrumentPresets;
    std::array<std::string, 2> mFixedFolderNames{kAllFolder, kFilterFolder};
    /** Copies of the result rows' identities under "Filter": the controller replaces its rows at
        every refresh, and the folder's nodes must not point into them. */
    std::vector<PresetDataId> mFilterPresets;
    /** Set while the base sets itself up after the children are built. */
    bool mSettingUp = false;
};
} // namespace Kestavo::JuceKestavoLib
