/*
 * Keeps an envelope curve and its bound parameters in step, addressing each parameter by its
 * position in the bound list. ReadAttributes gives positions to roles by name and to points and
 * tensions by layout, so it must run before values are exchanged. Edits then leave through the
 * Send methods and WriteAt, while parameter changes arrive by id in UpdateViewFromModel, which
 * refreshes the stored values, the points and the segment handles. That method may also write
 * corrections back, so several paths compare values first. A position without a parameter reads as
 * a fallback and ignores writes.
 */
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "math/ArithmeticExpression.h"
#include "math/InterpolateWithCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::IParameterController;

namespace
{
// Measured in grid steps. No position is further than 0.5 from its nearest grid line, so at this
// limit everything but an exact midpoint snaps.
constexpr float kMaximumMagnetism = 0.5f;
// Alpha of the curve of an editor shown behind the edited one, and of a resting playhead.
constexpr uint8_t kBackgroundCurveAlpha = 51;
constexpr uint8_t kRestingPlayheadAlpha = 102;
// Both fill factors are multiplied by mAlphaMultiplier in SetMode; the curve being edited is
// filled at half the strength of one that is only shown.
constexpr float kEditingFillFactor = 0.1f;
constexpr float kShownFillFactor = 0.2f;
constexpr float kPlayheadDotFactor = 0.4f;

// The role keys in the order they are tried on a name; the first contained one wins.
enum class Role
{
    EditedPoint,
    EditedX,
    EditedY,
    PlayheadPoint,
    PlayheadPhase,
    Bipolar,
    AddedPoint,
    RemovedPoint,
    Link,
    Scale,
    Snap,
};

struct RoleKey
{
    const char* mKey;
    Role mRole;
};

// Matching is by case-sensitive substring, so the order matters: a name holding both "Feedback
// Current Phase" and "Current Phase Position" becomes the playhead point, because that key is
// listed first.
constexpr RoleKey kRoleKeys[] = {
    {"Edited Point", Role::EditedPoint},
    {"Edited X", Role::EditedX},
    {"Edited Y", Role::EditedY},
    {"Feedback Current Phase", Role::PlayheadPoint},
    {"Current Phase Position", Role::PlayheadPhase},
    {"Bipolar", Role::Bipolar},
    {"Added Point", Role::AddedPoint},
    {"Removed Point", Role::RemovedPoint},
    {"LinkFirstAndLast", Role::Link},
    {"Scale", Role::Scale},
    {"Snap To Grid", Role::Snap},
};

// The 1-based point number that follows prefix at the start of name; 0 when there is none.
int64_t PointNumberAfter(const std::string& name, std::string_view prefix)
{
    // rfind with position 0 is a starts-with test. A digit must follow the prefix at once, so
    // "RandX12" gives 12 while "RandX" and "RandX 12" give 0. The cast to unsigned char is needed
    // because isdigit is undefined for negative char values.
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
        std::isdigit(static_cast<unsigned char>(name[prefix.size()])) == 0)
    {
        return 0;
    }
    return DeclarativeUI::LeadingInteger(std::string_view(name).substr(prefix.size()));
}

// The undo history's transaction opened here, closed on every way out (exceptions included).
class OpenedTransaction
{
public:
    // Accepts a null history. When a transaction is already open, mUndo stays null, so the changes
    // join the outer transaction and its owner alone closes it.
    OpenedTransaction(IUndoSystem* undo, const std::string& name)
    {
        if (undo != nullptr && !undo->IsInTransaction())
        {
            undo->BeginTransaction(name, false);
            mUndo = undo;
        }
    }

    ~OpenedTransaction()
    {
        if (mUndo != nullptr)
        {
            mUndo->EndTransaction(true);
        }
    }

    // A copy would end the same transaction a second time.
    OpenedTransaction(const OpenedTransaction&) = delete;
    OpenedTransaction& operator=(const OpenedTransaction&) = delete;

private:
    IUndoSystem* mUndo = nullptr;
};
} // namespace

// The handle of a segment without tension: neither it nor its children take the mouse, so clicks
// reach what lies beneath.
BasicMultiPointEnvelopEditor::NotBendableSegment::NotBendableSegment(
    const std::string& name, IMultiPointEnvelopeEditor& editor, int index)
    : BendableSegment(name, editor, index)
{
    setInterceptsMouseClicks(false, false);
}

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids)
    : IMultiPointEnvelopeEditor(name)
    , IViewControlled(generator, ids, this)
{
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    RegisterEditorSignalsAndSlots();
    SetMode(3);
}

// Gestures still open when the editor is destroyed, for instance during a drag, are ended here,
// since EditGestureEnded may not come any more.
BasicMultiPointEnvelopEditor::~BasicMultiPointEnvelopEditor()
{
    mGestures.EndAll();
}

// The explicit id list wins; the main parameter serves only when that list is empty. With no ids
// and main id 7 the result is {7}; with no ids and main id -1 it is empty.
std::vector<int32_t>
BasicMultiPointEnvelopEditor::BoundIds(const DeclarativeUI::ParamAttributes& attributes)
{
    std::vector<int32_t> ids = attributes.mIds;
    if (ids.empty() && attributes.mMainParamId != -1)
    {
        ids.push_back(attributes.mMainParamId);
    }
    return ids;
}

void BasicMultiPointEnvelopEditor::ReadRequestAttributes(
    const DeclarativeUI::WidgetRequest& request, const DeclarativeUI::ParamAttributes& attributes)
{
    // The names must line up with the entries, because FindRoles takes an index in this list as
    // the parameter's position. An entry without a controller therefore adds an empty name instead
    // of being left out.
    std::vector<std::string> names;
    // Titles are matched to entries by index, which is only meaningful when there is one for each
    // entry.
    const bool titled = attributes.mTitles.size() == GetEntryCount();
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const IParameterController* controller = GetEntry(i).mController.get();
        names.push_back(controller != nullptr ? controller->GetName() : std::string());
        // A description that numbers its point counts (one per curve) names the role by the
        // entry's title instead.
        if (titled && attributes.mTitles[i] == kPointCountName)
        {
            names.back() = kPointCountName;
        }
    }
    ReadAttributes(names, request.mNode, request.mShared);
    DeclarativeUI::ApplyParamAttributes(request.mNode, request.mName, request.mShared, attributes,
                                        *this, false);
}

