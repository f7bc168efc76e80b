// The controller's editor objects: the root of the widget tree, the builders of the processor
// slots, and the views of slots 1 and 2 inside the main editor.
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "GUI/MacroContentPanel.h"
#include "GUI/ParamSelector.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "VST3/BaseController.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JucedViewComp.h"
#include "Vocabulary/ProductTable.h"
#include "graphics/KestavoImageManager.h"
#include "performance/RecorderFrameReceiver.h"
#include "widgets/frame/BaseViewOpenGLAdapter.h"
#include "widgets/frame/buttons/Button.h"

#include <juce_events/juce_events.h>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::BaseViewOpenGLAdapter;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// How long ReloadSlotGUI runs the message loop before it starts a build, in milliseconds.
constexpr int kSplashDelayMs = 100;

// Plain decimal without padding, because the result becomes part of component names that must
// match the GUI file exactly: slot 1 gives "Slot 1 View".
std::string SlotText(uint32_t slot)
{
    return std::to_string(slot);
}

// Null both for a component without a parent and for one whose parent is a plain JUCE component,
// so callers must test the result before they reparent.
SmartComponent* SmartParent(SmartComponent& component)
{
    return dynamic_cast<SmartComponent*>(component.getParentComponent());
}

// Moves a smart component (owned by its smart parent) under another one, as child and smart
// child.
void Reparent(SmartComponent& child, SmartComponent& from, SmartComponent& to)
{
    // The old owner lets go first, so that the child does not have two owners. Between this line
    // and AddSmartChild nobody owns it, so nothing that can leave early belongs in between.
    // addChildComponent changes the JUCE parent but not the visibility, which callers set
    // themselves.
    from.ReleaseSmartChild(&child);
    to.addChildComponent(child);
    to.AddSmartChild(&child);
}

// The specific toolbar T of a slot GUI into the container C of the main GUI: placed at the right
// of C, centred in height, as wide as its children reach. False when C is narrower than T (the
// toolbar still moves).
bool MoveToolbar(SmartComponent& toolbar, SmartComponent& container, const char* widthError)
{
    bool fits = true;
    // This compares the width the toolbar was built with, before it is shrunk to its children
    // further down. A toolbar that is too wide is reported and still placed, and the caller
    // decides what the false result means.
    if (container.getWidth() < toolbar.getWidth())
    {
        CLog::Log(kGui, LogLevel::Error, widthError, toolbar.getWidth(), " must be < ",
                  container.getWidth());
        fits = false;
    }
    // The furthest right edge of the children, in the toolbar's own coordinates. Children ending
    // at 50, 120 and 90 give a width of 120; a toolbar without children ends up with width 0.
    int right = 0;
    for (const auto& entry : toolbar.GetChildEntries())
    {
        if (entry.mChild != nullptr)
        {
            right = std::max(right, entry.mChild->getRight());
        }
    }
    const int height = toolbar.getHeight();
    // A container 40 high and a toolbar 30 high give y = 5. A toolbar as high as its container or
    // higher gives zero or less and is pinned to the top edge.
    int y = (container.getHeight() - height) / 2;
    if (y < 1)
    {
        y = 0;
    }
    // A quarter of the toolbar's height stays free as the right margin. With a container 400 wide,
    // a toolbar 40 high and children reaching 120, x is 400 - 10 - 120 = 270.
    toolbar.setBounds(container.getWidth() - height / 4 - right, y, right, height);
    toolbar.setVisible(true);
    if (SmartComponent* parent = SmartParent(toolbar))
    {
        Reparent(toolbar, *parent, container);
    }
    else
    {
        // No smart parent holds the toolbar here, so there is nothing to release and it only has
        // to be added.
        container.addChildComponent(toolbar);
        container.AddSmartChild(&toolbar);
    }
    return fits;
}

// A missing name throws instead of yielding a default colour; RecolourToolbar catches this, so a
// GUI file without the constants still loads.
double ReadColourConstant(const JucedUIBuilder& builder, const std::string& name)
{
    const auto& constants = builder.GetShared().GetDoubleConstants();
    const auto found = constants.find(name);
    if (found == constants.end())
    {
        KESTAVO_THROW("Unknown constant: " + name);
    }
    return found->second;
}

