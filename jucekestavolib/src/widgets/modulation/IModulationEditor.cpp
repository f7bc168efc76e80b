/*
 * Reads the list sizes shared by the modulation popups and runs their delayed showing and hiding.
 * An owner calls SetOwner when the pointer enters it, which arms the show timer; leaving the popup
 * arms the hide timer. When a timer fires, timerCallback looks at the owner and at mHovered again,
 * so a pointer that has moved on in the meantime changes the outcome.
 */
#include "widgets/modulation/IModulationEditor.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <exception>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kOwnerChanged = "OwnerChanged";

uint32_t ReadCount(const char* name, const XmlNode* node, const XmlNode* style,
                   const std::string& component, DeclarativeUI::SShared& shared)
{
    return ReadRequiredNumberAttribute<uint32_t>(name, node, style, component, kMaxModulationCount,
                                                 &shared.GetDoubleConstants());
}
} // namespace

ModulationEditorAttributes::ModulationEditorAttributes(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    mNbSrc = ReadCount("nb-src", node, style, name, shared);
    mNbDest = ReadCount("nb-dest", node, style, name, shared);
    // The default is the mNbSrc read just above, so "nb-src" has to be read first.
    mSrcLimit = ReadOptionalNumberAttribute<uint32_t>(
        "src-limit", node, style, mNbSrc, kMaxModulationCount, &shared.GetDoubleConstants());
}

IModulationEditor::IModulationEditor(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
    : ModulationEditorAttributes(node, name, shared)
    , OpenGLRenderedSmartComponent(name)
    , MouseEnterGroup(this)
{
}

IModulationEditor::~IModulationEditor()
{
    // The derived part with its Refresh is already destroyed here, so no timer may fire from now
    // on.
    stopTimer(kShowTimer);
    stopTimer(kHideTimer);
}

IModulationEditor::OwnerComp* IModulationEditor::GetOwner() const
{
    // mOwner is a raw pointer; the SafePointer beside it turns null with the component and tells
    // whether mOwner may still be used.
    return mOwnerComponent.getComponent() != nullptr ? mOwner : nullptr;
}

void IModulationEditor::SetOwner(OwnerComp* owner)
{
    // A hide still pending from the last exit would otherwise close the popup under the new owner.
    stopTimer(kHideTimer);
    if (owner != GetOwner())
    {
        // Hiding and signalling come before the assignment, so listeners still get the previous
        // owner from GetOwner.
        HideComponent();
        Signals::EmitCatching(getName().toStdString(), kOwnerChanged, mOwnerChanged);
    }
    mOwner = owner;
    mOwnerComponent = owner != nullptr ? owner->GetComponent() : nullptr;
    if (owner != nullptr)
    {
        mOwnerIndex = owner->GetIndex();
        mOwnerBounds = owner->GetBounds();
    }
    startTimer(kShowTimer, kPopupDelayMs);
}

void IModulationEditor::AttachOwner(OwnerComp* owner)
{
    mOwner = owner;
    mOwnerComponent = owner != nullptr ? owner->GetComponent() : nullptr;
    if (owner != nullptr)
    {
        mOwnerIndex = owner->GetIndex();
        mOwnerBounds = owner->GetBounds();
    }
}

void IModulationEditor::OnMouseEnterGroup(const juce::MouseEvent& /*event*/)
{
    mHovered = true;
    ShowComponent();
}

bool IModulationEditor::IsInOwnerBounds(const juce::MouseEvent& event) const
{
    // Adding the popup's position gives parent coordinates, as in mOwnerBounds: a popup at (100,
    // 40) and an event at (-5, 10) test the point (95, 50).
    return mOwnerBounds.contains(getPosition() + event.getPosition());
}

void IModulationEditor::OnMouseExitGroup(const juce::MouseEvent& event)
{
    mHovered = false;
    if (IsInOwnerBounds(event))
    {
        // No hide is timed here: the pointer is back over the owner, whose own exit starts the
        // hide timer.
        return;
    }
    stopTimer(kShowTimer);
    startTimer(kHideTimer, kPopupDelayMs);
}

void IModulationEditor::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped; this makes each start fire once.
    stopTimer(timerId);
    try
    {
        OwnerComp* owner = GetOwner();
        if (timerId == kShowTimer)
        {
            if (owner != nullptr && (owner->IsMouseOver() || mHovered))
            {
                Refresh();
            }
        }
        else if (timerId == kHideTimer)
        {
            if ((owner == nullptr || !owner->IsMouseOver()) && !mHovered && isVisible())
            {
                HideComponent();
            }
        }
    }
    catch (const std::exception& error)
    {
        LogFailure(timerId == kShowTimer ? "Refresh" : "Hide", error.what());
    }
}

bool IModulationEditor::CreateSignalOnDemand(const std::string& name)
{
    if (name == kOwnerChanged)
    {
        // The registry holds a raw pointer to the signal, so the name is withdrawn before the old
        // signal is destroyed.
        UnregisterSignal(name);
        mOwnerChanged = std::make_unique<boost::signals2::signal<void()>>();
        RegisterSignal(name, mOwnerChanged.get());
        return true;
    }
    return OpenGLRenderedSmartComponent::CreateSignalOnDemand(name);
}

void IModulationEditor::LogFailure(const char* what, const char* text) const noexcept
{
    // Logging can throw too, and an exception leaving a noexcept function would end the program.
    try
    {
        CLog::Log("gui", LogLevel::Error, "[", getName().toStdString(), "] ", what,
                  " failed: ", text);
    }
    catch (...)
    {
    }
}
} // namespace Kestavo::JuceKestavoLib
