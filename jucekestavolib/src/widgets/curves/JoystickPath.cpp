/*
 * Lets the user lay out a path of draggable points on a pad and keeps it in step with a flat list
 * of parameters. That list holds four ranges of one id per point, then single-role ids, with -1
 * for an absent one; Create builds it through MapPathParameters. Gestures and slots write
 * parameters through Write, and UpdateViewFromModel moves the points and copies values between the
 * edited point and its mirror parameters. mLastActivePoint decides which points are visible and
 * must be updated before a later point is selected. Drags open parameter edits that EndDragGesture
 * closes.
 */
#include "widgets/curves/JoystickPath.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/curves/points/PointStyleAttributes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// What the points get at construction, before any style of the element is read.
constexpr uint32_t kPointColour = 0xFFD3D3D3u;
constexpr float kPointBorder = 1.0f;

// Ties a piece of a parameter's name to its place in the id list. With mRange set, the id found is
// the first of a run of consecutive ids, one per point; otherwise it fills a single role.
struct RoleText
{
    const char* mText;
    bool mRange;
    uint32_t mWhere; // a JoystickPath::Range, or a JoystickPath::Role
};

// Tried in this order on each name; the first contained text decides.
constexpr RoleText kRoleTexts[] = {
    {"First Point X", true, JoystickPath::kX},
    {"First Point Y", true, JoystickPath::kY},
    {"First Point Rate Synced", true, JoystickPath::kRateSynced},
    {"First Point Rate UnSynced", true, JoystickPath::kRateFree},
    {"Last Active Point Index", false, JoystickPath::kLastActivePoint},
    {"Edited Point", false, JoystickPath::kEditedPoint},
    {"Edited X", false, JoystickPath::kEditedX},
    {"Edited Y", false, JoystickPath::kEditedY},
    {"Edited Rate Synced", false, JoystickPath::kEditedRateSynced},
    {"Edited Rate UnSynced", false, JoystickPath::kEditedRateFree},
    {"Feedback Next Point", false, JoystickPath::kFeedbackNextPoint},
    {"Feedback Position In Segment", false, JoystickPath::kFeedbackPosition},
};

// The number the text's leading decimal digits make, saturated to the 64-bit range; none
// without a leading digit (a sign or a blank first gives none).
std::optional<uint64_t> LeadingDigits(const std::string& text)
{
    // std::isdigit is undefined for negative char values, so bytes above 127 are cast to unsigned
    // first.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front())) == 0)
    {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : text)
    {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
        {
            break;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests for overflow before multiplying. Once saturated, the value stays at the maximum
        // through further digits; "12px" gives 12.
        value = value > (std::numeric_limits<uint64_t>::max() - digit) / 10
                    ? std::numeric_limits<uint64_t>::max()
                    : value * 10 + digit;
    }
    return value;
}

std::optional<uint64_t> LeadingDigitsOf(std::string_view name, const XmlNode* node,
                                        const XmlNode* style)
{
    // Gives none both for an absent attribute and for one without a leading digit, so callers
    // handle the two alike.
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    return attribute != nullptr ? LeadingDigits(AttributeText(attribute)) : std::nullopt;
}
} // namespace

