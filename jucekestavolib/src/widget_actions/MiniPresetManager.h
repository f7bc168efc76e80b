#pragma once

#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI
class IMessagePopup;

/** A stored key holds only while the discrete parameter is on one of these item names. */
struct MiniPresetCondition
{
    int32_t paramId = -1;
    std::vector<std::string> values;
};

/** One stored value: the parameter written under a key unique within its manager. */
struct MiniPresetKey
{
    std::string key;
    int32_t paramId = -1;
    /** From the outermost enclosing condition inwards; all must hold. */
    std::vector<MiniPresetCondition> conditions;
};

/**
 * A "mini_preset_manager" of the actions section: saves a chosen set of parameters, each under
 * a key, into a small XML file of its own and loads them back. Keys may depend on the current
 * items of discrete parameters, so that one file layout serves several modes of a panel.
 *
 * Loads come from the slots "LoadPreset", "LoadPresetFromSampleFolder",
 * "LoadPresetFromResourcesFolder" and from the "load" data parameter holding a path; saves from
 * "SavePreset". With "undo-redo-transaction" a load is one step of the build's undo history,
 * whose functions hold this manager through a weak token and do nothing once it is gone. Errors
 * open the GUI's "MessagePopup", when it has one.
 *
 * Outcome codes of the file routines: 0 done (or skipped), 2 the file cannot be opened or
 * parsed or has no "rootnode", 3 its content is corrupted, 4 the document cannot be created,
 * 5 the file cannot be written. @thread message
 */
class MiniPresetManager : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots
{
public:
    static constexpr int32_t kDone = 0;
    static constexpr int32_t kCannotOpen = 2;
    static constexpr int32_t kCorrupted = 3;
    static constexpr int32_t kCannotCreate = 4;
    static constexpr int32_t kCannotWrite = 5;

    /** A file-path value is cut to this many bytes when read. */
    static constexpr size_t kMaxPathBytes = 256;

    /** What the element says besides its keys. */
    struct Settings
    {
        int32_t mLoadParamId = -1;
        int32_t mPresetLoadingParamId = -1;
        bool mDontReload = false;
        bool mUndoRedoTransaction = false;
        bool mReversedUndo = true;
    };

    /** The factory entry; configuration errors are CExceptions. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Appends the keys of the element's "param" and "condition" children, after the builder's
        array, replace and loop expansion, and checks every condition against its parameter. */
    static void CreateImpl(const XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared, std::vector<MiniPresetKey>& keys);

    /** The bound ids: load and preset-loading when set, then every key's and condition's id,
        ascending without repeats. */
    static std::vector<int32_t> BoundIds(const Settings& settings,
                                         const std::vector<MiniPresetKey>& keys);

    /**
     * Binds every parameter it touches through the build's generator; a load parameter that is
     * no data throws CException. The shared context (the constants that file values may use, the
     * generator, the root component) must outlive the manager.
     */
    MiniPresetManager(const std::string& name, DeclarativeUI::SShared& shared,
                      std::vector<MiniPresetKey> keys, const Settings& settings);
    ~MiniPresetManager() override;

    /** Reacts to the load parameter only: remembers its path while the parameter manager is busy,
        else loads it. */
    void UpdateViewFromModel(int32_t id) override;

    /** Loads a file; an empty path does nothing. Errors are shown in the message popup. */
    void Load(const std::string& path);

    /** Code 0, 2 or 3. Every "param" element is read; 3 when any of them failed. */
    int32_t LoadFromFile(const std::string& path);

    /** Code 0, 4 or 5: the keys whose conditions hold, written through a temporary file. */
    int32_t SaveInternal(const std::string& path);

    /** Applies one value (without notification) to the parameter of the key; a key not in the
        list is ignored. Code 0 or 3. */
    int32_t ReadAndNotifyValue(const std::string& key, const std::string& text);

    /** The text a file stores for the parameter's current value. */
    std::string GetValueText(const DeclarativeUI::IParameterController& controller) const;

    /** Opens the message popup with the text of code 2 to 5; other codes show nothing. */
    void ShowError(int32_t code, const std::string& path);

    const std::vector<MiniPresetKey>& GetKeys() const { return mKeys; }

    const Settings& GetSettings() const { return mSettings; }

    const std::string& GetLastLoadedPath() const { return mLastLoadedPath; }

    const std::string& GetSamplesFolder() const { return mSamplesFolder; }

    const std::string& GetResourcesFolder() const { return mResourcesFolder; }

private:
    std::string InResourcesFolder(const std::string& path) const;
    // SaveInternal, showing a failure.
    void Save(const std::string& path);
    // Loads the file (with force, also when dont-reload would skip it), with the preset-loading
    // flag raised around it, and shows a failure.
    void RunLoad(const std::string& fullPath, bool force);
    int32_t LoadFile(const std::string& path, bool force);
    // Applies the pairs in order until one fails, with the preset-loading flag raised.
    void RunRestore(const std::vector<std::pair<std::string, std::string>>& values);
    void SetPresetLoading(float value);
    bool ConditionsHold(const MiniPresetKey& key);
    void ResetKeys();
    // The controller of exactly this id, or null.
    DeclarativeUI::IParameterController* FindController(int32_t id);
    IMessagePopup* FindMessagePopup();

    DeclarativeUI::SShared& mShared;
    std::vector<MiniPresetKey> mKeys;
    Settings mSettings;
    std::string mResourcesFolder;
    std::string mSamplesFolder;
    std::string mLastLoadedPath;
    // The view's tree may go before this manager (an undo replayed after the editor closed).
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mRootComponent;
    juce::Component::SafePointer<juce::Component> mPopupComponent;
    IMessagePopup* mMessagePopup = nullptr;
    // The undo functions hold it weakly: the history outlives the editor's widget tree.
    std::shared_ptr<MiniPresetManager*> mAlive;
};
} // namespace Kestavo::JuceKestavoLib
