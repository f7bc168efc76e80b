#include "SampleBrowser/NewSampleBrowserItem.h"

#include "Preset/IPresetManager.h"
#include "SampleBrowser/SampleBrowserItem.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <filesystem>

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::unique_ptr<DeclarativeUI::SmartComponent> MakeRowGlyph(const std::string& name,
                                                            const std::string& glyph)
{
    auto icon = std::make_unique<DeclarativeUI::SmartComponent>(name);
    icon->SetFont(SampleBrowserIconFont(), true);
    icon->SetText(glyph);
    return icon;
}
} // namespace

NewSampleBrowserItem::NewSampleBrowserItem(const std::string& name, bool readOnly, bool bankLogo,
                                           const SampleItemStyle& style, bool noneItem, bool folder,
                                           bool explorerMode, const IPresetManager* presetManager)
    : SmartComponent(name)
    , ISmartComponentListener(name)
    , MouseEnterGroup(this)
    , mReadOnly(readOnly)
    , mNoneItem(noneItem)
    , mFolder(folder)
{
    if (!GetTextPart().GetEllipsize())
    {
        GetTextPart().SetEllipsize(true);
        repaint();
    }
    SetText(ShownText(name, style.mFresh));

    const bool writeFlag = presetManager != nullptr && presetManager->IsSoundDesignMode();
    if (!explorerMode && (!readOnly || writeFlag))
    {
        mRemoveButton = std::make_unique<Button>(name + "_Remove", false);
        mRemoveButton->SetFont(SampleBrowserIconFont(), true);
        mRemoveButton->SetText(kRemoveGlyph);
        mRemoveButton->SetHitEverywhere(true);
        mRemoveButton->AddListener(this);
        addChildComponent(mRemoveButton.get());
    }
    if (!style.mDisplayIcon)
    {
        return;
    }
    if (!explorerMode)
    {
        std::string glyph = style.mSampleGlyph;
        if (folder)
        {
            glyph = bankLogo ? (readOnly ? kFactoryBankGlyph : kUserBankGlyph) : style.mFolderGlyph;
        }
        mLogo = MakeRowGlyph(name + "_Logo", glyph);
        addAndMakeVisible(mLogo.get());
        return;
    }
    mExplorerIcon =
        MakeRowGlyph(name + "_ExplorerIcon", folder ? style.mFolderGlyph : style.mSampleGlyph);
    mExplorerIcon->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(mExplorerIcon.get());
    mFolderIcon = MakeRowGlyph(name + "_FolderIcon", folder ? kClosedFolderGlyph : "");
    mFolderIcon->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(mFolderIcon.get());
}

NewSampleBrowserItem::~NewSampleBrowserItem()
{
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->RemoveListener(this);
        removeChildComponent(mRemoveButton.get());
        mRemoveButton.reset();
    }
    for (std::unique_ptr<DeclarativeUI::SmartComponent>* icon :
         {&mLogo, &mExplorerIcon, &mFolderIcon})
    {
        if (*icon != nullptr)
        {
            removeChildComponent(icon->get());
            icon->reset();
        }
    }
}

std::string NewSampleBrowserItem::ShownText(std::string_view name, bool withExtension)
{
    const std::filesystem::path path{std::string(name)};
    return withExtension ? path.filename().string() : path.stem().string();
}

void NewSampleBrowserItem::ApplyRemoveColours(juce::Colour colour, uint8_t offAlpha)
{
    if (mRemoveButton == nullptr)
    {
        return;
    }
    mRemoveButton->SetTextColourHover(colour);
    mRemoveButton->SetTextColourActive(colour);
    mRemoveButton->SetTextColourInactive(colour.withAlpha(offAlpha));
    mRemoveButton->ApplyStateColours(mRemoveButton->GetToggleState());
}

