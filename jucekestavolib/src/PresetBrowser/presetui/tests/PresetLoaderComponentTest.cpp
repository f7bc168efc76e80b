// The "presetloader" widget built from inline GUI XML through the GUI builder: its attributes, its
// two signals, a press that opens the menu and makes the choice current, hover texts, the
// modified marker, the overlay layer on enablement changes and a press without browser
// controller.
#include "PresetBrowser/presetui/PresetLoaderComponent.h"

#include "CException.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "LogCapture.h"
#include "MenuTestCatalogue.h"
#include "PresetBrowser/presetui/PresetWidgets.h"
#include "TestUiBuilder.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::RegistryEntry;
using DeclarativeUI::SmartComponent;
using TestSupport::LogCapture;
using TestSupport::MenuTestCatalogue;
using TestSupport::MenuTestManager;
using TestSupport::TestUiBuilder;

/** Counts the repaints a drawable asks for. */
class CountingRepaints : public IDrawable::RepaintHandler
{
public:
    void RequestRepaint(IDrawable&) override { ++mCount; }

    int mCount = 0;
};

// Gives each test a catalogue with a single preset "Solo" (mode 0) and a multi preset "Duo" (mode
// 1), both of instrument 60 like the manager's current preset. A test builds its loader with
// Build, connects its vectors with Record and then calls the mouse handlers directly.
class PresetLoaderComponentTest : public ::testing::Test
{
protected:
    PresetLoaderComponentTest()
    {
        mRoot.setSize(400, 300);
        // Set before a test builds its loader, so that the menu finds the catalogue; the test
        // without a browser controller sets it back to null before its own Build.
        mManager.mQueries = &mCatalogue;
        PresetDataId current;
        current.name = "Current";
        current.instrumentId = 60;
        mManager.SetCurrent(current);
        mCatalogue.Add("Solo", "Strings", true, "Pad", 60, 0);
        mCatalogue.Add("Duo", "Strings", true, "Pad", 60, 1);
    }

    /** Builds the element under the root and gives the loader named "loader". */
    PresetLoaderComponent* Build(const std::string& element)
    {
        // The widgets have to be registered before the XML is built, since the builder needs a
        // creator for the presetloader element. A further Build replaces the builder of the one
        // before. The cast gives null when nothing is called "loader" or when it is another kind
        // of component, hence the ASSERT_NE in the tests.
        mBuilder = std::make_unique<TestUiBuilder>(mRoot, nullptr, &mManager);
        RegisterPresetWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build("<gui>" + element + "</gui>");
        return dynamic_cast<PresetLoaderComponent*>(mBuilder->Find("loader"));
    }

    /** Records what a text signal of the component fires. */
    void Record(SmartComponent& component, const std::string& signal,
                std::vector<std::string>& into)
    {
        // An ASSERT leaves this helper only, and the calling test goes on with an unconnected
        // vector. The lambda keeps a reference to the vector, which must therefore live for as
        // long as the signal can fire.
        RegistryEntry entry;
        ASSERT_TRUE(component.GetSignal(signal, entry)) << signal;
        auto* fired = boost::any_cast<SmartComponent::StringSignal*>(entry.value);
        ASSERT_NE(fired, nullptr);
        fired->connect([&into](const std::string& text) { into.push_back(text); });
    }

    /** The item number of the "All Presets" entry of a preset in the all-packs menu. */
    static int ChooseFirst(const std::string& name, PresetPopupMenu& menu)
    {
        // Menu results count from 1, because 0 stands for a dismissed menu: an entry at index 0
        // gives 1. The first entry with the name wins.
        for (std::size_t i = 0; i < menu.mEntries.size(); ++i)
        {
            if (menu.mEntries[i].mPreset.name == name)
            {
                return static_cast<int>(i) + 1;
            }
        }
        // A name that is not in the menu looks like a dismissal, so the press then changes nothing
        // and the test's later checks fail.
        return 0;
    }

    // Declared first, so JUCE is initialised before the components are made and shut down after
    // they are gone. The manager likewise goes before the catalogue it points to.
    juce::ScopedJuceInitialiser_GUI mGui;
    MenuTestCatalogue mCatalogue;
    MenuTestManager mManager;
    SmartComponent mRoot{"root"};
    std::unique_ptr<TestUiBuilder> mBuilder;
    LogCapture mCapture;
};

