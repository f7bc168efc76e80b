#pragma once

#include "Tutorials/TutorialFocusArea.h"

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI

/**
 * A zone of a tutorial step as the tutorial editor edits it: the player's record (mName the id,
 * empty for none; mRectangle in the file's units; mScaledRectangle in pixels of the zoomable
 * viewport's content; mOffsetY and mParentName as the file gives them; the reserved values 0)
 * with the component the editor placed the zone in. The player keeps its records free of
 * run-time pointers: the parent lives only here. @thread message
 */
struct TutoZone : public TutorialFocusArea
{
    // Not owned; null unless the tutorial editor set it. Whoever sets it clears it on the
    // component's deletion notice.
    DeclarativeUI::SmartComponent* mParent = nullptr;
    // The file gave mOffsetY ("offset-y" beside "parent"): kept while the zone is not moved.
    bool mOffsetFromFile = false;
};
} // namespace Kestavo::JuceKestavoLib
