/*
 * Builds small GUIs from XML declarations and checks what the accessibility layers make of them:
 * the layer tree, the widgets' spoken texts, the shortcut map and the path the focus takes under
 * Tab, Shift+Tab, clicks and deletions. The fixture finds layers and widgets by name through the
 * builder, and presses keys on whichever component holds JUCE's process-wide focus. Build alone is
 * enough for tests of the tree and of lookups, while tests that move the focus go through
 * BuildShown first, because a component takes the keyboard focus only inside a showing window.
 * Shortcut parsing and formatting need no GUI and are tested on their own.
 */
#include "DeclarativeUI/components/ISimpleFilledAccessibility.h"
#include "TestXDisplay.h"
#include "UiActionsFixture.h"
#include "actions/AccessibilityLayersManager.h"

#include <functional>
#include <optional>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

// Labels named by the list, 30 pixels apart in one column.
std::string Labels(const Strings& names)
{
    std::string xml;
    int y = 0;
    for (const std::string& name : names)
    {
        // Each raw string ends at the first closing parenthesis followed by a quote, so the quotes
        // left open here are closed by the next piece. Names go in unescaped and so must hold no
        // quotes or XML markup.
        xml += R"(<label title=")" + name + R"(" x="0" y=")" + std::to_string(y) +
               R"(" w="100" h="20"/>)";
        // Two names give y 0 and y 30; with a height of 20 that leaves 10 free pixels, so no label
        // covers another and a click at a centre hits the right one.
        y += 30;
    }
    return xml;
}

// The layers of one GUI, with Tab and Shift+Tab sent as key presses to the component that has
// the keyboard focus, in a window of the test's X display.
class AccessibilityLayersTest : public UiActionsFixture
{
protected:
    ~AccessibilityLayersTest() override
    {
        // Runs for every test of the fixture, also for those that never opened a window or whose
        // build failed, hence both conditions. The window goes before the base fixture's members
        // are destroyed.
        if (mRoot != nullptr && mRoot->isOnDesktop())
        {
            mRoot->removeFromDesktop();
        }
    }

    // Builds and puts the root in a window that has the keyboard focus.
    void BuildShown(const std::string& components, const std::string& actions,
                    const std::string& constants = {})
    {
        // The assertion macros that stop a function need a void return type. A failure here leaves
        // this helper, not the test that called it.
        ASSERT_TRUE(Build(components, actions, constants)) << Error();
        mRoot->setVisible(true);
        mRoot->addToDesktop(0);
        mRoot->setWantsKeyboardFocus(true);
        // The window system grants the focus asynchronously, so messages must be dispatched
        // between the requests. 50 attempts of 40 ms give it about 2 seconds before the assertion
        // below fails the test.
        for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
        {
            mRoot->toFront(true);
            mRoot->grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
        }
        ASSERT_TRUE(juce::Process::isForegroundProcess());
    }

    AccessibilityLayersManager& Manager() const
    {
        // The builder hands out a more general type; the cast gives access to lookups such as
        // FindLayer and GetShortcuts. A reference cannot express failure and the assertion macros
        // need a void function, so this helper and the two below throw, which GoogleTest reports
        // as a failed test.
        auto* manager =
            dynamic_cast<AccessibilityLayersManager*>(&mBuilder->GetAccessibilityLayers());
        if (manager == nullptr)
        {
            throw std::runtime_error("the test builder has no accessibility layers manager");
        }
        return *manager;
    }

    AccessibilityLayer& Layer(const std::string& name) const
    {
        // Since a missing layer throws, a test that expects a layer to be absent has to call
        // FindLayer on the manager itself, as is done for "Orphan".
        AccessibilityLayer* layer = Manager().FindLayer(name);
        if (layer == nullptr)
        {
            throw std::runtime_error("no layer " + name);
        }
        return *layer;
    }