// The constant may be written as an unsigned or as a negative number. Going through 64 bits makes
// both work: 4278190080 and -16777216 both become 0xFF000000, whereas a negative double cast
// straight to an unsigned type is undefined.
juce::Colour ArgbColour(double value)
{
    return juce::Colour(static_cast<uint32_t>(static_cast<int64_t>(value)));
}

// The slot GUI's colours on the moved toolbar's buttons and the slot's close button.
void RecolourToolbar(const JucedUIBuilder& builder, SmartComponent& toolbar,
                     SmartComponent* closeButton)
{
    try
    {
        // Both constants are read before a button is touched, so a missing one leaves the colours
        // as they were and does not recolour half the toolbar.
        const juce::Colour first = ArgbColour(ReadColourConstant(builder, "BROWSER_SPEC_COLOR_1"));
        const juce::Colour second = ArgbColour(ReadColourConstant(builder, "BROWSER_SPEC_COLOR_2"));
        for (const auto& entry : toolbar.GetChildEntries())
        {
            if (auto* button = dynamic_cast<JuceKestavoLib::Button*>(entry.mChild.get()))
            {
                button->SetTextColour(second);
            }
        }
        // A null closeButton is allowed: the cast of a null pointer gives null and the block is
        // skipped.
        if (auto* button = dynamic_cast<JuceKestavoLib::Button*>(closeButton))
        {
            button->SetTextColour(first);
            button->SetTextColourInactive(first);
            button->SetTextColourActive(first);
            button->SetBackgroundColour(second);
            button->repaint();
        }
    }
    catch (const CException& e)
    {
        CLog::Log(kGui, LogLevel::Error, e.what());
    }
}
} // namespace

void BaseController::CreateRootViewComp()
{
    // The old tree is destroyed before its successor is constructed, so the two roots do not exist
    // side by side.
    mRootViewComp.reset();
    mRootViewComp = std::make_unique<JucedViewComp>(JucedViewComp::kRootName);
    // Every frame of the editor reaches the instance's recorder; no recorder, no receiver.
    if (mFrameReceiver == nullptr && mPerformanceManager != nullptr)
    {
        mFrameReceiver = std::make_unique<JuceKestavoLib::Performance::RecorderFrameReceiver>(
            GetPerformanceManager());
    }
    // The root gets a plain pointer, null without a recorder. The controller keeps the receiver
    // and hands the same one to each later root.
    mRootViewComp->SetFrameStatisticsReceiver(mFrameReceiver.get());
}

// The second argument, the instrument's name, has no effect here. The builder gets plain pointers
// to the preset and mapping managers, which stay owned by the controller.
std::unique_ptr<JucedUIBuilder> BaseController::CreateUIBuilder(uint32_t slot, const std::string&,
                                                                SmartComponent* parent)
{
    auto builder = std::make_unique<JucedUIBuilder>(mPresetManager.get(), this, parent,
                                                    static_cast<int32_t>(slot), *this, mActions,
                                                    mMappingManager.get());
    // The build context the preset toolbar reads: the host it runs in.
    builder->GetShared().SetStandalone(IsStandaloneHost());
    builder->GetShared().SetHostKind(GetHostKind());
    // The sample widgets of the slot's GUI load through the slot's samples manager (none for an
    // instrument that plays no samples).
    builder->GetShared().SetSamplesManager(
        slot < mSlotActions.size() ? GetSlotActions(slot).mSamplesManager.get() : nullptr);
    return builder;
}

