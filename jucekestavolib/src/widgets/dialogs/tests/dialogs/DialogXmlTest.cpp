/*
 * Feeds GUI XML to the UI builder and checks the dialogs that come out: which attributes reach
 * them, the defaults for absent ones, and how the built dialogs open and close. The fixture
 * registers the dialog creators up front; tests then build, fetch a dialog by the title in its
 * XML, and inspect or run it. Showing a non-modal dialog returns at once and needs PumpMessages to
 * go on, while ShowModal blocks, so its click has to come from Steps.
 */
#include "CException.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DialogTestSupport.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/OkCancelDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <typeinfo>

using namespace Kestavo;
using namespace Kestavo::DialogTest;
using JuceKestavoLib::OkCancelDialog;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
// Dialogs built from GUI XML by the UI builder's widget factory, with the dialog library's
// creators registered as the editor registers them.
class DialogXmlTest : public ::testing::Test
{
protected:
    DialogXmlTest()
    {
        mRoot.setBounds(0, 0, 800, 600);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterDialogWidgets(mBuilder.GetCreatorCatalogue());
    }

    template <class T> T& Get(const std::string& name)
    {
        T* found = dynamic_cast<T*>(mBuilder.Find(name));
        if (found == nullptr)
        {
            // Throws for a missing name as well as for a wrong type, so a test stops here and no
            // null reference is used.
            throw std::runtime_error("no " + std::string(typeid(T).name()) + " named " + name);
        }
        return *found;
    }

    /** The build's failure text without its throw site. */
    std::string BuildError(const std::string& xml)
    {
        try
        {
            mBuilder.Build(xml);
        }
        catch (const CException& error)
        {
            std::string text = error.what();
            // Cuts at the last parenthesis, where the throw site begins; the first would be wrong,
            // since "Attribute (window-title) required not defined" has its own. Without a
            // parenthesis rfind gives npos and the text stays whole.
            return text.substr(0, text.rfind('('));
        }
        return {};
    }

    // Order matters: JUCE starts first, then the look-and-feel, then the components. Destruction
    // runs the other way round, with the builder gone before the root it was given.
    juce::ScopedJuceInitialiser_GUI mGui;
    EditorLook mLook;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
};

struct NumberCase
{
    const char* mText;
    // Expected of both padding-w and edit-length. 99999999999 is above 2147483647 and stops at
    // that limit instead of wrapping.
    int32_t mValue;
};

// Leading digits as atoi reads them in the C locale.
const NumberCase kNumberCases[] = {
    {"42", 42},
    {"  7px", 7},
    {"+12", 12},
    {"abc", 0},
    {"", 0},
    {"3.9", 3},
    {"99999999999", std::numeric_limits<int32_t>::max()},
};
} // namespace

