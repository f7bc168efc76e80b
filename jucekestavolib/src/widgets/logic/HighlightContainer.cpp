/*
 * Shows and edits a highlighted region, a pair of floats held in a data parameter, around one
 * component and an optional label. Four parameter roles drive it: on, edit, hover and region, and
 * a change to one of them comes in through UpdateViewFromModel, which refreshes the background,
 * the edit button, the component or label highlight and the HasHighlight signal. Clicks on the
 * edit button go the other way and write the region or start the highlight on the knob. Setup has
 * a fixed order: Create reads the attributes and registers with the overlay,
 * UpdateAfterChildrenLoading finds the component, and InitAfterAllGUILoaded finds the label.
 */
#include "widgets/logic/HighlightContainer.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/logic/HighlightOverlay.h"
#include "widgets/sliders/Highlightable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Stands for "no colour given" when it is compared with a button's text colours. Its alpha is 0,
// so a border drawn in it is invisible.
constexpr uint32_t kHighlightContainerUnsetColour = 0x00FFFFFFu;
constexpr int32_t kAllCorners = 15;
constexpr const char* kOverlayFallbackName = "SD Tips Overlay";
/** Two native float32: lower, then upper bound. */
constexpr size_t kRegionBytes = 2 * sizeof(float);
/** Edit-button lengths are kept within this many pixels, so that no sum of a position and a
    length (in JUCE's rectangles, repaints and scaled peers) leaves the int range. */
constexpr int32_t kMaxEditLength = 1 << 20;

bool IsNotMinusOne(float value)
{
    // A NaN compares as no bound.
    return value < -1.0f || value > -1.0f;
}

juce::Colour HalfAlpha(uint32_t argb)
{
    // Rounds half up: alpha 0xFF gives (255 + 1) / 2 = 128, alpha 1 gives 1 and alpha 0 stays 0.
    // The colour bits are kept as they are.
    const uint32_t alpha = std::min<uint32_t>(255u, ((argb >> 24) + 1u) / 2u);
    return juce::Colour((alpha << 24) | (argb & 0x00FFFFFFu));
}

HighlightContainer::Method ParseMethod(const std::string& text, const std::string& name)
{
    // A missing attribute arrives as an empty string and selects the knob method, which later
    // requires the component to be a Highlightable.
    if (text.empty() || text == "knob")
    {
        return HighlightContainer::Method::Knob;
    }
    if (text == "border")
    {
        return HighlightContainer::Method::Border;
    }
    if (text == "none")
    {
        return HighlightContainer::Method::None;
    }
    KESTAVO_THROW(name + ": highlight-method unknown: " + text);
}

HighlightContainer::LabelMethod ParseLabelMethod(const std::string& text, const std::string& name)
{
    if (text.empty() || text == "text-colour")
    {
        return HighlightContainer::LabelMethod::TextColour;
    }
    if (text == "toggle")
    {
        return HighlightContainer::LabelMethod::Toggle;
    }
    if (text == "open-close")
    {
        return HighlightContainer::LabelMethod::OpenClose;
    }
    KESTAVO_THROW(name + ": highlight-method unknown: " + text);
}

// Removes each match and puts nothing in its place. The search text must not be empty, because an
// empty match would be found at the same place for ever.
std::string ReplaceEvery(std::string text, const std::string& search)
{
    for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, at))
    {
        text.erase(at, search.size());
    }
    return text;
}
} // namespace

const std::vector<std::string>& HighlightContainer::RoleNames()
{
    static const std::vector<std::string> names{"highlight-on", "highlight-edit", "highlight-hover",
                                                "highlighted-region"};
    return names;
}

