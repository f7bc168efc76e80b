/*
 * Clicks the actions of the combo-box, text-input and progress popups with no popup on screen. The
 * tests fill a popup's fields struct, wrap its address in an action and pass that to Click, which
 * plays the part of the button. Callbacks append to vectors and counters that are compared
 * afterwards, so the number and order of calls are checked as well as the values. The trimming
 * test also swaps the global locale to show that the result does not depend on it.
 */
#include "widgets/dialogs/popupactions/BrowserComboboxPopupActions.h"
#include "widgets/dialogs/popupactions/ProgressBarPopupActions.h"
#include "widgets/dialogs/popupactions/TextInputPopupActions.h"

#include <functional>
#include <gtest/gtest.h>
#include <locale>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
class FakeTextBox : public ITextSource
{
public:
    explicit FakeTextBox(std::string text)
        : mText(std::move(text))
    {
    }

    const std::string& GetText() const override
    {
        ++mReads;
        return mText;
    }

    std::string mText;
    mutable int mReads = 0;
};

/** A click as the message popup handles it: the action once, then a close when both agree. */
template <typename Action> bool Click(const Action& action, const std::function<void()>& close)
{
    // The action is copied into a std::function, so it must be copyable and work from the copy
    // through its pointer to the fields.
    const std::function<bool()> stored = action;
    const bool accepted = stored();
    // ProgressBarCancelAction has kClosesPopup false because it calls the popup's close itself;
    // closing here too would do it twice.
    if (Action::kClosesPopup && accepted)
    {
        close();
    }
    return accepted;
}

struct ComboCase
{
    std::optional<std::string> textBox; // none: the combo box has no text box
    std::string passed;
};

// A missing box and an empty text both give the default, while a single blank counts as text;
// nothing is trimmed here, unlike in the text-input popup.
const ComboCase kComboCases[] = {
    {std::string(""), "Factory"},
    {std::string(" "), " "},
    {std::string(" My Pack "), " My Pack "},
    {std::nullopt, "Factory"},
};

TEST(PopupButtonActionsTest, ComboboxOkPassesTheTextOrTheDefault)
{
    for (const ComboCase& row : kComboCases)
    {
        std::optional<FakeTextBox> textBox;
        if (row.textBox)
        {
            textBox.emplace(*row.textBox);
        }
        BrowserComboboxPopupFields popup;
        popup.textBox = textBox ? &*textBox : nullptr;
        popup.defaultText = "Factory";
        std::vector<std::string> passed;
        popup.textCallback = [&](const std::string& text) { passed.push_back(text); };
        int closes = 0;

        EXPECT_TRUE(Click(BrowserComboboxOkAction(&popup), [&] { ++closes; }));
        EXPECT_EQ(passed, std::vector<std::string>{row.passed});
        EXPECT_EQ(closes, 1);
    }
}

TEST(PopupButtonActionsTest, ComboboxOkWithoutCallbackStillCloses)
{
    FakeTextBox textBox("x");
    BrowserComboboxPopupFields popup;
    popup.textBox = &textBox;
    int closes = 0;
    // Calling an empty std::function throws std::bad_function_call, so EXPECT_NO_THROW shows that
    // an unset textCallback is not called.
    EXPECT_NO_THROW(EXPECT_TRUE(Click(BrowserComboboxOkAction(&popup), [&] { ++closes; })));
    EXPECT_EQ(closes, 1);
}

struct TrimCase
{
    const char* text;
    const char* trimmed;
};

// The escapes are UTF-8 bytes. In the last row the leading blank goes but C2 A0, a no-break space,
// stays, because its bytes are not among the six classic characters.
const TrimCase kTrimCases[] = {
    {"  name  ", "name"},
    {"\tname", "name"},
    {"   ", ""},
    {"", ""},
    {" two  words ", "two  words"},
    {"\n\r\v\fname\f", "name"},
    {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},      // UTF-8 ends in byte 0xA9
    {" caf\xC3\xA0\xC2\xA0", "caf\xC3\xA0\xC2\xA0"}, // bytes 0xA0 stay
};

/** A global locale whose ctype counts every byte above 127 as space, as some code pages do. */
class HighBytesAreSpace : public std::ctype<char>
{
public:
    HighBytesAreSpace()
        : std::ctype<char>(Table())
    {
    }

private:
    static const mask* Table()
    {
        // Static because the ctype base keeps the bare pointer and does not copy the table, which
        // must outlive each facet and locale using it.
        static const std::vector<mask> table = []
        {
            std::vector<mask> copy(classic_table(), classic_table() + table_size);
            for (std::size_t byte = 128; byte < table_size; ++byte)
            {
                copy[byte] |= space;
            }
            return copy;
        }();
        return table.data();
    }
};

