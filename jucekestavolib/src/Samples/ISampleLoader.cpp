/*
 * Checks a chosen audio file's duration and hands accepted paths to LoadFile, which a derived
 * class supplies. Paths arrive through the slots made in CreateSlotOnDemand, each run inside
 * Guarded; the checked one passes through LoadFileChecked first. The result comes back through
 * OnSampleLoaded, which keeps mErrorText, and LoadFileChecked reads that text for its return
 * value. The manager pointer is not owned and follows the manager's listener calls, so it can be
 * null at any time after construction. ReadLoaderAttributes has to run before
 * InitAfterAllGUILoaded, which looks for the popup according to mShowPopup.
 */
#include "Samples/ISampleLoader.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utf8Text.h"
#include "Utils/XMLUtils.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/MessagePopup.h"

#include <charconv>
#include <exception>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Frame counts above this overflow frames x 1000 in 64 bits: always too long. */
constexpr std::uint64_t kLargestTimedFrames = std::numeric_limits<std::uint64_t>::max() / 1000u;

/** "%f" of value without trailing zeros, then without a trailing dot (0.5, 2). */
std::string ShortDecimal(float value)
{
    // Large enough for each finite float: the greatest has 39 digits before the dot, and sign, dot
    // and six decimals follow.
    char text[64] = {};
    const auto [end, error] =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 6);
    if (error != std::errc())
    {
        return {};
    }
    std::string out(text, end);
    // Six decimals are written, so the dot is present and stops this loop before the whole part:
    // "10.000000" becomes "10." and then "10", not "1".
    while (!out.empty() && out.back() == '0')
    {
        out.pop_back();
    }
    while (!out.empty() && out.back() == '.')
    {
        out.pop_back();
    }
    return out;
}
} // namespace

ISampleLoader::ISampleLoader(const std::string& name, bool toggle, ISamplesManager* manager)
    : Button(name, toggle)
    , mSamplesManager(manager)
{
    if (mSamplesManager == nullptr)
    {
        KESTAVO_THROW(kNoManager);
    }
    mSamplesManager->AddListener(this);
}

ISampleLoader::~ISampleLoader()
{
    // The pointer is null once SamplesManagerDestroyed has run, so a manager that is gone is not
    // called.
    if (mSamplesManager != nullptr)
    {
        mSamplesManager->RemoveListener(this);
    }
    mSamplesManager = nullptr;
    mMessagePopup = nullptr;
}

void ISampleLoader::ReadLoaderAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const std::string nodeName(node->name(), node->name_size());
    // An attribute found neither on the node nor in its style leaves the member at its current
    // value; the defaults show the popup and set no effective limits.
    if (const XmlAttribute* show = GetAttributeFromNodeOrStyle("show-message-popup", node, style))
    {
        mShowPopup = GetAttributeAsBool(show, nodeName);
    }
    if (const XmlAttribute* max = GetAttributeFromNodeOrStyle("max-duration", node, style))
    {
        mMaxDuration = ParseDuration(std::string_view(max->value(), max->value_size()));
    }
    if (const XmlAttribute* min = GetAttributeFromNodeOrStyle("min-duration", node, style))
    {
        mMinDuration = ParseDuration(std::string_view(min->value(), min->value_size()));
    }
}

std::uint64_t ISampleLoader::ParseDuration(std::string_view text)
{
    std::uint64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
        {
            break;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests the next step before taking it, as unsigned arithmetic would wrap silently. With
        // value 1844674407370955161, digit 5 still fits and gives the largest 64-bit number, while
        // digit 6 saturates. "1500ms" stops at the "m" and gives 1500.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10u)
        {
            return std::numeric_limits<std::uint64_t>::max();
        }
        value = value * 10u + digit;
    }
    return value;
}

std::string ISampleLoader::DurationMessage(std::uint64_t durationMs) const
{
    // Expects a duration outside the limits: whatever is not too long gets the "shorter" text. The
    // maximum is cut to whole seconds, so 2500 ms reads "2", while a minimum of 500 ms reads
    // "0.5".
    if (durationMs > mMaxDuration)
    {
        return "Sample is longer than " + std::to_string(mMaxDuration / 1000u) + " seconds ";
    }
    return "Sample is shorter than " + ShortDecimal(static_cast<float>(mMinDuration) * 0.001f) +
           " seconds ";
}

bool ISampleLoader::LoadFileChecked(const std::string& path)
{
    // Without a manager nothing would be stored.
    if (mSamplesManager == nullptr || !IsUsablePath(path, "FileSelectedChecked"))
    {
        return false;
    }
    // The header alone: the file is closed again at once, nothing of it is read.
    const bool opened = mFile.OpenHeader(path) && mFile.IsOpen();
    // Info and error text are copied before close(), so the checks below do not depend on the open
    // file.
    const SF_INFO info = opened ? mFile.GetInfo() : SF_INFO{};
    const std::string openError = opened ? std::string() : mFile.last_error();
    mFile.close();
    // Rejecting a rate of 0 or less here protects the division below, and positive frames make the
    // cast to unsigned exact.
    if (!opened || info.frames <= 0 || info.samplerate <= 0)
    {
        ShowError("An error happened while opening the sample. " + openError);
        return false;
    }
    const auto frames = static_cast<std::uint64_t>(info.frames);
    // Multiplies before dividing to keep the milliseconds: 66150 frames at 44100 Hz give 66150000
    // / 44100 = 1500.
    const std::uint64_t duration =
        frames > kLargestTimedFrames ? std::numeric_limits<std::uint64_t>::max()
                                     : frames * 1000u / static_cast<std::uint64_t>(info.samplerate);
    // The frame count is tested again because the saturated duration equals the default maximum
    // and would otherwise pass.
    if (frames <= kLargestTimedFrames && duration >= mMinDuration && duration <= mMaxDuration)
    {
        // The result depends on LoadFile having brought mErrorText up to date by the time it
        // returns.
        LoadFile(path);
        return mErrorText.empty();
    }
    // Too many frames to time counts as too long, whatever the maximum.
    ShowError(frames > kLargestTimedFrames
                  ? "Sample is longer than " + std::to_string(mMaxDuration / 1000u) + " seconds "
                  : DurationMessage(duration));
    return false;
}