HighlightContainer::HighlightContainer(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<std::string>& titles,
                                       const std::vector<int32_t>& ids, std::string compName,
                                       std::string labelName)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount, titles, ids)
    , ISmartComponentListener(name)
    , mCompName(std::move(compName))
    , mLabelName(std::move(labelName))
    , mPendingEditButton(std::make_unique<Button>(name + " Edit", true))
{
    // The plain pointer is used throughout, while mPendingEditButton owns the button only until
    // UpdateAfterChildrenLoading hands it over as a smart child. That lets ReadAttributes style
    // the button before it has a parent.
    mEditButton = mPendingEditButton.get();
    ToggleAttributes toggle;
    toggle.mTextColourActive = juce::Colour(kDefaultHighlightColour);
    toggle.mTextColourHover = juce::Colour(0xFFFFFFFFu);
    mEditButton->SetToggleAttributes(toggle);
    mEditButton->SetText(kEditGlyph);
    mEditButton->SetResizeMode(kResizeFixed);
    // The whole box takes the click, not only the glyph's pixels.
    mEditButton->SetHitEverywhere(true);
    // Stays hidden until UpdateEditButton finds a reason to show it.
    mEditButton->setVisible(false);
    GetNormalLook().SetRoundedCorners(kAllCorners);
}

HighlightContainer::~HighlightContainer()
{
    // A container deleted under the pointer (an editor closed while hovered) must not stay a
    // listener of the desktop.
    if (mListeningToDesktop)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(&mDesktopListener);
        mListeningToDesktop = false;
    }
    if (mOverlay != nullptr)
    {
        // The overlay received this container's address in ReadAttributes, so it has to drop it
        // before the object goes away.
        mOverlay->UnregisterContainer(this);
    }
}

std::unique_ptr<HighlightContainer> HighlightContainer::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // The element's own list wins over the style's, and the two are not merged.
    const XmlNode* paramsNode = FindChildElement(node, "multiple_params") != nullptr ? node : style;
    if (paramsNode == nullptr || FindChildElement(paramsNode, "multiple_params") == nullptr)
    {
        KESTAVO_THROW("HighlightContainer: " + name +
                      " needs multiple_params, on the element or its predefined style");
    }
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(paramsNode, name, shared, "param");

    // By default the names follow the container's own: "Cutoff bg" gives the component "Cutoff"
    // and the label "Cutoff Text". A given "comp" also changes the default label, because that is
    // built from the final component name.
    std::string compName = ReplaceEvery(name, " bg");
    if (const XmlAttribute* comp = GetAttributeFromNodeOrStyle("comp", node, style))
    {
        compName = shared.SubstituteConstants(AttributeText(comp));
    }
    std::string labelName = compName + " Text";
    if (const XmlAttribute* label = GetAttributeFromNodeOrStyle("label", node, style))
    {
        labelName = shared.SubstituteConstants(AttributeText(label));
    }
    auto container = std::make_unique<HighlightContainer>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds,
        std::move(compName), std::move(labelName));
    // Runs on the finished object because it styles the edit button and registers the container
    // with the overlay. If it throws, the unique_ptr destroys the container, whose destructor
    // undoes a registration already made.
    container->ReadAttributes(node, style, name, shared);
    return container;
}

