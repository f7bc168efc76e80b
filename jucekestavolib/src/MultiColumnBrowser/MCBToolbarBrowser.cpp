/*
 * Builds a tree of the current instrument's presets, finds the node to start on and carries a
 * chosen preset over to the preset browser's filters, model and toolbar. CreateDataTree copies the
 * controller's presets into two member vectors, and the preset nodes hold pointers into them, so
 * nodes must go before their vector is refilled. FindInitialNode reads the filter state to pick a
 * folder, while SelectNode works the other way and changes the filters to fit the folder. Both
 * share mLastCategory, which tells whether a choice comes from another folder than the last one.
 * The overridden entry points run the base's work through Guarded, which logs exceptions.
 */
#include "MultiColumnBrowser/MCBToolbarBrowser.h"

#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "MultiColumnBrowser/tree/MCBPresetTreeNode.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/controller/UserPresetViews.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/TypeTaxonomy.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kNoController = "The preset Browser Controller hasn't been created yet";

std::string LowerCase(const std::string& text)
{
    std::string lower = text;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// For presets with these ids CreateDataTree looks at the part being edited and takes that part's
// instrument instead.
bool IsMultiPartInstrument(std::int32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

/** Liked or tags list. */
bool IsListMode(std::int32_t mode)
{
    return mode == 1 || mode == 2;
}
} // namespace

MCBToolbarBrowser::MCBToolbarBrowser(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared,
                                     const DeclarativeUI::ParamAttributes& params,
                                     IPresetManager* presetManager)
    : IMCBBrowser(node, name, shared, params)
    , mPresetManager(presetManager)
{
    // The node only: a style does not give this one.
    mSubtypeTypes = SplitTypeList(shared.ResolveConstant(
        ReadAttributeOrDefault("show-subtypes-for-types", node, nullptr, "")));
}

MCBToolbarBrowser::~MCBToolbarBrowser()
{
    // The nodes point into the own preset lists: the tree goes first.
    mCurrentNode = nullptr;
    mPreSelectedNode = nullptr;
    // mRoot is inherited, and base members are destroyed after this class's vectors. Without this
    // reset the nodes would outlive the records they point to.
    mRoot.reset();
}

std::unique_ptr<MCBToolbarBrowser> MCBToolbarBrowser::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             IPresetManager* presetManager)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return std::make_unique<MCBToolbarBrowser>(node, name, shared, params, presetManager);
}

