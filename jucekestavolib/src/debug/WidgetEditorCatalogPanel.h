#pragma once

#include "debug/WidgetEditorPanel.h"

#include <cstdint>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
class Button;

namespace Debug
{
class TemplateCatalog;

/**
 * The widget editor's catalog panel ("catalog-panel"): the template catalog as tiles, eight to a
 * page in rows of four, 20 pixels apart, in the container "catalog-templates". It opens on one
 * tile per category; a category tile shows that category's templates, "Back" the categories
 * again, "Previous" and "Next" the pages. A template tile opens the advanced panel with the
 * template's widget and styles (the advanced panel's file records stay, so its save buttons keep
 * their target). The catalog is read at the first display (a template folder that cannot be
 * listed fails the editor's build); every tile exists from then on, hidden when not on the page.
 * @thread message
 */
class WidgetEditorCatalogPanel : public WidgetEditorPanel
{
public:
    static constexpr int64_t kColumns = 4;
    static constexpr int64_t kTilesPerPage = 8;
    static constexpr int kSpacing = 20;
    static constexpr const char* kContainerName = "catalog-templates";

    WidgetEditorCatalogPanel(IPresetManager* presetManager, DeclarativeUI::SmartComponent& panel,
                             WidgetEditor& editor);
    ~WidgetEditorCatalogPanel() override;

    void InitPanel(DeclarativeUI::SShared& shared) override;
    void ShowPanel(bool show) override;

    /** Reads the catalog anew and makes every tile; then the category page. */
    void LoadCatalog();
    /** Shows the tiles of the page and the buttons that apply. */
    void LayoutPage();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    int64_t GetGroup() const { return mGroup; }

    int64_t GetPage() const { return mPage; }

    int64_t GetPageCount() const { return mPageCount; }

    TemplateCatalog* GetCatalog() const { return mCatalog.get(); }

    DeclarativeUI::SmartComponent* GetContainer() const { return mContainer; }

    Button* GetPreviousButton() const { return mPrevious; }

    Button* GetNextButton() const { return mNext; }

    Button* GetBackButton() const { return mBack; }

private:
    void ReleaseTiles();

    int64_t mGroup = 0;
    int64_t mPage = 0;
    int64_t mPageCount = 1;
    int64_t mItemCount = 0;
    std::unique_ptr<TemplateCatalog> mCatalog;
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    Button* mPrevious = nullptr;
    Button* mNext = nullptr;
    Button* mBack = nullptr;
};
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