void BasicMultiPointEnvelopEditor::RegisterEditorSignalsAndSlots()
{
    RegisterSignal<void(double)>("SendLastPtPosition", &mSendLastPtPositionSignal);
    RegisterSignal<void(int32_t)>("IsFirstPointSelected", &mIsFirstPointSelectedSignal);
    RegisterSignal<void(int32_t)>("IsLastPointSelected", &mIsLastPointSelectedSignal);

    // Slots run inside signal emissions and JUCE callbacks: nothing may escape them.
    const auto guarded = [this](const char* slot, auto body)
    {
        // The wrapper keeps the slot's name as a bare pointer, so it must be given a string that
        // outlives the slot, as the literals below do. It also holds this, so the slots may not be
        // called after the editor is gone.
        return [this, slot, body](auto... arguments)
        {
            try
            {
                body(arguments...);
            }
            catch (const std::exception& error)
            {
                CLog::Log("gui", LogLevel::Error, "[BasicMultiPointEnvelopEditor] ",
                          getName().toStdString(), ": slot ", slot, " failed: ", error.what());
            }
        };
    };
    // The points are rebuilt only when the flag really changes, so repeated signals with the same
    // value cost nothing.
    RegisterSlot<void(int)>("ShowRandom", guarded("ShowRandom",
                                                  [this](int value)
                                                  {
                                                      const bool show = value != 0;
                                                      if (show != mShowRandom)
                                                      {
                                                          mShowRandom = show;
                                                          RebuildPoints(false);
                                                      }
                                                  }));
    RegisterSlot<void()>("LastPtPositionAsked",
                         guarded("LastPtPositionAsked", [this] { SendLastPointPosition(); }));
    // The sent index counts from 0 and mIndex from 1: index 0 sets the mode of the editor whose
    // index attribute is 1, and others ignore the signal.
    RegisterSlot<void(int, int)>("Status", guarded("Status",
                                                   [this](int index, int mode)
                                                   {
                                                       if (mIndex == index + 1)
                                                       {
                                                           SetMode(mode);
                                                       }
                                                   }));
    RegisterSlot<void(double, double)>(
        "SetGridSize",
        guarded("SetGridSize",
                [this](double value, double)
                {
                    const float v = static_cast<float>(value);
                    // Maps the value to one of three grids: 0.1 gives k = 0 and 128 columns, 0.4
                    // gives trunc(1.2) = 1 and 64, and 1.0 gives 3, limited to 2, and 32. The
                    // limit also keeps the shift valid for values outside 0 to 1, and a value that
                    // is not finite falls back to 128 columns.
                    const int k =
                        std::isfinite(v)
                            ? static_cast<int>(std::clamp(std::trunc(v * 3.0f), 0.0f, 2.0f))
                            : 0;
                    mGridColumns = 128 >> k;
                }));
    RegisterSlot<void()>("ResetEditedPoint",
                         guarded("ResetEditedPoint", [this] { SetEditedPoint(0, true); }));
    RegisterSlot<void(int)>("SetEditedPoint", guarded("SetEditedPoint", [this](int index)
                                                      { SetEditedPoint(index, true); }));
    // While this flag is set, changes of the edited point are not copied to the edited X and Y
    // parameters; see the end of the point branch in UpdateViewFromModel.
    RegisterSlot<void(int)>("UpdatingParamBlock", guarded("UpdatingParamBlock", [this](int value)
                                                          { mUpdatingParamBlock = value > 0; }));
}

// ----------------------------------------------------------------------------------------------
// Parameters by position

int32_t BasicMultiPointEnvelopEditor::IdAt(int32_t position) const
{
    // The negative test comes first because the cast to size_t would turn -1 into a huge number.
    // An entry without a controller also answers -1, so any id other than -1 returned here
    // guarantees a controller that callers may dereference.
    if (position < 0 || static_cast<size_t>(position) >= GetEntryCount())
    {
        return -1;
    }
    const ControllerEntry& entry = GetEntry(static_cast<size_t>(position));
    return entry.mController != nullptr ? entry.mParamId : -1;
}

float BasicMultiPointEnvelopEditor::ValueAt(int32_t position, float fallback) const
{
    // Unbound positions are tested first: a controller asked for id -1 answers the main one.
    if (IdAt(position) == -1)
    {
        return fallback;
    }
    return GetEntry(static_cast<size_t>(position)).mController->GetValue();
}

// Writes to an unbound position are dropped silently, so the Send methods need no test of their
// own for optional roles. The parameter joins the gesture before its value changes, which puts the
// change inside the gesture.
void BasicMultiPointEnvelopEditor::WriteAt(int32_t position, float value)
{
    const int32_t id = IdAt(position);
    if (id == -1)
    {
        return;
    }
    JoinEditGesture(id);
    GetEntry(static_cast<size_t>(position)).mController->SetValue(value, false);
}

// Parameters join a running edit gesture when they are written, not when it starts, so only those
// the edit really changes take part. Writes outside an edit, such as corrections after a parameter
// change, join nothing.
void BasicMultiPointEnvelopEditor::JoinEditGesture(int32_t id)
{
    if (mInEditGesture && id != -1)
    {
        mGestures.Touch(id);
    }
}

void BasicMultiPointEnvelopEditor::EditGestureStarted()
{
    mInEditGesture = true;
}

void BasicMultiPointEnvelopEditor::EditGestureEnded()
{
    // The flag is cleared before the gestures end, so a write set off by EndAll cannot join a
    // gesture that nobody would close.
    mInEditGesture = false;
    mGestures.EndAll();
}

// An id that belongs to no bound entry counts as not loading.
bool BasicMultiPointEnvelopEditor::IsLoading(int32_t id) const
{
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mController != nullptr && entry.mParamId == id)
        {
            return entry.mController->IsBusy();
        }
    }
    return false;
}

bool BasicMultiPointEnvelopEditor::IsPresetLoading() const
{
    const DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    const IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return presets != nullptr && presets->IsLoadingPreset();
}

// Null when there is no generator, no preset manager or no history; OpenedTransaction accepts that
// and the edit then runs without a transaction.
IUndoSystem* BasicMultiPointEnvelopEditor::GetUndoSystem() const
{
    const DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    const IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoManager() : nullptr;
}

// Looks the parameter up by id, unlike ValueAt, which goes by position. The test against -1 keeps
// an unbound id from matching an entry that carries -1 itself; such a lookup gives 0.
float BasicMultiPointEnvelopEditor::GetXParamValue(int32_t id)
{
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mController != nullptr && entry.mParamId == id && id != -1)
        {
            return entry.mController->GetValue();
        }
    }
    return 0.0f;
}

float BasicMultiPointEnvelopEditor::GetYParamValue(int32_t id)
{
    return GetXParamValue(id);
}

// ----------------------------------------------------------------------------------------------
// Reading

void BasicMultiPointEnvelopEditor::FindRoles(const std::vector<std::string>& parameterNames)
{
    // One slot per point, or two with levels: X in the even slots and Y in the odd ones. Slots
    // without a matching name stay at -1 and read as 0.
    const int32_t randomEntries = mHasLevel ? 2 * mMaxPoints : mMaxPoints;
    mRandomParams.assign(static_cast<size_t>(std::max(randomEntries, 0)), -1);
    // The first parameter to claim a role keeps it; later names that match the same role are
    // ignored.
    const auto claim = [](int32_t& role, int32_t position)
    {
        if (role == -1)
        {
            role = position;
        }
    };
    for (size_t p = 0; p < parameterNames.size(); ++p)
    {
        const std::string& name = parameterNames[p];
        const int32_t position = static_cast<int32_t>(p);
        if (name.empty())
        {
            continue;
        }
        // The point count needs the exact name, while the other roles only need to contain their
        // key.
        if (name == kPointCountName)
        {
            claim(mPointCountRole, position);
            continue;
        }
        bool found = false;
        for (const RoleKey& key : kRoleKeys)
        {
            if (name.find(key.mKey) == std::string::npos)
            {
                continue;
            }
            found = true;
            switch (key.mRole)
            {
                case Role::EditedPoint:
                    claim(mEditedPointRole, position);
                    break;
                case Role::EditedX:
                    claim(mEditedXRole, position);
                    break;
                case Role::EditedY:
                    claim(mEditedYRole, position);
                    break;
                case Role::PlayheadPoint:
                    claim(mPlayheadPointRole, position);
                    break;
                case Role::PlayheadPhase:
                    claim(mPlayheadPhaseRole, position);
                    break;
                case Role::Bipolar:
                    claim(mBipolarRole, position);
                    break;
                case Role::AddedPoint:
                    claim(mAddedPointRole, position);
                    break;
                case Role::RemovedPoint:
                    claim(mRemovedPointRole, position);
                    break;
                case Role::Link:
                    claim(mLinkRole, position);
                    break;
                case Role::Scale:
                    claim(mScaleRole, position);
                    break;
                case Role::Snap:
                    claim(mSnapRole, position);
                    break;
            }
            // The breaks above leave only the switch; this one leaves the key loop, so a name
            // takes at most one role.
            break;
        }
        // A name that contains a role key is done here even if its role was already taken, so it
        // is never read as a random amount.
        if (found)
        {
            continue;
        }
        // Numbers start at 1. With levels "RandX3" goes to slot 4 and "RandY3" to slot 5; without
        // levels "RandX3" goes to slot 2 and "RandY3" is ignored. Numbers above mMaxPoints are
        // skipped, which keeps the index inside the list.
        const int64_t x = PointNumberAfter(name, "RandX");
        const int64_t y = PointNumberAfter(name, "RandY");
        if (x >= 1 && x <= mMaxPoints)
        {
            const int64_t entry = mHasLevel ? 2 * (x - 1) : x - 1;
            mRandomParams[static_cast<size_t>(entry)] = position;
        }
        else if (y >= 1 && y <= mMaxPoints && mHasLevel)
        {
            mRandomParams[static_cast<size_t>(2 * (y - 1) + 1)] = position;
        }
    }
}

