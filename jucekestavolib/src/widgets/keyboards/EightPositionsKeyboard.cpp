/*
 * Builds a piano keyboard from folders of key pictures, where a key has up to eight pictures, one
 * for each position it can take, and plays it with the mouse. The constructor only lists the
 * picture paths in mKeys; InitAsynchronouslyAtTheEnd later makes the key components, measures the
 * pictures and places them in mTransformed, which works in picture pixels and is scaled to this
 * component. Mouse callbacks turn a press, drag or release into velocities sent by the keys, with
 * mPressedKeys linking the pressed key to the note it currently sounds. State changes of a key
 * then move it and its right-hand neighbour to their new positions.
 */
#include "widgets/keyboards/EightPositionsKeyboard.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/keyboards/EightPositionsKeyboardKey.h"
#include "widgets/keyboards/KeyboardCore.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using KeyboardCore::Saturate;
using KeyboardCore::SaturatingTrunc;

/** The pieces between the "_" of a name, empty ones dropped. */
std::vector<std::string> SplitKeyPictureFields(const std::string& text)
{
    // For example, "upper_pos_3_x_120" gives "upper", "pos", "3", "x", "120", and "a__b" gives
    // "a", "b". An empty text, or one of underscores alone, gives an empty list.
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('_', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        if (end > start)
        {
            fields.push_back(text.substr(start, end - start));
        }
        // When no "_" is left, end is the text's size, so start moves past it and the loop ends.
        start = end + 1;
    }
    return fields;
}

std::vector<std::filesystem::directory_entry>
EntriesInNameOrder(const std::filesystem::path& folder)
{
    // A directory iterator has no defined order, so the entries are sorted to make the result
    // repeatable. A folder that cannot be read gives an empty list, and an error on the way ends
    // the list there, without an exception.
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
    {
        entries.push_back(*it);
    }
    // The comparison is by character, not by number: "key_10" comes before "key_9".
    std::sort(
        entries.begin(), entries.end(),
        [](const std::filesystem::directory_entry& a, const std::filesystem::directory_entry& b)
        { return a.path().filename().native() < b.path().filename().native(); });
    return entries;
}

/** A note's key: its upper part (the whole of a black key) and the lower part of a white key. */
constexpr KeyboardCore::KeyParts<EightPositionsKeyboard::PositionKeyInfo, EightPositionsKeyboardKey>
    kEightPositionsParts{&EightPositionsKeyboard::PositionKeyInfo::mUpperKey,
                         &EightPositionsKeyboard::PositionKeyInfo::mLowerKey};

bool IsDirectory(const std::filesystem::directory_entry& entry)
{
    // With an error code the query returns false on failure where the plain overload would throw,
    // so an unreadable entry is passed over.
    std::error_code error;
    return entry.is_directory(error);
}

bool IsRegularFile(const std::filesystem::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error);
}
} // namespace

// The keys are only listed here, not made. mMidiFirst must be set before FillMapKeysInfos, which
// uses it to choose the notes, and the found keys are checked against keyCount once the map is
// filled.
EightPositionsKeyboard::EightPositionsKeyboard(
    const std::string& name, const std::string& imagePath, int32_t firstParamId, int32_t midiFirst,
    int32_t keyCount, DeclarativeUI::IParameterControllerGenerator* generator, float scaleKeysPosX,
    bool transparency)
    : DeclarativeUI::SmartComponent(name)
    , DeclarativeUI::ISmartComponentListener(name + "_Listener")
    , mGenerator(generator)
    , mFirstParamId(firstParamId)
    , mMidiFirst(midiFirst)
    , mTransparency(transparency)
    , mScaleKeysPosX(scaleKeysPosX)
    , mTransformed(name + "_Transformed")
{
    KeyboardCore::CheckKeyCount("EightPositionsKeyboard", name, keyCount);
    FillMapKeysInfos(imagePath, keyCount);
    mPressedKeys.clear();
    KeyboardCore::CheckFoundKeys(mKeys, keyCount);
    SetResizeMode(kResizeScaled);
}