std::unique_ptr<JoystickPath> JoystickPath::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // A missing or unreadable nb-points gives a path without points. The limit is checked while n
    // is still 64 bits wide, before the casts below could shorten it.
    const uint64_t n = LeadingDigitsOf("nb-points", node, style).value_or(0);
    if (n > kMaximumPoints)
    {
        KESTAVO_THROW("JoystickPath " + name + ": nb-points " + std::to_string(n) +
                      " above the maximum of " + std::to_string(kMaximumPoints));
    }
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = attributes.mIds;
    if (!attributes.mMainParamName.empty() && attributes.mMainParamId != -1)
    {
        // The main parameter goes first. Its position carries no meaning here, since
        // MapPathParameters assigns ids by name.
        ids.insert(ids.begin(), attributes.mMainParamId);
    }
    DeclarativeUI::IParameterControllerGenerator* generator =
        shared.GetParameterControllerGenerator();
    // Must precede the loop below, which calls the generator for the names.
    if (generator == nullptr)
    {
        KESTAVO_THROW("JoystickPath " + name + ": no parameter controller generator");
    }
    std::vector<std::string> names;
    for (const int32_t id : ids)
    {
        // names has to stay parallel to ids, so an id of -1 still adds an entry, an empty one.
        names.push_back(
            id == -1 ? std::string()
                     : generator->CreateParameterController(static_cast<uint32_t>(id))->GetName());
    }
    const std::vector<int32_t> parameters = MapPathParameters(static_cast<uint32_t>(n), ids, names);
    auto path =
        std::make_unique<JoystickPath>(static_cast<uint32_t>(n), name, generator, parameters);
    ReadPointStyleAttributes(*path, node, shared);
    if (const std::optional<uint64_t> minimum = LeadingDigitsOf("min-points", node, style))
    {
        // Fewer than one active point would leave the path with a last index of -1.
        path->mMinimumPoints =
            static_cast<int32_t>(std::clamp<uint64_t>(*minimum, 1, kMaximumPoints));
    }
    // An index at or beyond the number of points is ignored. The point keeps the rest of its style
    // and gains just the image.
    if (const std::optional<uint64_t> image = LeadingDigitsOf("pt-img-index", node, style);
        image.has_value() && *image < n)
    {
        DraggablePoint& point = path->GetPathPoint(static_cast<size_t>(*image));
        PointStyle pointStyle = point.GetStyle();
        pointStyle.mShowImage = true;
        pointStyle.mImagePath = path->mPointStyle.mImagePath;
        point.ApplyPointStyle(pointStyle);
    }
    path->mSegmentColour = ReadColourAttributeOrDefault(
        "segment-color", node, style, juce::Colour(kDefaultSegmentColour), shared);
    return path;
}

// Builds the id list: slots range * n + i for the points, then slots 4 * n + role. With n = 4, a
// "First Point X" parameter of id 20 gives points 0 to 3 the x ids 20 to 23, and the single roles
// start at slot 16. If two names carry the same text, the later id replaces the earlier.
std::vector<int32_t> JoystickPath::MapPathParameters(uint32_t n, const std::vector<int32_t>& ids,
                                                     const std::vector<std::string>& names)
{
    std::vector<int32_t> list(static_cast<size_t>(4 * n + kRoleCount), -1);
    for (size_t k = 0; k < ids.size() && k < names.size(); ++k)
    {
        const int32_t id = ids[k];
        if (id == -1)
        {
            continue;
        }
        for (const RoleText& role : kRoleTexts)
        {
            if (names[k].find(role.mText) == std::string::npos)
            {
                continue;
            }
            if (!role.mRange)
            {
                list[4 * n + role.mWhere] = id;
                break;
            }
            // The ids of a range are derived by counting up, so the last one, id + n - 1, must
            // still fit; the sum is formed in 64 bits.
            if (static_cast<int64_t>(id) + n - 1 > std::numeric_limits<int32_t>::max())
            {
                KESTAVO_THROW("JoystickPath: the ids of " + names[k] + " from " +
                              std::to_string(id) + " leave the id range");
            }
            for (uint32_t i = 0; i < n; ++i)
            {
                list[role.mWhere * n + i] = id + static_cast<int32_t>(i);
            }
            break;
        }
    }
    // x and y are required for each point and the two feedback roles for any path, even one
    // without points. Rates, the edited roles and the last active index may stay -1.
    for (uint32_t i = 0; i < n; ++i)
    {
        if (list[kX * n + i] == -1 || list[kY * n + i] == -1)
        {
            KESTAVO_THROW("JoystickPath mandatory X or Y param missing");
        }
    }
    if (list[4 * n + kFeedbackNextPoint] == -1 || list[4 * n + kFeedbackPosition] == -1)
    {
        KESTAVO_THROW("JoystickPath mandatory feedback param missing");
    }
    return list;
}

