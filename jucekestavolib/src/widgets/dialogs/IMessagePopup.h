#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace juce
{
class Component;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI
class IButton;

/**
 * What every message popup shares: its named children (title, icon, message, separator, up to
 * three buttons and a checkbox row), the popup type that sets the title and its icon, the layout
 * for a message of any length and the dispatch of button clicks to per-button callbacks.
 *
 * Callers configure a popup in this order: SetType; the title text; the message child shown (or
 * hidden when empty) with the text, then SetMessage with it; each offered button's text, shown,
 * with its callback and closes flag; optionally the checkbox row; then the popup is opened.
 * @thread message
 */
class IMessagePopup
{
public:
    /** One button: a click calls the callback; the popup closes when it answers true and closes
        is true. */
    struct ButtonSlot
    {
        IButton* mButton = nullptr;
        std::function<bool()> mCallback;
        bool mCloses = true;
    };

    static constexpr size_t kButtonCount = 3;

    // Type codes of SetType; any other code gives "Info".
    static constexpr int32_t kTypeSave = 0;
    static constexpr int32_t kTypeDelete = 1;
    static constexpr int32_t kTypeError = 4;
    static constexpr int32_t kTypeWarning = 5;
    static constexpr int32_t kTypeInfo = 6;

    /** The icon font's glyphs of the types, UTF-8. */
    static constexpr const char* kNoticeGlyph = "\xEE\xA4\x8E"; // U+E90E
    static constexpr const char* kSaveGlyph = "\xEE\xA8\x9C";   // U+EA1C
    static constexpr const char* kDeleteGlyph = "\xEE\xA8\x8A"; // U+EA0A

    virtual DeclarativeUI::SmartComponent& GetComponent() = 0;
    virtual const DeclarativeUI::SmartComponent& GetComponent() const = 0;
    virtual ~IMessagePopup() = default;

    /** Resets title, icon, message, buttons (only the first present one shows, slot 0 reading
        "Ok") and the checkbox row for the type. */
    virtual void SetType(int32_t type);
    /**
     * Finds the children named after the popup. Throws "Popup title must have the format
     * \"<some optional string> " + type word + "\"" for a name without the type word and
     * "Missing mandatory component in IMessagePopup" without a title or message child.
     */
    virtual void InitFromChildren();
    /** The class word every popup name contains ("MessagePopup"...). */
    virtual std::string GetTypeName() const = 0;

    /** With auto-resize, fits the message child's height to the text and moves the buttons
        with the bottom edge; nothing otherwise. */
    void SetMessage(std::string_view text);
    /**
     * The order above up to the buttons, as the toolbars' popups take it: SetType, the title
     * (kept when empty), the message child shown or hidden with the text, SetMessage; then every
     * button hidden and emptied, its callback one that only closes. The caller shows the buttons
     * it offers.
     */
    void Prepare(int32_t type, const std::string& title, const std::string& message);
    /** A click on a button slot: its callback, then the checkbox callback when it applies, then
        closing when both the callback and the slot say so. A callback that throws is logged on
        "gui" and keeps the popup open. */
    void HandleButtonClick(DeclarativeUI::SmartComponent* component);

    /** Title and icon of a type code. */
    static std::pair<std::string, std::string> GetTypeTitleAndGlyph(int32_t type);

    /** The name every view's shared popup has. */
    static constexpr const char* kSharedPopupName = "MessagePopup";

    /** The first descendant of `root` named kSharedPopupName that is a message popup, depth
        first; null (and no log) when there is none. */
    static IMessagePopup* FindSharedPopup(juce::Component& root);

    DeclarativeUI::SmartComponent* GetTitle() const { return mTitle; }

    DeclarativeUI::SmartComponent* GetTitleIcon() const { return mTitleIcon; }

    DeclarativeUI::SmartComponent* GetMessage() const { return mMessage; }

    /** The optional details box (popup name + kDetailsSuffix), such as a list of failed files. */
    DeclarativeUI::SmartComponent* GetDetails() const { return mDetails; }

    /** The details box shows the text, or hides for an empty one; nothing without the box. */
    void SetDetails(std::string_view text);

    static constexpr const char* kDetailsSuffix = "_Message_Details";

    DeclarativeUI::SmartComponent* GetSeparator() const { return mSeparator; }

    ButtonSlot& GetButtonSlot(size_t index) { return mButtons.at(index); }

    DeclarativeUI::SmartComponent* GetCheckboxContainer() const { return mCheckboxContainer; }

    IButton* GetCheckbox() const { return mCheckbox; }

    DeclarativeUI::SmartComponent* GetCheckboxText() const { return mCheckboxText; }

    void SetCheckboxInUse(bool inUse) { mCheckboxInUse = inUse; }

    void SetCheckboxCallback(std::function<void()> callback, std::vector<int32_t> indices)
    {
        mCheckboxCallback = std::move(callback);
        mCheckboxButtonIndices = std::move(indices);
    }

    int32_t GetFixedHeight() const { return mFixedHeight; }

    bool GetAutoResize() const { return mAutoResize; }

    void SetAutoResize(bool autoResize) { mAutoResize = autoResize; }

    void SetChildPrefix(std::string prefix) { mChildPrefix = std::move(prefix); }

    const std::string& GetChildPrefix() const { return mChildPrefix; }

protected:
    /** Closes the popup after a closing button. */
    virtual void ClosePopup() = 0;

    /** The text height of the message child for the text, wrapped at its width. */
    float MeasureMessage(std::string_view text) const;

    DeclarativeUI::SmartComponent* mTitle = nullptr;
    DeclarativeUI::SmartComponent* mTitleIcon = nullptr;
    DeclarativeUI::SmartComponent* mMessage = nullptr;
    DeclarativeUI::SmartComponent* mSeparator = nullptr;
    DeclarativeUI::SmartComponent* mDetails = nullptr;
    std::array<ButtonSlot, kButtonCount> mButtons;
    bool mCheckboxInUse = false;
    DeclarativeUI::SmartComponent* mCheckboxContainer = nullptr;
    IButton* mCheckbox = nullptr;
    DeclarativeUI::SmartComponent* mCheckboxText = nullptr;
    std::function<void()> mCheckboxCallback;
    std::vector<int32_t> mCheckboxButtonIndices;
    bool mLayingOut = false;
    int32_t mFixedHeight = 0;
    std::string mChildPrefix;
    bool mAutoResize = true;
};
} // namespace Kestavo::JuceKestavoLib
