/*
 * Draws a piano keyboard with a selectable note zone, two fades and a root marker, and turns mouse
 * moves into parameter writes. Parameter changes come in through UpdateViewFromModel, which
 * refreshes the cached notes and pressed keys and asks for a repaint; painting reads those caches
 * and the key rectangles computed at layout. The mouse follows one of two paths: a real keyboard
 * presses and releases one note parameter per key, otherwise HandleMouse picks a handle at the
 * press and drags it. Other widgets take part through two signals and a few slots, whose
 * exceptions are caught and logged here.
 */
#include "widgets/keyboards/KeyboardSelector.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "lookandfeel/ColourText.h"
#include "widgets/keyboards/IKeyboard.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The cursor move from a note to the next black key above, in white pitches, by the pitch
    class of the note it leaves. */
constexpr std::array<float, 12> kBlackStep = {0.95f, 1.1f, 1.05f, 1.85f, 1.9f,  0.9f,
                                              1.1f,  1.0f, 1.1f,  1.1f,  1.85f, 1.95f};

/** The next black key above a note: two notes up from a black key (three from D# and A#), the
    key just above from a white one (two from E and B). */
int32_t NextBlackKey(int32_t note)
{
    // Pitch class 0 is C, so 3 and 10 are D# and A#, 4 and 11 are E and B. From note 63 (D#) the
    // result is 66 (F#), from 64 (E) also 66.
    const int32_t pitchClass = note % 12;
    if (IsBlackKeyNote(note))
    {
        return note + (pitchClass == 3 || pitchClass == 10 ? 3 : 2);
    }
    return note + (pitchClass == 4 || pitchClass == 11 ? 2 : 1);
}

/** Restores the marker of the parameter under update, also when the handling throws. */
class UpdatingGuard
{
public:
    UpdatingGuard(int32_t& marker, int32_t id)
        : mMarker(marker)
    {
        mMarker = id;
    }

    ~UpdatingGuard() { mMarker = -1; }

    UpdatingGuard(const UpdatingGuard&) = delete;
    UpdatingGuard& operator=(const UpdatingGuard&) = delete;

private:
    int32_t& mMarker;
};

juce::Rectangle<int> Enclosing(float x, float y, float width, float height)
{
    // Rounds outward to whole pixels: x 10.3 with width 5.2 covers 10 to 16. Negative sizes become
    // 0, as when a key is narrower than the gap taken from it.
    return juce::Rectangle<float>(x, y, std::max(0.0f, width), std::max(0.0f, height))
        .getSmallestIntegerContainer();
}

// Cuts from the clip of g the keys first..last that lie inside the zone (insideZone true) or
// outside it (false). The clip stays cut afterwards, so callers save and restore the graphics
// state around it. A range with first above last cuts nothing.
void ExcludeKeys(const KeyboardSelector& selector, juce::Graphics& g, uint8_t first, uint8_t last,
                 bool insideZone)
{
    if (first > last)
    {
        return;
    }
    const int32_t low = selector.GetRangeStart();
    const int32_t high = selector.GetRangeEnd();
    juce::RectangleList<int> excluded;
    juce::RectangleList<int> kept;
    for (int32_t key = first; key <= last && key < 128; ++key)
    {
        const bool inside = key >= low && key <= high;
        const juce::Rectangle<int>& bounds = selector.GetKeyBounds(static_cast<uint8_t>(key));
        if (inside == insideZone)
        {
            excluded.add(bounds);
        }
        else if (IsBlackKeyNote(key))
        {
            kept.add(bounds);
        }
    }
    // A black key lies over its white neighbours, so excluding a white key's rectangle would also
    // take away the part of a black key that should stay paintable. The black keys on the other
    // side of the zone border are therefore given back here.
    for (const juce::Rectangle<int>& bounds : kept)
    {
        if (excluded.isEmpty())
        {
            break;
        }
        excluded.subtract(bounds);
    }
    for (const juce::Rectangle<int>& bounds : excluded)
    {
        g.excludeClipRegion(bounds);
    }
}
} // namespace

// Takes each attribute from the node with its predefined style as the second source. The order of
// the reads matters, since several fallbacks are built from values read earlier. Values are
// range-checked while they are still wide, then narrowed, and the key range as a whole is checked
// last.
KeyboardSelectorAttributes KeyboardSelectorAttributes::Read(const XmlNode* node,
                                                            const std::string& name,
                                                            DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    KeyboardSelectorAttributes attributes;

    const int32_t keyCount =
        ReadRequiredNumberAttribute<int32_t>("nb-keys", node, style, name, 128, &constants);
    // Refused before the narrowing to a byte, which would turn -1 into 255 keys.
    if (keyCount < 0)
    {
        KESTAVO_THROW(name + ": attribute nb-keys out of range: " + std::to_string(keyCount));
    }
    attributes.mNbKeys = static_cast<uint8_t>(keyCount);
    attributes.mFirstKey =
        CheckAttributeMax("first-key", node, style, uint8_t{0}, uint8_t{127}, constants);
    attributes.mBlackHReduc =
        CheckAttributeMax("black-h-reduc", node, style, uint8_t{1}, uint8_t{255}, constants);

    attributes.mWhiteInactive = ReadColourAttribute("white-inactive", node, style, shared, name);
    attributes.mWhiteActive = ReadColourAttribute("white-active", node, style, shared, name);
    attributes.mBlackInactive = ReadColourAttribute("black-inactive", node, style, shared, name);
    attributes.mBlackActive = ReadColourAttribute("black-active", node, style, shared, name);
    const auto optional = [&](const char* attribute, juce::Colour fallback)
    { return ReadColourAttributeOrDefault(attribute, node, style, fallback, shared); };
    // The pressed colours fall back to blends of the colours just read: 70 percent of the way to
    // active inside the zone, 30 percent outside. A pressed key thus differs from a resting one on
    // both sides of the zone border, and the two still differ from each other.
    attributes.mWhitePressedActive =
        optional("white-pressed-active",
                 attributes.mWhiteInactive.interpolatedWith(attributes.mWhiteActive, 0.7f));
    attributes.mWhitePressedInactive =
        optional("white-pressed-inactive",
                 attributes.mWhiteInactive.interpolatedWith(attributes.mWhiteActive, 0.3f));
    attributes.mBlackPressedActive =
        optional("black-pressed-active",
                 attributes.mBlackInactive.interpolatedWith(attributes.mBlackActive, 0.7f));
    attributes.mBlackPressedInactive =
        optional("black-pressed-inactive",
                 attributes.mBlackInactive.interpolatedWith(attributes.mBlackActive, 0.3f));
    // ARGB 0 means that no colour was given; PaintWhiteKeys then draws the left line of a C like
    // that of the other white keys.
    attributes.mCBorderColor = optional("c-border-color", juce::Colour(0u));
    // The fallback has zero alpha, so the fade triangles stay invisible until a colour is given.
    // The bar falls back to this same colour and must be read after it.
    attributes.mFadingColor = optional("fading-color", juce::Colour(0x00FFFFFFu));
    attributes.mFadingBarColor = optional("fading-bar-color", attributes.mFadingColor);
    // The two fallbacks are swapped on purpose of contrast: inside the zone, where white keys have
    // the active colour, the marker takes the inactive one, and the other way round outside.
    attributes.mRootInactive = optional("root-inactive", attributes.mWhiteActive);
    attributes.mRootActive = optional("root-active", attributes.mWhiteInactive);

    const auto fraction = [&](const char* attribute, double fallback)
    {
        const double value = CheckAttributeMax(attribute, node, style, fallback, 1.0, constants);
        // Below 0 a key would have a negative size.
        if (!(value >= 0.0))
        {
            KESTAVO_THROW(std::string("attribute ") + attribute +
                          " out of range: " + FormatFixed(value, 6));
        }
        return static_cast<float>(value);
    };
    attributes.mBlackHeight = fraction("black-height", 0.5);
    attributes.mBlackWidth = fraction("black-width", 0.7);

    const auto flag = [&](const char* attribute, bool fallback)
    { return ReadBoolAttribute(attribute, node, style, fallback, constants); };
    attributes.mFillBlackNotes = flag("fill-black-notes", true);
    attributes.mBlackActiveContour = flag("black-active-contour", true);
    attributes.mIsRealKbd = flag("is-real-kbd", false);
    // Falls back to the value of is-real-kbd, which has to be read first.
    attributes.mDontDisplayIfAllRangeAvailable =
        flag("dontDisplayIfAllRangeAvailable", attributes.mIsRealKbd);
    attributes.mSelectorMouseInteraction = flag("selector-mouse-interaction", true);
    attributes.mConstantSpacedNotes = flag("constant-spaced-notes", false);

    CheckKeys(name, attributes);
    return attributes;
}