// One row of attribute text, put as it is into the element, with the menu mode and the two flags
// it must lead to.
struct AttributeCase
{
    const char* mLabel;
    const char* mAttributes;
    std::int32_t mMode;
    bool mDisplayMultiChild;
    bool mDisplayPresetName;
};

// The modes read 0 for single, 1 for multi and 2 for all. The comparison is case-sensitive:
// "Single" matches no mode and gives 2, the same as a missing attribute. Both flags are true
// unless the attribute says "0" or "false".
const AttributeCase kAttributeCases[] = {
    {"NoAttributes", "", 2, true, true},
    {"Single", R"(mode="single")", 0, true, true},
    {"Multi", R"(mode="multi" display-multi-child="0")", 1, false, true},
    {"All", R"(mode="all" display-multi-child="true")", 2, true, true},
    {"UnknownMode", R"(mode="Single" display-preset-name="false")", 2, true, false},
    {"NameHidden", R"(display-preset-name="0" display-multi-child="false")", 2, false, false},
};

class LoaderAttributeTest : public PresetLoaderComponentTest,
                            public ::testing::WithParamInterface<AttributeCase>
{
};

TEST_P(LoaderAttributeTest, TheAttributesSetTheMenuAndTheNameDisplay)
{
    const AttributeCase& row = GetParam();
    PresetLoaderComponent* loader = Build(R"(<presetloader title="loader" x="0" y="0" w="100" )"
                                          R"(h="20" )" +
                                          std::string(row.mAttributes) + "/>");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetPresetMenu().mMode, row.mMode);
    EXPECT_EQ(loader->GetPresetMenu().mDisplayMultiChild, row.mDisplayMultiChild);
    EXPECT_EQ(loader->GetDisplayPresetName(), row.mDisplayPresetName);
    EXPECT_TRUE(loader->GetPressClick());
    // The manager does have a current preset, "Current", but building the loader does not bring
    // its name into the text.
    EXPECT_EQ(loader->GetText(), "") << "nothing is shown before a preset is chosen or set";
    RegistryEntry entry;
    EXPECT_TRUE(loader->GetSignal("PresetLoader_OpenPopup", entry));
    EXPECT_TRUE(loader->GetSignal("CurrentPresetNameHovered", entry));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderAttributeTest, ::testing::ValuesIn(kAttributeCases),
                         [](const auto& testCase) { return std::string(testCase.param.mLabel); });

TEST_F(PresetLoaderComponentTest, ABooleanAttributeThatIsNoBooleanEndsTheBuild)
{
    for (const char* attribute : {"display-multi-child", "display-preset-name"})
    {
        // "yes" is neither of the number forms nor true or false, and the exception leaves through
        // Build. The builder is already stored by then, so the next pass simply replaces it.
        EXPECT_THROW(
            Build(std::string(R"(<presetloader title="loader" x="0" y="0" w="10" h="10" )") +
                  attribute + R"(="yes"/>)"),
            CException)
            << attribute;
    }
}

TEST_F(PresetLoaderComponentTest, APressOpensTheMenuAndMakesTheChoiceCurrent)
{
    PresetLoaderComponent* loader =
        Build(R"(<presetloader title="loader" x="0" y="0" w="100" h="20"/>)");
    ASSERT_NE(loader, nullptr);
    std::vector<std::string> opened;
    std::vector<std::string> changed;
    Record(*loader, "PresetLoader_OpenPopup", opened);
    Record(*loader, "ComponentChanged", changed);
    PresetPopupMenu& menu = loader->GetPresetMenu();
    std::vector<std::string> shownTo;
    // Stands in for the user's pick: it receives the finished menu and returns the item number. It
    // runs during the press, so what it finds in "opened" tells whether the signal was fired
    // before the menu was shown.
    menu.mChooser = [&](const juce::PopupMenu&)
    {
        shownTo.push_back(opened.empty() ? "before" : "after");
        return ChooseFirst("Solo", menu);
    };

    loader->mouseDown(SmartComponent::SynthesizedMouseEvent());
    EXPECT_EQ(opened, std::vector<std::string>{"loader"});
    EXPECT_EQ(shownTo, std::vector<std::string>{"after"}) << "the signal comes first";
    EXPECT_EQ(changed, std::vector<std::string>{"loader"});
    EXPECT_EQ(loader->GetText(), "Solo");
    EXPECT_EQ(menu.mSelectedPreset.name, "Solo");

    // A dismissed menu changes nothing; the signal is fired all the same.
    menu.mChooser = [](const juce::PopupMenu&) { return 0; };
    loader->mouseDown(SmartComponent::SynthesizedMouseEvent());
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_EQ(loader->GetText(), "Solo");
}

