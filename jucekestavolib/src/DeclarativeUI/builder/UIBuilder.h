#pragma once

#include "DeclarativeUI/builder/IAccessibilityLayers.h"
#include "DeclarativeUI/builder/ResolutionState.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/buildercore/IncludeLoader.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;
class IPresetManager;
class ISampleMissingPopup;

namespace Performance
{
class IPerformanceManager;
} // namespace Performance
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class BaseView;
class ColorSelector;
class DebugWindow;
class IProductInformationProvider;
class ISampleMemory;
class ITabbedGroup;
class SmartComponent;
struct BuilderSharedComponents;

// The tutorial editor's listener of the components; it gets the build context once registered.
class ITutoEditorListener : public ISmartComponentListener
{
public:
    virtual void SetShared(SShared& shared) = 0;
};

// Builds one GUI from GUI XML under one root component for one processor slot. It owns what the
// build makes that is not a widget (actions, include documents, accessibility layers, timing
// records), registers every built component by name in its build context, and offers virtual
// steps through which a derived builder adds widgets, parameters and actions. A builder may build
// more than once; registries and timing records keep their contents between builds. Widgets
// belong to the component tree, never to the builder; a registered widget that is deleted reads
// as "no component" afterwards.
//
// Builds never throw: every failure ends as a logged error text and the result false.
// @thread message
class UIBuilder : public IParameterControllerGenerator
{
public:
    static constexpr uint32_t kOptionStrictParamNames = 2;
    static constexpr uint32_t kOptionRecordUsedComponents = 4;
    static constexpr const char* kViewComponentName = "View Component";

    // The managers are not owned and may be null (tools without a plug-in controller). A MIDI
    // assignment manager whose tables are not 16 channels of 130 controllers throws CException.
    UIBuilder(IPresetManager* presetManager, IMidiAssignmentManager* midiAssignmentManager,
              SmartComponent* rootComponent, int32_t slotIndex);
    ~UIBuilder() override;

    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // Parameter controller generation: the first operations of every builder.
    virtual void DumpParameterInfo(int32_t /*what*/) {}

    IPresetManager* GetPresetManager() const override { return mPresetManager; }

    // The builder's own steps, in the order derived builders know them.
    virtual bool BuildUI(const std::string& guiPath, const std::string& instrumentName,
                         const std::string& alternateFile, bool registerResourceFolders,
                         const XmlNode* componentsNode);

    // The root's size and scale for the current resolution (slot 0 only); a current name that is
    // no entry does nothing, one without a number is logged.
    virtual void UpdateRootCompSize();

    // Makes the named resolution current: the size parameter, the image folder, the root's size
    // and the listeners follow. A name that is no entry is logged (empty: silently) and sizes the
    // root to the last entry. Re-entry during a change is ignored.
    virtual void SetResolution(const std::string& name);

    virtual std::string GetSkinsFolder() const { return "gui_xml/skins/"; }

    // The image folder of the first entry whose path number, divided by the scale of the display
    // the root stands on, reaches the current resolution's number (else the last entry's).
    virtual void UpdateImageSizeFolder();

    // True: handled (here every element is accepted and ignored).
    virtual bool BuildCustomSharedComponent(const XmlNode* /*node*/) { return true; }

    virtual std::unique_ptr<SmartComponent>
    CreateProductComponent(const XmlNode* node, const std::string& name, bool& buildChildren);

    virtual std::unique_ptr<SmartComponent> CreatePluginComponent(const XmlNode* node,
                                                                  const std::string& name);

    virtual std::unique_ptr<ISmartComponentListener> CreatePluginAction(const XmlNode* node,
                                                                        const std::string& name);

    // The decimal value of the name (std::stoi: a name that is no number throws its
    // std::invalid_argument, one beyond int its std::out_of_range).
    virtual int32_t GetParamIdFromName(const std::string& componentName,
                                       const std::string& parameterName, bool& isInternal);

    // A slider element (IsSliderViewTag) goes to the catalogue's slider factory; false for other
    // tags and while no slider library registered one. A factory failure (CException: a view or
    // type without composition, a refused attribute) is logged on "gui" with the element's title;
    // the answer is then true with no slider, and the build carries on without that component.
    virtual bool CreateSlider(std::unique_ptr<SmartComponent>& slider, const XmlNode* node,
                              const std::string& tag, const std::string& title);

    // A factory that refused the element being built (and logged why) says so: the build goes
    // on without that component instead of failing.
    void RefuseComponent() { mComponentRefused = true; }

    virtual void PreBuild() {}

