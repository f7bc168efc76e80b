#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "widgets/keyboards/IKeyboard.h"
#include "widgets/keyboards/Keyboard.h"
#include "widgets/keyboards/KeyboardCore.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class EightPositionsKeyboardKey;

/**
 * "eight-positions-keyboard": a piano keyboard drawn in perspective from pre-rendered key
 * pictures, one key per MIDI note from "midi-first" on, each bound to one parameter (the first id
 * for the lowest note, then one per key in note order). Every key has up to eight pictures, one
 * per position: pressed or not, combined with whether the black key just below (+2) and the white
 * key below (+4) are pressed, so the side faces a pressed neighbour uncovers show. A white key may
 * come in an upper and a lower part, both bound to its parameter.
 *
 * A press writes velocity / 127 to the key's parameter, the release writes 0, a glide releases the
 * sounding note and plays the key under the pointer; each write is one edit gesture. A key shows
 * pressed while its parameter is above 0. All keys live in one child ("<name>_Transformed") at
 * their pictures' natural size, scaled as a whole to the keyboard's width times
 * "scale-keys-pos-x".
 *
 * The key folder ("img-path", "__SIZE__" standing for the image manager's size folder) is the
 * folder of the first resource folder that holds "img-path/info.txt" (whose content is never
 * read). Its directories key_NOTE (fields split at "_", empty ones dropped, later ones ignored)
 * hold one picture per file, named PART_pos_N_x_X (PART "lower" for the lower part, any other
 * word for the upper part) or pos_N_x_X (a whole key), N the position 1 .. 8 and X the picture's
 * left edge in the natural keyboard picture. Entries are read in name order; non-directories are
 * skipped; a directory whose first field is not "key" ends the scan; notes outside the keyboard's
 * range are ignored. NOTE, N and X are read by std::stoi (trailing characters ignored; no leading
 * number, or beyond the int range, throws its std::invalid_argument or std::out_of_range).
 * Construction throws CException for a folder found nowhere, a malformed picture name or a
 * position outside 1 .. 8, and a key count other than "nb-keys".
 * @thread message
 */
class EightPositionsKeyboard : public DeclarativeUI::SmartComponent,
                               public DeclarativeUI::ISmartComponentListener,
                               public IKeyboard
{
public:
    /** "nb-keys" lies in 1 .. kMaxKeys. */
    static constexpr int32_t kMaxKeys = KeyboardCore::kMaxKeys;
    static constexpr size_t kPositionCount = 8;

    using PressedKey = KeyboardCore::PressedKey;

    /** The pictures of one note's key. Positions and sizes are pixels of the natural keyboard
        picture; index j is position j (pictures named pos_<j + 1>). */
    struct PositionKeyInfo
    {
        /** Empty where the position has no lower picture. */
        std::array<std::string, kPositionCount> mLowerPaths;
        /** The upper part's, or the whole key's, pictures; empty where none. */
        std::array<std::string, kPositionCount> mUpperPaths;
        std::array<int32_t, kPositionCount> mPosX{};
        std::array<int32_t, kPositionCount> mWidth{};
        std::array<int32_t, kPositionCount> mLowerHeight{};
        std::array<int32_t, kPositionCount> mUpperHeight{};
        /** Children of the transformed holder, which owns them; null before the keys are built
            (the lower key also for black keys and white keys without lower pictures). */
        EightPositionsKeyboardKey* mLowerKey = nullptr;
        EightPositionsKeyboardKey* mUpperKey = nullptr;
    };

    /** Reads and checks the key folder (see the class comment); the keys come later. */
    EightPositionsKeyboard(const std::string& name, const std::string& imagePath,
                           int32_t firstParamId, int32_t midiFirst, int32_t keyCount,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           float scaleKeysPosX, bool transparency);
    ~EightPositionsKeyboard() override;

    /**
     * "eight-positions-keyboard", all on the node itself: "param" (required: the lowest key's
     * parameter), "img-path", "midi-first" and "nb-keys" (required), "scale-keys-pos-x" (1),
     * "transparency" (an integer flag) and "black-key-height" (the black keys' height in pixels
     * for the velocities; without it, read from the first black key pressed).
     */
    static std::unique_ptr<EightPositionsKeyboard>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Plays inKeyNum for the press of inParentKey; only logs for a note without a key. */
    void NoteOnMouse(int inKeyNum, int velocity, int inParentKey);

    /** Releases the note that the press of inParentKey sounds; only logs when there is none. The
        press entry stays. */
    void NoteOffMouse(int inParentKey);

    /** Places the note's keys at their positions' bounds, loading their pictures where the
        position changed. */
    void UpdateKeyPosition(int32_t note);

    /** Every key placed and its picture loaded again, the holder scaled to the width. */
    void UpdateLayout();

    /** The black keys' height as a share of the keys' for the velocities. */
    void SetBlackKeyHeight(int32_t height);

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    /** Builds the keys again from the table. */
    void InitAsynchronouslyAtTheEnd() override;
    /** UpdateLayout only: the keys are not the base layout's. */
    void LayoutChildren() override;
    void NotifyChildrenUpdated() override;

    // ISmartComponentListener, for the keys only.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    /** A key's state changed: its position, and its right neighbour's. */
    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component) override;
    /** A key deleted by someone else leaves the table. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // IKeyboard.
    int ComputeVelocity(bool blackKey, bool plainRatio, const int y, const int height) override;

private:
    friend class EightPositionsKeyboardTestAccess;

    void FillMapKeysInfos(const std::string& imagePath, int32_t keyCount);
    /** The black-key ratio from the pressed key's picture, once. */
    void LearnBlackKeyRatio(const EightPositionsKeyboardKey& key);
    /** The flag of the next key(s) after a key changed its state. */
    void UpdateNeighbour(int32_t note, bool state);
    void ChangeNote(EightPositionsKeyboardKey& source, EightPositionsKeyboardKey& target,
                    int32_t playing, int32_t x, int32_t y, int32_t targetY);

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::map<int32_t, PositionKeyInfo> mKeys;
    std::unordered_map<int32_t, PressedKey> mPressedKeys;
    int32_t mFirstParamId;
    int32_t mMidiFirst;
    bool mTransparency;
    float mScale = 1.0f;
    float mScaleKeysPosX;
    int32_t mTotalWidth = -1;
    DeclarativeUI::SmartComponent mTransformed;
    float mBlackKeyRatio = 1.0f;
    bool mBlackKeyRatioKnown = false;
    int32_t mBlackKeyHeight = 0;
};
} // namespace Kestavo::JuceKestavoLib
