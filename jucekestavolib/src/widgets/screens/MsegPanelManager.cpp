/*
 * Switches between two panels, and between the preset components paired with them, by the on/off
 * flag of the envelope a selector parameter picks. Create resolves the named components and
 * registers the manager as their listener, so the component lists hold either live pointers or
 * null. A parameter change enters through UpdateViewFromModel, and FollowParameter turns its id
 * into a position in mParamIds: position 0 is the selector and position p the flag of envelope p -
 * 1. ShowPanel then applies the result. onAllGUILoaded sends the selector through the same path to
 * set the first state.
 */
#include "widgets/screens/MsegPanelManager.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/screens/MsegParamIds.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// A decimal integer as the C library reads it (no digits: 0), clamped to 0 .. int max.
int32_t EnvelopeCountOf(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(
        std::clamp<long long>(value, 0, std::numeric_limits<int32_t>::max()));
}

// Called from the constructor's initializer list, so a wrong count throws before the base class
// gets the ids. Three envelopes need 4 ids; a count of -2 is taken as 0 and needs 1. The list is
// thus never empty, which onAllGUILoaded relies on.
const std::vector<int32_t>& CheckedIds(const std::vector<int32_t>& ids, int32_t envelopes)
{
    // The sum is made in 64 bits because a count of int max plus one would overflow 32.
    const int64_t expected = static_cast<int64_t>(std::max(envelopes, 0)) + 1;
    if (static_cast<int64_t>(ids.size()) != expected)
    {
        KESTAVO_THROW("[Envelope Panel Manager] Wrong number of parameters, expected : " +
                      std::to_string(expected) + ", actual : " + std::to_string(ids.size()));
    }
    return ids;
}

// A missing builder, a missing root, an empty name and an unknown name all end in the same
// exception, so the returned reference is to a component that was found.
SmartComponent& FindUnderRoot(const std::string& name, const DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    SmartComponent* root = builder != nullptr ? builder->GetRootComponent() : nullptr;
    SmartComponent* found =
        root != nullptr && !name.empty() ? root->FindChildByName(name, true) : nullptr;
    if (found == nullptr)
    {
        KESTAVO_THROW("[Mseg Panel Manager] Component " + name + " does not exist.");
    }
    return *found;
}

// Null is accepted because a deleted component leaves a null entry in the lists.
void ShowOrHide(SmartComponent* component, bool shown)
{
    if (component != nullptr)
    {
        component->ShowOrHide(shown ? 1 : 0);
    }
}
} // namespace

MsegPanelManager::MsegPanelManager(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& ids, int32_t envelopeCount)
    : IViewControlled(generator, CheckedIds(ids, envelopeCount), nullptr)
    , ISmartComponentListener(name)
    , mEnvelopeCount(std::max(envelopeCount, 0))
    , mParamIds(ids)
{
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
MsegPanelManager::Create(const XmlNode* node, const std::string& name,
                         DeclarativeUI::SShared& shared)
{
    const std::vector<int32_t> ids = ReadIds(node, name, shared);
    const XmlAttribute* count =
        GetAttributeFromNodeOrStyle("nb-envs", node, shared.GetPredefinedStyle(node));
    // "8" gives 8, while "abc" and "-3" give 0; with 0 the constructor accepts the selector id
    // alone.
    const int32_t envelopes = count != nullptr ? EnvelopeCountOf(AttributeText(count)) : 0;
    auto manager = std::make_unique<MsegPanelManager>(
        name, shared.GetParameterControllerGenerator(), ids, envelopes);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are nodes too and are passed over.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string tag(child->name(), child->name_size());
        if (tag != "panel" && tag != "presets")
        {
            continue;
        }
        const XmlAttribute* childName = FindAttribute(child, "name");
        if (childName == nullptr)
        {
            KESTAVO_THROW("[Mseg Panel Manager] " + name + ": a " + tag + " element needs a name.");
        }
        SmartComponent& component = FindUnderRoot(AttributeText(childName), shared);
        if (tag == "panel")
        {
            manager->AddPanel(component);
        }
        else
        {
            manager->AddPresets(component);
        }
    }
    return manager;
}

