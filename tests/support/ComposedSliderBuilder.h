#pragma once

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * Builds slider compositions of a test's choosing from inline GUI XML through the test GUI
 * builder, so that the builder reads the component's own attributes ("x", "alpha-hit-test",
 * "intercept-mouse", "popup-position", ...) as it reads them for every widget:
 *
 *     ComposedSliderBuilder builder(bench.mGenerator);
 *     auto& knob = builder.Build<MyKnob>(R"(<softknob title="S" param="Cutoff" w="100"
 * h="100"/>)");
 *
 * Every slider element of one Build is created by Composition::Create (no keyword dispatch);
 * parameter names resolve through the generator. Each Build stands under a fresh 300 x 300 root,
 * which lives as long as the builder. @thread message
 */
class ComposedSliderBuilder
{
public:
    explicit ComposedSliderBuilder(TestParameterControllerGenerator& generator)
        : mGenerator(generator)
    {
    }

    /** The composition titled title among the elements; throws when there is none. */
    template <class Composition>
    Composition& Build(const std::string& elements, const std::string& title = "S")
    {
        Stage& stage = mStages.emplace_back();
        stage.mRoot = std::make_unique<JuceKestavoLib::DeclarativeUI::SmartComponent>("Root");
        stage.mRoot->setBounds(0, 0, 300, 300);
        stage.mBuilder = std::make_unique<TestUiBuilder>(*stage.mRoot);
        JuceKestavoLib::DeclarativeUI::SShared& shared = stage.mBuilder->GetShared();
        shared.SetParameterControllerGenerator(&mGenerator);
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mGenerator.Lookup(name); });
        stage.mBuilder->GetCreatorCatalogue().SetSliderCreator(
            [](const JuceKestavoLib::DeclarativeUI::SliderRequest& request)
            {
                return std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent>(
                    Composition::Create(request.mNode, request.mName, request.mMidi,
                                        request.mShared));
            });
        stage.mBuilder->Build("<gui>" + elements + "</gui>");
        auto* built = dynamic_cast<Composition*>(stage.mBuilder->Find(title));
        if (built == nullptr)
        {
            throw std::runtime_error("no composition titled " + title);
        }
        return *built;
    }

private:
    struct Stage
    {
        // The builder goes first, then the root with what it holds.
        std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent> mRoot;
        std::unique_ptr<TestUiBuilder> mBuilder;
    };

    TestParameterControllerGenerator& mGenerator;
    std::vector<Stage> mStages;
};
} // namespace Kestavo::TestSupport
