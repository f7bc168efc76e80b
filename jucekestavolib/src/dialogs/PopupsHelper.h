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

/**
 * The mix-in of views that need popups: it finds the shared message popup and the shared
 * text-input popup ("TextInputPopup", a component implementing ITextInputPopup) by name once the
 * GUI is built and shows an information box in one call. The progress popup joins it with its
 * widget; until then it is never found.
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

    void SetNamePrefix(std::string prefix) { mNamePrefix = std::move(prefix); }

protected:
    MessagePopup* mMessagePopup = nullptr;
    ITextInputPopup* mTextInputPopup = nullptr;
    std::string mNamePrefix;
};
} // namespace Kestavo::JuceKestavoLib
