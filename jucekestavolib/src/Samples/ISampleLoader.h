#pragma once

#include "Preset/ISamplesManager.h"
#include "SndfileWrapper.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
class MessagePopup;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The base of the sample loader: a button that hands chosen files to the samples manager of the
 * build context. It chooses no file itself; other widgets send it paths through its slots. It
 * keeps the manager link (registered as the manager's listener, forgotten when the manager goes),
 * checks a file's duration from its header before loading it, and keeps the error state of the
 * last load ("Error", or empty).
 *
 * Slots: "FileSelected" (text, loaded unchecked), "FileSelectedChecked" (text, the duration
 * check first), "FileDeleted" (the empty path). Signal: "SampleLoaded" after every load request
 * that reached the manager. No slot throws into the signal that called it: a failure is logged
 * on "gui".
 * @thread message
 */
class ISampleLoader : public Button, public ISamplesManager::IListener
{
public:
    using VoidSignal = boost::signals2::signal<void()>;

    static constexpr const char* kNoManager = "[SAMPLE LOADER] Unable to find samples manager";
    static constexpr const char* kErrorText = "Error";

    /** Throws CException kNoManager without a manager (not owned), else registers with it. */
    ISampleLoader(const std::string& name, bool toggle, ISamplesManager* manager);
    ~ISampleLoader() override;

    /**
     * Opens the file's header: an open failure, no frames or no rate shows "An error happened
     * while opening the sample. " + the reader's error text; a duration (frames x 1000 / rate,
     * in ms) outside min .. max shows "Sample is longer than " + whole seconds of the maximum +
     * " seconds " or "Sample is shorter than " + the minimum in seconds + " seconds " (errors in
     * the message popup when it is shown), and nothing is stored. Otherwise LoadFile. True when
     * the file was stored without an error.
     */
    virtual bool LoadFileChecked(const std::string& path);

    /** Stores the path (empty clears) in the loader's sample parameter. */
    virtual void LoadFile(const std::string& path) = 0;

    /** Status 0 or 9 clears the error text; any other sets it and logs on "internal". */
    virtual void OnSampleLoaded(SampleStatus status, const std::string& path);

    // ISamplesManager::IListener.
    void SamplesManagerDestroyed(ISamplesManager* manager) override;
    /** Takes the new manager and registers with it; null throws CException kNoManager. */
    void SamplesManagerReplaced(ISamplesManager* manager) override;

    // SmartComponent.
    /** Takes the shared "MessagePopup" (required) when rejections are shown. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    /** "show-message-popup" (boolean, default true), "max-duration" and "min-duration" (ms). */
    void ReadLoaderAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /**
     * A duration attribute's text: its leading decimal digits (no sign, no expression, no
     * constant), saturating at the largest value; text that does not begin with a digit is 0.
     */
    static std::uint64_t ParseDuration(std::string_view text);

    /** The refusal text of a duration outside the limits. */
    std::string DurationMessage(std::uint64_t durationMs) const;

    ISamplesManager* GetSamplesManager() const { return mSamplesManager; }

    const std::string& GetErrorText() const { return mErrorText; }

    std::uint64_t GetMaxDuration() const { return mMaxDuration; }

    std::uint64_t GetMinDuration() const { return mMinDuration; }

    bool ShowsMessagePopup() const { return mShowPopup; }

    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

protected:
    /** True for a text that may be handed on as a path: valid UTF-8 without NUL; else logged. */
    bool IsUsablePath(std::string_view path, const char* what) const;

    /** Runs body, logging what it throws on "gui" (the slots' guard). */
    template <class Body> void Guarded(const std::string& slot, Body&& body)
    {
        try
        {
            body();
        }
        catch (const std::exception& error)
        {
            LogSlotFailure(slot, error.what());
        }
    }

    void LogSlotFailure(const std::string& slot, const char* what) const;

    void EmitSampleLoaded();

    /** An error in the message popup when rejections are shown and the popup was found. */
    void ShowError(const std::string& message);

    /** The header reader of the duration check. */
    SndfileWrapper mFile;

private:
    std::uint64_t mMaxDuration = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t mMinDuration = 0;
    MessagePopup* mMessagePopup = nullptr;
    bool mShowPopup = true;
    ISamplesManager* mSamplesManager = nullptr;
    std::string mErrorText;
    std::unique_ptr<VoidSignal> mSampleLoaded;
};
} // namespace Kestavo::JuceKestavoLib
