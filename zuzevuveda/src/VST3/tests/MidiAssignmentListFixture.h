/*
 * Starts a controller on a temporary data root, opens its settings window and gives the assignment
 * list a chooser that answers menus from a queue. A test fills mPicks, changes the configuration
 * with Assign and Rebuild, sends a RightClick, and reads the rows and the recorded menus. Work the
 * list posts to the message thread runs only while the fixture gives up its access, which
 * RunMessageThread does.
 */
#pragma once

// The MIDI assignment list of the shipped settings window, built by the controller from the
// bundle's GUI XML with the real controller as configuration manager, on the desktop, with its
// menus scripted: the fixture of the list's tests (MidiAssignmentListTest.cpp, and in the x_input
// program the ones that need the keyboard focus).
#include "ControllerFixture.h"
#include "GUI/JucedUIBuilder.h"
#include "PathTools.h"
#include "TempFolder.h"
#include "TourOffered.h"
#include "VST3/JucedViewComp.h"
#include "midi_widgets/MidiAssignmentResultList.h"
#include "midi_widgets/MidiAssignmentRow.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda::MidiAssignmentTest
{
namespace fs = std::filesystem;
using JuceKestavoLib::MidiAssignmentResultList;
using JuceKestavoLib::MidiAssignmentRow;

// A copy of what a test needs from a menu item, so it can still be read once the menu is gone.
struct MenuEntry
{
    std::string text;
    bool enabled = false;
    bool ticked = false;
    int id = 0;
};

inline std::vector<MenuEntry> ReadMenu(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    // The second argument makes the iterator enter submenus too, so their entries appear in the
    // same flat list.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (!item.isSeparator)
        {
            entries.push_back(
                {item.text.toStdString(), item.isEnabled, item.isTicked, item.itemID});
        }
    }
    return entries;
}

class MidiAssignmentListTest : public TestSupport::ControllerFixture
{
public:
    void SetUp() override
    {
        if (const char* previous = std::getenv(kDataRootVariable))
        {
            // Copied into a string, because the pointer from getenv may no longer hold after the
            // setenv that follows.
            mSavedDataRoot = previous;
        }
        ::setenv(kDataRootVariable, mData.Path().c_str(), 1);
        // A first start greets the user with a popup that takes the keyboard focus from the
        // list: this data root has seen its first start.
        ASSERT_TRUE(Kestavo::TestSupport::MarkTourOffered(mData.Path()));
        // Comes after the variable and the marker are set, since the controller must find both
        // when it starts.
        ControllerFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
        JucedUIBuilder& builder = mController->GetUIBuilder(0);
        ASSERT_EQ(builder.GetErrorText(), "");
        mRoot = mController->GetRootViewComp();
        ASSERT_NE(mRoot, nullptr);
        // Gives the root a native window of its own; 0 asks for no style flags.
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        mSettings = builder.FindRegisteredComponent("Settings");
        ASSERT_NE(mSettings, nullptr);
        mSettings->ShowComponent();
        mList = dynamic_cast<MidiAssignmentResultList*>(
            builder.FindRegisteredComponent("MidiAssignList"));
        ASSERT_NE(mList, nullptr);
        mList->SetMenuChooser([this](const juce::PopupMenu& menu) { return Choose(menu); });
        // Every test starts from an empty main configuration.
        Clear();
    }

    void TearDown() override
    {
        // Null when SetUp failed before there was a GUI, as TearDown runs in that case too.
        if (JucedViewComp* root = mController->GetRootViewComp())
        {
            root->removeFromDesktop();
        }
        // Cleared before the base teardown, so that no pointer to a list that may be gone is kept.
        mList = nullptr;
        ControllerFixture::TearDown();
        // An absent variable and an empty one are different states, so each is put back as it was.
        // The environment belongs to the whole process, and later tests would see a leftover.
        if (mSavedDataRoot.has_value())
        {
            ::setenv(kDataRootVariable, mSavedDataRoot->c_str(), 1);
        }
        else
        {
            ::unsetenv(kDataRootVariable);
        }
    }

    void Clear()
    {
        JuceKestavoLib::MidiAssignmentConfig& config = mController->GetCurrentConfig(false);
        // Removes 16 times 130 possible assignments without asking which exist, and notifies once
        // after the loop instead of at each removal.
        for (int32_t channel = 0; channel < 16; ++channel)
        {
            for (int32_t cc = 0; cc < 130; ++cc)
            {
                config.RemoveCCAssignment(cc, channel);
            }
        }
        mController->NotifyMidiConfigChanged();
    }