EightPositionsKeyboard::~EightPositionsKeyboard()
{
    // The keys belong to mTransformed, a member destroyed after this body. Still registered, they
    // could call back into a keyboard that is already partly destroyed.
    kEightPositionsParts.ForEach(mKeys, [this](EightPositionsKeyboardKey& key)
                                 { key.RemoveListener(this); });
}

std::unique_ptr<EightPositionsKeyboard>
EightPositionsKeyboard::Create(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared)
{
    const KeyboardCore::Attributes read =
        KeyboardCore::ReadAttributes(node, "EightPositionsKeyboard", name, shared);
    // Left empty when the attribute is absent; the ratio is then learned from the picture of the
    // first black key clicked.
    std::optional<int32_t> blackKeyHeight;
    if (const XmlAttribute* attribute = FindAttribute(node, "black-key-height"))
    {
        blackKeyHeight =
            KeyboardCore::DecimalAttribute("EightPositionsKeyboard", name, "black-key-height",
                                           shared.ResolveConstant(AttributeText(attribute)));
    }
    auto keyboard = std::make_unique<EightPositionsKeyboard>(
        name, read.mImagePath, read.mFirstParamId, read.mMidiFirst, read.mKeyCount,
        shared.GetParameterControllerGenerator(), read.mScaleKeysPosX, read.mTransparency);
    if (blackKeyHeight.has_value())
    {
        keyboard->SetBlackKeyHeight(*blackKeyHeight);
    }
    return keyboard;
}

// Only the height is kept here, because the ratio also needs the keyboard's own height, which
// UpdateAfterChildrenLoading reads. Marking the ratio as known keeps LearnBlackKeyRatio from
// replacing it.
void EightPositionsKeyboard::SetBlackKeyHeight(int32_t height)
{
    mBlackKeyHeight = height;
    mBlackKeyRatioKnown = true;
}

void EightPositionsKeyboard::FillMapKeysInfos(const std::string& imagePath, int32_t keyCount)
{
    const KeyboardCore::KeyFolder folder = KeyboardCore::FindKeyFolder(imagePath, "/info.txt");
    if (!folder.mFound)
    {
        KESTAVO_THROW("EightPositionsKeyboard: key folder not found: " + folder.mRelative);
    }
    // The path of info.txt is built only to take its parent, the folder that holds the key
    // folders.
    const std::filesystem::path keyFolder =
        std::filesystem::path(folder.mRoot + folder.mRelative + "/info.txt").parent_path();
    // The stored paths keep "__SIZE__" where the size folder stands, so that they follow a
    // change of the editor's size.
    const std::string prefix = KeyboardCore::WithoutTrailingSlashes(folder.mRoot + imagePath);

    mKeys.clear();
    // Computed in 64 bits so that a large first note cannot overflow. First note 36 with 61 keys
    // gives 96 as the last note.
    const int64_t lastNote = static_cast<int64_t>(mMidiFirst) + keyCount - 1;
    for (const std::filesystem::directory_entry& directory : EntriesInNameOrder(keyFolder))
    {
        if (!IsDirectory(directory))
        {
            continue;
        }
        const std::string directoryName = directory.path().filename().native();
        const std::vector<std::string> directoryFields = SplitKeyPictureFields(directoryName);
        // This ends the whole scan, not just this entry: folders that sort after the foreign one
        // are not read.
        if (directoryFields.at(0) != "key")
        {
            CLog::Log(kGui, LogLevel::Error,
                      "Folder found in EightPositionsKeyboard path is not a key : ", directoryName);
            break;
        }
        // "key_60" gives 60. A name without a number in its second field makes at() or stoi throw,
        // which ends the construction.
        const int32_t note = std::stoi(directoryFields.at(1));
        if (note < mMidiFirst || note > lastNote)
        {
            continue;
        }
        for (const std::filesystem::directory_entry& file : EntriesInNameOrder(directory.path()))
        {
            if (!IsRegularFile(file))
            {
                continue;
            }
            const std::vector<std::string> fields =
                SplitKeyPictureFields(file.path().stem().native());
            // Two forms are accepted: "upper_pos_3_x_120" for a part of a key and "pos_3_x_120"
            // for a whole key. Both mean position 3 with its left edge at 120.
            const bool part = fields.size() >= 5 && fields[1] == "pos" && fields[3] == "x";
            const bool whole =
                !part && fields.size() >= 4 && fields[0] == "pos" && fields[2] == "x";
            const std::string path =
                prefix + "/" + directoryName + "/" + file.path().filename().native();
            const auto malformed = [this, &file]
            {
                // The map is emptied before the throw so that no half-filled set of keys stays
                // behind.
                mKeys.clear();
                KESTAVO_THROW("EightPositionsKeyboard bitmap name not well formed : "
                              "key_up_MIDI_bounds_POSXSTART_POSXEND " +
                              file.path().native());
            };
            if (!part && !whole)
            {
                malformed();
            }
            // The part form has one more field in front, which shifts the position and x fields by
            // one.
            const size_t first = part ? 1 : 0;
            const int32_t position = std::stoi(fields[first + 1]);
            const int32_t x = std::stoi(fields[first + 3]);
            // The eight slots of a key: any other number would index past them.
            if (position < 1 || position > static_cast<int32_t>(kPositionCount))
            {
                malformed();
            }
            // Names count positions from 1 and the arrays from 0: position 3 goes to slot 2.
            const auto slot = static_cast<size_t>(position - 1);
            // The entry is created here and not per folder, so a key folder without pictures adds
            // no key.
            PositionKeyInfo& info = mKeys[note];
            // Exactly "lower" selects the lower part; another first field, or the whole-key form,
            // goes to the upper part.
            if (part && fields[0] == "lower")
            {
                info.mLowerPaths[slot] = path;
            }
            else
            {
                info.mUpperPaths[slot] = path;
            }
            // Both parts of a key share one x per position; if their names disagree, the file
            // later in name order wins.
            info.mPosX[slot] = x;
        }
    }
}