// Holds the key range to what the layout and the 128-entry note tables can take. It runs for
// attributes read from XML and again in the constructor, which can be given attributes from
// elsewhere. A range of 61 keys from note 36 passes: it ends on 96, a C.
void KeyboardSelectorAttributes::CheckKeys(const std::string& name,
                                           const KeyboardSelectorAttributes& attributes)
{
    const int32_t first = attributes.mFirstKey;
    const int32_t count = attributes.mNbKeys;
    // ComputeKeyBounds places the black keys with a cursor that starts at the left edge of the
    // first key, as though that key were white.
    if (IsBlackKeyNote(first))
    {
        KESTAVO_THROW(name + ": first key must be white");
    }
    // Adding 256 keeps the operand of the remainder from going negative: first 0 with no keys
    // would otherwise give -1, and gives 255 here.
    if (IsBlackKeyNote((first + count - 1 + 256) % 256))
    {
        KESTAVO_THROW(name + ": last key must be white");
    }
    if (first + count > 128)
    {
        KESTAVO_THROW(name + ": keys must be in [0,127]");
    }
}

const std::vector<std::string>& KeyboardSelector::RoleNames()
{
    // The position of a name is its role index. HandleMouse also uses a mouse state directly as a
    // role index, so the order here, the roles and the states kZoneStart to kHighFade must stay in
    // step.
    static const std::vector<std::string> names = {"FirstNote", "LastNote",   "RootNote",
                                                   "LowFading", "HighFading", "NotePressed"};
    return names;
}

// Counts the white keys, which set the width of a key, then checks which roles are bound together.
// When NotePressed is bound it stands for the first key's parameter, and the parameters of the
// remaining keys are added to the bound ones here.
KeyboardSelector::KeyboardSelector(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& ids,
                                   const std::vector<std::string>& titles,
                                   const KeyboardSelectorAttributes& attributes)
    : DeclarativeUI::SmartComponent(name)
    , DeclarativeUI::IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount, titles,
                                                  ids)
    , KeyboardSelectorAttributes(attributes)
{
    CheckKeys(name, attributes);
    for (int32_t note = mFirstKey; note < mFirstKey + mNbKeys; ++note)
    {
        mWhiteKeyCount = static_cast<uint8_t>(mWhiteKeyCount + (IsBlackKeyNote(note) ? 0 : 1));
    }
    RegisterSignalsAndSlots();

    if (mIsRealKbd && !IsBound(kNotePressed))
    {
        KESTAVO_THROW(name + ": Can't be real kbd if no note linked");
    }
    if (IsBound(kLowFading) != IsBound(kHighFading))
    {
        KESTAVO_THROW(name + ": You need to provide both 2 fading parameters or none");
    }
    if (IsBound(kLowFading))
    {
        // The fades get the top fifth of the height for their bar, and KeysHeight leaves the rest
        // to the keys.
        mFadeBarFraction = 0.2f;
    }
    if (IsBound(kNotePressed))
    {
        const int32_t first = RoleId(kNotePressed);
        // The other keys' ids follow on from this one, so no other role may come after it.
        if (ids.empty() || ids.back() != first)
        {
            KESTAVO_THROW(name + ": NotePressed must be the last parameter.");
        }
        // The block's ids are computed from the first: they must all be ids.
        if (first < 0 ||
            static_cast<int64_t>(first) + mNbKeys - 1 > std::numeric_limits<int32_t>::max())
        {
            KESTAVO_THROW(name + ": NotePressed block out of the parameter ids");
        }
        // The first key's id is bound already as the role itself, so the block starts one above
        // it: with id 500 and 61 keys it holds 501 to 560.
        std::vector<int32_t> block;
        for (int32_t key = 1; key < mNbKeys; ++key)
        {
            block.push_back(first + key);
        }
        if (!block.empty())
        {
            InitParameters(block);
        }
    }
}

KeyboardSelector::~KeyboardSelector() = default;

// The pairing of FirstNote and LastNote is checked here on the finished selector and not in its
// constructor. A selector built directly may have one of them alone, which is why the update code
// substitutes 0 or 128 for an unbound end.
std::unique_ptr<KeyboardSelector> KeyboardSelector::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const KeyboardSelectorAttributes attributes =
        KeyboardSelectorAttributes::Read(node, name, shared);
    auto selector = std::make_unique<KeyboardSelector>(
        name, shared.GetParameterControllerGenerator(), params.mIds, params.mTitles, attributes);
    if (selector->IsBound(kFirstNote) != selector->IsBound(kLastNote))
    {
        KESTAVO_THROW(name + ": KeyboardSelector require both FirstNote and LastNote parameters, "
                             "or none of them.");
    }
    return selector;
}

