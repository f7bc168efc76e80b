#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <array>
#include <bitset>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The attributes of a keyboard selector, read once from its node (and its style). */
struct KeyboardSelectorAttributes
{
    uint8_t mNbKeys = 0;
    uint8_t mFirstKey = 0;
    /** Black keys' height and width as fractions of the keys' height and the white pitch. */
    float mBlackHeight = 0.5f;
    float mBlackWidth = 0.7f;
    /** Pixels the inner fill of an outlined black key leaves at its top and bottom. */
    int32_t mBlackHReduc = 1;
    bool mFillBlackNotes = true;
    bool mBlackActiveContour = true;
    juce::Colour mWhiteInactive;
    juce::Colour mWhiteActive;
    juce::Colour mBlackInactive;
    juce::Colour mBlackActive;
    juce::Colour mWhitePressedActive;
    juce::Colour mWhitePressedInactive;
    juce::Colour mBlackPressedActive;
    juce::Colour mBlackPressedInactive;
    juce::Colour mRootInactive;
    juce::Colour mRootActive;
    /** 0 (transparent black) is no border colour: C keys then take the ordinary key line. */
    juce::Colour mCBorderColor;
    juce::Colour mFadingColor{0x00FFFFFFu};
    juce::Colour mFadingBarColor{0x00FFFFFFu};
    bool mIsRealKbd = false;
    bool mDontDisplayIfAllRangeAvailable = false;
    bool mSelectorMouseInteraction = true;
    bool mConstantSpacedNotes = false;

    /**
     * The attributes of the node (or its predefined style), limits and key checks included:
     * "nb-keys" (required, at most 128), "first-key" (at most 127), "black-h-reduc", the four
     * required key colours and the optional ones with their interpolated defaults, "black-height"
     * and "black-width" (0 .. 1) and the flags. Throws CException; the key checks name the
     * component: name + ": first key must be white", ": last key must be white",
     * ": keys must be in [0,127]".
     */
    static KeyboardSelectorAttributes Read(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    /** The key checks of Read, on attributes made elsewhere. */
    static void CheckKeys(const std::string& name, const KeyboardSelectorAttributes& attributes);
};

/**
 * "keyboardselector": a keyboard drawn with colours on which the user selects a zone of notes
 * (first and last note), fades at both ends of it and a root note, all kept in normalized
 * parameters (note n is n / 127, a value v reads as trunc(v x 128) limited to 0 .. 127). Keys
 * inside the zone take the active colours, the others the inactive ones; a block of note
 * parameters shows keys pressed. In real keyboard mode the keys are played instead: a press sets
 * the note's parameter to 1, its release to 0.
 *
 * Parameter roles, in order: "FirstNote", "LastNote", "RootNote", "LowFading", "HighFading",
 * "NotePressed" (the first of nb-keys consecutive ids, one per key from first-key up). Writes are
 * notified and take no edit gesture. Signals "ActiveZoneDragged" (first, last; (127, 0) when no
 * zone edit runs) and "RootNoteDragged" (root; 255 after a root drag); slots "SetActiveZone",
 * "SetActiveNote", "SetWhiteActiveColor", "SetBlackActiveColor", "SetAllPressedColor".
 * @thread message
 */
class KeyboardSelector : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public KeyboardSelectorAttributes
{
public:
    enum Role : size_t
    {
        kFirstNote = 0,
        kLastNote,
        kRootNote,
        kLowFading,
        kHighFading,
        kNotePressed,
        kRoleCount,
    };

    /** What the pointer handles. */
    enum MouseState : int32_t
    {
        kZoneStart = 0,
        kZoneEnd = 1,
        kRoot = 2,
        kLowFade = 3,
        kHighFade = 4,
        kZoneMove = 7,
    };

    static constexpr uint8_t kNone = 255;

    /** The role names GUI XML titles its parameters with. */
    static const std::vector<std::string>& RoleNames();

    /**
     * ids and titles as the parameter attributes give them (the title of each id names its
     * role). Throws CException for an unknown title, real keyboard mode without "NotePressed",
     * a single fading parameter, or "NotePressed" not given last.
     */
    KeyboardSelector(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& ids, const std::vector<std::string>& titles,
                     const KeyboardSelectorAttributes& attributes);
    ~KeyboardSelector() override;

