/*
 * Builds and styles one row of the browser's lists, either a folder or a sample. The constructor
 * settles which child glyphs and buttons the row has; the other methods read a null pointer as
 * "this row has none". Styling colours the children and reserves text space for them, layout
 * places them from the row's height, and the mouse group callbacks show or hide the remove button.
 * The row owns its children and detaches them before they are destroyed.
 */
#include "SampleBrowser/NewSampleBrowserItem.h"

#include "Preset/IPresetManager.h"
#include "SampleBrowser/SampleBrowserItem.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "widgets/frame/buttons/Button.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The glyph is text drawn in the icon font. The caller owns the result and still has to add it as
// a child.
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
    , SampleRowButtonListener(name)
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

    // Without a preset manager the row counts as outside sound design mode, so a read-only row
    // gets no remove button.
    const bool writeFlag = presetManager != nullptr && presetManager->IsSoundDesignMode();
    if (!explorerMode && (!readOnly || writeFlag))
    {
        mRemoveButton = std::make_unique<Button>(name + "_Remove", false);
        mRemoveButton->SetFont(SampleBrowserIconFont(), true);
        mRemoveButton->SetText(kRemoveGlyph);
        mRemoveButton->SetHitEverywhere(true);
        mRemoveButton->AddListener(this);
        // Added without being made visible; OnMouseEnterGroup shows it.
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
            // The bank glyph depends on readOnly: a read-only bank row gets the factory glyph, a
            // writable one the user glyph. Folder rows without bankLogo take the style's folder
            // glyph.
            glyph = bankLogo ? (readOnly ? kFactoryBankGlyph : kUserBankGlyph) : style.mFolderGlyph;
        }
        mLogo = MakeRowGlyph(name + "_Logo", glyph);
        addAndMakeVisible(mLogo.get());
        return;
    }
    mExplorerIcon =
        MakeRowGlyph(name + "_ExplorerIcon", folder ? style.mFolderGlyph : style.mSampleGlyph);
    // The glyph itself takes no clicks, so a click on it reaches the row beneath.
    mExplorerIcon->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(mExplorerIcon.get());
    // Sample rows get this icon too, with empty text, so ApplyStyle still reserves the narrower
    // icon width for them.
    mFolderIcon = MakeRowGlyph(name + "_FolderIcon", folder ? kClosedFolderGlyph : "");
    mFolderIcon->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(mFolderIcon.get());
}

// The listener and the child links are removed while both sides are still alive, so no button
// keeps a pointer to a destroyed row.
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
    return SampleBrowserItem::DisplayText(name, withExtension);
}

void NewSampleBrowserItem::ApplyRemoveColours(juce::Colour colour, uint8_t offAlpha)
{
    if (mRemoveButton != nullptr)
    {
        ColourRemoveButton(*mRemoveButton, colour, offAlpha);
    }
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
    ApplyRowBorder(*this, style.mBorderThickness);
    if (style.mCornerSize > 0.0f)
    {
        // Set* compare before they store and repaint.
        SetRoundedCorners(15);
        const float glScale = GetRenderScale();
        // The size is divided by the render scale: 8 at scale 2 gives 4. A scale of zero or less
        // counts as 1, which avoids dividing by zero.
        SetRoundedCornersSize(style.mCornerSize / (glScale > 0.0f ? glScale : 1.0f));
    }

    // Has to follow SetTextColour, which has just applied an alpha of 178; after styling, 26 is
    // the one that stays.
    ApplyRemoveColours(style.mTextColour, 26);
    const int h = getHeight();
    int iconWidth = 0;
    if (mLogo != nullptr)
    {
        mLogo->SetTextColour(style.mTextColour);
        // At a height of 20 a folder row reserves 18 and a sample row 8. The folder icon below
        // gives 16 or 8 instead; a row never has both, as the constructor makes either the logo or
        // the explorer icons.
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
    PlaceRowText(*this, style.mTextLeftOffset, iconWidth, removeWidth);
}

// Recolours the glyphs along with the text, since they are separate components with their own
// colour.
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
    const int h = getHeight();
    // The button is a square at the right end: a row 200 wide and 20 high puts it at 180.
    PlaceRowGlyph(mRemoveButton.get(), getWidth() - h, h);
    PlaceRowGlyph(mLogo.get(), 0, h);
    // Folder rows move this icon right by half the height, 10 at a height of 20, because the
    // folder icon's box starts at 0.
    PlaceRowGlyph(mExplorerIcon.get(), mFolder ? h / 2 : 0, h);
    if (mFolderIcon != nullptr)
    {
        mFolderIcon->setBounds(0, 0, h, h);
        mFolderIcon->GetTextPart().SetFontSize(static_cast<float>(h) * 0.4f);
    }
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

// Undoes both effects of OnMouseEnterGroup; without clearing the forced hover the row would stay
// highlighted.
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