// Creates all n points up front, hidden; SetLastActive later shows the active ones. A path thus
// grows and shrinks by visibility, without creating or destroying components.
JoystickPath::JoystickPath(uint32_t n, const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& parameters)
    : SmartComponent(name)
    , IViewControlled(generator, parameters, this)
    , mPointCount(n)
    , mRangeStart{0, n, 2 * n, 3 * n}
    , mRoleStart(4 * n)
    , mParameters(parameters)
    , mRandom(static_cast<std::minstd_rand::result_type>(std::time(nullptr)))
{
    // Pads or cuts the list to its full length, so a short one from the caller reads as absent
    // parameters.
    mParameters.resize(static_cast<size_t>(4 * n + kRoleCount), -1);
    for (uint32_t i = 0; i < n; ++i)
    {
        auto point = std::make_unique<DraggablePoint>(std::to_string(i), this, static_cast<int>(i),
                                                      juce::Point<int>());
        point->setVisible(false);
        point->setInterceptsMouseClicks(true, true);
        point->setSize(static_cast<int>(kPointBase), static_cast<int>(kPointBase));
        PointStyle style = point->GetStyle();
        style.mColour = kPointColour;
        style.mBorderThickness = kPointBorder;
        point->ApplyPointStyle(style);
        // The parent keeps a plain pointer while mPoints owns the point, which is why the
        // destructor removes the child before clearing.
        addChildComponent(point.get());
        mPoints.push_back(std::move(point));
    }
    // Guarded turns an exception from the slot body into a log entry, so it does not reach whoever
    // fired the slot.
    RegisterSlot<void()>("ResetPath", [this] { Guarded("ResetPath", [this] { ResetPath(); }); });
    RegisterSlot<void()>("GenerateRandomPath", [this]
                         { Guarded("GenerateRandomPath", [this] { GenerateRandomPath(); }); });
}

JoystickPath::~JoystickPath()
{
    // An exception leaving a destructor ends the program, so a failure to close the edit is logged
    // instead.
    try
    {
        EndDragGesture();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "[JoystickPath] ", getName().toStdString(),
                  ": closing the drag failed: ", error.what());
    }
    // The points go before anything they might call back into.
    for (auto& point : mPoints)
    {
        point->stopTimer();
        removeChildComponent(point.get());
    }
    mPoints.clear();
}

// Catches what derives from std::exception; other thrown types pass through.
template <class Body> void JoystickPath::Guarded(const char* slot, Body body)
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "[JoystickPath] ", getName().toStdString(), ": slot ",
                  slot, " failed: ", error.what());
    }
}

// The one place that reads the list by index: anything beyond its end counts as absent, like a
// stored -1.
int32_t JoystickPath::IdAt(uint32_t index) const
{
    return index < mParameters.size() ? mParameters[index] : -1;
}

float JoystickPath::ValueAt(uint32_t index)
{
    const int32_t id = IdAt(index);
    return id == -1 ? 0.0f : GetController(id).GetValue();
}

// Limited to the last point so the result can be used as a point index; 0 when the parameter is
// absent or there are no points.
int32_t JoystickPath::ItemAt(uint32_t index)
{
    const int32_t id = IdAt(index);
    if (id == -1)
    {
        return 0;
    }
    const size_t item = GetController(id).GetItemIndex();
    const size_t last = mPointCount > 0 ? mPointCount - 1 : 0;
    return static_cast<int32_t>(std::min(item, last));
}

// Gives the normalized value of an item: with 5 points, item 2 is 2 / 4 = 0.5. With one point or
// none the divisor would not be positive, so the answer is 0.
float JoystickPath::Discrete(int32_t item) const
{
    return mPointCount > 1 ? static_cast<float>(item) / static_cast<float>(mPointCount - 1) : 0.0f;
}