// The lambdas outlive this call inside the slots, so guarded is captured by copy; the inner bodies
// capture by reference because guarded runs them before the slot returns.
void KeyboardSelector::RegisterSignalsAndSlots()
{
    RegisterSignal<void(int, int)>("ActiveZoneDragged", &mActiveZoneDragged);
    RegisterSignal<void(int)>("RootNoteDragged", &mRootNoteDragged);
    // A slot runs inside another widget's signal: nothing it meets may leave it.
    const auto guarded = [this](const char* slot, auto&& body)
    {
        try
        {
            body();
        }
        catch (const std::exception& error)
        {
            CLog::Log(kGui, LogLevel::Error, "[KeyboardSelector] ", getName().toStdString(), ": ",
                      slot, " failed: ", error.what());
        }
    };
    RegisterSlot<void(int, int)>("SetActiveZone", [this, guarded](int low, int high)
                                 { guarded("SetActiveZone", [&] { SetZone(low, high); }); });
    // A single active note is a zone that starts and ends on it.
    RegisterSlot<void(int)>("SetActiveNote", [this, guarded](int note)
                            { guarded("SetActiveNote", [&] { SetZone(note, note); }); });
    const auto colourSlot = [this, guarded](const char* slot, auto apply)
    {
        RegisterSlot<void(const std::string&)>(slot,
                                               [this, guarded, slot, apply](const std::string& text)
                                               {
                                                   guarded(slot,
                                                           [&]
                                                           {
                                                               // The text is converted before anything is assigned,
                                                               // so when the conversion throws, the colours keep
                                                               // their values and the error goes to the log.
                                                               apply(ColourFromHexText(text));
                                                               repaint();
                                                           });
                                               });
    };
    colourSlot("SetBlackActiveColor", [this](juce::Colour colour) { mBlackActive = colour; });
    colourSlot("SetWhiteActiveColor", [this](juce::Colour colour) { mWhiteActive = colour; });
    colourSlot("SetAllPressedColor",
               [this](juce::Colour colour)
               {
                   mWhitePressedActive = colour;
                   mWhitePressedInactive = colour;
                   mBlackPressedActive = colour;
                   mBlackPressedInactive = colour;
               });
}

// Inverse of EncodeNote for 0..127. A note n is stored as n / 127, and n / 127 * 128 is n plus a
// small fraction, so truncation gives n back: 60 becomes about 60.47, then 60. The value 1 gives
// 128 and is brought down to 127.
uint8_t KeyboardSelector::DecodeNote(float value)
{
    const float scaled = std::trunc(value * 128.0f);
    // Written as a negation so that NaN takes this branch too, instead of reaching the cast to a
    // byte.
    if (!(scaled >= 0.0f))
    {
        return 0;
    }
    return scaled > 126.0f ? uint8_t{127} : static_cast<uint8_t>(scaled);
}

float KeyboardSelector::EncodeNote(int32_t note)
{
    return static_cast<float>(note) * (1.0f / 127.0f);
}

bool KeyboardSelector::OnKeyboard(int32_t note) const
{
    // The sum is computed as int, so a keyboard that ends on note 127 compares with 128 without
    // wrapping.
    return note >= mFirstKey && note < mFirstKey + mNbKeys;
}

bool KeyboardSelector::InZone(int32_t note) const
{
    // A start above the end is the empty zone: with 127 and 0 no note satisfies both comparisons.
    return note >= mRangeStart && note <= mRangeEnd;
}

uint8_t KeyboardSelector::RoleNote(size_t role)
{
    // Reads the parameter itself and not the cached note, since the cache can lag behind during an
    // update. The role must be bound, which callers check first.
    return DecodeNote(GetController(RoleId(role)).GetValue());
}

void KeyboardSelector::WriteRole(size_t role, float value, bool notify)
{
    if (IsBound(role))
    {
        // The clamp matters for the fade updates, whose note differences can be negative. An
        // unbound role is passed over silently, so callers need no check of their own.
        SetValue(RoleId(role), std::clamp(value, 0.0f, 1.0f), notify);
    }
}

void KeyboardSelector::SetZone(int32_t low, int32_t high)
{
    const int32_t lowByte = low & 0xFF;
    const int32_t highByte = high & 0xFF;
    // Each argument is cut to a byte, and one that is no note turns into the far end of the range:
    // -1 for both gives start 127 and end 0, the empty zone.
    mRangeStart = static_cast<uint8_t>(lowByte < 128 ? lowByte : 127);
    mRangeEnd = static_cast<uint8_t>(highByte < 128 ? highByte : 0);
    // Read back before the second write: the first one's notification may move the zone.
    const uint8_t end = mRangeEnd;
    WriteRole(kFirstNote, EncodeNote(mRangeStart), true);
    WriteRole(kLastNote, EncodeNote(end), true);
    repaint();
}

void KeyboardSelector::UpdateViewFromModel(int32_t id)
{
    // A write made while this parameter is being handled can report the same parameter again; it
    // is dropped here so that two roles correcting each other do not recurse without end.
    if (id == mUpdatingParamId)
    {
        return;
    }
    GuardCallback("UpdateViewFromModel",
                  [this, id]
                  {
                      const UpdatingGuard guard(mUpdatingParamId, id);
                      HandleUpdate(id);
                  });
    repaint();
}

// Brings the cached state in line with one changed parameter. Moving one end of the zone past the
// other pushes the other along, and both fades are then fitted again, because their positions are
// measured from the zone's ends.
void KeyboardSelector::HandleUpdate(int32_t id)
{
    if (id == -1)
    {
        return;
    }
    const float value = GetController(id).GetValue();
    if (id == RoleId(kFirstNote))
    {
        mRangeStart = RoleNote(kFirstNote);
        const int32_t last = IsBound(kLastNote) ? RoleNote(kLastNote) : 128;
        // With the start moved to 72 and the end at 60, the end is written as 72 too. An unbound
        // end counts as 128 and is not pushed.
        if (last < mRangeStart)
        {
            WriteRole(kLastNote, value, true);
        }
        // The fade at the moved end is updated first, so it is the one that gives way when the two
        // no longer fit; the other then finds room. The branch for the last note uses the opposite
        // order for the same reason.
        UpdateLowFading();
        UpdateHighFading();
    }
    else if (id == RoleId(kLastNote))
    {
        mRangeEnd = RoleNote(kLastNote);
        const int32_t first = IsBound(kFirstNote) ? RoleNote(kFirstNote) : 0;
        if (mRangeEnd < first)
        {
            WriteRole(kFirstNote, value, true);
        }
        UpdateHighFading();
        UpdateLowFading();
    }
    else if (id == RoleId(kRootNote))
    {
        mRootNote = DecodeNote(value);
        ComputeRootMarkerBounds();
    }
    else if (id == RoleId(kLowFading))
    {
        UpdateLowFading();
    }
    else if (id == RoleId(kHighFading))
    {
        UpdateHighFading();
    }
    else if (IsBound(kNotePressed))
    {
        // The distance from the first key's id is the key's place on the keyboard: id 505 in a
        // block from 500 is the sixth key, note 41 when the first key is 36. The subtraction is
        // done in 64 bits so that it cannot overflow.
        const int64_t key = static_cast<int64_t>(id) - RoleId(kNotePressed);
        if (key >= 0 && key < mNbKeys)
        {
            mPressedNotes.set(static_cast<size_t>(mFirstKey + key), value > 0.0f);
        }
    }
}

