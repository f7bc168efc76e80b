#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/keyboards/FreePianoRollListener.h"
#include "widgets/pianoroll/PianoRollNote.h"
#include "xml_tools.h"

#include <cstddef>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct FreePianoRollRangeDisplaySpec;
} // namespace DeclarativeUI

/**
 * "freepianoroll-rangedisplay": a thin strip over a free piano roll (the FreePianoRoll named by
 * "free-piano-roll", attached once the whole GUI is built) that shows the roll's selected range,
 * widened by its selected notes, a bar per selected note, and the insertion cursor when the range
 * is empty. It binds no parameter and edits nothing; its background is its own drawable's.
 * "selected-notes-height" is read but the note bars are 4 x render scale high.
 * @thread message
 */
template <std::size_t N>
class FreePianoRollRangeDisplay : public DeclarativeUI::SmartComponent,
                                  public FreePianoRollListener<N>
{
public:
    using NoteTable = PianoRollNoteTable<N>;

    /** Height of a selected note's bar before the render scale. */
    static constexpr float kSelectedNoteBar = 4.0f;

    /** ReadFreePianoRollRangeDisplaySpec, the display, then its attributes. */
    static std::unique_ptr<FreePianoRollRangeDisplay>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    FreePianoRollRangeDisplay(const std::string& name,
                              const DeclarativeUI::FreePianoRollRangeDisplaySpec& spec);

    /** The colours and sizes of the node or its style; an absent one keeps its value. */
    void ReadAttributes(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared);

    // FreePianoRollListener
    void NotesChanged(const NoteTable& notes) override;
    void RangeChanged(float start, float end) override;

    // SmartComponent
    /** Attaches to the named roll and takes its notes and range; nothing for another name. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    void LayoutChildren() override { repaint(); }

    void PaintSmartComponent(juce::Graphics& g) override;

    const NoteTable& GetNotes() const { return mNotes; }

    float GetRangeStart() const { return mRangeStart; }

    float GetRangeEnd() const { return mRangeEnd; }

    int32_t GetSteps() const { return mSteps; }

    const std::string& GetRollName() const { return mRollName; }

    juce::Colour GetRangeColour() const { return mRangeColour; }

    float GetSelectedNotesHeight() const { return mSelectedNotesHeight; }

private:
    int32_t mSteps = 32;
    std::string mRollName;
    NoteTable mNotes;
    float mRangeStart = 0.0f;
    float mRangeEnd = 0.0f;

    juce::Colour mRangeColour{0x34ffffffu};
    juce::Colour mSelectedNotesColour{0xffffffffu};
    juce::Colour mCursorColour{0xffffffffu};
    float mRangeHeight = 20.0f;
    float mSelectedNotesHeight = 4.0f;
    float mCursorHeight = 20.0f;
    float mCursorWidth = 10.0f;
};

extern template class FreePianoRollRangeDisplay<1024>;

/** The only range display the system makes. */
using FreePianoRollRangeDisplay1024 = FreePianoRollRangeDisplay<1024>;
} // namespace Kestavo::JuceKestavoLib