TEST_F(PresetLoaderComponentTest, WithoutTheNameDisplayAChoiceNotifiesButLeavesTheText)
{
    PresetLoaderComponent* loader = Build(
        R"(<presetloader title="loader" x="0" y="0" w="100" h="20" display-preset-name="false"/>)");
    ASSERT_NE(loader, nullptr);
    std::vector<std::string> changed;
    Record(*loader, "ComponentChanged", changed);
    PresetPopupMenu& menu = loader->GetPresetMenu();
    menu.mChooser = [&menu](const juce::PopupMenu&) { return ChooseFirst("Solo", menu); };

    loader->mouseDown(SmartComponent::SynthesizedMouseEvent());
    EXPECT_EQ(menu.mSelectedPreset.name, "Solo");
    EXPECT_EQ(changed, std::vector<std::string>{"loader"});
    // The choice lives in the menu and the text in the loader, so the selected preset can change
    // while the text stays empty.
    EXPECT_EQ(loader->GetText(), "");
}

TEST_F(PresetLoaderComponentTest, HoveringEmitsTheNameAndTheChosenPartOfAMultiPreset)
{
    PresetLoaderComponent* loader =
        Build(R"(<presetloader title="loader" x="0" y="0" w="100" h="20" mode="single"/>)");
    ASSERT_NE(loader, nullptr);
    std::vector<std::string> hovered;
    Record(*loader, "CurrentPresetNameHovered", hovered);
    PresetDataId solo;
    solo.name = "Solo";
    solo.instrumentId = 60;
    loader->SetPreset(solo, false);
    loader->mouseEnter(SmartComponent::SynthesizedMouseEvent());
    loader->mouseExit(SmartComponent::SynthesizedMouseEvent());

    // The multi preset chosen as its third part: host instrument 60's part 2.
    PresetDataId duo;
    duo.name = "Duo";
    duo.instrumentId = 60;
    duo.mode = PresetDataId::eMode_Multi;
    loader->SetPreset(duo, false);
    loader->GetPresetMenu().mSelectedPart = 2;
    loader->mouseEnter(SmartComponent::SynthesizedMouseEvent());
    // The empty entry comes from mouseExit. Solo goes out with its bare name, while the multi
    // preset with part 2 selected gets " Part 2" added.
    EXPECT_EQ(hovered, (std::vector<std::string>{"Solo", "", "Duo Part 2"}));
}

TEST_F(PresetLoaderComponentTest, ADisabledLoaderIgnoresPresses)
{
    PresetLoaderComponent* loader =
        Build(R"(<presetloader title="loader" x="0" y="0" w="100" h="20"/>)");
    ASSERT_NE(loader, nullptr);
    std::vector<std::string> opened;
    Record(*loader, "PresetLoader_OpenPopup", opened);
    int shown = 0;
    loader->GetPresetMenu().mChooser = [&shown](const juce::PopupMenu&)
    {
        ++shown;
        return 1;
    };
    // The root is disabled, not the loader: in JUCE a component counts as disabled as soon as a
    // parent is, and that must be enough to stop the press before the signal is fired.
    mRoot.setEnabled(false);
    loader->mouseDown(SmartComponent::SynthesizedMouseEvent());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(shown, 0);

    // Set to stay active while disabled, it opens the menu.
    loader->SetReactToMouseWhenDisabled(true);
    // The root is still disabled here, so it is the flag alone that lets this press through.
    loader->mouseDown(SmartComponent::SynthesizedMouseEvent());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(shown, 1);
}

TEST_F(PresetLoaderComponentTest, TheModifiedMarkerIsAddedOnce)
{
    PresetLoaderComponent* loader =
        Build(R"(<presetloader title="loader" x="0" y="0" w="100" h="20"/>)");
    ASSERT_NE(loader, nullptr);
    PresetDataId solo;
    solo.name = "Solo";

    // The current preset "Current" plays no part in this text: the name comes from the loader's
    // own preset, and there is none yet.
    mManager.SetModified(false);
    loader->RefreshModifiedMarker();
    EXPECT_EQ(loader->GetText(), "") << "an empty text takes the name and an empty marker";
    loader->SetPreset(solo, false);
    mManager.SetModified(true);
    loader->RefreshModifiedMarker();
    loader->RefreshModifiedMarker();
    EXPECT_EQ(loader->GetText(), "Solo*");
    mManager.SetModified(false);
    loader->RefreshModifiedMarker();
    EXPECT_EQ(loader->GetText(), "Solo*") << "the marker is never removed here";

    // An emptied text is built anew from the preset's name and the marker, "Solo" and "*". A text
    // that is not empty keeps what it has and gets at most one marker.
    loader->SetText("");
    mManager.SetModified(true);
    loader->RefreshModifiedMarker();
    EXPECT_EQ(loader->GetText(), "Solo*");
}

