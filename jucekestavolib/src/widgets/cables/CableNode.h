#pragma once

namespace Kestavo::JuceKestavoLib
{
/** One node of a cable's rope, in the manager's coordinates (pixels). */
struct CableNode
{
    /** Extra force for the next velocity update; cleared after each integration step. */
    double mForceX = 0.0;
    double mForceY = 0.0;
    /** The force of the last velocity update. */
    double mLastForceX = 0.0;
    double mLastForceY = 0.0;
    double mGravityScale = 1.0;
    double mX = 0.0;
    double mY = 0.0;
    /** 0 at the ends, 50 in the middle; only the finger tests' projection uses it. */
    double mDepth = 0.0;
    double mVelocityX = 0.0;
    double mVelocityY = 0.0;
    double mMass = 0.0;
    /** 1 / mass, or 0 (forces move nothing) for a mass of 1e-25 or less. */
    double mInverseMass = 0.0;
    /** False for the two ends, which only the manager moves. */
    bool mMovable = false;
    /** The neighbours in the rope; null at the ends. Not owned. */
    CableNode* mPrevious = nullptr;
    CableNode* mNext = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
