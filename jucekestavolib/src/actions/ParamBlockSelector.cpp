#include "actions/ParamBlockSelector.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"
#include "actions/ParamBlockTemplate.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{

std::vector<std::string> SplitTemplates(const std::string& text)
{
    // Untrimmed pieces; an empty one between commas is a template (without the macro).
    std::vector<std::string> pieces;
    size_t begin = 0;
    while (begin < text.size())
    {
        const size_t comma = text.find(',', begin);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        pieces.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return pieces;
}
} // namespace

ParamBlockSelector::ParamBlockSelector(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       int32_t paramId, std::vector<Series> blocks,
                                       bool firstItemIsNone, bool ignoreOutside)
    : ISmartComponentListener(name)
    , IViewControlled(generator, paramId, nullptr)
    , mBlocks(std::move(blocks))
    , mSelectorParamId(paramId)
    , mFirstItemIsNone(firstItemIsNone)
    , mIgnoreOutsideBlockRange(ignoreOutside)
{
    const int64_t items = GetController(paramId).GetValueCount();
    for (const Series& series : mBlocks)
    {
        // In 64 bits: the product of two 32-bit values never wraps here.
        if (items * static_cast<int64_t>(series.mStride) > ActionHelpers::kMaxId)
        {
            KESTAVO_THROW(name + ": Block size is way too big, there must be a problem in the "
                                 "parameters you gave.");
        }
    }
    RegisterSignal("BlockUpdated", &mBlockUpdated);
    RegisterSignal("BlockUpdating", &mBlockUpdating);
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ParamBlockSelector::Create(const XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t paramId = DeclarativeUI::ControlledParamId(attributes);
    if (paramId == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    const int32_t startValue = ReadOptionalNumberAttribute<int32_t>(
        "start-value", node, nullptr, 1, std::numeric_limits<int32_t>::max(), &constants);
    if (startValue < 0)
    {
        KESTAVO_THROW(name + ": invalid start value.");
    }
    if (startValue > 8)
    {
        KESTAVO_THROW(name + ": can't have a start value greater than 8 (the code needs to be "
                             "changed).");
    }
    std::vector<std::string> templates;
    for (const XmlAttribute* attribute = node->first_attribute("block-start-param");
         attribute != nullptr; attribute = attribute->next_attribute("block-start-param"))
    {
        for (std::string& piece : SplitTemplates(AttributeText(attribute)))
        {
            templates.push_back(std::move(piece));
        }
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element && ActionHelpers::TagOf(child) == "block")
        {
            const XmlAttribute* attribute = FindAttribute(child, "block-start-param");
            if (attribute == nullptr)
            {
                ThrowRequiredAttribute("block-start-param", name);
            }
            templates.push_back(AttributeText(attribute));
        }
    }
    if (templates.empty())
    {
        KESTAVO_THROW(name + ": param_block_selector needs at least one block-start-param "
                             "attribute.");
    }
    const bool firstItemIsNone =
        ReadBoolAttribute("param-first-item-none", node, nullptr, false, constants);
    const bool ignoreOutside =
        ReadBoolAttribute("ignore-params-outside-block-range", node, nullptr, false, constants);
    std::vector<Series> blocks;
    const char first = static_cast<char>('0' + startValue);
    for (const std::string& text : templates)
    {
        const BlockTemplateIds ids = ResolveBlockTemplate(name, "param_block_selector", shared,
                                                          text, first, first + 1, true);
        blocks.push_back({ids.mFirst, ids.mSecond - ids.mFirst});
    }
    auto selector = std::make_unique<ParamBlockSelector>(
        name, shared.GetParameterControllerGenerator(), paramId, std::move(blocks), firstItemIsNone,
        ignoreOutside);
    const int32_t maxBlock = ReadOptionalNumberAttribute<int32_t>(
        "max-block", node, nullptr, 0, std::numeric_limits<int32_t>::max(), &constants);
    if (maxBlock > 0)
    {
        selector->mMaxIndex = maxBlock - 1;
    }
    selector->AddTargetsFromNode(node, shared);
    return selector;
}

void ParamBlockSelector::AddTargetsFromNode(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string& name = GetListenerName();
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            if (child->type() != rapidxml::node_element)
            {
                return;
            }
            const std::string tag = ActionHelpers::TagOf(child);
            if (tag == "smartcomponent")
            {
                const std::string title = shared.GetRequiredAttribute("title", child, nullptr, "");
                DeclarativeUI::SmartComponent* component = shared.FindComponent(title);
                if (component == nullptr)
                {
                    KESTAVO_THROW(name + ": smartcomponent " + title + " not found.");
                }
                const bool withChildren = ReadBoolAttribute("include-children", child, nullptr,
                                                            false, shared.GetDoubleConstants());
                std::set<std::string, std::less<>> excluded;
                for (const XmlAttribute* exclude = child->first_attribute("exclude");
                     exclude != nullptr; exclude = exclude->next_attribute("exclude"))
                {
                    for (const std::string& piece :
                         SplitString(shared.SubstituteConstants(AttributeText(exclude)), ","))
                    {
                        excluded.insert(shared.SubstituteConstants(piece));
                    }
                }
                if (!withChildren && FindAttribute(child, "exclude") != nullptr)
                {
                    KESTAVO_THROW(name + ": exclude is accepted only if include-children is true");
                }
                auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(component);
                if (!withChildren)
                {
                    if (view == nullptr)
                    {
                        KESTAVO_THROW(name + ": if include-children is false, smartcomponent \"" +
                                      title + "\" must be a IViewControlled.");
                    }
                    AddTarget(title, *view);
                    return;
                }
                if (view != nullptr)
                {
                    AddTarget(title, *view);
                }
                AddChildTargets(*component, excluded);
            }
            else if (tag == "action")
            {
                const std::string title = shared.GetRequiredAttribute("title", child, nullptr, "");
                DeclarativeUI::ISmartComponentListener* action = shared.FindAction(title);
                if (action == nullptr)
                {
                    KESTAVO_THROW(name + ": action " + title + " not found.");
                }
                auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(action);
                if (view == nullptr)
                {
                    KESTAVO_THROW(name + ": action \"" + title + "\" is not a IViewControlled.");
                }
                if (FindAttribute(child, "include-children") != nullptr)
                {
                    KESTAVO_THROW(name + ": include-children is not accepted on actions.");
                }
                AddTarget(title, *view);
            }
        },
        0);
}