JucedUIBuilder& BaseController::CreateUIBuilderForSlot(uint32_t slot, const std::string& name,
                                                       SmartComponent* parent)
{
    if (slot >= kSlotCount)
    {
        throw std::out_of_range("No processor slot " + SlotText(slot));
    }
    // The slot's previous builder goes first, and with it every reference handed out earlier by
    // this method or by GetUIBuilder. The factories below capture the new builder by reference,
    // which holds because the builder itself stores them.
    mSlotBuilders[slot].reset();
    mSlotBuilders[slot] = CreateUIBuilder(slot, name, parent);
    JucedUIBuilder& builder = *mSlotBuilders[slot];
    // The selector belongs to the editor's root view; the builder owns the factory.
    builder.SetPluginComponentFactory(
        "param-selector",
        [&builder](const XmlNode* node, const std::string& title,
                   ParamMappingMgr* mapping) -> std::unique_ptr<SmartComponent>
        {
            auto* root = dynamic_cast<JucedViewComp*>(builder.GetRootComponent());
            if (root == nullptr)
            {
                KESTAVO_THROW("[ParamSelector] RootComponent should be a JucedViewComp");
            }
            return ParamSelector::Create(node, title, mapping, builder, root);
        });
    builder.SetPluginComponentFactory(
        "macro-content-panel",
        [&builder](const XmlNode*, const std::string& title,
                   ParamMappingMgr* mapping) -> std::unique_ptr<SmartComponent>
        {
            if (mapping == nullptr)
            {
                KESTAVO_THROW("[MacroContentPanel] no parameter mapping manager");
            }
            auto panel = std::make_unique<MacroContentPanel>(title, *mapping);
            panel->SetPresetManager(builder.GetPresetManager());
            return panel;
        });
    return builder;
}

// Throws for a bad slot or a slot without a builder. Callers that can do without one ask
// HasUIBuilder first, as GetMainUIBuilder does.
JucedUIBuilder& BaseController::GetUIBuilder(uint32_t slot) const
{
    if (!HasUIBuilder(slot))
    {
        throw std::runtime_error("No UI builder available for this slot idx: " + SlotText(slot));
    }
    return *mSlotBuilders[slot];
}

bool BaseController::HasUIBuilder(uint32_t slot) const
{
    return slot < kSlotCount && mSlotBuilders[slot] != nullptr;
}

const std::string& BaseController::GetSlotLoadedInstrument(uint32_t slot) const
{
    // Static, because the method returns a reference and a local string would be gone by the time
    // the caller reads it.
    static const std::string kNone;
    return slot < kSlotCount ? mSlotLoadedInstruments[slot] : kNone;
}

std::string BaseController::GetBrowserInstrumentName(int32_t instrumentId) const
{
    // The name itself comes from a free function; the browser controller is purely a precondition,
    // and callers must expect the exception.
    if (!HasPresetBrowserController())
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    return JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrumentId), false);
}

