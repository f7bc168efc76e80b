/*
 * Builds the components that the whole interface shares, such as tooltip managers, the message
 * manager, the colour selector and sample memories, from the children of one XML node.
 * BuildSharedComponentsNode first drops what an earlier build left, then sends each element to
 * BuildSharedComponent, which makes the object through makers supplied by mCreators. The builder
 * holds the objects in mSharedComponents while mShared keeps plain pointers to several of them, so
 * the two must change together. The message manager is special: PlaceMessageManager later hands it
 * over to a parent component.
 */
#include "CException.h"
#include "DeclarativeUI/builder/BuilderSharedComponents.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Utils/XMLUtils.h"
#include "performance/ScopedTimer.h"

#include <limits>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr const char* kMessageManagerName = "Message Manager";

// Used for a tag that nobody handles as well as for a known tag whose maker is absent or returned
// nothing.
[[noreturn]] void ThrowNotExisting(const std::string& tag)
{
    KESTAVO_THROW("sharedcomponent - Node not existing " + tag);
}
} // namespace

bool UIBuilder::BuildSharedComponentsNode(const XmlNode* node)
{
    const Performance::ScopedTimer timer("UIBuilder::BuildSharedComponentsNode",
                                         mPerformanceRecorder, LogLevel::Info);
    BuilderSharedComponents& owned = *mSharedComponents;
    // The tooltip managers show in the message manager: they go first.
    owned.mParamTooltipManager.reset();
    mShared.SetParamTooltipManager(nullptr);
    owned.mTextTooltipManager.reset();
    owned.mTextTooltipInWindow = false;
    mShared.SetTooltipManager(nullptr);
    // A message manager that an earlier build placed belongs to its parent now; only one the
    // builder still holds is deleted.
    owned.mMessageManager.reset();
    mShared.SetMessageManager(nullptr);
    owned.mMessageManagerParent.clear();
    owned.mColorSelector.reset();
    // A null node is valid and leaves the managers and the selector cleared above absent.
    if (node != nullptr)
    {
        BuildArrayNodesWithCallback(
            node, mShared, [this](const XmlNode* element) { BuildSharedComponent(element); }, 0);
    }
    return true;
}

// Handles one element by its tag name. Tags unknown here are offered to
// BuildCustomSharedComponent, and an error is thrown if that declines too. The style and template
// tags are passed on to the same loaders that the style section uses.
void UIBuilder::BuildSharedComponent(const XmlNode* node)
{
    const std::string tag(node->name(), node->name_size());
    // The tag is recorded before anything is built, so it is noted even if the build of this
    // element then fails.
    if (mShared.IsRecordingUsedComponents())
    {
        mShared.RecordUsedComponent(tag);
    }
    BuilderSharedComponents& owned = *mSharedComponents;
    const SharedComponentMakers& makers = mCreators.GetSharedMakers();
    if (tag == "text_tooltip")
    {
        if (!makers.mTextTooltipManager)
        {
            ThrowNotExisting(tag);
        }
        // A null argument makes the tooltip manager without a message manager; the messagemanager
        // branch passes one instead.
        std::unique_ptr<ISmartComponentListener> manager = makers.mTextTooltipManager(nullptr);
        // mShared gets the new pointer before the assignment below deletes a previous manager, so
        // it does not point to a deleted object in between.
        mShared.SetTooltipManager(manager.get());
        owned.mTextTooltipManager = std::move(manager);
        // Set only if the maker really returned a manager; a later messagemanager element is
        // refused on the strength of this flag.
        owned.mTextTooltipInWindow = owned.mTextTooltipManager != nullptr;
    }
    else if (tag == "messagemanager")
    {
        if (owned.mTextTooltipInWindow)
        {
            KESTAVO_THROW("Can't have both \"text_tooltip\" and \"messagemanager\".");
        }
        if (!makers.mMessageManager)
        {
            ThrowNotExisting(tag);
        }
        const std::string name = kMessageManagerName;
        // The new manager is made and checked before the old one is touched, so a failure here
        // leaves the existing managers in place.
        std::unique_ptr<SmartComponent> manager = makers.mMessageManager(
            MessageManagerRequest{node, name, mShared, mRootComponent, mShared.IsHosted()});
        if (manager == nullptr)
        {
            ThrowNotExisting(tag);
        }
        // The tooltip managers of the message manager being replaced go with it.
        owned.mParamTooltipManager.reset();
        mShared.SetParamTooltipManager(nullptr);
        owned.mTextTooltipManager.reset();
        mShared.SetTooltipManager(nullptr);
        // Deletes a manager still held from an earlier element. One that was already placed is not
        // affected, because PlaceMessageManager left this pointer null.
        owned.mMessageManager = std::move(manager);
        SmartComponent& messageManager = *owned.mMessageManager;
        mShared.SetMessageManager(&messageManager);
        Register(kMessageManagerName, &messageManager);
        // The parent named for a replaced message manager is not this one's.
        owned.mMessageManagerParent.clear();
        if (const XmlAttribute* parent = FindAttribute(node, "parent"))
        {
            // Only the name is stored, since the parent component may not exist yet;
            // PlaceMessageManager looks it up.
            owned.mMessageManagerParent = AttributeText(parent);
        }
        // Both tooltip managers are tied to the new message manager, so they are made after it.
        // Each is optional, and a missing maker is no error here.
        if (makers.mParamTooltipManager)
        {
            owned.mParamTooltipManager = makers.mParamTooltipManager(messageManager);
            mShared.SetParamTooltipManager(owned.mParamTooltipManager.get());
        }
        if (makers.mTextTooltipManager)
        {
            owned.mTextTooltipManager = makers.mTextTooltipManager(&messageManager);
            mShared.SetTooltipManager(owned.mTextTooltipManager.get());
        }
    }
    else if (tag == "color_selector")
    {
        // The old selector window is deleted before its replacement is created, so the two never
        // exist side by side.
        owned.mColorSelector.reset();
        auto selector = std::make_unique<ColorSelector>("Color Selector",
                                                        juce::ColourSelector::showColourAtTop |
                                                            juce::ColourSelector::showSliders |
                                                            juce::ColourSelector::showColourspace);
        selector->AddSwatch(0xFFFF0000u, "MyColor");
        // The inner selector is a part of the window object itself, so the window must not delete
        // it as its content.
        selector->setContentNonOwned(&selector->GetSelector(), true);
        selector->setResizable(true, true);
        // Comes after setting the content, which would otherwise leave the window at the content's
        // own size.
        selector->setSize(400, 200);
        selector->setVisible(true);
        selector->ShowCurrentSwatch();
        owned.mColorSelector = std::move(selector);
    }
    else if (tag == "predef-xml-file")
    {
        LoadPredefXmlFile(node);
    }
    else if (tag == "predefined-style")
    {
        AddPredefinedStyle(node);
    }
    else if (tag == "template-xml-file")
    {
        LoadTemplateXmlFile(node);
    }
    else if (tag == "dialog_midi_assign")
    {
    }
    else if (tag == "multi_sample_memory" || tag == "swappable_sample_memory")
    {
        const auto& maker = tag == "multi_sample_memory" ? makers.mMultiSampleMemory
                                                         : makers.mSwappableSampleMemory;
        if (!maker)
        {
            ThrowNotExisting(tag);
        }
        // A maker may return null, and the element then adds nothing. Otherwise mShared gets the
        // name and signals first, since the pointer is moved into the list afterwards.
        if (std::shared_ptr<ISampleMemory> memory = maker(node, mShared))
        {
            mShared.AddSampleMemory(memory->GetMemoryName(), memory->GetMemorySignals());
            owned.mSampleMemories.push_back(std::move(memory));
        }
    }
    else if (!BuildCustomSharedComponent(node))
    {
        ThrowNotExisting(tag);
    }
}

