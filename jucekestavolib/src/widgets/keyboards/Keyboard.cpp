/*
 * Builds a piano keyboard from a folder of key pictures and turns mouse presses and glides into
 * parameter velocities. The constructor fills a table keyed by MIDI note from the picture names;
 * the key components come later, in InitAsynchronouslyAtTheEnd, and until then the table's key
 * pointers are null. The keys report back through the listener methods: clicks and drags lead to
 * NoteOnMouse and NoteOffMouse, state changes to ApplyBounds. A second map, keyed by the note
 * where the mouse went down, remembers which note that press sounds, so a release after a glide
 * silences the right key.
 */
#include "widgets/keyboards/Keyboard.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/keyboards/KeyboardCore.h"
#include "widgets/keyboards/KeyboardKey.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using KeyboardCore::Saturate;
using KeyboardCore::SaturatingTrunc;

constexpr int32_t kKeyboardIntMax = std::numeric_limits<int32_t>::max();

/** A note's key: the whole key or its upper part, and its bottom part. */
constexpr KeyboardCore::KeyParts<Keyboard::KeyInfo, KeyboardKey> kKeyboardParts{
    &Keyboard::KeyInfo::mKey, &Keyboard::KeyInfo::mKeyBottom};

/** The pieces between every "_", empty ones included. */
std::vector<std::string> SplitKeyStemFields(const std::string& stem)
{
    // There is one field more than there are separators: "key_up_60_bounds_120_145" gives six, and
    // an empty stem gives one empty field. Callers go by position, so a doubled "_" shifts every
    // later field.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t end = stem.find('_', start);
        fields.push_back(stem.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
        {
            return fields;
        }
        start = end + 1;
    }
}

/** The left neighbour's distance of a white key, by its pitch class (C 1, F 1, the others 2). */
int32_t WhiteNeighbourDistance(int32_t note)
{
    // The % operator keeps the sign of the dividend, hence the second step: note -7 gives -7, then
    // 5, and counts as an F. Note 60 gives 0, so its white neighbour is 59; note 62 gives 2 and
    // leads to 60. The result is meaningful for white notes only.
    const int32_t pitchClass = ((note % 12) + 12) % 12;
    return pitchClass == 0 || pitchClass == 5 ? 1 : 2;
}

/** Size of a key picture scaled to the keyboard's height, saturated; 0 x 0 without a picture. */
void ScaledSize(KeyboardKey& key, const char* imageKey, int32_t height, int32_t& outWidth,
                int32_t& outHeight)
{
    int32_t width = 0;
    int32_t pictureHeight = 0;
    outWidth = 0;
    outHeight = 0;
    if (!key.GetImageSize(imageKey, width, pictureHeight) || pictureHeight <= 0 || width <= 0)
    {
        return;
    }
    // The check above rules out a division by zero. A 50 x 200 picture on a keyboard 100 pixels
    // high gives 0.5 and so 25 x 100.
    const float scale = static_cast<float>(height) / static_cast<float>(pictureHeight);
    outWidth = SaturatingTrunc(static_cast<float>(width) * scale);
    outHeight = SaturatingTrunc(static_cast<float>(pictureHeight) * scale);
}
} // namespace

Keyboard::Keyboard(const std::string& name, const std::string& imagePath, int32_t firstParamId,
                   int32_t midiFirst, int32_t keyCount, float scaleKeysPosX,
                   DeclarativeUI::IParameterControllerGenerator* generator, bool transparency,
                   bool adjustSpacing, int32_t minimalSpacing, int32_t dragMargin,
                   bool only200pImages)
    : DeclarativeUI::SmartComponent(name)
    , DeclarativeUI::ISmartComponentListener(name + "_Listener")
    , mGenerator(generator)
    , mFirstParamId(firstParamId)
    , mMidiFirst(midiFirst)
    , mTransparency(transparency)
    , mAdjustSpacing(adjustSpacing)
    , mMinimalSpacing(minimalSpacing)
    , mScaleKeysPosX(scaleKeysPosX)
    , mDragMargin(dragMargin)
{
    KeyboardCore::CheckKeyCount("Keyboard", name, keyCount);
    LoadKeyImages(imagePath, keyCount, only200pImages);
}

Keyboard::~Keyboard()
{
    // The listener base is destroyed before the SmartComponent base, so the keys must stop
    // reporting here; a key deleted after this body would otherwise call a listener that no longer
    // exists.
    kKeyboardParts.ForEach(mKeys, [this](KeyboardKey& key) { key.RemoveListener(this); });
}