void BasicMultiPointEnvelopEditor::ReadAttributes(const std::vector<std::string>& parameterNames,
                                                  const XmlNode* node,
                                                  DeclarativeUI::SShared& shared)
{
    // The order of the steps matters: FindRoles sizes its list by mMaxPoints and mHasLevel, the
    // grid attributes below depend on mSnapRole, and BuildParamLists needs every role settled.
    IMultiPointEnvelopeEditor::ReadAttributes(parameterNames, node, shared);
    FindRoles(parameterNames);

    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string context = getName().toStdString();
    const auto attribute = [&](std::string_view name)
    { return GetAttributeFromNodeOrStyle(name, node, style); };
    const auto flag = [&](std::string_view name, bool defaultValue)
    {
        const XmlAttribute* found = attribute(name);
        return found == nullptr ? defaultValue : GetAttributeValue(found, context, constants);
    };
    const auto expression = [&](std::string_view name, double defaultValue)
    {
        const XmlAttribute* found = attribute(name);
        return found == nullptr ? defaultValue
                                : ArithmeticExpression::Evaluate(AttributeText(found), constants);
    };
    // A missing colour attribute gives a fully transparent colour.
    const auto colour = [&](std::string_view name)
    {
        const XmlAttribute* found = attribute(name);
        return found != nullptr ? ParseColourAttribute(found, shared) : juce::Colour(0x00000000u);
    };
    constexpr double kUnbounded = std::numeric_limits<double>::max();
    const auto number = [&](std::string_view name, double defaultValue)
    { return CheckAttributeMax(name, node, style, defaultValue, kUnbounded, constants); };

    // Clamped while still a double, because converting a double outside the range of int32_t is
    // undefined.
    mIndex = static_cast<int32_t>(std::clamp(expression("index", 1.0),
                                             double(std::numeric_limits<int32_t>::min()),
                                             double(std::numeric_limits<int32_t>::max())));
    if (const XmlAttribute* image = attribute("sustain-point-img"))
    {
        mSustainPointImage = shared.ResolveConstant(AttributeText(image));
    }
    mHasTensions = flag("has-tension", true);
    mDisplayColour = colour("display-color");
    mHighlightColour = colour("hl-color");
    mLinkFirstLast = flag("link-first-last", false);
    mZeroFirstLast = flag("zero-first-last", false);
    mZeroLastY = flag("zero-last-y", false);
    mShowRandom = flag("show-random", false);
    mDisplayGrid = flag("display-grid", true);
    const double magnetism = expression("magnetism", 0.2);
    // A value outside the range is ignored rather than clamped: a magnetism of 0.7 leaves the
    // tolerance as it was.
    if (magnetism >= 0.0 && magnetism <= kMaximumMagnetism)
    {
        mSnapTolerance = static_cast<float>(magnetism);
    }
    mDisplayPlayhead = flag("display-feedback-line", false);
    // The grid attributes are read only when a snap parameter is bound, and then grid-size is
    // mandatory. An absent grid-size-y gives -1, which the painting and snapping code treats as no
    // rows.
    if (mSnapRole != -1)
    {
        if (attribute("grid-size") == nullptr)
        {
            ThrowRequiredAttribute("grid-size", {});
        }
        mGridColumns = ReadOptionalNumberAttribute<int32_t>("grid-size", node, style, -1,
                                                            kMaximumGridSize, &constants);
        mGridRows = ReadOptionalNumberAttribute<int32_t>("grid-size-y", node, style, -1,
                                                         kMaximumGridSize, &constants);
    }
    mGridAlpha = static_cast<float>(number("grid-color-alpha", 0.08));
    mSnapAlphaFactor = static_cast<float>(number("grid-color-alpha-snap-to-grid-factor", 2.5));
    mQuarterLineFactor = static_cast<float>(number("grid-color-alpha-quarter-line-factor", 2.8));
    mInvertLink = flag("invert-link-param", false);
    // Remembers the segment colour as read, because SetMode overwrites mSegmentColour in modes 0
    // to 2 and needs this copy to restore it in mode 3.
    mActiveColour = mSegmentColour;

    BuildParamLists();
}

// Lays the parameters out by position. With levels and 4 points, positions 0 to 7 hold X and Y of
// each point in turn, and positions 8 to 10 hold the tensions of the 3 segments between them. The
// lists keep their full length even when parameters are missing, so point and segment numbers can
// index them directly.
void BasicMultiPointEnvelopEditor::BuildParamLists()
{
    mPointParams.clear();
    for (int32_t i = 0; i < mMaxPoints; ++i)
    {
        if (mHasLevel)
        {
            mPointParams.push_back(2 * i);
            mPointParams.push_back(2 * i + 1);
        }
        else
        {
            mPointParams.push_back(i);
        }
    }
    if (mPointParams.size() < (mHasLevel ? 4u : 2u))
    {
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 2 points");
    }
    mTensionParams.clear();
    if (mHasTensions)
    {
        for (int32_t j = 0; j + 1 < mMaxPoints; ++j)
        {
            mTensionParams.push_back(2 * mMaxPoints + j);
        }
        if (mTensionParams.empty())
        {
            throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 1 segment");
        }
    }
    // In a list shorter than the layout a role or a random amount may sit where a point or a
    // tension would: that point or tension has no parameter (read as 0, never written).
    std::vector<int32_t> taken = mRandomParams;
    // Unclaimed roles add -1 to the list, which does no harm since the layout contains no negative
    // position.
    for (const int32_t role : {mPointCountRole, mEditedPointRole, mEditedXRole, mEditedYRole,
                               mBipolarRole, mAddedPointRole, mRemovedPointRole, mLinkRole,
                               mSnapRole, mScaleRole, mPlayheadPointRole, mPlayheadPhaseRole})
    {
        taken.push_back(role);
    }
    for (std::vector<int32_t>* list : {&mPointParams, &mTensionParams})
    {
        for (int32_t& position : *list)
        {
            // For example, with levels and 4 points a role found at position 9 leaves the second
            // tension without a parameter. The slot is blanked, not erased, so later segments keep
            // their numbers.
            if (std::find(taken.begin(), taken.end(), position) != taken.end())
            {
                position = -1;
            }
        }
    }
}

// ----------------------------------------------------------------------------------------------
// Model to view