// Puts the previous global locale back in its destructor, so a failing ASSERT that leaves the test
// early does not pass the odd locale on to later tests.
class ScopedGlobalLocale
{
public:
    explicit ScopedGlobalLocale(const std::locale& locale)
        : mPrevious(std::locale::global(locale))
    {
    }

    ~ScopedGlobalLocale() { std::locale::global(mPrevious); }

private:
    std::locale mPrevious;
};

TEST(PopupButtonActionsTest, TextInputOkPassesTheTrimmedText)
{
    // The facet inherits the id of std::ctype<char> and so replaces it in the new locale, which
    // owns the object made with new.
    const ScopedGlobalLocale locale(std::locale(std::locale::classic(), new HighBytesAreSpace));
    // Proves that the locale is in force: if 0xA0 were no space here, a trim that asks the global
    // locale could pass the rows too.
    ASSERT_TRUE(std::isspace('\xA0', std::locale()));

    for (const TrimCase& row : kTrimCases)
    {
        FakeTextBox textBox(row.text);
        TextInputPopupFields popup;
        popup.textBox = &textBox;
        std::vector<std::string> passed;
        popup.validationCallback = [&](const std::string& text)
        {
            passed.push_back(text);
            return true;
        };
        int closes = 0;

        EXPECT_TRUE(Click(TextInputOkAction(&popup), [&] { ++closes; }));
        EXPECT_EQ(passed, std::vector<std::string>{row.trimmed}) << row.text;
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(textBox.mText, row.text);
    }
}

TEST(PopupButtonActionsTest, TextInputOkRefusedKeepsThePopupOpen)
{
    FakeTextBox textBox(" taken ");
    TextInputPopupFields popup;
    popup.textBox = &textBox;
    popup.validationCallback = [](const std::string& text) { return text != "taken"; };
    int closes = 0;

    EXPECT_FALSE(Click(TextInputOkAction(&popup), [&] { ++closes; }));
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(textBox.mText, " taken ");
}

TEST(PopupButtonActionsTest, TextInputOkWithoutValidationClosesUnread)
{
    FakeTextBox textBox("name");
    TextInputPopupFields popup;
    popup.textBox = &textBox;
    int closes = 0;

    EXPECT_TRUE(Click(TextInputOkAction(&popup), [&] { ++closes; }));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(textBox.mReads, 0);

    // A missing text box reads as empty.
    popup.textBox = nullptr;
    std::vector<std::string> passed;
    popup.validationCallback = [&](const std::string& text)
    {
        passed.push_back(text);
        return true;
    };
    EXPECT_TRUE(Click(TextInputOkAction(&popup), [&] { ++closes; }));
    EXPECT_EQ(passed, std::vector<std::string>{""});
}

TEST(PopupButtonActionsTest, TextInputCancelCallsTheCallbackSetLast)
{
    TextInputPopupFields popup;
    std::vector<std::string> calls;
    popup.cancelCallback = [&] { calls.push_back("first"); };
    // Holds the address of the fields, not a copy of the callback, so the replacement made below
    // is what the click finds.
    const TextInputCancelAction action(&popup);
    popup.cancelCallback = [&] { calls.push_back("second"); };
    int closes = 0;

    EXPECT_TRUE(Click(action, [&] { ++closes; }));
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    EXPECT_EQ(closes, 1);
}

TEST(PopupButtonActionsTest, ProgressCancelMarksCallsAndClosesOnce)
{
    for (const bool withCallback : {false, true})
    {
        ProgressBarPopupFields popup;
        std::vector<std::string> calls;
        popup.close = [&] { calls.push_back("close"); };
        if (withCallback)
        {
            popup.cancelCallback = [&]
            {
                // Checked inside the callback, so setting canceled after calling it would fail.
                EXPECT_TRUE(popup.canceled);
                calls.push_back("cancel");
            };
        }

        // Both close routes add the same word, so a popup closed by the action and again by the
        // click would give "close" twice and fail.
        EXPECT_TRUE(Click(ProgressBarCancelAction(&popup), [&] { calls.push_back("close"); }));
        EXPECT_TRUE(popup.canceled);
        const std::vector<std::string> expected = withCallback
                                                      ? std::vector<std::string>{"cancel", "close"}
                                                      : std::vector<std::string>{"close"};
        EXPECT_EQ(calls, expected);
    }
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
