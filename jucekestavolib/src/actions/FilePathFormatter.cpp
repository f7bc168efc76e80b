/*
 * Turns one path into four texts and emits them as signals. The path comes from a bound data
 * parameter, through FormatParameter, or from a slot that exists only without a parameter; both
 * routes end in Format. There the path is validated, normalized, optionally checked on disk and
 * split, in that order, and a rejected path still emits all four signals.
 */
#include "actions/FilePathFormatter.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <juce_core/juce_core.h>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SShared;

namespace
{
// The size is tested first because isValidString takes an int length; a longer text counts as
// invalid instead of being cut by the cast.
bool IsUtf8(const std::string& text)
{
    return text.size() <= static_cast<size_t>(INT_MAX) &&
           juce::CharPointer_UTF8::isValidString(text.data(), static_cast<int>(text.size()));
}
} // namespace

std::unique_ptr<ISmartComponentListener>
FilePathFormatter::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    // Stays -1 without a "param" attribute, which leaves the formatter unbound and makes the
    // constructor register the slot.
    int32_t paramId = -1;
    std::string paramName;
    if (FindAttribute(node, "param") != nullptr)
    {
        const DeclarativeUI::ParamAttributes attributes =
            DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
        paramId = attributes.mMainParamId;
        paramName = attributes.mMainParamName;
    }
    auto formatter = std::make_unique<FilePathFormatter>(
        name, shared.GetParameterControllerGenerator(), paramId, paramName);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* text = GetAttributeFromNodeOrStyle("empty-path-file-name", node, style))
    {
        formatter->SetEmptyFileNameText(shared.ResolveConstant(AttributeText(text)));
    }
    if (const XmlAttribute* text =
            GetAttributeFromNodeOrStyle("empty-path-parent-folder-name", node, style))
    {
        formatter->SetEmptyParentFolderText(shared.ResolveConstant(AttributeText(text)));
    }
    formatter->SetCheckIfPathExists(
        ReadBoolAttribute("check-if-path-exists", node, style, true, shared.GetDoubleConstants()));
    return formatter;
}

FilePathFormatter::FilePathFormatter(const std::string& name,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     int32_t paramId, const std::string& paramName)
    : ISmartComponentListener(name)
    , IViewControlled(generator,
                      paramId != -1 ? std::vector<int32_t>{paramId} : std::vector<int32_t>{},
                      nullptr)
    , mParamId(paramId)
{
    if (IsBound())
    {
        if (GetControllerChecked(0).GetDataLength() <= 0)
        {
            KESTAVO_THROW("[FilePathFormatter] Parameter " + paramName + " is not a data.");
        }
    }
    else
    {
        RegisterSlot<void(const std::string&)>(kFormatFilePathSlot,
                                               [this](const std::string& path) { Format(path); });
    }
    RegisterSignal(kFilePathSignal, &mFilePath);
    RegisterSignal(kFileNameWithExtSignal, &mFileNameWithExt);
    RegisterSignal(kFileNameSignal, &mFileName);
    RegisterSignal(kParentFolderNameSignal, &mParentFolderName);
}

FilePathFormatter::~FilePathFormatter() = default;

void FilePathFormatter::onAllGUILoaded()
{
    if (IsBound())
    {
        FormatParameter();
    }
}

void FilePathFormatter::UpdateViewFromModel(int32_t id)
{
    if (IsBound() && id == mParamId)
    {
        FormatParameter();
    }
}

void FilePathFormatter::FormatParameter()
{
    // Stays empty when reading the data throws, so Format still runs and listeners get the empty
    // texts instead of keeping an outdated path.
    std::string path;
    try
    {
        // Without a zero byte find returns npos, the largest size, and min keeps the whole text;
        // "a/b" followed by zero padding becomes "a/b".
        path = GetControllerChecked(0).GetDataAsString();
        // A path in a data parameter of fixed size ends at its first zero byte.
        path.resize(std::min(path.size(), path.find('\0')));
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[FilePathFormatter] ", GetListenerName(), ": ",
                  error.what());
    }
    Format(path);
}

bool FilePathFormatter::PathExists(const std::string& path)
{
    // The system call takes a zero-terminated string, so a path with an inner NUL would be
    // examined only up to that byte and could match another file.
    if (path.empty() || path.find('\0') != std::string::npos)
    {
        return false;
    }
    try
    {
        std::error_code error;
        // Follows symbolic links, so a link whose target is gone answers false, while a folder
        // answers true. A relative path is resolved against the process's current directory.
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        return !error && std::filesystem::exists(status);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void FilePathFormatter::Format(const std::string& given)
{
    std::string path = given;
    if (path.find('\0') != std::string::npos || !IsUtf8(path))
    {
        // No file has such a name, and labels take UTF-8 text only.
        CLog::Log(kGui, LogLevel::Warning, "[FilePathFormatter] ", GetListenerName(),
                  ": the path is not UTF-8 text without NUL bytes; formatted as empty");
        path.clear();
    }
    // Must come before the check and the split: where "/" is the only separator, "Kits\Kick.wav"
    // would be one file name. Replacing single bytes cannot damage UTF-8, since the bytes of
    // multi-byte characters are all 0x80 or above.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (mCheckIfPathExists && !PathExists(path))
    {
        path.clear();
    }
    // These fallbacks remain for each piece the path does not have, and for pieces not yet
    // assigned if the split throws.
    std::string fileNameWithExt = mEmptyFileName;
    std::string fileName = mEmptyFileName;
    std::string parentFolderName = mEmptyParentFolder;
    try
    {
        // "/Kits/Rock/Kick.v2.wav" gives "Kick.v2.wav", "Kick.v2" and "Rock". With a trailing
        // slash, "/Kits/Rock/" has no file name, so the fallback text is used, and the parent is
        // "Rock".
        const std::filesystem::path split(path);
        const std::filesystem::path name = split.filename();
        if (!name.empty())
        {
            fileNameWithExt = name.string();
            fileName = name.stem().string();
        }
        // Empty for a bare "Kick.wav" and for "/Kick.wav", because the root has no name of its
        // own; both keep the fallback.
        const std::string parent = split.parent_path().filename().string();
        if (!parent.empty())
        {
            parentFolderName = parent;
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[FilePathFormatter] ", GetListenerName(), ": ",
                  error.what());
    }
    const std::string& emitter = GetListenerName();
    // The whole path has no fallback text: a rejected path goes out as an empty string.
    Signals::EmitCatching(emitter, kFilePathSignal, &mFilePath, path);
    Signals::EmitCatching(emitter, kFileNameWithExtSignal, &mFileNameWithExt, fileNameWithExt);
    Signals::EmitCatching(emitter, kFileNameSignal, &mFileName, fileName);
    Signals::EmitCatching(emitter, kParentFolderNameSignal, &mParentFolderName, parentFolderName);
}
} // namespace Kestavo::JuceKestavoLib