    SmartComponent& C(const std::string& name) const
    {
        // Finds widgets by their title in the declarations, not by the spoken name a layer may
        // give them.
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    static std::string Focused()
    {
        // The placeholder lets a lost focus show up as readable text in a failed comparison
        // instead of a null access.
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? focused->getName().toStdString() : "<none>";
    }

    static std::string Names(const std::vector<SmartComponent*>& components)
    {
        std::string names;
        for (const SmartComponent* component : components)
        {
            // Joins with single spaces and no trailing one, so content and order are compared in
            // one string: widgets A and Row give "A Row", an empty layer gives "". Entries must
            // not be null.
            names += (names.empty() ? "" : " ") + component->getName().toStdString();
        }
        return names;
    }

    // A key press sent to the focused component, as the window sends it.
    static bool Press(const juce::KeyPress& key)
    {
        // Calls keyPressed on the focused component itself, without trying its parents. The result
        // tells whether the key was taken; it is also false when nothing has the focus.
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr && focused->keyPressed(key);
    }

    // The names focused by count presses of Tab (Shift+Tab when backward), from start.
    Strings Walk(const std::string& start, int count, bool forward = true)
    {
        // The result begins with the start widget, so count presses give count + 1 names. Reading
        // the focus back, rather than assuming it, exposes a start widget that refused it.
        C(start).grabKeyboardFocus();
        Strings names{Focused()};
        const juce::KeyPress tab(juce::KeyPress::tabKey,
                                 forward ? juce::ModifierKeys()
                                         : juce::ModifierKeys(juce::ModifierKeys::shiftModifier),
                                 0);
        for (int i = 0; i < count; ++i)
        {
            // The return value is not looked at: a key that moves nothing shows as the same name
            // twice in a row.
            Press(tab);
            names.push_back(Focused());
        }
        return names;
    }

    // A left click at the component's centre through the window, as the user makes it.
    void Click(SmartComponent& component)
    {
        juce::ComponentPeer* peer = mRoot->getPeer();
        ASSERT_NE(peer, nullptr);
        // The peer belongs to the root, so it expects positions relative to the root; a widget
        // nested in a box needs the conversion from its own coordinates.
        const juce::Point<float> at =
            mRoot->getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        // JUCE derives press and release from the change in the button flags: this event has the
        // left button down, the next one, 10 ms later, has none.
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys::leftButtonModifier,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time + 10);
    }
};

// Shortcut texts of every form: flags and key, and what the parse logs on "common".
struct ParseCase
{
    const char* mText;
    // A sum of bits: Shift is 1, Ctrl (also written Cmd or Command) is 2 and Alt is 4, so
    // "Command+Alt+X" gives 6.
    int32_t mFlags;
    // The character's code point in lower case, or 0 if no key was read. The UTF-8 bytes c3 89 are
    // a capital E with acute accent, whose lower case is 0xE9.
    int32_t mKey;
    const char* mLogged; // empty: nothing
};

// A malformed text ends with flags 0 even if a valid modifier came first, as in "Alt+ab". A key
// read before the bad token stays: "k+ctrl" keeps 'k'. The message begins with the offending
// token, which is empty for "Ctrl++" because nothing stands between the two plus signs. The byte
// ff cannot occur in valid UTF-8.
const ParseCase kParseCases[] = {
    {"Ctrl+Shift+S", 3, 's', ""},
    {"Shift+Ctrl+S", 3, 's', ""},
    {"Cmd+a", 2, 'a', ""},
    {"Command+Alt+X", 6, 'x', ""},
    {"k", 0, 'k', ""},
    {"Ctrl+\xc3\x89", 2, 0xE9, ""},
    {"Ctrl++", 0, 0, " : invalid token while parsing Ctrl++ as a shorcut string"},
    {"Ctrl+Foo+k", 0, 0, "Foo : invalid token while parsing Ctrl+Foo+k as a shorcut string"},
    {"k+ctrl", 0, 'k', "ctrl : invalid token while parsing k+ctrl as a shorcut string"},
    {"", 0, 0, " : invalid token while parsing  as a shorcut string"},
    {"+", 0, 0, " : invalid token while parsing + as a shorcut string"},
    {"Ctrl+\xff", 0, 0, "\xff : invalid token while parsing Ctrl+\xff as a shorcut string"},
    {"Alt+ab", 0, 0, "ab : invalid token while parsing Alt+ab as a shorcut string"},
};

