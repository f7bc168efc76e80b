// The Utilities tab's parameter field with its popup of matching names, in a real window that
// holds the display's keyboard focus: the popup closes within 200 ms once the process or the
// field loses it, so these tests run with the display to themselves. Keys and presses go through
// the window's peer as the display delivers them.
#include "UtilitiesTabFixture.h"

#include <gtest/gtest.h>

namespace Kestavo::SoundDesignTest
{
namespace
{
class TypeaheadPopupTest : public UtilitiesTabTest
{
protected:
    /** The window open on its Utilities tab, the foreground one, the parameter field focused,
        and one instrument found for the choice. */
    TypeaheadEditor& Focused()
    {
        TabUtils& tab = Open();
        mTab = &tab;
        mWindow->setVisible(true);
        TypeaheadEditor& field = tab.GetParameterField();
        // The display's focus events come late: the field must hold the focus over two checks
        // in a row, after the events of an earlier window have arrived.
        const auto holds = [&field] {
            return juce::Process::isForegroundProcess() &&
                   field.GetTextField().hasKeyboardFocus(false);
        };
        int held = 0;
        for (int attempt = 0; attempt < 50 && held < 2; ++attempt)
        {
            if (!holds())
            {
                held = 0;
                mWindow->toFront(true);
                field.GetTextField().grabKeyboardFocus();
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
            held = holds() ? held + 1 : 0;
        }
        EXPECT_TRUE(juce::Process::isForegroundProcess());
        EXPECT_TRUE(field.GetTextField().hasKeyboardFocus(false));
        Access::SetSameInstrument(*mController, true, mController->AllCalvenorPresets());
        return field;
    }

    /** The key as the focused window's peer receives it. */
    static bool Key(juce::Component& focusedWindowPart, const juce::KeyPress& key)
    {
        juce::ComponentPeer* peer = focusedWindowPart.getPeer();
        return peer != nullptr && peer->handleKeyPress(key);
    }

    /** A press and release of the left button on the component, through its window's peer. */
    static void Click(juce::Component& component)
    {
        juce::ComponentPeer* peer = component.getPeer();
        ASSERT_NE(peer, nullptr);
        const juce::Point<float> at = peer->getComponent().getLocalPoint(
            &component, component.getLocalBounds().getCentre().toFloat());
        const auto now = juce::Time::getMillisecondCounter();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys::leftButtonModifier,
                               juce::MouseInputSource::defaultPressure, 0.0f, now);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {},
                               juce::MouseInputSource::defaultPressure, 0.0f, now + 1);
    }

    /** What the list shows in its row (the popup's own painting). */
    static std::uint32_t RowPixel(JuceKestavoLib::SoundDesignManager::TypeaheadPopupMenu& popup,
                                  int row, int x)
    {
        const juce::Image shot = popup.createComponentSnapshot(popup.getLocalBounds());
        const int height = popup.GetList().getRowHeight();
        return TabPixel(shot, x, row * height + height / 2);
    }

    TabUtils* mTab = nullptr;
};

TEST_F(TypeaheadPopupTest, TypedTextOpensThePopupBelowTheFieldWithItsMatchesInNameOrder)
{
    TypeaheadEditor& field = Focused();
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "cut");
    ASSERT_NE(field.GetPopup(), nullptr);
    EXPECT_EQ(field.GetPopup()->GetRows(), (Texts{"Cutoff", "VCF Cutoff"}));
    EXPECT_TRUE(field.IsListeningToTheDesktop());
    const juce::Rectangle<int> popup = field.GetPopup()->getScreenBounds();
    EXPECT_EQ(popup.getTopLeft(), field.getScreenPosition().translated(0, field.getHeight()));
    EXPECT_EQ(popup.getWidth(), static_cast<int>(field.getWidth() * 2.5));
    EXPECT_EQ(popup.getHeight(), field.GetPopup()->GetList().getRowHeight() * 2);
    EXPECT_TRUE(field.GetPopup()->isAlwaysOnTop());
    EXPECT_TRUE(field.GetPopup()->isOnDesktop());
    EXPECT_EQ(RowPixel(*field.GetPopup(), 0, field.GetPopup()->getWidth() / 2), 0x000000u);
}