void HighlightContainer::ReadAttributes(const XmlNode* node, const XmlNode* style,
                                        const std::string& name, DeclarativeUI::SShared& shared)
{
    // 1.
    mHighlightColour = ReadColourAttributeOrDefault("highlight-color", node, style,
                                                    juce::Colour(mHighlightColour), shared)
                           .getARGB();
    // At rest the glyph has half the highlight's opacity, and the full colour marks a set region.
    mEditButton->SetTextColourInactive(HalfAlpha(mHighlightColour));
    mEditButton->SetTextColourActive(juce::Colour(mHighlightColour));
    // The colours were changed after the button was set up, so they are applied again for its
    // current state.
    mEditButton->ApplyStateColours(mEditButton->GetToggleState());

    // 2.
    mHighlightedBgColour = ReadColourAttributeOrDefault("highlighted-bg-color", node, style,
                                                        juce::Colour(mHighlightedBgColour), shared)
                               .getARGB();
    const auto text = [&](std::string_view attribute)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        return found != nullptr ? shared.SubstituteConstants(AttributeText(found)) : std::string();
    };
    mHighlightMethod = ParseMethod(text("highlight-method"), name);
    mLabelHighlightMethod = ParseLabelMethod(text("label-highlight-method"), name);
    mHoverOnly = ReadBoolAttribute("hover-only", node, style, false, shared.GetDoubleConstants());
    constexpr std::array<const char*, 4> kBoundsNames{"enable-x", "enable-y", "enable-w",
                                                      "enable-h"};
    for (size_t i = 0; i < kBoundsNames.size(); ++i)
    {
        // -1 is both the lowest value allowed and the mark for "not given", which
        // GetEditButtonBounds replaces by the default.
        mEditBounds[i] = GetIntAttributeInRange(kBoundsNames[i], node, style, -1, 0x7FFFFFFF);
    }

    // 3.
    LayoutEditButton();

    // 4.
    DeclarativeUI::SmartComponent* overlay = shared.FindComponent(HighlightOverlay::kName);
    // The second name is tried only when the first finds nothing. A component found under either
    // name must still be a HighlightOverlay, or the cast below fails and throws.
    if (overlay == nullptr)
    {
        overlay = shared.FindComponent(kOverlayFallbackName);
    }
    if (overlay == nullptr)
    {
        KESTAVO_THROW(std::string("highlightcontainer: can't find component \"") +
                      HighlightOverlay::kName + "\"");
    }
    auto* typed = dynamic_cast<HighlightOverlay*>(overlay);
    if (typed == nullptr)
    {
        KESTAVO_THROW(std::string("highlightcontainer: component \"") + HighlightOverlay::kName +
                      "\" doesn't have the right type.");
    }
    mOverlay = typed;
    typed->RegisterContainer(this);
}

juce::Rectangle<int> HighlightContainer::GetEditButtonBounds() const
{
    std::array<int32_t, 4> bounds{};
    for (size_t i = 0; i < bounds.size(); ++i)
    {
        const int32_t given = mEditBounds[i] == -1 ? kDefaultEditBounds[i] : mEditBounds[i];
        // The first two entries are a position and may be negative; the other two are lengths and
        // stop at 0.
        const int32_t low = i < 2 ? -kMaxEditLength : 0;
        bounds[i] = std::clamp(given, low, kMaxEditLength);
    }
    return {bounds[0], bounds[1], bounds[2], bounds[3]};
}

// Does nothing while the container has no size, so the early call from ReadAttributes is harmless
// and UpdateAfterChildrenLoading calls it again.
void HighlightContainer::LayoutEditButton()
{
    if (getWidth() < 1 || getHeight() < 1 || mEditButton == nullptr)
    {
        return;
    }
    const juce::Rectangle<int> bounds = GetEditButtonBounds();
    mEditButton->setBounds(bounds);
    const float width = static_cast<float>(bounds.getWidth());
    const float height = static_cast<float>(bounds.getHeight());
    try
    {
        juce::Font font = AFont::GetInstance().GetFont("Kestavo.ttf");
        // The glyph's em follows 1.2 x h; JUCE heights are ascent plus descent.
        const float factor = font.getTypefacePtr() != nullptr
                                 ? font.getTypefacePtr()->getHeightToPointsFactor()
                                 : 1.0f;
        // JUCE's point size is the height times this factor, hence the division. For a button 20
        // pixels high and a factor of 0.8 the font height is 24 / 0.8 = 30, which gives an em of
        // 24. The lower limit keeps a factor of 0 from dividing.
        font = font.withHeight(1.2f * height / std::max(factor, 0.01f));
        mEditButton->GetNormalLook().SetFont(font, true);
    }
    catch (const std::exception& error)
    {
        // A missing symbol font is logged and not passed on: the button keeps its place and its
        // click area, and the GUI goes on loading.
        CLog::Log("gui", LogLevel::Error, "[HighlightContainer] ", getName().toStdString(),
                  ": no symbol font for the Edit button: ", error.what());
    }
    // A box twice the button's size, centred on it, so that the glyph is never cut or squeezed
    // by the text box.
    mEditButton->GetNormalLook().GetTextPart().SetRelativeBounds(
        {-width / 2.0f, -height / 2.0f, 2.0f * width, 2.0f * height});
}

