/*
 * Turns the attributes of an element into drop settings, then uses them to decide which desktop
 * drags to take and how to report a drop. The wildcard or regex is compiled once, while the
 * settings are read, so a drag only tests its paths against a ready filter.
 * UpdateAfterChildrenLoading has to run before the first drag, because it saves the colour and
 * text that ShowDragLook puts back and builds the optional overlay. A drag then passes the
 * interest test, the enter and exit callbacks and finally the drop, which restores the normal look
 * before it fires the signals.
 */
#include "widgets/logic/FileDropTarget.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponentDispatch.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kFileDropTargetSource = "jucekestavolib/src/widgets/FileDropTarget";

// The characters a wildcard handles specially.
constexpr const char* kWildcardSpecials = "\\^.$()[]*+?/;";

// Lets std::regex_error through: the caller catches it, because the attribute's own text is needed
// for the message. Case is ignored, so a filter for ".wav" files also takes "KICK.WAV".
std::regex CompileFilter(const std::string& expression)
{
    return std::regex(expression, std::regex::ECMAScript | std::regex::icase);
}
} // namespace

std::string WildcardToRegex(const std::string& wildcard)
{
    std::string result = wildcard;
    size_t position = result.find_first_of(kWildcardSpecials);
    while (position != std::string::npos)
    {
        const char special = result[position];
        // The search must resume past whatever this step writes, or the '.' put in place of '?'
        // would be escaped in the next round. Traced: "a?.*" becomes "a..*", then "a.\.*", then
        // "a.\..*".
        size_t next = position + 1;
        if (special == ';')
        {
            result[position] = '|';
        }
        else if (special == '*')
        {
            result.insert(position, 1, '.');
            // Skips both the new '.' and the '*' itself; resuming one place earlier would find the
            // same '*' again and insert dots without end.
            next = position + 2;
        }
        else if (special == '?')
        {
            result[position] = '.';
        }
        else
        {
            result.insert(position, 1, '\\');
            next = position + 2;
        }
        position = result.find_first_of(kWildcardSpecials, next);
    }
    return result;
}

FileDropTargetSettings ReadFileDropTargetSettings(const XmlNode* node,
                                                  DeclarativeUI::SShared& shared,
                                                  const std::string& name)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto text = [&](const char* attribute)
    {
        // An attribute found on neither the element nor its style reads as an empty string, which
        // the tests below take as not given.
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        return found == nullptr ? std::string() : shared.SubstituteConstants(AttributeText(found));
    };
    const std::string prefix = name.empty() ? std::string() : name + ": ";

    FileDropTargetSettings settings;
    settings.mAcceptFiles = ReadBoolAttribute("accept-file", node, style, true, constants);
    settings.mAcceptFolders = ReadBoolAttribute("accept-folder", node, style, false, constants);
    settings.mAcceptMultiple = ReadBoolAttribute("accept-multiple", node, style, false, constants);
    settings.mUseBackgroundColour =
        ReadBoolAttribute("use-bg-color", node, style, false, constants);
    settings.mUseOpenGLOverlay =
        ReadBoolAttribute("use-opengl-overlay", node, style, false, constants);
    const std::string wildcard = text("wildcard");
    const std::string regex = text("regex");
    if (!wildcard.empty() && !regex.empty())
    {
        throw CException(prefix + "filedroptarget: pattern and regex are mutually exclusive.",
                         kFileDropTargetSource, __LINE__);
    }
    if (!wildcard.empty())
    {
        try
        {
            settings.mFilter = CompileFilter(WildcardToRegex(wildcard));
        }
        catch (const std::regex_error& error)
        {
            // Quotes the wildcard as written in the XML rather than its converted form, so that
            // the message can be matched to the element.
            throw CException(prefix + "Bad wildcard in filedroptarget: \"" + wildcard +
                                 "\" : " + error.what(),
                             kFileDropTargetSource, __LINE__);
        }
        settings.mHasFilter = true;
    }
    else if (!regex.empty())
    {
        try
        {
            settings.mFilter = CompileFilter(regex);
        }
        catch (const std::regex_error& error)
        {
            throw CException(prefix + "Bad regex in filedroptarget: \"" + regex +
                                 "\" : " + error.what(),
                             kFileDropTargetSource, __LINE__);
        }
        settings.mHasFilter = true;
    }
    settings.mDragColour = ReadColourAttributeOrDefault("fg-color-drag", node, style,
                                                        juce::Colour(0x00000000u), shared);
    settings.mDragText = text("drag-text");
    return settings;
}