TEST_F(TypeaheadPopupTest, TwentyMatchesGiveAPopupFifteenRowsHighThatScrolls)
{
    mLibrary.mManager.mSlotParameters.clear();
    for (std::uint32_t id = 0; id < 20; ++id)
        mLibrary.mManager.mSlotParameters.emplace_back(id, "Osc " + std::to_string(id) + " Level");
    // A name far longer than a row: shown shortened with an ellipsis.
    mLibrary.mManager.mSlotParameters.emplace_back(99, "Osc " + std::string(10240, 'x'));
    TypeaheadEditor& field = Focused();
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "OSC");
    ASSERT_EQ(field.GetMatches().size(), 21u);
    ASSERT_NE(field.GetPopup(), nullptr);
    juce::ListBox& list = field.GetPopup()->GetList();
    EXPECT_EQ(field.GetPopup()->getHeight(), list.getRowHeight() * 15);
    EXPECT_EQ(list.getNumRowsOnScreen(), 15);
    list.scrollToEnsureRowIsOnscreen(20);
    EXPECT_GT(list.getViewport()->getViewPositionY(), 0);
    field.ClosePopup();
    EXPECT_EQ(field.GetPopup(), nullptr);
    EXPECT_FALSE(field.IsListeningToTheDesktop());
}

TEST_F(TypeaheadPopupTest, ANameLongerThanItsRowIsDrawnShortenedWithAnEllipsis)
{
    const std::string name = "Osc " + std::string(10240, 'x');
    mLibrary.mManager.mSlotParameters = {{1, name}, {2, "Osc Level"}};
    TypeaheadEditor& field = Focused();
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "osc");
    ASSERT_NE(field.GetPopup(), nullptr);
    ASSERT_EQ(field.GetPopup()->GetRows(), (Texts{name, "Osc Level"}));
    // The first row as the popup paints it.
    auto& popup = *field.GetPopup();
    const juce::Image shown = popup.createComponentSnapshot(
        {0, 0, popup.GetList().getVisibleRowWidth(), popup.GetList().getRowHeight()});
    // The name as a row draws it in white on black, once shortened with an ellipsis and once cut.
    const auto drawn = [&](bool ellipsis)
    {
        juce::Image image(juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colours::white);
        g.drawText(JuceKestavoLib::ToJuceString(name), 0, 0, image.getWidth(), image.getHeight(),
                   juce::Justification::centredLeft, ellipsis);
        return image;
    };
    const auto differing = [&shown](const juce::Image& other)
    {
        int count = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                count += TabPixel(shown, x, y) != TabPixel(other, x, y) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(differing(drawn(true)), 0);
    EXPECT_GT(differing(drawn(false)), 0) << "an ellipsis is not what a cut name shows";
    field.ClosePopup();
}