int BasicMultiPointEnvelopEditor::GetModelPointCount()
{
    const int32_t id = IdAt(mPointCountRole);
    if (id == -1)
    {
        return mMinPoints;
    }
    // The item index counts from 0, so item 3 means 4 points. With at most 8 points, item 12 is
    // cut to 7 and gives 8.
    const size_t item = GetEntry(static_cast<size_t>(mPointCountRole)).mController->GetItemIndex();
    // The value lists hold max points entries: a larger item is clamped to them.
    return static_cast<int>(std::min<size_t>(item, static_cast<size_t>(mMaxPoints - 1))) + 1;
}

float BasicMultiPointEnvelopEditor::GetModelPointX(int index)
{
    if (index < 0 || index >= mMaxPoints)
    {
        return 0.0f;
    }
    return ValueAt(mPointParams[static_cast<size_t>(mHasLevel ? 2 * index : index)], 0.0f);
}

float BasicMultiPointEnvelopEditor::GetModelPointY(int index)
{
    // Without levels every point sits at half height, and no parameter is read for it.
    if (!mHasLevel)
    {
        return 0.5f;
    }
    if (index < 0 || index >= mMaxPoints)
    {
        return 0.0f;
    }
    return ValueAt(mPointParams[static_cast<size_t>(2 * index + 1)], 0.0f);
}

float BasicMultiPointEnvelopEditor::GetModelTension(int segment)
{
    // 0.5 is the straight segment: the conversion in UpdateViewFromModel, mMaxTension * (2 * 0.5 -
    // 1), gives a bend of 0.
    if (!mHasTensions)
    {
        return 0.5f;
    }
    if (segment < 0 || static_cast<size_t>(segment) >= mTensionParams.size())
    {
        return 0.0f;
    }
    return ValueAt(mTensionParams[static_cast<size_t>(segment)], 0.0f);
}

float BasicMultiPointEnvelopEditor::GetModelRandomX(int index)
{
    const int64_t entry = mHasLevel ? 2 * static_cast<int64_t>(index) : index;
    if (index < 0 || entry >= static_cast<int64_t>(mRandomParams.size()))
    {
        return 0.0f;
    }
    return ValueAt(mRandomParams[static_cast<size_t>(entry)], 0.0f);
}

float BasicMultiPointEnvelopEditor::GetModelRandomY(int index)
{
    // Worked out in 64 bits so that doubling a large index cannot overflow before the range test.
    const int64_t entry = 2 * static_cast<int64_t>(index) + 1;
    if (!mHasLevel || index < 0 || entry >= static_cast<int64_t>(mRandomParams.size()))
    {
        return 0.0f;
    }
    return ValueAt(mRandomParams[static_cast<size_t>(entry)], 0.0f);
}

// ----------------------------------------------------------------------------------------------
// Geometry

float BasicMultiPointEnvelopEditor::SnappedUnits(int pixel, int extent, int divisions) const
{
    // Turns the pixel into grid units and rounds only near a line. With a width of 400, 16
    // divisions and a tolerance of 0.2, pixel 126 is 5.04 and snaps to 5, while pixel 140 is 5.6
    // and stays there. The extent must not be 0; the callers test that.
    const float u =
        static_cast<float>(pixel) / static_cast<float>(extent) * static_cast<float>(divisions);
    const float r = std::round(u);
    return std::fabs(r - u) < mSnapTolerance ? r : u;
}

// Without relative rates the value is a fraction of the width. With them it is a distance from the
// previous point's centre, so points must be placed in ascending order. With a width of 700 and 8
// points at most, one step is 100 pixels: a rate of 0.25 lands 25 pixels after the previous point,
// or 75 when rates are inverted.
int BasicMultiPointEnvelopEditor::PointXToPixel(int index)
{
    const int w = getWidth();
    if (index < 0 || index >= mMaxPoints)
    {
        return 0;
    }
    const float x = mXValues[static_cast<size_t>(index)];
    if (!(mXRelative && mUsingRates))
    {
        return static_cast<int>(static_cast<float>(w) * x);
    }
    if (index < 1 || index >= mPointCount)
    {
        return 0;
    }
    const int step = mMaxPoints > 1 ? w / (mMaxPoints - 1) : w;
    const float f = mInvertedRates ? 1.0f - x : x;
    const DraggablePoint& previous = *mPoints[static_cast<size_t>(index - 1)];
    return previous.getX() + previous.getWidth() / 2 +
           static_cast<int>(static_cast<float>(step) * f);
}

int BasicMultiPointEnvelopEditor::PointYToPixel(int index)
{
    if (index < 0 || index >= mMaxPoints)
    {
        return 0;
    }
    // Half a point's size stays free above and below. With a height of 110 and a point size of 10,
    // the value 1 gives pixel 5, 0.5 gives 55 and 0 gives 105.
    const float p = static_cast<float>(PointSize());
    const float h = static_cast<float>(getHeight());
    return static_cast<int>(p / 2.0f + (1.0f - mYValues[static_cast<size_t>(index)]) * (h - p));
}

// The inverse of PointXToPixel, with snapping applied first when it is on. The relative result is
// limited to 0 to 1; the other two are not, so an x outside the editor gives a value outside that
// range.
float BasicMultiPointEnvelopEditor::PixelToNormalizedX(int x, int previousIndex)
{
    const int w = getWidth();
    if (w <= 0)
    {
        return 0.0f;
    }
    if (mSnapOn && mGridColumns > 0)
    {
        return SnappedUnits(x, w, mGridColumns) / static_cast<float>(mGridColumns);
    }
    if (!(mXRelative && mUsingRates))
    {
        return static_cast<float>(x) / static_cast<float>(w);
    }
    const int step = mMaxPoints > 1 ? w / (mMaxPoints - 1) : w;
    if (step <= 0)
    {
        return 0.0f;
    }
    // After the first point the distance is measured from pixel 0, which is where PointXToPixel
    // puts that point in this mode.
    int d = 0;
    if (previousIndex > 0 && previousIndex < mPointCount)
    {
        const DraggablePoint& previous = *mPoints[static_cast<size_t>(previousIndex)];
        d = previous.getX() + previous.getWidth() / 2;
    }
    float f = static_cast<float>(x - d) / static_cast<float>(step);
    if (mInvertedRates)
    {
        f = 1.0f - f;
    }
    return std::clamp(f, 0.0f, 1.0f);
}

// Undoes PointYToPixel: with a height of 110 and a point size of 10, pixel 55 gives 1 - 50 / 100 =
// 0.5. The test of span avoids a division by zero when the editor is exactly as high as a point.
// The result is not limited to 0 to 1.
float BasicMultiPointEnvelopEditor::PixelToNormalizedY(int y)
{
    const int p = PointSize();
    const int span = getHeight() - p;
    if (span == 0)
    {
        return 0.0f;
    }
    return 1.0f - static_cast<float>(y - p / 2) / static_cast<float>(span);
}

// Snaps before the base has its say, so the base's limits win over the grid. With a width of 400
// and 16 columns, pixel 126 becomes 125 if the tolerance allows it.
int BasicMultiPointEnvelopEditor::ClampPointX(int index, int x, bool relative)
{
    const int w = getWidth();
    if (mSnapOn && mGridColumns > 0 && w > 0)
    {
        x = static_cast<int>(static_cast<float>(w) * SnappedUnits(x, w, mGridColumns) /
                             static_cast<float>(mGridColumns));
    }
    return IMultiPointEnvelopeEditor::ClampPointX(index, x, relative);
}

int BasicMultiPointEnvelopEditor::ClampPointY(int /*index*/, int y)
{
    const int h = getHeight();
    if (mSnapOn && mHasLevel && mGridRows > 0 && h > 0)
    {
        // Rows are counted over the full height, as in PaintSmartComponent, so a snapped point
        // lands on the pixel of the drawn line.
        y = static_cast<int>(static_cast<float>(h) * SnappedUnits(y, h, mGridRows) /
                             static_cast<float>(mGridRows));
    }
    return y;
}

