#pragma once

#include "CLog.h"
#include "Preset/SafeFileWrite.h"

#include "Json/IPresetFileCatalogue.h"
#include "Json/JsonData.h"
#include "Json/JsonFileText.h"
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
class PresetBrowserModel;

/**
 * One JSON file on disk mirrored in the preset catalogue: the file's parsed document and the plain
 * data converted from it (T, with the to_json / from_json pair of its namespace), with the
 * browser controller whose catalogue holds the mirror. The derived class builds the path, sets
 * the data's defaults and reads the file once in its constructor; the file is written only by
 * Save or SerializeJsonFile, and never kept open.
 *
 * Files are UTF-8 JSON holding one object, written on one line without whitespace with the keys
 * of every object in ascending byte order; the text is made before anything is written and goes
 * to disk through a temporary file renamed over the old one. A file that was present but could
 * not be read is kept as name + ".json.bad" before the first write replaces it. A file whose
 * path, links followed, leaves the controller's presets root is refused (logged): never read,
 * kept or written.
 *
 * Copyable (the copies share the browser controller and the model, neither owned).
 * @thread any (one object is used by one thread at a time; two objects must not write one file)
 */
template <typename T> class JsonFile
{
public:
    explicit JsonFile(IPresetFileCatalogue* browserController)
        : mBrowserController(browserController)
        , mModel(browserController != nullptr ? &browserController->GetPresetBrowserModel()
                                              : nullptr)
    {
    }

    virtual ~JsonFile() = default;

    JsonFile(const JsonFile&) = default;
    JsonFile& operator=(const JsonFile&) = default;

    /** Writes the file, after UpdateDatabase when asked (nothing when that failed). */
    virtual void Save(bool updateDatabase) = 0;

    /** Rewrites the catalogue rows that mirror the file; false when they could not be written. */
    virtual bool UpdateDatabase() = 0;

    /**
     * Reads the file at `path`, when something is there, into `document` and `data`. Failures
     * are only logged ("[INVALID JSON] The json file is not valid " + path, category "preset"):
     * text that cannot be read or parsed leaves both as they were; a document that does not
     * convert whole sets `document` and leaves `data`.
     */
    void ParseJsonFile(const std::string& path, nlohmann::json& document, T& data)
    {
        if (!IsInsideRoot(path))
            return;
        std::error_code code;
        const std::filesystem::file_status status = std::filesystem::status(path, code);
        if (code || !std::filesystem::exists(status))
            return;
        std::string error;
        nlohmann::json parsed;
        if (!ReadJsonDocument(path, parsed, error))
        {
            LogInvalidFile(path, error);
            return;
        }
        document = std::move(parsed);
        try
        {
            T converted = document.template get<T>();
            data = std::move(converted);
        }
        catch (const std::exception& exception)
        {
            LogInvalidFile(path, exception.what());
        }
    }

    /**
     * Writes `data` as the whole content of the file at `path`, creating missing folders. A
     * failure is logged ("[INVALID JSON] The json data is not valid " + path + the reason,
     * category "preset") and leaves the previous file as it was; false then.
     */
    bool SerializeJsonFile(const std::string& path, const T& data)
    {
        if (!IsInsideRoot(path))
            return false;
        // Never a file the reader would refuse: the next read would replace it with defaults.
        if (CountFileEntries(data) > kMaxJsonFileEntries)
        {
            LogInvalidData(path, " : " + MoreEntriesThanTheCap());
            return false;
        }
        std::string text;
        try
        {
            const nlohmann::json object = data;
            text = object.dump();
            std::error_code code;
            const std::filesystem::file_status status = std::filesystem::status(path, code);
            if (code || !std::filesystem::exists(status))
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        }
        catch (const std::exception& exception)
        {
            LogInvalidData(path, exception.what());
            return false;
        }
        if (mUnreadablePath == path)
        {
            if (!KeepUnreadableJsonFile(path))
            {
                LogInvalidData(path, " : the unreadable file there could not be kept");
                return false;
            }
            mUnreadablePath.clear();
        }
        std::string error;
        if (!SafeFileWrite::WriteWhole(path, text, error))
        {
            LogInvalidData(path, error);
            return false;
        }
        return true;
    }

    const std::string& GetName() const { return mName; }

    /** Weakly canonical, "/" separators. */
    const std::string& GetPath() const { return mPath; }

    /** Null when no file was read or its text was not valid JSON. */
    const nlohmann::json& GetDocument() const { return mDocument; }

    const T& GetData() const { return mData; }

    T& GetData() { return mData; }

protected:
    /** The file at `path` was there but could not be read: keep it before replacing it. */
    void MarkUnreadable(const std::string& path) { mUnreadablePath = path; }

    IPresetFileCatalogue* mBrowserController = nullptr;
    PresetBrowserModel* mModel = nullptr;
    /** The file's stem. */
    std::string mName;
    std::string mPath;
    nlohmann::json mDocument;
    T mData;
    /** The file last found unreadable by ParseJsonFile; empty when none. */
    std::string mUnreadablePath;

    /** Whether the file at `path` (links followed) lies below the browser controller's presets
        root; a file that leaves it is refused (logged) and never read, kept as ".bad" or
        written. Without a controller (the base alone) there is no root to keep to. A derived
        file whose folders lie elsewhere widens the test to its own roots. */
    virtual bool IsInsideRoot(const std::string& path) const
    {
        return mBrowserController == nullptr ||
               IsJsonFileInsideRoot(mBrowserController->GetPresetsRoot(), path);
    }

private:
    void LogInvalidFile(const std::string& path, const std::string& reason)
    {
        MarkUnreadable(path);
        CLog::Log(kJsonFileLogCategory, LogLevel::Error,
                  "[INVALID JSON] The json file is not valid ", path, " : ", reason);
        CLog::Log(kJsonFileLogCategory, LogLevel::Info, "[INVALID JSON] ", path, " : ", reason);
    }

    static void LogInvalidData(const std::string& path, const std::string& reason)
    {
        CLog::Log(kJsonFileLogCategory, LogLevel::Error,
                  "[INVALID JSON] The json data is not valid ", path, reason);
    }
};
} // namespace Kestavo::JuceKestavoLib
