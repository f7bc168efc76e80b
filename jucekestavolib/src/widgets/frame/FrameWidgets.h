#pragma once

#include "DeclarativeUI/buildercore/ResolutionEntry.h"
#include "widgets/frame/ScaleCornerComponent.h"

#include <cstddef>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
class UIBuilder;
} // namespace DeclarativeUI

/**
 * What a scale corner asks of the UI builder that built it: the builder's resolutions (empty
 * until a "resolutions" section was read; a drag then keeps the size it was given).
 * @thread message
 */
class UIBuilderScaleCorner : public IScaleCornerBuilder
{
public:
    explicit UIBuilderScaleCorner(DeclarativeUI::UIBuilder& builder)
        : mBuilder(builder)
    {
    }

    const std::vector<DeclarativeUI::ResolutionEntry>& GetResolutions() const override;

    /** Asks the builder for the size of that name; nothing outside the list. */
    void SetResolution(size_t index) override;

    DeclarativeUI::SmartComponent* GetRootComponent() override;

private:
    DeclarativeUI::UIBuilder& mBuilder;
};

/**
 * Registers the frame widgets with the widget factory: "toplevel", "window", "ibutton",
 * "resizablecornercomponent", "scalecornercomponent", the status bars "statusbar",
 * "progressbar" and "circularstatusbar", "autoscroll-label", and the curve view and editor
 * "curve-small-view" and "curve-editor" (bound to the parameters of their "param" attributes);
 * and the maker of the shared component "messagemanager" (the message bar, which takes the
 * root's OpenGL context and the builder's hosted flag).
 */
void RegisterFrameWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