void ISampleLoader::OnSampleLoaded(SampleStatus status, const std::string&)
{
    // EmptySample is no error: a loader without a sample shows no error text.
    if (status == SampleStatus::Success || status == SampleStatus::EmptySample)
    {
        mErrorText.clear();
    }
    else
    {
        mErrorText = kErrorText;
        CLog::Log(kInternalCategory, LogLevel::Error,
                  "[SAMPLE LOADER] Error loading sample: ", StatusText(status));
    }
    repaint();
}

void ISampleLoader::SamplesManagerDestroyed(ISamplesManager* manager)
{
    // A call about another manager leaves the current link in place.
    if (manager == mSamplesManager)
    {
        mSamplesManager = nullptr;
    }
}

void ISampleLoader::SamplesManagerReplaced(ISamplesManager* manager)
{
    // Refused before the link changes, so after the exception the former pointer is still held.
    if (manager == nullptr)
    {
        KESTAVO_THROW(kNoManager);
    }
    mSamplesManager = manager;
    mSamplesManager->AddListener(this);
}

void ISampleLoader::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    Button::InitAfterAllGUILoaded(shared);
    // Reset first, so that a repeated initialisation with the popup turned off keeps no earlier
    // pointer.
    mMessagePopup = nullptr;
    if (mShowPopup)
    {
        mMessagePopup = &shared.GetRequiredComponentAs<MessagePopup>("MessagePopup", std::string(),
                                                                     std::string());
    }
}

bool ISampleLoader::CreateSignalOnDemand(const std::string& name)
{
    if (name == "SampleLoaded")
    {
        // The signal exists from the first request on; until then EmitSampleLoaded does nothing.
        // RegisterSignal gets a plain pointer, and mSampleLoaded stays the owner.
        mSampleLoaded = std::make_unique<VoidSignal>();
        RegisterSignal(name, mSampleLoaded.get());
        return true;
    }
    return Button::CreateSignalOnDemand(name);
}

bool ISampleLoader::CreateSlotOnDemand(const std::string& name)
{
    using Text = const std::string&;
    if (name == "FileSelected")
    {
        // The slot name is captured by value because the parameter is a reference that may end
        // with this call, while the slot lives on.
        RegisterSlot<void(Text)>(name, [this, name](Text path)
                                 { Guarded(name, [&] { LoadFile(path); }); });
        return true;
    }
    if (name == "FileSelectedChecked")
    {
        RegisterSlot<void(Text)>(name, [this, name](Text path)
                                 { Guarded(name, [&] { LoadFileChecked(path); }); });
        return true;
    }
    if (name == "FileDeleted")
    {
        RegisterSlot<void()>(name, [this, name] { Guarded(name, [&] { LoadFile({}); }); });
        return true;
    }
    return Button::CreateSlotOnDemand(name);
}

bool ISampleLoader::IsUsablePath(std::string_view path, const char* what) const
{
    // NUL is valid UTF-8, so it needs its own test: a C file function would take the path as
    // ending there and open another name.
    if (IsValidUtf8(path) && path.find('\0') == std::string_view::npos)
    {
        return true;
    }
    CLog::Log(kGui, LogLevel::Error, "[SAMPLE LOADER] ", getName().toStdString(), ": ", what,
              ": the path is not UTF-8 text; ignored");
    return false;
}

void ISampleLoader::LogSlotFailure(const std::string& slot, const char* what) const
{
    CLog::Log(kGui, LogLevel::Error, "[SAMPLE LOADER] ", getName().toStdString(), ": slot ", slot,
              " failed: ", what);
}

void ISampleLoader::EmitSampleLoaded()
{
    if (mSampleLoaded)
    {
        (*mSampleLoaded)();
    }
}

void ISampleLoader::ShowError(const std::string& message)
{
    // The popup pointer is null until InitAfterAllGUILoaded has run, so an earlier error is not
    // shown.
    if (!mShowPopup || mMessagePopup == nullptr)
    {
        return;
    }
    mMessagePopup->SetType(IMessagePopup::kTypeError);
    if (DeclarativeUI::SmartComponent* text = mMessagePopup->GetMessage())
    {
        text->setVisible(true);
        text->SetText(message);
    }
    mMessagePopup->SetMessage(message);
    mMessagePopup->ShowComponent();
}
} // namespace Kestavo::JuceKestavoLib