// Drops the write when the parameter is absent, which lets callers address optional roles without
// testing them.
void JoystickPath::Write(uint32_t index, float value, bool notify)
{
    const int32_t id = IdAt(index);
    if (id != -1)
    {
        SetValue(id, value, notify);
    }
}

void JoystickPath::ClampToUnit(float& x, float& y)
{
    // std::clamp hands NaN back unchanged, hence the separate test. NaN can come from NormalizedAt
    // when the pad is exactly as large as a point.
    const auto unit = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    x = unit(x);
    y = unit(y);
}

int JoystickPath::GetPointSize()
{
    return static_cast<int>(mRenderScale * kPointBase);
}

juce::Point<int> JoystickPath::CentreOf(size_t index) const
{
    // at() throws for a bad index instead of reading outside the vector.
    const DraggablePoint& point = *mPoints.at(index);
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getHeight() / 2};
}

// Maps 0 to 1 onto the pad less half a point at each edge, so points stay wholly inside. With w =
// h = 200 and a point of 20, x = 0 gives 10 and x = 1 gives 190; y is flipped, so y = 1 gives 10
// at the top. The coordinates handed to the point are pixels.
void JoystickPath::PlacePoint(int index, float x, float y)
{
    if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
    {
        return;
    }
    const float c = static_cast<float>(GetPointSize());
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    mPoints[static_cast<size_t>(index)]->SetNormalizedPosition(
        std::trunc((w - c) * x + c * 0.5f), std::trunc((h - c) * (1.0f - y) + c * 0.5f));
}

// The inverse of PlacePoint: with a pad of 200 and a point of 20, centre 100 gives (100 - 10) /
// 180 = 0.5. Results are not limited, so callers clamp them.
juce::Point<float> JoystickPath::NormalizedAt(juce::Point<int> centre)
{
    const float c = static_cast<float>(GetPointSize());
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    return {(static_cast<float>(centre.x) - c * 0.5f) / (w - c),
            1.0f - (static_cast<float>(centre.y) - c * 0.5f) / (h - c)};
}

// Changes the view alone; writing the parameter is up to the caller. Points after last are hidden
// but keep their parameters.
void JoystickPath::SetLastActive(int32_t last)
{
    mLastActivePoint = last;
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints[i]->setVisible(static_cast<int32_t>(i) <= last);
    }
}

void JoystickPath::SetRing(int32_t index, bool on)
{
    if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
    {
        return;
    }
    DraggablePoint& point = *mPoints[static_cast<size_t>(index)];
    // Works on a copy of the style, so the point's colour, image and other settings survive the
    // change.
    PointStyle style = point.GetStyle();
    style.mRing = on;
    point.ApplyPointStyle(style);
}

void JoystickPath::EndDragGesture()
{
    if (mGesturePoint < 0)
    {
        return;
    }
    const uint32_t i = static_cast<uint32_t>(mGesturePoint);
    // Cleared before EndEdit, so a nested call or an exception there cannot make the same edit
    // close twice.
    mGesturePoint = -1;
    for (const Range range : {kX, kY})
    {
        if (const int32_t id = IdAt(RangeIndex(range, i)); id != -1)
        {
            GetController(id).EndEdit(0);
        }
    }
}

// ----------------------------------------------------------------------------------------------
// Gestures