float HighlightContainer::RoleValue(Role role)
{
    const int32_t id = RoleId(role);
    // A role without a parameter reads as 0, that is as off, so callers need no test of their own.
    return id == -1 ? 0.0f : GetController(id).GetValue();
}

bool HighlightContainer::IsActive()
{
    // Hover alone is enough. The on value counts by itself in normal mode, but in hover-only mode
    // it also needs edit: on = 1, edit = 0 is active normally and inactive with "hover-only".
    return RoleValue(kHover) > 0.5f ||
           (RoleValue(kOn) > 0.5f && (!mHoverOnly || RoleValue(kEdit) > 0.5f));
}

// Tells whether the region parameter holds a real range. The pairs (-1, -1), written by
// ClearHighlight, and (0, 0) both mean none, while (0, 1) is set, and so is (-1, 0.5), since one
// bound differing from -1 is enough.
bool HighlightContainer::IsRegionSet()
{
    const int32_t id = RoleId(kRegion);
    if (id == -1)
    {
        return false;
    }
    size_t size = 0;
    const uint8_t* data = GetController(id).GetData(size);
    if (data == nullptr || size < kRegionBytes)
    {
        return false;
    }
    std::array<float, 2> bounds{};
    // Copied rather than cast, because the byte pointer need not be aligned for floats.
    std::memcpy(bounds.data(), data, kRegionBytes);
    if (bounds[0] == 0.0f && bounds[1] == 0.0f)
    {
        return false;
    }
    return IsNotMinusOne(bounds[0]) || IsNotMinusOne(bounds[1]);
}

// Binds the container to its component once the children exist. The steps build on each other: the
// knob may supply the region parameter, which is then checked; the border colour is saved before a
// highlight can replace it; and the edit button is added before the listeners are attached.
void HighlightContainer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // 1.
    DeclarativeUI::SmartComponent* comp = FindChildByName(mCompName, true);
    if (comp == nullptr)
    {
        KESTAVO_THROW("HighlightContainer: can't find component '" + mCompName + "'");
    }
    mComp = comp;
    // 2.
    if (mHighlightMethod == Method::Knob)
    {
        // This pointer does not own or track the component, so onSmartComponentClicked checks
        // mComp, which does track it, before using it.
        mHighlightable = dynamic_cast<Highlightable*>(comp);
        if (mHighlightable == nullptr)
        {
            KESTAVO_THROW("HighlightContainer: comp '" + mCompName + "' is not highlightable.");
        }
        const auto id = static_cast<int32_t>(mHighlightable->GetHighlightParamId());
        // The knob's own highlight parameter replaces the region id from the list, so that the
        // container and the knob read and write the same bytes.
        SetParamIdForIndex(kRegion, id);
        OnParamIdChanged(kRegion, id);
        UpdateViewFromModel(id);
    }
    // The region is written as its 8 bytes: a parameter of another kind would take them as
    // something else.
    if (const int32_t region = RoleId(kRegion); region != -1)
    {
        DeclarativeUI::IParameterController& controller = GetController(region);
        // The bytes it holds, else the length it declares, as the sliders that own regions read it.
        size_t held = 0;
        const size_t length = controller.GetData(held) != nullptr
                                  ? held
                                  : static_cast<size_t>(std::max(0, controller.GetDataLength()));
        if (!controller.IsData() || length != kRegionBytes)
        {
            KESTAVO_THROW("HighlightContainer: highlighted-region parameter must be a data of size "
                          "8 (lower & upper bound) for " +
                          getName().toStdString());
        }
    }
    // 3.
    if (mHighlightMethod == Method::Border)
    {
        ADrawable& look = comp->GetNormalLook();
        // A component without a border gets an invisible one now, so that highlighting later only
        // has to change its colour. One that has a border keeps it, and its colour is remembered
        // for the unlit state.
        if (!look.GetBorder())
        {
            look.SetBorder(true);
            if (look.GetBorderPart().GetThickness() == 0.0f)
            {
                look.GetBorderPart().SetThickness(2.0f);
            }
            look.SetBorderColour(juce::Colour(kHighlightContainerUnsetColour));
            mCompColour = kHighlightContainerUnsetColour;
        }
        else
        {
            mCompColour = look.GetBorderPart().GetColour().getARGB();
        }
    }
    // 4.
    if (mPendingEditButton != nullptr)
    {
        Button* button = mPendingEditButton.release();
        addChildComponent(button);
        // Brings the button above its siblings without taking the keyboard focus.
        button->toFront(false);
        AddSmartChild(button);
    }
    if (GLRenderContext* context = FindRenderContext())
    {
        mEditButton->SetGLContext(context);
    }
    LayoutEditButton();
    mEditButton->ApplyStateColours(mEditButton->GetToggleState());
    // 5.
    ListenToDescendants(*this);
    // The first refresh covers all outputs, because the parameters may already hold values for
    // which no change will be reported.
    UpdateLook();
    UpdateEditButton();
    ApplyHighlight();
    UpdateHasHighlight();
}