    virtual bool BuildUIFromXML(const std::string& filePath, const XmlNode* componentsNode);

    // The product's display name with its version ("Veltrane V2").
    virtual void GetProductName(std::string& name) const;

    // Whether the editor hosts the pack store (the built-in constant "STORE_ENABLED"); none here.
    virtual bool IsStoreEnabled() const { return false; }

    // The preset browser's widgets are looked up here once they exist; none yet.
    virtual void LookUpBrowserWidgets() {}

    virtual bool BuildChildrenNodes(const XmlNode* node, SmartComponent& parent, int32_t depth);

    virtual void BuildComponentNode(const XmlNode* node, SmartComponent& parent, int32_t depth);

    virtual void BuildXMLFileComponentNode(SmartComponent& parent, int32_t depth,
                                           const XmlNode* node);

    // The widget factory: the widget of a component element, or null when no creator, slider or
    // hook makes one. buildChildren comes in true; the factory clears it for widgets whose child
    // elements are theirs.
    std::unique_ptr<SmartComponent> CreateComponent(const XmlNode* node, const std::string& tag,
                                                    const std::string& name, bool& buildChildren);

    // Bit 1 (2): strict parameter names; bit 2 (4): record the tags a build uses. Also written
    // into the root and every registered component.
    void SetBuildOptions(uint32_t options);

    // The tag a "component" element stands for: its "component" attribute (or its style's, with
    // constants resolved), "smartcomponent" without one; other tags stay as they are.
    std::string ResolveGenericTag(const XmlNode* node, const std::string& tag) const;

    // A secondary slot's GUI built for the product of that row of the product table.
    bool IsSecondarySlotOf(uint32_t productId) const;

    uint32_t GetBuildOptions() const { return mBuildOptions; }

    // Registers the component as "View Component", replacing the earlier one.
    void RegisterViewComponent(SmartComponent* component);

    SmartComponent* FindRegisteredComponent(const std::string& name) const;

    // The popup of missing samples: the last one the widget factory made wins. Null when none
    // was made or it is gone.
    void SetSampleMissingPopup(SmartComponent* popup);

    ISampleMissingPopup* GetSampleMissingPopup() const;

    // Registers a component under the name (SShared::RegisterComponent); its entry empties when
    // the component is deleted. For components a widget makes itself after the build (the keys of
    // a soft keyboard), so that the keyboard order and connections can name them.
    void Register(const std::string& name, SmartComponent* component);

    ISmartComponentListener* FindRegisteredAction(const std::string& name) const;

    // The registered component an attribute names: an absent attribute throws
    // "Attribute (" + attributeName + ") required not defined" when required (else null); a
    // name not registered throws "Widget (" + name + ") not found on node " + nodeName.
    SmartComponent* GetComponentFromAttribute(const XmlAttribute* attribute,
                                              const std::string& attributeName,
                                              const std::string& nodeName, bool required) const;

    // Takes an action object; it is registered under its name (replacing and deleting an earlier
    // one of that name).
    void AddAction(const std::string& name, std::unique_ptr<ISmartComponentListener> action);

    // Adds the built-in constants, then reads the section's children (none for null); false when
    // a child of an unknown tag was met (logged; the others are still read).
    bool BuildConstantsAndMacrosNode(const XmlNode* node, bool withBuiltIns);

    // Writes the used-components list into the per-user data folder when recording is on.
    void WriteUsedComponentsFile();

    void ResetPositionConstants();

    // Include loading with the main file's syntax version.
    static LoadedXmlDocument LoadXmlDocument(const std::string& path);
    LoadedXmlDocument LoadIncludeFile(const std::string& fileName);
    void VisitIncludeRoot(const std::string& fileName,
                          const std::function<void(const XmlNode*)>& visitor);

    SShared& GetShared() { return mShared; }

    const SShared& GetShared() const { return mShared; }

    CreatorCatalogue& GetCreatorCatalogue() { return mCreators; }

    void SetAccessibilityLayers(std::unique_ptr<IAccessibilityLayers> layers);

    IAccessibilityLayers& GetAccessibilityLayers() { return *mAccessibilityLayers; }

    void SetPerformanceRecorder(Performance::IPerformanceManager* recorder)
    {
        mPerformanceRecorder = recorder;
    }

    void SetHosted(bool hosted) { mShared.SetHosted(hosted); }

    SmartComponent* GetRootComponent() const { return mRootComponent; }

    IMidiAssignmentManager* GetMidiAssignmentManager() const { return mMidiAssignmentManager; }

    int32_t GetSlotIndex() const { return mSlotIndex; }