// The parameter holds the fade's length in notes, and the cached value is the note it reaches. If
// that passes the start of the high fade, the low fade is shortened to meet it: zone 45 to 60 with
// both lengths 10 would reach 55, but the high fade starts at 50, so the length becomes 5.
void KeyboardSelector::UpdateLowFading()
{
    if (!IsBound(kLowFading))
    {
        return;
    }
    const int32_t first = IsBound(kFirstNote) ? RoleNote(kFirstNote) : 0;
    const int32_t last = IsBound(kLastNote) ? RoleNote(kLastNote) : 128;
    const int32_t fadeEnd = first + RoleNote(kLowFading);
    const int32_t fadeStart = IsBound(kHighFading) ? last - RoleNote(kHighFading) : 128;
    mLowFadeEnd = static_cast<uint8_t>(std::clamp(fadeEnd, 0, 127));
    if (fadeStart < fadeEnd)
    {
        mLowFadeEnd = static_cast<uint8_t>(std::clamp(fadeStart, 0, 127));
        WriteRole(kLowFading, EncodeNote(fadeStart - first), false);
    }
    else if (fadeEnd < first)
    {
        mLowFadeEnd = mRangeStart;
        WriteRole(kLowFading, 0.0f, false);
    }
}

void KeyboardSelector::UpdateHighFading()
{
    // Mirror image of UpdateLowFading, measured down from the zone's end. Here the high fade
    // yields: it is shortened until it starts where the low one ends.
    if (!IsBound(kHighFading))
    {
        return;
    }
    const int32_t first = IsBound(kFirstNote) ? RoleNote(kFirstNote) : 0;
    const int32_t last = IsBound(kLastNote) ? RoleNote(kLastNote) : 128;
    const int32_t fadeEnd = IsBound(kLowFading) ? first + RoleNote(kLowFading) : 0;
    const int32_t fadeStart = last - RoleNote(kHighFading);
    mHighFadeStart = static_cast<uint8_t>(std::clamp(fadeStart, 0, 127));
    if (fadeStart < fadeEnd)
    {
        mHighFadeStart = static_cast<uint8_t>(std::clamp(fadeEnd, 0, 127));
        WriteRole(kHighFading, EncodeNote(last - fadeEnd), false);
    }
    else if (last < fadeStart)
    {
        mHighFadeStart = mRangeEnd;
        WriteRole(kHighFading, 0.0f, false);
    }
}

float KeyboardSelector::KeysHeight() const
{
    // The height below the fade bar, in unrounded pixels.
    return (1.0f - mFadeBarFraction) * static_cast<float>(getHeight());
}

// Fills the rectangle of each key on the keyboard, with y 0 at the top of the keys and not of the
// component. The white keys go first, side by side, then the black ones over them. Keys off the
// keyboard, or all keys when there is nothing to divide the width by, are left with empty
// rectangles.
void KeyboardSelector::ComputeKeyBounds()
{
    mKeyBounds.fill({});
    const float width = static_cast<float>(getWidth());
    const float keysHeight = KeysHeight();
    const int32_t end = mFirstKey + mNbKeys;
    if (mNbKeys == 0 || mWhiteKeyCount == 0)
    {
        return;
    }
    if (mConstantSpacedNotes)
    {
        // In this mode black and white keys get the same width and full height: 610 pixels for 61
        // keys give 10 each.
        const float pitch = width / static_cast<float>(mNbKeys);
        float x = 0.0f;
        for (int32_t note = mFirstKey; note < end; ++note, x += pitch)
        {
            mKeyBounds[static_cast<size_t>(note)] = Enclosing(x, 0.0f, pitch, keysHeight);
        }
        return;
    }
    const float pitch = width / static_cast<float>(mWhiteKeyCount);
    float x = 0.0f;
    int32_t previous = -1;
    for (int32_t note = mFirstKey; note < end; ++note)
    {
        if (IsBlackKeyNote(note))
        {
            continue;
        }
        // One pixel is taken off the width, and the gap this leaves is closed by pulling the next
        // key's left edge back. With a pitch of 10 the first key covers 0 to 9 and the second 9 to
        // 19, so neighbours touch; the first column of each then carries its separating line.
        juce::Rectangle<int> bounds = Enclosing(x, 0.0f, pitch - 1.0f, keysHeight);
        if (previous >= 0)
        {
            const int32_t touching = mKeyBounds[static_cast<size_t>(previous)].getRight();
            if (bounds.getX() > touching)
            {
                bounds.setLeft(touching);
            }
        }
        mKeyBounds[static_cast<size_t>(note)] = bounds;
        previous = note;
        x += pitch;
    }
    // Whole pixels, so that rounding does not vary the nominal width from one black key to the
    // next.
    const float blackWidth = std::trunc(pitch * mBlackWidth);
    float centre = 0.0f;
    for (int32_t note = mFirstKey; note < end;)
    {
        // The cursor jumps from black key to black key without stopping on white ones. With a
        // pitch of 10 from a C, C# is centred at 9.5, D# at 20.5 and F# at 39. The step is looked
        // up for the note being left, so it must be added before note moves on.
        centre += kBlackStep[static_cast<size_t>(note % 12)] * pitch;
        note = NextBlackKey(note);
        if (note >= end)
        {
            break;
        }
        mKeyBounds[static_cast<size_t>(note)] =
            Enclosing(centre - blackWidth * 0.5f, 0.0f, blackWidth, keysHeight * mBlackHeight);
    }
}

// Decides by x alone, so a point low on a white key but underneath a black key's column counts as
// the black key. A point left of the keyboard gives the first key; one to the right of it gives
// the note after the last key, limited to 127.
uint8_t KeyboardSelector::NoteAtX(int32_t x) const
{
    const int32_t end = mFirstKey + mNbKeys;
    for (int32_t note = mFirstKey; note < end; ++note)
    {
        const juce::Rectangle<int>& bounds = mKeyBounds[static_cast<size_t>(note)];
        if (bounds.getRight() < x)
        {
            continue;
        }
        // The end of a white key is covered by the black key above it. With C at 0 to 9 and C# at
        // 6 to 13, x 8 is still within C but is answered as C#.
        if (!IsBlackKeyNote(note) && note + 1 < end &&
            mKeyBounds[static_cast<size_t>(note + 1)].getX() < x)
        {
            return static_cast<uint8_t>(note + 1);
        }
        return static_cast<uint8_t>(note);
    }
    return static_cast<uint8_t>(std::min(end, 127));
}

