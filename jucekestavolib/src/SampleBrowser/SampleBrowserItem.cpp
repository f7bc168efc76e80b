#include "SampleBrowser/SampleBrowserItem.h"

#include "CException.h"
#include "CLog.h"
#include "Preset/IPresetManager.h"
#include "lookandfeel/AFont.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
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
        CLog::Log("gui", LogLevel::Error, "[SampleBrowserItem] ", error.what());
    }
    return {};
}

SampleBrowserItem::SampleBrowserItem(const std::string& name, bool isProtected, bool showLogo,
                                     const SampleRowStyle& style, bool defaultEntry,
                                     const IPresetManager* presetManager)
    : SmartComponent(name)
    , ISmartComponentListener(name)
    , MouseEnterGroup(this)
    , mProtected(isProtected)
    , mDefaultEntry(defaultEntry)
{
    GetTextPart().SetEllipsize(true);
    SetText(DisplayText(name, style.mShowExtension));

    const bool writeFlag = presetManager != nullptr && presetManager->IsSoundDesignMode();
    if (!isProtected || writeFlag)
    {
        mRemoveButton = std::make_unique<Button>(name + "_Remove", false);
        mRemoveButton->SetFont(SampleBrowserIconFont(), true);
        mRemoveButton->SetText(GlyphText(kRemoveGlyph));
        mRemoveButton->AddListener(this);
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

    if (style.mBorderThickness > 0.0f)
    {
        GetBorderPart().SetThickness(style.mBorderThickness);
        SetBorder(true);
    }
    if (style.mRoundedCornerSize > 0.0f)
    {
        SetRoundedCorners(15);
        SetRoundedCornersSize(style.mRoundedCornerSize / GetRenderScale());
    }

    int removeWidth = 0;
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->SetHitEverywhere(true);
        mRemoveButton->SetTextColourHover(style.mTextColour);
        mRemoveButton->SetTextColourActive(style.mTextColour);
        mRemoveButton->SetTextColourInactive(style.mTextColour.withAlpha(static_cast<uint8_t>(26)));
        mRemoveButton->ApplyStateColours(mRemoveButton->GetToggleState());
        removeWidth = mRemoveButton->getWidth();
    }

    int logoWidth = 0;
    if (mLogo != nullptr)
    {
        mLogo->SetTextColour(style.mTextColour);
        logoWidth = static_cast<int>(static_cast<float>(getHeight()) * 0.9f);
    }

    const juce::Rectangle<float> text = GetTextPart().GetRelativeBounds();
    const int x = style.mTextX + logoWidth;
    const int width = std::max(0, getWidth() - style.mTextX - logoWidth - removeWidth);
    GetTextPart().SetRelativeBounds(juce::Rectangle<float>(
        static_cast<float>(x), text.getY(), static_cast<float>(width), text.getHeight()));
    repaint();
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
        mRemoveButton->SetTextColourHover(textColour);
        mRemoveButton->SetTextColourActive(textColour);
        mRemoveButton->SetTextColourInactive(textColour.withAlpha(static_cast<uint8_t>(178)));
        mRemoveButton->ApplyStateColours(mRemoveButton->GetToggleState());
    }
    SetBorderColour(borderColour);
}

void SampleBrowserItem::GrabFocusSavingWish()
{
    if (hasKeyboardFocus(false))
    {
        return;
    }
    mSavedFocusWish = getWantsKeyboardFocus() && isEnabled();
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
    const int w = getWidth();
    const int h = getHeight();
    const float textSize = static_cast<float>(h) * 0.6f;
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->setBounds(w - h, 0, h, h);
        mRemoveButton->GetTextPart().SetFontSize(textSize);
    }
    if (mLogo != nullptr)
    {
        mLogo->setBounds(0, 0, h, h);
        mLogo->GetTextPart().SetFontSize(textSize);
    }
}

void SampleBrowserItem::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent&)
{
    if (component != nullptr && component == mRemoveButton.get() && mContainer != nullptr)
    {
        mContainer->RequestItemDeletion(*this);
    }
}

void SampleBrowserItem::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == nullptr || component != mRemoveButton.get())
    {
        return;
    }
    // Someone else destroys it: forget it without deleting it twice.
    mRemoveButton->RemoveListener(this);
    removeChildComponent(mRemoveButton.get());
    [[maybe_unused]] Button* released = mRemoveButton.release();
}

void SampleBrowserItem::OnMouseEnterGroup(const juce::MouseEvent&)
{
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->setVisible(true);
    }
    SetForcedHover(true);
    repaint();
    GrabFocusSavingWish();
}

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
