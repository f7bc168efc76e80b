/*
 * Simulates a rope of point masses and decides when its drawing is refreshed. ComputeCurve lays
 * the nodes on a straight line and links them; Step then advances them by the elapsed time, with
 * the hover fade first, velocities next and positions last. CopyCurveToStyle is a separate call
 * that passes the nodes on only after enough movement. Both fall back to ComputeCurve when the
 * numbers blow up. Settings are read through the pointer at each use, except the mass, which the
 * nodes copy at layout.
 */
#include "widgets/cables/Cable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr double kMinMass = 1.0e-25;
/** Added before and taken off after a sum: values too small to matter drop to 0 there instead of
    becoming denormal. */
constexpr double kAntiDenormal = 1.0e-50;
/** A node further out than this many pixels has run away. */
constexpr double kRunawayDistance = 1.0e8;
/** The depth of the rope's middle node. */
constexpr double kMiddleDepth = 50.0;
/** The hover fade: alpha steps, limits, the pause before fading and the ends' free zone. */
constexpr float kAlphaStep = 0.1f;
constexpr float kFadedAlpha = 0.2f;
constexpr float kShownAlpha = 0.8f;
constexpr int64_t kHoverDelayMs = 300;
constexpr double kEndZoneSquared = 400.0;

double AddFlushed(double value, double increment)
{
    // Works only in this left-to-right order; grouping the two constants would cancel them and
    // leave a plain sum.
    return value + kAntiDenormal + increment - kAntiDenormal;
}
} // namespace

Cable::Cable(const std::string& name, double x0, double y0, double x1, double y1,
             const CableSettings& settings)
    : mStyle(std::make_unique<CableStyle>(name))
    , mNodes(static_cast<size_t>(kNodeCount))
    , mSettings(&settings)
{
    mStyle->SetWidth(5);
    ComputeCurve(x0, y0, x1, y1);
}

Cable::~Cable() = default;

void Cable::ComputeCurve(double x0, double y0, double x1, double y1)
{
    const double last = kNodeCount - 1;
    const double half = last / 2.0;
    for (size_t i = 0; i < mNodes.size(); ++i)
    {
        CableNode& node = mNodes[i];
        const double t = static_cast<double>(i) / last;
        const double g = (half - static_cast<double>(i)) / half;
        // The coordinates came in by value, so callers may pass those of the end nodes although
        // the nodes are reset here.
        node = CableNode{};
        node.mX = x0 + (x1 - x0) * t;
        node.mY = y0 + (y1 - y0) * t;
        // Half an ellipse over the index: i = 0 and 39 give g = 1 and -1 and so depth 0, i = 19
        // gives g = 0.026 and about 49.98. The max keeps a rounding error from reaching sqrt as a
        // negative.
        node.mDepth = kMiddleDepth * std::sqrt(std::max(0.0, 1.0 - g * g));
        node.mMass = mSettings->mMass;
        node.mInverseMass = node.mMass <= kMinMass ? 0.0 : 1.0 / node.mMass;
        node.mMovable = true;
        // The links point into mNodes, so the vector must not be resized or reallocated
        // afterwards.
        node.mPrevious = i > 0 ? &mNodes[i - 1] : nullptr;
        node.mNext = i + 1 < mNodes.size() ? &mNodes[i + 1] : nullptr;
    }
    mNodes.front().mMovable = false;
    mNodes.back().mMovable = false;
    mRestLength =
        std::hypot(mNodes.back().mX - mNodes.front().mX, mNodes.back().mY - mNodes.front().mY);
}

juce::Point<double> Cable::Projected(const CableNode& node) const
{
    const double scale = node.mDepth * mSettings->mDepthZoom;
    return {node.mX + (node.mX - mSettings->mDepthCentreX) * scale,
            node.mY + (node.mY - mSettings->mDepthCentreY) * scale};
}

int32_t Cable::Step(int64_t nowMs)
{
    const double elapsed = static_cast<double>(nowMs) - static_cast<double>(mLastStepTime);
    // 35 ms give 3 substeps and the odd 5 ms are dropped; 4 ms still give 1. Clamping comes before
    // the cast, so a huge gap cannot overflow the int.
    const auto substeps = static_cast<int32_t>(
        std::clamp(std::trunc(elapsed * 0.1), 1.0, static_cast<double>(kMaxSubsteps)));
    mLastStepTime = nowMs;
    UpdateHover(nowMs);

    const double dt = mSettings->mDeltaTime;
    for (int32_t step = 0; step < substeps; ++step)
    {
        // Velocities are updated twice per move. An update reads its neighbours' positions but not
        // their velocities, and positions stay put until both passes end, so the node order does
        // not matter.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (CableNode& node : mNodes)
            {
                UpdateVelocity(node);
            }
        }
        for (CableNode& node : mNodes)
        {
            // An extra force lasts for one substep; both passes have used it by now.
            node.mForceX = 0.0;
            node.mForceY = 0.0;
            node.mX += dt * node.mVelocityX;
            node.mY += dt * node.mVelocityY;
        }
    }
    if (HasRunAway())
    {
        ComputeCurve(mNodes.front().mX, mNodes.front().mY, mNodes.back().mX, mNodes.back().mY);
    }
    return substeps;
}

