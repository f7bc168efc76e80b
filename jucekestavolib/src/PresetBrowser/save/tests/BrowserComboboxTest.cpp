#include "SaveTestSupport.h"
#include "TestPictures.h"

#include <gmock/gmock.h>

namespace Kestavo::SaveTest
{
namespace
{
using ::testing::HasSubstr;

class BrowserComboboxTest : public SaveFixture
{
protected:
    /** Builds the page and hands each menu shown to `mAnswer`, recording it. */
    void BuildWithChooser()
    {
        BuildPage();
        for (BrowserCombobox* combo : {&Bank(), &Type()})
        {
            combo->SetMenuChooser(
                [this](const juce::PopupMenu& menu)
                {
                    mMenus.push_back(ReadMenu(menu));
                    return mAnswer ? mAnswer(mMenus.back()) : 0;
                });
        }
    }

    std::vector<std::vector<MenuEntry>> mMenus;
    std::function<int(const std::vector<MenuEntry>&)> mAnswer;
};

TEST_F(BrowserComboboxTest, TypeMenuNumbersSubtypesAcrossSubmenusAndEachNewEntryAfterThem)
{
    BuildWithChooser();
    Type().ShowMenu();
    ASSERT_EQ(mMenus.size(), 1u);
    const std::vector<MenuEntry>& menu = mMenus.front();
    const std::vector<std::string>& types = Type().GetItems();
    ASSERT_FALSE(types.empty());
    const auto& subtypes = Type().GetShownSubtypes();
    const int count = static_cast<int>(subtypes.size());
    // Subtype entries from 1, in menu order; then each type's " + New".
    int next = 1;
    for (const MenuEntry& entry : menu)
    {
        if (entry.mPath.find("/ + New") != std::string::npos)
            continue;
        EXPECT_EQ(entry.mId, next) << entry.mPath;
        EXPECT_EQ(entry.mPath.substr(entry.mPath.find('/') + 1),
                  subtypes[static_cast<size_t>(next - 1)]);
        ++next;
    }
    EXPECT_EQ(next, count + 1);
    for (size_t t = 0; t < types.size(); ++t)
    {
        EXPECT_EQ(IdOf(menu, types[t] + "/ + New"), count + 1 + static_cast<int>(t)) << types[t];
    }
    EXPECT_NE(IdOf(menu, "Pad/Soft"), 0) << "subtypes the library's presets use";
    EXPECT_NE(IdOf(menu, "Keys/Soft"), 0);
}

TEST_F(BrowserComboboxTest, ASubtypeChosenUnderATypeRemembersThatTypeEvenWhenAnotherHasItToo)
{
    BuildWithChooser();
    for (const char* type : {"Keys", "Pad"})
    {
        SCOPED_TRACE(type);
        mAnswer = [type](const std::vector<MenuEntry>& menu)
        { return IdOf(menu, std::string(type) + "/Soft"); };
        Type().ShowMenu();
        EXPECT_EQ(Type().mRememberedType, type);
        EXPECT_EQ(Type().GetComboText(), "Soft");
        EXPECT_FALSE(Type().mNewEntry);
    }
}

TEST_F(BrowserComboboxTest, ANewEntryLeftEmptyRestoresTheRememberedTypeItHadBefore)
{
    BuildWithChooser();
    for (const bool byReturn : {true, false})
    {
        SCOPED_TRACE(byReturn ? "Return" : "focus loss");
        mAnswer = [](const std::vector<MenuEntry>& menu) { return IdOf(menu, "Pad/Soft"); };
        Type().ShowMenu();
        ASSERT_EQ(Type().mRememberedType, "Pad");
        mAnswer = [](const std::vector<MenuEntry>& menu) { return IdOf(menu, "Keys/ + New"); };
        Type().ShowMenu();
        EXPECT_EQ(Type().mRememberedType, "Keys");
        EXPECT_TRUE(Type().mNewEntry);
        EXPECT_EQ(Type().GetComboText(), "");
        TextBox& text = *Type().GetTextBox();
        EXPECT_TRUE(text.IsEditable());
        if (byReturn)
            text.textEditorReturnKeyPressed(text.GetEditor());
        else
            text.textEditorFocusLost(text.GetEditor());
        EXPECT_EQ(Type().mRememberedType, "Pad");
        EXPECT_FALSE(text.IsEditable()) << "the edit ended";
    }
}

TEST_F(BrowserComboboxTest, ANewEntryTypedKeepsTheTypeItWasChosenUnder)
{
    BuildWithChooser();
    mAnswer = [](const std::vector<MenuEntry>& menu) { return IdOf(menu, "Bass/ + New"); };
    Type().ShowMenu();
    TextBox& text = *Type().GetTextBox();
    TypeInto(text, "Growl");
    text.textEditorReturnKeyPressed(text.GetEditor());
    EXPECT_EQ(Type().mRememberedType, "Bass");
    EXPECT_EQ(Type().GetComboText(), "Growl");
}

TEST_F(BrowserComboboxTest, BankModeListsTheUserBanksWithTheCurrentOneTicked)
{
    BuildWithChooser();
    Bank().SetText("Pads");
    mAnswer = [](const std::vector<MenuEntry>& menu) { return IdOf(menu, "Keys"); };
    Bank().ShowMenu();
    ASSERT_EQ(mMenus.size(), 1u);
    std::vector<std::string> paths;
    for (const MenuEntry& entry : mMenus[0])
    {
        paths.push_back(entry.mPath);
        EXPECT_EQ(entry.mTicked, entry.mPath == "Pads") << entry.mPath;
        EXPECT_EQ(entry.mId, static_cast<int>(paths.size())) << "ids from 1";
    }
    EXPECT_THAT(paths, ::testing::UnorderedElementsAre("Pads", "Keys"));
    EXPECT_EQ(Bank().GetComboText(), "Keys");
    EXPECT_EQ(Bank().GetChosenIndex(), IdOf(mMenus[0], "Keys") - 1);

    // In sound-design mode the banks that presets use, the factory ones with them.
    Manager().SetSoundDesignMode(true);
    mAnswer = {};
    Bank().ShowMenu();
    paths.clear();
    for (const MenuEntry& entry : mMenus[1])
        paths.push_back(entry.mPath);
    EXPECT_THAT(paths, ::testing::UnorderedElementsAre("Pads", "Keys", "Strings"));
    EXPECT_EQ(Bank().GetComboText(), "Keys") << "dismissed: unchanged";
}

TEST_F(BrowserComboboxTest, AChosenBankEndsTheEditForTheComboBoxsListeners)
{
    BuildWithChooser();

    struct Ended : JuceKestavoLib::DeclarativeUI::ISmartComponentListener
    {
        void onSmartComponentTextEditEnded(JuceKestavoLib::DeclarativeUI::SmartComponent* c,
                                           bool accepted) override
        {
            mEnded.push_back(c->getName().toStdString() + (accepted ? " accepted" : ""));
        }

        Texts mEnded;
    } listener;

    Bank().AddListener(&listener);
    mAnswer = [](const std::vector<MenuEntry>& menu) { return IdOf(menu, "Pads"); };
    Bank().ShowMenu();
    EXPECT_EQ(listener.mEnded, Texts{"PresetSavePopup Save Pack Selector accepted"});
    Bank().RemoveListener(&listener);
}

struct KeyCase
{
    const char* label;
    juce::ModifierKeys mods;
    bool opens;
};

class BrowserComboboxKeyTest : public BrowserComboboxTest,
                               public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(BrowserComboboxKeyTest, DownOpensTheMenuOnlyWithoutModifiers)
{
    BuildWithChooser();
    const KeyCase& row = GetParam();
    EXPECT_TRUE(Bank().keyPressed(juce::KeyPress(juce::KeyPress::downKey, row.mods, 0)) ||
                !row.opens);
    EXPECT_EQ(mMenus.size(), row.opens ? 1u : 0u);
    // Down on the button, as its key handler reports it.
    mMenus.clear();
    Bank().GetButton()->keyPressed(juce::KeyPress(juce::KeyPress::downKey, row.mods, 0));
    if (row.mods == juce::ModifierKeys())
    {
        EXPECT_EQ(mMenus.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, BrowserComboboxKeyTest,
                         ::testing::Values(KeyCase{"Plain", {}, true},
                                           KeyCase{"Shift", juce::ModifierKeys::shiftModifier,
                                                   false},
                                           KeyCase{"Ctrl", juce::ModifierKeys::ctrlModifier, false},
                                           KeyCase{"Alt", juce::ModifierKeys::altModifier, false}),
                         [](const auto& row) { return std::string(row.param.label); });

TEST_F(BrowserComboboxTest, ClicksOnTheButtonAndTheTypeTextOpenTheMenu)
{
    BuildWithChooser();
    Click(*Bank().GetButton());
    EXPECT_EQ(mMenus.size(), 1u);
    Click(*Bank().GetTextBox());
    EXPECT_EQ(mMenus.size(), 1u) << "a bank is typed";
    Click(*Type().GetTextBox());
    EXPECT_EQ(mMenus.size(), 2u);
}

TEST_F(BrowserComboboxTest, TextIsEditableFollowsTextEditing)
{
    BuildWithChooser();
    TestSupport::SignalRecorder recorder;
    recorder.Connect(Type(), {}, {"TextIsEditable"});
    Type().SetTextEditing(true);
    EXPECT_TRUE(Type().GetTextBox()->IsEditable());
    Type().SetTextEditing(false);
    EXPECT_FALSE(Type().GetTextBox()->IsEditable());
    EXPECT_EQ(recorder.mFired, (Texts{"TextIsEditable(1)", "TextIsEditable(0)"}));
}

TEST_F(BrowserComboboxTest, AFixedButtonKeepsItsWidthThroughEnablementAndEllipsis)
{
    for (const bool fixed : {true, false})
    {
        SCOPED_TRACE(fixed ? "fixed" : "free");
        const std::string attributes =
            std::string(R"(item-type="Packs" fixed-button-w=")") + (fixed ? "1" : "0") + R"(")";
        std::string combo = ComboXml("Combo", attributes, 10);
        // The text drawable cuts its text with an ellipsis.
        combo.replace(combo.find("editable=\"1\""), 12, R"(editable="1" text-ellipsize="1")");
        BuildPage(SavePageXml(true, true, "").replace(0, 5, "<gui>" + combo));
        auto& box = mPage.Get<BrowserCombobox>("Combo");
        ASSERT_TRUE(box.GetTextBox()->GetTextPart().GetEllipsize());
        box.GetButton()->SetWidth(30);
        const int declared = box.GetTextBox()->getWidth();
        box.setEnabled(false);
        box.setEnabled(true);
        // Enabled with an ellipsizing text: narrowed to leave the button its room.
        const int textWidth = box.GetTextBox()->getWidth();
        EXPECT_EQ(textWidth, declared - box.getHeight());
        box.SetNoEllipsis();
        EXPECT_EQ(box.GetTextBox()->getWidth(), textWidth + box.getHeight());
        box.SetEllipsis();
        EXPECT_EQ(box.GetTextBox()->getWidth(), textWidth) << "narrowed again";
        if (fixed)
            EXPECT_EQ(box.GetButton()->getWidth(), 30);
        else
            EXPECT_EQ(box.GetButton()->getWidth(), box.getHeight());
        EXPECT_TRUE(box.GetEllipsisState());
        box.SetNoEllipsis();
        EXPECT_FALSE(box.GetEllipsisState());
        EXPECT_EQ(box.GetTextBox()->getWidth(), textWidth + box.getHeight());
    }
}

TEST_F(BrowserComboboxTest, DisablingHidesTheButtonAndStopsTheText)
{
    BuildWithChooser();
    Bank().setEnabled(false);
    EXPECT_FALSE(Bank().GetButton()->isVisible());
    EXPECT_FALSE(Bank().GetTextBox()->isEnabled());
    Bank().setEnabled(true);
    EXPECT_TRUE(Bank().GetButton()->isVisible());
    EXPECT_TRUE(Bank().GetTextBox()->IsEditable()) << "a bank may be typed";
    Type().setEnabled(false);
    Type().setEnabled(true);
    EXPECT_FALSE(Type().GetTextBox()->IsEditable()) << "types are chosen";
}

struct FailureCase
{
    const char* label;
    std::string element;
    const char* error;
};

class BrowserComboboxFailureTest : public BrowserComboboxTest,
                                   public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(BrowserComboboxFailureTest, ABadElementFailsTheBuildClearly)
{
    try
    {
        mPage.Build("<gui>" + GetParam().element + "</gui>", RegisterSaveFamilies);
        ADD_FAILURE() << "built";
    }
    catch (const std::exception& error)
    {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Elements, BrowserComboboxFailureTest,
    ::testing::Values(
        FailureCase{"TextNoTextBox",
                    R"(<browsercombobox title="C" x="0" y="0" w="100" h="20" item-type="Packs">)"
                    R"(<label title="C text" x="0" y="0" w="80" h="20"/></browsercombobox>)",
                    "[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox"},
        FailureCase{"ButtonNoButton",
                    R"(<browsercombobox title="C" x="0" y="0" w="100" h="20" item-type="Packs">)"
                    R"(<label title="C button" x="0" y="0" w="80" h="20"/></browsercombobox>)",
                    "[BrowserCombobox] Missing mandatory component <button> or <ibutton> in "
                    "BrowserCombobox"},
        FailureCase{"NoItemType", R"(<browsercombobox title="C" x="0" y="0" w="100" h="20"/>)",
                    "Attribute (item-type) required not defined"}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(BrowserComboboxTest, WithoutItemTypeOrChildrenClicksAndKeysDoNothing)
{
    mPage.Build(R"(<gui><browsercombobox title="C" x="0" y="0" w="100" h="20" item-type="x"/>)"
                R"(</gui>)",
                RegisterSaveFamilies);
    auto& combo = mPage.Get<BrowserCombobox>("C");
    EXPECT_EQ(combo.GetItemType(), BrowserCombobox::kNoItemType);
    int shown = 0;
    combo.SetMenuChooser([&shown](const juce::PopupMenu&) { return ++shown; });
    EXPECT_FALSE(combo.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    combo.ApplyMenuChoice(1);
    combo.SetEllipsis();
    EXPECT_EQ(shown, 0);
}

TEST_F(BrowserComboboxTest, WithoutBrowserControllerTheComboBoxCannotBeMade)
{
    EXPECT_THROW(
        {
            try
            {
                BrowserCombobox combo("C", nullptr, false);
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
                throw;
            }
        },
        std::runtime_error);
}
} // namespace
} // namespace Kestavo::SaveTest

namespace Kestavo::SaveTest
{
namespace
{
TEST_F(SaveFixture, TheRealTypeMenuShowsOnTheDisplayAndADismissalChangesNothing)
{
    BuildPage();
    PutOnDesktop();
    // A menu closes at once while the process has no focus.
    mPage.Root().setWantsKeyboardFocus(true);
    for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
    {
        mPage.Root().toFront(true);
        mPage.Root().grabKeyboardFocus();
        RunFor(40);
    }
    ASSERT_TRUE(juce::Process::isForegroundProcess());
    Type().SetText("Soft");
    bool shown = false;
    juce::Image picture;
    juce::Timer::callAfterDelay(
        300,
        [&shown, &picture]
        {
            juce::Desktop& desktop = juce::Desktop::getInstance();
            for (int i = desktop.getNumComponents(); --i >= 0;)
            {
                juce::Component* window = desktop.getComponent(i);
                if (window != nullptr && window->getWidth() > 0 &&
                    dynamic_cast<JuceKestavoLib::DeclarativeUI::SmartComponent*>(window) == nullptr)
                {
                    picture = window->createComponentSnapshot(window->getLocalBounds());
                    break;
                }
            }
            shown = juce::PopupMenu::dismissAllActiveMenus();
        });
    Type().ShowMenu();
    EXPECT_TRUE(shown) << "the menu was on the screen";
    ASSERT_TRUE(picture.isValid());
    juce::File out = juce::File(Kestavo::TestSupport::TestPicture("type_menu.png").string());
    out.deleteFile();
    juce::FileOutputStream stream(out);
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    EXPECT_GT(picture.getHeight(), 100) << "one row per type";
    EXPECT_EQ(Type().GetComboText(), "Soft");
    EXPECT_FALSE(Type().mNewEntry);
}
} // namespace
} // namespace Kestavo::SaveTest
