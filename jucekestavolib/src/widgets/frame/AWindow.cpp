/*
 * Builds a titled panel on top of the top-level component: settings are gathered first, the
 * constructor copies them and makes the close button, and the button gets its place once the
 * children are loaded. That loading step also turns the title height into a fraction of the window
 * height, which painting and the text area then use, so the bar scales with later resizes. A click
 * on the close button comes back through the listener callback and closes the window.
 */
#include "widgets/frame/AWindow.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/FrameColour.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The symbol font's cross, U+E905. */
constexpr const char* kCloseGlyph = "\xEE\xA4\x85";
} // namespace

// Sets three colours; the other settings keep their member initialisers, such as a title height of
// 26 and a text x of -1.
AWindowSettings AWindowSettings::Defaults()
{
    const AColour& colours = AColour::GetInstance();
    AWindowSettings settings;
    settings.mTitleBackgroundColour = colours.GetColour("window-title-bg");
    settings.mTitleTextColour = colours.GetColour("window-title-text");
    settings.mTitleSeparatorColour = colours.GetColour("window-title-text-inactive");
    return settings;
}

// The base starts with centring on opening as its sole flag; Create reads the flag attributes
// afterwards. The button is owned by mPendingCloseButton at first, while mCloseButton is a plain
// pointer that stays in use after ownership moves on.
AWindow::AWindow(const std::string& name, const AWindowSettings& settings)
    : ATopLevelComponent(name, kCenterOnOpening)
    , mTitle(settings.mTitle)
    , mTitleHeight(settings.mTitleHeight)
    , mShowCloseButton(settings.mShowCloseButton)
    , mTitleTextX(settings.mTitleTextX)
    , mTitleBackgroundColour(settings.mTitleBackgroundColour)
    , mTitleTextColour(settings.mTitleTextColour)
    , mTitleSeparatorColour(settings.mTitleSeparatorColour)
{
    mPendingCloseButton = std::make_unique<Button>(name + "_Close", false);
    mCloseButton = mPendingCloseButton.get();
    // A size of 0 derives it from the title height: 26 gives max(16, 40) = 40, and 60 gives
    // max(50, 40) = 50.
    const int32_t size = settings.mCloseButtonSize != 0 ? settings.mCloseButtonSize
                                                        : std::max(mTitleHeight - 10, 40);
    mCloseButton->setSize(size, size);
    mCloseButton->SetTextColourInactive(mTitleTextColour);
    mCloseButton->SetTextColourActive(mTitleTextColour);
    mCloseButton->SetTextColour(mTitleTextColour);
    // With a fully transparent title text the hover colour is not applied, so hovering does not
    // bring in the configured colour.
    if (mTitleTextColour.getAlpha() != 0)
    {
        mCloseButton->SetTextColourHover(settings.mCloseButtonHoverColour);
    }
    mCloseButton->SetFont(ALookAndFeel::GetInstance().GetSymbolFont(), false);
    mCloseButton->SetText(kCloseGlyph);
    mCloseButton->SetBackgroundColour(mTitleBackgroundColour);
    mCloseButton->setVisible(mShowCloseButton);
    addChildComponent(mCloseButton);
    mCloseButton->AddListener(this);
    SetBackgroundColour(AColour::GetInstance().GetColour("window-bg"));
    // The argument is inverted with respect to visibility: 0 shows the button and any other number
    // hides it. The flag is stored too, because UpdateAfterChildrenLoading applies it again.
    RegisterSlot<void(int32_t)>("CloseOrOpenCloseButton",
                                [this](int32_t n)
                                {
                                    mShowCloseButton = n == 0;
                                    mCloseButton->setVisible(mShowCloseButton);
                                });
}

// Detaches before members and bases are destroyed, so a button still held by mPendingCloseButton
// is alive here and keeps no pointer to a dying listener.
AWindow::~AWindow()
{
    mCloseButton->RemoveListener(this);
}

// The order matters: the constructor consumes the settings, so they must be complete before it
// runs, while the base attributes need an existing window to be stored in.
std::unique_ptr<AWindow> AWindow::Create(const XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    AWindowSettings settings = AWindowSettings::Defaults();
    ReadAttributes(node, name, shared, settings);
    auto window = std::make_unique<AWindow>(name, settings);
    window->ATopLevelComponent::ReadAttributes(node, name, shared);
    return window;
}

