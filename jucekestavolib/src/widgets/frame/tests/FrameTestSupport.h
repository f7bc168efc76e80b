/*
 * Gives frame widget tests a small XML tree builder, fake parameters, a fake scale corner builder,
 * and helpers that send mouse events and paint to an image. TestGui resolves a parameter id
 * through the shared state to FakeGenerator, whose controllers read and write FakeParameter
 * records that the test can prepare before Build and inspect afterwards. Controllers and widgets
 * only refer to these fakes, so the TestGui object has to stay alive and in place while its tree
 * is in use. The mouse helpers call component handlers directly, so no window or message loop is
 * involved.
 */
#pragma once

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/AWindow.h"
#include "widgets/frame/ResizableCornerComponent.h"
#include "widgets/frame/ScaleCornerComponent.h"
#include "widgets/frame/buttons/IButton.h"
#include "xml_tools.h"

#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Builds small GUI XML trees for the frame widget tests: <root w h> holds component elements
// ("smartcomponent", "toplevel", "window", "message-popup", "ibutton", "scalecornercomponent",
// "resizablecornercomponent") named by "title" and placed by "x", "y", "w", "h". Each element is
// created by its widget's own creation function, gets its normal look and its own attributes,
// then its children; a node's UpdateAfterChildrenLoading runs once its children are in, and
// InitAfterAllGUILoaded once the whole tree is. Exceptions reach the caller.

namespace Kestavo::FrameTest
{
using JuceKestavoLib::ATopLevelComponent;
using JuceKestavoLib::AWindow;
using JuceKestavoLib::IButton;
using JuceKestavoLib::IScaleCornerBuilder;
using JuceKestavoLib::MessagePopup;
using JuceKestavoLib::ResizableCornerComponent;
using JuceKestavoLib::ScaleCornerComponent;
using JuceKestavoLib::DeclarativeUI::IParameterController;
using JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator;
using JuceKestavoLib::DeclarativeUI::ResolutionEntry;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using JuceKestavoLib::DeclarativeUI::SShared;

/** One parameter with a value, an item count, a log of writes and a press answer. */
struct FakeParameter
{
    float mValue = 0.0f;
    // Zero means continuous; any other count makes the controller report a discrete parameter.
    size_t mItems = 0;
    bool mTakesPress = false;
    // Values in the order they were set, repeats included, so a test can tell one write from two
    // equal ones.
    std::vector<float> mWrites;
    int mTouches = 0;
};

// Holds a reference to its record and no state of its own, so several controllers made for one id
// see the same value and logs.
class FakeController : public IParameterController
{
public:
    explicit FakeController(FakeParameter& parameter)
        : mParameter(parameter)
    {
    }

    size_t GetItemCount() const override { return mParameter.mItems; }

    size_t GetItemIndex() const override { return 0; }

    std::vector<std::string> GetItemNames() const override { return {}; }

    std::string GetName() const override { return "P"; }

    std::string GetValueText() const override { return {}; }

    float GetValue() const override { return mParameter.mValue; }

    bool IsDiscrete() const override { return mParameter.mItems != 0; }

    // Stores the value as given, without clamping or snapping it to an item, and ignores the
    // second argument.
    void SetValue(float value, bool) override
    {
        mParameter.mValue = value;
        mParameter.mWrites.push_back(value);
    }

    // Counts calls whatever the two flags say; the answer is the one the test chose in
    // mTakesPress.
    bool NotifyTouched(bool, bool) override
    {
        ++mParameter.mTouches;
        return mParameter.mTakesPress;
    }

private:
    FakeParameter& mParameter;
};

class FakeGenerator : public IParameterControllerGenerator
{
public:
    std::unique_ptr<IParameterController> CreateParameterController(uint32_t id) override
    {
        // operator[] creates a default record for an id the test did not prepare. References into
        // a std::map survive later insertions, so earlier controllers stay valid.
        return std::make_unique<FakeController>(mParameters[id]);
    }

    std::map<uint32_t, FakeParameter> mParameters;
};

// Records the requested resolution indices instead of applying them, and does not check them
// against mResolutions.
class FakeScaleBuilder : public IScaleCornerBuilder
{
public:
    const std::vector<ResolutionEntry>& GetResolutions() const override { return mResolutions; }