// The marker is 15 percent of the keys' height and 70 percent of a white key's pitch. It depends
// on the key rectangles, so it has to be computed after them and again when the root changes. The
// rectangle is empty when no root can be shown.
void KeyboardSelector::ComputeRootMarkerBounds()
{
    mRootMarkerBounds = {};
    if (!IsBound(kRootNote) || !OnKeyboard(mRootNote) || mWhiteKeyCount == 0)
    {
        return;
    }
    const float keysHeight = KeysHeight();
    const float height = 0.15f * keysHeight;
    const float width = 0.7f * static_cast<float>(getWidth()) / static_cast<float>(mWhiteKeyCount);
    const juce::Rectangle<int>& key = mKeyBounds[mRootNote];
    float centre = static_cast<float>(key.getX() + key.getWidth() / 2);
    float y = 0.0f;
    // Tall black keys leave little room beneath them, so the marker goes between them in the upper
    // part. A white root is then centred on the strip left visible by its neighbours: for D, from
    // the right edge of C# to the left edge of D#.
    if (mBlackHeight > 0.5f)
    {
        y = (mFadeBarFraction * keysHeight + mBlackHeight * keysHeight - height) / 2.0f;
        if (!IsBlackKeyNote(mRootNote))
        {
            const int32_t left = mRootNote > mFirstKey ? mKeyBounds[mRootNote - 1u].getRight() : 0;
            const int32_t right = mRootNote + 1 < mFirstKey + mNbKeys
                                      ? mKeyBounds[mRootNote + 1u].getX()
                                      : getWidth();
            centre = static_cast<float>(left + right) / 2.0f;
        }
    }
    else
    {
        // Centres the marker in the strip below the black keys: with keys 100 high and black keys
        // of half that height, a marker of 15 starts at 67.5.
        y = ((1.0f - mBlackHeight) * keysHeight - height) / 2.0f + mBlackHeight * keysHeight;
    }
    mRootMarkerBounds = Enclosing(centre - width / 2.0f, y, width, height);
}

void KeyboardSelector::LayoutChildren()
{
    // The root marker is placed from the key rectangles, so these come first.
    ComputeKeyBounds();
    ComputeRootMarkerBounds();
    repaint();
}

void KeyboardSelector::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    // The empty zone, the same pair that mouseUp sends when a zone drag ends, gives listeners a
    // starting state in which nothing is being dragged.
    EmitZone(127, 0);
}

void KeyboardSelector::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    if (mDontDisplayIfAllRangeAvailable && mRangeStart <= mFirstKey &&
        mRangeEnd >= mFirstKey + mNbKeys)
    {
        return;
    }
    {
        // The key rectangles start at y 0, hence the shift past the fade bar. The saved state
        // undoes the shift and the clipping done by the key painting before the fades and the
        // marker are drawn.
        const juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::translation(0.0f, static_cast<float>(getHeight()) *
                                                                    mFadeBarFraction));
        // Keeps the outlines of the black keys, which reach one pixel above them, out of the fade
        // bar.
        g.excludeClipRegion({0, -2, getWidth(), 2});
        // Black keys are painted first and then cut out of the clip, so the white keys can be
        // filled as plain rectangles without covering them. Swapping the two calls would hide the
        // black keys' share of that work and paint over the white ones.
        PaintBlackKeys(g);
        PaintWhiteKeys(g);
    }
    PaintFadeZones(g);
    PaintRootMarker(g);
}

// Paints each black key and removes it from the clip, then outlines those next to a zone border.
// The second part makes the border readable where a black key in one state overlaps a white key in
// the other.
void KeyboardSelector::PaintBlackKeys(juce::Graphics& g)
{
    const int32_t end = mFirstKey + mNbKeys;
    for (int32_t note = mFirstKey; note < end; ++note)
    {
        if (!IsBlackKeyNote(note))
        {
            continue;
        }
        const juce::Rectangle<int>& bounds = mKeyBounds[static_cast<size_t>(note)];
        const bool inZone = InZone(note);
        const bool pressed = mPressedNotes.test(static_cast<size_t>(note));
        const juce::Colour pressedColour = inZone ? mBlackPressedActive : mBlackPressedInactive;
        if (mFillBlackNotes)
        {
            g.setColour(pressed ? pressedColour : (inZone ? mBlackActive : mBlackInactive));
            g.fillRect(bounds);
        }
        else
        {
            // In outline style the frame has the black key's colour and the inside that of a white
            // key in the same state. Insets of one pixel at the sides and mBlackHReduc at top and
            // bottom leave the frame visible: 7 by 50 with a reduction of 1 gives an inside of 5
            // by 48.
            g.setColour(inZone ? mBlackActive : mBlackInactive);
            g.drawRect(bounds, 1);
            const juce::Rectangle<int> inside(bounds.getX() + 1, bounds.getY() + mBlackHReduc,
                                              std::max(0, bounds.getWidth() - 2),
                                              std::max(0, bounds.getHeight() - 2 * mBlackHReduc));
            g.setColour(pressed ? pressedColour : (inZone ? mWhiteActive : mWhiteInactive));
            g.fillRect(inside);
        }
        // One extra row is kept from the white keys above and below, which leaves a thin gap under
        // the black key.
        g.excludeClipRegion(bounds.expanded(0, 1));
    }
    if (mRangeEnd < mRangeStart || !mBlackActiveContour)
    {
        return;
    }

    struct Contour
    {
        int32_t mKey;
        bool mRemovePrevious;
    };

    // The notes on either side of both borders. Each entry also says which neighbour is taken out
    // of the ring, the one away from the border, so that the outline remains on the side facing
    // it. For a zone starting on C#, D is removed and the outline stays over C.
    const Contour contours[] = {
        {mRangeStart - 1, true}, {mRangeStart, false}, {mRangeEnd, true}, {mRangeEnd + 1, false}};
    for (const Contour& contour : contours)
    {
        const int32_t key = contour.mKey;
        // The range test comes first because a zone starting at 0 gives key -1 here, which must
        // not reach the rectangle table.
        if (!OnKeyboard(key) || !IsBlackKeyNote(key))
        {
            continue;
        }
        const juce::Rectangle<int>& bounds = mKeyBounds[static_cast<size_t>(key)];
        juce::RectangleList<int> ring(bounds.expanded(1));
        ring.subtract(bounds);
        const int32_t neighbour = contour.mRemovePrevious ? key - 1 : key + 1;
        if (OnKeyboard(neighbour))
        {
            const juce::Rectangle<int>& other = mKeyBounds[static_cast<size_t>(neighbour)];
            ring.subtract(contour.mRemovePrevious ? other : other.translated(1, 0));
        }
        g.setColour(InZone(key) ? mWhiteActive : mWhiteInactive);
        g.fillRectList(ring);
        for (const juce::Rectangle<int>& part : ring)
        {
            // The white keys are painted next and would otherwise cover the outline.
            g.excludeClipRegion(part);
        }
    }
}

