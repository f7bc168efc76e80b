/*
 * Checks the two looks of the preset editing page: a title naming the edited part with an icon, or
 * a parameter's value over its name. AddPage builds the page by hand, and the tests then call its
 * slots as incoming signals would. Active control, active parameter and stored values together
 * decide the two text lines, which are read directly and as the bytes of the displayed message.
 * The same choice of look decides whether the page takes the encoder.
 */
#include "Midi/Controllers/Tessaro3/TQR3EditPresetScreen.h"

#include "LogCapture.h"
#include "Midi/Controllers/SysexShared.h"
#include "SysexTestComponents.h"
#include "Tessaro3TestScreens.h"
#include "xml_tools.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::SlotOf;

class TQR3EditPresetScreenTest : public ::testing::Test, protected Testing::ScreenFixture
{
protected:
    /** A ready page built from its description: title line in 0xFF00BCFA, value line in white. */
    TQR3EditPresetScreen& AddPage()
    {
        // Kept in a member so that the parsed nodes stay valid after this method returns.
        mDocument = ParseXmlString("<tqr3_edit_preset title='Edit' text-l1='Edit' "
                                   "color-l1='#FF00BCFA' color-l2='#FFFFFFFF'/>");
        // The tree takes over the page and AddChild hands back a base pointer. The static cast
        // holds because the object was created as this type in the same expression.
        auto* page = static_cast<TQR3EditPresetScreen*>(
            mRoot.AddChild(std::make_unique<TQR3EditPresetScreen>("Edit", &mManager)));
        // Without a builder the build steps have to be called here, attributes first, before the
        // page is told that it and its children are finished.
        page->SetScreenAttributes(mDocument->mFirstNode, mShared);
        page->OnBuildFinished(mShared);
        page->OnChildrenBuilt();
        return *page;
    }

    SysexShared mShared;
    std::unique_ptr<XmlDocument> mDocument;
};

TEST_F(TQR3EditPresetScreenTest, TitleOfEachControl)
{
    TQR3EditPresetScreen& page = AddPage();
    auto setControl = SlotOf<void(int)>(page, "SetActiveControl");
    // Controls count from 0: 0 is part 1, 1 is part 2 and 2 is the master.
    setControl(2);
    EXPECT_EQ(page.GetLine(0).mText, "EDIT PRESET");
    EXPECT_TRUE(page.GetLine(0).mHasColour);
    EXPECT_EQ(page.GetLine(1).mText, "EDITING MASTER");
    EXPECT_FALSE(page.GetLine(1).mHasColour);
    EXPECT_EQ(page.GetLeftIcon(), std::optional<uint16_t>(77));
    // In the message below 4d is icon 77, and 0xFF00BCFA travels as 01 5d 7c: 0xBC is 188, and 1 +
    // 188 * 126 / 255 gives 93, or 5d. A channel of 0 becomes 1, so it cannot be mistaken for the
    // 00 that ends a field.
    EXPECT_FALSE(page.IsValueMode());
    // 16: the title icon on the left; line 1 "EDIT PRESET" in the description's colour.
    EXPECT_EQ(DisplayedNow(page), "10 00 45 44 49 54 20 50 52 45 53 45 54 00 01 01 00 02 01 5d 7c "
                                  "00 03 45 44 49 54 49 4e 47 20 4d 41 53 54 45 52 00 04 00 00 06 "
                                  "4d 00");
    setControl(1);
    EXPECT_EQ(page.GetLine(1).mText, "EDITING PART 2");
    setControl(0);
    EXPECT_EQ(page.GetLine(1).mText, "EDITING PART 1");
}

TEST_F(TQR3EditPresetScreenTest, ValueOverTheParameterName)
{
    TQR3EditPresetScreen& page = AddPage();
    SlotOf<void(int)>(page, "SetActiveControl")(2);
    // The active parameter counts from 1, whereas the last argument of SetParamValue counts from
    // 0. Active parameter 3 therefore matches values sent for index 2; index 1 would belong to
    // active parameter 2 and is ignored below.
    SlotOf<void(int, int)>(page, "SetControlActiveParam")(2, 3);
    auto setValue = SlotOf<void(const std::string&, int, int)>(page, "SetParamValue");
    setValue("+2 dB", 2, 2);
    EXPECT_TRUE(page.IsValueMode());
    EXPECT_EQ(page.GetLeftIcon(), std::nullopt);
    // 14: "+2 dB" without colour over "TREBLE" in the value line's colour.
    EXPECT_EQ(DisplayedNow(page),
              "0e 00 2b 32 20 64 42 00 01 00 00 03 54 52 45 42 4c 45 00 04 01 00 05 7f 7f 7f 00");

    setValue("-4 dB", 2, 1); // another parameter of the control
    EXPECT_EQ(page.GetLine(0).mText, "+2 dB");
    EXPECT_EQ(page.GetControlValueText(2), "+2 dB");

    SlotOf<void(int, int)>(page, "SetControlActiveParam")(0, 1);
    setValue("L20\nmore", 0, 0); // a control that is not the active one
    // The full text is stored for the inactive control, line break included; the cut to "L20"
    // happens only when it is shown.
    EXPECT_EQ(page.GetControlValueText(0), "L20\nmore");
    EXPECT_EQ(page.GetLine(0).mText, "+2 dB");
    SlotOf<void(int)>(page, "SetActiveControl")(0);
    EXPECT_EQ(page.GetLine(0).mText, "L20");
    EXPECT_EQ(page.GetLine(1).mText, "PAN");
}