std::unique_ptr<Keyboard> Keyboard::Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const KeyboardCore::Attributes read =
        KeyboardCore::ReadAttributes(node, "Keyboard", name, shared);
    const bool adjustSpacing = KeyboardCore::FlagAttribute(node, "adjust-spacing", shared);
    const int32_t minimalSpacing =
        GetIntAttributeInRange("minimal-spacing", node, nullptr, 0, kKeyboardIntMax);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const int32_t dragMargin = ReadOptionalNumberAttribute<int32_t>("drag-margin", node, style, 10,
                                                                    kKeyboardIntMax, &constants);
    const bool only200pImages = ReadBoolAttribute("only-200p-images", node, style, true, constants);
    // Neighbouring arguments share types (three integers in a row, then several flags), so a
    // swapped pair would compile without complaint. Keep the order in step with the constructor.
    return std::make_unique<Keyboard>(name, read.mImagePath, read.mFirstParamId, read.mMidiFirst,
                                      read.mKeyCount, read.mScaleKeysPosX,
                                      shared.GetParameterControllerGenerator(), read.mTransparency,
                                      adjustSpacing, minimalSpacing, dragMargin, only200pImages);
}

// Only file names are read here; picture sizes are asked of the keys later. The checks run in a
// fixed order: field count, fixed words, note range, state, part. A file outside the range is
// therefore skipped even if its state is misspelt, while a wrong first or fourth word throws
// whatever the note.
void Keyboard::LoadKeyImages(const std::string& imagePath, int32_t keyCount, bool only200pImages)
{
    const KeyboardCore::KeyFolder folder = KeyboardCore::FindKeyFolder(imagePath, "");
    if (!folder.mFound)
    {
        KESTAVO_THROW("Keyboard image folder not found: " + folder.mRelative);
    }
    const std::string scanFolder = folder.mRoot + folder.mRelative;
    // The pictures keep "__SIZE__" in their paths (resolved when loaded) unless only one size
    // exists.
    const std::string prefix = KeyboardCore::WithoutTrailingSlashes(
        only200pImages ? scanFolder : folder.mRoot + imagePath);

    mKeys.clear();
    std::vector<std::filesystem::path> files;
    // With an error code instead of exceptions, a folder that cannot be listed just ends the loop,
    // and the missing notes then show up in the key count check further down.
    std::error_code error;
    for (std::filesystem::directory_iterator it(scanFolder, error), end; !error && it != end;
         it.increment(error))
    {
        // A separate code, so that one entry whose type cannot be read is left out without ending
        // the whole scan.
        std::error_code typeError;
        if (it->is_regular_file(typeError))
        {
            files.push_back(it->path());
        }
    }
    // A later file of the same note and picture replaces an earlier one: name order makes that
    // the same on every file system.
    std::sort(files.begin(), files.end(),
              [](const std::filesystem::path& a, const std::filesystem::path& b)
              { return a.filename().native() < b.filename().native(); });

    // The end is exclusive and held in 64 bits, because a large first note plus the count can
    // exceed int32_t. A first note of 36 with 61 keys gives 97, so notes 36 to 96 pass.
    const int64_t lastNote = static_cast<int64_t>(mMidiFirst) + keyCount;
    for (const std::filesystem::path& file : files)
    {
        const std::string stem = file.stem().native();
        const std::vector<std::string> fields = SplitKeyStemFields(stem);
        if (fields.size() < 5)
        {
            continue;
        }
        const auto malformed = [this, &file](const char* pattern)
        {
            mKeys.clear();
            KESTAVO_THROW(std::string("Keyboard bitmap name not well formed : ") + pattern + " " +
                          file.native());
        };
        constexpr const char* kPattern = "key_up_MIDI_bounds_POSXSTART_POSXEND";
        constexpr const char* kPartPattern = "key_up_MIDI_bounds_POSXSTART_POSXEND_top";
        if (fields[0] != "key" || fields[3] != "bounds")
        {
            malformed(kPattern);
        }
        const int32_t note = std::stoi(fields[2]);
        if (note < mMidiFirst || note >= lastNote)
        {
            continue;
        }
        const bool up = fields[1] == "up";
        if (!up && fields[1] != "down")
        {
            malformed(kPattern);
        }
        bool bottom = false;
        // Only a name with exactly seven fields states a part. Any other accepted name describes a
        // whole key and fills the same members as a top part.
        if (fields.size() == 7)
        {
            bottom = fields[6] == "bottom";
            if (!bottom && fields[6] != "top")
            {
                malformed(kPartPattern);
            }
            // A released part picture switches the whole keyboard to two-part mode; pressed ones
            // alone do not. The mode also decides how glides are judged and how long a press stays
            // in mPressedKeys.
            if (up)
            {
                mHasBottomParts = true;
            }
        }
        const std::string path = prefix + "/" + stem + file.extension().native();
        // A field of 125 with a scale of 0.5 gives 62.5 and is stored as 62. Both parts of a note
        // write the same position member, so the file that comes later in name order decides it.
        const int32_t posX =
            SaturatingTrunc(static_cast<float>(std::stoi(fields[4])) * mScaleKeysPosX);
        KeyInfo& info = mKeys[note];
        if (up)
        {
            (bottom ? info.mImageOffBottom : info.mImageOff) = path;
            info.mPosXOff = posX;
        }
        else
        {
            (bottom ? info.mImageOnBottom : info.mImageOn) = path;
            info.mPosXOn = posX;
        }
    }

    mPressedKeys.clear();
    KeyboardCore::CheckFoundKeys(mKeys, keyCount);
    if (!mKeys.empty() && mKeys.begin()->first != mMidiFirst)
    {
        const int32_t lowest = mKeys.begin()->first;
        mKeys.clear();
        KESTAVO_THROW("Midi Note found in xml (" + std::to_string(mMidiFirst) +
                      ") is not in the file (" + std::to_string(lowest) + ")");
    }
}

