/*
 * Lets a dragged source be tried out as a sidechain before it is dropped. Entering creates the
 * sidechain through the editor and stores it in the editor's mPendingSidechain, leaving removes
 * whatever is stored there, and dropping clears the store without removing anything. The zone
 * keeps no drag state of its own; the slot source and zone parameter must have been set by the
 * editor beforehand.
 */
#include "widgets/modulation/SidechainDropZone.h"

#include "widgets/modulation/IDragSource.h"
#include "widgets/modulation/ModulationCommon.h"
#include "widgets/modulation/SourceEditorBase.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
using ModulationCommon::DragSourceOf;
} // namespace

SidechainDropZone::SidechainDropZone(const std::string& name, SourceEditorBase* editor,
                                     int32_t size, juce::Colour colour,
                                     const std::vector<juce::Colour>& sourceColours)
    : SmartComponent(name)
    , mEditor(editor)
    , mSize(size)
    , mColour(colour)
    , mSourceColours(sourceColours)
{
}

SidechainDropZone::~SidechainDropZone() = default;

void SidechainDropZone::setVisible(bool shouldBeVisible)
{
    SmartComponent::setVisible(shouldBeVisible);
    if (!shouldBeVisible || mZoneChild == nullptr)
    {
        return;
    }
    mZoneChild->SetBackgroundColour(mColour);
    // The circle's diameter. Size 20 at scale 2 gives 40: radius 20, border 2, and in a zone 100
    // wide and 120 high the child sits at (30, 80).
    const float c = GetRenderScale() * static_cast<float>(mSize);
    mZoneChild->SetRoundedCorners(15);
    mZoneChild->SetRoundedCornersSize(c / 2.0f);
    mZoneChild->GetBorderPart().SetThickness(c * 0.05f);
    mZoneChild->SetBorderColour(mColour);
    mZoneChild->SetBorder(true);
    mZoneChild->setBounds(static_cast<int>((static_cast<float>(getWidth()) - c) * 0.5f),
                          static_cast<int>(static_cast<float>(getHeight()) - c),
                          static_cast<int>(c), static_cast<int>(c));
}

bool SidechainDropZone::isInterestedInDragSource(const SourceDetails& details)
{
    return DragSourceOf(details) != nullptr;
}

void SidechainDropZone::itemDragEnter(const SourceDetails& details)
{
    IDragSource* source = DragSourceOf(details);
    if (mEditor == nullptr || source == nullptr)
    {
        return;
    }
    const uint8_t dragged = source->GetSourceIndex();
    bool hasSidechain = false;
    for (const DisplayedModulation& modulation : mEditor->GetDisplayedModulations())
    {
        // A zone without a parameter accepts a match on the source alone; one with a parameter
        // also needs the same parameter on the modulation.
        if (modulation.mSource == mSlotSource && modulation.mHasSidechain &&
            (!mZoneParam || (modulation.mZoneParam && *modulation.mZoneParam == *mZoneParam)))
        {
            hasSidechain = true;
            break;
        }
    }
    // An existing sidechain is left alone and nothing new becomes pending, so leaving the zone
    // cannot remove it through this entry.
    if (!hasSidechain)
    {
        mEditor->mDraggedSource = mSlotSource;
        mEditor->mPendingSidechain = mEditor->CreateSidechain(
            mSlotSource, static_cast<uint32_t>(mEditor->GetOwnerIndex()), dragged, mZoneParam);
    }
    if (dragged < mSourceColours.size() && mZoneChild != nullptr)
    {
        mZoneChild->SetBackgroundColour(
            mSourceColours[dragged].withAlpha(static_cast<uint8_t>(128)));
    }
}

void SidechainDropZone::itemDragExit(const SourceDetails& /*details*/)
{
    if (mEditor == nullptr)
    {
        return;
    }
    // Only the provisional sidechain is taken back. Resetting it afterwards keeps a second exit
    // from removing it twice.
    if (mEditor->mPendingSidechain)
    {
        mEditor->RemoveSidechain(*mEditor->mPendingSidechain, mZoneParam);
        mEditor->mPendingSidechain.reset();
    }
    if (mZoneChild != nullptr)
    {
        mZoneChild->SetBackgroundColour(mColour);
    }
}

void SidechainDropZone::itemDropped(const SourceDetails& /*details*/)
{
    if (mEditor == nullptr)
    {
        return;
    }
    // The refresh comes first so that the displayed list holds the new sidechain when
    // RestoreAfterDrop recolours the knobs from it. Clearing the pending value last, without a
    // removal, is what makes the sidechain stay.
    mEditor->Refresh();
    mEditor->mDragOverOwner = false;
    mEditor->RestoreAfterDrop();
    mEditor->mPendingSidechain.reset();
}
} // namespace Kestavo::JuceKestavoLib