void HighlightContainer::ListenToDescendants(juce::Component& component)
{
    for (juce::Component* child : component.getChildren())
    {
        if (auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(child))
        {
            smart->AddListener(this);
        }
        // Goes down through plain JUCE components too, since smart ones may be nested inside them.
        ListenToDescendants(*child);
    }
}

// The label may be anywhere in the GUI, not just below this container, so it is looked up only
// when everything has been built. A label that is not found is accepted and leaves the container
// without one.
void HighlightContainer::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    if (mLabelName.empty())
    {
        return;
    }
    DeclarativeUI::SmartComponent* label = shared.FindComponent(mLabelName);
    mLabel = label;
    if (label == nullptr)
    {
        return;
    }
    if (auto* button = dynamic_cast<Button*>(label))
    {
        // The original colours must be saved before ApplyHighlight runs below, or the highlight
        // colour could be stored as the normal one. An unset inactive colour falls back to that of
        // the text part, and an unset active colour falls back to the inactive one.
        const juce::Colour inactive = button->GetTextColourInactive();
        mLabelColour = inactive.getARGB() != kHighlightContainerUnsetColour
                           ? inactive.getARGB()
                           : button->GetNormalLook().GetTextPart().GetColour().getARGB();
        const juce::Colour active = button->GetTextColourActive();
        mLabelActiveColour =
            active.getARGB() != kHighlightContainerUnsetColour ? active.getARGB() : mLabelColour;
    }
    else
    {
        mLabelColour = label->GetNormalLook().GetTextPart().GetColour().getARGB();
    }
    // The label starts in the state the parameters give (an open-close label closed while
    // nothing shows).
    ApplyHighlight();
}

void HighlightContainer::ApplyLabelColour(bool shown)
{
    DeclarativeUI::SmartComponent* label = mLabel.getComponent();
    // The label belongs to another part of the GUI and may have been deleted since it was found.
    if (label == nullptr)
    {
        return;
    }
    const juce::Colour highlight(mHighlightColour);
    if (auto* button = dynamic_cast<Button*>(label))
    {
        // Both states get the highlight colour, so the label looks highlighted whether the button
        // is toggled or not.
        button->SetTextColourInactive(shown ? highlight : juce::Colour(mLabelColour));
        button->SetTextColourActive(shown ? highlight : juce::Colour(mLabelActiveColour));
        button->ApplyStateColours(button->GetToggleState());
    }
    else
    {
        label->GetNormalLook().SetTextColour(shown ? highlight : juce::Colour(mLabelColour));
    }
    label->repaint();
}