void ParamBlockSelector::AddChildTargets(DeclarativeUI::SmartComponent& component,
                                         const std::set<std::string, std::less<>>& excluded)
{
    for (const DeclarativeUI::SmartChildEntry& entry : component.GetChildEntries())
    {
        if (entry.mChild == nullptr || excluded.count(entry.mName) != 0)
        {
            continue;
        }
        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(entry.mChild.get()))
        {
            AddTarget(entry.mName, *view);
        }
        AddChildTargets(*entry.mChild, excluded);
    }
}

std::string ParamBlockSelector::RangesText()
{
    std::string text;
    DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    const auto nameOf = [generator](int64_t id)
    {
        if (generator == nullptr || id < 0 || id > ActionHelpers::kMaxId)
        {
            return std::string();
        }
        const auto controller = generator->CreateParameterController(static_cast<uint32_t>(id));
        return controller != nullptr ? controller->GetName() : std::string();
    };
    for (size_t i = 0; i < mBlocks.size(); ++i)
    {
        const int64_t first = mBlocks[i].mFirstParamId;
        const int64_t second = first + mBlocks[i].mStride;
        text += (i == 0 ? "" : "  or ") + std::string("between ") + nameOf(first) + " (id " +
                std::to_string(first) + ") and " + nameOf(second) + " (id " +
                std::to_string(second) + ").\n";
    }
    return text;
}