std::vector<std::string> MCBToolbarBrowser::SplitTypeList(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size())
    {
        // When no ";" is left, find returns npos and min turns it into the text's size, so the
        // last piece runs to the end. "a;;b;" gives "a", "" and "b"; an empty text gives no piece.
        const std::size_t end = std::min(text.find(';', start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

PresetBrowserController& MCBToolbarBrowser::Controller() const
{
    // The controller is looked up on every call and not kept, so one that is created later is
    // found without any further set-up.
    PresetBrowserController* controller =
        mPresetManager != nullptr ? mPresetManager->GetPresetBrowserController() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kNoController);
    return *controller;
}

// Nothing is rolled back: what the step changed before it threw stays changed. Exceptions not
// derived from std::exception pass through to the caller.
template <class Step> void MCBToolbarBrowser::Guarded(const char* where, Step&& step)
{
    try
    {
        step();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, GetName(), " ", where, ": ", error.what());
    }
}

void MCBToolbarBrowser::UpdateAfterChildrenLoading()
{
    mSettingUp = true;
    try
    {
        IMCBBrowser::UpdateAfterChildrenLoading();
    }
    catch (...)
    {
        // The flag has to fall on failure too. If it stayed set, a later CreateDataTree without a
        // controller would return with a warning instead of throwing.
        mSettingUp = false;
        throw;
    }
    mSettingUp = false;
}

void MCBToolbarBrowser::ShowComponent()
{
    Guarded("ShowComponent", [this] { IMCBBrowser::ShowComponent(); });
}

void MCBToolbarBrowser::UpdateViewFromModel(int32_t id)
{
    Guarded("UpdateViewFromModel", [&] { IMCBBrowser::UpdateViewFromModel(id); });
}

bool MCBToolbarBrowser::OnItemClicked(uint64_t columnIndex, uint64_t row)
{
    // Stays false when the step throws, so the caller is told that nothing changed.
    bool changed = false;
    Guarded("OnItemClicked", [&] { changed = IMCBBrowser::OnItemClicked(columnIndex, row); });
    return changed;
}

void MCBToolbarBrowser::OnItemDoubleClicked(bool close)
{
    Guarded("OnItemDoubleClicked", [&] { IMCBBrowser::OnItemDoubleClicked(close); });
}

bool MCBToolbarBrowser::keyPressed(const juce::KeyPress& key)
{
    bool used = false;
    Guarded("keyPressed", [&] { used = IMCBBrowser::keyPressed(key); });
    return used;
}

std::vector<std::string>
MCBToolbarBrowser::AvailableTypes(PresetBrowserController& controller) const
{
    std::vector<std::string> types =
        controller.GetAvailableTypes(mPresetMode, "", 2, mInstrumentIndex);
    // This order becomes the order of the type folders. Names that differ only in case keep the
    // order the controller gave them.
    std::stable_sort(types.begin(), types.end(),
                     [](const std::string& a, const std::string& b)
                     { return LowerCase(a) < LowerCase(b); });
    return types;
}

void MCBToolbarBrowser::FillFilterFolder(MCBTreeNode& folder, PresetBrowserController& controller)
{
    // The nodes that point into the old copies go before the copies do.
    folder.ClearChildren();
    mFilterPresets.clear();
    // All copies are made before the first node is created. push_back can move the vector's
    // elements, which would leave nodes made in the same loop with dangling pointers.
    for (const PresetResultRow& row : controller.mModel.mResultRows)
        mFilterPresets.push_back(row.id);
    for (const PresetDataId& preset : mFilterPresets)
        folder.AddChild(std::make_unique<MCBPresetTreeNode>(preset.name, &preset));
}

void MCBToolbarBrowser::CreateDataTree()
{
    // Only the set-up phase tolerates a missing controller. At other times the call below throws,
    // and in both cases the existing tree is still untouched.
    if (mSettingUp &&
        (mPresetManager == nullptr || mPresetManager->GetPresetBrowserController() == nullptr))
    {
        CLog::Log("gui", LogLevel::Warning, GetName(), ": ", kNoController,
                  "; the preset menu is built when it opens");
        return;
    }
    PresetBrowserController& controller = Controller();

    // 1. A new root.
    mCurrentNode = nullptr;
    // Both node pointers refer into the tree that is cleared next, so they are reset first.
    mPreSelectedNode = nullptr;
    if (mRoot != nullptr)
        mRoot->ClearChildren();
    auto root = std::make_unique<MCBTreeNode>("", false);
    root->SetDepth(MCBTreeNode::kNone);
    mRoot = std::move(root);
    MCBTreeNode& top = *mRoot;

    // 2. The instrument: a part's for a multi preset whose part is being edited.
    const PresetData* current = mPresetManager->GetCurrentPreset();
    std::int32_t instrument = current != nullptr ? current->id.instrumentId : 0;
    if (current != nullptr && IsMultiPartInstrument(instrument))
    {
        const std::int32_t part = mPresetManager->GetCurrentPart();
        // Parts count from 1: part 2 reads children[1]. With a part outside 1 to children.size()
        // the preset's own instrument id stays in use.
        if (part >= 1 && static_cast<std::size_t>(part) <= current->children.size())
            instrument = current->children[static_cast<std::size_t>(part - 1)].instrumentId;
    }
    // Without a current preset the instrument is 0, and the queries then use kAnyInstrument.
    mInstrumentIndex = instrument == 0 ? kAnyInstrument : instrument;
    mPresetMode = mInstrumentIndex == 26 ? 1 : 2;

    // 3. and 4. Every preset of the instrument under "All", even none.
    mFilterPresets.clear();
    // Assigning destroys the old records, which is possible only because the old tree is already
    // gone. The vector must not change again while this tree lives, as nodes under "All" and the
    // category folders keep addresses of its elements.
    mInstrumentPresets = controller.GetPresets(mPresetMode, mInstrumentIndex);
    MCBTreeNode* all = top.AddChild(std::make_unique<MCBTreeNode>(mFixedFolderNames[0], false));
    for (const PresetDataId& preset : mInstrumentPresets)
        all->AddChild(std::make_unique<MCBPresetTreeNode>(preset.name, &preset));

    // 5. The browser's results while it filters or lists liked or tagged presets.
    if (controller.HasActiveFilters() || IsListMode(controller.mModel.mResultsMode))
    {
        // "Filter" has to be the second child when it exists: FindInitialNode and SelectNode reach
        // it by index 1, and "All" by index 0.
        MCBTreeNode* filter =
            top.AddChild(std::make_unique<MCBTreeNode>(mFixedFolderNames[1], false));
        FillFilterFolder(*filter, controller);
    }

    // 6. The categories: the subtypes of the listed types, then the other types.
    std::vector<std::string> types = AvailableTypes(controller);
    std::vector<std::string> categories;
    const TypeCatalogue& taxonomy = GetTypeTaxonomy(mInstrumentIndex);
    for (const std::string& type : mSubtypeTypes)
    {
        const auto found = std::find(types.begin(), types.end(), type);
        if (found == types.end())
            continue;
        if (const auto subtypes = GetSubtypes(taxonomy, type))
            categories.insert(categories.end(), subtypes->begin(), subtypes->end());
        // A type replaced by its subtypes must not get a folder as well. With types Bass, Lead and
        // Pad, and Lead listed with subtypes Arp and Solo, the categories become Arp, Solo, Bass,
        // Pad.
        types.erase(found);
    }
    categories.insert(categories.end(), types.begin(), types.end());

    // 7. One folder per distinct name, at its first place.
    std::vector<std::unique_ptr<MCBTreeNode>> folders;
    // The raw pointers stay valid when a folder's unique_ptr is moved into the tree or when the
    // folders vector grows, because the node itself does not move.
    std::unordered_map<std::string, MCBTreeNode*> byName;
    for (const std::string& category : categories)
    {
        if (byName.count(category) != 0)
            continue;
        folders.push_back(std::make_unique<MCBTreeNode>(category, false));
        byName.emplace(category, folders.back().get());
    }

    // 8. By type, else by subtype; a preset of neither stays under "All" only.
    for (const PresetDataId& preset : mInstrumentPresets)
    {
        // Type wins over subtype. A type that was replaced by its subtypes normally has no folder,
        // so a Lead preset with subtype Solo lands in Solo.
        auto folder = byName.find(preset.type);
        if (folder == byName.end())
            folder = byName.find(preset.subtype);
        if (folder != byName.end())
            folder->second->AddChild(std::make_unique<MCBPresetTreeNode>(preset.name, &preset));
    }

    // 9. The folders that received a preset.
    for (std::unique_ptr<MCBTreeNode>& folder : folders)
        if (folder->GetChildCount() > 0)
            top.AddChild(std::move(folder));
}

MCBTreeNode* MCBToolbarBrowser::FindInitialNode()
{
    PresetBrowserController& controller = Controller();
    if (mRoot == nullptr)
        return nullptr;
    const std::vector<std::string> selectedTypes = controller.mTypesController.GetSelection();
    const bool secondary = controller.HasActiveFiltersBesidesTypes();
    const bool filtering = controller.HasActiveFilters();
    const std::int32_t mode = controller.mModel.mResultsMode;
    const PresetData* current = mPresetManager->GetCurrentPreset();
    const std::string presetName = current != nullptr ? current->id.name : std::string();

    // 1. The folder of the filter state.
    enum class Case
    {
        kType,
        kFilter,
        kAll
    };
    Case choice = Case::kAll;
    MCBTreeNode* folder = nullptr;
    // The type folder applies only when one type is the sole filter. Two types, or one type plus
    // another filter, lead to "Filter" instead.
    if (selectedTypes.size() == 1 && !secondary)
    {
        choice = Case::kType;
        // CreateDataTree leaves out folders without presets, so the search can end with no folder;
        // the result is then null.
        for (const std::unique_ptr<MCBTreeNode>& child : mRoot->GetChildren())
            if (child != nullptr && child->GetName() == selectedTypes.front())
            {
                folder = child.get();
                break;
            }
    }
    else if (filtering || IsListMode(mode))
    {
        choice = Case::kFilter;
        if (mRoot->GetChildCount() >= 2)
            folder = mRoot->GetChildAt(1);
    }
    else
    {
        folder = mRoot->GetChildAt(0);
    }

    // 2. The current preset in it, or the folder itself.
    if (folder != nullptr)
    {
        if (MCBTreeNode* found = folder->FindChildByName(presetName))
        {
            // Remembering the folder here means that choosing another preset in it is not taken
            // for a change of folder in SelectNode.
            mLastCategory = std::string(found->GetParent()->GetName());
            if (Listener* listener = GetListener())
                listener->OnBrowserActivated(this);
            return found;
        }
        if (choice != Case::kAll)
        {
            // A folder node carries no preset, so SelectNode does the base selection and leaves
            // the filters, model and toolbar alone.
            SelectNode(folder, false);
            return folder;
        }
    }
    // Falling back to the first leaf is reserved for the unfiltered case; a type or filter state
    // without a folder selects nothing.
    if (choice != Case::kAll)
        return nullptr;

    // 3. The first leaf of the tree.
    for (const std::unique_ptr<MCBTreeNode>& child : mRoot->GetChildren())
    {
        if (child == nullptr)
            continue;
        if (MCBTreeNode* leaf = child->GetFirstLeaf())
        {
            if (leaf->GetParent() != nullptr)
                mLastCategory = std::string(leaf->GetParent()->GetName());
            return leaf;
        }
    }
    return nullptr;
}

void MCBToolbarBrowser::SelectNode(MCBTreeNode* node, bool preSelect)
{
    // 1. The base selection; a validated preset goes on.
    IMCBBrowser::SelectNode(node, preSelect);
    // Folders and mere pre-selections end here, so browsing through the menu does not touch the
    // controller.
    if (node == nullptr || !node->IsLeaf() || preSelect)
        return;
    PresetBrowserController& controller = Controller();
    const auto* presetNode = dynamic_cast<const MCBPresetTreeNode*>(node);
    if (presetNode == nullptr || presetNode->GetPreset() == nullptr)
        return;
    // A copy: refilling "Filter" may delete the node and its record.
    const PresetDataId record = *presetNode->GetPreset();
    PresetBrowserModel& model = controller.mModel;

    // 2.
    const std::string path = controller.FindPresetFilePath(record, true);
    // Taken now because the steps below can rebuild parts of the tree; from here on the code works
    // with this name and the copied record, not with the node.
    const std::string category =
        node->GetParent() != nullptr ? std::string(node->GetParent()->GetName()) : std::string();

    // 3. A listed preset of the liked or tags list only becomes current.
    bool listed = false;
    if (model.mResultsMode != 0)
        for (const PresetResultRow& row : model.mResultRows)
            listed = listed || row.path == path;

    if (listed)
    {
        // An empty category differs from every named folder, so the next choice outside the list
        // counts as a change of folder, "Filter" excepted.
        mLastCategory.clear();
    }
    else
    {
        // 4. Another folder than the last one.
        bool changed = false;
        // "Filter" mirrors the browser's current results, so choosing from it must not reset the
        // filters that produced them.
        if (category != mLastCategory && category != kFilterFolder)
        {
            if (category == kAllFolder || IsListMode(model.mResultsMode) ||
                controller.HasActiveFiltersBesidesTypes())
            {
                // Filters are dropped when they no longer describe the choice: it came from "All",
                // a liked or tags list was showing, or filters other than types were set. The
                // preset is then looked up again by path in the results.
                controller.ResetResultPosition(true);
                controller.ResetFilters(true);
                controller.SelectResultByPath(path);
            }
            changed = true;
        }

        // 5. Whether the filters already show the folder.
        bool showing = controller.HasActiveFilters() || IsListMode(model.mResultsMode);
        // keep decides whether an emptied "Filter" folder is refilled or removed in explore mode;
        // pointFilters decides whether the filters may be set from the folder. Only a preset under
        // "All" can turn them off.
        bool keep = true;
        bool pointFilters = true;
        if (category != kAllFolder)
        {
            const std::vector<std::string> selected = controller.mTypesController.GetSelection();
            if (!controller.HasActiveFiltersBesidesTypes() && selected.size() == 1 &&
                selected.front() == category)
                showing = true;
        }
        else if (mPreSelectedNode == nullptr)
        {
            keep = false;
            pointFilters = false;
        }
        else
        {
            const std::vector<std::uint64_t> indexes = mPreSelectedNode->GetPathFromRoot();
            const std::uint64_t topIndex = indexes.empty() ? 0 : indexes.front();
            // Compares the top-level position of the pre-selected entry with the fixed folders.
            // While filters show, index 0 or 1 gives false and 2 gives true; otherwise only index
            // 0 gives false.
            keep = topIndex > (showing ? 1u : 0u);
            pointFilters = keep;
        }

        // 6. The filters point at the folder.
        if (pointFilters && !showing)
        {
            bool bySubtype = false;
            if (!mSubtypeTypes.empty())
            {
                const std::vector<std::string> types = AvailableTypes(controller);
                const TypeCatalogue& taxonomy = GetTypeTaxonomy(mInstrumentIndex);
                for (const std::string& type : mSubtypeTypes)
                {
                    if (!Contains(types, type))
                        continue;
                    const auto subtypes = GetSubtypes(taxonomy, type);
                    if (subtypes && Contains(*subtypes, category))
                    {
                        // The first listed type that is available and has this subtype wins.
                        // Setting bySubtype keeps the name from being applied as a type below.
                        controller.mSubtypesController.SetSelection({category}, false);
                        bySubtype = true;
                        break;
                    }
                }
            }
            if (!bySubtype && category != kAllFolder)
                controller.mTypesController.SetSelection({category}, false);
            // The views and results are refreshed after the selection is set, so that step 7 fills
            // "Filter" from rows that match the new filters.
            RefreshUserPresetViews(controller.mUserPresetViews);
            controller.RefreshResults(true, true);
        }

        // 7. "Filter" follows the new results, or goes in explore mode.
        if (changed && mRoot != nullptr && mRoot->GetChildCount() >= 2)
        {
            MCBTreeNode* filter = mRoot->GetChildAt(1);
            // The name check is needed because the second child is an ordinary category folder
            // when the tree was built without "Filter".
            if (filter != nullptr && filter->GetDisplayName() == kFilterFolder)
            {
                // The pre-selected node would be deleted with the folder's children, and step 11
                // still reads the pointer, so it is cleared first.
                if (mPreSelectedNode != nullptr &&
                    mPreSelectedNode->GetTopLevelAncestor() == filter)
                    mPreSelectedNode = nullptr;
                filter->ClearChildren();
                if (model.mResultsMode == 0 && !keep)
                {
                    // Removing a child shifts the later folders up by one, so the columns are
                    // rebuilt and their items updated right away.
                    mRoot->RemoveChildAt(1);
                    RefreshColumns();
                    for (MCBBrowserListContainer* column : GetColumns())
                        column->UpdateItems();
                    repaint();
                }
                else
                {
                    FillFilterFolder(*filter, controller);
                }
            }
        }

        // 8.
        mLastCategory = category;
    }

    // 9. The model's current preset.
    if (path.empty())
    {
        // No file path was found for the record, so the model ends up without a current preset
        // rather than keeping the previous one.
        model.ClearCurrentPreset();
    }
    else if (record.instrumentId != 0)
    {
        // This branch needs a nonzero instrument id; a record with a path but id 0 leaves the
        // model's current preset as it was.
        PresetResultRow row;
        row.id = record;
        row.path = path;
        model.SetCurrentPreset(row, path, -1);
        model.mPendingRow = -1;
    }

    // 10. The toolbar shows it and loads it when its timer runs out.
    if (IPresetToolbarView* toolbar = controller.GetToolbar())
        toolbar->TakeBrowserPreset();

    // 11. The columns show the pre-selected entry's path.
    if (mPreSelectedNode != nullptr)
    {
        // Each index belongs to the column of the same level: path {2, 5} selects row 2 in the
        // first column and row 5 in the second. The loop stops at the shorter of the two lists.
        const std::vector<std::uint64_t> indexes = mPreSelectedNode->GetPathFromRoot();
        const std::vector<MCBBrowserListContainer*>& columns = GetColumns();
        for (std::size_t level = 0; level < indexes.size() && level < columns.size(); ++level)
            if (columns[level] != nullptr)
                columns[level]->SelectItem(indexes[level], false);
    }
}
} // namespace Kestavo::JuceKestavoLib