// ----------------------------------------------------------------------------------------------
// View to model

void BasicMultiPointEnvelopEditor::SendPointValues(int index)
{
    // Tested against mMaxPoints, not the current count, since the value arrays and parameter lists
    // cover every possible point.
    if (index < 0 || index >= mMaxPoints)
    {
        return;
    }
    const size_t at = static_cast<size_t>(index);
    WriteAt(mPointParams[mHasLevel ? 2 * at : at], mXValues[at]);
    if (mHasLevel)
    {
        WriteAt(mPointParams[2 * at + 1], mYValues[at]);
    }
    // The edited point has a second pair of parameters that mirrors it, and they must follow
    // whenever its own are written.
    if (index == mEditedPoint)
    {
        WriteAt(mEditedXRole, mXValues[at]);
        WriteAt(mEditedYRole, mYValues[at]);
    }
}

void BasicMultiPointEnvelopEditor::SendPointCount()
{
    if (IdAt(mPointCountRole) == -1)
    {
        // Logged once per editor, because this method may run on every insertion and removal.
        if (!mLoggedNoPointCount)
        {
            mLoggedNoPointCount = true;
            CLog::Log("gui", LogLevel::Warning, "[BasicMultiPointEnvelopEditor] ",
                      getName().toStdString(), ": no ", kPointCountName,
                      " parameter: the point count is not written");
        }
        return;
    }
    // Spreads the counts from 1 to mMaxPoints over 0 to 1: 5 points of at most 9 give 4 / 8 = 0.5.
    const float value =
        mMaxPoints > 1 ? static_cast<float>(mPointCount - 1) / static_cast<float>(mMaxPoints - 1)
                       : 0.0f;
    WriteAt(mPointCountRole, value);
}

void BasicMultiPointEnvelopEditor::SendTension(int segment)
{
    if (segment < 0 || segment >= mPointCount - 1 ||
        static_cast<size_t>(segment) >= mSegments.size() ||
        static_cast<size_t>(segment) >= mTensions.size())
    {
        return;
    }
    const size_t at = static_cast<size_t>(segment);
    const float bend = mSegments[at]->mBend;
    // Maps a bend from -mMaxTension to mMaxTension onto 0 to 1. With a maximum of 4, a bend of 2
    // gives 6 / 8 = 0.75, which UpdateViewFromModel turns back into 2. A maximum of 0 would divide
    // by zero and gives 0 instead. The stored value is updated even when no parameter takes it.
    mTensions[at] = mMaxTension == 0.0f ? 0.0f : (mMaxTension + bend) / (2.0f * mMaxTension);
    if (mHasTensions && at < mTensionParams.size())
    {
        WriteAt(mTensionParams[at], mTensions[at]);
    }
}

void BasicMultiPointEnvelopEditor::SendRandomAmounts(int index)
{
    if (index < 0 || index >= mMaxPoints)
    {
        return;
    }
    const size_t at = static_cast<size_t>(index);
    // The same slots as in FindRoles: the Y amount follows its X amount directly.
    const size_t entry = mHasLevel ? 2 * at : at;
    if (entry < mRandomParams.size())
    {
        WriteAt(mRandomParams[entry], mRandomX[at]);
    }
    if (mHasLevel && entry + 1 < mRandomParams.size())
    {
        WriteAt(mRandomParams[entry + 1], mRandomY[at]);
    }
}

// Sends the point's number counted from 1 in steps of 1 / (mMaxPoints - 1): index 2 with at most 9
// points gives 3 / 8 = 0.375. With a single possible point there is no such step and nothing is
// written.
void BasicMultiPointEnvelopEditor::SendAddedPoint(int index)
{
    if (mMaxPoints > 1)
    {
        WriteAt(mAddedPointRole,
                static_cast<float>(index + 1) / static_cast<float>(mMaxPoints - 1));
    }
}

void BasicMultiPointEnvelopEditor::SendRemovedPoint(int index)
{
    if (mMaxPoints > 1)
    {
        WriteAt(mRemovedPointRole,
                static_cast<float>(index + 1) / static_cast<float>(mMaxPoints - 1));
    }
}

// The transaction lives until the end of this method, so every parameter written by the edit falls
// into it, and it is closed even if the edit throws. Inside a transaction that is already open,
// the edit simply becomes part of it.
template <class Edit>
void BasicMultiPointEnvelopEditor::AsOneUndoStep(const std::string& name, Edit edit)
{
    const OpenedTransaction transaction(GetUndoSystem(), getName().toStdString() + name);
    edit();
}

// Runs after the insertion. The values are sent from the new point onwards because the points
// behind it now have higher numbers and thus other parameters.
void BasicMultiPointEnvelopEditor::OnPointInserted(int index)
{
    AsOneUndoStep(" : Adding Point",
                  [this, index]
                  {
                      SendAddedPoint(index);
                      SendPointCount();
                      SendValuesFrom(index);
                  });
}

void BasicMultiPointEnvelopEditor::OnPointRemoved(int index)
{
    AsOneUndoStep(" : Removing Point",
                  [this, index]
                  {
                      SendRemovedPoint(index);
                      SendPointCount();
                      SendValuesFrom(index);
                  });
}

// Each of these settings ties the last point to a place or to the first point, so removing it
// would hand that rule to another point.
bool BasicMultiPointEnvelopEditor::CanRemoveLastPoint()
{
    return !mConstrainedLastPoint && !mLinkFirstLast && !mZeroFirstLast && !mZeroLastY;
}

// ----------------------------------------------------------------------------------------------
// Editing

void BasicMultiPointEnvelopEditor::CopyEndY(int from, int to)
{
    if (from < 0 || to < 0 || from >= mPointCount || to >= mPointCount)
    {
        return;
    }
    // The value is stored before it is sent. If the write comes back through UpdateViewFromModel,
    // the two ends already compare equal there and no further copy starts.
    mYValues[static_cast<size_t>(to)] = mYValues[static_cast<size_t>(from)];
    SendPointValues(to);
    UpdatePointPosition(to);
    NotifyPointChanged(to);
}

// The base rebuild may leave the points editable, so outside mode 3 they are locked again.
// SetPointCount does the same for the same reason.
void BasicMultiPointEnvelopEditor::RebuildPoints(bool notify)
{
    IMultiPointEnvelopeEditor::RebuildPoints(notify);
    if (mMode != 3)
    {
        SetPointsEditable(false);
    }
}

void BasicMultiPointEnvelopEditor::SetPointCount(int count)
{
    IMultiPointEnvelopeEditor::SetPointCount(count);
    if (mMode != 3)
    {
        SetPointsEditable(false);
    }
}

void BasicMultiPointEnvelopEditor::MovePoint(int x, int y, int index, bool notify, bool relative)
{
    const int last = mPointCount - 1;
    // With this setting both ends are fixed in both directions, so a drag is dropped before the
    // base stores anything.
    if (mZeroFirstLast && (index == 0 || index == last))
    {
        return;
    }
    IMultiPointEnvelopeEditor::MovePoint(x, y, index, notify, relative);
    if (!mHasLevel || index < 0 || index > last)
    {
        return;
    }
    // Only the height is linked; each end keeps its own horizontal position.
    if (mLinkFirstLast)
    {
        if (index == last)
        {
            CopyEndY(last, 0);
        }
        else if (index == 0)
        {
            CopyEndY(0, last);
        }
    }
    // The base has already taken the dragged height, so it is put back to 0, in the parameter as
    // well. The horizontal part of the move stays.
    if (mZeroLastY && index == last)
    {
        mYValues[static_cast<size_t>(last)] = 0.0f;
        SendPointValues(last);
        UpdatePointPosition(last);
    }
}