    const std::string& GetGuiPath() const { return mGuiPath; }

    const std::string& GetInstrumentName() const { return mInstrumentName; }

    const std::string& GetErrorText() const { return mErrorText; }

    // An error the owner found after the build (the root shows it as a load error).
    void SetErrorText(const std::string& text) { mErrorText = text; }

    const std::string& GetCurrentFile() const { return mIncludes.GetCurrentFile(); }

    const std::map<std::string, uint32_t>& GetComponentTiming() const { return mComponentTiming; }

    const std::map<std::string, uint32_t>& GetActionTiming() const { return mActionTiming; }

    uint32_t GetConstantsTime() const { return mConstantsTime; }

    // Documents the build keeps until the end of BuildUI (style and template files).
    void KeepDocumentUntilBuildEnds(std::unique_ptr<XmlDocument> document);

    // Predefined styles. A title "name:parent" defines name as a merged copy of parent: the
    // element's attributes in front (replacing the parent's), its children after the parent's,
    // no "title". An unknown parent throws "Style    " + parent + " not found in predefined styles
    // so " + title + " can't inherits from", a second definition "Style    " + name +
    // " already found    in predefined styles".
    void AddPredefinedStyle(const XmlNode* node);

    // Removes the style the element defined (the name before any ":" of its title).
    void RemovePredefinedStyle(const XmlNode* node);

    // An "array" of the styles section: each repetition reads a copy of the first
    // "predefined-styles" child of its element, constants substituted.
    void BuildStylesArray(const XmlNode* node);

    // "predef-xml-file" and "template-xml-file": the file named by "filename" (an include), its
    // constants, then its styles or its templates (a template file without "templates" throws
    // "template-xml-file: No node templates found"). The document is kept until BuildUI ends.
    void LoadPredefXmlFile(const XmlNode* node);
    void LoadTemplateXmlFile(const XmlNode* node);

    // A deep copy of source named name, appended to parent when there is one, with every
    // attribute value constant-substituted (braced references when newSyntax, plain names
    // otherwise; braced references to unknown names stay). Its texts live in document.
    XmlNode* CopyElementWithConstants(XmlDocument& document, const std::string& name,
                                      XmlNode* parent, const XmlNode* source, bool newSyntax) const;

    // A skin of the skins folder: the file name without ".xml", its display name and the last
    // subskin file it names (empty for none).
    struct SkinRecord
    {
        std::string mName;
        std::string mDisplayName;
        std::string mSubskin;
    };

    // Lists the skins of the first resource folder that has the skins folder (files ending in
    // ".xml" with the document's syntax version; subskins of another skin left out; by name),
    // then sets "__SKIN__" to the skin stored for slot 0 (nothing stored: "__SKIN__" stays
    // undefined). A stored value that names no skin throws "[UIBuilder] Default value for
    // __SKIN__ macro is not a valid skin (" + value + ")" in slot 0; other slots then use the
    // only skin, or none.
    void LoadSkins();

    const std::vector<SkinRecord>& GetSkins() const { return mSkins; }

    const std::string& GetCurrentSkin() const { return mCurrentSkin; }

    // The actions section: connections, nested sections and action objects. A connection joins a
    // signal of a component or action to a slot text through the signal connector; both return
    // true or throw CException.
    bool BuildConnectNode(const XmlNode* node);
    bool BuildMultiConnectNode(const XmlNode* node);

    // The tools of the main slot whose connections a secondary slot's GUI leaves out.
    static bool IsMainSlotOnlyComponent(std::string_view name);

    // The action factory: the object of an action element, or null when no case and no
    // CreatePluginAction takes the tag. Layouts join the actions work list; the last tutorial
    // action is remembered.
    std::unique_ptr<ISmartComponentListener>
    CreateAction(const XmlNode* node, const std::string& tag, const std::string& name);

    // The converter factory: the converter with its input and output connected as its element
    // says; null when its class is not linked.
    std::unique_ptr<ISmartComponentListener>
    CreateDiscreteConverter(const XmlNode* node, const std::string& name, bool parameterBound);

    // Reads a tabbed group's "controller" children and selects its "default" tab; nothing for an
    // action that is not a tabbed group.
    void SetUpTabbedGroup(ISmartComponentListener* action, const XmlNode* node,
                          const std::string& name);
    void AddTabbedGroupController(ITabbedGroup& group, const XmlNode* controller,
                                  const std::string& groupName);

    const std::vector<ISmartComponentListener*>& GetActionsWorkList() const
    {
        return mActionsWorkList;
    }

