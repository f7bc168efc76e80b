#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "widgets/keyboards/IKeyboard.h"
#include "widgets/keyboards/KeyboardCore.h"
#include "xml_tools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class KeyboardKey;

/**
 * "keyboard": a piano keyboard built from a folder of key pictures, one KeyboardKey per MIDI note
 * from "midi-first" on, each bound to one parameter (the first id for the lowest note, then one
 * id per key in note order). A press writes velocity / 127 to the key's parameter, the release
 * writes 0, and a glide releases the sounding note and plays the key under the pointer; each
 * write is one edit gesture. A key is lit, with its pressed picture and bounds, while its
 * parameter is above 0, so notes played from elsewhere show too.
 *
 * The folder (resolved in the resource folders, "__SIZE__" standing for the image manager's size
 * folder) holds files named key_STATE_NOTE_bounds_POSXSTART_POSXEND[_PART].EXT: STATE "up"
 * (released) or "down" (pressed), NOTE and POSXSTART decimal (read by std::stoi: trailing
 * characters ignored, a field without a leading number or beyond the int range throws its
 * std::invalid_argument or std::out_of_range), POSXEND not read, PART "top" or "bottom" for keys
 * drawn in two parts (an upper and a bottom key with the same bounds). Names with fewer than five
 * fields and notes outside the keyboard's range are skipped; the files are read in name order.
 * Construction throws CException for a malformed name, a key count other than "nb-keys" or a
 * folder that no resource folder holds. The keys are built once the whole GUI is (their
 * parameters must not be discrete) and scaled to the keyboard's height.
 * @thread message
 */
class Keyboard : public DeclarativeUI::SmartComponent,
                 public DeclarativeUI::ISmartComponentListener,
                 public IKeyboard
{
public:
    /** "nb-keys" lies in 1 .. kMaxKeys. */
    static constexpr int32_t kMaxKeys = KeyboardCore::kMaxKeys;

    /** The pictures and places of one note's key. Positions and sizes are pixels. */
    struct KeyInfo
    {
        /** The "down" picture (the upper part, or the whole key). */
        std::string mImageOn;
        /** The "down" picture of the bottom part; empty when none. */
        std::string mImageOnBottom;
        /** POSXSTART of the "down" picture times "scale-keys-pos-x", truncated. */
        int32_t mPosXOn = 0;
        std::string mImageOff;
        std::string mImageOffBottom;
        int32_t mPosXOff = 0;
        /** Children of the keyboard, which owns them; null before the keys are built. */
        KeyboardKey* mKey = nullptr;
        KeyboardKey* mKeyBottom = nullptr;
        int32_t mXOn = 0;
        int32_t mXOff = 0;
        int32_t mWidthOn = 0;
        int32_t mHeightOn = 0;
        int32_t mWidthOff = 0;
        int32_t mHeightOff = 0;
    };

    using PressedKey = KeyboardCore::PressedKey;

    /** Loads and checks the key table (see the class comment); the keys come later. */
    Keyboard(const std::string& name, const std::string& imagePath, int32_t firstParamId,
             int32_t midiFirst, int32_t keyCount, float scaleKeysPosX,
             DeclarativeUI::IParameterControllerGenerator* generator, bool transparency,
             bool adjustSpacing, int32_t minimalSpacing, int32_t dragMargin, bool only200pImages);
    ~Keyboard() override;

    /**
     * "keyboard": "param" (required: the lowest key's parameter), "img-path", "midi-first" and
     * "nb-keys" (required), "scale-keys-pos-x" (1), "transparency" and "adjust-spacing" (integer
     * flags), "minimal-spacing" (0), all on the node itself; "drag-margin" (10 pixels, an
     * expression) and "only-200p-images" (true) on the node or its style.
     */
    static std::unique_ptr<Keyboard> Create(const XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    /** Plays inKeyNum for the press of inParentKey; only logs for a note without a key. */
    void NoteOnMouse(int inKeyNum, int velocity, int inParentKey);

    /** Releases the note that the press of inParentKey sounds; only logs when there is none. */
    void NoteOffMouse(int inParentKey);

    // SmartComponent.
    /** Builds the keys again from the table. */
    void InitAsynchronouslyAtTheEnd() override;
    /** The base layout, then the keys scaled to the keyboard's height. */
    void LayoutChildren() override;

    // ISmartComponentListener, for the keys only.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component) override;
    /** A key deleted by someone else leaves the table. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // IKeyboard.
    int ComputeVelocity(bool blackKey, bool plainRatio, const int y, const int height) override;

private:
    friend class KeyboardTestAccess;

    void LoadKeyImages(const std::string& imagePath, int32_t keyCount, bool only200pImages);
    /** The key's note gets its pressed or released bounds, the upper and the bottom key alike. */
    void ApplyBounds(const KeyInfo& info, bool pressed);
    void Retrigger(KeyboardKey& source, KeyboardKey& target, int32_t playing,
                   const juce::MouseEvent& event);

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::map<int32_t, KeyInfo> mKeys;
    std::map<int32_t, PressedKey> mPressedKeys;
    int32_t mFirstParamId;
    int32_t mMidiFirst;
    int32_t mOffsetX = 0;
    bool mTransparency;
    bool mAdjustSpacing;
    int32_t mMinimalSpacing;
    float mScaleKeysPosX;
    bool mHasBottomParts = false;
    int32_t mDragMargin;
};
} // namespace Kestavo::JuceKestavoLib