// The link is applied after the base has handled the double click, so the other end receives the
// resulting height, and the point count is read as it stands by then.
void BasicMultiPointEnvelopEditor::PointDoubleClicked(DraggablePoint& point, int index,
                                                      const juce::MouseEvent& event)
{
    IMultiPointEnvelopeEditor::PointDoubleClicked(point, index, event);
    if (!mLinkFirstLast || mPointCount < 2)
    {
        return;
    }
    if (index == 0)
    {
        CopyEndY(0, mPointCount - 1);
    }
    else if (index == mPointCount - 1)
    {
        CopyEndY(mPointCount - 1, 0);
    }
}

void BasicMultiPointEnvelopEditor::SetBipolar(bool bipolar)
{
    IMultiPointEnvelopeEditor::SetBipolar(bipolar);
    // The ends rest on the zero line, which is at 0.5 when bipolar and at 0 otherwise, so they
    // must move when the polarity changes.
    if (!mZeroFirstLast || mPointCount <= 0)
    {
        return;
    }
    for (const int end : {0, mPointCount - 1})
    {
        mYValues[static_cast<size_t>(end)] = bipolar ? 0.5f : 0.0f;
        SendPointValues(end);
        UpdatePointPosition(end);
        NotifyPointChanged(end);
    }
}

// Changing a segment's tension selects the point at its left end, which has the same index as the
// segment.
void BasicMultiPointEnvelopEditor::StoreSegmentTension(int segment)
{
    IMultiPointEnvelopeEditor::StoreSegmentTension(segment);
    mSavedEditedPoint = segment;
    SetEditedPoint(segment, true);
}

void BasicMultiPointEnvelopEditor::UpdatePointPosition(int index)
{
    IMultiPointEnvelopeEditor::UpdatePointPosition(index);
    const int segments = mPointCount - 1;
    if (segments <= 0 || index < 0 || index >= mPointCount)
    {
        return;
    }
    // Both neighbouring handles follow the point; the first point's left one wraps to the last.
    for (const int segment : {index - 1, index})
    {
        // The remainder of a negative number is negative in C++, hence the second addition. With 5
        // points there are 4 segments: point 0 refreshes segments 3 and 0, point 2 refreshes 1 and
        // 2, and point 4 refreshes 3 and 0.
        const int wrapped = ((segment % segments) + segments) % segments;
        if (static_cast<size_t>(wrapped) < mSegments.size())
        {
            PlaceSegmentHandle(wrapped);
        }
    }
}

// Values beyond the shown points can change too, for example through their parameters; those
// changes are kept but not announced.
void BasicMultiPointEnvelopEditor::NotifyPointChanged(int index)
{
    if (index <= mPointCount - 1)
    {
        IMultiPointEnvelopeEditor::NotifyPointChanged(index);
    }
}

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment>
BasicMultiPointEnvelopEditor::CreateSegment(const std::string& name, int segment)
{
    if (mHasTensions)
    {
        return std::make_unique<BendableSegment>(name, *this, segment);
    }
    return std::make_unique<NotBendableSegment>(name, *this, segment);
}

// ----------------------------------------------------------------------------------------------
// Selection

void BasicMultiPointEnvelopEditor::SetEditedPoint(int index, bool notify)
{
    // Both end signals drop to 0 on each selection before one may rise to 1, so listeners must
    // expect a short 0 even when the same end is selected again. With a single point only the
    // first signal rises.
    IMultiPointEnvelopeEditor::SetEditedPoint(index, notify);
    mIsFirstPointSelectedSignal(0);
    mIsLastPointSelectedSignal(0);
    if (index == 0)
    {
        mIsFirstPointSelectedSignal(1);
    }
    else if (index == mPointCount - 1)
    {
        mIsLastPointSelectedSignal(1);
    }
    if (notify)
    {
        SendEditedPoint();
    }
    // This happens without regard to notify, but only while the editor is showing, so a hidden
    // editor does not overwrite the edited X and Y parameters with its own point.
    if (isShowing() && mEditedPoint >= 0 && mEditedPoint < mMaxPoints)
    {
        WriteAt(mEditedXRole, mXValues[static_cast<size_t>(mEditedPoint)]);
        WriteAt(mEditedYRole, mYValues[static_cast<size_t>(mEditedPoint)]);
    }
}

void BasicMultiPointEnvelopEditor::SendEditedPoint()
{
    if (IdAt(mEditedPointRole) == -1)
    {
        return;
    }
    IParameterController& controller = *GetEntry(static_cast<size_t>(mEditedPointRole)).mController;
    const size_t values = controller.GetItemCount();
    // The step follows the parameter's own number of items, not mMaxPoints: point 4 with 9 items
    // gives 4 / 8 = 0.5.
    const float v =
        values > 1 ? static_cast<float>(mEditedPoint) / static_cast<float>(values - 1) : 0.0f;
    // An unchanged value is not written again, though the signal below is sent in either case.
    if (v != controller.GetValue())
    {
        JoinEditGesture(IdAt(mEditedPointRole));
        controller.SetValue(v, false);
    }
    if (IViewControlled::IntSignal* signal = GetDiscreteParameterValueChangedSignal())
    {
        (*signal)(mEditedPoint);
    }
}

// ----------------------------------------------------------------------------------------------
// Modes

void BasicMultiPointEnvelopEditor::SetMode(int mode)
{
    // Mode 3 is the editing mode, the only one in which the points and the editor take the mouse.
    // Modes 1 and 2 show the curve in front in the display or highlight colour, and mode 0 puts it
    // at the back, faint. Other values leave the colour and fill as they were.
    mMode = mode;
    const bool editing = mode == 3;
    if (mode == 0)
    {
        toBack();
    }
    else
    {
        // False keeps the editor from taking the keyboard focus when it comes to the front.
        toFront(false);
    }
    SetPointsEditable(editing);
    mDrawGlow = editing;
    mDrawAlpha = mode != 0;
    switch (mode)
    {
        case 0:
            mSegmentColour = mHighlightColour.withAlpha(kBackgroundCurveAlpha);
            break;
        case 1:
            mFillAlpha = mAlphaMultiplier * kShownFillFactor;
            mSegmentColour = mDisplayColour;
            break;
        case 2:
            mFillAlpha = mAlphaMultiplier * kShownFillFactor;
            mSegmentColour = mHighlightColour;
            break;
        case 3:
            mFillAlpha = mAlphaMultiplier * kEditingFillFactor;
            mSegmentColour = mActiveColour;
            break;
        default:
            break;
    }
    setInterceptsMouseClicks(editing, editing);
    repaint();
}

// Sends the right edge of the last point as a fraction of the width: a point 20 wide at x = 190 in
// a width of 400 gives 210 / 400 = 0.525. In modes 0 and 1, or when hidden, the editor stays
// silent.
void BasicMultiPointEnvelopEditor::SendLastPointPosition()
{
    const int w = getWidth();
    if ((mMode == 2 || mMode == 3) && isVisible() && mPointCount > 0 && w > 0)
    {
        const DraggablePoint& last = *mPoints[static_cast<size_t>(mPointCount - 1)];
        mSendLastPtPositionSignal(static_cast<double>(last.getX() + last.getWidth()) /
                                  static_cast<double>(w));
    }
}

// ----------------------------------------------------------------------------------------------
// Painting