// Builds the view of a secondary slot and moves its toolbars and settings panel into the main
// editor. Slot 0 is refused, being the main editor itself. False does not mean that nothing was
// built: a toolbar that is missing or too wide also gives false while the view is already
// attached, so the caller has to unload the slot, as ReloadSlotGUI does.
bool BaseController::BuildSlotUI(uint32_t slot, const std::string& instrumentName, bool,
                                 bool resourceCheck)
{
    if (slot == 0 || slot >= kSlotCount)
    {
        return false;
    }
    SlotRecord& record = Record(slot, false);
    // Marks the build for the rest of the controller. Every return below this line has to clear
    // the flag again.
    record.mGuiBuilding = true;
    std::string folder;
    const std::string fileName = instrumentName + "_gui.xml";
    Resources& resources = Resources::GetInstance();
    if (!resources.FindFile(fileName, folder, true) || mRootViewComp == nullptr)
    {
        record.mGuiBuilding = false;
        return false;
    }
    const std::string path = folder + fileName;
    const std::string previousResources = resources.GetResourcesFolder();
    const std::string n = SlotText(slot);
    bool result = false;
    try
    {
        SmartComponent* container = mRootViewComp->FindChildByName("Slot " + n + " View", true);
        if (container == nullptr)
        {
            CLog::Log(kGui, LogLevel::Error, "The GUI file does not contain any instrument View");
        }
        else
        {
            // Views left from an earlier build go first, so the container does not end up with two
            // adapters.
            container->DeleteAllSmartChildren();
            auto adapter = std::make_unique<BaseViewOpenGLAdapter>("Slot " + n + " View Comp");
            // The main editor's current resolution, so that the slot's view is drawn at the same
            // scale. It stays empty without a main builder, and the new GUI then keeps its own.
            const std::string resolution =
                HasUIBuilder(0) ? mSlotBuilders[0]->GetCurrentResolution() : std::string();
            mSlotBuilders[slot].reset();
            JucedUIBuilder& builder = CreateUIBuilderForSlot(slot, instrumentName, adapter.get());
            builder.SetPerformanceRecorder(&GetPerformanceManager());
            builder.RegisterViewComponent(mRootViewComp.get());
            builder.SetHosted(true);
            builder.GetShared().SetResourcesFolder(folder);
            builder.SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
            (void)resourceCheck; // the resource-name check of the image and font managers
            result = builder.BuildUI(path, instrumentName, std::string(), true, nullptr);
            if (result)
            {
                // The resolution comes before the sizes are read: it can change the adapter's
                // size, and the container takes over that size.
                if (!resolution.empty())
                {
                    builder.SetResolution(resolution);
                }
                container->setSize(adapter->getWidth(), adapter->getHeight());
                adapter->setBounds(0, 0, container->getWidth(), container->getHeight());
            }

            // The slot GUI's specific toolbar into the main GUI.
            SmartComponent* toolbar = builder.FindRegisteredComponent("Toolbar_Specific");
            // This toolbar is the one piece a slot GUI must have. The bottom toolbar and the
            // settings panel may be missing without making the build fail.
            if (toolbar == nullptr)
            {
                CLog::Log(kGui, LogLevel::Error, "Cannot find Toolbar_Specific component on slot ",
                          slot);
                result = false;
            }
            else
            {
                SmartComponent* toolbarFile = builder.FindRegisteredComponent("toolbarfile");
                SmartComponent* target =
                    mRootViewComp->FindChildByName("Slot " + n + " Toolbar_Specific", true);
                // All three are needed for the move. If one is missing the toolbar stays where the
                // slot GUI put it, and the result is not changed by that.
                if (toolbarFile != nullptr && SmartParent(*toolbar) != nullptr && target != nullptr)
                {
                    if (!MoveToolbar(*toolbar, *target, "Error when loading specific toolbar - w:"))
                    {
                        result = false;
                    }
                    RecolourToolbar(
                        builder, *toolbar,
                        mRootViewComp->FindChildByName("Close Instrument View " + n, true));
                    // The specific part now sits in the main editor, so what remains of the slot's
                    // own toolbar is hidden.
                    toolbarFile->HideComponent();
                }
            }

            // The specific bottom toolbar.
            SmartComponent* bottomFile = builder.FindRegisteredComponent("bottomtoolbarfile");
            SmartComponent* bottomBackground = builder.FindRegisteredComponent("Toolbar_bottom_BG");
            SmartComponent* bottomTarget =
                mRootViewComp->FindChildByName("Slot " + n + " Toolbar_bottom_Specific", true);
            if (bottomFile != nullptr && bottomBackground != nullptr && bottomTarget != nullptr)
            {
                if (SmartComponent* bottom =
                        bottomBackground->FindChildByName("Toolbar_bottom_Specific", false))
                {
                    if (!MoveToolbar(*bottom, *bottomTarget,
                                     "Error when loading specific bottom toolbar - w:"))
                    {
                        result = false;
                    }
                }
                // Hidden even when no specific part was found inside it, since the main editor
                // shows its own bottom toolbar.
                bottomFile->HideComponent();
            }

            // The settings panel.
            SmartComponent* fixed = builder.FindRegisteredComponent("Settings_Content_Fixed");
            SmartComponent* settingsTarget =
                mRootViewComp->FindChildByName("Settings Slot " + n + " Content", true);
            SmartComponent* panel =
                fixed != nullptr ? fixed->FindChildByName("settingsPanel", false) : nullptr;
            if (panel != nullptr && settingsTarget != nullptr)
            {
                // The two sizes depend on each other crosswise: the target takes its height from
                // the panel, then the panel takes its width from the target. A target 300 wide and
                // a panel 180 high both end up 300 by 180.
                settingsTarget->SetHeight(panel->getHeight());
                panel->setBounds(0, 0, settingsTarget->getWidth(), panel->getHeight());
                panel->setVisible(true);
                Reparent(*panel, *fixed, *settingsTarget);
                if (SmartComponent* mainPanel =
                        mRootViewComp->FindChildByName("settingsPanel", true))
                {
                    // The slot's section has a new height, so the enclosing panel has to place its
                    // sections again.
                    mainPanel->LayoutChildren();
                }
                settingsTarget->LayoutChildren();
            }

            BaseViewOpenGLAdapter* view = adapter.get();
            view->setVisible(true);
            container->addChildComponent(*view);
            // Ownership passes to the container here, which is why the plain pointer was taken
            // beforehand and is used from now on. Until this line an exception destroys the
            // adapter with the unique_ptr.
            container->AddSmartChild(adapter.release());
            // Sent once the widgets hang in the tree, so that they start out with the current
            // parameter values.
            NotifyAllParametersOfSlot(slot, ChangeSource::kController);
            view->NotifyChildrenUpdated();
            SetSlotGuiVisible(slot, true);
            if (const auto visible =
                    GetReservedInternalParamId(InternalParamNames::kSystemGuiVisible, slot))
            {
                // Mirrors the visible state in a parameter; UnloadSlotUI sets the same one back to
                // 0.
                SetParamValue(ChangeSource::kController, *visible, ParamValue(1.0f));
            }
        }
    }
    catch (const std::exception& e)
    {
        CLog::Log(kGui, LogLevel::Error, "Building the view of slot ", slot, " failed: ", e.what());
        result = false;
    }
    // Outside the try block, so the earlier resources folder comes back after a failed build too.
    resources.AddNewResourcesPath(previousResources);
    record.mGuiBuilding = false;
    return result;
}