// Holds no state, since ParseShortcut works on the entry alone; the class gives the parameterized
// suite its name and parameter type.
class ShortcutParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ShortcutParseTest, FlagsKeyAndErrors)
{
    TestSupport::LogCapture capture;
    ShortcutEntry entry;
    entry.mText = GetParam().mText;
    // Neither 99 is a result of any row, so a parse that left a field unwritten, for instance on
    // an error, would fail the comparison.
    entry.mFlags = 99;
    entry.mKey = 99;
    ParseShortcut(entry);
    EXPECT_EQ(entry.mFlags, GetParam().mFlags);
    EXPECT_EQ(entry.mKey, GetParam().mKey);
    const std::string logged = GetParam().mLogged;
    // For a valid text the check looks for the ending shared by all the parse errors, so an error
    // about any token fails the row.
    if (logged.empty())
    {
        EXPECT_EQ(capture.Count("as a shorcut string"), 0u) << capture.Dump();
    }
    else
    {
        EXPECT_TRUE(capture.Contains("common", LogLevel::Error, logged)) << capture.Dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ShortcutParseTest, ::testing::ValuesIn(kParseCases));

TEST(AccessibilityShortcutsTest, TextsOfKeysAndNormalizedShortcuts)
{
    // Only the key changes to lower case; the modifiers keep their written order. Two orders of
    // the same modifiers therefore stay two different texts. Text that is not valid UTF-8 comes
    // back unchanged.
    EXPECT_EQ(NormalizeShortcut("Ctrl+Shift+S"), "Ctrl+Shift+s");
    EXPECT_EQ(NormalizeShortcut("Shift+Ctrl+S"), "Shift+Ctrl+s");
    EXPECT_EQ(NormalizeShortcut(""), "");
    EXPECT_EQ(NormalizeShortcut("Ctrl+\xc3\x89"), "Ctrl+\xc3\xa9");
    EXPECT_EQ(NormalizeShortcut("Ctrl+\xff"), "Ctrl+\xff");

    TestSupport::LogCapture capture;
    // Modifiers are written in the fixed order Ctrl, Shift, Alt, whatever order a declaration
    // used.
    EXPECT_EQ(ShortcutToString(kShortcutCtrl | kShortcutShift, 'S'), "Ctrl+Shift+s");
    EXPECT_EQ(ShortcutToString(7, 'a'), "Ctrl+Shift+Alt+a");
    EXPECT_EQ(ShortcutToString(0, '7'), "7");
    // The two parts share no bits, so the OR is their sum: 268435456 + 65470 = 268500926. That
    // lies beyond the last Unicode code point, 0x10FFFF, and is written as a number after '#'.
    EXPECT_EQ(ShortcutToString(kShortcutAlt, 0x10000000 | 0xffbe), "Alt+#268500926")
        << "a function key is no character";
    // Has to come before the calls below, which log this error on purpose into the same capture.
    EXPECT_EQ(capture.Count("Invalid key code"), 0u);
    EXPECT_EQ(ShortcutToString(kShortcutCtrl, 0), "");
    EXPECT_TRUE(capture.Contains("common", LogLevel::Error,
                                 "0 : Invalid key code, cannot create a shortcut string"))
        << capture.Dump();
    EXPECT_EQ(ShortcutToString(0, -5), "");
    EXPECT_TRUE(capture.Contains("common", LogLevel::Error, "-5 : Invalid key code"));
}

TEST_F(AccessibilityLayersTest, DeclarationsNestKeepTheirOrderAndOnlyTheMainTreeIsBuilt)
{
    // Shows both ways to nest: Alpha has its content inline, while the nested Zeta is just a
    // reference by title to the top-level element that holds its widgets and its keep-focus.
    // Orphan is top-level too, but no layer nests it, so it is not built.
    ASSERT_TRUE(Build(Labels({"A", "B", "C", "D", "E"}), R"(
        <accessibilitylayer title="Main Layer">
          <smartcomponent title="A"/>
          <accessibilitylayer title="Zeta"/>
          <accessibilitylayer title="Alpha"><smartcomponent title="D"/></accessibilitylayer>
        </accessibilitylayer>
        <accessibilitylayer title="Zeta" keep-focus="true">
          <smartcomponent title="B"/><smartcomponent title="C"/>
        </accessibilitylayer>
        <accessibilitylayer title="Orphan"><smartcomponent title="E"/></accessibilitylayer>)"))
        << Error();
    AccessibilityLayer& main = Layer("Main Layer");
    EXPECT_EQ(Manager().GetMainLayer(), &main);
    EXPECT_EQ(Names(main.GetComponents()), "A");
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(main.GetChildLayers().size(), 2u);
    EXPECT_EQ(main.GetChildLayers()[0], &Layer("Zeta")) << "declaration order, not name order";
    EXPECT_EQ(main.GetChildLayers()[1], &Layer("Alpha"));
    EXPECT_EQ(Names(Layer("Zeta").GetComponents()), "B C")
        << "a layer named by a nested title keeps its own content";
    EXPECT_TRUE(Layer("Zeta").GetKeepFocus());
    EXPECT_EQ(Layer("Zeta").GetParent(), &main);
    EXPECT_EQ(main.GetCurrentComponent(), 1) << "just past the last widget after the build";

    EXPECT_EQ(Manager().FindLayer("Orphan"), nullptr);
    EXPECT_EQ(C("E").GetFocusGroup(), nullptr) << "its widgets belong to no layer";
    EXPECT_FALSE(C("E").getWantsKeyboardFocus());
    EXPECT_EQ(C("B").GetFocusGroup(), &Layer("Zeta"));
    EXPECT_TRUE(C("B").getWantsKeyboardFocus());
    // The registered names come sorted, unlike the child layers above, which stay as declared.
    EXPECT_EQ(Manager().GetRegisteredNames(), (Strings{"Alpha", "Main Layer", "Zeta"}));
    // A built layer can also be found as an action under its title.
    EXPECT_EQ(mBuilder->FindRegisteredAction("Zeta"), &Layer("Zeta"));
    EXPECT_EQ(mBuilder->FindRegisteredAction("Orphan"), nullptr);

    // Widgets added later (the rows of a list) go where they are told, and only there.
    SmartComponent row("Row");
    // The index is an insert position from 0 to the current size. Main has one widget, so 0 and 1
    // are valid, 1 appends, and -1 and 2 are refused. A refused widget must not get a focus group
    // either.
    EXPECT_FALSE(main.AddComponent(&row, -1));
    EXPECT_FALSE(main.AddComponent(&row, 2));
    EXPECT_FALSE(main.AddComponent(nullptr, 0));
    EXPECT_EQ(row.GetFocusGroup(), nullptr);
    EXPECT_TRUE(main.AddComponent(&row, 1));
    EXPECT_EQ(Names(main.GetComponents()), "A Row");
    EXPECT_EQ(row.GetFocusGroup(), &main);
}

// A GUI whose build fails, with the failure's text.
struct AccessibilityLayersFailureCase
{
    const char* mName;
    const char* mActions;
    // Compared with the whole error text, so the trailing space in some of the rows counts.
    const char* mExpected;
};

// Each GUI has just the labels A and B, which makes X unknown. "Ctrl+s" and "Ctrl+S" collide
// because both normalize to "Ctrl+s"; the message quotes the second one as it was declared. The
// cycle rows nest layers by title, once through a second layer and once directly.
const AccessibilityLayersFailureCase kAccessibilityLayersFailureCases[] = {
    {"widget without title",
     R"(<accessibilitylayer title="Main Layer"><smartcomponent name="x"/></accessibilitylayer>)",
     "Attribute (title) required not defined"},
    {"nested layer without title",
     R"(<accessibilitylayer title="Main Layer"><accessibilitylayer/></accessibilitylayer>)",
     "Attribute (title) required not defined"},
    {"other element", R"(<accessibilitylayer title="Main Layer"><foo/></accessibilitylayer>)",
     "[AccessibilityLayersManager] Unknown node foo "},
    {"shortcut twice", R"(<accessibilitylayer title="Main Layer">
         <smartcomponent title="A" shortcut="Ctrl+s"/><smartcomponent title="B" shortcut="Ctrl+S"/>
       </accessibilitylayer>)",
     "[AccessibilityLayersManager] The shortcut Ctrl+S is already used "},
    {"unknown widget",
     R"(<accessibilitylayer title="Main Layer"><accessibilitylayer title="L"/></accessibilitylayer>
       <accessibilitylayer title="L"><smartcomponent title="X"/></accessibilitylayer>)",
     "[AccessibilityLayer] The component X, child of the accessibility layer L has not been "
     "found."},
    {"same widget twice", R"(<accessibilitylayer title="Main Layer">
         <smartcomponent title="A"/><smartcomponent title="A"/></accessibilitylayer>)",
     "[AccessibilityLayer] The component A is already a child of Main Layer"},
    {"two layers nested in each other", R"(
       <accessibilitylayer title="L1"><accessibilitylayer title="L2"/></accessibilitylayer>
       <accessibilitylayer title="L2"><accessibilitylayer title="L1"/></accessibilitylayer>)",
     "[AccessibilityLayersManager] Cycle in the parents of layer L1"},
    {"a layer nested in itself",
     R"(<accessibilitylayer title="Main Layer"><accessibilitylayer title="L3"/></accessibilitylayer>
       <accessibilitylayer title="L3"><accessibilitylayer title="L3"/></accessibilitylayer>)",
     "[AccessibilityLayersManager] Cycle in the parents of layer L3"},
};