// Finds the memory that a node refers to through its memory-index attribute, set on the node or in
// its style. The result is null without the attribute or without a match; with equal indexes the
// first memory added wins.
std::shared_ptr<ISampleMemory> UIBuilder::FindSampleMemory(const XmlNode* node) const
{
    const XmlAttribute* attribute =
        GetAttributeFromNodeOrStyle("memory-index", node, mShared.GetPredefinedStyle(node));
    if (attribute == nullptr)
    {
        return nullptr;
    }
    // The attribute may be an expression over the numeric constants, not just a plain number.
    const auto index = JuceKestavoLib::Detail::ConvertChecked<int32_t>(
        JuceKestavoLib::Detail::EvaluateAttribute(attribute, &mShared.GetDoubleConstants()),
        std::numeric_limits<int32_t>::max(), "memory-index", "");
    for (const std::shared_ptr<ISampleMemory>& memory : mSharedComponents->mSampleMemories)
    {
        if (memory->GetMemoryIndex() == index)
        {
            return memory;
        }
    }
    return nullptr;
}

// Moves the message manager from the builder to its parent in the component tree, which is the
// root unless a name was given. It has to run when the named parent exists. A second call finds
// nothing to place and returns.
void UIBuilder::PlaceMessageManager()
{
    BuilderSharedComponents& owned = *mSharedComponents;
    if (owned.mMessageManager == nullptr)
    {
        return;
    }
    SmartComponent* parent = mRootComponent;
    if (!owned.mMessageManagerParent.empty())
    {
        parent = mShared.FindComponent(owned.mMessageManagerParent);
        if (parent == nullptr)
        {
            KESTAVO_THROW("Couldn't find component " + owned.mMessageManagerParent +
                          " (parent of messagemanager)");
        }
    }
    // Ownership leaves the builder here, after the parent lookup that may throw, so a failed
    // lookup does not leak the manager. From now on GetOwnedMessageManager returns null.
    SmartComponent* manager = owned.mMessageManager.release();
    // addChildComponent does not make a component visible by itself, hence the explicit call.
    manager->setVisible(true);
    // An order of -1 puts the manager in front of the parent's present children.
    parent->addChildComponent(manager, -1);
    parent->AddSmartChild(manager);
    manager->UpdateAfterChildrenLoading();
}

SmartComponent* UIBuilder::GetOwnedMessageManager() const
{
    return mSharedComponents->mMessageManager.get();
}

const std::string& UIBuilder::GetMessageManagerParentName() const
{
    return mSharedComponents->mMessageManagerParent;
}

ISmartComponentListener* UIBuilder::GetTextTooltipManager() const
{
    return mSharedComponents->mTextTooltipManager.get();
}

ParamTooltipManager* UIBuilder::GetOwnedParamTooltipManager() const
{
    return mSharedComponents->mParamTooltipManager.get();
}

ColorSelector* UIBuilder::GetColorSelector() const
{
    return mSharedComponents->mColorSelector.get();
}

const std::vector<std::shared_ptr<ISampleMemory>>& UIBuilder::GetSampleMemories() const
{
    return mSharedComponents->mSampleMemories;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
