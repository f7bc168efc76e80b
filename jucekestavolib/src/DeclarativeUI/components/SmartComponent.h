#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ComponentFXStack.h"
#include "DeclarativeUI/components/HookedComponent.h"
#include "DeclarativeUI/components/IFocusGroup.h"
#include "DeclarativeUI/components/IRegisterSignalSlotListener.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "graphics/ADrawable.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace juce
{
class OpenGLRenderer;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
class BaseLookAndFeel;
class GLRenderContext;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;
class SmartComponent;

/**
 * The attribute name of an attribute slot's name without its "Set": upper-case ASCII letters
 * become lower case, with a "-" before each one that follows a lower-case character or that
 * starts a new word after an acronym (HoverColor: hover-color, URLText: url-text, x: x).
 * @thread any
 */
std::string SlotNameToAttributeName(std::string_view camel);

/** One child a smart component owns, with where its layout puts it. */
struct SmartChildEntry
{
    std::string mName;
    std::unique_ptr<SmartComponent> mChild;
    /** Fractions of the parent's size; not finite when the parent had no size. */
    double mRelativeX = 0.0;
    double mRelativeY = 0.0;
    double mRelativeWidth = 0.0;
    double mRelativeHeight = 0.0;
    /** The child's bounds at render scale 1. */
    double mAbsoluteX = 0.0;
    double mAbsoluteY = 0.0;
    double mAbsoluteWidth = 0.0;
    double mAbsoluteHeight = 0.0;
};

/** The tooltip fields a tooltip component reads. */
struct SmartTooltipSettings
{
    std::string mText;
    int32_t mDelayMs = 350;
    int32_t mOffsetX = 0;
    int32_t mOffsetXOnLeft = 0;
    int32_t mOffsetY = 0;
    bool mOnLeft = false;
    juce::Component* mContainer = nullptr;
    bool mShowOnlyParamName = false;
};

/** The flex item settings a flexbox container reads from its children. */
struct SmartFlexItemSettings
{
    int32_t mAlignSelf = 0;
    int32_t mOrder = 0;
    float mFlex = -1.0f;
    float mMinWidth = 0.0f;
    float mMaxWidth = -1.0f;
    float mMinHeight = 0.0f;
    float mMaxHeight = -1.0f;
    std::array<float, 4> mMargins{-1.0f, -1.0f, -1.0f, -1.0f};
    bool mForceScaleResize = true;
};

/**
 * The base of every widget GUI XML declares: a JUCE component (through the hooked component base)
 * that is also its own normal look (the ADrawable base), owns a hover and a disabled look that
 * inherit from it, repaints the drawables it owns, holds named signals and slots, owns its smart
 * children with a layout rule each, tells its listeners about events, votes on visibility, and
 * paints itself, its images, effects and OpenGL children.
 *
 * Exceptions never leave a JUCE callback: they are caught and logged on "gui". Listeners are
 * called on a copy of the listener set; one that was removed meanwhile is skipped, and the
 * component's own deletion ends the dispatch.
 * @thread message (PrepareFrame, RenderGLChildren, CreateSnapshot: the OpenGL render thread
 * while it holds the message-manager lock)
 */
class SmartComponent : public HookedComponent,
                       public ADrawable,
                       public IDrawable::RepaintHandler,
                       public Slots,
                       public Signals
{
public:
    /** How the parent places the component when it lays out. */
    enum ResizeMode : int32_t
    {
        kResizeFixed = 0,
        kResizeProportional = 1,
        kResizeScaled = 2,
        kResizeDesktopScaled = 3,
    };

    static constexpr int32_t kPopupPositionUnset = 2147483647;
    /** The image map's value for an attribute that explicitly has no image. */
    static constexpr std::string_view kNoImage = "NO_IMAGE";
    /** Bit of the debug flags for the debug outline, name and logs; the debug window's flags
        are SetDebugMode and SetDebugSelected. */
    static constexpr uint32_t kDebugOutline = 1u;

    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int32_t)>;

    explicit SmartComponent(const std::string& name);
    ~SmartComponent() override;

    // JUCE callbacks.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void setVisible(bool shouldBeVisible) override;
    bool IsPaintedFromSnapshot() const override;
    juce::Rectangle<int> GetPaintBounds() const override;
    std::optional<juce::Path> GetChildrenClipPath() const override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void PrepareFrame() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    void moved() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void PaintBelowChildren(juce::Graphics& g) override;
    void PaintAboveChildren(juce::Graphics& g) override;

    // Own operations, in this order for the widgets that derive.
    /** Draws the visible OpenGL children; origin is this component's top-left in the frame. */
    virtual void RenderGLChildren(juce::Point<int> origin);

    virtual void UpdateAfterChildrenLoading() {}

    virtual void InitAfterAllGUILoaded(SShared&) {}

    virtual void InitAsynchronouslyAtTheEnd() {}

    /** The look, background image, noise, front drawables and foreground. */
    virtual void PaintSmartComponent(juce::Graphics& g);
    /** The front drawables, drawn over the content by PaintSmartComponent before the
        foreground; widgets that paint their own content call it where their content ends. */
    virtual void PaintFrontDrawables(juce::Graphics& g);
    virtual void PaintDisabledOverlay(juce::Graphics& g);
    virtual void PaintHighlights(juce::Graphics& g);

    virtual void PrePaint() {}

    /** The widget's own OpenGL drawing; nothing here. */
    virtual void RenderOpenGL() {}

    virtual void NewOpenGLContextCreated(); // set-up for a new GL context; @thread message
    virtual void OpenGLContextClosing();

    virtual bool NeedsGLRepaint() { return mNeedsGLRepaint; }

    virtual void AttachToGLContext();
    virtual void MarkGLDirty();
    virtual void UpdateDrawableBounds();
    virtual void LayoutChildren();
    virtual void NotifyChildrenUpdated();
    virtual void SetSize(int32_t width, int32_t height);
    virtual void SetHeight(int32_t height);
    virtual void SetWidth(int32_t width);
    virtual int32_t GetAvailableHeightOnScreen();
    virtual float GetRenderScale() const;
    virtual juce::Rectangle<int> GetScaledBounds() const;

    virtual void UpdateOnColorChanged() {}

    virtual void ShowComponent() { setVisible(true); }

    virtual void HideComponent() { setVisible(false); }

    /** Closes the component: hides it here; top-level components close their own way. */
    virtual void CloseComponent() { setVisible(false); }

    virtual void ShowOrHide(int32_t n);
    virtual void HideOrShow(int32_t n);
    virtual ADrawable& GetCurrentDrawable();
    virtual std::string GetCurrentBackgroundImagePath();
    virtual void SetUrl(const std::string& url);

    virtual bool GetShouldSaveBounds() { return mShouldSaveBounds; }

    virtual void SetShouldSaveBounds(bool save) { mShouldSaveBounds = save; }

    virtual void NotifyShowingChanged(bool showing);
    virtual void SetAlpha(float alpha, bool toChildren);

    virtual void SetReturnKeyClicks(bool clicks) { mReturnKeyClicks = clicks; }

    /**
     * Replaces the background image (reference-counted). An image other than the one the
     * "bg-image" key paints (an animation's frame) is painted over the whole bounds in its place;
     * the key's own image, which the image slots route here after they changed the key, needs no
     * replacement. Invalidate: the image's content may have changed under the same pixel data
     * (a reloaded strip), for widgets that keep copies of it.
     */
    virtual void SetBackgroundImage(const juce::Image& image, bool invalidate);
    virtual bool IsHovered();
    virtual void AddSmartChild(SmartComponent* child);
    virtual void ReleaseSmartChild(SmartComponent* child);
    virtual SmartComponent* TakeSmartChild(const std::string& name);
    virtual void DeleteSmartChild(SmartComponent* child);
    virtual void DeleteAllSmartChildren();
    virtual bool IsAnyGLDirty();
    virtual void FitSizeToContent(const std::string& key);

    virtual std::pair<int32_t, int32_t> GetPopupPosition() { return {mPopupX, mPopupY}; }

    virtual void SetAccessibilityTexts(const std::string& title, const std::string& description,
                                       const std::string& help, bool notify);

    /** The widget's own attributes; nothing here (the attribute pass calls it). */
    virtual void SetAttributes(const XmlNode*, const XmlNode*, SShared&) {}

    /** The root view's OpenGL background renderer; none here. */
    virtual juce::OpenGLRenderer* GetGLBackgroundRenderer() { return nullptr; }

    /** Whether the component's software picture reaches the screen through its own texture in
        the OpenGL pass (not through the software picture of its ancestors); no here. */
    virtual bool IsDrawnThroughTexture() const { return false; }

    /**
     * Which part of the tree a walk of the OpenGL pass draws (RenderGLChildren): all of it, only
     * what lies outside the components drawn through textures (the root view draws it under its
     * own texture), or only those components with their subtrees (drawn over it).
     */
    enum class GLWalk
    {
        kAll,
        kOutsideTextures,
        kTexturedOnly,
    };

    /** The part drawn by the walks of the calling thread from now on; with kTexturedOnly and a
        target, only that textured component. @thread OpenGL */
    static void SetGLWalk(GLWalk walk, const SmartComponent* target = nullptr);

    // Overrides of the other bases.
    void SetGLContext(GLRenderContext* context) override;
    DrawableShape GetOutline() const override;
    DrawableShape GetBorderOutline() const override;
    void SetText(std::string_view text) override;
    void RequestRepaint(IDrawable& drawable) override;
    bool CreateSlotOnDemand(const std::string& name) override;
    bool CreateSignalOnDemand(const std::string& name) override;

    /**
     * The attribute slots, the last resort of CreateSlotOnDemand: "SetAttributeInt" (name, int),
     * "SetAttributeDouble" (name, double), "SetAttributeStr" and "SetAttributeColor" (name, text),
     * and "Set" + an attribute name in camel case (an int for Bool, Int and UInt attributes, a
     * double for Double, a text for String and Colour). A name that is no attribute logs a
     * warning on "gui", a read-only one an error; both give false. Colour texts are hexadecimal
     * ARGB (ColourFromHexText).
     */
    bool CreateAttributeSlot(const std::string& name);

    /** Table "smartcomponent": the drawable's attributes, the hover and disabled looks' ones
        (prefixes "hover-" and "disable-") and the component's own. */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    /**
     * The attribute pass of GUI XML, run once for every built component (the root too), after the
     * component became its parent's child and before it is recorded as the parent's child entry:
     * position and size (with the expression variables "PW", "PH", "PXB" .. "PYC", "FILL",
     * "THIS_W", "THIS_H"), bounds checks, looks, images, colours, mouse, tooltip, visibility,
     * clipping, noise, fit to text, popup position, look-and-feel, then SetAttributes and the
     * "graphics" front drawables. Failures are CException naming the attribute and component; what
     * was applied before stays.
     */
    static void GetSmartComponentAttribute(const XmlNode* node, SmartComponent* component,
                                           SShared& shared);

    /**
     * A copy owned by the caller: a DrawableImage stays one, any other ADrawable becomes a plain
     * ADrawable, a DrawableLine stays one; null for null. Other kinds throw CException
     * "Can't copy drawable " + name + ": Unknown drawable type.". The copy shares the source's
     * parent drawable, repaint handler and render context.
     */
    static std::unique_ptr<IDrawable> CopyDrawable(const IDrawable* drawable);

    /** 0x00FFFFFF clears the hover look's own background colour and the repaint on mouse
        activity; any other colour sets both. */
    void SetHoverColour(juce::Colour colour);

    /** Whether the component lays its children out as a flexbox (their flex item settings are
        then read from GUI XML). */
    virtual bool IsFlexContainer() const { return false; }

    /** The bounds the attribute pass applied. */
    juce::Rectangle<int> GetDeclaredBounds() const { return mDeclaredBounds; }

    void SetDeclaredBounds(juce::Rectangle<int> bounds) { mDeclaredBounds = bounds; }

    // Listeners.
    void AddListener(ISmartComponentListener* listener);
    void RemoveListener(ISmartComponentListener* listener);

    const std::set<ISmartComponentListener*>& GetListeners() const { return mListeners; }

    // Children.
    SmartComponent* FindChildByName(const std::string& name, bool recursive, int32_t depth = 0);
    SmartComponent* GetRequiredChild(const std::string& name, bool recursive,
                                     const std::string& message = {});

    template <class T> T GetRequiredChildAs(const std::string& name, bool recursive)
    {
        SmartComponent* child = GetRequiredChild(name, recursive);
        T typed = dynamic_cast<T>(child);
        if (typed == nullptr)
        {
            ThrowWrongChildType(name);
        }
        return typed;
    }

    std::unique_ptr<SmartComponent> DetachChildByName(const std::string& name, bool recursive,
                                                      int32_t depth = 0);
    void UpdateChildEntryBounds(SmartComponent* child, int32_t x, int32_t y, int32_t width,
                                int32_t height);
    /** One dimension of the child's entry (its height when `height`, else its width): the
        length as a fraction of the reference size and at render scale 1. */
    void UpdateChildEntryLength(SmartComponent* child, bool height, int32_t length);
    void StoreBoundsInParent();
    SmartComponent* GetSmartChild(size_t index) const;

    size_t GetSmartChildCount() const { return mChildren.size(); }

    const std::vector<SmartChildEntry>& GetChildEntries() const { return mChildren; }

    const std::string& GetLastAddedChildName() const { return mLastAddedChildName; }

    void CopyAppearanceFrom(SmartComponent& other);

    // Images.
    bool SetImage(const std::string& key, const std::string& path, bool warn);
    bool SetImageFromFile(const std::string& key, const std::string& path);
    bool SetBackgroundAndHoverImages(const std::string& path);

    void RemoveImage(const std::string& key) { mImages.erase(key); }

    bool HasImage(const std::string& key) const { return mImages.count(key) != 0; }

    std::string GetImagePath(const std::string& key) const;
    juce::Image GetImageFromCache(const std::string& key);
    juce::Image GetImage(const std::string& key, uint32_t index);
    bool GetImageSize(const std::string& key, int32_t& width, int32_t& height);
    bool GetImageStripInfo(const std::string& key, uint32_t frame, int32_t& width, int32_t& height);

    // Geometry and text.
    void FitHeightToText(const std::string& text, int32_t extra);
    void FitWidthToText();
    void SetRotation(float degrees);

    float GetRotation() const { return mRotation; }

    // Painting and OpenGL.
    juce::Image CreateSnapshot();
    void MarkForGLRedraw();

    /** Whether the calling thread is painting a snapshot's software picture: components that
        reach the screen only through OpenGL paint themselves into it. @thread any */
    static bool IsPaintingSnapshot();

    /** Freezing paints the snapshot, taken at the next frame preparation, in place of the
        subtree; unfreezing asks for a new snapshot at the next freeze. The snapshot holds the
        whole painting rectangle: the component, its children and what it paints beyond its
        bounds. */
    void SetFrozen(bool frozen);

    /** The area a snapshot pictures, in local coordinates: the bounds and the painting
        rectangle together. */
    juce::Rectangle<int> GetSnapshotArea() const;

    /** Whether the tree is painted in software: a render context is reachable but has no OpenGL
        context, so no OpenGL frame prepares the snapshots (they are taken on first paint). */
    bool IsPaintedWithoutOpenGL() const;

    bool IsFrozen() const { return mFrozen; }

    bool IsSnapshotPending() const { return mSnapshotPending; }

    const juce::Image& GetSnapshotImage() const { return mSnapshot; }

    // Events.
    void LogGuiEvent(std::string_view word, const juce::MouseEvent& event);
    std::string DescribeForLog(int32_t x, int32_t y) const;
    void RestoreMousePosition(const juce::MouseEvent& event,
                              std::optional<juce::Point<int>> screenPoint = std::nullopt);
    /** A mouse event at (0, 0) from the main mouse source, without modifiers or components. */
    static juce::MouseEvent SynthesizedMouseEvent();
    /** The event Return and the simulated-mouse slots click `target` with: at (0, 0) of target,
        from the main mouse source, without modifiers, with target as its event and originating
        component, so that a widget's mouse code may ask it for the screen position or the
        component it is relative to, as of any pointer's event. */
    static juce::MouseEvent SynthesizedMouseEventOn(juce::Component& target);
    /** Whether the event is the one Return clicks a smart component with, not a pointer's: a
        widget that reads the pointer's place (the soft keyboard's velocity by click height) tells
        the two apart here. Holds through getEventRelativeTo (it keeps the originating
        component). */
    static bool IsFromKey(const juce::MouseEvent& event);
    /** Own disabled flag set, or a parent that is not enabled. */
    bool IsDisabledForEvents() const;

    // Plain settings (the attribute pass and the widgets set them).
    void SetDisabledOverlayColour(juce::Colour colour) { mDisabledOverlayColour = colour; }

    juce::Colour GetDisabledOverlayColour() const { return mDisabledOverlayColour; }

    void SetGLOverlayColour(juce::Colour colour) { mGLOverlayColour = colour; }

    juce::Colour GetGLOverlayColour() const { return mGLOverlayColour; }

    const std::string& GetUrl() const { return mUrl; }

    void SetNoise(bool noise, float alpha);

    void SetNeedsGLRepaint(bool needs) { mNeedsGLRepaint = needs; }

    void SetForcedHover(bool hover) { mForcedHover = hover; }

    bool GetRequestedVisibility() const { return mRequestedVisibility; }

    void SetReactToMouseWhenDisabled(bool react) { mReactToMouseWhenDisabled = react; }

    bool GetReactToMouseWhenDisabled() const { return mReactToMouseWhenDisabled; }

    void SetHitEverywhere(bool everywhere) { mHitEverywhere = everywhere; }

    void SetAlphaThreshold(float threshold) { mAlphaThreshold = threshold; }

    void SetBackgroundImageLayout(bool clipToCorners, float marginX, float marginY);
    void SetClipChildren(bool clip, bool insideBorders);
    /** Setting one clears the other. */
    void SetFitHeightToText(bool fit);
    void SetFitWidthToText(bool fit);

    void SetFitPadding(int32_t padding) { mFitPadding = padding; }

    void SetPopupPosition(int32_t x, int32_t y)
    {
        mPopupX = x;
        mPopupY = y;
    }

    SmartTooltipSettings& GetTooltip() { return mTooltip; }

    SmartFlexItemSettings& GetFlexItem() { return mFlexItem; }

    void SetHighlighted(bool highlighted);
    void SetOutlined(bool outlined);

    void SetDebugFlags(uint32_t debugFlags) { mDebugFlags = debugFlags; }

    uint32_t GetDebugFlags() const { return mDebugFlags; }

    /** Debug mode: the debug window's listener watches the component (the builder sets it on
        every registered widget while the window is open); an Alt+click then selects the widget
        in the window instead of acting on it. */
    void SetDebugMode(bool on) { mDebugMode = on; }

    bool IsDebugMode() const { return mDebugMode; }

    /** Debug selection: the debug window selected the component; a Shift+click or Shift+drag on
        it then belongs to the window's mover (SmartComponent's own mouse handling and listeners)
        instead of the widget. */
    void SetDebugSelected(bool on) { mDebugSelected = on; }

    bool IsDebugSelected() const { return mDebugSelected; }

    /** Makes the component a developer panel's title: the text in the palette colour
        "popupmenu-text" at font size 16. */
    void SetTitleText(std::string_view text);

    /** The options of the build that made the component (bit 1: strict parameter names). */
    void SetBuildOptions(uint32_t options) { mBuildOptions = options; }

    uint32_t GetBuildOptions() const { return mBuildOptions; }

    void SetPressClick(bool onPress) { mPressClick = onPress; }

    bool GetPressClick() const { return mPressClick; }

    void AddFrontDrawable(std::unique_ptr<IDrawable> drawable);

    const std::vector<std::unique_ptr<IDrawable>>& GetFrontDrawables() const
    {
        return mFrontDrawables;
    }

    /** The front drawables, handed over to the caller; the component keeps none. */
    std::vector<std::unique_ptr<IDrawable>> TakeFrontDrawables()
    {
        return std::exchange(mFrontDrawables, {});
    }

    /** Owned; the component uses it as its JUCE look-and-feel. */
    void SetOwnLookAndFeel(std::unique_ptr<BaseLookAndFeel> own);

    BaseLookAndFeel* GetOwnLookAndFeel() const { return mOwnLookAndFeel.get(); }

    /** The component owns the stack; the paint bounds follow it. */
    void SetEffectStack(std::unique_ptr<ComponentFXStack> stack);

    ComponentFXStack* GetEffectStack() const { return mEffects.get(); }

    /** Fractions (x, y, w, h) of the size; a zero size means none. */
    void SetExcludedRegion(juce::Rectangle<float> region) { mExcludedRegion = region; }

    juce::Rectangle<float> GetExcludedRegion() const { return mExcludedRegion; }

    const std::array<double, 4>& GetPaintingBounds() const { return mPaintingBounds; }

    bool GetHitEverywhere() const { return mHitEverywhere; }

    float GetAlphaThreshold() const { return mAlphaThreshold; }

    bool GetBackgroundImageCorner() const { return mBackgroundImageCorner; }

    float GetBackgroundImageMarginX() const { return mBackgroundImageMarginX; }

    float GetBackgroundImageMarginY() const { return mBackgroundImageMarginY; }

    bool GetClipChildren() const { return mClipChildren; }

    bool GetClipInsideBorders() const { return mClipInsideBorders; }

    bool GetNoise() const { return mNoise; }

    float GetNoiseAlpha() const { return mNoiseAlpha; }

    bool GetFitHeightToText() const { return mFitHeightToText; }

    bool GetFitWidthToText() const { return mFitWidthToText; }

    int32_t GetFitPadding() const { return mFitPadding; }

    /** Fractions (x, y, w, h) of the size; a zero size means not extended. */
    void SetPaintingBounds(double x, double y, double width, double height);

    void SetFocusGroup(IFocusGroup* group) { mFocusGroup = group; }

    IFocusGroup* GetFocusGroup() const { return mFocusGroup; }

    void SetSignalCreator(IRegisterSignalSlotListener* creator) { mSignalCreator = creator; }

    IRegisterSignalSlotListener* GetSignalCreator() const { return mSignalCreator; }

    int32_t GetResizeMode() const { return mResizeMode; }

    void SetResizeMode(int32_t mode) { mResizeMode = mode; }

    bool GetCheckBounds() const { return mCheckBounds; }

    void SetCheckBounds(bool check) { mCheckBounds = check; }

    ADrawable& GetNormalLook() { return *this; }

    ADrawable& GetHoverLook() { return mHoverLook; }

    ADrawable& GetDisabledLook() { return mDisabledLook; }

    /** Whether the component repaints on mouse enter and exit (once a hover colour is set). */
    bool GetRepaintsOnMouseActivity() const { return mRepaintsOnMouseActivity; }

    void SetRepaintsOnMouseActivity(bool repaints);

    /** The nearest ancestor that is a smart component, or null. */
    SmartComponent* FindSmartAncestor() const;

    /** The render context the normal look holds or finds through its parent drawables. */
    GLRenderContext* FindRenderContext() const { return FindGLContext(); }

    // Built-in signals, null until first looked up.
    StringSignal* GetComponentChangedSignal() const { return mComponentChanged.get(); }

    StringSignal* GetNewTooltipMessageSignal() const { return mNewTooltipMessage.get(); }

protected:
    /** "HeightChanged" then "WidthChanged" with the current size, as a layout ends; false when
        the component was deleted meanwhile. */
    bool FireSizeSignals();

    /** "ComponentDraggedY" with a vertical position; false when the component was deleted
        meanwhile. */
    bool FireComponentDraggedY(int32_t y);

    /** Fires a built-in signal when it exists; false when the component was deleted meanwhile.
        A slot's exception is caught and logged. */
    template <class Signal, class... Args>
    bool FireSignal(const std::unique_ptr<Signal>& signal, const Args&... args);

    /**
     * Calls `notify` for every listener of a copy of the set still registered. A listener's
     * exception is caught and logged; the dispatch ends when the component is deleted. False
     * when it was.
     */
    template <class Notify> bool NotifyListeners(const char* what, Notify&& notify);

    /** Runs a JUCE callback's body, catching and logging what it throws. */
    template <class Body> void GuardCallback(const char* what, Body&& body) noexcept;

    /** The background image (or SVG) of the look's current key inside the image margins,
        clipped to the rounded outline when asked. */
    void DrawBackgroundImage(juce::Graphics& g, ADrawable& look);

private:
    void RebuildChildIndex();
    SmartChildEntry* FindChildEntry(const SmartComponent* child);

    /** The component and its subtree painted in software over `area` (local coordinates), at
        `scale` image pixels per component pixel. */
    juce::Image PaintSnapshot(juce::Rectangle<int> area, float scale);
    void PaintLower(juce::Graphics& g);
    void PaintUpper(juce::Graphics& g);
    bool SaveExcludedRegion(juce::Graphics& g) const;
    void UpdateAncestorFrozen();
    bool NeedsCornerClip(ADrawable& look) const;
    void RenderGLChildrenOf(juce::Point<int> origin, GLRenderContext& context);
    void DrawGLOverlay();
    [[noreturn]] static void ThrowWrongChildType(const std::string& name);
    void NotifyDeleted();

    bool CreateBuiltInSignal(const std::string& name);
    bool CreateBuiltInSlot(const std::string& name);
    bool CreateEffectSlot(const std::string& name);
    void CallGenericSlot(const std::string& slotName, const std::string& attribute,
                         const AttributeValue& value);
    void ClickWithReturnKey();

    // Declared in the reverse of the order the destructor releases them.
    std::unique_ptr<ComponentFXStack> mEffects;
    juce::Image mSnapshot;
    juce::Image mBackgroundImageOverride;
    ADrawable mHoverLook;
    ADrawable mDisabledLook;
    std::string mUrl;
    SmartTooltipSettings mTooltip;
    std::unordered_map<std::string, std::string> mImages;
    std::unique_ptr<BaseLookAndFeel> mOwnLookAndFeel;
    std::vector<std::unique_ptr<IDrawable>> mFrontDrawables;
    std::set<ISmartComponentListener*> mListeners;
    std::vector<SmartChildEntry> mChildren;
    // Where in mChildren: the first entry of each name, and each child. Rebuilt whenever an
    // entry leaves (which moves the later ones); a GUI of thousands of children adds and looks
    // them up without scanning the list each time.
    std::unordered_map<std::string, size_t> mChildIndexByName;
    std::unordered_map<const SmartComponent*, size_t> mChildIndexByPointer;
    std::string mLastAddedChildName;

    juce::Colour mDisabledOverlayColour{0xD4555555u};
    juce::Colour mGLOverlayColour{0x00FFFFFFu};
    bool mNoise = false;
    float mNoiseAlpha = 1.0f;
    float mRotation = 0.0f;
    bool mCheckBounds = true;
    bool mShouldSaveBounds = true;
    bool mNeedsGLRepaint = false;
    bool mForcedHover = false;
    bool mRequestedVisibility = true;
    bool mReactToMouseWhenDisabled = false;
    bool mHitEverywhere = false;
    float mAlphaThreshold = 64.0f / 255.0f;
    bool mBackgroundImageCorner = false;
    float mBackgroundImageMarginX = 0.0f;
    float mBackgroundImageMarginY = 0.0f;
    bool mClipChildren = false;
    bool mClipInsideBorders = false;
    bool mFitHeightToText = false;
    bool mFitWidthToText = false;
    int32_t mFitPadding = 0;
    int32_t mPopupX = kPopupPositionUnset;
    int32_t mPopupY = kPopupPositionUnset;
    SmartFlexItemSettings mFlexItem;
    bool mHighlighted = false;
    bool mOutlined = false;
    uint32_t mDebugFlags = 0;
    bool mDebugMode = false;
    bool mDebugSelected = false;
    uint32_t mBuildOptions = 0;
    bool mReturnKeyClicks = true;
    /** Set while Return's click runs (IsFromKey). */
    bool mClickingWithKey = false;
    bool mPressClick = false;
    bool mRepaintsOnMouseActivity = false;
    juce::Rectangle<float> mExcludedRegion;
    std::array<double, 4> mPaintingBounds{0.0, 0.0, 0.0, 0.0};
    bool mFrozen = false;
    bool mSnapshotPending = false;
    bool mAncestorFrozen = false;
    IFocusGroup* mFocusGroup = nullptr;
    IRegisterSignalSlotListener* mSignalCreator = nullptr;
    int32_t mResizeMode = kResizeProportional;
    juce::Rectangle<int> mDeclaredBounds;

    // Built-in signals in declaration order; the destructor deletes them last first.
    std::unique_ptr<StringSignal> mComponentChanged;
    std::unique_ptr<StringSignal> mMouseDown;
    std::unique_ptr<VoidSignal> mMouseDownVoid;
    std::unique_ptr<VoidSignal> mMouseUpVoid;
    std::unique_ptr<IntSignal> mMouseClick;
    std::unique_ptr<VoidSignal> mMouseDoubleClickVoid;
    std::unique_ptr<IntSignal> mMouseHover;
    std::unique_ptr<VoidSignal> mIsVisible;
    std::unique_ptr<VoidSignal> mIsNotVisible;
    std::unique_ptr<IntSignal> mVisibilityChanged;
    std::unique_ptr<VoidSignal> mSwitchToVisible;
    std::unique_ptr<VoidSignal> mSwitchToNotVisible;
    std::unique_ptr<IntSignal> mIsShown;
    std::unique_ptr<IntSignal> mEnablementChanged;
    std::unique_ptr<IntSignal> mHeightChanged;
    std::unique_ptr<IntSignal> mWidthChanged;
    std::unique_ptr<IntSignal> mComponentDraggedY;
    std::unique_ptr<StringSignal> mTextChanged;
    std::unique_ptr<VoidSignal> mTextChangedVoid;
    std::unique_ptr<StringSignal> mNewTooltipMessage;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

#include "DeclarativeUI/components/SmartComponentDispatch.h"
