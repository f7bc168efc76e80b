/*
 * Opens file and folder dialogs for a widget and reports what the user picked. The three Open
 * methods go through FileNavigator::Launch, which hands a request to the chooser and returns at
 * once; the answer arrives later in the matching Accept method, which checks the paths, stores the
 * parent folder and emits the signals. The folder makes a round trip: StoreFolderInParameter
 * writes it to the bound parameter, and UpdateViewFromModel reads it back into mLastFolder, from
 * which GetStartFolder picks the next start. The child that opens the dialog on a click is looked
 * up once the children are loaded.
 */
#include "widgets/displays/FileNavigator.h"

#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "PathTools.h"
#include "Utf8Text.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// What JUCE may take as a path: absolute (JUCE asserts on relative ones) and valid UTF-8.
bool IsUsablePath(const std::string& text)
{
    // The UTF-8 test stands before the conversion, so invalid bytes never reach ToJuceString.
    return !text.empty() && IsValidUtf8(text) && juce::File::isAbsolutePath(ToJuceString(text));
}

// The wildcard as a pattern list: "*" when it is empty or only white space.
std::string PatternsOf(const std::string& wildcard)
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed. For
    // an empty string all_of is true, which gives "*" as well.
    const bool blank = std::all_of(wildcard.begin(), wildcard.end(),
                                   [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
    return blank ? std::string("*") : wildcard;
}

// At most `limit` bytes of the text, never ending inside a character.
std::string_view CutBetweenCharacters(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
    {
        return text;
    }
    // text[end] is the first byte to be dropped; while it is a UTF-8 continuation byte, the cut
    // would split a character and moves back. With a limit of 255 and a two-byte character at 254
    // and 255, the cut moves to 254 and the whole character goes.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
    {
        --end;
    }
    return text.substr(0, end);
}

juce::FileBrowserComponent::FileChooserFlags FlagsOf(IFileChooser::Kind kind)
{
    using Browser = juce::FileBrowserComponent;
    // The casts are needed because combining the flags with | yields an int. A single file leaves
    // the switch and takes the final return, which also covers any other value.
    switch (kind)
    {
        case IFileChooser::Kind::MultipleFiles:
            return static_cast<Browser::FileChooserFlags>(
                Browser::openMode | Browser::canSelectFiles | Browser::canSelectMultipleItems);
        case IFileChooser::Kind::Folder:
            return static_cast<Browser::FileChooserFlags>(Browser::openMode |
                                                          Browser::canSelectDirectories);
        case IFileChooser::Kind::File:
            break;
    }
    return static_cast<Browser::FileChooserFlags>(Browser::openMode | Browser::canSelectFiles);
}
} // namespace

bool NativeFileChooser::Launch(const Request& request, Answer answer)
{
    // A second launch would replace mChooser and so destroy the dialog that is still open.
    if (mOpen)
    {
        CLog::Log(kGui, LogLevel::Warning, "[FileNavigator] a file dialog is already open");
        return false;
    }
    // The last argument asks JUCE for the platform's own dialog.
    mChooser = std::make_unique<juce::FileChooser>(ToJuceString(request.mTitle), request.mStart,
                                                   ToJuceString(request.mPatterns), true);
    mOpen = true;
    // The chooser belongs to this object, which its owner deletes with the widget: the answer
    // then never comes.
    mChooser->launchAsync(FlagsOf(request.mKind),
                          [this, answer = std::move(answer)](const juce::FileChooser& chooser)
                          {
                              // A cancelled dialog comes through here too, with no results, so the
                              // next Launch is possible after either outcome.
                              mOpen = false;
                              answer(chooser.getResults());
                          });
    return true;
}

