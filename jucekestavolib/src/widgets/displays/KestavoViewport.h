#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <set>

namespace Kestavo::JuceKestavoLib
{
/**
 * The viewport of the editor's scrolling widgets. It tells its listeners of every change of the
 * visible area (in their address order), scrolls by the wheel only along the axes it can scroll
 * and hands what it did not use to its parent, and can shorten its scroll bars to a span (so a
 * header of the content keeps the bar off its band). @thread message
 */
class KestavoViewport : public juce::Viewport
{
public:
    /** What follows the visible area. Listeners are never owned. */
    class IListener
    {
    public:
        virtual void VisibleAreaChanged(const juce::Rectangle<int>& visibleArea) = 0;

    protected:
        ~IListener() = default;
    };

    explicit KestavoViewport(const juce::String& name);
    ~KestavoViewport() override;

    /** A listener already there is not added twice. */
    void AddListener(IListener* listener);
    /** For a listener that goes before the viewport. */
    void RemoveListener(IListener* listener);

    /** juce::Viewport::setScrollBarsShown, keeping the two "without a bar" flags for the wheel. */
    void SetScrollBarsShown(bool showVertical, bool showHorizontal, bool verticalWithoutBar,
                            bool horizontalWithoutBar);

    /** The horizontal bar's x and width where they are given; the default spans the side. */
    void SetHorizontalBarSpan(std::optional<int> x, std::optional<int> width);
    /** The vertical bar's y and height where they are given. */
    void SetVerticalBarSpan(std::optional<int> y, std::optional<int> height);

    void visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;
    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;

protected:
    juce::ScrollBar* createScrollBarComponent(bool isVertical) override;

private:
    class SpanScrollBar;

    /** Puts the bar where the spans say, after JUCE's own layout of it. */
    void ApplySpan(juce::ScrollBar& bar);

    std::set<IListener*> mListeners;
    bool mVerticalWithoutBar = true;
    bool mHorizontalWithoutBar = true;
    std::optional<int> mHorizontalX;
    std::optional<int> mHorizontalWidth;
    std::optional<int> mVerticalY;
    std::optional<int> mVerticalHeight;
};
} // namespace Kestavo::JuceKestavoLib