void Keyboard::InitAsynchronouslyAtTheEnd()
{
    // The table lets go of its keys before the children are deleted, so that nothing reaches a
    // dead key through it.
    kKeyboardParts.ForgetAll(mKeys);
    mPressedKeys.clear();
    DeleteAllSmartChildren();

    const auto setImages = [](KeyboardKey& key, const std::string& on, const std::string& off)
    {
        key.SetImage("img-on", on, true);
        key.SetImage("img-hover-on", on, false);
        key.SetImage("img-off", off, true);
        key.SetImage("img-hover-off", off, false);
    };
    std::vector<KeyboardCore::MadeKey<KeyboardKey>> made = KeyboardCore::MakeKeys<KeyboardKey>(
        mKeys, getName().toStdString(), mFirstParamId,
        [this, &setImages](int32_t note, const KeyInfo& info, int32_t id,
                           const std::string& keyName)
        {
            KeyboardCore::MadeKey<KeyboardKey> entry{
                note, std::make_unique<KeyboardKey>(keyName, note, mGenerator, id), nullptr};
            setImages(*entry.mUpper, info.mImageOn, info.mImageOff);
            // Both parts get the same note and parameter id, so either one plays the note and both
            // follow the same value. A note without a pressed bottom picture gets a single key
            // even in two-part mode.
            if (mHasBottomParts && !info.mImageOnBottom.empty())
            {
                entry.mLower =
                    std::make_unique<KeyboardKey>(keyName + "_Bottom", note, mGenerator, id);
                setImages(*entry.mLower, info.mImageOnBottom, info.mImageOffBottom);
            }
            return entry;
        });

    const auto first = mKeys.find(mMidiFirst);
    // The smaller of the first note's two positions becomes the origin. With 122 pressed and 120
    // released, that note ends up at 2 and 0. A later rebuild then finds an offset of 0, so the
    // keys do not shift a second time.
    mOffsetX = first != mKeys.end() ? std::min(first->second.mPosXOn, first->second.mPosXOff) : 0;
    for (auto& [note, info] : mKeys)
    {
        info.mPosXOn = Saturate(static_cast<int64_t>(info.mPosXOn) - mOffsetX);
        info.mPosXOff = Saturate(static_cast<int64_t>(info.mPosXOff) - mOffsetX);
    }

    const size_t count = made.size();
    for (size_t r = 0; r < count; ++r)
    {
        KeyInfo& info = mKeys[made[r].mNote];
        // In JUCE, -1 adds a child in front of its siblings and 0 behind them. With transparency
        // and four one-part keys, entries 0 and 1 go in front and 2 and 3 behind, which gives 3,
        // 2, 0, 1 from back to front. Without it, each new key goes behind the earlier ones.
        const int zOrder = mTransparency && r < count / 2 ? -1 : 0;
        // The raw pointer is taken before release() hands the key to AddSmartChild. The table
        // receives it only after this returns, so until then the key is not yet the one that
        // onSmartComponentStateChanged looks for.
        const auto place = [this, &info, zOrder](std::unique_ptr<KeyboardKey> owned)
        {
            int32_t width = 0;
            int32_t height = 0;
            // A key without a released picture gets zero width, and LayoutChildren passes over
            // such keys.
            if (!owned->GetImageSize("img-off", width, height))
            {
                width = 0;
                height = 0;
            }
            owned->setBounds(info.mPosXOff, 0, std::max(width, 0), std::max(height, 0));
            owned->AddListener(this);
            KeyboardKey* key = owned.get();
            addAndMakeVisible(key, zOrder);
            AddSmartChild(owned.release());
            return key;
        };
        info.mKey = place(std::move(made[r].mUpper));
        if (made[r].mLower != nullptr)
        {
            info.mKeyBottom = place(std::move(made[r].mLower));
        }
    }

    if (mHasBottomParts)
    {
        // Runs once all the keys are children, because it reorders existing siblings and so
        // overrides the order chosen while adding them.
        KeyboardCore::StackKeyParts(mMidiFirst, static_cast<int32_t>(count),
                                    [this](int32_t note, bool bottom) -> juce::Component*
                                    { return kKeyboardParts.Part(mKeys, note, bottom); });
    }
    // Sizes have to be in the table before the refresh below: a key that lights up there takes its
    // pressed bounds from it.
    LayoutChildren();

    // Notes held while the keys were built show at once.
    kKeyboardParts.ForEach(mKeys, [](KeyboardKey& key)
                           { key.UpdateViewFromModel(key.GetParamIdFromIdx(0)); });
}

