#pragma once

#include "debug/WidgetEditorPanel.h"

namespace Kestavo::JuceKestavoLib::Debug
{
/**
 * The widget editor's catalog panel ("catalog-panel"): the panel the editor opens on. It shows
 * and hides its container and the side panel as every panel does.
 * @thread message
 */
class WidgetEditorCatalogPanel : public WidgetEditorPanel
{
public:
    using WidgetEditorPanel::WidgetEditorPanel;
};
} // namespace Kestavo::JuceKestavoLib::Debug