FileNavigator::FileNavigator(const std::string& name, const std::string& wildcard,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             int32_t paramId)
    : SmartComponent(name)
    , IViewControlled(generator, paramId, this)
    , ISmartComponentListener(name + "_Listener")
    , mChooser(std::make_unique<NativeFileChooser>())
    , mWildcard(wildcard)
{
    // The slots pass notify as true, so a dialog opened through them reports its choice by signal.
    RegisterSlot<void()>("OpenFileBrowser", [this] { OpenFileBrowser(true); });
    RegisterSlot<void()>("OpenMultiFileBrowser", [this] { OpenMultiFileBrowser(true); });
    RegisterSlot<void()>("OpenFolderBrowser", [this] { OpenFolderBrowser(true); });
    RegisterSlot<void(int)>("UseDefaultPath", [this](int value) { mUseDefaultPath = value > 0; });
    RegisterSignal("FileChanged", &mFileChanged);
    RegisterSignal("MultiFileChanged", &mMultiFileChanged);
    RegisterSignal("FolderChanged", &mFolderChanged);
    RegisterSignal("FileChangedVoid", &mFileChangedVoid);
}

FileNavigator::~FileNavigator()
{
    // The dialog goes first: its answer must never reach a half-destroyed navigator.
    mChooser.reset();
    // Null when no selector was found or when it was deleted earlier; otherwise it would keep a
    // pointer to this listener.
    if (mSelector != nullptr)
    {
        mSelector->RemoveListener(this);
    }
}

std::unique_ptr<FileNavigator> FileNavigator::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    // -1 stands for no parameter; without "param" it stays, and no attributes are applied below.
    int32_t paramId = -1;
    DeclarativeUI::ParamAttributes params;
    if (FindAttribute(node, "param") != nullptr)
    {
        params = DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
        paramId = DeclarativeUI::ControlledParamId(params);
    }
    const XmlAttribute* wildcard = FindAttribute(node, "wildcard");
    auto navigator = std::make_unique<FileNavigator>(
        name, wildcard != nullptr ? AttributeText(wildcard) : std::string("*"),
        shared.GetParameterControllerGenerator(), paramId);
    if (paramId != -1)
    {
        DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *navigator, false);
    }

    std::string programData;
    // Set before the default paths are read, so that they can use this constant. If the folder is
    // unknown, the constant is left as it was.
    if (GetKnownFolderPath(KnownFolder::ProgramData, programData))
    {
        shared.SetStringConstant("__PROGRAM_DATA__", programData);
    }
    // The attribute may be repeated, and the first usable path that exists wins. When none does,
    // mDefaultFolder stays empty and the dialog chooses its own start.
    for (const XmlAttribute* attribute = node->first_attribute("default-path");
         attribute != nullptr; attribute = attribute->next_attribute("default-path"))
    {
        const std::string path = shared.SubstituteConstants(AttributeText(attribute));
        if (IsUsablePath(path) && juce::File(ToJuceString(path)).exists())
        {
            navigator->mDefaultFolder = juce::File(ToJuceString(path));
            break;
        }
    }
    // Writes only when the attribute is present, so the built-in titles remain otherwise and the
    // selector name stays empty.
    const auto readText = [&](const char* attributeName, std::string& target)
    {
        if (const XmlAttribute* attribute = FindAttribute(node, attributeName))
        {
            target = shared.SubstituteConstants(AttributeText(attribute));
        }
    };
    readText("file-navigator-title", navigator->mFilePrompt);
    readText("multifile-navigator-title", navigator->mMultipleFilePrompt);
    readText("folder-navigator-title", navigator->mFolderPrompt);
    readText("selector-name", navigator->mSelectorName);
    return navigator;
}

void FileNavigator::SetChooser(std::unique_ptr<IFileChooser> chooser)
{
    // mChooser is never left null here, which Launch relies on when it calls it unchecked.
    mChooser = chooser != nullptr ? std::move(chooser) : std::make_unique<NativeFileChooser>();
}

juce::File FileNavigator::GetStartFolder() const
{
    // The last folder is checked at each call, because it can vanish between two dialogs; a
    // deleted one falls back to the default folder.
    if (mUseDefaultPath || mLastFolder == juce::File() || !mLastFolder.isDirectory())
    {
        return mDefaultFolder;
    }
    return mLastFolder;
}

