#pragma once

#include <cstddef>

namespace Kestavo::JuceKestavoLib
{
/**
 * The simulation settings the cable manager reads from its attributes and shares with all its
 * cables (the manager owns the record; cables keep a pointer to it). Distances are in the
 * manager's pixels, times in seconds. Fifteen 8-byte fields in this order; the defaults are the
 * manager's.
 */
struct CableSettings
{
    /** Pull on every node per unit of mass, downwards. */
    double mGravity = 500.0;
    double mSpringDamping = 2.0;
    /** Damping of the node velocities. */
    double mAirDamping = 0.04;
    /** Pull of each node towards its neighbours. */
    double mSpringStrength = 15.0;
    /** Integration step of one substep. */
    double mDeltaTime = 0.01;
    /** Mass of one node; 1e-25 or less makes the nodes immovable by forces. */
    double mMass = 0.01;
    /** The mouse pointer (the finger) pushes the nodes; off, resting on a cable fades it. */
    bool mFingerActive = true;
    double mFingerX = -40.0;
    double mFingerY = -40.0;
    double mFingerStrength = 50.0;
    /** Reach of the finger, times the square root of a node's neighbour spacing. */
    double mFingerSize = 20.0;
    double mCableTension = 1.3;
    /** The depth projection of the finger tests: a node at (x, y) with depth d is seen at
        (x + (x - centreX) d zoom, y + (y - centreY) d zoom); zoom 0 sees it where it is. */
    double mDepthZoom = 0.0;
    double mDepthCentreX = 0.0;
    double mDepthCentreY = 0.0;
};

static_assert(sizeof(CableSettings) == 15 * 8, "fifteen 8-byte fields");
static_assert(offsetof(CableSettings, mFingerX) == 7 * 8);
static_assert(offsetof(CableSettings, mDepthCentreY) == 14 * 8);
} // namespace Kestavo::JuceKestavoLib
