/*
 * Builds component trees from XML strings for tests, on top of the library's UIBuilder. Build
 * parses the text and walks its elements; those that nothing here can create are skipped, and the
 * rest go through the base builder, which can come back for a test's own factories. Parameter
 * requests are forwarded to a generator or model that the test supplies. Factories, generator and
 * model therefore have to be set before Build for the tree to use them.
 */
#include "TestUiBuilder.h"

#include "CException.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/buildercore/WidgetTags.h"
#include "widgets/containers/Flex.h"
#include "xml_tools.h"

namespace Kestavo::TestSupport
{
using JuceKestavoLib::DeclarativeUI::IParameterController;
using JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using JuceKestavoLib::DeclarativeUI::SShared;

namespace
{
// The factory hands out a raw pointer that the caller must own; both callers in this builder wrap
// it in a unique_ptr at once. The node and shared state are ignored, so Component needs a
// constructor taking just the name.
template <class Component> TestUiBuilder::Factory MakeFactory()
{
    return [](const XmlNode*, const std::string& name, SShared&) -> SmartComponent*
    { return new Component(name); };
}
} // namespace

TestUiBuilder::TestUiBuilder(SmartComponent& root,
                             JuceKestavoLib::IMidiAssignmentManager* midiManager,
                             JuceKestavoLib::IPresetManager* presetManager, int32_t slot)
    : UIBuilder(presetManager, midiManager, &root, slot)
{
    // Done in the constructor, so a factory that a test adds for a library tag is registered after
    // the library's own creator.
    JuceKestavoLib::DeclarativeUI::RegisterDeclarativeUIWidgets(GetCreatorCatalogue());
    mFactories.emplace("flex", MakeFactory<JuceKestavoLib::DeclarativeUI::Flex>());
}

// Adding a tag again replaces its entry in mFactories. A tag the widget table knows is also
// registered with the catalogue, whose lambda holds its own copy of the factory, so the move at
// the end doesn't empty it.
void TestUiBuilder::AddFactory(const std::string& tag, Factory factory)
{
    if (JuceKestavoLib::DeclarativeUI::FindWidgetTag(tag) != nullptr)
    {
        GetCreatorCatalogue().Register(
            tag,
            [factory](const JuceKestavoLib::DeclarativeUI::WidgetRequest& request)
            {
                return std::unique_ptr<SmartComponent>(
                    factory(request.mNode, request.mName, request.mShared));
            });
    }
    mFactories.insert_or_assign(tag, std::move(factory));
}

void TestUiBuilder::Build(const std::string& xml)
{
    // The document is stored in the builder, so its nodes stay valid after this call returns.
    mDocuments.push_back(ParseXmlString(xml));
    const XmlNode* top = mDocuments.back()->mFirstNode;
    if (top == nullptr)
    {
        KESTAVO_THROW("Empty GUI XML");
    }
    SmartComponent& root = *GetRootComponent();
    // Set before the children are built, so their expressions can use the root's size. A zero side
    // leaves its variable as it was: a 400 by 0 root sets PW to 400 and doesn't touch PH.
    if (root.getWidth() != 0)
    {
        GetShared().SetExpressionVariable("PW", root.getWidth());
    }
    if (root.getHeight() != 0)
    {
        GetShared().SetExpressionVariable("PH", root.getHeight());
    }
    BuildChildrenNodes(top, root, 0);
    RunAfterLoadPhases();
}

// Lets through only what can be created: the three tags named here, a test factory's tag, a widget
// whose creator is registered, or a slider view once a slider creator exists. Other elements are
// dropped without an error, along with whatever they contain, so a test can load XML holding
// widgets it has no use for.
void TestUiBuilder::BuildComponentNode(const XmlNode* node, SmartComponent& parent, int32_t depth)
{
    const std::string tag = ResolveGenericTag(node, std::string(node->name(), node->name_size()));
    const auto* row = JuceKestavoLib::DeclarativeUI::FindWidgetTag(tag);
    const bool built = tag == "smartcomponent" || tag == "label" || tag == "tuto_title" ||
                       mFactories.count(tag) != 0 ||
                       (row != nullptr && GetCreatorCatalogue().Find(*row) != nullptr) ||
                       (JuceKestavoLib::DeclarativeUI::IsSliderViewTag(tag) &&
                        GetCreatorCatalogue().GetSliderCreator() != nullptr);
    if (built)
    {
        UIBuilder::BuildComponentNode(node, parent, depth);
    }
}

std::unique_ptr<SmartComponent> TestUiBuilder::CreatePluginComponent(const XmlNode* node,
                                                                     const std::string& name)
{
    // The name is taken with its size, as the parser need not end it with a null character.
    const auto found = mFactories.find(std::string_view(node->name(), node->name_size()));
    if (found == mFactories.end())
    {
        return nullptr;
    }
    return std::unique_ptr<SmartComponent>(found->second(node, name, GetShared()));
}

void TestUiBuilder::ApplyComponentAttributes(SmartComponent& component, const XmlNode* node)
{
    UIBuilder::ApplyComponentAttributes(component, node);
    // Checked after the base has applied the attributes, since the tooltip text may come from
    // them. Components without a text don't get the listener.
    if (mTooltipListener != nullptr && !component.GetTooltip().mText.empty())
    {
        component.AddListener(mTooltipListener);
    }
    // Plain pointers in the order the attributes were applied; the list doesn't keep the
    // components alive.
    mBuilt.push_back(&component);
}

std::unique_ptr<IParameterController> TestUiBuilder::CreateParameterController(uint32_t parameterId)
{
    if (mGenerator == nullptr)
    {
        KESTAVO_THROW("No parameter controller for " + std::to_string(parameterId));
    }
    return mGenerator->CreateParameterController(parameterId);
}

void TestUiBuilder::SetParameterControllerGenerator(IParameterControllerGenerator* generator)
{
    // Changes only the source for requests by id alone. Requests with an owner and view,
    // rebinding, name lookup and the samples folder keep following mModel.
    mGenerator = generator;
}

void TestUiBuilder::SetParameterModel(TestParameterControllerGenerator& model)
{
    // One model now serves both kinds of request. Only its address is kept, so it must outlive its
    // use by the builder.
    mGenerator = &model;
    mModel = &model;
}

std::string TestUiBuilder::GetSamplesFolder() const
{
    return mModel != nullptr ? mModel->GetSamplesFolder() : std::string();
}

std::unique_ptr<IParameterController>
TestUiBuilder::CreateParameterController(int32_t parameterId, SmartComponent* owner,
                                         JuceKestavoLib::DeclarativeUI::IViewControlled* view)
{
    if (mModel == nullptr)
    {
        // The qualified name calls the interface's own version directly, without virtual dispatch
        // back into this override.
        return IParameterControllerGenerator::CreateParameterController(parameterId, owner, view);
    }
    return mModel->CreateParameterController(parameterId, owner, view);
}

void TestUiBuilder::RebindParameterController(IParameterController& controller, int32_t parameterId,
                                              JuceKestavoLib::DeclarativeUI::IViewControlled* view)
{
    if (mModel == nullptr)
    {
        IParameterControllerGenerator::RebindParameterController(controller, parameterId, view);
        return;
    }
    mModel->RebindParameterController(controller, parameterId, view);
}

int32_t TestUiBuilder::GetParamIdFromName(const std::string& componentName,
                                          const std::string& parameterName, bool& isInternal)
{
    if (mModel == nullptr)
    {
        return UIBuilder::GetParamIdFromName(componentName, parameterName, isInternal);
    }
    // With a model, the parameter name alone decides: the component name is not used and
    // isInternal keeps the caller's value.
    return static_cast<int32_t>(mModel->Lookup(parameterName));
}

SmartComponent* TestUiBuilder::Find(const std::string& name) const
{
    return FindRegisteredComponent(name);
}
} // namespace Kestavo::TestSupport
