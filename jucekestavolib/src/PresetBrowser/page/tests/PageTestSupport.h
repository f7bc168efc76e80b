#pragma once

#include "LogCapture.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "PresetBrowser/page/PresetsResultListHeader.h"
#include "PresetBrowserFixture.h"
#include "SignalRecorder.h"
#include "TestXDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The preset result lists of the browser page built through the UI builder over a real preset
// library of twelve presets.

namespace Kestavo::PageTest
{

using JuceKestavoLib::PresetBrowserResultList;
using JuceKestavoLib::PresetBrowserResultListHeader;
using JuceKestavoLib::PresetsResultList;
using JuceKestavoLib::PresetsResultListHeader;
using JuceKestavoLib::SBrowserRow;
using Rows = std::vector<int32_t>;

/** A fixture preset of that name, bank, factory flag, type, subtype and designer. */
inline TestSupport::FixturePreset Preset(const std::string& name, const std::string& bank,
                                         bool factory, const std::string& type,
                                         const std::string& subtype = "",
                                         const std::string& designer = "Anna")
{
    TestSupport::FixturePreset preset;
    preset.mName = name;
    preset.mBank = bank;
    preset.mFactory = factory;
    preset.mType = type;
    preset.mSubtype = subtype;
    preset.mDesigner = designer;
    return preset;
}

/** Twelve presets: three user pads, two factory strings, seven user keys. */
inline std::vector<TestSupport::FixturePreset> TwelvePresets()
{
    std::vector<TestSupport::FixturePreset> presets = {
        Preset("Pad 1", "Pads", false, "Pad", "Warm Pad"),
        Preset("Pad 2", "Pads", false, "Pad", "Warm Pad"),
        Preset("Pad 3", "Pads", false, "Pad"),
        Preset("Violin", "Strings", true, "Strings", "Solo", "Eva"),
        Preset("Cello", "Strings", true, "Strings", "Solo", "Eva"),
    };
    for (int i = 1; i <= 7; ++i)
        presets.push_back(Preset("Key " + std::to_string(i), "Keys", false, "Keys"));
    return presets;
}

/** A mouse event from the main source at (x, y) of the component, at that time. */
inline juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> at,
                                juce::ModifierKeys mods = {}, juce::int64 timeMs = 0,
                                juce::Point<float> downAt = {-1.0f, -1.0f})
{
    const juce::Time time(timeMs == 0 ? juce::Time::currentTimeMillis() : timeMs);
    const juce::Point<float> down = downAt.x < 0.0f ? at : downAt;
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), at, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, time, down, time, 1, false);
}

/** One item of a shown menu: its path of texts ("Copy To Bank/Keys"), id and flags. */
struct MenuEntry
{
    std::string mPath;
    int mId = 0;
    bool mEnabled = true;
    bool mTicked = false;
    bool mHasImage = false;
};

inline void ReadMenu(const juce::PopupMenu& menu, const std::string& prefix,
                     std::vector<MenuEntry>& entries)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
        {
            entries.push_back({prefix + "---"});
            continue;
        }
        const std::string path = prefix + item.text.toStdString();
        if (item.subMenu != nullptr)
        {
            entries.push_back({path + "/", 0, item.isEnabled});
            ReadMenu(*item.subMenu, path + "/", entries);
            continue;
        }
        entries.push_back(
            {path, item.itemID, item.isEnabled, item.isTicked, item.image != nullptr});
    }
}

/** The listener of a list and of a header, recording what it is told. */
struct PageRecorder : PresetsResultList::IListener, PresetsResultListHeader::IListener
{
    void OnLikedChanged(const std::map<int32_t, SBrowserRow>& rows) override
    {
        mLiked.push_back(rows);
    }

    void OnSelectionChanged(const std::vector<int32_t>& rows) override
    {
        mSelections.push_back(rows);
    }

    void OnDeleteRequested(const std::vector<int32_t>& rows) override { mDeleted.push_back(rows); }

    void OnFavoritesToggled(bool on, bool fromClick) override
    {
        mToggles.push_back(std::string("Favorites ") + (on ? "on" : "off") +
                           (fromClick ? " click" : ""));
    }

    void OnFeaturedToggled(bool on, bool fromClick) override
    {
        mToggles.push_back(std::string("Featured ") + (on ? "on" : "off") +
                           (fromClick ? " click" : ""));
    }

    std::vector<std::map<int32_t, SBrowserRow>> mLiked;
    std::vector<std::vector<int32_t>> mSelections;
    std::vector<std::vector<int32_t>> mDeleted;
    std::vector<std::string> mToggles;
};

/** A window for the page to drag in: a drag starts only inside a DragAndDropContainer. */
class DragWindow : public juce::Component, public juce::DragAndDropContainer
{
};

class PageFixture : public ::testing::Test
{
protected:
    PageFixture() = default;

    /** The page built; the list filled with the results. */
    PresetBrowserResultList& BuildPage(const std::string& listAttributes = "",
                                       const std::string& headerAttributes = "",
                                       bool textInput = false)
    {
        mPage.Build(TestSupport::PresetBrowserFixture::PageXml(listAttributes, headerAttributes,
                                                               textInput));
        auto& list = mPage.Get<PresetBrowserResultList>("PRL Body");
        mPage.FillResults(list);
        list.mAnnouncer = [this](const std::string& text) { mAnnouncements.push_back(text); };
        list.AddListener(&mRecorder);
        return list;
    }

    PresetBrowserResultListHeader& Header()
    {
        return mPage.Get<PresetBrowserResultListHeader>("PRL Header");
    }

    /** A release at x on the row, far from any other click in time. */
    void ClickAt(PresetsResultList& list, int32_t row, float x, juce::ModifierKeys mods = {})
    {
        mTime += 10000;
        const float y = static_cast<float>(list.GetRowHeight() * row + list.GetRowHeight() / 2);
        list.mouseUp(MouseAt(list, {x, y}, mods, mTime));
    }

    /** The x of the middle of column 0's indent: the heart. */
    static float HeartX(PresetsResultList& list)
    {
        const auto& c0 = list.mColumns[0];
        return static_cast<float>((c0.mInnerX - c0.mX) / 2 + list.GetInsetX());
    }

    std::string RowName(int32_t row) { return mPage.Model().mResultRows[row].id.name; }

    int32_t Row(const std::string& name) { return mPage.RowOf(name); }

    /** The catalogue's tag names of a preset file, sorted. */
    TestSupport::CatalogueFixture::Rows TagRows(const std::string& path)
    {
        return mPage.Catalogue().Query(
            "SELECT t.name FROM Preset_Tags_V2 pt JOIN Tags_V2 t ON t.key_id = pt.tag_key "
            "JOIN Preset_Id p ON p.key_id = pt.preset_key WHERE p.file_path = '" +
            path + "' ORDER BY t.name");
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::PresetBrowserFixture mPage{TwelvePresets()};
    PageRecorder mRecorder;
    std::vector<std::string> mAnnouncements;
    juce::int64 mTime = 1000000;
};
} // namespace Kestavo::PageTest
