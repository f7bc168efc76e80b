#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A "file-path-formatter" of the actions section: splits a file path into the pieces labels show
 * and emits them, in this order: "FilePath" (the whole path), "FileNameWithExt", "FileName"
 * (without its last extension) and "ParentFolderName". The path is the data text of its bound
 * data parameter ("param", up to its first zero byte), else the text given to its slot
 * "FormatFilePath".
 *
 * Paths are UTF-8 text; every "\" is read as "/" (stored paths may carry either). With "check if
 * path exists" (the default) a path that is not there counts as empty. A path is only examined
 * (std::filesystem::status), never opened or created; a path that no file can have (a NUL byte,
 * invalid UTF-8) counts as empty whatever the check. @thread message
 */
class FilePathFormatter : public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kFilePathSignal = "FilePath";
    static constexpr const char* kFileNameWithExtSignal = "FileNameWithExt";
    static constexpr const char* kFileNameSignal = "FileName";
    static constexpr const char* kParentFolderNameSignal = "ParentFolderName";
    static constexpr const char* kFormatFilePathSlot = "FormatFilePath";

    /** The factory entry of the tag "file-path-formatter". */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /**
     * Bound to the parameter paramId (-1: unbound, with the slot "FormatFilePath"). A bound
     * parameter that is not a data parameter throws "[FilePathFormatter] Parameter " + paramName
     * + " is not a data.".
     */
    FilePathFormatter(const std::string& name,
                      DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                      const std::string& paramName);
    ~FilePathFormatter() override;

    FilePathFormatter(const FilePathFormatter&) = delete;
    FilePathFormatter& operator=(const FilePathFormatter&) = delete;

    /** A bound formatter formats its parameter's path once the GUI is loaded. */
    void onAllGUILoaded() override;

    void UpdateViewFromModel(int32_t id) override;

    /** Splits the path and emits the four signals. */
    void Format(const std::string& path);

    void SetEmptyFileNameText(std::string text) { mEmptyFileName = std::move(text); }

    void SetEmptyParentFolderText(std::string text) { mEmptyParentFolder = std::move(text); }

    void SetCheckIfPathExists(bool check) { mCheckIfPathExists = check; }

    bool IsBound() const { return mParamId != -1; }

    const std::string& GetEmptyFileNameText() const { return mEmptyFileName; }

    const std::string& GetEmptyParentFolderText() const { return mEmptyParentFolder; }

    bool IsCheckingIfPathExists() const { return mCheckIfPathExists; }

    /** Whether the path names something on disk; any error reading its status answers false. */
    static bool PathExists(const std::string& path);

private:
    void FormatParameter();

    int32_t mParamId;
    std::string mEmptyFileName;
    std::string mEmptyParentFolder;
    bool mCheckIfPathExists = true;
    boost::signals2::signal<void(const std::string&)> mFilePath;
    boost::signals2::signal<void(const std::string&)> mFileNameWithExt;
    boost::signals2::signal<void(const std::string&)> mFileName;
    boost::signals2::signal<void(const std::string&)> mParentFolderName;
};
} // namespace Kestavo::JuceKestavoLib