// Refreshes only what depends on the changed parameter. UpdateHasHighlight comes last in each
// branch, so a slot of its signal runs when the visible state is already up to date.
void HighlightContainer::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        return;
    }
    if (id == RoleId(kOn) || id == RoleId(kHover))
    {
        // A new mode drops the hover state, which also stops the desktop listener; the pointer has
        // to be tracked anew before it can show the edit button.
        SetHovered(false);
        UpdateLook();
        UpdateEditButton();
        ApplyHighlight();
        UpdateHasHighlight();
    }
    else if (id == RoleId(kEdit))
    {
        SetHovered(false);
        UpdateLook();
        UpdateEditButton();
        // Outside hover-only mode the edit value has no part in IsActive, so the highlight is left
        // alone.
        if (mHoverOnly)
        {
            ApplyHighlight();
        }
        UpdateHasHighlight();
    }
    else if (id == RoleId(kRegion))
    {
        UpdateLook();
        UpdateEditButton();
        if (mEditButton != nullptr)
        {
            // Keeps the toggle in step with a region changed from elsewhere. The hover state is
            // kept here, so a button under the pointer does not vanish when its click clears the
            // region.
            mEditButton->SetToggleState(IsRegionSet());
        }
        ApplyHighlight();
        UpdateHasHighlight();
    }
}

void HighlightContainer::UpdateLook()
{
    // Any hover value above 0 dims here, while IsActive asks for more than 0.5. Without a region
    // the background is fully transparent.
    const bool dimmed = RoleValue(kHover) > 0.0f && IsRegionSet();
    GetNormalLook().SetBackgroundColour(juce::Colour(dimmed ? mHighlightedBgColour : 0x00000000u));
    const int32_t corners = dimmed ? 0 : kAllCorners;
    if (GetNormalLook().GetRoundedCorners() != corners)
    {
        GetNormalLook().SetRoundedCorners(corners);
    }
    repaint();
    if (mOverlay != nullptr)
    {
        // The overlay is a separate component, so repainting this one does not refresh it.
        mOverlay->repaint();
    }
}

void HighlightContainer::UpdateEditButton()
{
    if (mEditButton == nullptr)
    {
        return;
    }
    // In edit mode the button stays visible on a container that has a region; an empty one shows
    // it only under the pointer.
    const bool visible = IsActive() && RoleValue(kEdit) > 0.5f && (IsRegionSet() || mHovered);
    if (mEditButton->isVisible() != visible)
    {
        mEditButton->setVisible(visible);
    }
    repaint();
}

void HighlightContainer::ApplyHighlight()
{
    const bool shown = IsShown();
    DeclarativeUI::SmartComponent* comp = mComp.getComponent();
    if (mHighlightMethod == Method::Border && comp != nullptr)
    {
        // mCompColour is what UpdateAfterChildrenLoading saved, so turning the highlight off
        // brings back the component's own border, or the invisible one.
        comp->GetNormalLook().SetBorderColour(juce::Colour(shown ? mHighlightColour : mCompColour));
        comp->repaint();
    }
    DeclarativeUI::SmartComponent* label = mLabel.getComponent();
    if (label == nullptr)
    {
        return;
    }
    auto* button = dynamic_cast<Button*>(label);
    switch (mLabelHighlightMethod)
    {
        case LabelMethod::TextColour:
            ApplyLabelColour(shown);
            break;
        case LabelMethod::Toggle:
            // A label that is not a Button has no toggle state and is left as it is.
            if (button != nullptr)
            {
                button->SetToggleState(shown);
            }
            break;
        case LabelMethod::OpenClose:
            label->ShowOrHide(shown ? 1 : 0);
            break;
    }
    // The label is fetched again rather than reused, because showing or hiding it may run code
    // that deletes it.
    if (DeclarativeUI::SmartComponent* still = mLabel.getComponent())
    {
        still->repaint();
    }
}

void HighlightContainer::UpdateHasHighlight()
{
    const int32_t hoverId = RoleId(kHover);
    // True only with a region set, together with either a non-zero hover value or an active
    // container in edit mode. With on = 1, edit = 1 and the region (0, 1) it is true; clearing the
    // region makes it false.
    const bool state =
        ((hoverId != -1 && RoleValue(kHover) != 0.0f) || (IsActive() && RoleValue(kEdit) > 0.5f)) &&
        IsRegionSet();
    if (state == mHasHighlight)
    {
        return;
    }
    // Stored before the signal goes out, so a slot that leads back here compares with the new
    // state and does not emit it again.
    mHasHighlight = state;
    Signals::Emit(mHasHighlightSignal, state ? 1 : 0);
}

