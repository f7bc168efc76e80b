// A dialog answered by a real click of the display's pointer (XTest) on its Ok button, as soon
// as the button shows on the screen: nothing of the toolkit's own lies over a new window. The
// field's label is drawn whole beside its field.

#include "../dialogs/DialogTestSupport.h"
#include "EditorShot.h"
#include "TestXDisplay.h"
#include "widgets/dialogs/OkCancelDialog.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace Kestavo;
using namespace Kestavo::DialogTest;
using JuceKestavoLib::OkCancelDialog;

namespace
{

/** Calls its step every 10 ms from the message loop (a modal run's included) until stopped. */
class Ticker : private juce::Timer
{
public:
    explicit Ticker(std::function<void()> step)
        : mStep(std::move(step))
    {
        startTimer(10);
    }

    ~Ticker() override { stopTimer(); }

    void Stop() { stopTimer(); }

private:
    void timerCallback() override { mStep(); }

    std::function<void()> mStep;
};

/** Whether the screen shows the component as it paints itself, most pixels alike. */
bool ShowsOnScreen(const Veltrane::Render::EditorShot& shot, juce::Component& component)
{
    const juce::Rectangle<int> area = component.getScreenBounds();
    const std::optional<Veltrane::Render::ShotImage> grabbed =
        shot.Grab(area.getX(), area.getY(), area.getWidth(), area.getHeight());
    if (!grabbed || grabbed->mWidth != area.getWidth() || grabbed->mHeight != area.getHeight())
    {
        return false;
    }
    const juce::Image painted = component.createComponentSnapshot(component.getLocalBounds());
    int matching = 0;
    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const uint32_t argb = painted.getPixelAt(x, y).getARGB() & 0x00FFFFFFu;
            matching += Veltrane::Render::ColoursMatch(grabbed->At(x, y), argb, 12) ? 1 : 0;
        }
    }
    // The text's antialiasing differs a little between the two.
    return matching * 100 >= area.getWidth() * area.getHeight() * 80;
}

TEST(DialogClickTest, AClickOnOkAsSoonAsTheWindowShowsAnswersOk)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EditorLook look;
    Veltrane::Render::EditorShot shot;
    ASSERT_TRUE(shot.IsOpen());
    ASSERT_TRUE(shot.HasXTest());

    int okCalls = 0;
    OkCancelDialog dialog(
        "Save As", "Name the curve",
        [&okCalls](KestavoDialog&)
        {
            ++okCalls;
            return true;
        },
        "", "", nullptr, "");
    dialog.AddTextField("Name", "Name", "Cello");

    int clicks = 0;
    bool labelWhole = false;
    // A loaded machine's bound for the button to show and the click to answer it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    Ticker ticker(
        [&]
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                // No answer in time: end the run so the test fails.
                dialog.GetCancelButton().triggerClick();
                return;
            }
            TempDialog* window = dialog.GetWindow();
            if (clicks > 0 || window == nullptr || !window->isShowing() ||
                !ShowsOnScreen(shot, dialog.GetOkButton()))
            {
                return;
            }
            juce::Label& label = dialog.GetFieldLabel(0);
            juce::LookAndFeel& lookAndFeel = label.getLookAndFeel();
            labelWhole =
                lookAndFeel.getLabelFont(label).getStringWidthFloat(label.getText()) +
                    static_cast<float>(lookAndFeel.getLabelBorderSize(label).getLeftAndRight()) <=
                static_cast<float>(label.getWidth());
            const juce::Point<int> centre = dialog.GetOkButton().getScreenBounds().getCentre();
            ++clicks;
            EXPECT_TRUE(shot.Click(centre.x, centre.y));
        });
    EXPECT_EQ(dialog.ShowModal(), 2) << "the Ok button's index";
    ticker.Stop();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(dialog.GetAttributeValue("Name"), "Cello");
    EXPECT_TRUE(labelWhole);
}
} // namespace
