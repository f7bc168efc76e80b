// The open dialog of JUCE's own file browser (where no platform dialog is installed), typed into
// with the display's real keyboard (XTest): a name typed without its extension opens the file the
// dialog lists with it, as Return or Open answers.

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "EditorShot.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "XInputTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace
{
using Kestavo::JuceKestavoLib::DeclarativeUI::OpenFileDialogBox;
using Kestavo::XInputTest::DispatchUntil;

/** The first text editor below the component (the browser's name field). */
juce::TextEditor* FindEditor(juce::Component& parent)
{
    for (juce::Component* child : parent.getChildren())
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*>(child);
            editor != nullptr && editor->isShowing() && !editor->isReadOnly())
            return editor;
        if (juce::TextEditor* found = FindEditor(*child))
            return found;
    }
    return nullptr;
}

struct TypedName
{
    const char* typed;
    /** The file Open answers, none when Open stays greyed. */
    const char* opens;
};

constexpr TypedName kTypedNames[] = {
    {"Live Set", "Live Set.kplst"},
    {"Live Set.kplst", "Live Set.kplst"},
    {"Bank", "Bank.zip"},
    {"Nothing", nullptr},
    {"Folder", nullptr},
};

TEST(OpenFileDialogTest, ANameTypedWithoutItsExtensionOpensTheListedFile)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Veltrane::Render::EditorShot shot;
    ASSERT_TRUE(shot.IsOpen());
    ASSERT_TRUE(shot.HasXTest());
    Kestavo::TestSupport::TempFolder folder;
    for (const char* name : {"Live Set.kplst", "Bank.zip", "Notes.txt"})
        std::ofstream((folder.Path() / name).string()) << "x";
    std::filesystem::create_directories(folder.Path() / "Folder");

    for (const TypedName& row : kTypedNames)
    {
        SCOPED_TRACE(row.typed);
        const juce::String filter = "*.kplst;*.zip";
        const juce::WildcardFileFilter files(filter, {}, {});
        juce::FileBrowserComponent browser(juce::FileBrowserComponent::openMode |
                                               juce::FileBrowserComponent::canSelectFiles,
                                           juce::File(folder.Path().string()), &files, nullptr);
        OpenFileDialogBox box("Import", browser, filter);
        ASSERT_NE(box.GetOpenButton(), nullptr);
        int answer = -1;
        box.centreWithDefaultSize();
        box.setVisible(true);
        box.enterModalState(
            true, juce::ModalCallbackFunction::create([&answer](int result) { answer = result; }));
        juce::TextEditor* name = FindEditor(browser);
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(DispatchUntil([&] { return name->isShowing() && box.isOnDesktop(); }, 5000));
        EXPECT_FALSE(box.GetOpenButton()->isEnabled()) << "nothing typed yet";

        // A real click into the name field, then the name typed.
        const juce::Point<int> at = name->getScreenBounds().getCentre();
        ASSERT_TRUE(shot.MovePointer(at.x, at.y));
        ASSERT_TRUE(shot.PressButton(1, true));
        ASSERT_TRUE(shot.PressButton(1, false));
        ASSERT_TRUE(DispatchUntil([&] { return name->hasKeyboardFocus(true); }, 5000));
        ASSERT_TRUE(shot.TypeText(row.typed));
        ASSERT_TRUE(DispatchUntil([&] { return name->getText() == row.typed; }, 5000));
        DispatchUntil([] { return false; }, 100);
        EXPECT_EQ(box.GetOpenButton()->isEnabled(), row.opens != nullptr);
        // What the user sees of it, kept in $VELTRANE_SHOT_DIR when that names a folder.
        if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"); shots != nullptr)
        {
            const juce::Rectangle<int> area = box.getScreenBounds();
            if (const auto image =
                    shot.Grab(area.getX(), area.getY(), area.getWidth(), area.getHeight()))
                Veltrane::Render::EditorShot::WritePpm(
                    *image, std::string(shots) + "/open_dialog_typed_" + row.typed + ".ppm");
        }
        if (row.opens != nullptr)
        {
            EXPECT_EQ(box.GetListedFile().getFileName(), juce::String(row.opens));
            ASSERT_TRUE(shot.TypeNamedKey("Return"));
            EXPECT_TRUE(DispatchUntil([&] { return answer == 1; }, 5000))
                << "Return opens the listed file";
        }
        if (box.isCurrentlyModal())
            box.exitModalState(0);
        DispatchUntil([] { return false; }, 50);
    }
}
} // namespace
