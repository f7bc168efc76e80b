/*
 * Holds the state that a GUI build shares and gives the build its lookups, includes and default
 * hooks. Components and actions are found by name through mShared; the builder owns the actions
 * added to it, while a watcher clears the names of components deleted elsewhere. XML documents are
 * kept during a build because styles and templates point into their nodes. Slot 0 differs from the
 * others: it alone sets up the look-and-feel, and its root component is itself taken as the root
 * view.
 */
#include "DeclarativeUI/builder/UIBuilder.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/BuilderSharedComponents.h"
#include "DeclarativeUI/builder/DebugWindow.h"
#include "DeclarativeUI/builder/IRootView.h"
#include "DeclarativeUI/buildercore/WidgetTags.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/TextTooltipManager.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Preset/ISampleMissingPopup.h"
#include "Resources.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/ALookAndFeel.h"

#include <map>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// Clears the registry entries of registered components that get deleted, so a deleted widget
// reads as "no component"; stops listening to the ones still alive when the builder goes.
class UIBuilder::RegistryWatcher : public juce::ComponentListener
{
public:
    explicit RegistryWatcher(SShared& shared)
        : mShared(shared)
    {
    }

    // Entries are erased when their component is deleted, so the pointers left here are still
    // alive.
    ~RegistryWatcher() override
    {
        for (const auto& [component, names] : mWatched)
        {
            component->removeComponentListener(this);
        }
    }

    RegistryWatcher(const RegistryWatcher&) = delete;
    RegistryWatcher& operator=(const RegistryWatcher&) = delete;

    // A component registered as both "a" and "b" has one entry with two names and is listened to
    // once; a second call only appends the name.
    void Watch(const std::string& name, SmartComponent* component)
    {
        // The JUCE base is taken while the widget is alive; deletion reports only that base.
        juce::Component* base = component;
        auto [entry, added] = mWatched.try_emplace(base);
        entry->second.emplace_back(name, component);
        if (added)
        {
            base->addComponentListener(this);
        }
    }

    void componentBeingDeleted(juce::Component& component) override
    {
        const auto found = mWatched.find(&component);
        if (found == mWatched.end())
        {
            return;
        }
        component.removeComponentListener(this);
        for (const auto& [name, registered] : found->second)
        {
            // The name may have been given to another component since it was watched; only an
            // entry that still points to the deleted one is cleared.
            if (mShared.FindComponent(name) == registered)
            {
                mShared.RegisterComponent(name, nullptr);
            }
        }
        mWatched.erase(found);
    }

private:
    SShared& mShared;
    // Keyed by the JUCE base because the deletion callback passes only that. The SmartComponent
    // pointer is kept from registration, for comparison with the registry, so no cast is made on a
    // half-destroyed object.
    std::map<juce::Component*, std::vector<std::pair<std::string, SmartComponent*>>> mWatched;
};

UIBuilder::UIBuilder(IPresetManager* presetManager, IMidiAssignmentManager* midiAssignmentManager,
                     SmartComponent* rootComponent, int32_t slotIndex)
    : mRootComponent(rootComponent)
    , mAccessibilityLayers(std::make_unique<NullAccessibilityLayers>())
    , mPresetManager(presetManager)
    , mMidiAssignmentManager(midiAssignmentManager)
    , mSlotIndex(slotIndex)
    , mWatcher(std::make_unique<RegistryWatcher>(mShared))
    , mSharedComponents(std::make_unique<BuilderSharedComponents>())
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialized();
    mShared.SetResourcesFolder(resources.GetResourcesFolder());
    mShared.SetSlotIndex(static_cast<uint32_t>(slotIndex));
    mShared.SetBuilder(this);
    mShared.SetParameterControllerGenerator(this);
    mShared.SetParamIdLookup(
        [this](std::string_view componentName, std::string_view paramName, bool& isInternal)
        {
            // The result is unsigned, so an id of -1 comes out as 4294967295. The lambda captures
            // the builder and must not be called after it is gone.
            return static_cast<uint32_t>(
                GetParamIdFromName(std::string(componentName), std::string(paramName), isInternal));
        });
    mShared.SetStrictParamIds((mBuildOptions & kOptionStrictParamNames) != 0);
    if (mMidiAssignmentManager != nullptr &&
        !mMidiAssignmentManager->HasStandardControllerTable(16, 130))
    {
        KESTAVO_THROW("MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to "
                      "values on VST3 side");
    }
    // Comes after the watcher is made, because Register hands a non-null component to it.
    RegisterViewComponent(mRootComponent);
}

