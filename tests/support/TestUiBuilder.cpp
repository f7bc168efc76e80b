#include "TestUiBuilder.h"

#include "CException.h"
#include "DeclarativeUI/BuildArrayNodes.h"
#include "DeclarativeUI/DropComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentOver.h"
#include "Utils/XMLUtils.h"
#include "actions/Flex.h"
#include "xml_tools.h"

namespace Kestavo::TestSupport
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using JuceKestavoLib::DeclarativeUI::SShared;

namespace
{
template <class Component> TestUiBuilder::Factory MakeFactory()
{
    return [](const XmlNode*, const std::string& name, SShared&) -> SmartComponent*
    { return new Component(name); };
}
} // namespace

TestUiBuilder::TestUiBuilder(SmartComponent& root)
    : mRoot(root)
{
    mFactories.emplace("component", MakeFactory<SmartComponent>());
    mFactories.emplace("smartcomponent", MakeFactory<SmartComponent>());
    mFactories.emplace("flex", MakeFactory<JuceKestavoLib::Flex>());
    mFactories.emplace("smartcomponentmousegroup",
                       MakeFactory<JuceKestavoLib::DeclarativeUI::SmartComponentMouseGroup>());
    mFactories.emplace("smartcomponentover",
                       MakeFactory<JuceKestavoLib::DeclarativeUI::SmartComponentOver>());
    mFactories.emplace("dropcomponentmousegroup",
                       MakeFactory<JuceKestavoLib::DeclarativeUI::DropComponentMouseGroup>());
}

void TestUiBuilder::AddFactory(const std::string& tag, Factory factory)
{
    mFactories.insert_or_assign(tag, std::move(factory));
}

void TestUiBuilder::Build(const std::string& xml)
{
    mDocuments.push_back(ParseXmlString(xml));
    const XmlNode* top = mDocuments.back()->mFirstNode;
    if (top == nullptr)
    {
        KESTAVO_THROW("Empty GUI XML");
    }
    if (mRoot.getWidth() != 0)
    {
        mShared.SetExpressionVariable("PW", mRoot.getWidth());
    }
    if (mRoot.getHeight() != 0)
    {
        mShared.SetExpressionVariable("PH", mRoot.getHeight());
    }
    const size_t first = mBuilt.size();
    BuildChildren(top, mRoot);
    for (size_t i = first; i < mBuilt.size(); ++i)
    {
        mBuilt[i]->InitAfterAllGUILoaded(mShared);
    }
    for (size_t i = first; i < mBuilt.size(); ++i)
    {
        mBuilt[i]->InitAsynchronouslyAtTheEnd();
    }
}

void TestUiBuilder::BuildChildren(const XmlNode* element, SmartComponent& parent)
{
    JuceKestavoLib::DeclarativeUI::BuildArrayNodesWithCallback(
        element, mShared,
        [&](const XmlNode* child)
        {
            const std::string_view tag(child->name(), child->name_size());
            const auto found = mFactories.find(tag);
            if (found != mFactories.end())
            {
                BuildComponent(child, found->second, parent);
            }
        },
        0);
}

void TestUiBuilder::BuildComponent(const XmlNode* node, const Factory& factory,
                                   SmartComponent& parent)
{
    const SShared::NestingScope depth(mShared, node);
    const XmlAttribute* title = FindAttribute(node, "title");
    if (title == nullptr)
    {
        JuceKestavoLib::ThrowRequiredAttribute("title", "");
    }
    const std::string name = mShared.ResolveConstant(JuceKestavoLib::AttributeText(title));
    std::unique_ptr<SmartComponent> component(factory(node, name, mShared));
    if (component == nullptr)
    {
        KESTAVO_THROW("No component made for " + name);
    }
    component->setVisible(true);
    parent.addChildComponent(component.get(), -1);
    component->AttachToGLContext();
    SmartComponent::GetSmartComponentAttribute(node, component.get(), mShared);
    if (mTooltipListener != nullptr && !component->GetTooltip().mText.empty())
    {
        component->AddListener(mTooltipListener);
    }
    mShared.RegisterComponent(name, component.get());
    SmartComponent* built = component.release();
    parent.AddSmartChild(built);
    mBuilt.push_back(built);
    BuildChildren(node, *built);
    built->UpdateAfterChildrenLoading();
}

SmartComponent* TestUiBuilder::Find(const std::string& name) const
{
    return mShared.FindComponent(name);
}
} // namespace Kestavo::TestSupport