    ISmartComponentListener* GetTutorialAction() const { return mTutorialAction; }

    // The last widget the factory built for "tuto_zones_selection" (the tutorial editor's zone
    // selection; its class lies above the builder); null when none was built or it is gone.
    SmartComponent* GetTutoZoneSelection() const;

    // One element of the "sharedcomponents" section.
    void BuildSharedComponent(const XmlNode* node);

    // The kept sample memory whose index is the element's "memory-index"; null when none has it.
    std::shared_ptr<ISampleMemory> FindSampleMemory(const XmlNode* node) const;

    // The message manager the builder still owns (null once it was placed in the tree).
    SmartComponent* GetOwnedMessageManager() const;
    const std::string& GetMessageManagerParentName() const;
    ISmartComponentListener* GetTextTooltipManager() const;
    ParamTooltipManager* GetOwnedParamTooltipManager() const;
    ColorSelector* GetColorSelector() const;
    const std::vector<std::shared_ptr<ISampleMemory>>& GetSampleMemories() const;
    // Resolutions.
    bool SelectNextResolution();
    bool SelectPreviousResolution();

    // The resolution that fits a usable screen area of width x height pixels at a display scale:
    // the size parameter's one when it fits, else the last entry narrower than width x scale and
    // lower than height.
    void FitResolutionToScreen(int32_t width, int32_t height, float scale);

    const std::vector<ResolutionEntry>& GetResolutions() const { return mResolutions.mEntries; }

    const std::string& GetCurrentResolution() const { return mResolutions.mCurrentName; }

    float GetScaleRatio() const { return mResolutions.mScaleRatio; }

    int32_t GetSizeParameterId() const { return mResolutions.mSizeParameterId; }

    void SetImageSizeSwitching(bool on) { mResolutions.mImageSizeSwitching = on; }

    // Not owned; told after each change, in registration order.
    void AddResolutionListener(IResolutionListener* listener);
    void RemoveResolutionListener(IResolutionListener* listener);

    // Developer aids and the root view.

    // Whether the mode file of the word (GetModeFilePath: <word>mode.txt in the maker's folder
    // "Kestavo" of the per-user data root) is a regular file that opens; writes nothing. A word
    // that is no file name has no mode.
    static bool HasModeFile(const std::string& word);

    // Opens the "Debug Tool Window" once (a second call while it is open does nothing) at (100,
    // 100, 500, 680), with the debug tool of the widget libraries' maker
    // (SharedComponentMakers::mDebugTool; advanced: the widget editor too), and installs its
    // listener on every registered component.
    void OpenDebugWindow(bool advanced);

    // Removes the debug listener and deletes the window; nothing when none is open.
    void CloseDebugWindow();

    DebugWindow* GetDebugWindow() const { return mDebugWindow.get(); }

    // Moves the debug listener from every registered component to the new one (none: removed)
    // and sets their debug-mode flags while one is installed (SmartComponent::SetDebugMode); a
    // debug listener (IDebugListener) is pointed at the builder's view. Nothing when it is the
    // current one.
    void SetDebugListener(ISmartComponentListener* listener);

    ISmartComponentListener* GetDebugListener() const { return mDebugListener; }

    void SetTutoEditorListener(ITutoEditorListener* listener);

    ITutoEditorListener* GetTutoEditorListener() const { return mTutoEditorListener; }

    // Opens the registered "AboutPanel"; logs "No component called AboutPanel" without one.
    void OpenAboutBox();

    // The view that shows this builder's root (not owned; the view sets itself, and clears
    // itself when it goes); the installed debug listener's rebuild target follows it.
    void SetBaseView(BaseView* view);

    BaseView* GetBaseView() const { return mBaseView; }

    // Information about the product, such as its links (not owned; may be null).
    void SetInformationProvider(const IProductInformationProvider* provider)
    {
        mInformationProvider = provider;
    }

    const IProductInformationProvider* GetInformationProvider() const
    {
        return mInformationProvider;
    }

protected:
    // The sections: each gets the first element of its name (null when absent).
    /** The main slot's builder hands the section (or none) to the process's look-and-feel,
        "xmlfile" elements included; the builders of other slots leave it alone. */
    virtual bool BuildLookAndFeelNode(const XmlNode* node);
    virtual bool BuildResolutionsNode(const XmlNode* node);
    virtual bool BuildPredefinedStylesNode(const XmlNode* node);
    virtual bool BuildSharedComponentsNode(const XmlNode* node);
    virtual void BuildTemplatesNode(const XmlNode* node);
    // owner: the component the section belongs to (ActionRequest::mActionsOwner).
    virtual bool BuildActionsNode(const XmlNode* node, SmartComponent* owner);
    virtual void SelectSkin(const XmlNode* root);
    // The background named by "opengl-bg" (empty: none).
    virtual void ApplyOpenGLBackground(const std::string& name);
    // The "xmlfile_component" step of styles: read and, after the components, removed again.
    // (The file's templates go when its document goes, after its actions.)
    virtual void RemoveIncludedStyles(const XmlNode* stylesNode);