TEST_F(TypeaheadPopupTest, DownMovesIntoThePopupAndReturnPutsTheNameIntoTheField)
{
    TypeaheadEditor& field = Focused();
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "cut");
    ASSERT_NE(field.GetPopup(), nullptr);
    int changes = 0;
    field.GetTextField().onTextChange = [&changes] { ++changes; };

    EXPECT_TRUE(Key(field.GetTextField(), juce::KeyPress(juce::KeyPress::downKey)));
    juce::ListBox& list = field.GetPopup()->GetList();
    EXPECT_TRUE(list.hasKeyboardFocus(true));
    EXPECT_EQ(list.getSelectedRow(), 0);
    EXPECT_EQ(RowPixel(*field.GetPopup(), 0, field.GetPopup()->getWidth() / 2), 0xFFFFFFu)
        << "the selected row is white";

    EXPECT_TRUE(Key(*field.GetPopup(), juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(field.GetTextField().getText(), "Cutoff");
    EXPECT_EQ(field.GetPopup(), nullptr);
    EXPECT_FALSE(field.IsListeningToTheDesktop()) << "no desktop listener is left";
    EXPECT_TRUE(field.GetTextField().hasKeyboardFocus(false)) << "the focus back in the field";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(changes, 0) << "no change notification";
}

TEST_F(TypeaheadPopupTest, ALetterTypedInThePopupGoesBackToTheField)
{
    TypeaheadEditor& field = Focused();
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "c");
    ASSERT_NE(field.GetPopup(), nullptr);
    ASSERT_TRUE(Key(field.GetTextField(), juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(Key(*field.GetPopup(), juce::KeyPress('u', {}, 'u')));
    EXPECT_EQ(field.GetTextField().getText(), "cu");
    EXPECT_TRUE(field.GetTextField().hasKeyboardFocus(false));
}

TEST_F(TypeaheadPopupTest, AClickOnTheMessageRowChoosesNothingAndAClickOnANameChoosesIt)
{
    TypeaheadEditor& field = Focused();
    // Before one instrument is found the message row is the only name.
    Access::SetSameInstrument(*mController, false, mController->AllCalvenorPresets());
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "press");
    ASSERT_NE(field.GetPopup(), nullptr);
    field.GetPopup()->listBoxItemClicked(0, PressIn(*field.GetPopup()));
    EXPECT_EQ(field.GetTextField().getText(), "press");
    EXPECT_NE(field.GetPopup(), nullptr) << "a press in the popup is its own";

    Access::SetSameInstrument(*mController, true, mController->AllCalvenorPresets());
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "res");
    ASSERT_NE(field.GetPopup(), nullptr);
    field.GetPopup()->listBoxItemClicked(0, PressIn(*field.GetPopup()));
    EXPECT_EQ(field.GetTextField().getText(), "Resonance");
    EXPECT_EQ(field.GetPopup(), nullptr);
    EXPECT_FALSE(field.IsListeningToTheDesktop());
}

TEST_F(TypeaheadPopupTest, APressOutsideTheFieldOrTheFocusElsewhereClosesIt)
{
    TypeaheadEditor& field = Focused();
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "cut");
    ASSERT_NE(field.GetPopup(), nullptr);
    // What the desktop hands its press listeners for a press on the "OK" button.
    field.mouseDown(PressIn(mTab->GetAffixButton()));
    EXPECT_EQ(field.GetPopup(), nullptr);
    EXPECT_FALSE(field.IsListeningToTheDesktop());

    field.GetTextField().grabKeyboardFocus();
    Enter(field, "cuto");
    ASSERT_NE(field.GetPopup(), nullptr);
    mTab->GetValueField().grabKeyboardFocus();
    EXPECT_TRUE(SoundDesignLibrary::WaitFor([&field] { return field.GetPopup() == nullptr; }));
    EXPECT_FALSE(field.IsListeningToTheDesktop());
}

TEST_F(TypeaheadPopupTest, ClosingTheWindowWithThePopupOpenTakesThePopupAlong)
{
    TypeaheadEditor& field = Focused();
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "cut");
    ASSERT_NE(field.GetPopup(), nullptr);
    const juce::Component::SafePointer<juce::Component> popup(field.GetPopup());
    const int desktopWindows = juce::Desktop::getInstance().getNumComponents();
    mWindow->closeButtonPressed();
    mWindow = nullptr;
    ASSERT_TRUE(
        SoundDesignLibrary::WaitFor([this] { return mToolbar->mSoundDesignWindow == nullptr; }));
    EXPECT_EQ(popup.getComponent(), nullptr);
    EXPECT_LT(juce::Desktop::getInstance().getNumComponents(), desktopWindows);
    // A press anywhere afterwards reaches no deleted listener.
    juce::Component elsewhere;
    elsewhere.setBounds(0, 0, 40, 40);
    elsewhere.addToDesktop(0);
    elsewhere.setVisible(true);
    Click(elsewhere);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(3 * TypeaheadEditor::kCheckPeriodMs);
}
} // namespace
} // namespace Kestavo::SoundDesignTest
