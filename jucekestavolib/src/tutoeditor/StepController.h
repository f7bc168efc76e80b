#pragma once

#include "Tutorials/TutoBlocks.h"
#include "Tutorials/TutoZone.h"
#include "Tutorials/TutoZoneSelection.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
/** One text or image of a step, in display order: mKind its style (a TutoBlockKind, written by
    its name from GetTutoBlockKindName), mText the text, or the picture's path for the style
    kTutoBlockImage. */
using StepText = TutoContentBlock;

/** True when the zone shows what its stored rectangle shows at the scale: the author has not
    moved or resized it since it was read or drawn. @thread message */
bool IsZoneAsStored(const TutoZone& zone, float scale);

/**
 * The editing model of one tutorial step: its "screen" element of a tutorial file read into
 * typed members, changed by the tutorial editor, and written back into the same element just
 * before the editor prints the document (WriteComponentsAndListeners, once per step in list
 * order).
 *
 * The element is the document's, never the step's: it stays in the editor's document whether
 * or not it is linked into the tree, and attributes and children the model does not know keep
 * their places. Between reading and writing the members are the truth and the element may be
 * stale. The members are changed directly by the step editor, the zone editor and the tutorial
 * editor controller; the title and the preset through SetTitle and SetPreset, which also set the
 * element. Every value written is a copy in the document's string pool, so a step may go before
 * its document is printed.
 *
 * The element as read and written:
 *   "components", "listeners": names joined by ";" (read: a run of ";" is one separator, an
 *     empty piece kept at either end; written: the non-empty names only);
 *   "focus" (older files): replaces the listeners when "cond" is present and not empty, the
 *     components when "cond" is absent; removed at the next writing;
 *   "text" (older files): becomes the first text with style "body"; removed at once;
 *   "title", "preset": mTitle, mPreset;
 *   "body" children: "text" (or "path" for "image") then "style";
 *   "signal" children: "dest", "slot" ("SwitchOn", "SwitchOff"), "value" (written "1");
 *   "zone" children: "x", "y", "w", "h" in the file's units, "id", and with a parent "parent"
 *     then "offset-y".
 * After writing, the unknown children come first, then every "signal", "body" and "zone".
 * Unknown styles and slots are logged as warnings on "gui" and dropped; elements missing a
 * required attribute are dropped silently. @thread message
 */
class StepController
{
public:
    /**
     * The model of an existing step. Throws std::invalid_argument "invalid stoi argument" or
     * std::out_of_range "stoi argument out of range" when a zone number is no int (the caller
     * skips the step); the element is then left as it was. zoneSelection (may be null) gives
     * the render scale of the displayed zones.
     */
    StepController(int32_t index, XmlNode* node, TutoZoneSelection* zoneSelection);

    /**
     * A new step: title "No Title", no preset, empty lists, and a new element "screen"
     * allocated in the document with the attributes "cond" = "next", "components" = "" and
     * "title" = "No Title", in this order. The element is not linked: the caller inserts it
     * where the step belongs.
     */
    StepController(int32_t index, XmlDoc& document, TutoZoneSelection* zoneSelection);

    StepController(const StepController&) = delete;
    StepController& operator=(const StepController&) = delete;

    /** mPreset := preset; a "preset" attribute is appended when there is none and the preset is
        not empty; the first one, when there is one, takes the value. */
    void SetPreset(const std::string& preset, XmlDoc& document);

    /** mTitle := title; the first "title" attribute, when there is one, takes the value (none is
        added). */
    void SetTitle(const std::string& title, XmlDoc& document);

    /** Writes every member but the title, the preset and "cond" into the element. */
    void WriteComponentsAndListeners(XmlDoc& document);

    /** The zone selection's render scale: file units to displayed pixels. 1 without a zone
        selection, and for a scale that is not a positive number. */
    float GetRenderScale() const;

    // Given by the editor when the step is made: the loader numbers the "screen" elements 0, 1,
    // 2, ... in document order, counting those that fail to load.
    int32_t mIndex = 0;
    // Names of the components the step shows.
    std::vector<std::string> mComponents;
    // Names of the components whose action the step waits for.
    std::vector<std::string> mListeners;
    // Destination component name to slot id (TutoSignalSlot); sorted by name.
    std::map<std::string, int32_t> mSignals;
    // The step's "screen" element; owned by the document.
    XmlNode* mNode = nullptr;
    std::vector<StepText> mTexts;
    // Not owned; only its render scale is used. It may go before the step.
    juce::Component::SafePointer<TutoZoneSelection> mZoneSelection;
    // The step's zones: mRectangle in the file's units, mScaledRectangle (what is written back,
    // divided by the render scale) in the zone selection's pixels.
    std::vector<TutoZone> mZones;
    std::string mTitle;
    // Loaded when the step starts; empty for none.
    std::string mPreset;

private:
    void ReadZones();
    void ReadSignals();
    void ReadTexts();
};

/** A name list of a step as it is read: split at ";", a run of separators counted as one, an
    empty piece kept at either end ("" gives one empty name, ";a" gives "" and "a"). */
std::vector<std::string> SplitStepNames(std::string_view text);

/** The non-empty names joined by ";". */
std::string JoinStepNames(const std::vector<std::string>& names);
} // namespace Kestavo::JuceKestavoLib::TutoEditor