FileDropTarget::FileDropTarget(const std::string& name, FileDropTargetSettings settings)
    : SmartComponentOver(name)
    , mSettings(std::move(settings))
    , mFileDropped(std::make_unique<StringSignal>())
    , mFileDroppedCoords(std::make_unique<CoordsSignal>())
    , mFileDroppedVoid(std::make_unique<VoidSignal>())
    , mMultipleFilesDropped(std::make_unique<StringSignal>())
{
    RegisterSignal("FileDropped", mFileDropped.get());
    RegisterSignal("FileDroppedCoords", mFileDroppedCoords.get());
    RegisterSignal("FileDroppedVoid", mFileDroppedVoid.get());
    RegisterSignal("MultipleFilesDropped", mMultipleFilesDropped.get());
}

FileDropTarget::~FileDropTarget()
{
    // The signals are members and so are destroyed after this body; their names are removed while
    // the registered pointers still point to live objects.
    UnregisterSignal("FileDropped");
    UnregisterSignal("FileDroppedCoords");
    UnregisterSignal("FileDroppedVoid");
    UnregisterSignal("MultipleFilesDropped");
}

std::unique_ptr<FileDropTarget> FileDropTarget::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    return std::make_unique<FileDropTarget>(name, ReadFileDropTargetSettings(node, shared, name));
}

void FileDropTarget::UpdateAfterChildrenLoading()
{
    // The colour is taken from the same part that ShowDragLook later recolours, chosen by the same
    // flag, so that the end of a drag restores the right one.
    mNormalColour =
        mSettings.mUseBackgroundColour ? GetBackground().GetColour() : GetForeground().GetColour();
    mNormalText = GetText();
    // The second test keeps a repeated call from building another overlay.
    if (!mSettings.mUseOpenGLOverlay || mOverlay != nullptr)
    {
        return;
    }
    auto overlay =
        std::make_unique<OpenGLRenderedSmartComponent>(getName().toStdString() + "_OpenGLOverlay");
    // The copy comes first: the drag colour and text set next must replace what it brings along.
    overlay->CopyAppearanceFrom(*this);
    if (mSettings.mUseBackgroundColour)
    {
        overlay->GetBackground().SetColour(mSettings.mDragColour);
    }
    else
    {
        overlay->GetForeground().SetColour(mSettings.mDragColour);
    }
    overlay->SetText(mSettings.mDragText);
    // The overlay lies in front of the widget, so it lets mouse clicks through to what is below.
    overlay->setInterceptsMouseClicks(false, false);
    mOverlay = overlay.release();
    addChildComponent(mOverlay);
    AddSmartChild(mOverlay);
    mOverlay->setVisible(false);
}

void FileDropTarget::PaintSmartComponent(juce::Graphics& g)
{
    // Without a showing overlay nothing is drawn at this stage, as the look is then painted over
    // the children instead.
    if (mOverlay != nullptr && mOverlay->isVisible())
    {
        SmartComponent::PaintSmartComponent(g);
    }
}

void FileDropTarget::PaintHighlights(juce::Graphics& g)
{
    if (mOverlay != nullptr && mOverlay->isVisible())
    {
        SmartComponent::PaintHighlights(g);
        return;
    }
    SmartComponentOver::PaintHighlights(g);
}

