#pragma once

// The Utilities tab inside a real "Sound Design Manager" window, opened through the preset
// toolbar over a real library: BankLibrary with a factory bank "Keys" whose presets hold a
// Cutoff, a preset manager that lists three parameters of slot 1, and a recording browser view.

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "RecordingBrowserViews.h"
#include "SoundDesignTestSupport.h"
#include "lookandfeel/JuceText.h"
#include "sounddesign/ContentWindow.h"
#include "sounddesign/SoundDesignWidgets.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/SoundDesignerWindow.h"
#include "sounddesign/Tab.h"
#include "sounddesign/TabUtils.h"
#include "sounddesign/TypeaheadEditor.h"
#include "sounddesign/TypeaheadPopupMenu.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace Kestavo::SoundDesignTest
{
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::SoundDesignManager::SoundDesignerWindow;
using JuceKestavoLib::SoundDesignManager::TabUtils;
using JuceKestavoLib::SoundDesignManager::TypeaheadEditor;
using UtilitiesController = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;

inline std::uint32_t TabPixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB() & 0xFFFFFFu;
}

inline juce::MouseEvent PressIn(juce::Component& component)
{
    const juce::Point<float> at(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

/** BankLibrary with a factory bank "Keys" of three designers whose presets hold a Cutoff. */
class UtilitiesTabTest : public ::testing::Test
{
protected:
    UtilitiesTabTest()
    {
        JuceKestavoLib::DeclarativeUI::CreatorCatalogue catalogue;
        JuceKestavoLib::RegisterSoundDesignWidgets(catalogue);
        mLibrary.AddFactoryBank("Keys", {{"Organ", {{"Cutoff", 0.5f}}, {}, "Bob"},
                                         {"Piano", {{"Cutoff", 0.25f}}, {}, "Anna"},
                                         {"Anon Keys", {{"Cutoff", 0.5f}}, {}, "Cleo"}});
        mLibrary.mManager.mSlotParameters = {{3, "Cutoff"}, {7, "VCF Cutoff"}, {9, "Resonance"}};
        mLibrary.mBrowser->mBrowserView = &mView;
    }

    ~UtilitiesTabTest() override
    {
        mToolbar.reset();
        mLibrary.mBrowser->mBrowserView = nullptr;
        BrowserToolbarPreset::SetSoundDesignWindowFactory(nullptr);
    }

    /** The window the toolbar opens, on its Utilities tab; the tab 800 x 640. */
    TabUtils& Open()
    {
        mWindow = &OpenThroughToolbar(mToolbar, &mLibrary.mManager);
        mWindow->GetContent()->setSize(720, 864);
        mController = mWindow->GetController();
        mWindow->GetTabs()->setCurrentTabIndex(1);
        auto* tab = dynamic_cast<TabUtils*>(mWindow->GetTabs()->getTabContentComponent(1));
        if (tab == nullptr)
            throw std::runtime_error("the second tab is no Utilities tab");
        tab->setSize(800, 640);
        return *tab;
    }

    void WaitUntilIdle()
    {
        ASSERT_TRUE(SoundDesignLibrary::WaitFor(
            [this] { return mController->GetTaskState() == UtilitiesController::kIdle; }));
    }

    Texts RowNames() const
    {
        Texts names;
        for (const auto& row : mLibrary.mBrowser->GetPresetBrowserModel().mResultRows)
            names.push_back(row.id.name);
        return names;
    }

    static Texts Items(const juce::ComboBox& box)
    {
        Texts items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.push_back(box.getItemText(i).toStdString() + "#" +
                            std::to_string(box.getItemId(i)));
        return items;
    }

    /** A click on the button as the message loop delivers it, and whatever it started run to
        its end: the status is marked first, so the wait ends on the click's own status. */
    void Click(juce::Button& button)
    {
        mController->SetStatus(UtilitiesController::kSuccess, kClickMark);
        button.triggerClick();
        ASSERT_TRUE(SoundDesignLibrary::WaitFor(
            [this]
            {
                return mController->GetStatus().mMessage != kClickMark &&
                       mController->GetTaskState() == UtilitiesController::kIdle;
            }));
    }

    static constexpr const char* kClickMark = "(clicked)";

    /** The field's text, and its change notification delivered: the field posts it, so a
        message posted after it arrives once it has. */
    static void Enter(TypeaheadEditor& field, const std::string& text)
    {
        field.GetTextField().setText(JuceKestavoLib::ToJuceString(text), true);
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([delivered] { delivered->store(true); });
        ASSERT_TRUE(SoundDesignLibrary::WaitFor([delivered] { return delivered->load(); }));
    }

    /** Types the text at the field's caret, through its input filter. */
    static void Type(juce::TextEditor& field, const std::string& text)
    {
        field.moveCaretToEnd();
        field.insertTextAtCaret(JuceKestavoLib::ToJuceString(text));
    }

    SoundDesignLibrary mLibrary{BankLibrary()};
    TestSupport::RecordingBrowserView mView;
    std::unique_ptr<BrowserToolbarPreset> mToolbar;
    SoundDesignerWindow* mWindow = nullptr;
    UtilitiesController* mController = nullptr;
};
} // namespace Kestavo::SoundDesignTest