bool FileNavigator::OpenFileBrowser(bool notify)
{
    // The kind, the title and the accepting method belong together: each Accept method checks for
    // what its kind of dialog can return.
    return Launch(IFileChooser::Kind::File, mFilePrompt, &FileNavigator::AcceptFile, notify);
}

bool FileNavigator::OpenMultiFileBrowser(bool notify)
{
    return Launch(IFileChooser::Kind::MultipleFiles, mMultipleFilePrompt,
                  &FileNavigator::AcceptMultipleFiles, notify);
}

bool FileNavigator::OpenFolderBrowser(bool notify)
{
    return Launch(IFileChooser::Kind::Folder, mFolderPrompt, &FileNavigator::AcceptFolder, notify);
}

bool FileNavigator::Launch(IFileChooser::Kind kind, const std::string& title,
                           bool (FileNavigator::*accept)(const juce::Array<juce::File>&, bool),
                           bool notify)
{
    IFileChooser::Request request;
    request.mTitle = title;
    request.mPatterns = PatternsOf(mWildcard);
    request.mStart = GetStartFolder();
    request.mKind = kind;
    // The answer comes after this method has returned. The SafePointer turns null when the
    // navigator is deleted, so a late answer is dropped.
    juce::Component::SafePointer<FileNavigator> self(this);
    return mChooser->Launch(request,
                            [self, accept, notify](const juce::Array<juce::File>& results)
                            {
                                if (self != nullptr)
                                {
                                    ((*self).*accept)(results, notify);
                                }
                            });
}

int32_t FileNavigator::BoundParamId()
{
    // The first entry is the folder parameter; with no entry there is nothing to store or to read.
    return GetEntryCount() == 0 ? -1 : GetEntry(0).mParamId;
}

void FileNavigator::StoreParentFolder(const juce::File& chosen)
{
    const int32_t id = BoundParamId();
    if (id != -1)
    {
        // "/samples/kick.wav" stores "/samples", and choosing the folder "/samples/drums" stores
        // "/samples" too. mLastFolder is not set here; it follows when the parameter is read back.
        StoreFolderInParameter(id, chosen.getParentDirectory().getFullPathName().toStdString());
    }
}

bool FileNavigator::AcceptFile(const juce::Array<juce::File>& results, bool notify)
{
    // A cancelled dialog gives an empty list. The test also protects getReference below, which
    // needs an element.
    if (results.isEmpty() || !results.getFirst().existsAsFile())
    {
        return false;
    }
    const juce::File& chosen = results.getReference(0);
    StoreParentFolder(chosen);
    // The path is updated even without notify, so GetCurrentPath is valid for a silent choice. It
    // is set before the signals, so their receivers already read the new one.
    mCurrentPath = chosen.getFullPathName().toStdString();
    if (notify)
    {
        Signals::EmitCatching(getName().toStdString(), "FileChanged", &mFileChanged, mCurrentPath);
        Signals::EmitCatching(getName().toStdString(), "FileChangedVoid", &mFileChangedVoid);
    }
    return true;
}

bool FileNavigator::AcceptFolder(const juce::Array<juce::File>& results, bool notify)
{
    // The same steps as for a file, but the choice must be an existing folder, and FileChangedVoid
    // is not emitted.
    if (results.isEmpty() || !results.getFirst().isDirectory())
    {
        return false;
    }
    const juce::File& chosen = results.getReference(0);
    StoreParentFolder(chosen);
    mCurrentPath = chosen.getFullPathName().toStdString();
    if (notify)
    {
        Signals::EmitCatching(getName().toStdString(), "FolderChanged", &mFolderChanged,
                              mCurrentPath);
    }
    return true;
}

