/*
 * Implements a drop target that accepts a dragged preset and announces its path together with the
 * slot number it stands for. Drag callbacks filter the source, fire signals, tint the component
 * through one overlay colour and tell enclosing mouse groups whether a drag is over them. A timer
 * separately fades the highlight out after StartDraggingPreset, and the drag handlers stop it so
 * the two never compete for the overlay. In drag-only mode the component reports drags but takes
 * no drops and shows no tint.
 */
#include "PresetBrowser/page/DropPresetComponent.h"

#include "CLog.h"
#include "DeclarativeUI/components/DropComponentMouseGroup.h"
#include "DeclarativeUI/core/SShared.h"
#include "PresetBrowser/page/IPresetDragSource.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Yields null both for a source that is not a preset source and for one whose component has
// already been deleted, because the weak reference then gives null.
IPresetDragSource* PresetSourceOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
}

// Once the source has filled its entry list, the size of that list wins; before that the source is
// asked for its own count.
int32_t DraggedCount(IPresetDragSource& source)
{
    return source.mDraggedEntriesFilled ? static_cast<int32_t>(source.mDraggedEntries.size())
                                        : source.GetDraggedPresetCount();
}
} // namespace

DropPresetComponent::DropPresetComponent(const std::string& name, int32_t part, bool dragOnly)
    : SmartComponent(name)
    , mPart(part)
    , mDragOnly(dragOnly)
    , mSlotToLoad(std::make_unique<TextIntSignal>())
    , mDragEnteredOnDragOnly(std::make_unique<IntSignal>())
    , mDragEnter(std::make_unique<VoidSignal>())
    , mDragExit(std::make_unique<VoidSignal>())
    , mDragIsOver(std::make_unique<IntSignal>())
{
    RegisterSignal("SlotToLoad", mSlotToLoad.get());
    RegisterSignal("DragEnteredOnDragOnly", mDragEnteredOnDragOnly.get());
    RegisterSignal("DragEnter", mDragEnter.get());
    RegisterSignal("DragExit", mDragExit.get());
    RegisterSignal("DragIsOver", mDragIsOver.get());
    RegisterSlot<void()>("StartDraggingPreset", [this] { StartDraggingPreset(); });
    RegisterSlot<void(int32_t)>("DisableDropPreset",
                                [this](int32_t value) { DisableDropPreset(value); });
}

DropPresetComponent::~DropPresetComponent()
{
    // Stops a pending fade step before the members it uses are destroyed.
    stopTimer();
}

std::unique_ptr<DropPresetComponent> DropPresetComponent::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    int32_t part = 0;
    // The slot number is read from the node alone, never from the style, and stays 0 when absent.
    // Text that does not start with a number makes std::stoi throw.
    if (const XmlAttribute* slot = GetAttributeFromNodeOrStyle("slot", node, nullptr))
        part = std::stoi(shared.ResolveConstant(AttributeText(slot)), nullptr, 10);
    // Presence alone counts: the attribute switches the mode on whatever its value, from the node
    // or its style.
    const bool dragOnly = GetAttributeFromNodeOrStyle("drag_only", node, style) != nullptr;
    auto component = std::make_unique<DropPresetComponent>(name, part, dragOnly);
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("fg_drag_color", node, style))
        component->SetHighlightColour(ParseColourAttribute(colour, shared));
    return component;
}

void DropPresetComponent::StartDraggingPreset()
{
    if (!mEnabled || mDragOnly)
        return;
    // Calling this during a fade starts it again from the full step count.
    mFadeSteps = kFadeSteps;
    startTimer(kFlashStartMs);
}

void DropPresetComponent::DisableDropPreset(int32_t value)
{
    // Zero or a negative value enables the target, so 0 enables and 1 disables. The repaint is
    // needed because painting skips the overlay while disabled.
    mEnabled = value <= 0;
    repaint();
}

void DropPresetComponent::UpdateAfterChildrenLoading()
{
    if (mDragOnly)
        return;
    // Remembers the background colour so that leaving or dropping can put it back as the overlay.
    mRestColour = GetNormalLook().GetBackground().GetColour();
}

