/*
 * Gives editor tests a sized root component, views around it and access to signals and slots by
 * name, on top of the controller fixture. A test usually calls Root first and passes the result to
 * View, which keeps each new view in mViews. TearDown releases those views before the base fixture
 * takes down the controller they were built with.
 */
#pragma once

#include "ControllerFixture.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "GUI/JucedUIBuilder.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"

#include <boost/any.hpp>
#include <functional>
#include <string>

namespace Kestavo::ZuzevuvEda::TestSupport
{
/** The controller's root with a size, views that are released at the end, signal access. */
class EditorRootFixture : public ControllerFixture
{
protected:
    void TearDown() override
    {
        for (JucedBaseView* view : mViews)
        {
            view->release();
        }
        mViews.clear();
        ControllerFixture::TearDown();
    }

    JucedViewComp& Root(int width = 800, int height = 600)
    {
        mController->CreateRootViewComp();
        JucedViewComp& root = *mController->GetRootViewComp();
        root.SetSize(width, height);
        return root;
    }

    /** A view of the controller around root; null builder unless given. */
    JucedBaseView& View(JucedViewComp* root,
                        JuceKestavoLib::DeclarativeUI::UIBuilder* builder = nullptr)
    {
        // mViews holds the reference that new creates, so tests use the returned view but must not
        // release it.
        auto* view = new JucedBaseView(mController, builder, root, true);
        mViews.push_back(view);
        return *view;
    }

    template <class Signature>
    static boost::signals2::signal<Signature>&
    SignalOf(JuceKestavoLib::DeclarativeUI::Signals& owner, const std::string& name)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        EXPECT_TRUE(owner.GetSignal(name, entry)) << name;
        // The cast needs the exact signature the signal was registered with; another one makes
        // boost::any_cast throw.
        return *boost::any_cast<boost::signals2::signal<Signature>*>(entry.value);
    }

    static void CallSlot(JuceKestavoLib::DeclarativeUI::Slots& owner, const std::string& name)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(owner.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void()>>(entry.value)();
    }

    std::vector<JucedBaseView*> mViews;
};
} // namespace Kestavo::ZuzevuvEda::TestSupport
