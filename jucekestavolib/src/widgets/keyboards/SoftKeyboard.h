#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "widgets/keyboards/IKeyboard.h"
#include "xml_tools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class IButton;

/**
 * "soft-keyboard": a piano keyboard whose keys are momentary IButtons cloned from two template
 * buttons, the children named after the keyboard with " White Key Template" and " Black Key
 * Template", laid out in a row that fills the keyboard's width. Key j (0 = leftmost, named after
 * the keyboard with "_Key" + j) stands for the note "first-midi-note" + "start-note-offset" + j,
 * which gives its colour, and drives the parameter at position offset + j of the keyboard's
 * list (the "param" id, then one id per key). A press writes trunc(127 x y / key height) / 127
 * (a press from the Return key 127 / 127), the release writes 0, a drag glides to the key under
 * the pointer (a black key where its own hit test passes, else the white key below); writes are
 * notified and open no edit gesture. A key is lit while its parameter is above 0.
 *
 * Each key takes its template's tip settings; without a tip text of the template's, its tip is
 * the name of its note ("C3" for 60, "C#1" for 37), which follows the start offset.
 *
 * The keys are built once the children are; the container that holds them keeps its built size
 * and is scaled to the keyboard's size. A key whose parameter position lies outside the list
 * writes nothing and stays dark. Every key is registered by name in the GUI's table once built
 * and again once the whole GUI is loaded, so that the keyboard order and connections can name it.
 * The slot "SetStartNoteOffset" (int) moves the keyboard along its list.
 * @thread message
 */
class SoftKeyboard : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public IKeyboard
{
public:
    /** "nb-keys" and "nb-keys-handled" lie in 1 .. kMaxKeys. */
    static constexpr int32_t kMaxKeys = 128;

    /** The keys over the parameter list; keyCount in 1 .. kMaxKeys (CException otherwise). */
    SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids, int32_t keyCount);
    ~SoftKeyboard() override;

    /** Moves the keys along the parameter list; with a key lit every key re-reads its
        parameter. */
    void SetStartNoteOffset(int32_t offset);

    // SmartComponent.
    /** Builds the keys from the templates. */
    void UpdateAfterChildrenLoading() override;
    /** Registers every key under its name (also done as soon as the keys are built). */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    /** The base layout, then the keys' container scaled to the keyboard. */
    void LayoutChildren() override;
    /** "first-midi-note" (required), "first-active-midi-note", "start-note-offset" and
        "stretch" (true), on the node or its style. */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    // ISmartComponentListener, for the keys only.
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    /** A key deleted by someone else leaves the tables. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // IViewControlled.
    /** The key of the parameter follows it (-1: every key). */
    void UpdateViewFromModel(int32_t id) override;

    // IKeyboard.
    /** trunc(127 x y / height), clamped, for both colours. */
    int ComputeVelocity(bool blackKey, bool plainRatio, const int y, const int height) override;

    /** The first note and the number of keys, as the key templates are laid out from them. */
    int32_t GetFirstMidiNote() const { return mFirstMidiNote; }

    int32_t GetKeyCount() const { return mNbKeys; }

    /** The white notes among first-midi-note .. first-midi-note + nb-keys - 1. */
    static int32_t CountWhiteKeys(int32_t firstNote, int32_t keyCount);

protected:
    /** The templates' names. */
    std::string WhiteTemplateName() const;
    std::string BlackTemplateName() const;

    /** The templates the older description builds; none here. */
    virtual void CreateTemplates() {}

    void SetWhiteKeyTemplate(IButton* button) { mWhiteKeyTemplate = button; }

    void SetBlackKeyTemplate(IButton* button) { mBlackKeyTemplate = button; }

private:
    friend class SoftKeyboardTestAccess;

    void BuildKeys();
    /** Each key's tip names the note it stands for, unless its template has a tip text. */
    void NameKeys();
    /** Every key in the GUI's table of named components, under its name, and its tip handed to
        the GUI's tooltip manager. */
    void RegisterKeys(DeclarativeUI::SShared& shared);
    void ForgetKeys();
    /** The note key index stands for: first-midi-note + start-note-offset + index. */
    int32_t NoteOfKey(int32_t index) const;
    /** The key's index, or -1 for a component that is no key of this keyboard. */
    int32_t IndexOf(const DeclarativeUI::SmartComponent* component) const;
    /** The id of the key's parameter; -1 (logged once per key) outside the list. */
    int32_t ParamIdOfKey(int32_t index);
    /** Writes velocity / 127 to the key's parameter (nothing without one) and shows the key. */
    void WriteVelocity(int32_t index, int velocity);
    /** The key on while its parameter is above 0 (dark without one). */
    void ShowKey(int32_t index);
    /** The key the glide lands on at the container point, or -1. */
    int32_t GlideTarget(juce::Point<int> point) const;

    IButton* mWhiteKeyTemplate = nullptr;
    IButton* mBlackKeyTemplate = nullptr;
    std::unique_ptr<DeclarativeUI::SmartComponent> mKeysContainer;
    std::map<IButton*, int32_t> mKeyIndices;
    int32_t mFirstMidiNote = 0;
    int32_t mFirstActiveMidiNote = 0;
    int32_t mStartNoteOffset = 0;
    int32_t mNbKeys = 0;
    std::map<int32_t, int32_t> mPlayingKeys;
    bool mStretch = true;
    /** The keys by index (children of the container, which owns them). */
    std::vector<IButton*> mKeys;
    /** The GUI the attributes came from; the keys are registered there once built. */
    DeclarativeUI::SShared* mShared = nullptr;
    /** Keys whose missing parameter was logged at the current offset. */
    std::set<int32_t> mLoggedOutside;
};

/**
 * The older description of "soft-keyboard": the node names four pictures ("white-pressed",
 * "white-released", "black-pressed", "black-released", required) and the keyboard builds its
 * two templates from them: white keys trunc(width / white count) - "white-margin" wide and as
 * tall as the keyboard, black keys sized in the pictures' proportions (a missing picture counts
 * as size 0).
 * @thread message
 */
class SoftKeyboardWithImages : public SoftKeyboard
{
public:
    using SoftKeyboard::SoftKeyboard;

    /**
     * "soft-keyboard": "param" (required, the first parameter), "nb-keys" (required) and
     * "nb-keys-handled" (default "nb-keys": the length of the parameter list), integers over the
     * GUI constants on the node or its style. A node with its own "white-pressed" uses the older
     * description (this class, with a notice on "gui"), any other a SoftKeyboard. Counts outside
     * 1 .. kMaxKeys and a range of notes without a white key are refused with CException before
     * anything is made.
     */
    static std::unique_ptr<SoftKeyboard> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    /** The common attributes, the four pictures and "white-margin". */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    int32_t GetWhiteMargin() const { return mWhiteMargin; }

protected:
    void CreateTemplates() override;

private:
    int32_t mWhiteMargin = 0;
};
} // namespace Kestavo::JuceKestavoLib