void DropPresetComponent::PaintFrontDrawables(juce::Graphics& g)
{
    SmartComponent::PaintFrontDrawables(g);
    if (mEnabled && mOverlayColour.getARGB() != kNoColour)
        GetNormalLook().FillWithColour(g, mOverlayColour);
}

void DropPresetComponent::SetOverlay(juce::Colour colour)
{
    mOverlayColour = colour;
    repaint();
}

bool DropPresetComponent::isInterestedInDragSource(const SourceDetails& details)
{
    IPresetDragSource* source = PresetSourceOf(details);
    if (source == nullptr)
        return false;
    // A slot holds out for exactly one preset, so a drag of three is refused, as is an empty one;
    // drag-only mode takes any number.
    return mDragOnly || DraggedCount(*source) == 1;
}

void DropPresetComponent::itemDragEnter(const SourceDetails& details)
{
    if (!mEnabled || !isInterestedInDragSource(details))
        return;
    // Without this a running fade would overwrite the highlight at its next step.
    stopTimer();
    // A false result from FireSignal ends the handler at once, leaving the overlay and the groups
    // untouched.
    if (!FireSignal(mDragEnter) || !FireSignal(mDragIsOver, int32_t{1}))
        return;
    if (mDragOnly)
    {
        if (!FireSignal(mDragEnteredOnDragOnly, int32_t{1}))
            return;
    }
    else
    {
        SetOverlay(mHighlightColour);
    }
    // The walk does not stop at the first match, so nested groups are all told.
    for (juce::Component* parent = getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DeclarativeUI::DropComponentMouseGroup*>(parent))
            group->SetDragOver(true);
}

void DropPresetComponent::itemDragMove(const SourceDetails&)
{
}

void DropPresetComponent::itemDragExit(const SourceDetails& details)
{
    if (!mEnabled || !isInterestedInDragSource(details))
        return;
    stopTimer();
    if (!FireSignal(mDragExit) || !FireSignal(mDragIsOver, int32_t{0}))
        return;
    if (!mDragOnly)
        SetOverlay(mRestColour);
    // The toolkit reports a drag moving on to a sibling inside the group as an exit elsewhere.
    if (details.localPosition != juce::Point<int>(0, 0))
        return;
    for (juce::Component* parent = getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DeclarativeUI::DropComponentMouseGroup*>(parent))
            group->SetDragOver(false);
}

void DropPresetComponent::itemDropped(const SourceDetails& details)
{
    if (!mEnabled || mDragOnly || !isInterestedInDragSource(details))
        return;
    stopTimer();
    SetOverlay(mRestColour);
    IPresetDragSource* source = PresetSourceOf(details);
    if (source == nullptr)
        return;
    const std::string path = source->GetDraggedPresetPath();
    CLog::Log("gui", LogLevel::Notice, "drop on slot ", mPart, " preset ", path);
    // An empty path is logged but not announced, so listeners receive only drops that carry a
    // path.
    if (!path.empty())
        FireSignal(mSlotToLoad, path, mPart);
}

bool DropPresetComponent::shouldDrawDragImageWhenOver()
{
    return true;
}

void DropPresetComponent::timerCallback()
{
    // Each step is a one-shot that rearms itself at the end, which lets the first delay differ
    // from the later ones.
    stopTimer();
    // The unsigned cast turns -1 into a huge value, so this one comparison ends the fade after
    // step 0 has been drawn.
    if (!mEnabled || mDragOnly || static_cast<uint32_t>(mFadeSteps) > kFadeSteps)
        return;
    // Each step is worth a tenth of the highlight's own alpha: with alpha 128 and 5 steps left,
    // the factor is about 0.251 and the overlay alpha becomes 64. Results outside 0 to 1 are
    // clamped below.
    const float factor = (static_cast<float>(mHighlightColour.getAlpha()) / 255.0f) *
                         static_cast<float>(mFadeSteps) * 0.1f;
    const uint8_t alpha =
        factor <= 0.0f
            ? 0
            : (factor >= 1.0f ? 255 : static_cast<uint8_t>(std::lround(factor * 255.0f)));
    SetOverlay(mHighlightColour.withAlpha(alpha));
    --mFadeSteps;
    startTimer(kFadeStepMs);
}
} // namespace Kestavo::JuceKestavoLib