    /** Records the menu and picks the entry named in mPicks' front (none: dismissed). */
    int Choose(const juce::PopupMenu& menu)
    {
        mShown = ReadMenu(menu);
        mMenus.push_back(mShown);
        // 0 is also what a JUCE menu gives when it is dismissed.
        if (mPicks.empty())
        {
            return 0;
        }
        const std::string pick = mPicks.front();
        // Taken off the queue before the search, so a name that is not found is not tried again at
        // the next menu.
        mPicks.erase(mPicks.begin());
        for (const MenuEntry& entry : mShown)
        {
            if (entry.text == pick)
            {
                // A disabled entry answers 0, since a user could not choose it either.
                return entry.enabled ? entry.id : 0;
            }
        }
        ADD_FAILURE() << "no entry " << pick;
        return 0;
    }

    // Searches the latest menu only and gives null if the text is absent. The pointer leads into
    // mShown, so it must not be kept beyond the next menu.
    const MenuEntry* Entry(const std::string& text) const
    {
        for (const MenuEntry& entry : mShown)
        {
            if (entry.text == text)
            {
                return &entry;
            }
        }
        return nullptr;
    }

    int32_t P(const char* name) { return static_cast<int32_t>(Id(name)); }

    void Assign(const char* name, int32_t cc, int32_t channel)
    {
        // A fatal failure here ends only this helper; the calling test runs on.
        ASSERT_TRUE(mController->SetMIDICCAssigned(P(name), cc, channel, false, false)) << name;
    }

    /** The configuration's rows from scratch, as the toolbar's publication gives them. */
    void Rebuild() { mController->NotifyMidiConfigChanged(); }

    // at() throws for a row that does not exist, and for a negative number too, which the cast
    // turns into a huge one.
    const MidiAssignmentRow& Row(int32_t i) { return mList->mRows.at(static_cast<size_t>(i)); }

    std::vector<std::string> Column(int32_t column)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < mList->GetNumRows(); ++i)
        {
            texts.push_back(mList->GetCellText(i, column));
        }
        return texts;
    }

    std::vector<int32_t> ParamIds()
    {
        std::vector<int32_t> ids;
        for (const MidiAssignmentRow& row : mList->mRows)
        {
            ids.push_back(row.mParamId);
        }
        return ids;
    }

    /** A secondary click on a row's Control cell. */
    void RightClick(int32_t row)
    {
        // 4 pixels inside the left and top edges of the cell at column index 2.
        const juce::Point<float> at(static_cast<float>(mList->mColumns[2].mX + 4),
                                    static_cast<float>(mList->RowTop(row) + 4));
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at,
                                     juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
                                     0.0f, 0.0f, 0.0f, 0.0f, 0.0f, mList, mList,
                                     juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(),
                                     1, false);
        mList->mouseUp(event);
    }

    /** Lets the message thread run (timers, posted work) until `done` answers true. */
    bool RunMessageThread(const std::function<bool()>& done)
    {
        // While the fixture holds this access the message thread cannot work, so it is given up
        // for the wait.
        mAccess.reset();
        bool answered = false;
        // At most 1000 tries with 5 ms between them, so about 5 s before the answer is false.
        for (int i = 0; i < 1000 && !answered; ++i)
        {
            {
                // Taken only for the question and released before the sleep, or the message thread
                // would get no turn.
                const ScopedMessageThreadAccess access;
                answered = done();
            }
            if (!answered)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // Taken again after a timeout as well, because the rest of the test touches components.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return answered;
    }

    bool RowsSettle()
    {
        return RunMessageThread([this] { return !mList->HasPendingReplacement(); });
    }

    // A member, so the folder is still there while TearDown runs.
    Kestavo::TestSupport::TempFolder mData;
    std::optional<std::string> mSavedDataRoot;
    JucedViewComp* mRoot = nullptr;
    JuceKestavoLib::DeclarativeUI::SmartComponent* mSettings = nullptr;
    MidiAssignmentResultList* mList = nullptr;
    std::vector<MenuEntry> mShown;
    std::vector<std::vector<MenuEntry>> mMenus;
    // Menu texts to choose, next one first; each menu shown uses up one.
    std::vector<std::string> mPicks;
};
} // namespace Kestavo::ZuzevuvEda::MidiAssignmentTest
