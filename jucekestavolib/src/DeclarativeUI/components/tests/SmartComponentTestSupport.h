/*
 * Gives tests of smart components their doubles and helpers: a listener that turns callbacks into
 * text, an effect that counts its paints, a focus group driven by a plain list, and functions that
 * paint to an image, print a colour or add a child. Tests choose the answers by setting public
 * fields and afterwards read the journal, the counter or the pixels. The journal and the focus
 * components are held by reference or pointer, so they must outlive the objects that use them.
 */
#pragma once

#include "DeclarativeUI/components/ComponentFX.h"
#include "DeclarativeUI/components/IFocusGroup.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "SignalRecorder.h"

#include <boost/signals2/signal.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::SmartTest
{
using JuceKestavoLib::DeclarativeUI::ComponentFX;
using JuceKestavoLib::DeclarativeUI::ISmartComponentListener;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

using TestSupport::SignalOf;
using TestSupport::SignalRecorder;
using TestSupport::SlotOf;

/** A listener that writes every notification into a shared journal. */
class JournalListener : public ISmartComponentListener
{
public:
    // The base is initialised before the members, so it reads `name` before mTag moves from it.
    JournalListener(std::string name, std::vector<std::string>& journal)
        : ISmartComponentListener(name)
        , mJournal(journal)
        , mTag(std::move(name))
    {
    }

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override
    {
        Note("Clicked");
    }

    void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) override
    {
        Note("DoubleClicked");
    }

    void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) override
    {
        Note("Enter");
    }

    void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) override
    {
        Note("Exit");
    }

    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override
    {
        Note("Down");
    }

    void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { Note("Up"); }

    void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) override
    {
        Note("Drag");
    }

    void onSmartComponentMouseMove(SmartComponent*, const juce::MouseEvent&) override
    {
        Note("Move");
    }

    void onSmartComponentReturnKey(SmartComponent*) override { Note("ReturnKey"); }

    bool onSmartComponentEscapeKey(SmartComponent*) override
    {
        Note("Escape");
        // The key is noted first, so the journal shows it whether or not it is consumed.
        return mConsumeKeys;
    }

    bool canSmartComponentChangeVisibility(SmartComponent*, bool visible) override
    {
        // A refused vote leaves an entry too: a listener tagged "A" writes "A:VoteHide" and then
        // answers false.
        Note(visible ? "VoteShow" : "VoteHide");
        return mAllowVisibility;
    }

    void onSmartComponentDeleted(SmartComponent*) override { Note("Deleted"); }

    bool mAllowVisibility = true;
    bool mConsumeKeys = false;

private:
    // Listeners sharing one journal reveal their call order, for example "A:Clicked" followed by
    // "B:Clicked".
    void Note(const std::string& what) { mJournal.push_back(mTag + ":" + what); }

    std::vector<std::string>& mJournal;
    std::string mTag;
};

/** A test effect: a halo of one colour, mWidth pixels wide around the component. */
class HaloEffect : public ComponentFX
{
public:
    HaloEffect(int32_t position, int width, juce::Colour colour)
        : ComponentFX(position)
        , mWidth(width)
        , mColour(colour)
    {
    }

    juce::Rectangle<int> GetPaintedBounds(const juce::Component& component) const override
    {
        // The result is in the parent's coordinates and grows on all four sides: 10,10 20x20 with
        // a width of 3 becomes 7,7 26x26.
        return component.getBounds().expanded(mWidth);
    }

    std::string GetTypeName() const override { return "halo"; }

    std::unique_ptr<ComponentFX> Clone() const override
    {
        // The copy takes the current mPaintCount with it; from then on the two count separately.
        return std::make_unique<HaloEffect>(*this);
    }

    int mPaintCount = 0;

protected:
    void PaintEffect(juce::Graphics& g, juce::Rectangle<int> localArea) override
    {
        ++mPaintCount;
        g.setColour(mColour);
        g.fillRect(localArea);
    }

private:
    int mWidth;
    juce::Colour mColour;
};

/** A focus group over a fixed list of components, with an optional shortcut table. */
class ListFocusGroup : public JuceKestavoLib::DeclarativeUI::IFocusGroup
{
public:
    // Steps through mOrder without wrapping: in {a, b, c}, forward from b gives c, while forward
    // from c or back from a gives null.
    juce::Component* GetNextFocusable(juce::Component* from, bool forward) override
    {
        const auto found = std::find(mOrder.begin(), mOrder.end(), from);
        if (found == mOrder.end())
        {
            // A component outside the list has no neighbours.
            return nullptr;
        }
        if (forward)
        {
            return std::next(found) == mOrder.end() ? nullptr : *std::next(found);
        }
        return found == mOrder.begin() ? nullptr : *std::prev(found);
    }

    juce::Component* GetFirstOrLastFocusable(bool first) override
    {
        if (mOrder.empty())
        {
            // front() and back() are undefined on an empty vector.
            return nullptr;
        }
        return first ? mOrder.front() : mOrder.back();
    }

    juce::Component* FindShortcut(const juce::KeyPress& key) override
    {
        // Until a test sets mShortcutTarget the answer is null, whatever the key.
        return key == mShortcutKey ? mShortcutTarget : nullptr;
    }

    std::vector<juce::Component*> mOrder;
    juce::KeyPress mShortcutKey;
    juce::Component* mShortcutTarget = nullptr;
};

/** Paints a component and its children into a software image of its size. */
inline juce::Image PaintToImage(juce::Component& component, juce::Colour background = {})
{
    // The image starts cleared, and the software type keeps its pixels in memory on each platform.
    // The component needs its size beforehand.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    // The default colour is transparent, so without a background, unpainted pixels keep an alpha
    // of zero.
    if (!background.isTransparent())
    {
        g.fillAll(background);
    }
    // `true` ignores the component's own alpha level, so a faded component is painted at full
    // strength.
    component.paintEntireComponent(g, true);
    return image;
}

/** An ARGB text for failure messages. */
inline std::string Hex(juce::Colour colour)
{
    // `true` includes the alpha: opaque red reads "FFFF0000".
    return colour.toDisplayString(true).toStdString();
}

/** Makes a smart child of `parent` at the bounds, visible, recorded in the parent's entries. */
inline SmartComponent* AddChild(SmartComponent& parent, const std::string& name,
                                juce::Rectangle<int> bounds)
{
    auto* child = new SmartComponent(name);
    child->setBounds(bounds);
    child->setVisible(true);
    // addChildComponent leaves visibility alone, hence the explicit setVisible above. It covers
    // the JUCE hierarchy; the parent's smart entries need the separate call below.
    parent.addChildComponent(child);
    parent.AddSmartChild(child);
    return child;
}
} // namespace Kestavo::SmartTest