void JoystickPath::PointDragged(DraggablePoint& /*point*/, int index, juce::Point<int> position,
                                const juce::MouseEvent& event)
{
    // Writes the parameters and leaves moving the point to UpdateViewFromModel.
    if (index < 0 || static_cast<uint32_t>(index) >= mPointCount)
    {
        return;
    }
    const uint32_t i = static_cast<uint32_t>(index);
    juce::Point<float> at = NormalizedAt(position);
    float x = at.x;
    float y = at.y;
    const float x0 = ValueAt(RangeIndex(kX, 0));
    const float y0 = ValueAt(RangeIndex(kY, 0));
    // A point dropped near the first one takes its exact position, which closes the path. Both
    // axes must be within kSnapDistance; Shift turns this off, and the first point does not snap
    // to itself. NaN fails the comparison and goes to the clamp.
    if (!event.mods.isShiftDown() && i != 0 && std::fabs(x - x0) < kSnapDistance &&
        std::fabs(y - y0) < kSnapDistance)
    {
        x = x0;
        y = y0;
    }
    else
    {
        ClampToUnit(x, y);
    }
    // The edit opens at the first drag event, not at the press, so a plain click opens none. A
    // gesture still open for another point is closed first.
    if (mGesturePoint != index)
    {
        EndDragGesture();
        mGesturePoint = index;
        for (const Range range : {kX, kY})
        {
            if (const int32_t id = IdAt(RangeIndex(range, i)); id != -1)
            {
                GetController(id).BeginEdit(0);
            }
        }
    }
    Write(RangeIndex(kX, i), x, true);
    Write(RangeIndex(kY, i), y, true);
}

void JoystickPath::PointReleased(DraggablePoint& /*point*/, int /*index*/,
                                 juce::Point<int> /*position*/, const juce::MouseEvent& /*event*/)
{
    EndDragGesture();
}

void JoystickPath::PointPressed(DraggablePoint& /*point*/, int index, juce::Point<int> /*position*/,
                                const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        // Whichever point is pressed, the right button takes away the last one. With a minimum of
        // 2 this stops at mLastActivePoint = 1.
        if (mLastActivePoint > mMinimumPoints - 1)
        {
            RemoveLastPoint();
        }
        return;
    }
    if (event.mods.isLeftButtonDown())
    {
        // A left press selects the point by writing the parameter; the ring moves when
        // UpdateViewFromModel handles it.
        Write(RoleIndex(kEditedPoint), Discrete(index), true);
    }
}

void JoystickPath::PointDoubleClicked(DraggablePoint& /*point*/, int index,
                                      const juce::MouseEvent& /*event*/)
{
    // Returns the first point to the centre of the pad; the others ignore a double click.
    if (index == 0 && mPointCount > 0)
    {
        Write(RangeIndex(kX, 0), 0.5f, true);
        Write(RangeIndex(kY, 0), 0.5f, true);
    }
}

void JoystickPath::RemoveLastPoint()
{
    // The new last point also becomes the edited one, so the selection cannot stay on the point
    // just hidden.
    const int32_t k = mLastActivePoint - 1;
    if (k < 0)
    {
        return;
    }
    SetLastActive(k);
    Write(RoleIndex(kLastActivePoint), Discrete(k), true);
    Write(RoleIndex(kEditedPoint), Discrete(k), true);
}

void JoystickPath::mouseDown(const juce::MouseEvent& event)
{
    if (IsDisabledForEvents() && !GetReactToMouseWhenDisabled())
    {
        return;
    }
    if (event.mods.isRightButtonDown())
    {
        if (mLastActivePoint > mMinimumPoints - 1)
        {
            RemoveLastPoint();
        }
        return;
    }
    // Adds nothing when all points are active already, or when there are none to activate.
    if (mPointCount == 0 || mLastActivePoint >= static_cast<int32_t>(mPointCount) - 1 ||
        !event.mods.isLeftButtonDown())
    {
        return;
    }
    const int32_t k = mLastActivePoint + 1;
    // Must come before the writes: UpdateViewFromModel pulls an edited index above
    // mLastActivePoint back. Going from 2 to 3, the selection of 3 would otherwise be reset to 2.
    SetLastActive(k);
    const juce::Point<float> at = NormalizedAt(event.getPosition());
    float x = at.x;
    float y = at.y;
    // Selecting the point before writing its x and y lets those updates reach the edited mirrors
    // as well.
    Write(RoleIndex(kEditedPoint), Discrete(k), true);
    Write(RoleIndex(kLastActivePoint), Discrete(k), true);
    ClampToUnit(x, y);
    Write(RangeIndex(kX, static_cast<uint32_t>(k)), x, true);
    Write(RangeIndex(kY, static_cast<uint32_t>(k)), y, true);
}