void ParamBlockSelector::AddTarget(const std::string& viewName,
                                   DeclarativeUI::IViewControlled& view)
{
    BlockTarget target;
    target.mView = &view;
    for (size_t e = 0; e < view.GetEntryCount(); ++e)
    {
        const int32_t id = view.GetEntry(e).mParamId;
        int32_t found = -1;
        for (size_t s = 0; s < mBlocks.size(); ++s)
        {
            const int64_t first = mBlocks[s].mFirstParamId;
            if (id != -1 && id >= first && id < first + mBlocks[s].mStride)
            {
                if (found != -1)
                {
                    KESTAVO_THROW(GetListenerName() +
                                  ": blocks managed by the same param_block_selector can't "
                                  "overlap !");
                }
                found = static_cast<int32_t>(s);
            }
        }
        if (found == -1 && id != -1 && !mIgnoreOutsideBlockRange)
        {
            KESTAVO_THROW("ParamBlockSelector '" + GetListenerName() +
                          "': Bad parameter in target \"" + viewName + "\":\n  Got param " +
                          view.GetParamName(id) + " (id " + std::to_string(id) +
                          ").\n  But expected a param " + RangesText() +
                          "  You might want to add \"" + viewName +
                          "\" to the exclude list, or check the block-start-param attributes.\n");
        }
        target.mSeries.push_back(found);
        target.mInBlock.push_back(found != -1);
    }
    mTargets.push_back(std::move(target));
}

void ParamBlockSelector::SelectBlock(int32_t index)
{
    Emit(&mBlockUpdating, 1);
    for (BlockTarget& target : mTargets)
    {
        for (size_t e = 0; e < target.mView->GetEntryCount() && e < target.mSeries.size(); ++e)
        {
            const int32_t id = target.mView->GetEntry(e).mParamId;
            if (id == -1 || !target.mInBlock[e])
            {
                continue;
            }
            const int64_t shifted =
                id + (static_cast<int64_t>(index) - mCurrentIndex) *
                         mBlocks[static_cast<size_t>(target.mSeries[e])].mStride;
            if (shifted < 0 || shifted > ActionHelpers::kMaxId)
            {
                CLog::Log("gui", LogLevel::Error, "[ParamBlockSelector] ", GetListenerName(),
                          ": block ", index, " puts parameter ", id, " out of the id range (",
                          shifted, "); left bound to ", id);
                continue;
            }
            target.mView->SetParamIdForIndex(e, static_cast<int32_t>(shifted));
        }
        target.mView->RefreshControllers();
    }
    mCurrentIndex = index;
    Emit(&mBlockUpdating, 0);
    Emit(&mBlockUpdated);
}

void ParamBlockSelector::UpdateViewFromModel(int32_t id)
{
    if (id != mSelectorParamId)
    {
        return;
    }
    int64_t index = static_cast<int64_t>(GetController(id).GetItemIndex());
    if (mFirstItemIsNone)
    {
        if (index == 0)
        {
            return;
        }
        --index;
    }
    if (index == mCurrentIndex || index > ActionHelpers::kMaxId)
    {
        return;
    }
    if (mMaxIndex < 0 || index <= mMaxIndex)
    {
        SelectBlock(static_cast<int32_t>(index));
    }
}

void ParamBlockSelector::onAllGUILoaded()
{
    for (const BlockTarget& target : mTargets)
    {
        DeclarativeUI::SmartComponent* owner = target.mView->GetOwner();
        if (owner == nullptr || (!owner->HasSlot("UpdatingParamBlock") &&
                                 !owner->CreateSlotOnDemand("UpdatingParamBlock")))
        {
            continue;
        }
        DeclarativeUI::SignalConnector connector(this, owner);
        if (!connector.ConnectByName("BlockUpdating", "UpdatingParamBlock"))
        {
            KESTAVO_THROW(std::string("Cannot connect signal BlockUpdating from ParamBlockSelector "
                                      "to slot UpdatingParamBlock from "
                                      "BasicMultiPointEnvelopEditor"));
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
