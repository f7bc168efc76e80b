#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "SampleBrowser/NewSampleBrowserItem.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{

/**
 * The base of the new sample browser's lists: one row per entry a subclass makes, one main
 * selection kept by name and index, rows coloured from a style read from the list's own look,
 * the selected row kept in view by the zoomable parent, and the shared "MessagePopup" asking
 * before an entry is deleted. The list paints nothing itself.
 * @thread message
 */
class NewSampleBrowserList : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public NewSampleBrowserItem::Container
{
public:
    /** shared (not owned) must outlive the list: the colour slots read its constants. */
    NewSampleBrowserList(const std::string& name, DeclarativeUI::SShared& shared);
    ~NewSampleBrowserList() override;

    /** The style attributes of the node (or its predefined style); "fontsize" is 14 when absent.
        Malformed values throw CException. */
    static void ReadListAttributes(NewSampleBrowserList& list, const XmlNode* node,
                                   DeclarativeUI::SShared& shared);

    /** Rebuilds the rows unless the path is the current folder and force is off; the selection
        is kept. A path that does not exist leaves the list empty at its size. */
    void SetFolder(const std::string& path, bool force, bool readOnly, bool withNoneItem);

    /** The row whose name equals `name`, backslashes read as slashes (the last of several); an
        empty name clears the selection. cue is for the subclasses. */
    virtual void SelectItem(const std::string& name, bool cue);
    virtual int64_t GetSelectedIndex(bool main) const;
    virtual void SetSelectedIndex(int64_t index, bool main);

    void ClearSelection();

    /** Steps the selection; no selection counts from before the first row. */
    void MoveSelection(int64_t step, bool main, bool readMain);

    /** Chooses the row of an index as a click would, then makes it the selected index (main or
        cue); nothing outside the rows. */
    void ChooseRow(int64_t index, bool main);

    /** Saves the wants-focus flag, switches it on and takes the focus (unless the list has it). */
    void GrabFocusSavingWish();

    // NewSampleBrowserItem::Container: asks through the shared popup, then DeleteItem.
    void RequestItemDeletion(NewSampleBrowserItem& item) override;

    const std::string& GetCurrentFolder() const { return mCurrentFolder; }

    const std::string& GetSelectedName() const { return mSelectedName; }

    const std::vector<std::unique_ptr<NewSampleBrowserItem>>& GetRows() const { return mRows; }

    const SampleItemStyle& GetItemStyle() const { return mStyle; }

    const std::string& GetItemKind() const { return mItemKind; }

    /** Not owned; may be null (read-only rows then never get a remove button). */
    void SetPresetManager(const IPresetManager* manager) { mPresetManager = manager; }

    // SmartComponent.
    void focusLost(FocusChangeType cause) override;
    void UpdateAfterChildrenLoading() override;
    /** "Mandatory component MessagePopup not found", or "Parent of SampleBrowserList \"" + name
        + "\" should be a zoomablecomponent". */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void NotifyShowingChanged(bool showing) override;

    // ISmartComponentListener: row clicks.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

protected:
    virtual int LayoutItems() = 0;
    virtual void PopulateItems(bool readOnly, bool withNoneItem) = 0;
    virtual void DeleteItem(const std::string& name) = 0;
    virtual void OnItemSelected(NewSampleBrowserItem* item, bool main) = 0;
    virtual std::string GetDeleteMessage(const std::string& name) = 0;
    /** Each row, before SetFolder removes it. */
    virtual void OnItemRemoving(NewSampleBrowserItem* item);

    /** A row with the list's style at a position of the rows (clamped), visible, a child, listened
        to; container: the list when asked. */
    NewSampleBrowserItem& InsertRow(size_t position, const std::string& name, bool readOnly,
                                    bool bankLogo, bool noneItem, bool folder, bool withContainer,
                                    bool explorerMode = false);

    /** Takes the row out of the children and the listened components and deletes it. */
    void RemoveRowAt(size_t position);

    /** With the layout guard set: the list keeps its position and width and takes the height
        LayoutItems answers. */
    void FitHeightToRows();

    /** The main selection as a subclass found it (index -1: none). */
    void SetMainSelection(std::string name, int64_t index)
    {
        mSelectedName = std::move(name);
        mSelectedIndex = index;
    }

    NewSampleBrowserItem* RowAt(int64_t index) const;

    void SetItemKind(std::string kind) { mItemKind = std::move(kind); }

    SampleItemStyle& GetItemStyleForChange() { return mStyle; }

    ZoomableComponent* GetZoomableParent() const { return mZoomable; }

private:
    void RemoveAllRows(bool notify);
    void CaptureGeometryStyle();
    juce::Colour ParseSlotColour(const std::string& text) const;

    bool mSavedFocusWish = false;
    std::string mCurrentFolder;
    std::string mSelectedName;
    int64_t mSelectedIndex = -1;
    std::vector<std::unique_ptr<NewSampleBrowserItem>> mRows;
    std::string mItemKind;
    ZoomableComponent* mZoomable = nullptr;
    SampleItemStyle mStyle;
    bool mLayoutGuard = false;
    MessagePopup* mMessagePopup = nullptr;
    DeclarativeUI::SShared* mShared;
    const IPresetManager* mPresetManager = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