void BaseController::UnloadSlotUI(uint32_t slot, bool notify)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    // Cleared even when there is no root view. ReloadSlotGUI compares against this name, and a
    // stale one would make it skip the build the slot needs.
    mSlotLoadedInstruments[slot].clear();
    if (mRootViewComp == nullptr)
    {
        return;
    }
    const std::string n = SlotText(slot);
    if (JucedUIBuilder* builder = mSlotBuilders[slot].get())
    {
        // Undoes one move made by BuildSlotUI. The pieces must return to the slot's own GUI before
        // that is deleted, or they would stay behind in the main editor. A piece that is not in
        // its container, or whose home is not registered, is left where it is.
        auto putBack = [this, builder](const std::string& piece, const std::string& containerName,
                                       const std::string& home)
        {
            SmartComponent* container = mRootViewComp->FindChildByName(containerName, true);
            SmartComponent* destination = builder->FindRegisteredComponent(home);
            SmartComponent* moved =
                container != nullptr ? container->FindChildByName(piece, false) : nullptr;
            if (moved != nullptr && destination != nullptr)
            {
                Reparent(*moved, *container, *destination);
            }
        };
        putBack("Toolbar_Specific", "Slot " + n + " Toolbar_Specific", "toolbarfile");
        putBack("Toolbar_bottom_Specific", "Slot " + n + " Toolbar_bottom_Specific",
                "bottomtoolbarfile");
        putBack("settingsPanel", "Settings Slot " + n + " Content", "Settings_Content_Fixed");
        // Done while the builder is still alive, because the connections to drop are identified by
        // it.
        mRootViewComp->DisconnectBuilderConnections(*builder);
    }
    if (SmartComponent* container = mRootViewComp->FindChildByName("Slot " + n + " View", true))
    {
        // OpenGL objects can be freed only while their context is current on the calling thread,
        // so the context is made active around the closing call and let go afterwards. An
        // unattached context has nothing to free.
        if (juce::OpenGLContext* context = mRootViewComp->GetOpenGLContext();
            context != nullptr && context->isAttached())
        {
            context->makeActive();
            container->OpenGLContextClosing();
            juce::OpenGLContext::deactivateCurrentContext();
        }
        // From here on the registered components can no longer be looked up, so the moves back and
        // the disconnection must stay above this line.
        mSlotBuilders[slot].reset();
        container->DeleteAllSmartChildren();
    }
    if (JuceKestavoLib::KestavoImageManager::HasInstance())
    {
        JuceKestavoLib::KestavoImageManager::GetInstance().Clear();
    }
    // Comes after the widgets are deleted: JUCE drops just those cached images that nobody refers
    // to any more, and the widgets would still have held theirs.
    juce::ImageCache::releaseUnusedImages();
    SetSlotGuiVisible(slot, false);
    // Without notify, or during shutdown, the view goes but the parameter keeps its last value.
    if (notify && !IsTerminating())
    {
        if (const auto visible =
                GetReservedInternalParamId(InternalParamNames::kSystemGuiVisible, slot))
        {
            SetParamValue(ChangeSource::kController, *visible, ParamValue(0.0f));
        }
    }
}