void NewSampleBrowserItem::ApplyStyle(const SampleItemStyle& style)
{
    GetBackground().SetColour(style.mFillColour);
    SetTextColour(style.mTextColour);
    SetFont(style.mFont, false);
    GetTextPart().SetFontSize(style.mFontSize * style.mRenderScale);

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
    if (style.mCornerSize > 0.0f)
    {
        // Set* compare before they store and repaint.
        SetRoundedCorners(15);
        const float glScale = GetRenderScale();
        SetRoundedCornersSize(style.mCornerSize / (glScale > 0.0f ? glScale : 1.0f));
    }

    ApplyRemoveColours(style.mTextColour, 26);
    const int h = getHeight();
    int iconWidth = 0;
    if (mLogo != nullptr)
    {
        mLogo->SetTextColour(style.mTextColour);
        iconWidth = static_cast<int>(h * (mFolder ? 0.9 : 0.4));
    }
    if (mExplorerIcon != nullptr)
    {
        mExplorerIcon->SetTextColour(style.mTextColour);
    }
    if (mFolderIcon != nullptr)
    {
        mFolderIcon->SetTextColour(style.mTextColour);
        iconWidth = static_cast<int>(h * (mFolder ? 0.8 : 0.4));
    }
    const int removeWidth = mRemoveButton != nullptr ? mRemoveButton->getWidth() : 0;
    const juce::Rectangle<float> text = GetTextPart().GetRelativeBounds();
    const int x = style.mTextLeftOffset + iconWidth;
    const int width = std::max(0, getWidth() - iconWidth - removeWidth - style.mTextLeftOffset);
    GetTextPart().SetRelativeBounds(juce::Rectangle<float>(
        static_cast<float>(x), text.getY(), static_cast<float>(width), text.getHeight()));
    repaint();
}

void NewSampleBrowserItem::SetTextColour(juce::Colour colour)
{
    SmartComponent::SetTextColour(colour);
    if (mLogo != nullptr)
    {
        mLogo->SetTextColour(colour);
    }
    if (mExplorerIcon != nullptr)
    {
        mExplorerIcon->SetTextColour(colour);
    }
    ApplyRemoveColours(colour, 178);
}

void NewSampleBrowserItem::SetColours(juce::Colour text, juce::Colour border, juce::Colour fill,
                                      juce::Colour hover)
{
    SetTextColour(text);
    SetBorderColour(border);
    SetBackgroundColour(fill);
    SetHoverColour(hover);
}

void NewSampleBrowserItem::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int w = getWidth();
    const int h = getHeight();
    const float glyphSize = static_cast<float>(h) * 0.6f;
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->setBounds(w - h, 0, h, h);
        mRemoveButton->GetTextPart().SetFontSize(glyphSize);
    }
    if (mLogo != nullptr)
    {
        mLogo->setBounds(0, 0, h, h);
        mLogo->GetTextPart().SetFontSize(glyphSize);
    }
    if (mExplorerIcon != nullptr)
    {
        mExplorerIcon->setBounds(mFolder ? h / 2 : 0, 0, h, h);
        mExplorerIcon->GetTextPart().SetFontSize(glyphSize);
    }
    if (mFolderIcon != nullptr)
    {
        mFolderIcon->setBounds(0, 0, h, h);
        mFolderIcon->GetTextPart().SetFontSize(static_cast<float>(h) * 0.4f);
    }
}

void NewSampleBrowserItem::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                   const juce::MouseEvent&)
{
    if (component != nullptr && component == mRemoveButton.get() && mContainer != nullptr)
    {
        mContainer->RequestItemDeletion(*this);
    }
}

void NewSampleBrowserItem::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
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

void NewSampleBrowserItem::OnMouseEnterGroup(const juce::MouseEvent&)
{
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->ShowComponent();
    }
    SetForcedHover(true);
    repaint();
}

void NewSampleBrowserItem::OnMouseExitGroup(const juce::MouseEvent&)
{
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->HideComponent();
    }
    SetForcedHover(false);
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