// Takes things down in dependency order: listeners are told first, names leave the registry before
// their actions are destroyed, and styles and templates go before the documents they point into.
UIBuilder::~UIBuilder()
{
    // The loop runs over a copy and the member is emptied first, so a change to mListeners during
    // a callback cannot invalidate the iteration.
    const std::vector<IResolutionListener*> listeners = mResolutions.mListeners;
    mResolutions.mListeners.clear();
    for (IResolutionListener* listener : listeners)
    {
        listener->OnResolutionSourceDeleted();
    }
    CloseDebugWindow();
    SetTutoEditorListener(nullptr);
    for (const std::string& name : mAccessibilityLayers->GetRegisteredNames())
    {
        mShared.UnregisterAction(name);
    }
    for (const auto& [name, action] : mActions)
    {
        mShared.UnregisterAction(name);
    }
    mActions.clear();
    mShared.ClearPredefinedStyles();
    mShared.ClearComponentTemplates();
    mBuildDocuments.clear();
    // The watcher goes last, so that a registered component deleted with the shared ones still
    // gets its name cleared.
    mSharedComponents.reset();
    mWatcher.reset();
}

// Replaces the whole set of flags and passes it to the root and to the components registered now;
// one registered later is not reached by this call.
void UIBuilder::SetBuildOptions(uint32_t options)
{
    mBuildOptions = options;
    mShared.SetStrictParamIds((options & kOptionStrictParamNames) != 0);
    mShared.SetRecordingUsedComponents((options & kOptionRecordUsedComponents) != 0);
    if (mRootComponent != nullptr)
    {
        mRootComponent->SetBuildOptions(options);
    }
    for (const auto& [name, component] : mShared.GetComponents())
    {
        if (component != nullptr)
        {
            component->SetBuildOptions(options);
        }
    }
}

// A null component is stored under the name without being watched.
void UIBuilder::Register(const std::string& name, SmartComponent* component)
{
    mShared.RegisterComponent(name, component);
    if (component != nullptr)
    {
        mWatcher->Watch(name, component);
    }
}

void UIBuilder::RegisterViewComponent(SmartComponent* component)
{
    Register(kViewComponentName, component);
}

void UIBuilder::SetSampleMissingPopup(SmartComponent* popup)
{
    mSampleMissingPopup = popup;
}

// Null when no popup was set, when it has been deleted, or when the component does not implement
// ISampleMissingPopup.
ISampleMissingPopup* UIBuilder::GetSampleMissingPopup() const
{
    return dynamic_cast<ISampleMissingPopup*>(mSampleMissingPopup.getComponent());
}

SmartComponent* UIBuilder::FindRegisteredComponent(const std::string& name) const
{
    return mShared.FindComponent(name);
}

ISmartComponentListener* UIBuilder::FindRegisteredAction(const std::string& name) const
{
    return mShared.FindAction(name);
}

// The required flag decides only what a missing attribute does: throw or return null. A name that
// is written but not registered throws in both cases, so an optional reference with a typing
// mistake is not silently dropped.
SmartComponent* UIBuilder::GetComponentFromAttribute(const XmlAttribute* attribute,
                                                     const std::string& attributeName,
                                                     const std::string& nodeName,
                                                     bool required) const
{
    if (attribute == nullptr)
    {
        if (required)
        {
            KESTAVO_THROW("Attribute (" + attributeName + ") required not defined");
        }
        return nullptr;
    }
    const std::string name = mShared.SubstituteConstants(AttributeText(attribute));
    SmartComponent* component = mShared.FindComponent(name);
    if (component == nullptr)
    {
        KESTAVO_THROW("Widget (" + name + ") not found on node " + nodeName);
    }
    return component;
}

void UIBuilder::AddAction(const std::string& name, std::unique_ptr<ISmartComponentListener> action)
{
    if (action == nullptr)
    {
        return;
    }
    mShared.RegisterAction(name, action.get());
    // An earlier action of the same name is destroyed by this assignment, so the registry has to
    // be given the new pointer first.
    mActions[name] = std::move(action);
}

void UIBuilder::SetAccessibilityLayers(std::unique_ptr<IAccessibilityLayers> layers)
{
    // Null is replaced by the empty implementation, so the member can be used without a check, as
    // the destructor does.
    mAccessibilityLayers =
        layers != nullptr ? std::move(layers) : std::make_unique<NullAccessibilityLayers>();
}

std::unique_ptr<SmartComponent>
UIBuilder::CreateProductComponent(const XmlNode*, const std::string&, bool& buildChildren)
{
    buildChildren = true;
    return nullptr;
}

std::unique_ptr<SmartComponent> UIBuilder::CreatePluginComponent(const XmlNode*, const std::string&)
{
    return nullptr;
}

std::unique_ptr<ISmartComponentListener> UIBuilder::CreatePluginAction(const XmlNode*,
                                                                       const std::string&)
{
    return nullptr;
}