// The fixture is already a GoogleTest test class, so the parameter is added through
// WithParamInterface. TestWithParam would bring in the test base a second time.
class AccessibilityLayersFailureTest
    : public AccessibilityLayersTest,
      public ::testing::WithParamInterface<AccessibilityLayersFailureCase>
{
};

TEST_P(AccessibilityLayersFailureTest, TheBuildFailsWithTheText)
{
    EXPECT_FALSE(Build(Labels({"A", "B"}), GetParam().mActions));
    EXPECT_EQ(Error(), GetParam().mExpected);
}

INSTANTIATE_TEST_SUITE_P(Declarations, AccessibilityLayersFailureTest,
                         ::testing::ValuesIn(kAccessibilityLayersFailureCases),
                         [](const ::testing::TestParamInfo<AccessibilityLayersFailureCase>& row)
                         {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names: "shortcut twice" becomes "shortcut_twice". The names must
                             // also differ within the suite.
                             std::string name = row.param.mName;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(AccessibilityLayersTest, TheRootsOwnNameIsAWidgetOfALayer)
{
    // No label is called Root: the title finds the component that holds the labels, and it takes
    // its declared place in the layer like any other widget.
    ASSERT_TRUE(Build(Labels({"A"}), R"(<accessibilitylayer title="Main Layer">
        <smartcomponent title="Root"/><smartcomponent title="A"/></accessibilitylayer>)"))
        << Error();
    EXPECT_EQ(Names(Layer("Main Layer").GetComponents()), "Root A");
}

TEST_F(AccessibilityLayersTest, WidgetsGetTheirTextsAndShortcutsMoveTheFocus)
{
    // Must exist before the build, since the error about D's malformed shortcut is logged while
    // the GUI is built.
    TestSupport::LogCapture capture;
    BuildShown(Labels({"A", "B", "C", "D"}), R"(
        <accessibilitylayer title="Main Layer">
          <smartcomponent title="A" name="${FIRST}" description="The first" help="Opens"/>
          <smartcomponent title="B" name="Save" help="Saves" shortcut="Ctrl+Shift+S"/>
          <smartcomponent title="C" name="Load" shortcut="Shift+Ctrl+X"/>
          <smartcomponent title="D" shortcut="Ctrl++"/>
        </accessibilitylayer>)",
               R"(<string name="FIRST" value="Start"/>)");
    // JUCE has no screen-reader bridge on Linux: the handlers are what one would read.
    juce::AccessibilityHandler* a = C("A").getAccessibilityHandler();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getTitle(), "Start");
    EXPECT_EQ(a->getDescription(), "The first");
    EXPECT_EQ(a->getHelp(), "Opens");
    // The help is put together as "Shortcut: ", the shortcut as declared, " . " and the declared
    // help. It keeps the capital S, although the map below uses the normalized text.
    EXPECT_EQ(C("B").getAccessibilityHandler()->getHelp(), "Shortcut: Ctrl+Shift+S . Saves");
    EXPECT_EQ(C("C").getAccessibilityHandler()->getHelp(), "Shortcut: Shift+Ctrl+X . ")
        << "also without help";

    // Kept as a reference on purpose: the count after B's deletion at the end must read the
    // manager's current map, not a copy.
    const auto& shortcuts = Manager().GetShortcuts();
    ASSERT_EQ(shortcuts.count("Ctrl+Shift+s"), 1u);
    EXPECT_EQ(shortcuts.at("Ctrl+Shift+s").mComponent, &C("B"));
    EXPECT_EQ(shortcuts.at("Ctrl+Shift+s").mFlags, kShortcutCtrl | kShortcutShift);
    ASSERT_EQ(shortcuts.count("Shift+Ctrl+x"), 1u) << "kept, though no key press writes it";
    ASSERT_EQ(shortcuts.count("Ctrl++"), 1u);
    EXPECT_EQ(shortcuts.at("Ctrl++").mFlags, 0) << "a malformed shortcut keeps flags 0";
    EXPECT_TRUE(capture.Contains("common", LogLevel::Error,
                                 " : invalid token while parsing Ctrl++ as a shorcut string"))
        << capture.Dump();

    const juce::ModifierKeys ctrlShift(juce::ModifierKeys::ctrlModifier |
                                       juce::ModifierKeys::shiftModifier);
    C("A").grabKeyboardFocus();
    ASSERT_EQ(Focused(), "A");
    // The key press is written as "Ctrl+Shift+s", which is B's entry in the map.
    EXPECT_TRUE(Press(juce::KeyPress('S', ctrlShift, 0)));
    EXPECT_EQ(Focused(), "B");
    // This press is written as "Ctrl+Shift+x", while C's entry is "Shift+Ctrl+x". A refused key
    // must leave the focus where it was.
    EXPECT_FALSE(Press(juce::KeyPress('X', ctrlShift, 0)));
    EXPECT_EQ(Focused(), "B") << "Shift+Ctrl+X never matches";
    // The modifiers must match in full: Ctrl+S without Shift is not B's shortcut.
    EXPECT_FALSE(Press(juce::KeyPress('S', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(Focused(), "B");

    // A deleted widget's shortcut goes with it.
    C("A").grabKeyboardFocus();
    // The focus was moved to A first, so the deletion itself has no focus to pass on and the last
    // check sees only the effect of the refused key.
    mRoot->DeleteSmartChild(&C("B"));
    EXPECT_EQ(shortcuts.count("Ctrl+Shift+s"), 0u);
    EXPECT_FALSE(Press(juce::KeyPress('S', ctrlShift, 0)));
    EXPECT_EQ(Focused(), "A");
}

// A widget of the filled-list kind, keeping what the declarations set.
class FilledListProbe : public SmartComponent, public ISimpleFilledAccessibility
{
public:
    using SmartComponent::SmartComponent;

    void SetArrowKeysNavigation(bool navigation) override { mArrowKeys = navigation; }

    void SetAccessibilityTitleEnd(const std::string& titleEnd) override { mTitleEnd = titleEnd; }

    // The optionals tell a setter that was never called from one called with false or an empty
    // text.
    std::optional<bool> mArrowKeys;
    std::optional<std::string> mTitleEnd;
};

TEST_F(AccessibilityLayersTest, FilledListsTakeTheirTwoAttributesAndOthersIgnoreThem)
{
    // Has to be set before Build, which needs the creator for the two simplefilledcomponent
    // elements.
    mExtraWidgets = [](CreatorCatalogue& catalogue)
    {
        catalogue.Register("simplefilledcomponent", [](const WidgetRequest& request)
                           { return std::make_unique<FilledListProbe>(request.mName); });
    };
    ASSERT_TRUE(Build(Labels({"Plain"}) + R"(
        <simplefilledcomponent title="List" x="200" y="0" w="100" h="100"/>
        <simplefilledcomponent title="Other" x="200" y="150" w="100" h="100"/>)",
                      R"(<accessibilitylayer title="Main Layer">
          <smartcomponent title="List" simplefilled-arrow-keys-navigation="true"
                          simplefilled-accessibility-title-end="${END}"/>
          <smartcomponent title="Other"/>
          <smartcomponent title="Plain" simplefilled-arrow-keys-navigation="1"
                          simplefilled-accessibility-title-end=" ignored"/>
        </accessibilitylayer>)",
                      R"(<string name="END" value=" presets"/>)"))
        << Error();
    auto* list = dynamic_cast<FilledListProbe*>(&C("List"));
    auto* other = dynamic_cast<FilledListProbe*>(&C("Other"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(other, nullptr);
    // An optional without a value is unequal to any plain value, so this also fails if the setter
    // was never called.
    EXPECT_EQ(list->mArrowKeys, true);
    EXPECT_EQ(list->mTitleEnd, " presets");
    EXPECT_FALSE(other->mArrowKeys.has_value()) << "only attributes that are there are set";
    EXPECT_FALSE(other->mTitleEnd.has_value());
}

TEST_F(AccessibilityLayersTest, TabWalksTheDeclaredOrderBothWays)
{
    // T, K1 and K2 are on screen but in no layer, so a walk that followed the screen instead of
    // the declarations would stop at them and fail.
    BuildShown(Labels({"A", "B", "P", "Q", "R", "S", "T", "K1", "K2", "F1"}), R"(
        <accessibilitylayer title="Main Layer">
          <smartcomponent title="A"/><smartcomponent title="B"/>
          <accessibilitylayer title="L2"/>
          <accessibilitylayer title="L1"/>
          <accessibilitylayer title="Empty"><accessibilitylayer title="Inner"/></accessibilitylayer>
        </accessibilitylayer>
        <accessibilitylayer title="L1"><smartcomponent title="R"/><smartcomponent title="S"/>
        </accessibilitylayer>
        <accessibilitylayer title="L2"><smartcomponent title="P"/><smartcomponent title="Q"/>
        </accessibilitylayer>
        <accessibilitylayer title="Inner"><smartcomponent title="F1"/></accessibilitylayer>)");
    // A layer's widgets, then its child layers as declared (L2 before L1), up again after the
    // last one without further children, a layer without widgets entered at its first child
    // layer, and wrapping to the main layer's first widget at the end.
    EXPECT_EQ(Walk("A", 8), (Strings{"A", "B", "P", "Q", "R", "S", "F1", "A", "B"}));
    // The children are L2 (0), L1 (1) and Empty (2). The walk has already wrapped round to A and
    // B, yet the index still names the child layer visited last.
    EXPECT_EQ(Layer("Main Layer").GetCurrentChildLayer(), 2) << "the focus was last in Empty";
    // Backwards, a layer is entered at its last widget and left from its first one: from A the
    // walk wraps to F1 in the innermost last layer, then goes through L1, L2 and back to B.
    EXPECT_EQ(Walk("B", 8, false), (Strings{"B", "A", "F1", "S", "R", "Q", "P", "B", "A"}));

    EXPECT_EQ(Manager().GetFirstOrLastFocusable(true), &C("A"));
    EXPECT_EQ(Manager().GetFirstOrLastFocusable(false), &C("F1"));
}

TEST_F(AccessibilityLayersTest, TheFirstAndLastFocusableOfAMainLayerWithoutWidgets)
{
    ASSERT_TRUE(Build(Labels({"A", "B", "C", "D"}), R"(
        <accessibilitylayer title="Main Layer">
          <accessibilitylayer title="One"><smartcomponent title="A"/><smartcomponent title="B"/>
          </accessibilitylayer>
          <accessibilitylayer title="Two"><smartcomponent title="C"/><smartcomponent title="D"/>
          </accessibilitylayer>
        </accessibilitylayer>)"))
        << Error();
    // With no widgets of its own, the main layer gives the first widget of its first child layer
    // and the last widget of its last one.
    EXPECT_EQ(Manager().GetFirstOrLastFocusable(true), &C("A"));
    EXPECT_EQ(Manager().GetFirstOrLastFocusable(false), &C("D"));
}

TEST_F(AccessibilityLayersTest, ALayerThatKeepsTheFocusLoopsWhileAWidgetShows)
{
    BuildShown(Labels({"A", "K1", "K2", "Z"}), R"(
        <accessibilitylayer title="Main Layer">
          <smartcomponent title="A"/>
          <accessibilitylayer title="Keep" keep-focus="1">
            <smartcomponent title="K1"/><smartcomponent title="K2"/>
          </accessibilitylayer>
          <accessibilitylayer title="Last"><smartcomponent title="Z"/></accessibilitylayer>
        </accessibilitylayer>)");
    // Tab enters Keep from the main layer, but then K2 leads back to K1 and Z is not reached.
    // Shift+Tab on K1 loops to K2 in the same way.
    EXPECT_EQ(Walk("A", 4), (Strings{"A", "K1", "K2", "K1", "K2"}));
    EXPECT_EQ(Walk("K1", 1, false), (Strings{"K1", "K2"}));

    // With none of its widgets showing the walk leaves the layer as if it did not loop.
    C("K1").setVisible(false);
    C("K2").setVisible(false);
    // Asks the manager directly instead of pressing Tab, because a hidden widget cannot hold the
    // focus.
    EXPECT_EQ(Manager().FindNextFocusable(&C("K2"), true), &C("Z"));
    EXPECT_EQ(Manager().FindNextFocusable(&C("K1"), false), &C("A"));

    // All showing and none enabled: every widget is tried once, then none.
    C("K1").setVisible(true);
    C("K2").setVisible(true);
    C("K1").setEnabled(false);
    C("K2").setEnabled(false);
    // Hidden and disabled widgets differ here: disabled ones still show, so the layer keeps
    // looping and the search may not leave for A or Z. It has to end after one round with null
    // instead of circling for ever.
    EXPECT_EQ(Manager().FindNextFocusable(&C("K1"), true), nullptr);
    EXPECT_EQ(Manager().FindNextFocusable(&C("K2"), false), nullptr);
}

// A widget that Tab passes over, and how it got so.
struct SkipCase
{
    const char* mName;
    // Gets B and the box around it, so a case can change the widget itself or only its parent. In
    // "not showing", B's own visible flag stays set.
    std::function<void(SmartComponent& widget, SmartComponent& box)> mMake;
};

const SkipCase kSkipCases[] = {
    {"hidden", [](SmartComponent& widget, SmartComponent&) { widget.setVisible(false); }},
    {"not showing", [](SmartComponent&, SmartComponent& box) { box.setVisible(false); }},
    {"disabled", [](SmartComponent& widget, SmartComponent&) { widget.setEnabled(false); }},
    {"in a disabled parent", [](SmartComponent&, SmartComponent& box) { box.setEnabled(false); }},
    {"ignored by accessibility",
     [](SmartComponent& widget, SmartComponent&) { widget.setAccessible(false); }},
};

// Takes its parameter through WithParamInterface for the same reason as the failure suite above.
class AccessibilityLayersSkipTest : public AccessibilityLayersTest,
                                    public ::testing::WithParamInterface<SkipCase>
{
};

TEST_P(AccessibilityLayersSkipTest, TabPassesOver)
{
    BuildShown(Labels({"A", "C"}) + R"(<smartcomponent title="Box" x="200" y="0" w="100" h="60">
          <label title="B" x="0" y="0" w="100" h="20"/></smartcomponent>)",
               R"(<accessibilitylayer title="Main Layer">
          <smartcomponent title="A"/><smartcomponent title="B"/><smartcomponent title="C"/>
        </accessibilitylayer>)");
    // Reaching B before the change proves that the change, and not the layout, makes the later
    // walks pass over it.
    EXPECT_EQ(Walk("A", 1), (Strings{"A", "B"}));
    GetParam().mMake(C("B"), C("Box"));
    // With B out, C follows A and the second press wraps to A.
    EXPECT_EQ(Walk("A", 2), (Strings{"A", "C", "A"}));
    EXPECT_EQ(Walk("C", 1, false), (Strings{"C", "A"}));
}

INSTANTIATE_TEST_SUITE_P(Widgets, AccessibilityLayersSkipTest, ::testing::ValuesIn(kSkipCases),
                         [](const ::testing::TestParamInfo<SkipCase>& row)
                         {
                             std::string name = row.param.mName;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(AccessibilityLayersTest, AClickInANestedLayerMovesTheWalkThereInEveryAncestor)
{
    BuildShown(Labels({"A", "B", "N1a", "N2a", "N2b", "Z"}), R"(
        <accessibilitylayer title="Main Layer">
          <smartcomponent title="A"/>
          <accessibilitylayer title="First"><smartcomponent title="B"/></accessibilitylayer>
          <accessibilitylayer title="N1"/>
          <accessibilitylayer title="Last"><smartcomponent title="Z"/></accessibilitylayer>
        </accessibilitylayer>
        <accessibilitylayer title="N1">
          <smartcomponent title="N1a"/><accessibilitylayer title="N2"/>
        </accessibilitylayer>
        <accessibilitylayer title="N2"><smartcomponent title="N2a"/><smartcomponent title="N2b"/>
        </accessibilitylayer>)");
    C("A").grabKeyboardFocus();
    // The focus starts on A, so the indices checked below can only be right if the click updated
    // them. No key has moved the walk into N1 or N2.
    Click(C("N2a"));
    ASSERT_EQ(Focused(), "N2a");
    EXPECT_EQ(Layer("N2").GetCurrentComponent(), 0);
    EXPECT_EQ(Layer("N1").GetCurrentChildLayer(), 0);
    // First is 0, N1 is 1 and Last is 2. Each ancestor must know its branch, because leaving a
    // layer goes on from the parent's index.
    EXPECT_EQ(Layer("Main Layer").GetCurrentChildLayer(), 1);
    EXPECT_TRUE(Press(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(Focused(), "N2b");
    // N2b is the last widget of N2 and N1 has no further child layer, so the walk climbs to the
    // main layer and goes on with child 2, Last.
    EXPECT_TRUE(Press(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(Focused(), "Z");
}

TEST_F(AccessibilityLayersTest, ADeletedFocusedWidgetPassesTheFocusOnFirst)
{
    BuildShown(Labels({"A", "B", "C"}) + R"(<smartcomponent title="Box" x="200" y="0" w="100"
          h="60"><label title="Inside" x="0" y="0" w="100" h="20"/></smartcomponent>)",
               R"(<accessibilitylayer title="Main Layer">
          <smartcomponent title="A"/><smartcomponent title="Box"/><smartcomponent title="Inside"/>
          <smartcomponent title="B"/><smartcomponent title="C"/>
        </accessibilitylayer>)");
    AccessibilityLayer& main = Layer("Main Layer");
    C("B").grabKeyboardFocus();
    SmartComponent* b = &C("B");
    // The layer holds A, Box, Inside, B and C at 0 to 4. The focus moves from B to C, and removing
    // index 3 shifts C from 4 to 3, which the current index must follow.
    mRoot->DeleteSmartChild(b);
    EXPECT_EQ(Focused(), "C");
    EXPECT_EQ(Names(main.GetComponents()), "A Box Inside C");
    EXPECT_EQ(main.GetCurrentComponent(), 3) << "C's new index";

    // A container going while a widget inside it has the focus: never to its own children.
    C("Inside").grabKeyboardFocus();
    // The next widget after Box in the layer is Inside, but it is destroyed together with Box, so
    // the focus has to go past it to C. Both must leave the layer.
    mRoot->DeleteSmartChild(&C("Box"));
    EXPECT_EQ(Focused(), "C");
    EXPECT_EQ(Names(main.GetComponents()), "A C");
    // Walking a full round shows that no entry of a deleted widget is left between A and C.
    EXPECT_EQ(Walk("C", 2), (Strings{"C", "A", "C"}));
}

TEST_F(AccessibilityLayersTest, ThousandsOfWidgetsWalkAndSkip)
{
    constexpr int kCount = 3000;
    // All labels lie on the same spot; the Tab order comes from the layer alone, so their
    // positions do not matter.
    BuildShown(R"(<for src="i" from="1" to=")" + std::to_string(kCount) +
                   R"("><label title="W${i}" x="0" y="0" w="10" h="10"/></for>)",
               R"(<accessibilitylayer title="Main Layer"><for src="i" from="1" to=")" +
                   std::to_string(kCount) +
                   R"("><smartcomponent title="W${i}"/></for></accessibilitylayer>)");
    ASSERT_EQ(Layer("Main Layer").GetComponents().size(), static_cast<size_t>(kCount));
    EXPECT_EQ(Walk("W1", 2), (Strings{"W1", "W2", "W3"}));
    const std::string last = "W" + std::to_string(kCount);
    for (int i = 2; i < kCount; ++i)
    {
        // Hides W2 to W2999, so a single Tab from W1 must pass over 2998 widgets before it reaches
        // W3000.
        C("W" + std::to_string(i)).setVisible(false);
    }
    EXPECT_EQ(Walk("W1", 2), (Strings{"W1", last, "W1"}));
    // Backwards the wrap leads from W1 straight to W3000, with no hidden widget between them.
    EXPECT_EQ(Walk("W1", 1, false), (Strings{"W1", last}));
}
} // namespace
} // namespace Kestavo::UiActionsTest
