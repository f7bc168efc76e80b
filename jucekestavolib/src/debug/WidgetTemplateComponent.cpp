/*
 * Drives a tile through three steps that depend on one another: CreateChildren makes the title and
 * preview children, SetUpTitleAndPreview dereferences them and builds the previewer on the preview
 * child, and RefreshPreview copies the entry's text, styles and title into them. Hover events
 * reach ApplyLook through a listener the tile owns. Running CreateChildren again drops the
 * previewer, so SetUpTitleAndPreview has to follow before RefreshPreview shows anything.
 */
#include "debug/WidgetTemplateComponent.h"

#include "debug/TemplateCatalog.h"
#include "debug/WidgetPreviewer.h"
#include "graphics/Gradient.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"

namespace Kestavo::JuceKestavoLib::Debug
{
namespace
{
constexpr int32_t kAllCorners = 15;
constexpr float kCornerSize = 2.0f;
constexpr float kBorderThickness = 1.5f;
constexpr float kTitleSize = 16.0f;
constexpr int kTitleWidth = 120;
constexpr int kTitleHeight = 30;
} // namespace

WidgetTemplateComponent::HoverListener::HoverListener(WidgetTemplateComponent& owner)
    : DeclarativeUI::ISmartComponentListener("Widget Template Component Listener")
    , mOwner(owner)
{
}

void WidgetTemplateComponent::HoverListener::onSmartComponentMouseEnter(
    DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    mOwner.ApplyLook(true);
}

void WidgetTemplateComponent::HoverListener::onSmartComponentMouseExit(
    DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    mOwner.ApplyLook(false);
}

WidgetTemplateComponent::WidgetTemplateComponent(TemplateEntry& entry)
    : DeclarativeUI::SmartComponent(kComponentName)
    , mEntry(entry)
    , mListener(std::make_unique<HoverListener>(*this))
{
    // Registered as a raw pointer while mListener keeps ownership, so the destructor has to
    // unregister it before the members are freed.
    AddListener(mListener.get());
}

WidgetTemplateComponent::~WidgetTemplateComponent()
{
    RemoveListener(mListener.get());
    // The previewer's builder goes before the preview it built into.
    mPreviewer.reset();
}

void WidgetTemplateComponent::ApplyLook(bool hovered)
{
    const juce::Colour overlay(kOverlayArgb);
    SetBackgroundColour(juce::Colour(kFillArgb));
    Gradient gradient;
    gradient.mStops = {GradientStop{1.0f, hovered ? overlay.brighter(kHoverBrightening) : overlay}};
    GetBackground().SetGradient(gradient);
    SetBorderColour(juce::Colour(kBorderArgb));
    repaint();
}

void WidgetTemplateComponent::CreateChildren()
{
    // The previewer holds on to the old preview child, so it goes before that child is deleted
    // below. On a first call both children are null and the loop does nothing.
    mPreviewer.reset();
    for (DeclarativeUI::SmartComponent* child : {mTitle, mPreview})
    {
        if (child != nullptr)
        {
            DeleteSmartChild(child);
        }
    }
    mTitle = new DeclarativeUI::SmartComponent("Widget Template Title Component");
    mPreview = new DeclarativeUI::SmartComponent("Widget Template Preview Component");
    GetBackground().SetUseGradient(true);
    SetBorder(true);
    GetBorderPart().SetThickness(kBorderThickness);
    SetRoundedCorners(kAllCorners);
    SetRoundedCornersSize(kCornerSize);
    ApplyLook(false);
    // JUCE paints later children on top. The preview covers the whole tile, so the title has to be
    // added after it to stay visible.
    for (DeclarativeUI::SmartComponent* child : {mPreview, mTitle})
    {
        addAndMakeVisible(*child);
        AddSmartChild(child);
    }
}

void WidgetTemplateComponent::SetUpTitleAndPreview(IPresetManager* presetManager)
{
    mPreview->setInterceptsMouseClicks(false, false);
    mPreviewer = std::make_unique<WidgetPreviewer>(presetManager, *mPreview);
    mTitle->SetTextColour(ParseColourText("AAAAAA").value_or(juce::Colours::grey));
    mTitle->SetFont(AFont::GetInstance().GetFont(kTitleFont), false);
    mTitle->GetTextPart().SetTextCase(TextDrawable::kCaseUpper);
    mTitle->GetTextPart().SetFontSize(kTitleSize);
    mTitle->setInterceptsMouseClicks(false, false);
}

void WidgetTemplateComponent::RefreshPreview()
{
    // A set previewer implies a preview child, because SetUpTitleAndPreview needs mPreview to
    // build it; mPreview therefore needs no test of its own.
    if (mTitle == nullptr || mPreviewer == nullptr)
    {
        return;
    }
    mPreview->setBounds(0, 0, getWidth(), getHeight());
    mPreviewer->Preview(mEntry.mText, mEntry.mStyles, {});
    mTitle->SetText(mEntry.mTitle);
    // Centres the title: a tile 200 wide gives 100 - 60 = 40. A tile narrower than 120 gives a
    // negative x, and the title overhangs both sides equally.
    mTitle->setBounds(getWidth() / 2 - kTitleWidth / 2, 0, kTitleWidth, kTitleHeight);
    mTitle->repaint();
    mPreview->repaint();
    repaint();
}
} // namespace Kestavo::JuceKestavoLib::Debug