// ----------------------------------------------------------------------------------------------
// Slots

void JoystickPath::ResetPath()
{
    // Shortens the path to its minimum and resets the rates; x and y keep their values.
    Write(RoleIndex(kLastActivePoint), Discrete(mMinimumPoints - 1), true);
    for (const Range range : {kRateFree, kRateSynced})
    {
        const int32_t first = IdAt(RangeIndex(range, 0));
        if (mPointCount == 0 || first == -1)
        {
            continue;
        }
        // The default of the first point's rate serves the whole range. A range whose first id is
        // absent is skipped.
        const float value = GetController(first).GetDefaultValue();
        for (uint32_t i = 0; i < mPointCount; ++i)
        {
            Write(RangeIndex(range, i), value, false);
        }
    }
}

int32_t JoystickPath::DrawRandom(std::minstd_rand& generator)
{
    // The modulus is kRandomMax + 1, so kRandomMax itself can be drawn and the scaled result can
    // reach 1.
    return static_cast<int32_t>(generator() % static_cast<uint32_t>(kRandomMax + 1));
}

void JoystickPath::GenerateRandomPath()
{
    if (mPointCount < 2)
    {
        return;
    }
    const int32_t m = static_cast<int32_t>(mPointCount) - 1;
    const int32_t r = DrawRandom(mRandom);
    // Gives 1 to m, so the path has at least one segment: with 5 points, m is 4, and r = 10 gives
    // 10 % 4 + 1 = 3, written as 0.75.
    const int32_t last = (r % m) + 1;
    const float scale = 1.0f / static_cast<float>(kRandomMax);
    Write(RoleIndex(kLastActivePoint), static_cast<float>(last) / static_cast<float>(m), true);
    // Starts at 1: the first point stays where it is.
    for (int32_t i = 1; i <= last; ++i)
    {
        const uint32_t at = static_cast<uint32_t>(i);
        const float x = static_cast<float>(DrawRandom(mRandom)) * scale;
        const float y = static_cast<float>(DrawRandom(mRandom)) * scale;
        // The scale is a rounded reciprocal, so the largest draw could land slightly above 1; min
        // cuts that off.
        Write(RangeIndex(kX, at), std::min(x, 1.0f), true);
        Write(RangeIndex(kY, at), std::min(y, 1.0f), true);
        // One draw serves both rates, so the synced and free settings agree.
        const float rate = std::min(static_cast<float>(DrawRandom(mRandom)) * scale, 1.0f);
        Write(RangeIndex(kRateSynced, at), rate, true);
        Write(RangeIndex(kRateFree, at), rate, true);
    }
}

// ----------------------------------------------------------------------------------------------
// Model to view

