#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "SampleBrowser/SampleBrowserItem.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace Kestavo::JuceKestavoLib
{

/**
 * The base of the sample browser's lists: the entries of one folder as a column of rows inside a
 * scrolling "zoomablecomponent", one selected entry kept by name, rows coloured as normal or
 * selected, and the shared "MessagePopup" asking before an entry is deleted. Subclasses make and
 * place the rows and react to choices and deletions.
 * @thread message
 */
class SampleBrowserList : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public SampleBrowserItem::Container
{
public:
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    /** Entries read from one folder at most; the rest are left out (logged on "sample"). */
    static constexpr size_t kMaxFolderEntries = 10000;

    explicit SampleBrowserList(const std::string& name);
    ~SampleBrowserList() override;

    /**
     * Shows the entries of a folder: nothing unless the path exists and differs from the current
     * folder (or force is set). The rows are rebuilt; the selection is left for the caller to
     * set again. The two flags go to PopulateItems unchanged.
     */
    void SetFolder(const std::string& path, bool force, bool flagA, bool flagB);

    /** Selects the rows whose display text equals the name taken as a path (the last one is the
        selected index); an empty name clears the selection. */
    void SelectItem(const std::string& name);

    void ClearSelection();

    /** "text-color-selected" and "border-color-selected", on the node or its predefined style.
        Malformed colours throw CException. */
    void ReadListAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** Chooses the row of an index as a click would, then makes it the selected index; nothing
        outside the rows. */
    void ChooseRow(size_t index);

    /** Saves whether the list wanted the focus, then takes it (unless it has it). */
    void GrabFocusSavingWish();

    // SampleBrowserItem::Container: asks through the shared popup, then DeleteItem.
    void RequestItemDeletion(SampleBrowserItem& row) override;

    /** The arrow-key stepping over count rows: Down wraps from the last row to the first, Up
        stops at the first; no selection goes to the first row. No value: nothing changes. */
    static std::optional<size_t> NextIndex(size_t index, size_t count);
    static std::optional<size_t> PreviousIndex(size_t index, size_t count);

    /** Up and Down choose the row they step to (NextIndex, PreviousIndex); true for those two
        keys, whether or not a row was chosen. */
    bool StepWithArrowKey(int keyCode);

    /** The direct entries of a folder, at most kMaxFolderEntries; error: why the listing stopped
        early (the entries read before it are kept). */
    static std::vector<std::filesystem::directory_entry> ListFolder(const std::string& folder,
                                                                    std::error_code& error);

    const std::string& GetCurrentFolder() const { return mCurrentFolder; }

    const std::string& GetSelectedName() const { return mSelectedName; }

    size_t GetSelectedIndex() const { return mSelectedIndex; }

    const std::vector<std::unique_ptr<SampleBrowserItem>>& GetRows() const { return mRows; }

    const SampleRowStyle& GetRowStyle() const { return mRowStyle; }

    const std::string& GetSampleType() const { return mSampleType; }

    const std::string& GetAdditionalElementName() const { return mAdditionalElementName; }

    /** Not owned; may be null (the rows then never offer removal of protected entries). */
    void SetPresetManager(const IPresetManager* manager) { mPresetManager = manager; }

    // SmartComponent.
    void focusLost(FocusChangeType cause) override;
    void UpdateAfterChildrenLoading() override;
    /** The shared "MessagePopup" (missing or of another type: CException) and the zoomable
        parent ("Parent of SampleBrowserList \"" + name + "\" should be a zoomablecomponent"). */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;

    // ISmartComponentListener: row clicks.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

protected:
    /** Places every row, applies the row style; the height the list needs. */
    virtual int LayoutItems() = 0;
    /** Makes the rows of the current folder (AddRow). */
    virtual void PopulateItems(bool flagA, bool flagB) = 0;
    /** The user confirmed the deletion. */
    virtual void DeleteItem(const std::string& name) = 0;
    /** A row was chosen (clicks and keys). */
    virtual void OnItemSelected(SampleBrowserItem* row) = 0;
    virtual std::string GetDeleteMessage(const std::string& name) = 0;

    /** A new row, visible, a child of the list and listened to; container: the list or none. */
    SampleBrowserItem& AddRow(const std::string& name, bool isProtected, bool showLogo,
                              bool defaultEntry, bool withContainer);
    /** AddRow at a position of the rows. */
    SampleBrowserItem& InsertRow(size_t position, const std::string& name, bool isProtected,
                                 bool showLogo, bool defaultEntry, bool withContainer);

    /** The row of an index, null outside the rows. */
    SampleBrowserItem* RowAt(size_t index) const;

    /** Brings the row into view through the zoomable parent. */
    void ScrollToRow(const SampleBrowserItem& row);

    void SetSampleType(std::string type) { mSampleType = std::move(type); }

    void SetAdditionalElementName(std::string name) { mAdditionalElementName = std::move(name); }

    SampleRowStyle& GetRowStyleForChange() { return mRowStyle; }

    ZoomableComponent* GetZoomableParent() const { return mZoomable; }

    const IPresetManager* GetPresetManager() const { return mPresetManager; }

private:
    void RemoveAllRows();
    /** Font, text x, border thickness and corner size from the list's drawable. */
    void CaptureGeometryStyle();

    std::string mCurrentFolder;
    std::string mSelectedName;
    bool mSavedFocusWish = false;
    size_t mSelectedIndex = kNoIndex;
    std::vector<std::unique_ptr<SampleBrowserItem>> mRows;
    std::string mSampleType;
    std::string mAdditionalElementName;
    ZoomableComponent* mZoomable = nullptr;
    boost::signals2::signal<void(int32_t)> mIsAdditionalElementClick;
    SampleRowStyle mRowStyle;
    bool mLayingOut = false;
    MessagePopup* mMessagePopup = nullptr;
    const IPresetManager* mPresetManager = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
