#pragma once

#include "UserFileGuard.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestavo
{
/**
 * What belongs to the user's installation rather than to a preset, kept in the preferences file
 * "plugin.pref.xml" of a "tmp" folder: the values of preference parameters (those declared
 * "savedinpreffile"; float values and data values by name) and small pieces of editor state
 * (values and texts by key). The controller keeps one per processor slot and copies parameter
 * values in and out; this class knows nothing of parameters.
 *
 * The file:
 *     <?xml version="1.0" encoding="utf-8"?>
 *     <rootnode>
 *         <param name="MIDITakeOverMode" value="1.000000"/>     float value ("%f", C locale)
 *         <gui name="StartTutoOnLaunch" value="0.000000"/>      editor value
 *         <guiStr name="__SKIN__" value="Dark"/>                 editor text
 *         <param name="Curve" data="AQID"/>                      data value (Base64)
 *     </rootnode>
 * It is written whole, through a temporary file and a rename, creating its folder when needed;
 * a file that cannot be read is kept as "plugin.pref.xml.bad" before anything is written over it.
 * @thread message (no lock: one thread at a time)
 */
class Preferences
{
public:
    static constexpr const char* kFileName = "plugin.pref.xml";

    virtual ~Preferences() = default;

    /** Replaces the float of the first entry with that name, or appends (name, value). */
    void SetFloatValue(const std::string& name, float value);

    /**
     * Replaces the bytes of the first data entry with that name, or appends it (count zero bytes
     * when bytes is null).
     */
    void SetDataValue(const std::string& name, const void* bytes, size_t count);

    std::optional<float> GetFloatValue(std::string_view name) const;
    const std::vector<uint8_t>* GetDataValue(std::string_view name) const;

    /** An editor value; nothing when the key is absent (the caller keeps its default). */
    std::optional<float> GetGuiValue(const std::string& key) const;

    void SetGuiValue(const std::string& key, float value) { mGuiValues[key] = value; }

    /** An editor text; nothing when the key is absent. */
    std::optional<std::string> GetGuiString(const std::string& key) const;

    void SetGuiString(const std::string& key, const std::string& text) { mGuiStrings[key] = text; }

    /**
     * The preferences file becomes the folder that contains basePath followed by
     * "/tmp/plugin.pref.xml".
     */
    void SetFilePath(const std::string& basePath);

    /** The preferences file becomes `folder`/tmp/plugin.pref.xml. */
    void SetUserFolder(const std::string& folder);

    /**
     * The file in the per-user data folder that Resources resolves (never the installed
     * resources, which may be read-only); false when no data folder is known.
     */
    bool UseUserDataFolder();

    const std::string& GetFilePath() const { return mFilePath; }

    /**
     * Empties every container, then reads the file. True when the whole file was read; otherwise
     * (missing, damaged or truncated file) the containers stay empty so the defaults apply, and
     * the reason is logged.
     */
    bool Load();

    /** Writes every container to the file; false (logged) when it could not be written. */
    bool Save();

    const std::vector<std::pair<std::string, float>>& GetFloatValues() const
    {
        return mFloatValues;
    }

    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& GetDataValues() const
    {
        return mDataValues;
    }

    /** Keys in byte order. */
    const std::map<std::string, float>& GetGuiValues() const { return mGuiValues; }

    const std::map<std::string, std::string>& GetGuiStrings() const { return mGuiStrings; }

private:
    std::vector<std::pair<std::string, float>> mFloatValues;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> mDataValues;
    std::map<std::string, float> mGuiValues;
    std::map<std::string, std::string> mGuiStrings;
    std::string mFilePath;
    UserFileGuard mFileGuard;
};
} // namespace Kestavo