void EightPositionsKeyboard::UpdateAfterChildrenLoading()
{
    // A keyboard of no height keeps the whole key's height.
    if (mBlackKeyRatioKnown && getHeight() > 0)
    {
        // For example, a black key height of 60 in a keyboard 100 high gives 0.6.
        mBlackKeyRatio = static_cast<float>(mBlackKeyHeight) / static_cast<float>(getHeight());
    }
}

// Makes the key components from the paths in mKeys and can run again to replace them. The order
// matters: pictures are measured before the keys are placed, because bounds and total width come
// from those sizes, and mKeys gets its pointers before the layout uses them.
void EightPositionsKeyboard::InitAsynchronouslyAtTheEnd()
{
    // mKeys must let go of its keys before the calls below delete them, or its pointers would
    // dangle.
    kEightPositionsParts.ForgetAll(mKeys);
    mPressedKeys.clear();
    DeleteAllSmartChildren();
    // Building again replaces the keys.
    mTransformed.DeleteAllSmartChildren();

    using Made = KeyboardCore::MadeKey<EightPositionsKeyboardKey>;
    std::vector<Made> made = KeyboardCore::MakeKeys<EightPositionsKeyboardKey>(
        mKeys, getName().toStdString(), mFirstParamId,
        [this](int32_t note, const PositionKeyInfo& info, int32_t id, const std::string& keyName)
        {
            Made entry{note, nullptr, nullptr};
            // The first position decides: without a lower picture there, the note gets no lower
            // component, and lower pictures of its other positions are left out below.
            if (!IsBlackKeyNote(note) && !info.mLowerPaths[0].empty())
            {
                entry.mLower = std::make_unique<EightPositionsKeyboardKey>(keyName + "_Lower", note,
                                                                           mGenerator, id);
            }
            entry.mUpper = std::make_unique<EightPositionsKeyboardKey>(keyName + "_Upper", note,
                                                                       mGenerator, id);
            return entry;
        });

    KestavoImageManager& images = KestavoImageManager::GetInstance();
    int64_t total = 0;
    for (Made& entry : made)
    {
        PositionKeyInfo& info = mKeys[entry.mNote];
        // Positions are used up to the first gap: with pictures for positions 1, 2 and 4, only 1
        // and 2 are loaded. This keeps the index in the key's own list equal to the slot.
        for (size_t j = 0; j < kPositionCount && !info.mUpperPaths[j].empty(); ++j)
        {
            entry.mUpper->AddPositionPath(info.mUpperPaths[j]);
            int32_t width = 0;
            int32_t height = 0;
            // A picture whose size cannot be read keeps the position's previous size.
            if (images.GetImageSize(entry.mUpper->GetKeyPositionImagePath(static_cast<int>(j)),
                                    width, height, true))
            {
                info.mWidth[j] = width;
                info.mUpperHeight[j] = height;
            }
            // The total is the furthest right edge met, in picture pixels: x 1200 with width 24
            // reaches 1224. The sum is made in 64 bits because x comes straight from a file name.
            total = std::max(total, static_cast<int64_t>(info.mPosX[j]) + info.mWidth[j]);
            if (!info.mLowerPaths[j].empty() && entry.mLower != nullptr)
            {
                entry.mLower->AddPositionPath(info.mLowerPaths[j]);
                // A lower picture may be absent for a slot, so its index in the key's list can
                // differ from j; the one just added is the last.
                const int index = static_cast<int>(entry.mLower->GetPositionPaths().size()) - 1;
                if (images.GetImageSize(entry.mLower->GetKeyPositionImagePath(index), width, height,
                                        true))
                {
                    info.mWidth[j] = width;
                    info.mLowerHeight[j] = height;
                }
            }
        }
    }
    mTotalWidth = Saturate(total);

    mTransformed.setVisible(true);
    addAndMakeVisible(&mTransformed, -1);

    const size_t count = made.size();
    for (size_t r = 0; r < count; ++r)
    {
        PositionKeyInfo& info = mKeys[made[r].mNote];
        // In JUCE, -1 adds a child in front and 0 adds it at the back. With transparency and four
        // undivided keys, the order from back to front is 3, 2, 0, 1, so the middle lies on top;
        // without it, each later key goes behind the earlier ones. StackKeyParts runs after this.
        const int zOrder = mTransparency && r < count / 2 ? -1 : 0;
        const auto place = [this, zOrder](std::unique_ptr<EightPositionsKeyboardKey> owned)
        {
            EightPositionsKeyboardKey* key = owned.get();
            key->AddListener(this);
            mTransformed.addAndMakeVisible(key, zOrder);
            // release() hands the key over to mTransformed; the raw pointer returned for mKeys
            // does not own it.
            mTransformed.AddSmartChild(owned.release());
            return key;
        };
        // The listener is already registered here, so a state change during placing may arrive
        // before mKeys holds the key; onSmartComponentStateChanged ignores it then.
        info.mUpperKey = place(std::move(made[r].mUpper));
        if (made[r].mLower != nullptr)
        {
            info.mLowerKey = place(std::move(made[r].mLower));
        }
        UpdateKeyPosition(made[r].mNote);
    }

    const float renderScale = GetRenderScale();
    // Bounds are in the unscaled space of the pictures. A height of 200 at render scale 2 gives
    // 100.
    mTransformed.setBounds(
        0, 0, mTotalWidth,
        SaturatingTrunc(static_cast<double>(static_cast<float>(getHeight()) / renderScale)));
    UpdateLayout();

    KeyboardCore::StackKeyParts(mMidiFirst, static_cast<int32_t>(count),
                                [this](int32_t note, bool lower) -> juce::Component*
                                { return kEightPositionsParts.Part(mKeys, note, lower); });
    SetResizeMode(kResizeProportional);

    // Notes held while the keys were built show at once, with their neighbours' positions.
    kEightPositionsParts.ForEach(mKeys, [](EightPositionsKeyboardKey& key)
                                 { key.UpdateViewFromModel(key.GetParamIdFromIdx(0)); });
    for (const auto& [note, info] : mKeys)
    {
        if (info.mUpperKey != nullptr && info.mUpperKey->GetToggleState())
        {
            UpdateNeighbour(note, true);
        }
    }
}