void HighlightContainer::SetHovered(bool hovered)
{
    if (hovered == mHovered)
    {
        return;
    }
    mHovered = hovered;
    // The desktop listener is attached only while the container is hovered. The flag pairs each
    // add with one remove and tells the destructor whether one is still due.
    if (hovered && !mListeningToDesktop)
    {
        juce::Desktop::getInstance().addGlobalMouseListener(&mDesktopListener);
        mListeningToDesktop = true;
    }
    else if (!hovered && mListeningToDesktop)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(&mDesktopListener);
        mListeningToDesktop = false;
    }
    UpdateEditButton();
}

void HighlightContainer::WriteRegion(float lower, float upper)
{
    const int32_t id = RoleId(kRegion);
    if (id == -1)
    {
        CLog::Log("gui", LogLevel::Error, "[HighlightContainer] ", getName().toStdString(),
                  ": no highlighted-region parameter to write");
        return;
    }
    const std::array<float, 2> bounds{lower, upper};
    std::array<uint8_t, kRegionBytes> bytes{};
    // Lower then upper in native byte order, the layout that IsRegionSet reads back.
    std::memcpy(bytes.data(), bounds.data(), kRegionBytes);
    SetValueFromData(id, bytes.data(), bytes.size(), true);
    repaint();
}

void HighlightContainer::ClearHighlight()
{
    // The pair (-1, -1) is read as no region by IsRegionSet.
    WriteRegion(-1.0f, -1.0f);
}

// Tells the container's own mouse events from those of other components that it also receives. The
// handlers below pass only its own to the base class, so a drag or wheel move on a child is not
// handled a second time here.
bool HighlightContainer::IsOwnEvent(const juce::MouseEvent& event) const
{
    return event.eventComponent == this;
}

bool HighlightContainer::IsInside(juce::Point<int> position) const
{
    return position.x >= 0 && position.x < getWidth() && position.y >= 0 &&
           position.y < getHeight();
}

bool HighlightContainer::IsInsideMargin(juce::Point<int> position) const
{
    // Below three pixels no inner pixel is left once the border is taken off. At a width of 100
    // the margin test takes x from 1 to 98, while IsInside takes 0 to 99.
    if (getWidth() < 3 || getHeight() < 3)
    {
        return false;
    }
    return position.x >= 1 && position.x < getWidth() - 1 && position.y >= 1 &&
           position.y < getHeight() - 1;
}

void HighlightContainer::mouseMove(const juce::MouseEvent& event)
{
    if (IsOwnEvent(event))
    {
        SmartComponent::mouseMove(event);
    }
}

void HighlightContainer::TrackEnter(const juce::MouseEvent& event)
{
    const juce::Point<int> position = event.getEventRelativeTo(this).getPosition();
    // An enter event sets the hover state wherever it happens, unless the container was already
    // hovered and the pointer is now outside, which ends it.
    SetHovered(!(mHovered && !IsInside(position)));
}

void HighlightContainer::TrackExit(const juce::MouseEvent& event)
{
    const juce::Point<int> position = event.getEventRelativeTo(this).getPosition();
    // Leaving a child often means moving onto the container itself, so the position decides. A
    // hovered container stays so over its whole area; one that is not hovered becomes so only
    // inside the one-pixel margin, which keeps events at the very edge from switching it on.
    SetHovered(mHovered ? IsInside(position) : IsInsideMargin(position));
}

void HighlightContainer::mouseEnter(const juce::MouseEvent& event)
{
    // Changing the hover state shows or hides the button, and code run by that could delete this
    // component; the checker then prevents the base call.
    const juce::Component::BailOutChecker checker(this);
    TrackEnter(event);
    if (!checker.shouldBailOut() && IsOwnEvent(event))
    {
        SmartComponent::mouseEnter(event);
    }
}