    // Applies the element's attributes to a component as the components' attribute pass does.
    virtual void ApplyComponentAttributes(SmartComponent& component, const XmlNode* node);

    void AttachComponent(SmartComponent& parent, std::unique_ptr<SmartComponent> child,
                         const XmlNode* node);

    // InitAfterAllGUILoaded on every registered component, the actions' all-loaded hook and the
    // accessibility layers, then InitAsynchronouslyAtTheEnd on every registered component.
    void RunAfterLoadPhases();

    // The end of a build that made a message manager: it becomes the last child of the component
    // named by its "parent" (the root without one) and leaves the builder's ownership.
    void PlaceMessageManager();

private:
    class RegistryWatcher;

    void AddBuiltInConstants();
    void ReadConstantsChild(const XmlNode* child, bool& result);
    void LogLoadingTimes();
    std::unique_ptr<SmartComponent> CreateFromFallback(const XmlNode* node, const std::string& tag,
                                                       const std::string& name,
                                                       bool& buildChildren);
    void AddTiming(std::map<std::string, uint32_t>& timing, const std::string& tag, int64_t ticks);
    void ReleaseBuildDocuments();
    // The document that holds the style copies of this build.
    XmlDocument& StyleDocument();
    void ReadStylesFor(const XmlNode* node);
    void ReadStylesIf(const XmlNode* node);
    void ReadDefaultSkin(const XmlNode* child);
    // "__SIZE__" with a "param": binds the size parameter and takes its value text as the
    // current resolution, unless one is current already.
    void ReadSizeMacro(const XmlNode* child, const std::string& name);
    IParameterController* GetSizeController();

    uint32_t mBuildOptions = 0;
    std::string mGuiPath;
    std::string mInstrumentName;
    std::string mErrorText;
    SmartComponent* mRootComponent;
    std::vector<ISmartComponentListener*> mActionsWorkList;
    // The owner of the actions section being read (null outside one).
    SmartComponent* mActionsOwner = nullptr;
    std::unique_ptr<IAccessibilityLayers> mAccessibilityLayers;
    SShared mShared;
    juce::Component::SafePointer<SmartComponent> mSampleMissingPopup;
    std::map<std::string, uint32_t> mComponentTiming;
    std::map<std::string, uint32_t> mActionTiming;
    uint32_t mConstantsTime = 0;
    Performance::IPerformanceManager* mPerformanceRecorder = nullptr;
    std::vector<std::unique_ptr<XmlDocument>> mBuildDocuments;
    XmlDocument* mStyleDocument = nullptr; // one of mBuildDocuments
    std::vector<SkinRecord> mSkins;
    std::string mCurrentSkin;
    std::map<std::string, std::unique_ptr<ISmartComponentListener>> mActions;
    IPresetManager* mPresetManager;
    IMidiAssignmentManager* mMidiAssignmentManager;
    int32_t mSlotIndex;
    IncludeLoader mIncludes;
    CreatorCatalogue mCreators;
    // Set when a factory refused the element being built: the component is left out.
    bool mComponentRefused = false;
    std::unique_ptr<RegistryWatcher> mWatcher;
    // Shared components, actions and tabbed groups.
    void RecordActionTiming(const std::string& tag, int64_t ticks);
    void BuildActionElement(const XmlNode* element, const std::string& tag, bool& result);
    std::unique_ptr<ISmartComponentListener>
    CreateTabbedGroup(const XmlNode* node, const std::string& tag, const std::string& name);
    std::unique_ptr<BuilderSharedComponents> mSharedComponents;
    ISmartComponentListener* mTutorialAction = nullptr;
    juce::Component::SafePointer<SmartComponent> mTutoZoneSelection;
    std::unique_ptr<DebugWindow> mDebugWindow;
    ISmartComponentListener* mDebugListener = nullptr;
    ITutoEditorListener* mTutoEditorListener = nullptr;
    ResolutionState mResolutions;
    BaseView* mBaseView = nullptr;
    const IProductInformationProvider* mInformationProvider = nullptr;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
