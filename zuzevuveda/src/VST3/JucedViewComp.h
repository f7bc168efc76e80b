#pragma once

#include "DeclarativeUI/builder/UIBuilder.h"
#include "rootview/ViewComp.h"

#include <boost/signals2/signal.hpp>
#include <climits>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
class JucedBaseView;

/**
 * The root of the editor's widget tree, kept by the controller across editor openings. Adds to
 * the declared root the editor-wide signals and slots GUI XML connects to, the arrow keys, the
 * fitting of the editor's height to the screen (its SizeUpdaterTimer) and the splash image of the
 * current GUI variation. @thread message
 */
class JucedViewComp : public JuceKestavoLib::DeclarativeUI::ViewComp
{
public:
    static constexpr const char* kRootName = "JUCED_VIEW_COMP";
    // Height of the host window's title bar and borders around the editor.
    static constexpr int32_t kWindowDecorationHeight = 30;
    // The size of an editor whose GUI failed to build before it sized the root: room to read
    // the error screen.
    static constexpr int32_t kErrorScreenWidth = 800;
    static constexpr int32_t kErrorScreenHeight = 500;
    static constexpr int32_t kMinimumDesignHeight = 1150;
    static constexpr int32_t kMinimumNksHeight = 500;
    static constexpr int32_t kNksFooterHeight = 68;
    static constexpr int kUpdatePeriodMs = 100;
    /**
     * The size update's period once it has run: the screen's room and scale change only when the
     * user moves the host window or changes the screens; a request to optimise the size brings
     * the next update back to kUpdatePeriodMs.
     */
    static constexpr int kSettledUpdatePeriodMs = 500;
    static constexpr int kNksDelayMs = 1000;

    /** Timer 0: the periodic size update; timer 1: the one-shot delay before it in NKS hosts. */
    class SizeUpdaterTimer : public juce::MultiTimer
    {
    public:
        explicit SizeUpdaterTimer(JucedViewComp& root)
            : mRoot(root)
        {
        }

        ~SizeUpdaterTimer() override { stopTimer(0), stopTimer(1); }

        void timerCallback(int timerId) override;

    private:
        JucedViewComp& mRoot;
    };

    explicit JucedViewComp(const std::string& name = kRootName);
    ~JucedViewComp() override;

    /** Up/Down and Left/Right raise their signals and are consumed, whatever the modifiers. */
    bool keyPressed(const juce::KeyPress& key) override;
    /** Forgets the last display scale first. */
    void AttachToGLContext() override;
    /** The root's layout; in NKS hosts it also postpones the size update by one second. */
    void LayoutChildren() override;
    /** The height the editor may take on its display, never below the design minimum. */
    int32_t GetAvailableHeightOnScreen() override;
    /** A JucedBaseView takes the root's size while its resizing flag is up (the host window
        follows); other views as the declared root does. */
    void FitBaseViewToRoot() override;

    /** The declared root's operation, then the size updater (JucedBaseView only) and
        "BaseViewLoaded" (non-null views). */
    void SetBaseView(JuceKestavoLib::DeclarativeUI::BaseView* view);

    /** The view as the editor's own view; null for another kind or none. */
    JucedBaseView* GetJucedBaseView() const;

    /** Fits the root's height to its display (see the slot "OptimizeSize"). */
    void UpdateSize();

    /** "CurrentGuiVariation" with "images/instrument_splash/<name>.jpg", or "" for "". */
    void SetCurrentGuiVariation(const std::string& name);

    void SetSlotFlag(int32_t slot, bool loaded) { mSlotFlags[slot] = loaded; }

    const std::map<int32_t, bool>& GetSlotFlags() const { return mSlotFlags; }

    /** The size is optimised at the next size update, which comes within kUpdatePeriodMs. */
    void SetOptimizeRequest();

    bool HasOptimizeRequest() const { return mOptimizeRequest; }

    bool CanOptimizeSize() const { return mCanOptimize; }

    int32_t GetLastHeightLimit() const { return mLastHeightLimit; }

    /** The view's height after the last fit (0 when the view is not a JucedBaseView). */
    int32_t GetLastFitHeight() const { return mLastFitHeight; }

    SizeUpdaterTimer* GetSizeUpdater() const { return mSizeUpdater.get(); }

    // The signals the controller raises.
    void EmitCurrentGuiBuildInvalid() { mCurrentGuiBuildInvalid(); }

    void EmitCurrentSlotEdited(int slot) { mCurrentSlotEdited(slot); }

    void EmitSlotLoaded() { mSlotLoaded(); }

    void EmitKeyPressedEchap() { mKeyPressedEchap(); }

    void EmitSetAudioSettingsEnabled(int enabled) { mSetAudioSettingsEnabled(enabled); }

    void EmitGuiLoaded() { mGuiLoaded(); }

    /** Ends every connection of the root's signals to a component or action the builder made
        (a slot's GUI that goes away); answers how many. */
    size_t DisconnectBuilderConnections(const JuceKestavoLib::DeclarativeUI::UIBuilder& builder);

    /** The display whose whole area holds the point; null when none does. */
    static const juce::Displays::Display* FindDisplayContaining(juce::Point<int> point);

private:
    bool IsNksHost() const;

    std::unique_ptr<SizeUpdaterTimer> mSizeUpdater;
    std::map<int32_t, bool> mSlotFlags;
    boost::signals2::signal<void(const std::string&)> mCurrentGuiVariation;
    boost::signals2::signal<void()> mCurrentGuiBuildInvalid;
    boost::signals2::signal<void(int)> mCurrentSlotEdited;
    boost::signals2::signal<void()> mSlotLoaded;
    boost::signals2::signal<void()> mKeyPressedEchap;
    boost::signals2::signal<void(int)> mSetAudioSettingsEnabled;
    boost::signals2::signal<void()> mGuiLoaded;
    boost::signals2::signal<void(int)> mCanOptimizeSize;
    boost::signals2::signal<void()> mBaseViewLoaded;
    boost::signals2::signal<void(int)> mUpOrDownArrowKeyPressed;
    boost::signals2::signal<void(int)> mLeftOrRightArrowKeyPressed;
    int32_t mLastHeightLimit = INT_MAX;
    float mLastDisplayScale = 0.0f;
    bool mOptimizeRequest = false;
    bool mCanOptimize = false;
    int32_t mLastFitHeight = 0;
};
} // namespace Kestavo::ZuzevuvEda