void HighlightContainer::mouseExit(const juce::MouseEvent& event)
{
    const juce::Component::BailOutChecker checker(this);
    TrackExit(event);
    if (!checker.shouldBailOut() && IsOwnEvent(event))
    {
        SmartComponent::mouseExit(event);
    }
}

void HighlightContainer::mouseDown(const juce::MouseEvent& event)
{
    if (IsOwnEvent(event))
    {
        SmartComponent::mouseDown(event);
    }
}

void HighlightContainer::mouseDrag(const juce::MouseEvent& event)
{
    if (IsOwnEvent(event))
    {
        SmartComponent::mouseDrag(event);
    }
}

void HighlightContainer::mouseUp(const juce::MouseEvent& event)
{
    if (IsOwnEvent(event))
    {
        SmartComponent::mouseUp(event);
    }
}

void HighlightContainer::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (IsOwnEvent(event))
    {
        SmartComponent::mouseDoubleClick(event);
    }
}

void HighlightContainer::mouseWheelMove(const juce::MouseEvent& event,
                                        const juce::MouseWheelDetails& wheel)
{
    if (IsOwnEvent(event))
    {
        SmartComponent::mouseWheelMove(event, wheel);
    }
}

void HighlightContainer::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (mOverlay != nullptr)
    {
        mOverlay->repaint();
    }
}

void HighlightContainer::moved()
{
    SmartComponent::moved();
    if (mOverlay != nullptr)
    {
        mOverlay->repaint();
    }
}

void HighlightContainer::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                 const juce::MouseEvent&)
{
    // The container listens to all its smart descendants, but only the edit button's clicks mean
    // something here.
    if (component == nullptr || component != mEditButton)
    {
        return;
    }
    // A button that is off after the click means that the user took the highlight away.
    if (!mEditButton->GetToggleState())
    {
        ClearHighlight();
        return;
    }
    if (mHighlightMethod == Method::Knob)
    {
        // mComp turns null when the component is deleted, and mHighlightable points into that same
        // object. The container writes no region in this case and leaves that to the knob.
        if (mHighlightable != nullptr && mComp != nullptr)
        {
            mHighlightable->StartHighlight();
        }
        return;
    }
    // Without a knob to pick a range, the region covers everything from 0 to 1.
    WriteRegion(0.0f, 1.0f);
}

void HighlightContainer::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent*,
                                                    const juce::MouseEvent&)
{
    SetHovered(true);
}

void HighlightContainer::onSmartComponentMouseExit(DeclarativeUI::SmartComponent*,
                                                   const juce::MouseEvent& event)
{
    const juce::Point<int> screen = event.getScreenPosition();
    juce::Component* under = juce::Desktop::getInstance().findComponentAt(screen);
    // Walks up from the component now under the pointer. Meeting another container first means
    // that the pointer went into a nested or neighbouring one, which takes over the hover state.
    for (juce::Component* c = under; c != nullptr; c = c->getParentComponent())
    {
        if (c == this)
        {
            break;
        }
        if (dynamic_cast<HighlightContainer*>(c) != nullptr)
        {
            SetHovered(false);
            return;
        }
    }
    // Reached when the walk met this container or no container at all; the position then decides,
    // with the edge pixels counting as outside.
    SetHovered(IsInsideMargin(event.getEventRelativeTo(this).getPosition()));
}

bool HighlightContainer::CreateSignalOnDemand(const std::string& name)
{
    if (name == "HasHighlight")
    {
        // A repeated request keeps the existing signal, so earlier connections stay valid, and
        // still reports success.
        if (mHasHighlightSignal == nullptr)
        {
            mHasHighlightSignal = std::make_unique<IntSignal>();
            RegisterSignal(name, mHasHighlightSignal.get());
        }
        return true;
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

bool HighlightContainer::CreateSlotOnDemand(const std::string& name)
{
    if (name == "RemoveHighlight")
    {
        // The flag keeps the slot from being registered twice. The slot takes the same path as
        // switching the edit button off.
        if (!mRemoveHighlightSlot)
        {
            mRemoveHighlightSlot = true;
            RegisterSlot<void()>(name, [this]() { ClearHighlight(); });
        }
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