TEST_F(PresetLoaderComponentTest, TheOverlayLayerIsToldOnlyWhenItsColourChanges)
{
    PresetLoaderComponent* loader =
        Build(R"(<presetloader title="loader" x="0" y="0" w="100" h="20"/>)");
    ASSERT_NE(loader, nullptr);
    CountingRepaints repaints;
    loader->GetForeground().SetRepaintHandler(&repaints);
    std::vector<int> counts;

    // The first call already asks for one repaint, since the overlay takes its enabled colour,
    // white with alpha 0.
    loader->enablementChanged();
    counts.push_back(repaints.mCount);
    EXPECT_EQ(loader->GetForeground().GetColour(), juce::Colour(0x00FFFFFFu));
    // JUCE calls enablementChanged from within setEnabled when the state changes, so no separate
    // call is needed before counting.
    loader->setEnabled(false);
    counts.push_back(repaints.mCount);
    EXPECT_EQ(loader->GetForeground().GetColour(), loader->GetDisabledOverlayColour());
    loader->enablementChanged();
    counts.push_back(repaints.mCount);
    loader->setEnabled(true);
    counts.push_back(repaints.mCount);
    loader->enablementChanged();
    counts.push_back(repaints.mCount);
    // First colour 1, disabled 2, the same state again still 2, enabled 3, the same state again
    // still 3. Setting the colour without comparing it first would give 1 to 5.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 2, 3, 3}));
    // The handler is a local variable while the loader lives on in the fixture, so it has to be
    // taken off before the test returns.
    loader->GetForeground().SetRepaintHandler(nullptr);
}

TEST_F(PresetLoaderComponentTest, APressWithoutBrowserControllerIsLoggedAndChangesNothing)
{
    mManager.mQueries = nullptr;
    PresetLoaderComponent* loader =
        Build(R"(<presetloader title="loader" x="0" y="0" w="100" h="20"/>)");
    ASSERT_NE(loader, nullptr);
    std::vector<std::string> opened;
    Record(*loader, "PresetLoader_OpenPopup", opened);
    PresetDataId solo;
    solo.name = "Solo";
    loader->SetPreset(solo, false);

    // The signal is fired before the browser is needed, so it counts one opening even though no
    // menu follows. The failure ends up in the log and not as an exception in the caller.
    EXPECT_NO_THROW(loader->mouseDown(SmartComponent::SynthesizedMouseEvent()));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "The preset Browser Controller hasn't been created yet"))
        << mCapture.Dump();
    EXPECT_EQ(loader->GetText(), "Solo");
    EXPECT_EQ(loader->GetPresetMenu().mSelectedPreset.name, "Solo");
}

TEST_F(PresetLoaderComponentTest, TheMenuIsAListenerOfThePresetManagerWhileTheLoaderLives)
{
    // Only the difference counts, so the test does not depend on listeners the manager may already
    // have.
    const std::size_t before = mManager.GetListenerCount();
    PresetLoaderComponent* loader =
        Build(R"(<presetloader title="loader" x="0" y="0" w="100" h="20"/>)");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(mManager.GetListenerCount(), before + 1);
    loader->GetPresetMenu().ShowPopupMenu(PresetPopupMenu::eKind_Packs, false);
    EXPECT_FALSE(loader->GetPresetMenu().mEntries.empty());
    // Delivered at once on this thread. The menu's entries were made from the old state of the
    // manager, and the notification empties them.
    mManager.DeliverNotification(IPresetManager::eNotify_ManagerChanged);
    EXPECT_TRUE(loader->GetPresetMenu().mEntries.empty());
    // This deletes the loader and with it the menu, which has to take itself off the manager's
    // listeners. The loader pointer must not be used after this line.
    mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(mManager.GetListenerCount(), before);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
