#pragma once

#include "DeclarativeUI/builder/SmartComponentOver.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <regex>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class OpenGLRenderedSmartComponent;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** What a "filedroptarget" element asks for, read once by ReadFileDropTargetSettings. */
struct FileDropTargetSettings
{
    bool mAcceptFiles = true;
    bool mAcceptFolders = false;
    bool mAcceptMultiple = false;
    /** The drag colour goes to the background instead of the foreground fill. */
    bool mUseBackgroundColour = false;
    bool mUseOpenGLOverlay = false;
    /** ECMAScript, case-insensitive; matched against the whole path of a regular file. */
    std::optional<std::regex> mFilter;
    bool mHasFilter = false;
    juce::Colour mDragColour{0x00000000u};
    std::string mDragText;
};

/**
 * The settings of an element or its predefined style: "accept-file", "accept-folder",
 * "accept-multiple", "use-bg-color", "use-opengl-overlay", "wildcard" or "regex" (texts with the
 * constants substituted), "fg-color-drag" and "drag-text". Throws CException: both
 * "wildcard" and "regex" ("filedroptarget: pattern and regex are mutually exclusive."), and an
 * expression that does not compile ("Bad wildcard in filedroptarget: \"...\" : " or "Bad regex
 * in filedroptarget: \"...\" : " + the regex error's description), prefixed with the widget's
 * name.
 */
FileDropTargetSettings ReadFileDropTargetSettings(const XmlNode* node,
                                                  DeclarativeUI::SShared& shared,
                                                  const std::string& name);

/**
 * A file-name wildcard as an ECMAScript expression, in one pass: ";" separates alternatives
 * ("|"), "*" is ".*", "?" is ".", and \ ^ . $ ( ) [ ] + / are escaped; "*.wav;*.aif" gives
 * ".*\.wav|.*\.aif".
 */
std::string WildcardToRegex(const std::string& wildcard);

/**
 * "filedroptarget": a widget that takes files or folders dragged from the desktop. While an
 * accepted drag hovers it shows the drag colour and text (or an overlay copy of itself with
 * them); a drop emits "FileDropped" (path) then "FileDroppedCoords" (path, x, y) for each path
 * in order, then "FileDroppedVoid" and "MultipleFilesDropped" (the paths joined by ";"). Paths are
 * UTF-8. The look is painted over the children (SmartComponentOver).
 * @thread message (JUCE delivers drags there)
 */
class FileDropTarget : public DeclarativeUI::SmartComponentOver, public juce::FileDragAndDropTarget
{
public:
    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    using CoordsSignal = boost::signals2::signal<void(const std::string&, int, int)>;
    using VoidSignal = boost::signals2::signal<void()>;

    /** The longest path tested: Linux's PATH_MAX, terminator included. Longer ones are no file
        a drag can name. */
    static constexpr size_t kMaxPathBytes = 4096;

    FileDropTarget(const std::string& name, FileDropTargetSettings settings);
    ~FileDropTarget() override;

    static std::unique_ptr<FileDropTarget> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /** Saves the normal colour and text, and builds the hidden overlay when asked for. */
    void UpdateAfterChildrenLoading() override;

    // juce::FileDragAndDropTarget.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    /** While the overlay shows, the widget's own look goes under its children, so that the
        overlay (its front child) covers it; otherwise over them. */
    void PaintSmartComponent(juce::Graphics& g) override;
    void PaintHighlights(juce::Graphics& g) override;

    /** Whether the paths may be dropped here: type, count and filter. */
    bool AcceptsPaths(const juce::StringArray& files) const;

    const FileDropTargetSettings& GetSettings() const { return mSettings; }

    juce::Colour GetNormalColour() const { return mNormalColour; }

    const std::string& GetNormalText() const { return mNormalText; }

    /** Null without "use-opengl-overlay" (owned as a smart child). */
    OpenGLRenderedSmartComponent* GetOverlay() const { return mOverlay; }

private:
    bool AcceptsPath(const juce::String& path) const;
    void ShowDragLook(bool dragging);

    FileDropTargetSettings mSettings;
    juce::Colour mNormalColour{0x00000000u};
    std::string mNormalText;
    OpenGLRenderedSmartComponent* mOverlay = nullptr;
    std::unique_ptr<StringSignal> mFileDropped;
    std::unique_ptr<CoordsSignal> mFileDroppedCoords;
    std::unique_ptr<VoidSignal> mFileDroppedVoid;
    std::unique_ptr<StringSignal> mMultipleFilesDropped;
};
} // namespace Kestavo::JuceKestavoLib