// Brings the view of slot 1 or 2 in line with the instrument its preset part now holds. It
// rebuilds on a change of name, and tells the root view the outcome in either case.
void BaseController::ReloadSlotGUI(uint32_t slot)
{
    if (slot != 1 && slot != 2)
    {
        return;
    }
    // Parts count from 0 and these slots from 1: slot 1 shows part 0, slot 2 shows part 1.
    const std::optional<int32_t> instrument =
        GetMultiPresetPartInstrument(static_cast<int32_t>(slot) - 1);
    // An absent instrument or id 0 leaves the slot's present view alone; removing it is up to
    // UnloadSlotUI.
    if (!instrument || *instrument == 0 || mRootViewComp == nullptr)
    {
        return;
    }
    const std::string name =
        JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(*instrument), true);
    const bool changed = name != mSlotLoadedInstruments[slot];
    mRootViewComp->EmitCurrentSlotEdited(static_cast<int>(slot));
    // This can throw without a browser controller, and it runs before the unload, so the old view
    // survives in that case.
    const std::string browserName = GetBrowserInstrumentName(*instrument);
    bool failed = false;
    if (changed)
    {
        UnloadSlotUI(slot, true);
        mRootViewComp->SetCurrentGuiVariation(browserName);
        // Lets the splash image show before the build holds the message thread.
        if (juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
            manager != nullptr && manager->isThisTheMessageThread())
        {
            // The loop dispatches every pending message and not just the repaint, so other
            // handlers can run between the unload and the build.
            manager->runDispatchLoopUntil(kSplashDelayMs);
        }
        // The name is recorded after a successful build only. A failed one leaves it empty, so the
        // next call tries again.
        if (BuildSlotUI(slot, name, false, false))
        {
            mSlotLoadedInstruments[slot] = name;
        }
        else
        {
            CLog::Log(kGui, LogLevel::Error, "Building gui failed for ", name);
            // Removes what a failed build may have left attached.
            UnloadSlotUI(slot, true);
            failed = true;
        }
    }
    // Sent for an unchanged instrument and after a failure as well, so a listener waiting for the
    // end of loading is released. The failure is reported last, after the variation is reset.
    mRootViewComp->EmitSlotLoaded();
    mRootViewComp->SetCurrentGuiVariation(std::string());
    if (failed)
    {
        mRootViewComp->EmitCurrentGuiBuildInvalid();
    }
}

// Starts at 1: slot 0 holds the builder of the main editor, which is not touched here.
void BaseController::UnloadSecondarySlotUIs()
{
    for (uint32_t slot = 1; slot < kSlotCount; ++slot)
    {
        if (mSlotBuilders[slot] != nullptr)
        {
            UnloadSlotUI(slot, true);
        }
        // UnloadSlotUI keeps the builder when there is no root view or no container for the slot,
        // so it is dropped here in those cases too.
        mSlotBuilders[slot].reset();
    }
}
} // namespace Kestavo::ZuzevuvEda