// Reads the parameter name as a decimal id: "12" gives 12. Text that does not start with a number,
// or one too large for int, makes std::stoi throw, and the internal flag is left as the caller set
// it.
int32_t UIBuilder::GetParamIdFromName(const std::string&, const std::string& parameterName, bool&)
{
    return std::stoi(parameterName);
}

// False means the tag is not a slider view or no creator is set, and the caller's pointer is
// untouched. A creator that throws CException still gives true, with a null slider and
// mComponentRefused set, so a refused slider can be told from an unhandled tag. Other exceptions
// pass through.
bool UIBuilder::CreateSlider(std::unique_ptr<SmartComponent>& slider, const XmlNode* node,
                             const std::string& tag, const std::string& title)
{
    const SliderCreator* creator = mCreators.GetSliderCreator();
    if (!IsSliderViewTag(tag) || creator == nullptr)
    {
        return false;
    }
    try
    {
        slider = (*creator)(SliderRequest{node, tag, title, mShared, mMidiAssignmentManager});
    }
    catch (const CException& error)
    {
        slider.reset();
        mComponentRefused = true;
        CLog::Log("gui", LogLevel::Error, "[XML] ", tag, " title = ", title,
                  " not built: ", error.what());
    }
    return true;
}

void UIBuilder::GetProductName(std::string& name) const
{
    name = JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(ProductTable::kThisInstrumentId),
                                             true);
}

LoadedXmlDocument UIBuilder::LoadXmlDocument(const std::string& path)
{
    return IncludeLoader::LoadXmlDocument(path);
}

LoadedXmlDocument UIBuilder::LoadIncludeFile(const std::string& fileName)
{
    // The GUI path and resources folder are handed over before each load, so the loader works with
    // their current values.
    mIncludes.SetMainFile(mGuiPath, mShared.GetResourcesFolder());
    return mIncludes.LoadIncludeFile(fileName, mShared.GetSyntaxVersion());
}

void UIBuilder::VisitIncludeRoot(const std::string& fileName,
                                 const std::function<void(const XmlNode*)>& visitor)
{
    mIncludes.SetMainFile(mGuiPath, mShared.GetResourcesFolder());
    mIncludes.VisitIncludeRoot(fileName, mShared.GetSyntaxVersion(), visitor);
}

// Takes ownership, so pointers into the document's nodes stay valid until ReleaseBuildDocuments or
// the builder's end; null is ignored.
void UIBuilder::KeepDocumentUntilBuildEnds(std::unique_ptr<XmlDocument> document)
{
    if (document != nullptr)
    {
        mBuildDocuments.push_back(std::move(document));
    }
}

void UIBuilder::ReleaseBuildDocuments()
{
    // Style entries and templates point into these documents: none may outlive them.
    mShared.ClearPredefinedStyles();
    mShared.ClearComponentTemplates();
    mStyleDocument = nullptr;
    mBuildDocuments.clear();
}

bool UIBuilder::BuildLookAndFeelNode(const XmlNode* node)
{
    // The look-and-feel is the process's: only the main slot's GUI may change it. Without a
    // section it still takes its JUCE colours from the named colours.
    if (mSlotIndex != 0)
    {
        return true;
    }
    return ALookAndFeel::GetInstance().InitFromXML(node, mShared);
}

// In another slot the view is whatever is registered under the view name, but the child is
// searched below mRootComponent in every slot. An empty name leaves the present background alone,
// whereas a null search result is passed on and clears it.
void UIBuilder::ApplyOpenGLBackground(const std::string& name)
{
    IRootView* view = dynamic_cast<IRootView*>(mRootComponent);
    if (mSlotIndex != 0)
    {
        view = dynamic_cast<IRootView*>(FindRegisteredComponent(kViewComponentName));
    }
    if (name.empty() || view == nullptr || mRootComponent == nullptr)
    {
        return;
    }
    view->SetOpenGLBackground(mRootComponent->FindChildByName(name, true));
}

void UIBuilder::ApplyComponentAttributes(SmartComponent& component, const XmlNode* node)
{
    // The attributes must be read first, since the tooltip text tested next belongs to the
    // component they fill in.
    component.GetSmartComponentAttribute(node, &component, mShared);
    if (component.GetTooltip().mText.empty())
    {
        return;
    }
    // A text tooltip manager watches the component itself; a manager of another kind is added as
    // an ordinary listener, and without a manager the text is kept but nothing is connected.
    if (auto* texts = dynamic_cast<TextTooltipManager*>(mShared.GetTooltipManager()))
    {
        texts->WatchText(&component);
    }
    else if (ISmartComponentListener* listener = mShared.GetTooltipManager())
    {
        component.AddListener(listener);
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