juce::Rectangle<float> BasicMultiPointEnvelopEditor::GetPlayheadBounds() const
{
    // The playhead runs from point q - 1 to point q, so 0 and numbers past the last point have no
    // segment and give an empty rectangle, which is neither painted nor repainted.
    const int q = mPlayheadPoint;
    if (q <= 0 || q >= mPointCount || static_cast<size_t>(q) >= mPoints.size())
    {
        return {};
    }
    const DraggablePoint& a = *mPoints[static_cast<size_t>(q - 1)];
    const DraggablePoint& b = *mPoints[static_cast<size_t>(q)];
    const float xa = static_cast<float>(a.getX() + a.getWidth() / 2);
    const float xb = static_cast<float>(b.getX() + b.getWidth() / 2);
    const float ya = DisplayY(q - 1);
    const float yb = DisplayY(q);
    // A phase of 0.25 between centres at 100 and 200 gives 125.
    const float u = xa + (xb - xa) * mPlayheadPhase;
    const size_t segment = static_cast<size_t>(q - 1);
    const float bend = segment < mSegments.size()
                           ? std::clamp(mSegments[segment]->mBend, -mMaxTension, mMaxTension)
                           : 0.0f;
    float y = yb;
    // The curve is evaluated only strictly between the two points. At the start the left height is
    // taken directly; at the end, or when both points share one x, the right height set above
    // stands.
    if (xa != xb && xa != u && xb != u)
    {
        y = InterpolateWithCurve(xa, ya, xb, yb, u, bend);
    }
    else if (u == xa && xa != xb)
    {
        y = ya;
    }
    // The dot's diameter follows the points' size: a point 20 pixels high gives a dot of 8.
    const float d = kPlayheadDotFactor * static_cast<float>(mPoints.front()->getHeight());
    if (mDisplayPlayhead)
    {
        // As a line the marker starts on the curve and is as tall as the editor, so its lower part
        // is clipped.
        return {u - d / 2.0f, y, 1.0f, static_cast<float>(getHeight())};
    }
    return {u - d / 2.0f, y - d / 2.0f, d, d};
}

void BasicMultiPointEnvelopEditor::PaintSmartComponent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Colour border = GetBorderPart().GetColour();
    // With a border alpha of 255 and the default factors, a plain line gets round(255 * 0.08) =
    // 20, or 51 when snapping is on.
    const float factor = mSnapOn ? mGridAlpha * mSnapAlphaFactor : mGridAlpha;
    const float baseAlpha =
        std::min(255.0f, std::round(static_cast<float>(border.getAlpha()) * factor));
    const auto lineAlpha = [&](int line, int lines)
    {
        // Every fourth line is stronger, except the one on the far edge: a base alpha of 20
        // becomes 56 and one of 51 becomes 143. The clamp keeps larger factors from wrapping
        // around in the cast to uint8_t.
        const float m = (line % 4 == 0 && line != lines) ? mQuarterLineFactor : 1.0f;
        return static_cast<uint8_t>(std::clamp(std::round(baseAlpha * m), 0.0f, 255.0f));
    };
    if (mDisplayGrid && mGridColumns > 0 && h > 0)
    {
        const float step = static_cast<float>(w) / static_cast<float>(mGridColumns);
        for (int i = 1; i <= mGridColumns; ++i)
        {
            g.setColour(border.withAlpha(lineAlpha(i, mGridColumns)));
            g.fillRect(static_cast<int>(static_cast<float>(i) * step), 0, 1, h);
        }
    }
    if (mDisplayGrid && mGridRows > 0 && w > 0)
    {
        const float step = static_cast<float>(h) / static_cast<float>(mGridRows);
        for (int i = 1; i <= mGridRows; ++i)
        {
            g.setColour(border.withAlpha(lineAlpha(i, mGridRows)));
            g.fillRect(0, static_cast<int>(static_cast<float>(i) * step), w, 1);
        }
    }
    // The order sets what covers what: the grid lies under the curve, the playhead over it, and
    // the front drawables over both.
    PaintEnvelope(g);
    const juce::Rectangle<float> marker = GetPlayheadBounds();
    if (!marker.isEmpty())
    {
        g.setColour(mSegmentColour.withAlpha(mDrawGlow ? uint8_t(255) : kRestingPlayheadAlpha));
        if (mDisplayPlayhead)
        {
            g.fillRect(marker);
        }
        else
        {
            g.fillEllipse(marker);
        }
    }
    PaintFrontDrawables(g);
}

void BasicMultiPointEnvelopEditor::RepaintArea(juce::Rectangle<float> area)
{
    if (!area.isEmpty())
    {
        // Rounding outwards includes the partly covered pixels at the edges, which would otherwise
        // leave traces of the old playhead.
        repaint(area.getSmallestIntegerContainer());
    }
}

void BasicMultiPointEnvelopEditor::SetPlayhead(int32_t point, float phase)
{
    // The old bounds must be taken before the members change, as they are computed from them. Only
    // the old and new areas are repainted, which keeps a moving playhead from redrawing the whole
    // editor.
    const juce::Rectangle<float> before = GetPlayheadBounds();
    mPlayheadPoint = point;
    mPlayheadPhase = phase;
    const juce::Rectangle<float> after = GetPlayheadBounds();
    RepaintArea(before);
    RepaintArea(after);
}