void Cable::UpdateVelocity(CableNode& node) const
{
    if (!node.mMovable)
    {
        node.mLastForceX = 0.0;
        node.mLastForceY = 0.0;
        return;
    }
    const CableSettings& settings = *mSettings;
    const double spring = settings.mSpringStrength;
    double forceX = node.mForceX;
    double forceY = node.mForceY;
    for (const CableNode* neighbour : {node.mPrevious, node.mNext})
    {
        if (neighbour != nullptr)
        {
            forceX = AddFlushed(forceX, spring * (neighbour->mX - node.mX));
            forceY = AddFlushed(forceY, spring * (neighbour->mY - node.mY));
        }
    }
    forceX -= settings.mAirDamping * node.mVelocityX;
    forceY += settings.mGravity * node.mGravityScale * node.mMass -
              settings.mAirDamping * node.mVelocityY;

    if (settings.mFingerActive && node.mPrevious != nullptr && node.mNext != nullptr)
    {
        const juce::Point<double> seen = Projected(node);
        const double awayX = seen.x - settings.mFingerX;
        const double awayY = seen.y - settings.mFingerY;
        const double distanceSquared = awayX * awayX + awayY * awayY;
        const double distance = std::sqrt(distanceSquared);
        // On a level rope, neighbours 16 pixels apart give a default reach of 20 * 4 = 80; a node
        // 40 away is then pushed with 50 * (1 - 40 / 80) = 25. Dividing by the distance turns the
        // offset into a direction.
        const double reach =
            settings.mFingerSize * std::sqrt(std::abs(node.mPrevious->mX - node.mNext->mX) +
                                             std::abs(node.mPrevious->mY - node.mNext->mY));
        // Pushes away from the finger, fading to nothing at the reach; a finger right on the
        // node has no direction to push in.
        if (distance < reach && distanceSquared > 1.0e-25)
        {
            const double push = settings.mFingerStrength * (1.0 - distance / reach) / distance;
            forceX += awayX * push;
            forceY += awayY * push;
        }
    }

    node.mLastForceX = forceX;
    node.mLastForceY = forceY;
    // With the default settings, a resting node on a straight, even rope beyond the finger's reach
    // feels 500 * 0.01 = 5 downwards. It gains 5 in the first pass and 4.8 in the second, as
    // damping takes 0.04 * 5 = 0.2, then drops 0.098 pixels.
    node.mVelocityX = AddFlushed(node.mVelocityX, node.mInverseMass * forceX * settings.mDeltaTime);
    node.mVelocityY = AddFlushed(node.mVelocityY, node.mInverseMass * forceY * settings.mDeltaTime);
}

void Cable::UpdateHover(int64_t nowMs)
{
    const CableSettings& settings = *mSettings;
    // Alpha and the time stamp both stay as they are while the finger pushes or the cable is
    // dragged.
    if (settings.mFingerActive || mCurrent)
    {
        return;
    }
    const juce::Point<double> finger(settings.mFingerX, settings.mFingerY);
    double nearest = std::numeric_limits<double>::infinity();
    for (const CableNode& node : mNodes)
    {
        nearest = std::min(nearest, finger.getDistanceFrom(Projected(node)));
    }
    const auto squaredFrom = [&finger](juce::Point<double> point)
    {
        const juce::Point<double> d = point - finger;
        return d.x * d.x + d.y * d.y;
    };
    // mFingerStrength serves as the hover radius here, 50 pixels by default. A pointer within 20
    // pixels of either end does not count as hovering.
    const bool hovered = nearest < settings.mFingerStrength &&
                         squaredFrom(Projected(mNodes.front())) > kEndZoneSquared &&
                         squaredFrom(Projected(mNodes.back())) > kEndZoneSquared;
    const float alpha = mStyle->getAlpha();
    if (!hovered)
    {
        // Restarts the pause, so fading needs more than 300 ms of unbroken hover; after that each
        // Step takes off 0.1 down to 0.2.
        mLastNotHoveredTime = nowMs;
        mStyle->SetAlpha(std::min(kShownAlpha, alpha + kAlphaStep), false);
    }
    else if (nowMs - mLastNotHoveredTime > kHoverDelayMs)
    {
        mStyle->SetAlpha(std::max(kFadedAlpha, alpha - kAlphaStep), false);
    }
}

bool Cable::HasRunAway() const
{
    return std::any_of(
        mNodes.begin(), mNodes.end(),
        [](const CableNode& node)
        {
            // Negating an all-good test matters: NaN fails every comparison and so counts as run
            // away.
            return !(std::abs(node.mX) < kRunawayDistance && std::abs(node.mY) < kRunawayDistance &&
                     std::isfinite(node.mVelocityX) && std::isfinite(node.mVelocityY));
        });
}

void Cable::CopyCurveToStyle()
{
    // Must come before the casts below, since converting NaN or an enormous value to int64_t is
    // undefined.
    if (HasRunAway())
    {
        ComputeCurve(mNodes.front().mX, mNodes.front().mY, mNodes.back().mX, mNodes.back().mY);
        // Still bad after a new layout means that an end itself is out of range; the last drawn
        // path then stays.
        if (HasRunAway())
        {
            return;
        }
    }
    const auto& points = mStyle->GetPoints();
    int64_t moved = 0;
    for (size_t i = 0; i < mNodes.size() && i < points.size(); ++i)
    {
        const double dx = std::trunc(mNodes[i].mX + 0.5) - points[i].x;
        const double dy = std::trunc(mNodes[i].mY + 0.5) - points[i].y;
        // A node 3 right and 1 down adds 2; eleven nodes one pixel to the side reach 11 and
        // trigger the update. The comparison is with the drawn points, so slow drift adds up
        // across calls.
        moved += static_cast<int64_t>(std::sqrt(std::abs(dx) + std::abs(dy)));
        if (moved > 10)
        {
            mStyle->UpdatePath(mNodes);
            return;
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
