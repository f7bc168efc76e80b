/*
 * Builds, styles and lays out one row of a sample browser list. The constructor creates the
 * optional remove button and logo, LayoutChildren puts them at the row's two ends, and ApplyStyle
 * then reserves room for them beside the text. ApplyStyle reads the current height and button
 * width, so the row needs its size first. Entering the hover group reveals the button and takes
 * the keyboard focus, and losing the focus restores the row's earlier focus setting.
 */
#include "SampleBrowser/SampleBrowserItem.h"

#include "CException.h"
#include "CLog.h"
#include "Preset/IPresetManager.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "lookandfeel/AFont.h"
#include "widgets/frame/buttons/Button.h"

#include <filesystem>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A code point of the symbol font as UTF-8. */
std::string GlyphText(juce::juce_wchar glyph)
{
    return juce::String::charToString(glyph).toStdString();
}
} // namespace

juce::Font SampleBrowserIconFont()
{
    try
    {
        return AFont::GetInstance().GetFont("Kestavo.ttf");
    }
    catch (const std::exception& error)
    {
        // A font that cannot be loaded must not stop a row from being built, so the error ends
        // here and a default font is returned.
        CLog::Log("gui", LogLevel::Error, "[SampleBrowserItem] ", error.what());
    }
    return {};
}

SampleBrowserItem::SampleBrowserItem(const std::string& name, bool isProtected, bool showLogo,
                                     const SampleRowStyle& style, bool defaultEntry,
                                     const IPresetManager* presetManager)
    : SmartComponent(name)
    , SampleRowButtonListener(name)
    , MouseEnterGroup(this)
    , mProtected(isProtected)
    , mDefaultEntry(defaultEntry)
{
    GetTextPart().SetEllipsize(true);
    SetText(DisplayText(name, style.mShowExtension));

    // A null preset manager counts as the flag being off. With the flag on, a protected row can
    // have both a remove button and a logo.
    const bool writeFlag = presetManager != nullptr && presetManager->IsSoundDesignMode();
    if (!isProtected || writeFlag)
    {
        mRemoveButton = std::make_unique<Button>(name + "_Remove", false);
        mRemoveButton->SetFont(SampleBrowserIconFont(), true);
        mRemoveButton->SetText(GlyphText(kRemoveGlyph));
        mRemoveButton->AddListener(this);
        // Added without being made visible: the button stays hidden until OnMouseEnterGroup shows
        // it.
        addChildComponent(mRemoveButton.get());
    }
    if (isProtected && showLogo)
    {
        mLogo = std::make_unique<SmartComponent>(name + "_Logo");
        mLogo->SetFont(SampleBrowserIconFont(), true);
        mLogo->SetText(GlyphText(kLogoGlyph));
        // A click on the logo chooses the row.
        mLogo->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(mLogo.get());
    }
}

SampleBrowserItem::~SampleBrowserItem()
{
    // The children are unhooked and detached while the row is still whole; members are destroyed
    // before the base classes, which would otherwise still list them as children.
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->RemoveListener(this);
        removeChildComponent(mRemoveButton.get());
        mRemoveButton.reset();
    }
    if (mLogo != nullptr)
    {
        removeChildComponent(mLogo.get());
        mLogo.reset();
    }
}

std::string SampleBrowserItem::DisplayText(std::string_view name, bool showExtension)
{
    const std::filesystem::path path{std::string(name)};
    return showExtension ? path.filename().string() : path.stem().string();
}

void SampleBrowserItem::ApplyStyle(const SampleRowStyle& style)
{
    SetTextColour(style.mTextColour);
    SetFont(style.mFont, true);

    if (GetTextPart().GetJustification() != style.mJustification)
    {
        GetTextPart().SetJustification(style.mJustification);
        repaint();
    }

    SetHoverColour(style.mHoverColour);

    ApplyRowBorder(*this, style.mBorderThickness);
    if (style.mRoundedCornerSize > 0.0f)
    {
        SetRoundedCorners(15);
        // The style holds pixels at the render scale, so a size of 10 at scale 2 becomes 5 in the
        // row's own units.
        SetRoundedCornersSize(style.mRoundedCornerSize / GetRenderScale());
    }

    int removeWidth = 0;
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->SetHitEverywhere(true);
        ColourRemoveButton(*mRemoveButton, style.mTextColour, 26);
        removeWidth = mRemoveButton->getWidth();
    }

    int logoWidth = 0;
    if (mLogo != nullptr)
    {
        mLogo->SetTextColour(style.mTextColour);
        // The logo takes 90 percent of the row height, cut to a whole number: a height of 24 gives
        // 21.
        logoWidth = static_cast<int>(static_cast<float>(getHeight()) * 0.9f);
    }

    PlaceRowText(*this, style.mTextLeftOffset, logoWidth, removeWidth);
}

void SampleBrowserItem::SetColours(juce::Colour textColour, juce::Colour borderColour)
{
    SetTextColour(textColour);
    if (mLogo != nullptr)
    {
        mLogo->SetTextColour(textColour);
    }
    if (mRemoveButton != nullptr)
    {
        ColourRemoveButton(*mRemoveButton, textColour, 178);
    }
    SetBorderColour(borderColour);
}

void SampleBrowserItem::GrabFocusSavingWish()
{
    // A second grab while focused would save the `true` set below as the row's own wish, and
    // focusLost could then never restore the original value.
    if (hasKeyboardFocus(false))
    {
        return;
    }
    mSavedFocusWish = getWantsKeyboardFocus() && isEnabled();
    // JUCE gives the focus only to a component that wants it, so this has to precede the grab.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void SampleBrowserItem::focusLost(FocusChangeType cause)
{
    SmartComponent::focusLost(cause);
    setWantsKeyboardFocus(mSavedFocusWish);
}

void SampleBrowserItem::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int h = getHeight();
    // The button gets a square at the right end: a row 200 wide and 24 high places it at x = 176.
    // Either pointer may be null here, so PlaceRowGlyph has to accept that.
    PlaceRowGlyph(mRemoveButton.get(), getWidth() - h, h);
    PlaceRowGlyph(mLogo.get(), 0, h);
}

void SampleBrowserItem::OnMouseEnterGroup(const juce::MouseEvent&)
{
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->setVisible(true);
    }
    // The hover look is forced so that it lasts while the mouse is over a child such as the remove
    // button.
    SetForcedHover(true);
    repaint();
    GrabFocusSavingWish();
}

// The focus is not given up here; the saved wish is restored later, when focusLost runs.
void SampleBrowserItem::OnMouseExitGroup(const juce::MouseEvent&)
{
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->setVisible(false);
    }
    SetForcedHover(false);
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
