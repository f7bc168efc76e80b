#pragma once

#include "ButtonTestSupport.h"
#include "CException.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "lookandfeel/AFont.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/Combobox.h"
#include "widgets/basic/ComboboxCustom.h"
#include "widgets/frame/FrameWidgets.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <stdexcept>
#include <string>
#include <vector>

// The combo boxes built from inline GUI XML by the real UI builder (with the frame and the basic
// widgets registered), bound to the test parameter model by parameter names:
//   "LfoWave"         (1): Saw, Square, Triangle, Sine, Random   (5 items)
//   "Resonator Mode"  (2): Off, Low, Mid, High, Low+Mid, Mid+High, Low+High, All   (8 items)
//   "LfoSync"         (3): Off, On   (the two-valued second parameter)
//   "Three"           (4): A, B, C
//   "Waves"           (5): Saw, Square, Triangle
//   "Level"           (6): no items

namespace Kestavo::ComboboxTest
{
// The button tests' mouse events and pictures, so that the files of both kinds see one of each.
using ButtonTest::MouseAt;
using ButtonTest::Snapshot;
using JuceKestavoLib::Combobox;
using JuceKestavoLib::ComboboxCustom;
using JuceKestavoLib::ComboboxView;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

enum ParamId : int32_t
{
    kLfoWave = 1,
    kResonatorMode = 2,
    kLfoSync = 3,
    kThree = 4,
    kWaves = 5,
    kLevel = 6,
};

/** Xlib prepared as hosts prepare it, before the first connection: the real menus open windows
    on the suite's display. */

/** The text of an exception without its throw site (" (File.cpp:12)"). */
inline std::string WithoutSite(std::string text)
{
    const size_t site = text.rfind(".cpp:");
    const size_t open = text.rfind('(', site);
    if (site != std::string::npos && open != std::string::npos && text.back() == ')')
    {
        text.erase(open);
    }
    return text;
}

/** One entry of a built popup menu, as the menu iterator reads it. */
struct MenuEntry
{
    std::string mText;
    int mId = 0;
    bool mTicked = false;
    bool mEnabled = false;
    bool mHeader = false;
    bool mSeparator = false;
    bool mCustom = false;
    std::vector<MenuEntry> mSubMenu;
};

inline std::vector<MenuEntry> ReadMenu(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        MenuEntry entry;
        entry.mText = item.text.toStdString();
        entry.mId = item.itemID;
        entry.mTicked = item.isTicked;
        entry.mEnabled = item.isEnabled;
        entry.mHeader = item.isSectionHeader;
        entry.mSeparator = item.isSeparator;
        entry.mCustom = item.customComponent != nullptr;
        if (item.subMenu != nullptr)
        {
            entry.mSubMenu = ReadMenu(*item.subMenu);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

/** The plain entries (no header, no separator) of a menu, by text. */
inline std::vector<std::string> Texts(const std::vector<MenuEntry>& entries)
{
    std::vector<std::string> texts;
    for (const MenuEntry& entry : entries)
    {
        if (!entry.mHeader && !entry.mSeparator)
        {
            texts.push_back(entry.mText);
        }
    }
    return texts;
}

/** A left-button press and release at (2, 2). */
inline void LeftClick(juce::Component& component)
{
    component.mouseDown(MouseAt(component, 2.0f, 2.0f, juce::ModifierKeys::leftButtonModifier));
    component.mouseUp(MouseAt(component, 2.0f, 2.0f, juce::ModifierKeys::leftButtonModifier));
}

/** Pixels whose colour is within 8 of `colour` in every channel, with alpha above 200, inside
    the area. */
inline int CountColour(const juce::Image& image, juce::Colour colour,
                       juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
    {
        area = image.getBounds();
    }
    area = area.getIntersection(image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            if (pixel.getAlpha() > 200 && std::abs(pixel.getRed() - colour.getRed()) <= 8 &&
                std::abs(pixel.getGreen() - colour.getGreen()) <= 8 &&
                std::abs(pixel.getBlue() - colour.getBlue()) <= 8)
            {
                ++count;
            }
        }
    }
    return count;
}

/** The resources the build made (fonts among them), under a data root of the test's own. */
inline void UseBuiltResources()
{
    static TestSupport::TempFolder dataRoot;
    setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
    Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) + "/resources/");
}

