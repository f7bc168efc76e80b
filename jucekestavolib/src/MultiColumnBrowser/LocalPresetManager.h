#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "Preset/ILocalPresetManager.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct XmlDocument;

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace DeclarativeUI
{
class UIBuilder;
} // namespace DeclarativeUI

/**
 * "localpresetmanager" of the actions section: small presets of the parameters of a few
 * components (targets), saved, listed, loaded (one undo step each), stepped through and removed.
 * Each preset is one XML file (see Preset/LocalPresetFile.h) in "Factory" below the root folder
 * or in the user's own "User" folder; preset indices run over the factory names, then the
 * user's. Slots "LoadPrevious", "LoadNext", "LoadIdx" (int); signal "LocalPresetLoading" (int,
 * 1 when a load starts, 0 when it ends).
 *
 * The factory folder is the builder folder's "resources/" + path (or the shared folder +
 * instrument + path); the user folder is the same relative path below the per-user data folder,
 * since the installed folders may be read-only.
 * @thread message
 */
class LocalPresetManager : public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals,
                           public ILocalPresetManager
{
public:
    using GuiHandler = LocalPresetGuiHandler;

    /** One controlled item: an object (all its parameters) or one parameter. */
    struct Item
    {
        DeclarativeUI::IViewControlled* mObject = nullptr;
        int32_t mParamId = -1;
    };

    using Target = std::vector<Item>;

    struct Entry
    {
        int32_t mParamId = -1;
        bool mShown = true;
    };

    enum Error : int32_t
    {
        kNoError = 0,
        kCannotInitParams = 1,
        kFileNotFound = 2,
        kCannotOpen = 3,
        kCorrupted = 4,
        kCannotRead = 5,
        kAlreadyExisting = 6,
        kCannotCreate = 7,
        kInvalidName = 8,
        kCannotWrite = 9,
        kFactoryRemoval = 10,
    };

    /** The longest sample path a preset sets. */
    static constexpr size_t kMaxSamplePathBytes = 256;

    LocalPresetManager(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& ids, IPresetManager* presets);
    ~LocalPresetManager() override;

    /** Reads the "localpresetmanager" element; throws CException for a bad declaration (both
        or neither of "name" and "param", no "extension" or "path", a handler that is no
        GuiHandler). */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, IPresetManager* presets,
           DeclarativeUI::UIBuilder& builder);

    /** Resolves and creates the folders, then rescans. Throws for an empty path. */
    void SetPath(const std::string& builderFolder, const std::string& path, bool shared,
                 const std::string& instrumentName);

    void RescanPresets();

    std::string GetPresetPathFromIdx(size_t preset);
    std::string GetPresetNameFromIdx(size_t preset);
    const XmlNode* OpenPreset(const std::string& path, std::unique_ptr<XmlDocument>& document);
    bool IsPresetValid(const XmlNode* root, int64_t& count);
    bool IsFactory(const XmlNode* root);
    bool InitParamIdsFromTarget(size_t target);

    bool LoadPreset(size_t preset, int32_t target) override;
    bool SavePreset(const std::string& name, size_t target, bool refuseOverwrite);
    bool RemovePreset(size_t preset);
    void SetCurrentPresetName(size_t target, const std::string& name);

    std::string GetErrorText() const override { return ErrorText(mLastError); }

    size_t GetFactoryPresetCount() const override { return mFactoryNames.size(); }

    void ForgetHandler(GuiHandler* handler) override;

    void UpdateViewFromModel(int32_t id) override;

    int32_t GetLastError() const { return mLastError; }

    const std::vector<std::string>& GetFactoryNames() const { return mFactoryNames; }

    const std::vector<std::string>& GetUserNames() const { return mUserNames; }

    const std::vector<std::string>& GetCurrentPresetNames() const { return mCurrentNames; }

    size_t GetPresetCount() const { return mFactoryNames.size() + mUserNames.size(); }

    size_t GetCurrentTarget() const { return mCurrentTarget; }

    size_t GetCurrentPresetIndex() const { return mCurrentPreset; }

    const std::vector<GuiHandler*>& GetHandlers() const { return mHandlers; }

    const std::vector<Target>& GetTargets() const { return mTargets; }

    const std::filesystem::path& GetRootFolder() const { return mRoot; }

    const std::filesystem::path& GetFactoryFolder() const { return mFactoryFolder; }

    const std::filesystem::path& GetUserFolder() const { return mUserFolder; }

    const std::string& GetUserSamplesFolder() const { return mUserSamplesFolder; }

    bool IsLoading() const { return mLoading; }

    void LoadPrevious();
    void LoadNext();
    void LoadIdx(int index);

private:
    void Fail(int32_t code) { mLastError = code; }

    void ScanFolder(const std::filesystem::path& folder, std::vector<std::string>& names,
                    bool defaultFirst) const;
    void FinishLoad(bool running);
    bool ApplyRecord(size_t ordinal, int32_t id, const std::string& value);
    std::string SampleValueForSave(const std::string& path) const;
    bool IsSafeSaveName(const std::string& name) const;

    IPresetManager* mPresets;
    std::vector<Target> mTargets;
    std::vector<int32_t> mNameParamIds;
    std::vector<std::string> mCurrentNames;
    std::string mExtension;
    std::filesystem::path mRoot;
    std::filesystem::path mFactoryFolder;
    std::filesystem::path mUserFolder;
    std::string mHistoryDescription;
    bool mShowSubfolders = false;
    bool mSaveOnlyShownTargets = false;
    bool mSaveAllTargets = false;
    bool mReverseUndo = false;
    bool mVerboseSave = false;
    bool mLoading = false;
    std::vector<Entry> mParams;
    int32_t mPrioritaryParam = -1;
    std::vector<std::string> mFactoryNames;
    std::vector<std::string> mUserNames;
    int32_t mLastError = 0;
    std::vector<GuiHandler*> mHandlers;
    size_t mCurrentTarget = 0;
    size_t mCurrentPreset = 0;
    std::string mUserSamplesFolder;
    boost::signals2::signal<void(int)> mLocalPresetLoading;
};
} // namespace Kestavo::JuceKestavoLib