bool FileNavigator::AcceptMultipleFiles(const juce::Array<juce::File>& results, bool notify)
{
    // One missing path refuses the whole selection. all_of is true for an empty list, hence the
    // separate isEmpty test.
    const bool allThere = std::all_of(results.begin(), results.end(),
                                      [](const juce::File& file) { return file.exists(); });
    if (results.isEmpty() || !allThere)
    {
        return false;
    }
    // The first path stands for all of them when the folder is stored. mCurrentPath is left alone,
    // as it holds single choices only.
    StoreParentFolder(results.getReference(0));
    return EmitMultiFileChanged(results, notify);
}

bool FileNavigator::EmitMultiFileChanged(const juce::Array<juce::File>& results, bool notify)
{
    std::string joined;
    for (const juce::File& file : results)
    {
        // Returns before any signal, so receivers never get part of a list.
        if (file.isDirectory() || !file.exists())
        {
            return false;
        }
        // Native paths already use "/"; a backslash is part of a Linux file name.
        joined += file.getFullPathName().toStdString();
        // Each path gets its separator, the last one included: two files give
        // "/s/a.wav;/s/b.wav;".
        joined += ';';
    }
    if (notify)
    {
        Signals::EmitCatching(getName().toStdString(), "MultiFileChanged", &mMultiFileChanged,
                              joined);
        Signals::EmitCatching(getName().toStdString(), "FileChangedVoid", &mFileChangedVoid);
    }
    return true;
}

void FileNavigator::StoreFolderInParameter(int32_t id, const std::string& text)
{
    // The buffer starts as zeros and at most 255 bytes are copied, so a terminating zero always
    // remains. All 256 bytes are written each time, so a shorter path leaves no tail of a longer
    // one.
    std::array<uint8_t, kFolderDataSize> buffer{};
    const std::string_view kept = CutBetweenCharacters(text, kFolderDataSize - 1);
    std::memcpy(buffer.data(), kept.data(), kept.size());
    SetValueFromData(id, buffer.data(), buffer.size(), true);
}

void FileNavigator::UpdateViewFromModel(int32_t id)
{
    if (id == -1 || BoundParamId() == -1)
    {
        return;
    }
    size_t size = 0;
    const uint8_t* data = GetController(id).GetData(size);
    // No data yet: the last folder stays as it is.
    if (data == nullptr || size == 0)
    {
        return;
    }
    // The stored bytes up to their first zero, never beyond the value's own length.
    const auto* begin = reinterpret_cast<const char*>(data);
    // If there is no zero, find returns the end and the whole value is taken.
    const std::string text(begin, std::find(begin, begin + size, '\0'));
    if (text.empty())
    {
        return;
    }
    if (!IsUsablePath(text))
    {
        // Reported once per navigator, since the same bad value can come with every update.
        if (!mReportedBadFolder)
        {
            mReportedBadFolder = true;
            CLog::Log(kGui, LogLevel::Warning, "[FileNavigator] ", getName().toStdString(),
                      ": the stored folder is not an absolute UTF-8 path; it is not used");
        }
        return;
    }
    // The only place that sets mLastFolder. Whether the folder exists is left to GetStartFolder.
    mLastFolder = juce::File(ToJuceString(text));
}

void FileNavigator::UpdateAfterChildrenLoading()
{
    if (mSelectorName.empty())
    {
        return;
    }
    // Needs the children to be built, so it cannot be done in Create.
    mSelector = FindChildByName(mSelectorName, false);
    if (mSelector != nullptr)
    {
        mSelector->AddListener(this);
    }
    else
    {
        CLog::Log(kGui, LogLevel::Warning, "[FileNavigator] ", getName().toStdString(),
                  ": no child named ", mSelectorName);
    }
}

void FileNavigator::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                            const juce::MouseEvent& /*event*/)
{
    // The null test matters when no selector was found: a null component would otherwise equal the
    // null mSelector.
    if (component != nullptr && component == mSelector)
    {
        OpenFileBrowser(true);
    }
}

void FileNavigator::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Forgets the pointer, so that the destructor does not call RemoveListener on a deleted
    // component.
    if (component == mSelector)
    {
        mSelector = nullptr;
    }
}
} // namespace Kestavo::JuceKestavoLib
