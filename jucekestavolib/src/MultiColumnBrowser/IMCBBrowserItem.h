#pragma once

#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI
class MCBBrowserListContainer;

/**
 * The row widget of a multi-column browser: a button showing one entry of a column, with the
 * sub-menu and delete icons cloned from its template's icon children and a pre-selected look.
 * Items are never declared one by one: a column clones its template item for every row.
 * @thread message
 */
class IMCBBrowserItem : public Button
{
public:
    /** The pre-selected look: on when at least one of the three colours is given. */
    struct PreSelectedColours
    {
        bool mEnabled = false;
        std::optional<juce::Colour> mText;
        std::optional<juce::Colour> mBackground;
        std::optional<juce::Colour> mBorder;
    };

    IMCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared);
    ~IMCBBrowserItem() override;

    /** Toggle state, then the selected flag. */
    virtual void SetSelected(bool selected);

    /** A new item for the entry, owned by the caller. */
    virtual std::unique_ptr<IMCBBrowserItem> Clone(const std::string& entryName) = 0;

    /** 0 normal, 1 pre-selected, 2 selected, 3 selected and pre-selected. */
    virtual void SetDisplayState(const IMCBBrowserItem& model, int32_t state, int64_t row);

    /** The label from an entry path. */
    virtual void SetLabel(const std::string& path) = 0;

    /** The hidden icon clones: the sub-menu icon for a folder, the delete icon for a deletable
        entry that is not protected (or in the sound-design mode). */
    virtual void ApplyTemplate(const IMCBBrowserItem& model, bool isLeaf, bool deletable);

    virtual void OnPreSelected() {}

    /** The button's toggle, icon and switch settings, "list-names" and the pre-selection colours,
        from the node or its style. */
    virtual void ReadXmlAttributes(const XmlNode* node);

    /**
     * Bounds from the template's scaled bounds: row r of d item columns lies on line r div d,
     * at x + (r mod d) * (width + horizontal gap), y = line * (height + vertical gap).
     */
    void PlaceInColumn(const IMCBBrowserItem& model, juce::Point<int> gaps);

    /** Places, names (the template's name when index is the own index, else name + "_" + index)
        and copies the template's settings. */
    void InitFromTemplate(const IMCBBrowserItem& model, int64_t index, juce::Point<int> gaps);

    void CopySettingsFrom(const IMCBBrowserItem& model);

    /** A plain smart component named after the item plus the suffix, with the icon template's
        bounds and attribute values, added to the item. */
    DeclarativeUI::SmartComponent* CloneIcon(const std::string& suffix,
                                             const DeclarativeUI::SmartComponent& iconTemplate);

    /** The button's table ("button") and the three pre-selection colours; setting a colour
        does not switch the pre-selected look on. */
    static const AttributeList& GetClassAttributeList();

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }

    void UpdateAfterChildrenLoading() override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    /** The first click of a sequence goes to the browser's OnItemClicked; a click on the delete
        icon that did not move asks the browser to remove the entry. */
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    void SetRow(int64_t row) { mRow = row; }

    int64_t GetRow() const { return mRow; }

    /** The column that shows the item (not owned); null for templates. */
    void SetColumn(MCBBrowserListContainer* column) { mColumn = column; }

    MCBBrowserListContainer* GetColumn() const { return mColumn; }

    /** The number of item columns of the column that shows the item (1 outside a column). */
    int64_t GetItemColumnCount() const;

    void SetProtected(bool isProtected) { mProtected = isProtected; }

    bool IsProtected() const { return mProtected; }

    bool IsSelected() const { return mSelected; }

    /** The preset manager's sound-design marker: delete icons on factory content too. */
    bool IsSoundDesignMode() const;

    const std::vector<std::string>& GetListNames() const { return mListNames; }

    const PreSelectedColours& GetPreSelectedColours() const { return mPreSelectedColours; }

    DeclarativeUI::SShared* GetShared() const { return mShared; }

    DeclarativeUI::SmartComponent* GetDeleteIcon() const { return mDeleteIcon; }

    DeclarativeUI::SmartComponent* GetSubMenuIcon() const { return mSubMenuIcon; }

    const ToggleAttributes& GetToggleAttributes() const { return mToggleAttributes; }

    /** The text the column gave the item for its normal look. */
    void SetNormalIconText(const std::string& text) { mNormalIconText = text; }

    /** The column's icon texts: a non-empty normal text becomes the current and normal icon
        text, a non-empty active one the on-state icon text. */
    void SetIconTexts(const std::string& normal, const std::string& active);

protected:
    DeclarativeUI::SShared* mShared;
    int64_t mOwnIndex = -1;
    int64_t mRow = -1;
    MCBBrowserListContainer* mColumn = nullptr;
    bool mSelected = false;
    bool mProtected = true;
    DeclarativeUI::SmartComponent* mDeleteIcon = nullptr;
    DeclarativeUI::SmartComponent* mSubMenuIcon = nullptr;
    const DeclarativeUI::SmartComponent* mSubMenuIconTemplate = nullptr;
    const DeclarativeUI::SmartComponent* mDeleteIconTemplate = nullptr;
    ToggleAttributes mToggleAttributes;
    PreSelectedColours mPreSelectedColours;
    std::vector<std::string> mListNames;
    std::string mNormalIconText;

private:
    bool DeleteIconAllowed() const { return !mProtected || IsSoundDesignMode(); }
};
} // namespace Kestavo::JuceKestavoLib