// ----------------------------------------------------------------------------------------------
// Parameter changes

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        // A refresh of every parameter: the points are read again once they exist.
        if (mPointCount > 0)
        {
            RebuildPoints(false);
            repaint();
        }
        return;
    }
    // The id is tried against the roles first, then the tensions, the points and the random
    // amounts; the first match handles it and returns. An id that matches nothing is ignored.
    const bool loading = IsLoading(id);
    const int last = mPointCount - 1;
    const auto is = [this, id](int32_t role) { return role != -1 && IdAt(role) == id; };
    const auto controllerAt = [this](int32_t position) -> IParameterController&
    { return *GetEntry(static_cast<size_t>(position)).mController; };

    if (is(mPointCountRole))
    {
        SetPointCount(GetModelPointCount());
        repaint();
        return;
    }
    if (is(mEditedPointRole))
    {
        if (loading)
        {
            return;
        }
        int k = static_cast<int>(controllerAt(mEditedPointRole).GetItemIndex());
        if (k >= 0 && k < mPointCount)
        {
            SetEditedPoint(k, false);
            mSavedEditedPoint = k;
        }
        else
        {
            // An item past the last point falls back by one and the parameter is told so: with 5
            // points, item 5 selects point 4.
            k = std::max(k - 1, 0);
            SetEditedPoint(k, false);
            mSavedEditedPoint = k;
            SendEditedPoint();
        }
        return;
    }
    if (is(mEditedXRole))
    {
        if (loading || !isShowing())
        {
            return;
        }
        const int e = mEditedPoint;
        if (e < 0 || e >= mPointCount)
        {
            return;
        }
        const size_t at = static_cast<size_t>(e);
        float v = GetXParamValue(id);
        // The first point stays at 0 and a constrained last point at 1, whatever the parameter
        // says.
        if (e == 0)
        {
            v = 0.0f;
        }
        else if (e == last && mConstrainedLastPoint)
        {
            v = 1.0f;
        }
        else if (!(mUsingRates && mXRelative))
        {
            const float low = mXValues[at - 1];
            const float high = e < last ? mXValues[at + 1] : 1.0f;
            // With absolute positions a point may not pass its neighbours: between 0.2 and 0.6, a
            // value of 0.7 becomes 0.6. Relative rates skip this, since there a value is only the
            // distance from the previous point.
            if (v < low || v > high)
            {
                WriteAt(mEditedXRole, mXValues[at]);
                v = v < low ? low : high;
            }
        }
        mXValues[at] = v;
        UpdatePointPosition(e);
        NotifyPointChanged(e);
        WriteAt(mPointParams[mHasLevel ? 2 * at : at], v);
        // Each later point is placed from the one before it, so all that follow must move too.
        if (mUsingRates && mXRelative)
        {
            UpdatePointPositionsFrom(e);
        }
        return;
    }
    if (is(mEditedYRole))
    {
        if (loading || !isShowing())
        {
            return;
        }
        const int e = mEditedPoint;
        if (e < 0 || e >= mPointCount)
        {
            return;
        }
        const size_t at = static_cast<size_t>(e);
        float v = GetYParamValue(id);
        // An end held on the zero line ignores the incoming height and takes the one SetBipolar
        // uses.
        if (mZeroFirstLast && (e == 0 || e == last))
        {
            v = mBipolar ? 0.5f : 0.0f;
        }
        mYValues[at] = v;
        UpdatePointPosition(e);
        NotifyPointChanged(e);
        if (mHasLevel)
        {
            WriteAt(mPointParams[2 * at + 1], v);
        }
        return;
    }
    if (is(mPlayheadPointRole))
    {
        SetPlayhead(static_cast<int32_t>(controllerAt(mPlayheadPointRole).GetItemIndex()),
                    mPlayheadPhase);
        return;
    }
    if (is(mPlayheadPhaseRole))
    {
        SetPlayhead(mPlayheadPoint, controllerAt(mPlayheadPhaseRole).GetValue());
        return;
    }
    if (is(mBipolarRole))
    {
        SetBipolar(controllerAt(mBipolarRole).GetValue() > 0.0f);
        return;
    }
    if (is(mLinkRole))
    {
        bool link = controllerAt(mLinkRole).GetValue() > 0.0f;
        if (mInvertLink)
        {
            link = !link;
        }
        // Only the change from off to on aligns the ends, and then the first point's values win
        // over the last point's. Switching off leaves both as they are.
        const bool switchedOn = link && !mLinkFirstLast;
        mLinkFirstLast = link;
        if (switchedOn && mPointCount >= 2)
        {
            const size_t end = static_cast<size_t>(last);
            if (mRandomY[end] != mRandomY[0])
            {
                mRandomY[end] = mRandomY[0];
                SendRandomAmounts(last);
            }
            if (mYValues[end] != mYValues[0])
            {
                CopyEndY(0, last);
            }
        }
        return;
    }
    if (is(mSnapRole))
    {
        mSnapOn = controllerAt(mSnapRole).GetValue() > 0.0f;
        repaint();
        return;
    }
    if (is(mScaleRole))
    {
        // Maps 0 to 1 onto -1 to 1: 0.5 gives 0 and 0.75 gives 0.5. Stored point values stay
        // untouched; only the handles and the path are rebuilt.
        const float z = 2.0f * controllerAt(mScaleRole).GetValue() - 1.0f;
        if (z != mVerticalZoom)
        {
            mVerticalZoom = z;
            UpdateSegmentsFrom(0);
            RebuildEnvelopePath();
        }
        return;
    }
    for (size_t i = 0; i < mTensionParams.size(); ++i)
    {
        // A tension whose segment does not exist at the current point count is passed over; its
        // value stays in the parameter.
        if (IdAt(mTensionParams[i]) != id || i >= mSegments.size())
        {
            continue;
        }
        const float value = controllerAt(mTensionParams[i]).GetValue();
        mTensions[i] = value;
        // With a maximum of 4, the value 0.75 gives a bend of 4 * 0.5 = 2, the reverse of
        // SendTension.
        mSegments[i]->mBend =
            std::clamp(mMaxTension * (2.0f * value - 1.0f), -mMaxTension, mMaxTension);
        PlaceSegmentHandle(static_cast<int>(i));
        RebuildEnvelopePath();
        return;
    }
    for (size_t p = 0; p < mPointParams.size(); ++p)
    {
        if (IdAt(mPointParams[p]) != id)
        {
            continue;
        }
        // With levels the list alternates X and Y, so entry 5 is the Y of point 2.
        const int d = static_cast<int>(mHasLevel ? p / 2 : p);
        const size_t at = static_cast<size_t>(d);
        const bool isY = mHasLevel && p % 2 == 1;
        // Both coordinates are read again, whichever of the two has changed.
        mXValues[at] = GetXParamValue(IdAt(mPointParams[mHasLevel ? 2 * at : at]));
        mYValues[at] = GetModelPointY(d);
        // During a load the order and zero rules below are left out, so this point's value is kept
        // as received.
        if (!loading)
        {
            if (!mXRelative && !mUsingRates && mConstrainedLastPoint && d > 0 && d < last &&
                mXValues[at - 1] > mXValues[at])
            {
                // An inner point set before its predecessor is moved up to it: 0.3 after a point
                // at 0.5 becomes 0.5, and the parameter is corrected to match.
                mXValues[at] = mXValues[at - 1];
                WriteAt(mPointParams[mHasLevel ? 2 * at : at], mXValues[at]);
            }
            if (mHasLevel && mZeroLastY && d == last && mYValues[at] != 0.0f)
            {
                mYValues[at] = 0.0f;
                WriteAt(mPointParams[2 * at + 1], 0.0f);
            }
        }
        if (mLinkFirstLast && isY && last > 0 && (d == 0 || d == last))
        {
            const int other = d == 0 ? last : 0;
            // Writing one end brings its parameter's change back here for the other end; the
            // comparison ends that exchange as soon as both are equal.
            if (mYValues[static_cast<size_t>(other)] != mYValues[at])
            {
                CopyEndY(d, other);
            }
        }
        UpdatePointPosition(d);
        NotifyPointChanged(d);
        if (mUsingRates || mXRelative)
        {
            UpdatePointPositionsFrom(d);
        }
        // Copies the new value to the edited X or Y parameter, so both ways of addressing the
        // selected point agree. The comparison below avoids answering a change that came from that
        // very parameter.
        if (!mUpdatingParamBlock && !loading && !IsPresetLoading() && d == mEditedPoint)
        {
            const int32_t role = isY ? mEditedYRole : mEditedXRole;
            const float value = isY ? mYValues[at] : mXValues[at];
            if (IdAt(role) != -1 && controllerAt(role).GetValue() != value)
            {
                WriteAt(role, value);
            }
        }
        repaint();
        return;
    }
    for (size_t r = 0; r < mRandomParams.size(); ++r)
    {
        if (IdAt(mRandomParams[r]) != id)
        {
            continue;
        }
        const int d = static_cast<int>(mHasLevel ? r / 2 : r);
        const size_t at = static_cast<size_t>(d);
        mRandomX[at] = GetModelRandomX(d);
        mRandomY[at] = GetModelRandomY(d);
        const bool isY = mHasLevel && r % 2 == 1;
        // Linked ends share their vertical random amount as well, again copied only when it
        // differs.
        if (isY && mLinkFirstLast && last > 0 && (d == 0 || d == last))
        {
            const int other = d == 0 ? last : 0;
            if (mRandomY[static_cast<size_t>(other)] != mRandomY[at])
            {
                mRandomY[static_cast<size_t>(other)] = mRandomY[at];
                SendRandomAmounts(other);
                UpdatePointPosition(other);
            }
        }
        // The first point and a constrained last point cannot move sideways, so their horizontal
        // random amount is held at 0 in the parameter too.
        if (!isY && (d == 0 || (d == last && mConstrainedLastPoint)))
        {
            mRandomX[at] = 0.0f;
            SendRandomAmounts(d);
        }
        UpdatePointPosition(d);
        return;
    }
}
} // namespace Kestavo::JuceKestavoLib