// Fills the white keys into what the black ones left of the clip. Each key draws the line at its
// own left edge, so the right edge of the last one and the frame lines are added after the loop.
void KeyboardSelector::PaintWhiteKeys(juce::Graphics& g)
{
    const int32_t end = mFirstKey + mNbKeys;
    if (mNbKeys == 0 || mWhiteKeyCount == 0)
    {
        return;
    }
    const int32_t width = getWidth();
    const int32_t keysHeight = juce::roundToInt(KeysHeight());

    // The zone's top and bottom lines.
    {
        int32_t startIndex = 0;
        int32_t count = 0;
        float pitch = 0.0f;
        bool drawn = false;
        if (mConstantSpacedNotes)
        {
            // A zone end on a black key is moved inward to the next white one, so the span starts
            // and stops at white keys.
            const int32_t low = mRangeStart + (IsBlackKeyNote(mRangeStart) ? 1 : 0);
            const int32_t high = mRangeEnd - (IsBlackKeyNote(mRangeEnd) ? 1 : 0);
            pitch = static_cast<float>(width) / static_cast<float>(mNbKeys);
            startIndex = low - mFirstKey;
            count = high - low + 1;
            drawn = count > 0;
        }
        else
        {
            pitch = static_cast<float>(width) / static_cast<float>(mWhiteKeyCount);
            // White keys counted from the first key: the first at or above the zone start, the
            // last at or below its end.
            const auto whitesBelow = [this](int32_t note)
            {
                int32_t whites = 0;
                for (int32_t n = mFirstKey; n < note; ++n)
                {
                    whites += IsBlackKeyNote(n) ? 0 : 1;
                }
                return whites;
            };
            const int32_t low = mRangeStart + (IsBlackKeyNote(mRangeStart) ? 1 : 0);
            const int32_t high =
                std::min<int32_t>(mRangeEnd - (IsBlackKeyNote(mRangeEnd) ? 1 : 0), end - 1);
            // For a keyboard from 60 and a zone of 61 to 70, the ends become 62 and 69. One white
            // key lies below 62 and six below 70, so the span starts at index 1 and is 5 keys
            // long, D to A. A zone wholly above the keyboard gives a count of 0 or less and is not
            // drawn.
            startIndex = whitesBelow(low);
            count = whitesBelow(high + 1) - startIndex;
            drawn = count > 0 && mRangeStart >= mFirstKey && mRangeEnd >= mFirstKey;
        }
        if (drawn)
        {
            const int32_t x = juce::roundToInt(static_cast<float>(startIndex) * pitch);
            const int32_t spanWidth = juce::roundToInt(static_cast<float>(count) * pitch);
            g.setColour(mBlackActive);
            g.fillRect(x, 0, spanWidth, 1);
            g.fillRect(x, keysHeight - 1, spanWidth, 1);
        }
    }

    int32_t previousWhite = -1;
    int32_t lastWhite = -1;
    for (int32_t note = mFirstKey; note < end; ++note)
    {
        if (IsBlackKeyNote(note))
        {
            continue;
        }
        const juce::Rectangle<int>& bounds = mKeyBounds[static_cast<size_t>(note)];
        const bool inZone = InZone(note);
        const bool pressed = mPressedNotes.test(static_cast<size_t>(note));
        g.setColour(pressed ? (inZone ? mWhitePressedActive : mWhitePressedInactive)
                            : (inZone ? mWhiteActive : mWhiteInactive));
        // The first column is left out because the separating line goes there.
        g.fillRect(bounds.getX() + 1, bounds.getY(), std::max(0, bounds.getWidth() - 1),
                   bounds.getHeight());
        if (mCBorderColor.getARGB() != 0 && note % 12 == 0)
        {
            g.setColour(mCBorderColor);
        }
        else
        {
            // The line belongs to both keys it separates, so one of them in the zone is enough for
            // the active colour. This gives the zone an active line at both its ends.
            const bool lined = inZone || (previousWhite >= 0 && InZone(previousWhite));
            g.setColour(lined ? mBlackActive : mBlackInactive);
        }
        g.fillRect(bounds.getX(), bounds.getY(), 1, bounds.getHeight());
        previousWhite = note;
        lastWhite = note;
    }
    g.setColour(lastWhite >= 0 && InZone(lastWhite) ? mBlackActive : mBlackInactive);
    g.fillRect(width - 1, 0, 1, keysHeight);
    g.setColour(mBlackInactive);
    g.fillRect(0, 0, width, 1);
    g.fillRect(0, keysHeight - 1, width, 1);
}

// Draws the two fade triangles over the keys and the bar between the fades above them. It works in
// component coordinates and takes just the x values of the key rectangles, so their different
// origin in y does not matter. Testing the low role is enough, because the constructor refuses one
// fade without the other.
void KeyboardSelector::PaintFadeZones(juce::Graphics& g)
{
    if (!IsBound(kLowFading))
    {
        return;
    }
    const float top = std::trunc(static_cast<float>(getHeight()) * mFadeBarFraction);
    const float bottom = static_cast<float>(getHeight());
    const auto bounds = [this](int32_t note) -> const juce::Rectangle<int>&
    { return mKeyBounds[static_cast<size_t>(std::clamp(note, 0, 127))]; };
    // A white key with a black key directly below begins, to the eye, at that black key's right
    // edge; blackAbove is the same for its right end. The fades use these visible edges: a zone
    // starting on D begins next to C#.
    const auto blackBelow = [](int32_t note)
    { return !IsBlackKeyNote(note) && note > 0 && IsBlackKeyNote(note - 1); };
    const auto blackAbove = [](int32_t note)
    { return !IsBlackKeyNote(note) && note < 127 && IsBlackKeyNote(note + 1); };

    const int32_t start = mRangeStart;
    int32_t startX = bounds(start).getX() - (IsBlackKeyNote(start) ? 1 : 0);
    if (blackBelow(start))
    {
        startX = bounds(start - 1).getRight() + 1;
    }
    const int32_t fadeEnd = mLowFadeEnd;
    const int32_t fadeEndX =
        blackBelow(fadeEnd) ? bounds(fadeEnd - 1).getRight() : bounds(fadeEnd).getX();
    g.setColour(mFadingColor);
    // A fade of length 0 has no triangle. Otherwise the triangle takes the full key height at the
    // zone's start and thins out to nothing where the fade ends; the high fade is its mirror
    // image.
    if (mRangeStart != mLowFadeEnd)
    {
        juce::Path triangle;
        triangle.addTriangle(static_cast<float>(startX), top, static_cast<float>(fadeEndX), top,
                             static_cast<float>(startX), bottom);
        g.fillPath(triangle);
    }
    const int32_t fadeStart = mHighFadeStart;
    const int32_t fadeStartX =
        blackAbove(fadeStart) ? bounds(fadeStart + 1).getX() : bounds(fadeStart).getRight();
    const int32_t last = mRangeEnd;
    const int32_t endX =
        blackAbove(last) ? bounds(last + 1).getX() - 1 : bounds(last).getRight() + 1;
    if (mHighFadeStart != mRangeEnd)
    {
        juce::Path triangle;
        triangle.addTriangle(static_cast<float>(fadeStartX), top, static_cast<float>(endX), top,
                             static_cast<float>(endX), bottom);
        g.fillPath(triangle);
    }
    juce::Colour bar = mFadingBarColor;
    // The bar is lightened while the mouse is on a fade handle, which is why HandleMouse and
    // mouseExit ask for a repaint.
    if (mMouseState == kLowFade || mMouseState == kHighFade)
    {
        bar = bar.interpolatedWith(juce::Colours::white, 0.2f);
    }
    g.setColour(bar);
    // The bar spans the notes between the two fades and stops one pixel short of the keys. Where
    // the fades meet, the width can come out negative and is held at 0.
    g.fillRect(juce::Rectangle<float>(static_cast<float>(fadeEndX), 0.0f,
                                      static_cast<float>(std::max(0, fadeStartX - fadeEndX)),
                                      std::max(0.0f, top - 1.0f)));
}