// Lets the key work out its position and gives its parts the bounds of that position. Unknown
// notes and notes whose key is not made yet are ignored, so it may be called for a neighbour that
// does not exist.
void EightPositionsKeyboard::UpdateKeyPosition(int32_t note)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end() || found->second.mUpperKey == nullptr)
    {
        return;
    }
    const PositionKeyInfo& info = found->second;
    info.mUpperKey->RefreshPosition();
    if (info.mLowerKey != nullptr)
    {
        info.mLowerKey->RefreshPosition();
    }
    // The upper part's position places both parts, so that they stay aligned. The clamp keeps the
    // index within 0 to 7.
    const auto p = static_cast<size_t>(
        std::clamp<int32_t>(info.mUpperKey->GetPosition(), 0, kPositionCount - 1));
    info.mUpperKey->setBounds(info.mPosX[p], 0, info.mWidth[p], info.mUpperHeight[p]);
    if (info.mLowerKey != nullptr)
    {
        info.mLowerKey->setBounds(info.mPosX[p], 0, info.mWidth[p], info.mLowerHeight[p]);
    }
}

void EightPositionsKeyboard::UpdateLayout()
{
    // The total width is 0 until the keys are built and measured, and a layout may be asked for
    // before that; the division below needs it positive.
    if (mTotalWidth <= 0)
    {
        return;
    }
    for (const auto& [note, info] : mKeys)
    {
        UpdateKeyPosition(note);
        for (EightPositionsKeyboardKey* key : {info.mUpperKey, info.mLowerKey})
        {
            if (key != nullptr)
            {
                key->UpdateImage();
            }
        }
    }
    // For example, 800 pixels for pictures 1600 wide give 0.5. onSmartComponentMouseDrag uses the
    // same product of scales to map the pointer back, so the two must stay in step.
    mScale = static_cast<float>(getWidth()) / static_cast<float>(mTotalWidth);
    const float scale = mScale * mScaleKeysPosX;
    // A keyboard of no width (or a scale of no size) has no picture: no singular transform.
    if (std::isfinite(scale) && scale > 0.0f)
    {
        mTransformed.setTransform(juce::AffineTransform::scale(scale));
    }
    mTransformed.repaint();
    repaint();
}