void Keyboard::ApplyBounds(const KeyInfo& info, bool pressed)
{
    const juce::Rectangle<int> bounds =
        pressed ? juce::Rectangle<int>(info.mXOn, 0, info.mWidthOn, info.mHeightOn)
                : juce::Rectangle<int>(info.mXOff, 0, info.mWidthOff, info.mHeightOff);
    for (KeyboardKey* key : {info.mKey, info.mKeyBottom})
    {
        if (key != nullptr)
        {
            key->setBounds(bounds);
        }
    }
}

void Keyboard::LayoutChildren()
{
    // The base layout goes first because the left edges are read from the keys afterwards. Only
    // widths and heights are scaled below, and the pressed and released bounds share one left
    // edge.
    SmartComponent::LayoutChildren();
    const int32_t height = getHeight();
    for (auto& [note, info] : mKeys)
    {
        if (info.mKey == nullptr || info.mKey->getWidth() <= 0)
        {
            continue;
        }
        info.mXOn = info.mKey->getX();
        info.mXOff = info.mXOn;
        ScaledSize(*info.mKey, "img-on", height, info.mWidthOn, info.mHeightOn);
        ScaledSize(*info.mKey, "img-off", height, info.mWidthOff, info.mHeightOff);
        // A key held while the keyboard resizes keeps its pressed bounds.
        ApplyBounds(info, info.mKey->GetToggleState());
    }
    if (!mAdjustSpacing)
    {
        return;
    }

    // The white keys spaced evenly: every white key's gap to its white left neighbour becomes
    // the smallest gap (at least "minimal-spacing"), by widening or narrowing the neighbour.
    struct Pair
    {
        KeyInfo* mLeft;
        int64_t mGap;
    };

    // The gaps are collected first, since the target is known only after the last one. The stored
    // pointers stay valid: std::map nodes do not move, and nothing is inserted or erased
    // meanwhile.
    std::vector<Pair> pairs;
    // The starting value also acts as a cap: gaps that are all wider than 1000 still yield 1000,
    // although "minimal-spacing" can lift the target above it.
    int64_t smallest = 1000;
    for (auto& [note, info] : mKeys)
    {
        if (IsBlackKeyNote(note) || info.mKey == nullptr || info.mKey->getWidth() <= 0)
        {
            continue;
        }
        const auto left = mKeys.find(note - WhiteNeighbourDistance(note));
        if (left == mKeys.end() || left->second.mKey == nullptr ||
            left->second.mKey->getWidth() <= 0)
        {
            continue;
        }
        // Measured from the neighbour's pressed width; a negative gap means that the two keys
        // overlap.
        const int64_t gap =
            static_cast<int64_t>(info.mXOn) - left->second.mXOn - left->second.mWidthOn;
        pairs.push_back({&left->second, gap});
        smallest = std::min(smallest, gap);
    }
    // Left edges stay put and only widths change. Keys at 0, 22 and 45, each 20 wide, have gaps of
    // 2 and 3. With a minimum of 0 the target is 2, and the middle key grows to 21. With a minimum
    // of 4 the first two keys shrink to 18 and 19. The released width gets the same change as the
    // pressed one, so their difference stays.
    const int64_t target = std::max<int64_t>(mMinimalSpacing, smallest);
    for (const Pair& pair : pairs)
    {
        if (pair.mGap == target)
        {
            continue;
        }
        const int64_t change = pair.mGap - target;
        pair.mLeft->mWidthOn = Saturate(pair.mLeft->mWidthOn + change);
        pair.mLeft->mWidthOff = Saturate(pair.mLeft->mWidthOff + change);
        ApplyBounds(*pair.mLeft, pair.mLeft->mKey->GetToggleState());
    }
}