// The marker may cover parts of the neighbouring keys, and a zone border may run through it. It is
// therefore painted twice, once clipped to the keys in the zone and once to those outside, each
// time in the matching colour.
void KeyboardSelector::PaintRootMarker(juce::Graphics& g)
{
    if (!IsBound(kRootNote) || !OnKeyboard(mRootNote))
    {
        return;
    }
    const int32_t lastKey = mFirstKey + mNbKeys - 1;
    // One key either side of the root is enough to look at, limited to the keyboard's own keys.
    const auto low = static_cast<uint8_t>(std::max<int32_t>(mRootNote - 1, mFirstKey));
    const auto high = static_cast<uint8_t>(std::min<int32_t>(mRootNote + 1, lastKey));
    {
        const juce::Graphics::ScopedSaveState state(g);
        ExcludeKeysOutsideZone(*this, g, low, high);
        g.setColour(mRootActive);
        g.fillRect(mRootMarkerBounds);
    }
    {
        const juce::Graphics::ScopedSaveState state(g);
        ExcludeKeysInsideZone(*this, g, low, high);
        g.setColour(mRootInactive);
        g.fillRect(mRootMarkerBounds);
    }
    // Whatever is painted later through the same graphics context leaves the marker uncovered.
    g.excludeClipRegion(mRootMarkerBounds);
}

void KeyboardSelector::ExcludeKeysOutsideZone(const KeyboardSelector& selector, juce::Graphics& g,
                                              uint8_t first, uint8_t last)
{
    ExcludeKeys(selector, g, first, last, false);
}

void KeyboardSelector::ExcludeKeysInsideZone(const KeyboardSelector& selector, juce::Graphics& g,
                                             uint8_t first, uint8_t last)
{
    ExcludeKeys(selector, g, first, last, true);
}

void KeyboardSelector::ApplyCursor()
{
    int32_t shape = juce::MouseCursor::NormalCursor;
    switch (mMouseState)
    {
        // The zone's start and the low fade share one shape, the zone's end and the high fade
        // another.
        case kZoneStart:
        case kLowFade:
            shape = 15;
            break;
        case kZoneEnd:
        case kHighFade:
            shape = 14;
            break;
        case kRoot:
            shape = 8;
            break;
        case kZoneMove:
            shape = 11;
            break;
        default:
            break;
    }
    setMouseCursor(juce::MouseCursor(static_cast<juce::MouseCursor::StandardCursorType>(shape)));
}

// Works out which handle the pointer is on, shows its cursor and, while a button is down, writes
// the handle's parameter. mouseMove and mouseDown call it with drag false, mouseDrag with true.
// Hovering thus changes the cursor and the highlight but no parameter.
void KeyboardSelector::HandleMouse(const juce::MouseEvent& event, bool drag)
{
    if (!mSelectorMouseInteraction)
    {
        return;
    }
    const int32_t x = juce::roundToInt(event.position.x);
    const float y = event.position.y;
    const int32_t d = NoteAtX(x);
    const int32_t previous = mMouseState;
    // The handle chosen at the press stays in hand for the whole drag, even when the pointer
    // crosses the zone or leaves the bar.
    const bool keep = drag && ((mMouseState >= kZoneStart && mMouseState <= kHighFade) ||
                               mMouseState == kZoneMove);
    if (!keep)
    {
        // The tests run from the smallest target to the largest: the root marker with 5 pixels of
        // margin, the fade bar, the keys outside the zone, then those within it.
        if (!drag && IsBound(kRootNote) &&
            mRootMarkerBounds.expanded(5).toFloat().contains(event.position))
        {
            mMouseState = kRoot;
        }
        else if (y < static_cast<float>(getHeight()) * mFadeBarFraction && IsBound(kLowFading) &&
                 IsBound(kHighFading))
        {
            const int32_t lowX = mKeyBounds[mLowFadeEnd].getX();
            const int32_t highX = mKeyBounds[mHighFadeStart].getRight();
            // The nearer fade handle wins; at equal distance it is the high one.
            mMouseState = std::abs(lowX - x) < std::abs(highX - x) ? kLowFade : kHighFade;
        }
        else if (d < mRangeStart)
        {
            mMouseState = kZoneStart;
        }
        else if (d > mRangeEnd)
        {
            mMouseState = kZoneEnd;
        }
        else if (!drag)
        {
            // Within 6 notes of one end the pointer takes that end, and further than 6 from both
            // it takes the whole zone. In a zone of 40 to 80, note 43 takes the start, 60 moves
            // the zone and 75 takes the end.
            const int32_t low = d - std::max<int32_t>(mFirstKey, mRangeStart);
            const int32_t high = std::min<int32_t>(mRangeEnd, mFirstKey + mNbKeys) - d;
            if (low > 6)
            {
                mMouseState = high <= 6 ? kZoneEnd : kZoneMove;
            }
            else if (high > 6)
            {
                mMouseState = kZoneStart;
            }
            else
            {
                // The zone is too short for a margin of 6 at both ends, so it is divided in
                // thirds. For 60 to 69 a third is 3: notes up to 63 take the start, 64 and 65 move
                // the zone, and from 66 on the end is taken.
                const int32_t third = (mRangeEnd - mRangeStart) / 3;
                if (d - mRangeStart <= third)
                {
                    mMouseState = kZoneStart;
                }
                else
                {
                    mMouseState = third < mRangeEnd - d ? kZoneMove : kZoneEnd;
                }
            }
        }
    }
    ApplyCursor();

    if (event.mods.isAnyMouseButtonDown())
    {
        if (mMouseState == kZoneMove)
        {
            if (IsBound(kFirstNote) && IsBound(kLastNote))
            {
                // mouseDown sets this flag after its own call to HandleMouse, so the press itself
                // just records the anchor and the first drag event already has one to measure
                // from.
                if (mMovingZone)
                {
                    int32_t delta = d - mAnchorNote;
                    if (delta == 0)
                    {
                        return;
                    }
                    // Stops the shift where an end of the zone would leave 0..127: 100 to 120
                    // dragged up by 10 moves by 7, to 107 and 127.
                    delta = delta < 0 ? std::max<int32_t>(delta, -mRangeStart)
                                      : std::min<int32_t>(delta, 127 - mRangeEnd);
                    SetNoteParameter(kFirstNote, mRangeStart + delta, drag);
                    SetNoteParameter(kLastNote, mRangeEnd + delta, drag);
                }
            }
            // The anchor follows the pointer, so each drag event applies the distance since the
            // previous one and not since the press.
            mAnchorNote = static_cast<uint8_t>(d);
        }
        else if (mMouseState >= kZoneStart && mMouseState <= kHighFade &&
                 IsBound(static_cast<size_t>(mMouseState)))
        {
            int32_t value = d;
            // The fade parameters hold lengths, so the note under the pointer is turned into its
            // distance from the zone's end on that side: start 40 and pointer on 50 give 10. At or
            // beyond that end the fade is 0.
            if (mMouseState == kLowFade)
            {
                value = d <= mRangeStart ? 0 : d - mRangeStart;
            }
            else if (mMouseState == kHighFade)
            {
                value = d >= mRangeEnd ? 0 : mRangeEnd - d;
            }
            SetNoteParameter(static_cast<size_t>(mMouseState), value, drag);
        }
    }
    const auto fade = [](int32_t state) { return state == kLowFade || state == kHighFade; };
    if (previous != mMouseState && (fade(previous) || fade(mMouseState)))
    {
        repaint();
    }
}

