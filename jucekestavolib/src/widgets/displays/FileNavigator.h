#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/displays/FileChooser.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The file navigator ("file_navigator"): a component without a look of its own that opens the
 * platform's file or folder dialog, keeps the folder last used in its data parameter (256 bytes of
 * zero-terminated UTF-8) and reports each accepted choice through its signals: "FileChanged" and
 * "FolderChanged" with the path, "MultiFileChanged" with every path followed by ";", then
 * "FileChangedVoid" (not after a folder). A click on the child named by "selector-name" opens the
 * single-file dialog; the slots "OpenFileBrowser", "OpenMultiFileBrowser" and "OpenFolderBrowser"
 * open the three kinds, and "UseDefaultPath" (int) makes every dialog start at the default folder.
 * Without "param" no folder is stored. @thread message
 */
class FileNavigator : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    /** The size of the folder parameter's data, its terminating zero included. */
    static constexpr size_t kFolderDataSize = 256;

    FileNavigator(const std::string& name, const std::string& wildcard,
                  DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~FileNavigator() override;

    /** Reads "param", "wildcard" (as written), every "default-path" in document order (the first
        that exists is the default folder), the three dialog titles and "selector-name". */
    static std::unique_ptr<FileNavigator> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /**
     * Each opens its dialog; the choice is taken when the dialog answers (with notify, the signals
     * then go out). False when the dialog could not open.
     */
    virtual bool OpenFileBrowser(bool notify);
    virtual bool OpenMultiFileBrowser(bool notify);
    virtual bool OpenFolderBrowser(bool notify);

    /** Replaces the dialog (tests answer it themselves); null restores the platform's. */
    void SetChooser(std::unique_ptr<IFileChooser> chooser);

    /** The start folder the next dialog gets. */
    juce::File GetStartFolder() const;

    const juce::File& GetDefaultFolder() const { return mDefaultFolder; }

    const juce::File& GetLastFolder() const { return mLastFolder; }

    /** The last accepted single file or folder. */
    const std::string& GetCurrentPath() const { return mCurrentPath; }

    const std::string& GetWildcard() const { return mWildcard; }

    const std::string& GetFilePrompt() const { return mFilePrompt; }

    const std::string& GetMultipleFilePrompt() const { return mMultipleFilePrompt; }

    const std::string& GetFolderPrompt() const { return mFolderPrompt; }

    DeclarativeUI::SmartComponent* GetSelector() const { return mSelector; }

    /** Stores the text (at most 255 bytes, cut between characters) as the parameter's data. */
    void StoreFolderInParameter(int32_t id, const std::string& text);

    void UpdateViewFromModel(int32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

protected:
    /** The steps after the dialog answered; each returns whether the choice was accepted. */
    bool AcceptFile(const juce::Array<juce::File>& results, bool notify);
    bool AcceptFolder(const juce::Array<juce::File>& results, bool notify);
    bool AcceptMultipleFiles(const juce::Array<juce::File>& results, bool notify);

    /** Emits "MultiFileChanged" and "FileChangedVoid"; false (nothing emitted) when a path is a
        folder or no longer exists. */
    bool EmitMultiFileChanged(const juce::Array<juce::File>& results, bool notify);

private:
    bool Launch(IFileChooser::Kind kind, const std::string& title,
                bool (FileNavigator::*accept)(const juce::Array<juce::File>&, bool), bool notify);
    void StoreParentFolder(const juce::File& chosen);
    int32_t BoundParamId();

    std::unique_ptr<IFileChooser> mChooser;
    DeclarativeUI::SmartComponent* mSelector = nullptr;
    std::string mSelectorName;
    std::string mFilePrompt = "Please select a file to load...";
    std::string mMultipleFilePrompt = "Please select one or multiple files to load...";
    std::string mFolderPrompt = "Please select a folder to load...";
    juce::File mDefaultFolder;
    juce::File mLastFolder;
    std::string mWildcard = "*";
    std::string mCurrentPath;
    bool mUseDefaultPath = false;
    bool mReportedBadFolder = false;

    StringSignal mFileChanged;
    StringSignal mMultiFileChanged;
    StringSignal mFolderChanged;
    VoidSignal mFileChangedVoid;
};
} // namespace Kestavo::JuceKestavoLib
