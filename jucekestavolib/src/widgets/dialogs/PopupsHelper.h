#pragma once

#include <functional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SmartComponent;
class SShared;
} // namespace DeclarativeUI
class ITextInputPopup;
class MessagePopup;
class ProgressBarPopup;

/**
 * The mix-in of views that need popups: it finds the shared message popup, the shared text-input
 * popup ("TextInputPopup", a component implementing ITextInputPopup) and the progress popup (the
 * name prefix + "ProgressBarPopup") by name once the GUI is built, each null when the build has
 * none of that kind, and shows an information box in one call.
 * @thread message
 */
class PopupsHelper
{
public:
    /** The shared components of the build by name; null for an unknown name. */
    using ComponentLookup = std::function<DeclarativeUI::SmartComponent*(const std::string&)>;

    virtual ~PopupsHelper() = default;

    /** Called by the owning view once the whole GUI is loaded. */
    virtual void InitPopups(const ComponentLookup& lookup);

    /** The same over the components the builder registered by name. */
    void InitPopups(const DeclarativeUI::SShared& shared);

    /** Nothing without a message popup. */
    void ShowInfoPopup(const std::string& title, const std::string& message);

    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

    /** Null when the build declares no text-input popup. */
    ITextInputPopup* GetTextInputPopup() const { return mTextInputPopup; }

    /** Null when the build declares no progress popup of that name. */
    ProgressBarPopup* GetProgressBarPopup() const { return mProgressBarPopup; }

    void SetNamePrefix(std::string prefix) { mNamePrefix = std::move(prefix); }

protected:
    MessagePopup* mMessagePopup = nullptr;
    ITextInputPopup* mTextInputPopup = nullptr;
    ProgressBarPopup* mProgressBarPopup = nullptr;
    std::string mNamePrefix;
};
} // namespace Kestavo::JuceKestavoLib