// Tests one path in the order length, kind, name. The filter applies to regular files only, so
// with folders accepted as well a folder passes whatever its name is.
bool FileDropTarget::AcceptsPath(const juce::String& path) const
{
    const std::string text = path.toStdString();
    if (text.size() >= kMaxPathBytes)
    {
        return false;
    }
    std::error_code error;
    // The overload with an error code reports a failed query through the returned type instead of
    // throwing. It also follows links, so a link to a regular file counts as a regular file.
    const std::filesystem::file_status status = std::filesystem::status(text, error);
    const std::filesystem::file_type type = status.type();
    const bool regular = type == std::filesystem::file_type::regular;
    const bool directory = type == std::filesystem::file_type::directory;
    // This test and the next one apply when exactly one kind is accepted; with both accepted, the
    // switch below decides.
    if (mSettings.mAcceptFiles && !mSettings.mAcceptFolders && !regular)
    {
        return false;
    }
    if (mSettings.mAcceptFolders && !mSettings.mAcceptFiles && !directory)
    {
        return false;
    }
    switch (type)
    {
        case std::filesystem::file_type::none:
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::regular:
        case std::filesystem::file_type::directory:
        case std::filesystem::file_type::symlink:
            break;
        // Devices, pipes and sockets end here.
        default:
            return false;
    }
    if (regular && mSettings.mHasFilter && mSettings.mFilter.has_value())
    {
        // The whole path has to match, not just the file name: "*.wav" works for "/tmp/kick.wav"
        // because its leading ".*" also covers the folders.
        return std::regex_match(text, *mSettings.mFilter);
    }
    return true;
}

bool FileDropTarget::AcceptsPaths(const juce::StringArray& files) const
{
    // Needed because the kind tests in AcceptsPath are both skipped when neither flag is set.
    if (!mSettings.mAcceptFiles && !mSettings.mAcceptFolders)
    {
        return false;
    }
    if (!mSettings.mAcceptMultiple && files.size() > 1)
    {
        return false;
    }
    // One refused path refuses the whole drag, so a drop is never taken in part.
    for (const juce::String& path : files)
    {
        if (!AcceptsPath(path))
        {
            return false;
        }
    }
    return true;
}

bool FileDropTarget::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (isCurrentlyBlockedByAnotherModalComponent())
    {
        return false;
    }
    // Starts as false so that the drag is declined if the guarded test does not run to its end.
    bool interested = false;
    GuardCallback("isInterestedInFileDrag", [&] { interested = AcceptsPaths(files); });
    return interested;
}

void FileDropTarget::ShowDragLook(bool dragging)
{
    // With an overlay the widget's own colour and text stay untouched, and showing or hiding the
    // overlay is the whole change.
    if (mOverlay != nullptr)
    {
        mOverlay->setVisible(dragging);
        return;
    }
    const juce::Colour colour = dragging ? mSettings.mDragColour : mNormalColour;
    if (mSettings.mUseBackgroundColour)
    {
        GetBackground().SetColour(colour);
    }
    else
    {
        GetForeground().SetColour(colour);
    }
    SetText(dragging ? mSettings.mDragText : mNormalText);
    repaint();
}

void FileDropTarget::fileDragEnter(const juce::StringArray&, int, int)
{
    GuardCallback("fileDragEnter", [this] { ShowDragLook(true); });
}

void FileDropTarget::fileDragExit(const juce::StringArray&)
{
    GuardCallback("fileDragExit", [this] { ShowDragLook(false); });
}

void FileDropTarget::filesDropped(const juce::StringArray& files, int x, int y)
{
    GuardCallback("filesDropped",
                  [&]
                  {
                      // The normal look returns first, so slots that run during the drop already
                      // see the widget's usual colour and text.
                      ShowDragLook(false);
                      std::string joined;
                      for (int i = 0; i < files.size(); ++i)
                      {
                          const std::string path = files[i].toStdString();
                          // A false result ends the drop at once: the remaining paths and the two
                          // closing signals are skipped, and no member is used again.
                          if (!FireSignal(mFileDropped, path) ||
                              !FireSignal(mFileDroppedCoords, path, x, y))
                          {
                              return;
                          }
                          // The separator goes before every path but the first: "/a" and "/b" give
                          // "/a;/b".
                          joined += (i == 0 ? "" : ";") + path;
                      }
                      if (FireSignal(mFileDroppedVoid))
                      {
                          FireSignal(mMultipleFilesDropped, joined);
                      }
                  });
}
} // namespace Kestavo::JuceKestavoLib
