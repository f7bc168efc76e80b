#pragma once

#include "MultiColumnBrowser/IMCBBrowserItem.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
/**
 * The text item of the multi-column browsers ("MCBBrowsertextitem"): declared in GUI XML only as
 * the item template of a browser or a column, cloned by the column for every entry it shows.
 * @thread message
 */
class MCBBrowserItem : public IMCBBrowserItem
{
public:
    static constexpr const char* kDeclaredEntryName = "Declared_Template";
    /** The icon of factory entries without their own. */
    static constexpr const char* kDefaultFactoryIcon = "kestavo";

    MCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared, std::string entryName);
    ~MCBBrowserItem() override;

    /** The item of the element, its entry name "Declared_Template". */
    static std::unique_ptr<MCBBrowserItem> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /** The item base's table and "image-folder", "image-extension", "image-is-background",
        "icon-folder", "item-conversion-file", "use-default-factory-icon". */
    static const AttributeList& GetClassAttributeList();

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }

    /** The base's attributes, then the six of the table from the node or its style. */
    void ReadXmlAttributes(const XmlNode* node) override;

    /** The "_ItemIcon" and "_SelectedIcon" templates, the conversion file, then the base's. */
    void UpdateAfterChildrenLoading() override;

    /** An item "tmp" of the template's size at (0, 0), with its attribute values, icon
        templates, pre-selected look and conversion maps. */
    std::unique_ptr<IMCBBrowserItem> Clone(const std::string& entryName) override;

    /** The last element of the text read as a path (the text itself without separator). */
    void SetLabel(const std::string& path) override;

    /** The base's icons, then the entry's background images, the selected and item icons. */
    void ApplyTemplate(const IMCBBrowserItem& model, bool isLeaf, bool deletable) override;

    /** The base's, then the selected icon shows when on and the item icon when off. */
    void SetSelected(bool selected) override;

    /** The item icon's text colours from its template's looks, then the base's states. */
    void SetDisplayState(const IMCBBrowserItem& model, int32_t state, int64_t row) override;

    /** "img-pre-selected" while on and not the selected row; else the button's choice. */
    juce::Image GetStateImage(bool state) override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    /** The entry name lower-cased in ASCII (hosts change the locale); other bytes as they are. */
    std::string GetEntryKey() const;

    /**
     * Reads "key;image;icon" lines (at least three fields, a non-empty key, the first mapping of
     * a key kept) into the two maps, within the list files' caps. A file that does not exist is
     * skipped; a read error logs "The item conversion file is not valid " + path on "gui".
     */
    void ReadConversionFile(const std::string& path);

    /** The attribute value with "__SHARED__" and "IMG_SHARED_PATH_QUILLET8" replaced; a value
        without them is looked up in the resource folders. */
    std::string ResolveConversionFilePath() const;

    const std::string& GetEntryName() const { return mEntryName; }

    const std::unordered_map<std::string, std::string>& GetImageNames() const
    {
        return mImageNames;
    }

    const std::unordered_map<std::string, std::string>& GetIconNames() const { return mIconNames; }

    DeclarativeUI::SmartComponent* GetItemIcon() const { return mItemIcon; }

    DeclarativeUI::SmartComponent* GetSelectedIcon() const { return mSelectedIcon; }

    // Table attributes.
    std::string mImageFolder;
    std::string mImageExtension;
    bool mImageIsBackground = false;
    std::string mIconFolder;
    std::string mConversionFile;
    bool mUseDefaultFactoryIcon = true;

private:
    void ApplyBackgroundImages();

    std::string mEntryName;
    std::unordered_map<std::string, std::string> mImageNames;
    std::unordered_map<std::string, std::string> mIconNames;
    const DeclarativeUI::SmartComponent* mSelectedIconTemplate = nullptr;
    const DeclarativeUI::SmartComponent* mItemIconTemplate = nullptr;
    DeclarativeUI::SmartComponent* mSelectedIcon = nullptr;
    DeclarativeUI::SmartComponent* mItemIcon = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