    void SetResolution(size_t index) override { mChosen.push_back(index); }

    SmartComponent* GetRootComponent() override { return mRoot; }

    std::vector<ResolutionEntry> mResolutions;
    std::vector<size_t> mChosen;
    // Not owned; TestGui::Build points it at the current root.
    SmartComponent* mRoot = nullptr;
};

// The fallback covers only an absent attribute; one that is present but empty gives an empty
// string. The length is passed because rapidxml values need not be null-terminated.
inline std::string Text(const XmlNode* node, const char* name, const std::string& fallback = {})
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute == nullptr ? fallback
                                : std::string(attribute->value(), attribute->value_size());
}

class TestGui
{
public:
    // The id lookup parses the name as a number, so "7" gives parameter 7, while text that does
    // not start with a number makes std::stoul throw.
    TestGui()
    {
        // Parameters are named by their ids.
        mShared.SetParamIdLookup([](std::string_view, std::string_view name, bool&)
                                 { return static_cast<uint32_t>(std::stoul(std::string(name))); });
        mShared.SetParameterControllerGenerator(&mGenerator);
    }

    /** Builds the tree; the root is a plain smart component of "w" × "h". */
    void Build(const std::string& xml)
    {
        // Kept as a member because the nodes used during the build point into this document.
        mDocument = ParseXmlString(xml);
        const XmlNode* rootNode = mDocument->mFirstNode;
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setBounds(0, 0, std::stoi(Text(rootNode, "w", "400")),
                         std::stoi(Text(rootNode, "h", "300")));
        mRoot->setVisible(true);
        // Refreshed on each build, since the previous root has just been destroyed, and set before
        // the children so that a scale corner can ask for it during creation.
        mScaleBuilder.mRoot = mRoot.get();
        BuildChildren(rootNode, *mRoot);
        // A separate pass over the finished tree, so that a widget can look up others declared
        // after it.
        Walk(*mRoot, [this](SmartComponent& c) { c.InitAfterAllGUILoaded(mShared); });
    }

    /** The text of the exception the build throws, without the throw site; empty when it
        builds. */
    std::string BuildError(const std::string& xml)
    {
        try
        {
            Build(xml);
        }
        catch (const std::exception& error)
        {
            std::string text = error.what();
            // Cuts a trailing "(file.cpp:line)". For "Bad value(A.cpp:5)" the site is 11 and the
            // nearest bracket before it is 9, which leaves "Bad value". Earlier brackets in the
            // message survive, and text without such an ending is returned whole.
            const size_t site = text.rfind(".cpp:");
            const size_t open = text.rfind('(', site);
            if (site != std::string::npos && open != std::string::npos && text.back() == ')')
            {
                text.erase(open);
            }
            return text;
        }
        return {};
    }

    // Valid only once Build has created the root.
    SmartComponent& Root() { return *mRoot; }

    template <class T> T& Get(const std::string& name)
    {
        T* found = dynamic_cast<T*>(mRoot->FindChildByName(name, true));
        if (found == nullptr)
        {
            throw std::runtime_error("no component " + name + " of that type");
        }
        return *found;
    }

    SShared mShared;
    FakeGenerator mGenerator;
    FakeScaleBuilder mScaleBuilder;

private:
    // An unlisted tag becomes a plain smart component instead of an error, so a misspelt tag shows
    // up only when Get asks for the class.
    std::unique_ptr<SmartComponent> Create(const XmlNode* node, const std::string& tag,
                                           const std::string& name)
    {
        if (tag == "toplevel")
        {
            return ATopLevelComponent::Create(node, name, mShared);
        }
        if (tag == "window")
        {
            return AWindow::Create(node, name, mShared);
        }
        if (tag == "message-popup")
        {
            return MessagePopup::Create(node, name, mShared);
        }
        if (tag == "ibutton")
        {
            return IButton::Create(node, name, mShared);
        }
        if (tag == "scalecornercomponent")
        {
            return ScaleCornerComponent::Create(node, name, mShared, &mScaleBuilder);
        }
        if (tag == "resizablecornercomponent")
        {
            return ResizableCornerComponent::Create(node, name, mShared);
        }
        return std::make_unique<SmartComponent>(name);
    }