// Each optional read passes the current field as its default, so an absent attribute leaves what
// the caller put there.
void AWindow::ReadAttributes(const XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared, AWindowSettings& settings)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
    settings.mTitle = shared.GetRequiredAttribute("window-title", node, style, name);
    settings.mTitleHeight = ReadOptionalNumberAttribute<int32_t>(
        "title-height", node, style, settings.mTitleHeight, kMaxInt, &constants);
    settings.mShowCloseButton =
        ReadBoolAttribute("show-close-button", node, style, settings.mShowCloseButton, constants);
    settings.mTitleBackgroundColour =
        ReadFrameColour("title-bg-color", node, style, settings.mTitleBackgroundColour, shared);
    settings.mTitleTextColour =
        ReadFrameColour("title-text-color", node, style, settings.mTitleTextColour, shared);
    settings.mCloseButtonHoverColour = ReadFrameColour("close-button-hover-color", node, style,
                                                       settings.mCloseButtonHoverColour, shared);
    settings.mTitleSeparatorColour = ReadFrameColour("title-separator-color", node, style,
                                                     settings.mTitleSeparatorColour, shared);
    const float titleX =
        ReadOptionalNumberAttribute<float>("title-text-x", node, style, settings.mTitleTextX,
                                           std::numeric_limits<float>::max(), &constants);
    // NaN is refused before it is stored. It would fail the "below 0" test for centring, and
    // GetTitleTextArea would then convert it to int, which is undefined.
    if (std::isnan(titleX))
    {
        KESTAVO_THROW("attribute title-text-x out of range: nan");
    }
    settings.mTitleTextX = titleX;
    settings.mCloseButtonSize = ReadOptionalNumberAttribute<int32_t>(
        "close-button-size", node, style, settings.mCloseButtonSize, kMaxInt, &constants);
}

// Runs the base step first, then finishes the button: context, font size, stacking and position.
// It relies on the window's size being set by now, since both the button's x and the title ratio
// come from it.
void AWindow::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    if (GLRenderContext* context = FindRenderContext())
    {
        mCloseButton->SetGLContext(context);
    }
    mCloseButton->setVisible(mShowCloseButton);
    mCloseButton->GetTextPart().SetFontSize(GetTextPart().GetFontSize());
    mCloseButton->SetHitEverywhere(true);
    addChildComponent(mCloseButton);
    // Raises the button above its siblings without taking the keyboard focus.
    mCloseButton->toFront(false);
    // The same margin centres the button vertically in the bar and sets it off from the right
    // edge. For a title height of 60, a button of 50 and a window 400 wide, the margin is 5 and x
    // is 400 - 50 - 5 = 345.
    const int32_t margin = (mTitleHeight - mCloseButton->getHeight()) / 2;
    mCloseButton->setBounds(getWidth() - mCloseButton->getWidth() - margin, margin,
                            mCloseButton->getWidth(), mCloseButton->getHeight());
    // Ownership is handed over once: after release() the pointer is null, so a repeated call does
    // not add the button again.
    if (mPendingCloseButton != nullptr)
    {
        AddSmartChild(mPendingCloseButton.release());
    }
    // A title height of 50 in a window 400 high gives 0.125, so at a height of 800 the bar is
    // drawn 100 high. A window without height gets 0, which avoids the division and leaves no bar.
    mTitleRatio =
        getHeight() > 0 ? static_cast<float>(mTitleHeight) / static_cast<float>(getHeight()) : 0.0f;
}

// Uses the ratio rather than mTitleHeight, to match the bar that PaintSmartComponent fills. With a
// render scale of 2 and a text x of 12, the area of a window 400 wide starts at 24 and is 376
// wide.
juce::Rectangle<int> AWindow::GetTitleTextArea() const
{
    const int titleHeight = static_cast<int>(static_cast<float>(getHeight()) * mTitleRatio);
    if (mTitleTextX < 0.0f)
    {
        return {0, 0, getWidth(), titleHeight};
    }
    const int x = static_cast<int>(GetRenderScale() * mTitleTextX);
    return {x, 0, getWidth() - x, titleHeight};
}

// Paints in layers: the base content, the bar over it, the separator, then the text. Moving the
// base call down would cover the title.
void AWindow::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const float height = static_cast<float>(getHeight());
    const int titleHeight = static_cast<int>(height * mTitleRatio);
    g.setColour(mTitleBackgroundColour);
    g.fillRect(0, 0, getWidth(), titleHeight);
    // A transparent colour turns the separator off. Otherwise it is one pixel high at the bar's
    // lower edge, inset by 16 on both sides: 368 long in a window 400 wide.
    if (mTitleSeparatorColour.getAlpha() != 0)
    {
        g.setColour(mTitleSeparatorColour);
        g.fillRect(16.0f, height * mTitleRatio, static_cast<float>(getWidth() - 32), 1.0f);
    }
    g.setColour(mTitleTextColour);
    g.setFont(GetTextPart().GetFont());
    const juce::Rectangle<int> area = GetTitleTextArea();
    // Must use the same sign test as GetTitleTextArea: a negative x centres the text over the
    // whole bar, any other starts it at the area's left edge.
    const juce::Justification justification(mTitleTextX < 0.0f ? 36 : 33);
    g.drawText(ToJuceString(mTitle), area, justification, true);
}

// The close button is handled here and not passed on; clicks from other components, such as the
// backdrop, go to the base.
void AWindow::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                      const juce::MouseEvent& event)
{
    if (component == mCloseButton)
    {
        CloseComponent();
        return;
    }
    ATopLevelComponent::onSmartComponentClicked(component, event);
}
} // namespace Kestavo::JuceKestavoLib