// Writes a role's note when it differs, then tells the listeners about the zone or the root. A
// press announces the current notes even when nothing changed, whereas a drag within the same note
// stays silent. The role must be bound.
void KeyboardSelector::SetNoteParameter(size_t role, int32_t note, bool drag)
{
    const int32_t id = RoleId(role);
    const float value = EncodeNote(std::clamp(note, 0, 127));
    if (value != GetController(id).GetValue())
    {
        SetValue(id, value, true);
    }
    else if (drag)
    {
        return;
    }
    if (role == kFirstNote || role == kLastNote)
    {
        EmitZone(mRangeStart, mRangeEnd);
    }
    else if (role == kRootNote)
    {
        EmitRoot(mRootNote);
    }
}

int32_t KeyboardSelector::NoteParamId(int32_t note) const
{
    if (!IsBound(kNotePressed) || !OnKeyboard(note))
    {
        return -1;
    }
    // Reverse of the lookup in HandleUpdate: note 41 on a keyboard from 36 with first id 500 gives
    // 505.
    return RoleId(kNotePressed) + (note - mFirstKey);
}

// Holds at most one key at a time. Pressing and dragging both come here: a new note first releases
// the one held, then starts itself, so a drag across the keys plays them one after another.
void KeyboardSelector::PressRealKey(const juce::MouseEvent& event)
{
    const uint8_t note = NoteAtX(juce::roundToInt(event.position.x));
    // Drag events within the held key must not write its parameter again.
    if (note == mRealKeyPressed)
    {
        return;
    }
    if (mRealKeyPressed != kNone)
    {
        const int32_t previous = NoteParamId(mRealKeyPressed);
        // Cleared before the write, so that nothing the write sets off, nor an exception from it,
        // finds a released key still recorded as held.
        mRealKeyPressed = kNone;
        if (previous != -1)
        {
            SetValue(previous, 0.0f, true);
        }
    }
    // Past the last key lies a note the selector has no parameter for: nothing is pressed.
    const int32_t id = NoteParamId(note);
    if (id == -1)
    {
        return;
    }
    mRealKeyPressed = note;
    SetValue(id, 1.0f, true);
}

// Catches what a listener throws, so the caller carries on: in a zone move the first note is
// announced before the last one is written, and a failing listener must not prevent that second
// write.
void KeyboardSelector::EmitZone(int32_t first, int32_t last)
{
    try
    {
        mActiveZoneDragged(first, last);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[KeyboardSelector] ", getName().toStdString(),
                  ": ActiveZoneDragged: ", error.what());
    }
}

void KeyboardSelector::EmitRoot(int32_t root)
{
    try
    {
        mRootNoteDragged(root);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[KeyboardSelector] ", getName().toStdString(),
                  ": RootNoteDragged: ", error.what());
    }
}

void KeyboardSelector::mouseMove(const juce::MouseEvent& event)
{
    GuardCallback("mouseMove",
                  [this, &event]
                  {
                      // A real keyboard has no handles, so hovering has nothing to choose.
                      if (!mIsRealKbd)
                      {
                          HandleMouse(event, false);
                      }
                  });
    SmartComponent::mouseMove(event);
}

void KeyboardSelector::mouseExit(const juce::MouseEvent& event)
{
    // kZoneMove doubles as the state at rest. Going back to it drops the highlight of the fade
    // bar, hence the repaint.
    mMouseState = kZoneMove;
    repaint();
    SmartComponent::mouseExit(event);
}

void KeyboardSelector::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (mIsRealKbd)
                      {
                          PressRealKey(event);
                          // Leaves just the guarded body; the base class still gets the event
                          // below.
                          return;
                      }
                      HandleMouse(event, false);
                      if (mMouseState == kZoneMove)
                      {
                          mMovingZone = true;
                      }
                  });
    SmartComponent::mouseDown(event);
}

void KeyboardSelector::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      if (mIsRealKbd)
                      {
                          // PressRealKey ignores the event unless the pointer has reached another
                          // key.
                          PressRealKey(event);
                      }
                      else
                      {
                          HandleMouse(event, true);
                      }
                  });
    SmartComponent::mouseDrag(event);
}

// Ends whatever the press began. A real keyboard releases the key it recorded, wherever the
// pointer is now; the zone handles and the root marker report the end of their drag to the
// listeners.
void KeyboardSelector::mouseUp(const juce::MouseEvent&)
{
    GuardCallback("mouseUp",
                  [this]
                  {
                      if (mIsRealKbd)
                      {
                          if (mRealKeyPressed != kNone)
                          {
                              const int32_t id = NoteParamId(mRealKeyPressed);
                              mRealKeyPressed = kNone;
                              if (id != -1)
                              {
                                  SetValue(id, 0.0f, true);
                              }
                          }
                          return;
                      }
                      switch (mMouseState)
                      {
                          case kZoneStart:
                          case kZoneEnd:
                              // An empty zone tells listeners that the drag is over. The zone's
                              // own parameters are not touched.
                              EmitZone(127, 0);
                              break;
                          case kRoot:
                              // kNone in place of a note reports that the root is no longer being
                              // dragged.
                              EmitRoot(kNone);
                              break;
                          case kZoneMove:
                              // Cleared so that the next press records a fresh anchor before the
                              // zone can move again.
                              mMovingZone = false;
                              EmitZone(127, 0);
                              break;
                          default:
                              break;
                      }
                  });
}
} // namespace Kestavo::JuceKestavoLib