    /** The factory's steps: parameter attributes, attributes, the constructor, then the check
        that "FirstNote" and "LastNote" are both bound or both unbound. */
    static std::unique_ptr<KeyboardSelector> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    /** The note a normalized value holds: trunc(v x 128), limited to 0 .. 127. */
    static uint8_t DecodeNote(float value);

    /** note x (1 / 127). */
    static float EncodeNote(int32_t note);

    /**
     * The zone from the low bytes of the arguments (a low note above 127 is 127, a high one above
     * 127 is 0), written to "FirstNote" and "LastNote" when bound (notified); repaints.
     */
    void SetZone(int32_t low, int32_t high);

    /**
     * Removes from the clip the keys first .. last that lie outside the selector's zone, less
     * the black keys of that range inside it. Nothing when first > last.
     */
    static void ExcludeKeysOutsideZone(const KeyboardSelector& selector, juce::Graphics& g,
                                       uint8_t first, uint8_t last);
    /** The same with the sides exchanged. */
    static void ExcludeKeysInsideZone(const KeyboardSelector& selector, juce::Graphics& g,
                                      uint8_t first, uint8_t last);

    /** The key under x: see the class description of the key bounds. Past the last key, the
        note after it (127 at most). */
    uint8_t NoteAtX(int32_t x) const;

    /** The parameter of a role; -1 when unbound. */
    int32_t RoleId(size_t role) const { return mParamList.at(role); }

    // JUCE callbacks.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // SmartComponent.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    /** The key bounds and the root marker; the base layout does not run. */
    void LayoutChildren() override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

    /** The zone's lowest and highest notes and each key's bounds, as the key painting reads
        them. */
    uint8_t GetRangeStart() const { return mRangeStart; }

    uint8_t GetRangeEnd() const { return mRangeEnd; }

    const juce::Rectangle<int>& GetKeyBounds(uint8_t note) const { return mKeyBounds.at(note); }

protected:
    virtual void ComputeKeyBounds();
    virtual void ComputeRootMarkerBounds();
    virtual void PaintWhiteKeys(juce::Graphics& g);
    virtual void PaintBlackKeys(juce::Graphics& g);
    virtual void PaintRootMarker(juce::Graphics& g);
    virtual void PaintFadeZones(juce::Graphics& g);

private:
    friend class KeyboardSelectorTestAccess;

    bool IsBound(size_t role) const { return RoleId(role) != -1; }

    bool OnKeyboard(int32_t note) const;
    bool InZone(int32_t note) const;
    /** The note a bound role holds. */
    uint8_t RoleNote(size_t role);
    /** Writes a normalized value to a bound role, clamped to 0 .. 1. */
    void WriteRole(size_t role, float value, bool notify);
    void HandleUpdate(int32_t id);
    void UpdateLowFading();
    void UpdateHighFading();
    void HandleMouse(const juce::MouseEvent& event, bool drag);
    void SetNoteParameter(size_t role, int32_t note, bool drag);
    void PressRealKey(const juce::MouseEvent& event);
    /** The note parameter of a key; -1 when the note lies off the keyboard. */
    int32_t NoteParamId(int32_t note) const;
    void EmitZone(int32_t first, int32_t last);
    void EmitRoot(int32_t root);
    void ApplyCursor();
    float KeysHeight() const;
    void RegisterSignalsAndSlots();

    int32_t mUpdatingParamId = -1;
    uint8_t mRangeStart = 0;
    uint8_t mRangeEnd = 127;
    uint8_t mLowFadeEnd = 0;
    uint8_t mHighFadeStart = 127;
    uint8_t mRootNote = kNone;
    uint8_t mWhiteKeyCount = 0;
    int32_t mMouseState = 0;
    bool mMovingZone = false;
    uint8_t mAnchorNote = 0;
    float mFadeBarFraction = 0.0f;
    std::bitset<128> mPressedNotes;
    uint8_t mRealKeyPressed = kNone;
    std::array<juce::Rectangle<int>, 128> mKeyBounds{};
    juce::Rectangle<int> mRootMarkerBounds;
    boost::signals2::signal<void(int, int)> mActiveZoneDragged;
    boost::signals2::signal<void(int)> mRootNoteDragged;
};
} // namespace Kestavo::JuceKestavoLib