void EightPositionsKeyboard::LayoutChildren()
{
    UpdateLayout();
}

void EightPositionsKeyboard::NotifyChildrenUpdated()
{
    UpdateLayout();
}

// Turns the height of a click into a velocity. A black key's picture can be clear below the key,
// so its ratio is stretched to the visible part: y 30 of 100 with a black key ratio of 0.6 counts
// as 0.5, while a white key keeps 0.3.
int EightPositionsKeyboard::ComputeVelocity(bool blackKey, bool plainRatio, const int y,
                                            const int height)
{
    const float ratio = static_cast<float>(y) / static_cast<float>(height);
    return VelocityOfRatio(blackKey && !plainRatio ? ratio / mBlackKeyRatio : ratio);
}

// inParentKey is the key the mouse went down on and inKeyNum the note to sound; they differ after
// a glide. The pair is recorded before the velocity is sent, so that a release finds the right
// note.
void EightPositionsKeyboard::NoteOnMouse(int inKeyNum, int velocity, int inParentKey)
{
    EightPositionsKeyboardKey* key = kEightPositionsParts.Upper(mKeys, inKeyNum);
    if (key == nullptr)
    {
        CLog::Log(kMidiCategory, LogLevel::Error,
                  "Midi Note sent not enabled on EightPositionsKeyboard", "\n", "[LOG] ## ",
                  "inKeyNum", " = ", inKeyNum, "\n", "[LOG] ## ", "inParentKey", " = ",
                  inParentKey);
        return;
    }
    KeyboardCore::SoundNote(mPressedKeys, inParentKey, inKeyNum);
    key->SendVelocity(std::clamp(velocity, 0, 127));
}

// Silences the note now sounding for the pressed key, which after a glide is not that key's own
// note. The entry in mPressedKeys stays: a glide goes on using it, and onSmartComponentMouseUp
// removes it.
void EightPositionsKeyboard::NoteOffMouse(int inParentKey)
{
    const int32_t playing = KeyboardCore::SoundingNote(mPressedKeys, inParentKey);
    EightPositionsKeyboardKey* key = kEightPositionsParts.Upper(mKeys, playing);
    if (key == nullptr)
    {
        CLog::Log(kMidiCategory, LogLevel::Error,
                  "Midi Note sent not enabled on EightPositionsKeyboard", "\n", "[LOG] ## ", "key",
                  " = ", playing);
        return;
    }
    key->SendVelocity(0);
}