void JoystickPath::UpdateViewFromModel(int32_t id)
{
    // The test for -1 keeps an absent role from matching an absent id.
    const auto is = [this, id](uint32_t index) { return id != -1 && IdAt(index) == id; };
    const int32_t n = static_cast<int32_t>(mPointCount);
    const auto finish = [this] { repaint(); };

    if (is(RoleIndex(kLastActivePoint)))
    {
        const int32_t item = ItemAt(RoleIndex(kLastActivePoint));
        // Holds the index between the minimum and the last existing point: with 8 points and a
        // minimum of 2, item 0 becomes 1. The inner max keeps the result at 0 for a path without
        // points.
        SetLastActive(std::min(std::max(mMinimumPoints - 1, item), std::max(n - 1, 0)));
        if (IdAt(RoleIndex(kEditedPoint)) != -1)
        {
            // Keeps the selection in step with the length: a path of one point selects point 0,
            // and a longer one moves the selection from point 0 to point 1.
            if (mLastActivePoint == 0)
            {
                Write(RoleIndex(kEditedPoint), 0.0f, true);
            }
            else if (mEditedPoint == 0)
            {
                Write(RoleIndex(kEditedPoint), Discrete(1), true);
            }
        }
        return finish();
    }
    if (is(RoleIndex(kEditedPoint)))
    {
        const int32_t k = ItemAt(RoleIndex(kEditedPoint));
        // An index beyond the active points is written back corrected, and this call ends without
        // moving the ring; that is left to the update for the corrected value.
        if (mLastActivePoint != 0 && k > mLastActivePoint)
        {
            Write(RoleIndex(kEditedPoint), Discrete(mLastActivePoint), true);
            return finish();
        }
        if (mLastActivePoint == 0 && k != 0)
        {
            Write(RoleIndex(kEditedPoint), 0.0f, true);
            return finish();
        }
        if (k != mEditedPoint && k < n)
        {
            // The ring leaves the old point before mEditedPoint changes, because the old index is
            // needed to find it. The mirrors are then loaded from the new point, without
            // notification.
            SetRing(mEditedPoint, false);
            mEditedPoint = k;
            SetRing(k, true);
            const uint32_t at = static_cast<uint32_t>(k);
            const std::pair<Role, Range> mirrors[] = {{kEditedX, kX},
                                                      {kEditedY, kY},
                                                      {kEditedRateSynced, kRateSynced},
                                                      {kEditedRateFree, kRateFree}};
            for (const auto& [mirror, range] : mirrors)
            {
                if (IdAt(RangeIndex(range, at)) != -1)
                {
                    Write(RoleIndex(mirror), ValueAt(RangeIndex(range, at)), false);
                }
            }
        }
        return finish();
    }
    const uint32_t edited = static_cast<uint32_t>(std::max(mEditedPoint, 0));
    const std::pair<Role, Range> mirrors[] = {{kEditedX, kX},
                                              {kEditedY, kY},
                                              {kEditedRateSynced, kRateSynced},
                                              {kEditedRateFree, kRateFree}};
    for (const auto& [mirror, range] : mirrors)
    {
        // A changed mirror is passed on to the edited point's own parameter, with notification.
        // The opposite direction, below, writes without it.
        if (is(RoleIndex(mirror)))
        {
            if (edited < mPointCount)
            {
                Write(RangeIndex(range, edited), ValueAt(RoleIndex(mirror)), true);
            }
            return finish();
        }
    }
    if (is(RoleIndex(kFeedbackNextPoint)))
    {
        mFeedbackNextPoint = ItemAt(RoleIndex(kFeedbackNextPoint));
        return finish();
    }
    if (is(RoleIndex(kFeedbackPosition)))
    {
        mFeedbackPosition = ValueAt(RoleIndex(kFeedbackPosition));
        return finish();
    }
    for (const auto& [range, mirror] :
         {std::pair<Range, Role>{kX, kEditedX}, std::pair<Range, Role>{kY, kEditedY}})
    {
        for (uint32_t i = 0; i < mPointCount; ++i)
        {
            if (!is(RangeIndex(range, i)))
            {
                continue;
            }
            // Both coordinates are read even though one changed, since placing the point needs the
            // pair. The clamp affects the drawn position; the mirror gets the parameter's value as
            // it is.
            float x = ValueAt(RangeIndex(kX, i));
            float y = ValueAt(RangeIndex(kY, i));
            ClampToUnit(x, y);
            PlacePoint(static_cast<int>(i), x, y);
            if (i == edited)
            {
                Write(RoleIndex(mirror), ValueAt(RangeIndex(range, i)), false);
            }
            return finish();
        }
    }
    for (const auto& [range, mirror] : {std::pair<Range, Role>{kRateSynced, kEditedRateSynced},
                                        std::pair<Range, Role>{kRateFree, kEditedRateFree}})
    {
        // Rates are not drawn, so a change matters just for the edited point, whose mirror follows
        // it.
        if (edited < mPointCount && is(RangeIndex(range, edited)))
        {
            Write(RoleIndex(mirror), ValueAt(RangeIndex(range, edited)), false);
            return finish();
        }
    }
    finish();
}

