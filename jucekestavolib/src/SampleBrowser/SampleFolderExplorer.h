#pragma once

#include "SampleBrowser/NewSampleList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The sample list that also shows the sub-folders of its folder ("samplefolderexplorer"): folder
 * rows open and close in place, their content indented by "folder-item-offsetx" per level, so the
 * rows form a tree. A row's tag is its depth. The chain of open folders is kept and opened again
 * after a rebuild; the arrow keys move a keyboard row of their own.
 * @thread message
 */
class SampleFolderExplorer : public NewSampleList
{
public:
    /** Our cap on the chain of open folders, so a loop of linked folders cannot stall the editor.
     */
    static constexpr size_t kMaxOpenPathDepth = 64;

    SampleFolderExplorer(const std::string& name, DeclarativeUI::SShared& shared);
    ~SampleFolderExplorer() override;

    /** "folder-item-offsetx" (20, at most the largest double) of the element, then as
        NewSampleList::Create. Failures are CException. */
    static std::unique_ptr<SampleFolderExplorer>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    float GetFolderIndent() const { return mFolderIndent; }

    int64_t GetKeyboardRow() const { return mKeyboardRow; }

    /** The open folders below the current folder, outermost first. */
    const std::vector<std::string>& GetOpenPath() const { return mOpenPath; }

    /** Inserts the folders, then the accepted files of path (each in byte order) at index, with
        depth as their tag; the number of rows inserted. A folder that cannot be read adds none. */
    size_t ListFolder(const std::string& path, size_t index, int64_t depth, bool readOnly);

    // JUCE.
    bool keyPressed(const juce::KeyPress& key) override;

    /** A file as in the sample list; a folder opens or closes in place. */
    void OnItemSelected(NewSampleBrowserItem* item, bool main) override;

protected:
    int LayoutItems() override;
    void PopulateItems(bool readOnly, bool withNoneItem) override;

private:
    void InsertExplorerRow(const std::string& name, size_t index, bool folder, int64_t depth,
                           bool readOnly);
    void SetKeyboardRow(const NewSampleBrowserItem& row);
    void SetOpenPath(const NewSampleBrowserItem& row);
    void ApplyExpandRequests();
    void RestoreOpenPath();
    /** The row's content inserted after it; its indicator shows it open. */
    void Expand(size_t position);
    /** The rows of greater depth that follow it removed; its indicator shows it closed. */
    void Collapse(size_t position);
    bool HandleKey(int code);

    float mFolderIndent = 20.0f;
    int64_t mKeyboardRow = -1;
    std::vector<std::string> mOpenPath;
};
} // namespace Kestavo::JuceKestavoLib
