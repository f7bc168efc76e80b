#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <set>
#include <string>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class UIBuilder;
class ViewComp;

/**
 * The component that holds a declared tree's root in the host window. It knows the root and the
 * builder but owns neither; it draws an error screen when the GUI failed to build, keeps the
 * OpenGL version text, and carries the developer rebuild cycle (copy the edited GUI XML files,
 * rebuild, reopen the debug window).
 *
 * The developer copy list is "xml_files.txt" in the per-user "tmp" folder, one
 * "source;destination" pair per line, read only in debug mode.
 * @thread message
 */
class BaseView : public SmartComponent
{
public:
    static constexpr const char* kComponentName = "JUCE_BASE_VIEW";
    static constexpr int kRebuildDelayMs = 200;

    /** Rebuilds the view once, 200 ms after the rebuild cycle started. */
    class RebuildHelper : public juce::Timer
    {
    public:
        ~RebuildHelper() override;
        void timerCallback() override;

        void SetView(BaseView* view) { mView = view; }

        BaseView* GetView() const { return mView; }

    private:
        BaseView* mView = nullptr;
    };

    BaseView(UIBuilder* builder, ViewComp* root, bool guiBuilt);
    ~BaseView() override;

    /** The error screen when the GUI was not built, in front of the root (which covers the
        whole view); nothing otherwise. On the OpenGL render thread it ends the frame's repaint
        of the components (ViewComp::EndComponentPaint). */
    void paintOverChildren(juce::Graphics& g) override;
    /** The smart children's, then the builder's image-size choice for this display, the
        root's, and a repaint. */
    void NotifyChildrenUpdated() override;
    /** True while no root is set or the root has not rendered an OpenGL frame yet. */
    bool IsSoftwarePainted() const override;

    /** Whether the host window is shown; true here. @thread any */
    virtual bool IsHostWindowVisible() const { return true; }

    /** The host's request to reset the browser state (a rebuild in the plug-in's view); nothing
        here, false. */
    virtual bool ResetBrowserState() { return false; }

    /** Copies each source of the copy list over each of its destinations. */
    void CopyXmlFiles();

    /** The rebuild cycle: copy the files, "GuiWillRebuild", then the rebuild after 200 ms. */
    void StartRebuild();

    void SetRoot(ViewComp* root) { mRoot = root; }

    ViewComp* GetRoot() const { return mRoot; }

    UIBuilder* GetBuilder() const { return mBuilder; }

    /** The builder of the view's widget tree (not owned, may be null); the former one forgets
        the view. A rebuild that replaces the builder hands the new one over here. */
    void SetBuilder(UIBuilder* builder);

    void SetGuiBuilt(bool built) { mGuiBuilt = built; }

    bool IsGuiBuilt() const { return mGuiBuilt; }

    void SetOpenGLVersion(const std::string& version) { mOpenGLVersion = version; }

    const std::string& GetOpenGLVersion() const { return mOpenGLVersion; }

    const std::unordered_map<std::string, std::set<std::string>>& GetXmlCopyMap() const
    {
        return mXmlCopyMap;
    }

    RebuildHelper& GetRebuildHelper() { return mRebuildHelper; }

    /** The copy list's path: the per-user data folder's "tmp/xml_files.txt". */
    static std::string GetXmlCopyListPath();

    /** Reads the copy list (the constructor does in debug mode). */
    void LoadXmlCopyList();

    /** The copy list as it stands in its file: each source with its destinations; empty when
        there is none (a list that cannot be read is logged). */
    static std::unordered_map<std::string, std::set<std::string>> ReadXmlCopyList();

private:
    void PaintErrorScreen(juce::Graphics& g);

    std::unordered_map<std::string, std::set<std::string>> mXmlCopyMap;
    ViewComp* mRoot;
    UIBuilder* mBuilder;
    bool mGuiBuilt;
    std::string mOpenGLVersion;
    RebuildHelper mRebuildHelper;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