// ----------------------------------------------------------------------------------------------
// Layout and painting

void JoystickPath::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Must be read before GetPointSize, which multiplies by it. Points are then placed again, as
    // their pixel positions depend on both the pad's size and their own.
    mRenderScale = GetRenderScale();
    const int c = GetPointSize();
    for (uint32_t i = 0; i < mPointCount; ++i)
    {
        mPoints[i]->setSize(c, c);
        float x = ValueAt(RangeIndex(kX, i));
        float y = ValueAt(RangeIndex(kY, i));
        // Values from the host or a preset may lie outside the pad.
        ClampToUnit(x, y);
        PlacePoint(static_cast<int>(i), x, y);
    }
    repaint();
}

void JoystickPath::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const int32_t n = static_cast<int32_t>(mPointCount);
    // Takes the first state from the model with the same limits as UpdateViewFromModel, but
    // corrects the view without writing any parameter back.
    SetLastActive(std::min(std::max(mMinimumPoints - 1, ItemAt(RoleIndex(kLastActivePoint))),
                           std::max(n - 1, 0)));
    if (IdAt(RoleIndex(kEditedPoint)) != -1)
    {
        SetRing(mEditedPoint, false);
        // Relies on SetLastActive having run just above: the selection is limited to the active
        // points.
        mEditedPoint = std::min(ItemAt(RoleIndex(kEditedPoint)), mLastActivePoint);
        SetRing(mEditedPoint, true);
    }
    mFeedbackNextPoint = ItemAt(RoleIndex(kFeedbackNextPoint));
    mFeedbackPosition = ValueAt(RoleIndex(kFeedbackPosition));
    repaint();
}

void JoystickPath::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const float s = mRenderScale;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float thickness = kLineThickness * s;

    g.setColour(juce::Colour(kCrosshairColour).withAlpha(kCrosshairAlpha));
    g.drawLine(juce::Line<float>(w * 0.5f, 0.0f, w * 0.5f, h), thickness);
    g.drawLine(juce::Line<float>(0.0f, h * 0.5f, w, h * 0.5f), thickness);

    g.setColour(mSegmentColour);
    // Signed arithmetic gives -1 for a path without points, so the loop draws nothing.
    const int32_t last = std::min(mLastActivePoint, static_cast<int32_t>(mPoints.size()) - 1);
    for (int32_t i = 0; i < last; ++i)
    {
        const juce::Point<float> a = CentreOf(static_cast<size_t>(i)).toFloat();
        const juce::Point<float> b = CentreOf(static_cast<size_t>(i + 1)).toFloat();
        g.drawLine(juce::Line<float>(a, b), thickness);
    }

    const int32_t next = mFeedbackNextPoint;
    const float e = mFeedbackPosition;
    // The dot runs on the segment that ends at next, so there is none for 0. Point 1 at position 0
    // is the very start of the path and also shows no dot.
    if (next <= 0 || (next == 1 && e == 0.0f) || static_cast<size_t>(next) >= mPoints.size() ||
        !std::isfinite(e))
    {
        return;
    }
    const juce::Point<float> a = CentreOf(static_cast<size_t>(next - 1)).toFloat();
    const juce::Point<float> b = CentreOf(static_cast<size_t>(next)).toFloat();
    // Linear between the segment's ends: with next = 3 and e = 0.25, the dot is a quarter of the
    // way from point 2 to point 3. It takes the segment colour still set above.
    const juce::Point<float> at = a * (1.0f - e) + b * e;
    const float d = mFeedbackDotSize * s;
    g.fillEllipse(at.x - d * 0.5f, at.y - d * 0.5f, d, d);
}
} // namespace Kestavo::JuceKestavoLib
