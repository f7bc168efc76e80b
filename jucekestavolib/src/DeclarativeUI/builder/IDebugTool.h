#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class BaseView;
class SmartComponent;

/**
 * The debug listener: UIBuilder::SetDebugListener installs it on every registered widget (and
 * sets their debug-mode flags) and points it at the view a rebuild acts on, the builder's view.
 * @thread message
 */
class IDebugListener : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;

    /** The view a rebuild acts on (not owned; null for none). The builder keeps it pointed at
        its view: set with the listener, cleared when the view goes. */
    virtual void SetRebuildTarget(BaseView* view) = 0;

    virtual BaseView* GetRebuildTarget() const = 0;
};

/**
 * The debug window's controller as the builder sees it. The builder library does not link the
 * developer tools: their library sets the maker (SharedComponentMakers::mDebugTool, in
 * RegisterDebugWidgets) and the builder's "Debug Tool Window" owns what it makes. The tool is the
 * window's debug listener, its component the window's content (kept at its own size), and it
 * knows the widget the developer selected (Alt+click), which the tools built on the window (the
 * widget editor) take from here.
 * @thread message
 */
class IDebugTool : public IDebugListener
{
public:
    using IDebugListener::IDebugListener;

    /** The window's content. */
    virtual juce::Component& GetComponent() = 0;

    /** The selected widget (not owned); null for none. */
    virtual SmartComponent* GetSelection() const = 0;
};

/** Makes the debug tool of a new window: the builder's preset manager (not owned, may be null)
    and whether the widget editor opens with it (Ctrl+Shift+D). */
using DebugToolMaker =
    std::function<std::unique_ptr<IDebugTool>(IPresetManager* presetManager, bool widgetEditor)>;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