// Finds how much of a black key's picture the key fills, by looking for the first fully
// transparent row below an opaque one. In a picture 200 high whose key ends at row 119, row 120 is
// clear and the ratio is 120 / 200 = 0.6.
void EightPositionsKeyboard::LearnBlackKeyRatio(const EightPositionsKeyboardKey& key)
{
    // Set before the early returns: a missing picture, or one without a clear row below the key,
    // counts as filled, and the search is not repeated.
    mBlackKeyRatio = 1.0f;
    mBlackKeyRatioKnown = true;
    const juce::Image& image = key.GetKeyImage();
    if (!image.isValid())
    {
        return;
    }
    const int width = image.getWidth();
    const int height = image.getHeight();
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    bool seenOpaque = false;
    // The first ten rows are not looked at, so clear rows there have no effect.
    for (int row = 10; row < height; ++row)
    {
        bool opaque = false;
        for (int column = 0; column < width && !opaque; ++column)
        {
            opaque = pixels.getPixelColour(column, row).getAlpha() != 0;
        }
        if (opaque)
        {
            seenOpaque = true;
        }
        else if (seenOpaque)
        {
            mBlackKeyRatio = static_cast<float>(row) / static_cast<float>(height);
            return;
        }
    }
}

void EightPositionsKeyboard::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                     const juce::MouseEvent& event)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
    {
        return;
    }
    const int32_t note = key->GetMidiNote();
    const bool black = IsBlackKeyNote(note);
    if (black && !mBlackKeyRatioKnown)
    {
        LearnBlackKeyRatio(*key);
    }
    // Return on a key has no height to read: it plays at full velocity.
    const int velocity = DeclarativeUI::SmartComponent::IsFromKey(event)
                             ? 127
                             : ComputeVelocity(black, false, event.y, key->getHeight());
    // Sending the velocity can run code that deletes the key, so the checker is made before the
    // call and asked before the key is used again.
    const juce::Component::BailOutChecker checker(key);
    NoteOnMouse(note, velocity, note);
    if (checker.shouldBailOut())
    {
        return;
    }
    // The press point is kept in mTransformed's coordinates, not the key's, so that a drag can
    // compare it across keys. The entry may be absent, as NoteOnMouse records nothing for a note
    // without a key.
    if (const auto pressed = mPressedKeys.find(note); pressed != mPressedKeys.end())
    {
        pressed->second.mLastX = Saturate(static_cast<int64_t>(key->getX()) + event.x);
        pressed->second.mLastY = Saturate(static_cast<int64_t>(key->getY()) + event.y);
    }
}

void EightPositionsKeyboard::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                                     const juce::MouseEvent&)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
    {
        return;
    }
    const int32_t note = key->GetMidiNote();
    // The note must be ended before its entry is erased, since NoteOffMouse reads the sounding
    // note from it.
    NoteOffMouse(note);
    mPressedKeys.erase(note);
}

void EightPositionsKeyboard::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent& event)
{
    // JUCE sends drags to the component where the press began, so the source stays the same during
    // a glide, and the key under the pointer has to be searched for.
    auto* source = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (source == nullptr)
    {
        return;
    }
    const int64_t x = static_cast<int64_t>(source->getX()) + event.x;
    const int64_t y = static_cast<int64_t>(source->getY()) + event.y;
    const float scale = mScale * mScaleKeysPosX;
    // getComponentAt expects this component's coordinates, so the point is scaled from picture
    // pixels: x 600 at scale 0.5 becomes 300.
    const juce::Point<int> pointer(
        SaturatingTrunc(static_cast<double>(static_cast<float>(x) * scale)),
        SaturatingTrunc(static_cast<double>(static_cast<float>(y) * scale)));
    auto* target = dynamic_cast<EightPositionsKeyboardKey*>(getComponentAt(pointer));
    const auto pressed = mPressedKeys.find(source->GetMidiNote());
    if (target == nullptr || pressed == mPressedKeys.end())
    {
        return;
    }
    const PressedKey& entry = pressed->second;
    const int32_t playing = entry.mPlayingNote;
    const int32_t next = target->GetMidiNote();
    const int64_t targetY = y - target->getY();
    const bool nextBlack = IsBlackKeyNote(next);
    const bool playingBlack = IsBlackKeyNote(playing);
    // Another key under the pointer is not enough: the pointer must also have moved towards it
    // since the last note change. With 60 sounding and 62 under the pointer, x must be greater
    // than mLastX; between a black and a white key, moving down to the white or up to the black
    // also counts. If the target is the sounding note, no case holds.
    const bool change = (next > playing && x > entry.mLastX) ||
                        (next < playing && x < entry.mLastX) ||
                        (!nextBlack && playingBlack && targetY > entry.mLastY) ||
                        (nextBlack && !playingBlack && targetY < entry.mLastY);
    if (!change)
    {
        return;
    }
    ChangeNote(*source, *target, playing, Saturate(x), Saturate(y), Saturate(targetY));
}