// The order of the calls gives the panel number: the first panel shows for a flag that is off, the
// second for one that is on.
void MsegPanelManager::AddPanel(SmartComponent& panel)
{
    if (mPanels.size() >= kMaxPanels)
    {
        KESTAVO_THROW(std::string("[Envelope Panel Manager] Trying to have more than 2 panels."));
    }
    mPanels.push_back(&panel);
    panel.AddListener(this);
}

void MsegPanelManager::AddPresets(SmartComponent& presets)
{
    if (mPresets.size() >= kMaxPanels)
    {
        KESTAVO_THROW(std::string("[Envelope Panel Manager] Trying to have more than 2 presets."));
    }
    mPresets.push_back(&presets);
    presets.AddListener(this);
}

// The entry becomes null instead of being erased, so the other component keeps its index and the
// size stays 2. After panel 0 is deleted, ShowPanel(1) still shows panel 1.
void MsegPanelManager::onSmartComponentDeleted(SmartComponent* component)
{
    for (std::vector<SmartComponent*>* list : {&mPanels, &mPresets})
    {
        std::replace(list->begin(), list->end(), component, static_cast<SmartComponent*>(nullptr));
    }
}

void MsegPanelManager::ShowPanel(int32_t which)
{
    if (mPanels.size() != kMaxPanels)
    {
        return;
    }
    // Copies: showing and hiding tells listeners, which may delete components.
    const std::vector<SmartComponent*> panels = mPanels;
    const std::vector<SmartComponent*> presets = mPresets;
    for (size_t i = 0; i < kMaxPanels; ++i)
    {
        const bool shown = static_cast<int32_t>(i) == which;
        ShowOrHide(panels[i], shown);
        // The presets may be fewer than the panels: a single preset component shows with panel 0
        // and hides with panel 1.
        if (i < presets.size())
        {
            ShowOrHide(presets[i], shown);
        }
    }
    mCurrentPanel = which;
}

bool MsegPanelManager::FlagAt(size_t position)
{
    return GetControllerChecked(position).GetValue() > 0.0f;
}

void MsegPanelManager::UpdateViewFromModel(int32_t id)
{
    // Parameter changes arrive from the host and the engine: a parameter without controller is
    // logged, never thrown at them.
    try
    {
        FollowParameter(id);
    }
    catch (const CException& error)
    {
        CLog::Log("gui", LogLevel::Error, "[Mseg Panel Manager] ", GetListenerName(), ": ",
                  error.what());
    }
}

void MsegPanelManager::FollowParameter(int32_t id)
{
    // Ids outside the list end here without effect.
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), id);
    if (found == mParamIds.end())
    {
        return;
    }
    const auto position = static_cast<size_t>(found - mParamIds.begin());
    if (position == 0)
    {
        const size_t item = GetControllerChecked(0).GetItemIndex();
        // Item 3 selects envelope 2 and item 0 gives -1, which matches no flag in the test further
        // down. The minimum is taken before the cast so that a huge index cannot turn negative.
        mSelectedEnvelope =
            static_cast<int32_t>(std::min<size_t>(item, std::numeric_limits<int32_t>::max())) - 1;
        // The selected envelope's flag sits at the selector's item index; an item beyond the
        // envelopes (or item 0) names no flag and shows nothing.
        if (item >= 1 && item < mParamIds.size())
        {
            ShowPanel(FlagAt(item) ? 1 : 0);
        }
        return;
    }
    // The flag at position 3 belongs to envelope 2; a change to the flag of an envelope that is
    // not selected leaves the panels alone.
    if (static_cast<int64_t>(position) - 1 != mSelectedEnvelope)
    {
        return;
    }
    ShowPanel(FlagAt(position) ? 1 : 0);
}

void MsegPanelManager::onAllGUILoaded()
{
    UpdateViewFromModel(mParamIds.front());
}
} // namespace Kestavo::JuceKestavoLib
