#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderKeywords.h"
#include "widgets/sliders/features/SliderCallbacks.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The slider view that shows its painted parameter's value as text in the component's text
 * drawable: the mapped value with a unit and a prefix, fixed texts for chosen normalized values,
 * a thin value bar along the bottom edge, a marker text in the bottom half ("value-marker") and
 * an arrow glyph at the right edge. Dragging changes the value as on every slider; a press
 * selects the slider for typing (corner brackets), and a digit, "-" or "." opens an inline
 * editor over the text: Return applies the typed number, Escape, a lost focus or a press
 * elsewhere closes it.
 *
 * Typing states: idle -> selected (a press, or the keyboard focus gained) -> editing (a key the
 * editor takes changes its text, or a long click with "show-text-editor-on-click") -> idle.
 * While editing the text drawable's text is hidden and the editor is visible, takes clicks,
 * wants the keyboard focus and shows its caret; otherwise it is hidden, empty and takes no
 * clicks. Numbers are printed and parsed in the C locale.
 *
 * Exceptions never leave a JUCE callback (keys, focus, the editor's listener calls): they are
 * logged on "gui". @thread message
 */
class TextSlider : public ISlider, public juce::TextEditor::Listener
{
public:
    /** The characters a typed number may hold. */
    static constexpr const char* kNumericCharacters = "-0.123456789";
    /** The editor takes at most this many characters. */
    static constexpr int kEditorMaxLength = 6;
    /** A motionless click longer than this opens the editor ("show-text-editor-on-click"). */
    static constexpr int64_t kLongClickMs = 133;

    TextSlider(const std::string& name, const ISliderAttribute& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& paramIds);
    /** Stops listening to the desktop's mouse events before the members go. */
    ~TextSlider() override;

    /** Table "textslider": the slider's entries and eight of the text's. */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    // JUCE callbacks.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /** Passed on to the parent, in its coordinates. */
    void mouseMagnify(const juce::MouseEvent& event, float scaleFactor) override;
    /** The cursor (up-down resize while active), then the component's handling. */
    void enablementChanged() override;
    /** While selected and not editing: a numeric key, Escape or plain Return goes to the editor
        (its answer returned); any other key ends the selection and goes on to the component's
        handling, as every key does in the other states. */
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // SmartComponent.
    /** Registers "DisplayMapping" and "SetArrowsColor", closes editing, sets the editor up from
        the text drawable (colours, justification, font, input filter), detects numeric items,
        gives the text the top half with "value-marker" and lays it out for the arrows. */
    void UpdateAfterChildrenLoading() override;
    /** The component's painting, then the selection brackets, the arrow glyph, the MIDI-learn
        overlay and the disabled overlay. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** "text-color-hover", when the hover look's text colour equals the normal one's. */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    // IViewControlled.
    /** The slider's refresh, then the shown text of the painted parameter. */
    void UpdateViewFromModel(int32_t id) override;

    // ISlider hooks.
    void SetParamToPaint(size_t index) override;
    /** A bar of "span-height" along the bottom edge, grown from the horizontal centre by extent
        (-1 .. 1) of half the width; mirrored adds the opposite bar (full or half thickness). */
    void PaintValueRange(juce::Graphics& g, float start, float extent, juce::Colour colour,
                         juce::Colour overlay, bool mirrored) override;
    /** With "value-marker": the value text of paramId in the bottom half. */
    void PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay,
                          int32_t paramId) override;
    /** With "fuzzy-marker-span": range.low .. range.high as a bar fading from lowPos to highPos
        alphas; else the marker at range.value. */
    void PaintRegionWithMarker(juce::Graphics& g, const FeedbackRange& range, juce::Colour colour,
                               juce::Colour overlay, int32_t paramId) override;
    /**
     * Reads the text's attributes. Throws CException: a "text-for-value" without ";", a missing
     * "arrows-color" with "display-arrows", the readers' texts for numbers, colours and fonts;
     * the entries read before stay.
     */
    void SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;
    /** A press (type 0) with "kbd-editable" selects the slider for typing unless it is selected
        and holds the focus already. Never consumes. */
    bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event,
                             int32_t& paramId) override;
    /** Not after a press inside the text, until the next press. */
    bool FeaturesMayIntercept() override;

    // juce::TextEditor::Listener.
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    friend struct TextSliderTable;
    friend class TextSliderTestAccess;

    /** Opens or closes the editor (see the class comment). */
    void SetEditing(bool on);
    /** The painted parameter's items: all numbers, and their order. */
    void DetectNumericItems();
    /** The text's width leaves half the glyph's box free at the right edge. */
    void LayoutTextForArrows();
    /** The shown text of the parameter when it is the painted one (remembered: the value shown
        before the slider's refresh). */
    void RefreshText(int32_t paramId, float previous);
    std::string BuildText(int32_t paramId, float value);
    /** Places the editor over the text drawable with its font and opens it. */
    void OpenEditorOverText();
    /** The typed number applied to the main parameter; false leaves the editor open. */
    bool ApplyTyped(const std::string& text);
    void UpdateCursor();
    bool IsActive() const;
    /** Posted on each press: the view then hears of presses elsewhere. */
    void StartListeningAsync();
    void StopListening();
    void OnDesktopMouseDown(const juce::MouseEvent& event);
    /** The glyph's height: the component's, or the scaled "arrows-size". */
    float ArrowsHeight() const;
    /** The component's height, or its top half's with "value-marker". */
    int TextAreaHeight() const;
    /** A bar of thickness fraction along the bottom edge (PaintValueRange). */
    void PaintSpan(juce::Graphics& g, float extent, float thickness);

    bool mDisplayTooltip = false;
    bool mDisplayMapping = true;
    bool mDisplayUnit = false;
    std::string mUnit;
    bool mDisplayParamText = false;
    bool mAdaptPrecision = false;
    bool mShowTextEditorOnClick = false;
    std::vector<DeclarativeUI::ControlledParamInfo> mParamInfos;
    int32_t mPrecision = 3;
    std::unique_ptr<juce::TextEditor> mEditor;
    bool mEditing = false;
    bool mSelected = false;
    bool mKbdEditable = true;
    bool mItemsNumeric = false;
    int32_t mItemsOrder = 0;
    std::map<float, std::string> mTextForValue;
    float mSpanHeight = 0.2f;
    bool mRoundedSpan = false;
    bool mBipolarSpanEqualThickness = false;
    bool mValueMarker = false;
    bool mFuzzyMarkerSpan = false;
    bool mDisplayArrows = false;
    juce::Colour mArrowsColour{0x00000000u};
    juce::Colour mArrowsHoverColour{0x00FFFFFFu};
    juce::Font mArrowsFont;
    std::string mArrowIcon;
    float mArrowsSize = -1.0f;
    bool mPressInText = false;
    std::string mTextPrefix;

    /** The desktop-wide listener: presses on other components end the selection. */
    Kestavo::JuceKestavoLib::MouseListener mDesktopListener;
    bool mListening = false;
    /** The build context, kept for the colour slot's syntax; null outside a build. */
    DeclarativeUI::SShared* mShared = nullptr;
    bool mSlotsRegistered = false;
};

template <> struct SliderViewTraits<TextSlider>
{
    static const std::string& Keyword() { return SliderViewKeywords::kTextSlider; }
};
} // namespace Kestavo::JuceKestavoLib