void EightPositionsKeyboard::ChangeNote(EightPositionsKeyboardKey& source,
                                        EightPositionsKeyboardKey& target, int32_t playing,
                                        int32_t x, int32_t y, int32_t targetY)
{
    const int32_t sourceNote = source.GetMidiNote();
    const int32_t next = target.GetMidiNote();
    // The entry stays under the note first pressed, whatever sounds now, so the release of that
    // key finds it. Its point moves only on a note change, which makes it the reference for the
    // next one.
    PressedKey& entry = mPressedKeys[sourceNote];
    entry.mLastX = x;
    entry.mLastY = y;
    // The velocity is passed as a function and the notes as actions, so GlideOnto decides when
    // they run. sourceNote is captured by value, so the two note actions do not touch the source
    // key.
    KeyboardCore::GlideOnto(
        target, sourceNote, playing, next, [this, sourceNote] { NoteOffMouse(sourceNote); },
        [this, next, targetY, &target]
        { return ComputeVelocity(IsBlackKeyNote(next), false, targetY, target.getHeight()); },
        [this, sourceNote](int32_t note, int velocity)
        { NoteOnMouse(note, velocity, sourceNote); });
}

// Tells the next white key on the right that the key on its left went down or up, since its
// position depends on that. Black 61 affects 62, white 60 skips the black key and affects 62, and
// white 64 affects 65.
void EightPositionsKeyboard::UpdateNeighbour(int32_t note, bool state)
{
    int32_t neighbour = note + 1;
    const bool black = IsBlackKeyNote(note);
    if (!black)
    {
        // If the next note has no key, the keyboard ends here and there is no neighbour to update.
        if (mKeys.count(note + 1) == 0)
        {
            return;
        }
        neighbour = IsBlackKeyNote(note + 1) ? note + 2 : note + 1;
    }
    const auto found = mKeys.find(neighbour);
    if (found == mKeys.end())
    {
        return;
    }
    // Both parts carry the flags, so both must be told, or they would show different positions.
    for (EightPositionsKeyboardKey* key : {found->second.mUpperKey, found->second.mLowerKey})
    {
        if (key == nullptr)
        {
            continue;
        }
        const bool flag = black ? key->GetLeftBlackPressed() : key->GetLeftWhitePressed();
        if (flag != state)
        {
            if (black)
            {
                key->SetLeftBlackPressed(state);
            }
            else
            {
                key->SetLeftWhitePressed(state);
            }
            key->RefreshPosition();
        }
    }
    UpdateKeyPosition(neighbour);
}

void EightPositionsKeyboard::onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
    {
        return;
    }
    const int32_t note = key->GetMidiNote();
    // A key that mKeys does not hold, such as one still being placed, must not move the parts of
    // the current key.
    if (!kEightPositionsParts.Holds(mKeys, note, key))
    {
        return;
    }
    key->RefreshPosition();
    UpdateKeyPosition(note);
    // The neighbour follows the toggle state, so notes that arrive from elsewhere move it just as
    // mouse presses do.
    UpdateNeighbour(note, key->GetToggleState());
}

void EightPositionsKeyboard::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Drops the pointer to the deleted key; the null checks in UpdateKeyPosition, UpdateLayout and
    // UpdateNeighbour rely on this.
    kEightPositionsParts.Forget(mKeys, component);
}
} // namespace Kestavo::JuceKestavoLib