int Keyboard::ComputeVelocity(bool blackKey, bool plainRatio, const int y, const int height)
{
    // Dividing as floats keeps the fraction: 30 of 120 is 0.25, where integers would give 0. A
    // black key doubles that to 0.5 unless the plain ratio is asked for. The height must not be 0.
    const float ratio = static_cast<float>(y) / static_cast<float>(height);
    return VelocityOfRatio(!blackKey || plainRatio ? ratio : 2.0f * ratio);
}

void Keyboard::NoteOnMouse(int inKeyNum, int velocity, int inParentKey)
{
    KeyboardKey* key = kKeyboardParts.Upper(mKeys, inKeyNum);
    if (key == nullptr)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, "Midi Note sent not enabled on Keyboard", "\n",
                  "[LOG] ## ", "inKeyNum", " = ", inKeyNum, "\n", "[LOG] ## ", "inParentKey", " = ",
                  inParentKey);
        return;
    }
    // The press is filed under the key where the mouse went down, not under the note that sounds.
    // After a press on 60 glides to 64, the entry for 60 names 64, and NoteOffMouse(60) writes 0
    // to the key of 64.
    KeyboardCore::SoundNote(mPressedKeys, inParentKey, inKeyNum);
    key->SendVelocity(velocity);
}

void Keyboard::NoteOffMouse(int inParentKey)
{
    KeyboardKey* key =
        kKeyboardParts.Upper(mKeys, KeyboardCore::SoundingNote(mPressedKeys, inParentKey));
    if (key == nullptr)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, "Midi Note sent not enabled on Keyboard", "\n",
                  "[LOG] ## ", "inParentKey", " = ", inParentKey);
        return;
    }
    // In two-part mode the entry outlives the note, because a glide passes through here and still
    // needs the stored pointer position; the mouse-up handler erases it instead.
    if (!mHasBottomParts)
    {
        mPressedKeys.erase(inParentKey);
    }
    key->SendVelocity(0);
}

void Keyboard::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
    {
        return;
    }
    const int32_t note = key->GetMidiNote();
    // Return on a key has no height to read: it plays at full velocity.
    const float ratio = event.position.y / static_cast<float>(key->getHeight());
    const int velocity = DeclarativeUI::SmartComponent::IsFromKey(event)
                             ? 127
                             : VelocityOfRatio(IsBlackKeyNote(note) ? 2.0f * ratio : ratio);
    NoteOnMouse(note, velocity, note);
    // The entry exists only after NoteOnMouse. The position is kept in the keyboard's coordinates,
    // so later drags can be compared with it whichever key lies under the pointer.
    if (mHasBottomParts)
    {
        if (const auto pressed = mPressedKeys.find(note); pressed != mPressedKeys.end())
        {
            pressed->second.mLastX = key->getX() + event.x;
            pressed->second.mLastY = key->getY() + event.y;
        }
    }
}

void Keyboard::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent&)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
    {
        return;
    }
    const int32_t note = key->GetMidiNote();
    NoteOffMouse(note);
    // Erased even when NoteOffMouse found nothing to release, so no press is left behind for a
    // later drag.
    if (mHasBottomParts)
    {
        mPressedKeys.erase(note);
    }
}