    void BuildChildren(const XmlNode* node, SmartComponent& parent)
    {
        for (const XmlNode* child = node->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            // Skips text and comment nodes, which rapidxml may list among the children.
            if (child->type() != rapidxml::node_element)
            {
                continue;
            }
            const std::string tag(child->name(), child->name_size());
            // Without a title the tag serves as the name, so an untitled window is found as
            // "window".
            const std::string name = Text(child, "title", tag);
            std::unique_ptr<SmartComponent> component = Create(child, tag, name);
            const XmlNode* style = mShared.GetPredefinedStyle(child);
            component->setBounds(std::stoi(Text(child, "x", "0")), std::stoi(Text(child, "y", "0")),
                                 std::stoi(Text(child, "w", "10")),
                                 std::stoi(Text(child, "h", "10")));
            component->InitFromXML(child, style, mShared, "", false);
            component->SetAttributes(child, style, mShared);
            // Applied after the attributes so that it has the last word; an absent or empty text
            // changes nothing.
            if (const std::string text = Text(child, "text"); !text.empty())
            {
                component->SetText(text);
            }
            // Top-level components start hidden whatever "visible" says, and a test has to open
            // them itself. Others show unless it is "0".
            const bool topLevel = dynamic_cast<ATopLevelComponent*>(component.get()) != nullptr;
            component->setVisible(!topLevel && Text(child, "visible", "1") != "0");
            // Until here an exception frees the component through the unique_ptr. JUCE's
            // addChildComponent keeps the visibility set above, where addAndMakeVisible would
            // override it.
            SmartComponent* raw = component.release();
            parent.addChildComponent(raw);
            parent.AddSmartChild(raw);
            // Recursing before the update call makes it run bottom-up, a child before its parent.
            // The root itself does not get this call.
            BuildChildren(child, *raw);
            raw->UpdateAfterChildrenLoading();
        }
    }

    // Visits a component before its children and skips empty slots. The count is read again at
    // each step, so children added by a visit are reached too.
    template <class Visit> static void Walk(SmartComponent& component, Visit&& visit)
    {
        visit(component);
        for (size_t i = 0; i < component.GetSmartChildCount(); ++i)
        {
            if (SmartComponent* child = component.GetSmartChild(i))
            {
                Walk(*child, visit);
            }
        }
    }

    // Declared before the tree so that it is destroyed after it.
    std::unique_ptr<XmlDocument> mDocument;
    std::unique_ptr<SmartComponent> mRoot;
};

/** A mouse event from the main source at (x, y) of the component, with modifiers. */
inline juce::MouseEvent MouseAt(juce::Component& component, float x, float y,
                                juce::ModifierKeys mods = {},
                                juce::Point<float> downAt = {-1.0f, -1.0f})
{
    const juce::Time now = juce::Time::getCurrentTime();
    // A negative x in downAt means "not given" and puts the press at the event's own point. An
    // event at (30, 5) with downAt (10, 5) reads as a drag of 20 pixels.
    const juce::Point<float> down = downAt.x < 0.0f ? juce::Point<float>(x, y) : downAt;
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, 1, false);
}

/** Press and release at the same point. */
inline void Click(juce::Component& component, float x = 1.0f, float y = 1.0f)
{
    // Calling the handlers directly bypasses JUCE's hit testing, so hidden or covered components
    // react too.
    component.mouseDown(MouseAt(component, x, y));
    component.mouseUp(MouseAt(component, x, y));
}

/** Paints a component and its children into a software image of its size. */
inline juce::Image Snapshot(juce::Component& component)
{
    // The image starts cleared, so unpainted pixels read as transparent. The software type makes
    // pixels readable in the same way on each platform.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    // The true argument ignores the component's own alpha level, so colours come out as painted.
    component.paintEntireComponent(g, true);
    return image;
}
} // namespace Kestavo::FrameTest