TEST_F(DialogXmlTest, ADialogTakesItsElementsAttributesAndWaitsHidden)
{
    // The three dialogs cover darkening-parent as true, absent and false, and the second leaves
    // out the optional attributes to show their defaults.
    mBuilder.Build(R"(<gui>
        <dialog title="Rename" window-title="Rename the curve" x="0" y="0" w="400" h="150"
                padding-w="60" edit-length="24" darkening-parent="true" modal="false">
            <smartcomponent title="Rename Art" x="10" y="10" w="20" h="20"/>
        </dialog>
        <dialog title="Plain" window-title="Plain" x="0" y="0" w="300" h="100"/>
        <dialog title="Clear" window-title="Clear" x="0" y="0" w="300" h="100"
                darkening-parent="false"/>
    </gui>)");
    auto& dialog = Get<KestavoDialog>("Rename");
    EXPECT_EQ(dialog.GetTitle(), "Rename the curve");
    EXPECT_EQ(dialog.GetFieldInset(), 60);
    EXPECT_EQ(dialog.GetTextLengthLimit(), 24);
    EXPECT_FALSE(dialog.IsModal());
    EXPECT_TRUE(dialog.IsAlwaysOnTop()) << "nothing sets the shared dialog flag";
    EXPECT_EQ(dialog.GetAnchor(), &mRoot);
    EXPECT_EQ(dialog.getWidth(), 400);
    EXPECT_EQ(dialog.getHeight(), 150);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(dialog.FindChildByName("Rename Art", false), nullptr);
    EXPECT_EQ(dialog.GetBackdrop().GetGLOverlayColour().getARGB(), 0x80000000u);
    EXPECT_EQ(dialog.GetBackdrop().getParentComponent(), &mRoot);

    auto& plain = Get<KestavoDialog>("Plain");
    EXPECT_TRUE(plain.IsModal());
    EXPECT_EQ(plain.GetFieldInset(), 100);
    EXPECT_EQ(plain.GetTextLengthLimit(), 128);
    // Taken from a fresh component rather than written as a number: without the attribute the
    // overlay keeps the colour a SmartComponent starts with, which makes absence a third case
    // beside true and false.
    const juce::Colour untouched = SmartComponent("Any").GetGLOverlayColour();
    EXPECT_EQ(plain.GetBackdrop().GetGLOverlayColour(), untouched);

    auto& clear = Get<KestavoDialog>("Clear");
    EXPECT_EQ(clear.GetBackdrop().GetGLOverlayColour().getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(clear.GetBackdrop().getParentComponent(), &mRoot) << "present, only transparent";
}

TEST_F(DialogXmlTest, InsetAndLengthAreReadAsLeadingDigits)
{
    for (const NumberCase& row : kNumberCases)
    {
        SCOPED_TRACE(row.mText);
        // Each row has its own root and builder, so Find("D") cannot return the dialog of an
        // earlier row.
        SmartComponent root("Root");
        root.setBounds(0, 0, 800, 600);
        TestSupport::TestUiBuilder builder(root);
        JuceKestavoLib::RegisterDialogWidgets(builder.GetCreatorCatalogue());
        builder.Build(
            std::string(R"(<gui><dialog title="D" window-title="D" x="0" y="0" w="300" h="100" )") +
            "padding-w=\"" + row.mText + "\" edit-length=\"" + row.mText + "\"/></gui>");
        auto* dialog = dynamic_cast<KestavoDialog*>(builder.Find("D"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetFieldInset(), row.mValue);
        EXPECT_EQ(dialog->GetTextLengthLimit(), row.mValue);
    }
}

TEST_F(DialogXmlTest, ADialogWithoutWindowTitleFailsTheBuild)
{
    EXPECT_EQ(BuildError(R"(<gui><dialog title="D" w="300" h="100"/></gui>)"),
              "Attribute (window-title) required not defined");
    TestSupport::TestUiBuilder other(mRoot);
    JuceKestavoLib::RegisterDialogWidgets(other.GetCreatorCatalogue());
    try
    {
        other.Build(R"(<gui><okcanceldialog title="O" label="Sure?"/></gui>)");
        FAIL() << "built";
    }
    catch (const CException& error)
    {
        // The text goes on with the throw site after the parenthesis, so just the stable beginning
        // is compared.
        EXPECT_THAT(error.what(),
                    ::testing::StartsWith("Attribute (window-title) required not defined("));
    }
}

TEST_F(DialogXmlTest, ANonModalDialogOpensOnOpenComponentAndClosesOnCloseComponent)
{
    mBuilder.Build(R"(<gui>
        <dialog title="Tools" window-title="Tools" x="0" y="0" w="300" h="100" modal="false"/>
    </gui>)");
    auto& dialog = Get<KestavoDialog>("Tools");
    // The callback both closes the dialog and answers true; the counts of one below show that the
    // closing is still signalled once.
    dialog.AddButton("Close",
                     [](KestavoDialog& d)
                     {
                         d.CloseComponent();
                         return true;
                     });
    // Connected before the dialog is shown, or the IsVisible signal would be missed.
    SignalCounter signals(dialog, {"IsVisible", "IsNotVisible", "ButtonClosePressed"});
    dialog.ShowComponent();
    ASSERT_TRUE(IsOpen(dialog)) << "returns at once, shown";
    EXPECT_TRUE(dialog.GetBackdrop().isVisible());
    EXPECT_EQ(dialog.GetBackdrop().getBounds(), mRoot.getLocalBounds());
    dialog.GetButton(0).triggerClick();
    // triggerClick just posts the click. The first turn handles it; the second handles a teardown
    // that was posted behind the first turn's marker.
    PumpMessages();
    PumpMessages();
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_FALSE(dialog.GetBackdrop().isVisible());
    EXPECT_EQ(signals.Count("IsVisible"), 1);
    EXPECT_EQ(signals.Count("IsNotVisible"), 1);
    EXPECT_EQ(signals.Count("ButtonClosePressed"), 1);
}

TEST_F(DialogXmlTest, AnOkCancelDialogReadsItsTitleAndDescriptionAndRunsModally)
{
    mBuilder.Build(R"(<gui>
        <okcanceldialog title="Confirm" window-title="Delete preset" label="Delete it for good?"
                        x="0" y="0" w="600" h="130"/>
    </gui>)");
    auto& dialog = Get<OkCancelDialog>("Confirm");
    EXPECT_EQ(dialog.GetTitle(), "Delete preset");
    EXPECT_EQ(dialog.GetDescription().getText(), "Delete it for good?");
    EXPECT_EQ(dialog.GetAnchor(), nullptr);
    EXPECT_FALSE(dialog.isVisible());
    std::string title;
    // The steps must exist before ShowModal, which does not return until the dialog has closed.
    // The window's name is read inside the run, while there is a window.
    Steps steps({[&]
                 {
                     title = dialog.GetWindow()->getName().toStdString();
                     dialog.GetOkButton().triggerClick();
                 }});
    EXPECT_EQ(dialog.ShowModal(), 2);
    EXPECT_EQ(title, "Delete preset");
}