TEST_F(TQR3EditPresetScreenTest, OutOfRangeControlsAndParametersAreLoggedAndIgnored)
{
    TQR3EditPresetScreen& page = AddPage();
    TestSupport::LogCapture capture;
    auto setControl = SlotOf<void(int)>(page, "SetActiveControl");
    auto setParam = SlotOf<void(int, int)>(page, "SetControlActiveParam");
    // Sets known good values first, so that the refused calls below can be seen to leave control 1
    // and parameter 2 in place.
    setControl(1);
    setParam(1, 2);
    setParam(1, 5); // passes the check, changes nothing, shows again
    EXPECT_EQ(page.GetControlActiveParam(1), 2);
    EXPECT_EQ(page.GetLine(1).mText, "VOLUME");
    EXPECT_FALSE(capture.Contains("Trying to"));

    // 6 is the first parameter number refused, and valid controls run from 0 to 2. Each refused
    // call logs its own text with the offending number.
    setParam(1, 6);
    setParam(-1, 1);
    setControl(3);
    setControl(-1);
    EXPECT_EQ(page.GetActiveControl(), 1);
    EXPECT_EQ(page.GetControlActiveParam(1), 2);
    for (const char* text :
         {"[SYXML] TQR3 Param Control Screen Edit - Trying to set an active parameter that does "
          "not exists 6 for control 1",
          "[SYXML] TQR3 Param Control Screen Edit - Trying to set an active parameter that does "
          "not exists 1 for control -1",
          "[SYXML] TQR3 Param Control Screen Edit - Trying to update the active control with a non "
          "existing value 3",
          "[SYXML] TQR3 Param Control Screen Edit - Trying to update the active control with a non "
          "existing value -1"})
    {
        EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error, text)) << capture.Dump();
    }
    SlotOf<void(const std::string&, int, int)>(page, "SetParamValue")("x", 7, 4);
    EXPECT_EQ(page.GetControlValueText(7), "");
    // For a control that does not exist the getter returns kParamCount instead of a parameter
    // number.
    EXPECT_EQ(page.GetControlActiveParam(7), TQR3ParamControlScreen::kParamCount);
    // Names exist for numbers 1 to 4 of the master; 0, which stands for no parameter, and 5 both
    // give an empty string.
    EXPECT_EQ(page.GetParamName(2, 5), "");
    EXPECT_EQ(page.GetParamName(0, 0), "");
    EXPECT_EQ(page.GetParamName(2, 4), "VOLUME");
}

TEST_F(TQR3EditPresetScreenTest, EncoderIsTakenOnlyWhileTheTitleShows)
{
    TQR3EditPresetScreen& page = AddPage();
    const HardwareEvent turn{HardwareEvent::BrowseStep{1, 0.0f}};
    const HardwareEvent push{HardwareEvent::Validate{true}};
    const HardwareEvent button{HardwareEvent::ScreenButton{2, true}};
    // With the title showing, turn and push are swallowed without sending anything, so they do not
    // reach whatever else listens to the encoder. Screen buttons are passed on.
    EXPECT_TRUE(page.HandleHardwareEvent(&turn));
    EXPECT_TRUE(page.HandleHardwareEvent(&push));
    EXPECT_FALSE(page.HandleHardwareEvent(&button));
    EXPECT_TRUE(Sent().empty());

    // Choosing a parameter is enough to end the title, even though no value has arrived yet; from
    // here on the page leaves the encoder to others.
    SlotOf<void(int, int)>(page, "SetControlActiveParam")(0, 1);
    EXPECT_FALSE(page.HandleHardwareEvent(&turn));
    EXPECT_FALSE(page.HandleHardwareEvent(&push));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