class ComboboxFixture : public ::testing::Test
{
protected:
    ComboboxFixture()
    {
        UseBuiltResources();
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder.GetCreatorCatalogue());
        // The widgets get controllers that tell them of notified changes, and names resolve.
        mBuilder.GetShared().SetParameterControllerGenerator(&mParameters);
        mBuilder.GetShared().SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                              { return mParameters.Lookup(name); });
        mParameters.AddParameter(kLfoWave, "LfoWave").mItems = {"Saw", "Square", "Triangle", "Sine",
                                                                "Random"};
        mParameters.AddParameter(kResonatorMode, "Resonator Mode").mItems = {
            "Off", "Low", "Mid", "High", "Low+Mid", "Mid+High", "Low+High", "All"};
        mParameters.AddParameter(kLfoSync, "LfoSync").mItems = {"Off", "On"};
        mParameters.AddParameter(kThree, "Three").mItems = {"A", "B", "C"};
        mParameters.AddParameter(kWaves, "Waves").mItems = {"Saw", "Square", "Triangle"};
        mParameters.AddParameter(kLevel, "Level");
    }

    /** The value of an item of an n-item parameter. */
    static float ItemValue(int item, int count)
    {
        return static_cast<float>(item) / static_cast<float>(count - 1);
    }

    /** Builds the GUI XML's elements (inside a root element) and gives back the one named
        `name` as T. */
    template <class T = Combobox> T& BuildXml(const std::string& elements, const char* name = "C")
    {
        mBuilder.Build("<gui>" + elements + "</gui>");
        auto* built = dynamic_cast<T*>(mBuilder.Find(name));
        if (built == nullptr)
        {
            throw std::runtime_error(std::string("no component ") + name + " of the asked type");
        }
        return *built;
    }

    /** A combo box of 160 x 24 at (10, 10) named `name` on the parameter. */
    Combobox& Build(const std::string& attributes, const std::string& children = "",
                    const char* param = "LfoWave", const char* name = "C")
    {
        return BuildXml(std::string(R"(<combobox title=")") + name +
                            R"(" x="10" y="10" w="160" h="24" param=")" + param + "\" " +
                            attributes + ">" + children + "</combobox>",
                        name);
    }

    /** The text of what building throws (without its throw site); empty when it builds. */
    std::string BuildError(const std::string& elements)
    {
        try
        {
            mBuilder.Build("<gui>" + elements + "</gui>");
        }
        catch (const std::exception& error)
        {
            return WithoutSite(error.what());
        }
        return {};
    }

    std::string ComboError(const std::string& attributes, const std::string& children = "",
                           const char* param = "LfoWave")
    {
        return BuildError(R"(<combobox title="C" x="10" y="10" w="160" h="24" param=")" +
                          std::string(param) + "\" " + attributes + ">" + children + "</combobox>");
    }

    /** The calls of the parameter model since the last Take, without creations and deletions. */
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : mParameters.mCalls)
        {
            if (call.rfind("Create ", 0) != 0 && call.rfind("Delete ", 0) != 0 &&
                call.rfind("Select ", 0) != 0)
            {
                calls.push_back(call);
            }
        }
        mParameters.mCalls.clear();
        return calls;
    }

    /** Connects a signal of the combo box to a recorder. */
    template <class Signature, class Recorder>
    void Listen(SmartComponent& component, const std::string& signal, Recorder&& recorder)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(component.GetSignal(signal, entry)) << signal;
        auto* const* pointer = boost::any_cast<boost::signals2::signal<Signature>*>(&entry.value);
        ASSERT_NE(pointer, nullptr) << signal;
        mConnections.push_back((*pointer)->connect(std::forward<Recorder>(recorder)));
    }

    /** Calls a slot of the component by name. */
    template <class Signature, class... Args>
    void CallSlot(SmartComponent& component, const std::string& slot, Args&&... args)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(component.GetSlot(slot, entry)) << slot;
        auto* function = boost::any_cast<std::function<Signature>>(&entry.value);
        ASSERT_NE(function, nullptr) << slot;
        (*function)(std::forward<Args>(args)...);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    // The parameter model outlives the tree, whose widgets hold its controllers.
    TestSupport::TestParameterControllerGenerator mParameters;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    std::vector<boost::signals2::scoped_connection> mConnections;
};
} // namespace Kestavo::ComboboxTest
