/*
 * Shows a catalog of widget templates as pages of clickable tiles in two levels: group 0 lists the
 * entries that each open a further group, and a tile in such a group hands its template to the
 * advanced panel. The first showing loads the catalog and makes one tile per entry; later showings
 * lay out the group and page last seen. Clicks change only the group and page numbers, and
 * LayoutPage derives the item range, tile places and button visibility from them. The catalog's
 * entries own the tiles while the container merely registers them, so tiles leave the container
 * before their catalog is replaced or destroyed.
 */
#include "debug/WidgetEditorCatalogPanel.h"

#include "DeclarativeUI/components/SmartComponent.h"
#include "Resources.h"
#include "debug/TemplateCatalog.h"
#include "debug/WidgetEditor.h"
#include "debug/WidgetEditorAdvancedPanel.h"
#include "debug/WidgetPreviewer.h"
#include "debug/WidgetTemplateComponent.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib::Debug
{
WidgetEditorCatalogPanel::WidgetEditorCatalogPanel(IPresetManager* presetManager,
                                                   DeclarativeUI::SmartComponent& panel,
                                                   WidgetEditor& editor)
    : WidgetEditorPanel(presetManager, panel, editor)
{
}

// The buttons are not owned here, so this listener is taken off them; the null check covers a
// panel destroyed before InitPanel has found them.
WidgetEditorCatalogPanel::~WidgetEditorCatalogPanel()
{
    for (Button* button : {mPrevious, mNext, mBack})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    // The entries own the tiles: the container lets them go before the catalog does.
    ReleaseTiles();
    mCatalog.reset();
}

void WidgetEditorCatalogPanel::ReleaseTiles()
{
    if (mCatalog == nullptr || mContainer == nullptr)
    {
        return;
    }
    for (TemplateEntry& entry : mCatalog->GetEntries())
    {
        if (entry.mTile != nullptr)
        {
            mContainer->ReleaseSmartChild(entry.mTile.get());
        }
    }
}

void WidgetEditorCatalogPanel::InitPanel(DeclarativeUI::SShared& shared)
{
    WidgetEditorPanel::InitPanel(shared);
    mPrevious = FindComponentAs<Button>("catalog-templates-previous-button");
    mNext = FindComponentAs<Button>("catalog-templates-next-button");
    mBack = FindComponentAs<Button>("catalog-templates-back-button");
    for (Button* button : {mPrevious, mNext, mBack})
    {
        button->AddListener(this);
    }
}

void WidgetEditorCatalogPanel::ShowPanel(bool show)
{
    // The side panel is hidden in both cases, when this panel opens as well as when it closes.
    if (mSidePanel != nullptr)
    {
        mSidePanel->HideComponent();
    }
    if (!show)
    {
        mPanel.HideComponent();
        return;
    }
    mPanel.ShowComponent();
    // LoadCatalog alone sets the container, so null means nothing is loaded yet. A load that
    // failed to find the container leaves it null, and the next showing loads again.
    if (mContainer != nullptr)
    {
        LayoutPage();
    }
    else
    {
        LoadCatalog();
    }
}

void WidgetEditorCatalogPanel::LoadCatalog()
{
    // Must come before the assignment to mCatalog below, which destroys the old entries together
    // with their tiles.
    ReleaseTiles();
    auto catalog = std::make_unique<TemplateCatalog>();
    catalog->Load(Resources::GetInstance().GetResourcesFolder() + TemplateCatalog::kFolder);
    mCatalog = std::move(catalog);
    mContainer = mPanel.FindChildByName(kContainerName, true);
    if (mContainer == nullptr)
    {
        ThrowNotFound(kContainerName);
    }
    for (TemplateEntry& entry : mCatalog->GetEntries())
    {
        entry.mTile = std::make_unique<WidgetTemplateComponent>(entry);
        entry.mTile->CreateChildren();
        entry.mTile->SetUpTitleAndPreview(mPresetManager);
        entry.mTile->AddListener(this);
    }
    mGroup = 0;
    mPage = 0;
    LayoutPage();
}

void WidgetEditorCatalogPanel::LayoutPage()
{
    if (mCatalog == nullptr || mContainer == nullptr)
    {
        return;
    }
    const std::vector<int32_t>& counts = mCatalog->GetCounts();
    mItemCount = mGroup >= 0 && static_cast<size_t>(mGroup) < counts.size()
                     ? counts[static_cast<size_t>(mGroup)]
                     : 0;
    // Division rounded up: one item more than a full page gives two pages, and an empty group
    // gives none.
    mPageCount = mItemCount / kTilesPerPage + (mItemCount % kTilesPerPage != 0 ? 1 : 0);
    // Fewer items than columns share the whole width: at 400 wide, two items get 200 each less the
    // spacing, six items 100 each less the spacing.
    const int side =
        mItemCount != 0
            ? mContainer->getWidth() / static_cast<int>(std::min<int64_t>(kColumns, mItemCount)) -
                  kSpacing
            : 0;
    // The entries of all groups lie one after another in a single list. With counts 2, 5 and 3,
    // group 2 starts at index 7.
    int64_t groupStart = 0;
    for (int64_t k = 0; k < mGroup && static_cast<size_t>(k) < counts.size(); ++k)
    {
        groupStart += counts[static_cast<size_t>(k)];
    }
    const int64_t first = groupStart + kTilesPerPage * mPage;
    // The last page stops at the end of its group, otherwise it would run on into the next group's
    // entries.
    const int64_t last = mPageCount == mPage + 1 ? groupStart + mItemCount : first + kTilesPerPage;
    std::vector<TemplateEntry>& entries = mCatalog->GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        WidgetTemplateComponent* tile = entries[i].mTile.get();
        if (tile == nullptr)
        {
            continue;
        }
        tile->setVisible(false);
        // Tiles of the previous page are taken out too, so only the current page's tiles are
        // registered after the loop.
        mContainer->ReleaseSmartChild(tile);
        const int64_t index = static_cast<int64_t>(i);
        if (index < first || index >= last)
        {
            continue;
        }
        // Rows of four from the container's top left; the place is set before the tile is
        // registered, so that the container's own layouts keep it.
        const int64_t slot = index - first;
        // Slot 5 lands in the second column of the second row.
        tile->setBounds(static_cast<int>(slot % kColumns) * (side + kSpacing),
                        static_cast<int>(slot / kColumns) * (side + kSpacing), side, side);
        tile->RefreshPreview();
        tile->setVisible(true);
        mContainer->addAndMakeVisible(*tile);
        mContainer->AddSmartChild(tile);
    }
    mPrevious->setVisible(mPage != 0);
    mNext->setVisible(mPage + 1 < mPageCount);
    mBack->setVisible(mGroup != 0);
    mContainer->UpdateAfterChildrenLoading();
    mContainer->repaint();
}

void WidgetEditorCatalogPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent&)
{
    if (component == nullptr)
    {
        return;
    }
    if (component == mPrevious)
    {
        if (mPage != 0)
        {
            --mPage;
        }
    }
    else if (component == mNext)
    {
        // Never past the last page.
        if (mPage + 1 < mPageCount)
        {
            ++mPage;
        }
    }
    else if (component == mBack)
    {
        mGroup = 0;
        mPage = 0;
        mPageCount = 1;
    }
    else if (auto* tile = dynamic_cast<WidgetTemplateComponent*>(component))
    {
        const TemplateEntry& entry = tile->GetEntry();
        if (mGroup == 0)
        {
            // Group 0 holds the openers themselves, hence the shift by one: the entry at position
            // 0 opens group 1.
            mGroup = entry.mPosition + 1;
            mPage = 0;
        }
        else if (WidgetEditorAdvancedPanel* advanced = mEditor.GetAdvancedPanel())
        {
            advanced->ShowPanel(true);
            // Hiding returns before any catalog load, so the entry reference stays valid for the
            // calls below.
            ShowPanel(false);
            advanced->SetTexts(entry.mText, entry.mStyles);
            advanced->ShowLoaded();
            advanced->GetPreviewer().Preview(entry.mText, entry.mStyles, {});
        }
    }
    else
    {
        return;
    }
    LayoutPage();
}
} // namespace Kestavo::JuceKestavoLib::Debug
