#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class SourceEditorBase;

/**
 * The zone under an amount knob of a source editor that takes a sidechain: a source dragged over
 * it gives the knob's modulation a provisional sidechain from the dragged source, leaving takes
 * it back, dropping keeps it. While shown its " Zone" child is a circle of the sidechain knob's
 * size at the bottom centre. Only drags from IDragSource components reach it. The editor and the
 * source colours are not owned (the colours are the editor's list). @thread message
 */
class SidechainDropZone : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget
{
public:
    SidechainDropZone(const std::string& name, SourceEditorBase* editor, int32_t size,
                      juce::Colour colour, const std::vector<juce::Colour>& sourceColours);
    ~SidechainDropZone() override;

    /** The plain child the editor gives the zone (owned by the tree). */
    void SetZoneChild(DeclarativeUI::SmartComponent* child) { mZoneChild = child; }

    DeclarativeUI::SmartComponent* GetZoneChild() const { return mZoneChild; }

    void SetSlotSource(uint8_t source) { mSlotSource = source; }

    uint8_t GetSlotSource() const { return mSlotSource; }

    void SetZoneParam(std::optional<int32_t> param) { mZoneParam = param; }

    std::optional<int32_t> GetZoneParam() const { return mZoneParam; }

    juce::Colour GetZoneColour() const { return mColour; }

    /** The smart component's visibility, then, when shown, the zone child's styling. */
    void setVisible(bool shouldBeVisible) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;

    void itemDragMove(const SourceDetails& /*details*/) override {}

    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    bool shouldDrawDragImageWhenOver() override { return true; }

private:
    SourceEditorBase* mEditor;
    uint8_t mSlotSource = 0;
    DeclarativeUI::SmartComponent* mZoneChild = nullptr;
    int32_t mSize;
    juce::Colour mColour;
    const std::vector<juce::Colour>& mSourceColours;
    std::optional<int32_t> mZoneParam;
};
} // namespace Kestavo::JuceKestavoLib