void Keyboard::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                         const juce::MouseEvent& event)
{
    auto* source = dynamic_cast<KeyboardKey*>(component);
    if (source == nullptr)
    {
        return;
    }
    // Drag events are relative to the key where the press began, so its position is added to get
    // keyboard coordinates. If no key lies there, the cast below gives null and the current note
    // keeps sounding.
    const juce::Point<int> pointer(source->getX() + event.x, source->getY() + event.y);
    auto* target = dynamic_cast<KeyboardKey*>(getComponentAt(pointer));
    const auto pressed = mPressedKeys.find(source->GetMidiNote());
    if (target == nullptr || pressed == mPressedKeys.end())
    {
        return;
    }
    PressedKey& entry = pressed->second;
    // Copied, because in one-part mode the release inside Retrigger erases the entry that this
    // reference points to.
    const int32_t playing = entry.mPlayingNote;
    const int32_t next = target->GetMidiNote();
    if (!mHasBottomParts)
    {
        if (next != playing)
        {
            Retrigger(*source, *target, playing, event);
        }
        return;
    }
    // Rounded up after scaling: 10 pixels at a render scale of 1.25 become 13.
    const auto margin =
        static_cast<int32_t>(std::ceil(static_cast<float>(mDragMargin) * GetRenderScale()));
    const int64_t y = static_cast<int64_t>(pointer.y) - target->getY();
    // True while the pointer has not yet moved past the margin towards the new note. With a last
    // position of 100 and a margin of 10, a lower note needs x below 90 and a higher one x above
    // 110. The 64-bit sums keep a large margin from overflowing.
    const bool inside =
        next == playing ||
        (next < playing && pointer.x >= static_cast<int64_t>(entry.mLastX) - margin) ||
        (next > playing && pointer.x <= static_cast<int64_t>(entry.mLastX) + margin);
    // Called only when a note is retriggered, not on every drag. Distances therefore count from
    // the last trigger point, and a slow movement adds up until it passes the margin.
    const auto store = [&entry, pointer]
    {
        entry.mLastX = pointer.x;
        entry.mLastY = pointer.y;
    };
    if (!inside)
    {
        store();
        Retrigger(*source, *target, playing, event);
        return;
    }
    // Within the sideways margin, only a change between black and white can retrigger, and only
    // after enough vertical movement. From a last y of 40 with a margin of 10, black to white
    // needs y above 50 and white to black y below 30. The sounding key itself matches neither
    // case.
    const bool playingBlack = IsBlackKeyNote(playing);
    if (!IsBlackKeyNote(next))
    {
        // Down from a black key onto the white key below it.
        if (playingBlack && y > static_cast<int64_t>(entry.mLastY) + margin)
        {
            store();
            Retrigger(*source, *target, playing, event);
        }
        return;
    }
    // Up from a white key onto the black key beside it.
    if (!playingBlack && y < static_cast<int64_t>(entry.mLastY) - margin)
    {
        store();
        Retrigger(*source, *target, playing, event);
    }
}

// The new note is played under the source key's note, so the press keeps its entry's key through
// any number of glides. The velocity is a callback because it reads the target's height, which
// GlideOnto does only after checking that the target survived the release.
void Keyboard::Retrigger(KeyboardKey& source, KeyboardKey& target, int32_t playing,
                         const juce::MouseEvent& event)
{
    const int32_t sourceNote = source.GetMidiNote();
    KeyboardCore::GlideOnto(
        target, sourceNote, playing, target.GetMidiNote(),
        [this, sourceNote] { NoteOffMouse(sourceNote); },
        [&event, &target]
        { return VelocityOfRatio(event.position.y / static_cast<float>(target.getHeight())); },
        [this, sourceNote](int32_t note, int velocity)
        { NoteOnMouse(note, velocity, sourceNote); });
}

void Keyboard::onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
    {
        return;
    }
    // Guards the at() below, which throws for a note without an entry, and keeps a key that the
    // table does not hold from resizing the one it does.
    if (!kKeyboardParts.Holds(mKeys, key->GetMidiNote(), key))
    {
        return;
    }
    ApplyBounds(mKeys.at(key->GetMidiNote()), key->GetToggleState());
}

void Keyboard::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // The pointer is passed on without a cast to KeyboardKey, which could give null once the
    // derived part of a dying key is gone.
    kKeyboardParts.Forget(mKeys, component);
}
} // namespace Kestavo::JuceKestavoLib
