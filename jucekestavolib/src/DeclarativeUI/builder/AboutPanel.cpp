/*
 * Fills the about box and closes it again. After loading, UpdateAfterChildrenLoading finds
 * children by name, writes the product texts into the empty ones and registers the panel as
 * listener on its content. Clicks there and the Escape key both end in CloseComponent, and the
 * destructor takes the registrations back.
 */
#include "DeclarativeUI/builder/AboutPanel.h"

#include "Vocabulary/ProductTable.h"
#include "lookandfeel/JuceText.h"

#ifndef VELTRANE_VERSION_TEXT
#error "VELTRANE_VERSION_TEXT is set by the build"
#endif
#ifndef VELTRANE_BUILD_NUMBER_TEXT
#error "VELTRANE_BUILD_NUMBER_TEXT is set by the build"
#endif

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
/** The first smart descendant of that name, depth first; null without one (nothing logged). */
SmartComponent* FindDescendant(juce::Component& parent, const std::string& name, bool recursive)
{
    for (juce::Component* child : parent.getChildren())
    {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        if (smart != nullptr && child->getName() == ToJuceString(name))
        {
            return smart;
        }
        // The search also goes through children that are not smart components, so a match inside a
        // plain container is found.
        if (recursive)
        {
            if (SmartComponent* found = FindDescendant(*child, name, true))
            {
                return found;
            }
        }
    }
    return nullptr;
}
} // namespace

AboutPanel::AboutPanel(const std::string& name)
    : SmartComponent(name)
{
    // Lets the panel take the keyboard focus, so that Escape can reach keyPressed.
    setWantsKeyboardFocus(true);
}

AboutPanel::~AboutPanel()
{
    // The content would otherwise keep a pointer to a destroyed listener.
    if (mContent != nullptr)
    {
        mContent->RemoveListener(this);
    }
    if (mScrollableContent != nullptr)
    {
        mScrollableContent->RemoveListener(this);
    }
}

std::string AboutPanel::GetVersionText()
{
    return VELTRANE_VERSION_TEXT;
}

std::string AboutPanel::GetArchitectureText()
{
    return "(x64)";
}

std::string AboutPanel::GetBuildTimeText()
{
    // __DATE__ pads a one-digit day with a blank, as the panel shows it.
    return std::string(VELTRANE_BUILD_NUMBER_TEXT) + "_" + __DATE__ + "-" + __TIME__;
}

void AboutPanel::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    const std::pair<const char*, std::string> texts[] = {
        {"_Version", GetVersionText()},
        {"_Name", GetInstrumentName(static_cast<uint32_t>(ProductTable::kThisInstrumentId), true)},
        {"_BuildArch", GetArchitectureText()},
        {"_BuildTime", GetBuildTimeText()},
    };
    for (const auto& [suffix, text] : texts)
    {
        // Children carry the panel's name as prefix: a panel "About" fills "About_Version".
        SmartComponent* child = FindDescendant(*this, name + suffix, true);
        // Text that is already there wins, so a second run changes nothing it filled before.
        if (child != nullptr && child->GetText().empty())
        {
            child->SetText(text);
        }
    }
    // Drops the registrations of an earlier run before the pointers are replaced.
    if (mContent != nullptr)
    {
        mContent->RemoveListener(this);
    }
    if (mScrollableContent != nullptr)
    {
        mScrollableContent->RemoveListener(this);
    }
    mContent = FindDescendant(*this, "AboutPanel_Content", false);
    mScrollableContent = FindDescendant(*this, "AboutPanel_ScrollableContent", true);
    if (mContent != nullptr)
    {
        mContent->AddListener(this);
    }
    if (mScrollableContent != nullptr)
    {
        mScrollableContent->AddListener(this);
    }
}

void AboutPanel::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&)
{
    CloseComponent();
}

bool AboutPanel::keyPressed(const juce::KeyPress& key)
{
    // The flags are 27, which is 16 + 8 + 2 + 1, so the bits for Escape (2) and centring (16) are
    // both set.
    if ((mFlags & kCloseOnEscape) != 0 && key == juce::KeyPress::escapeKey)
    {
        CloseComponent();
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void AboutPanel::OpenComponent()
{
    if ((mFlags & kCenterOnOpening) != 0)
    {
        if (juce::Component* parent = getParentComponent())
        {
            // Local bounds are the parent's own coordinates, in which a child is placed. Without a
            // parent the panel stays where it is.
            setCentrePosition(parent->getLocalBounds().getCentre());
        }
    }
    setVisible(true);
    // Raises the panel without asking for the keyboard focus.
    toFront(false);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
