/*
 * Lets a component be dragged as a modulation source and reports this through signals. Moving with
 * the button down arms a timer; when it fires, StartDrag asks the enclosing container to begin the
 * JUCE drag, with the display child as the dragged component if there is one. The end arrives
 * through mouseUp and through the container's dragOperationEnded, which both lead to OnDragEnded.
 * Hovering attaches the destination editor and announces the focused source through the container.
 * The container must therefore have set itself on its sources, and the editor must have been
 * looked up, before the pointer is used.
 */
#include "widgets/modulation/ModulationDragSource.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/modulation/DestinationEditorBase.h"

#include <functional>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kDraggedOverSignal = "IsDraggedOverByASource";
// Sent with 1 from StartDrag and with 0 from mouseUp; the other three signals carry no argument.
constexpr const char* kIsDraggingSignal = "IsDragging";
constexpr const char* kStartDraggingSignal = "StartDragging";
constexpr const char* kStopDraggingSignal = "StopDragging";

bool IsInside(juce::Point<int> at, const juce::Component& component)
{
    // The right and bottom edges are outside: in a component 20 pixels wide, x = 19 is inside and
    // x = 20 is not.
    return at.x >= 0 && at.y >= 0 && at.x < component.getWidth() && at.y < component.getHeight();
}

/** Every descendant of the type, recursive, in child order. */
template <class T> std::vector<T*> Descendants(juce::Component& parent)
{
    std::vector<T*> found;
    const std::function<void(juce::Component&)> walk = [&found, &walk](juce::Component& node)
    {
        for (int i = 0; i < node.getNumChildComponents(); ++i)
        {
            juce::Component* child = node.getChildComponent(i);
            if (auto* match = dynamic_cast<T*>(child))
            {
                found.push_back(match);
            }
            // Children of a match are searched too, so a T nested in another T is also returned.
            walk(*child);
        }
    };
    walk(parent);
    return found;
}
} // namespace

// The display.

ModulationDragSourceDisplay::ModulationDragSourceDisplay(const std::string& name)
    : SmartComponent(name)
{
}

ModulationDragSourceDisplay::~ModulationDragSourceDisplay() = default;

void ModulationDragSourceDisplay::SetOwner(ModulationDragSource* owner)
{
    mOwner = owner;
}

void ModulationDragSourceDisplay::OnDragEnded()
{
    // When a display exists it is the component JUCE reports as the drag's source, so these calls
    // arrive here and are passed on to the source that does the work.
    if (ModulationDragSource* owner = GetOwner())
    {
        owner->OnDragEnded();
    }
}

uint8_t ModulationDragSourceDisplay::GetSourceIndex()
{
    ModulationDragSource* owner = GetOwner();
    // A display without an owner answers 0, which is also the index of a real source, so the owner
    // should be set before a drag.
    return owner != nullptr ? owner->GetSourceIndex() : 0;
}

bool ModulationDragSourceDisplay::IsDragOver(juce::Component* component)
{
    ModulationDragSource* owner = GetOwner();
    return owner != nullptr && owner->IsDragOver(component);
}

// The source.

ModulationDragSource::ModulationDragSource(const std::string& name)
    : Button(name, false)
    , MouseEnterGroup(this)
{
}

ModulationDragSource::~ModulationDragSource()
{
    // Both timers call back into this object, StartDrag among them, so they are stopped before its
    // members are destroyed.
    stopTimer(kDragTimer);
    stopTimer(kDraggedOverTimer);
}

std::unique_ptr<ModulationDragSource> ModulationDragSource::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    auto source = std::make_unique<ModulationDragSource>(name);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // The maximum of 255 is the largest value a uint8_t holds; 256 would become 0 in the cast.
    source->mSourceIndex = static_cast<uint8_t>(ReadAttributeWithMax(
        "source-index", node, style, name, 255.0, shared.GetDoubleConstants()));
    // The editor is optional: the attribute is looked for first, because GetRequiredAttribute does
    // not accept a missing one.
    if (GetAttributeFromNodeOrStyle("destination-editor-name", node, style) != nullptr)
    {
        source->mDestinationEditorName =
            shared.GetRequiredAttribute("destination-editor-name", node, style, {});
    }
    source->mShowDisplayOnHover = ReadBoolAttribute("show-display-comp-on-hover", node, style,
                                                    false, shared.GetDoubleConstants());
    return source;
}

void ModulationDragSource::SetContainer(DraggableModulationContainer* container)
{
    mContainer = container;
}

DraggableModulationContainer* ModulationDragSource::GetContainer() const
{
    return mContainer.getComponent();
}

DestinationEditorBase* ModulationDragSource::GetDestinationEditor() const
{
    return mDestinationEditor.getComponent();
}

bool ModulationDragSource::IsDragOver(juce::Component* component)
{
    if (!mDragging || component == nullptr)
    {
        return false;
    }
    // The last position is relative to this source and is converted first: if the component's
    // origin lies 100 pixels to the right of the source's, (130, 5) becomes (30, 5) and is then
    // tested against the component's size.
    return IsInside(component->getLocalPoint(this, mLastDragPosition), *component);
}

juce::Rectangle<int> ModulationDragSource::GetBounds()
{
    DestinationEditorBase* editor = GetDestinationEditor();
    juce::Component* target = editor != nullptr ? editor->getParentComponent() : nullptr;
    juce::Component* parent = getParentComponent();
    if (target == nullptr || parent == nullptr)
    {
        // Without an editor or a parent the bounds stay relative to this source's own parent;
        // otherwise they are converted for the editor's parent, where the popup is placed.
        return getBounds();
    }
    return target->getLocalArea(parent, getBounds());
}

void ModulationDragSource::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    const std::vector<ModulationDragSourceDisplay*> displays =
        Descendants<ModulationDragSourceDisplay>(*this);
    // Having no display is allowed: the source itself is then what is dragged.
    if (displays.size() > 1)
    {
        throw CException("[ModulationDragSource] Several ModulationDragSourceDisplay have been "
                         "defined inside the dragsource. There must be only one",
                         "Kestavo::JuceKestavoLib::ModulationDragSource::"
                         "UpdateAfterChildrenLoading",
                         __LINE__);
    }
    if (displays.size() == 1)
    {
        mDisplay = displays.front();
        displays.front()->SetOwner(this);
        // The display starts hidden; hovering reveals it if "show-display-comp-on-hover" is set.
        displays.front()->HideComponent();
    }
}

void ModulationDragSource::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    Button::InitAfterAllGUILoaded(shared);
    // The name is resolved this late because the editor may be built after this source. An empty
    // name, an unknown one and a component of another kind all leave the pointer null, and the
    // uses below test for that.
    mDestinationEditor =
        mDestinationEditorName.empty()
            ? nullptr
            : dynamic_cast<DestinationEditorBase*>(shared.FindComponent(mDestinationEditorName));
}

bool ModulationDragSource::CreateSignalOnDemand(const std::string& name)
{
    const auto make = [this, &name](auto& signal)
    {
        // The signal type is taken from the unique_ptr passed in, so one lambda serves signals
        // with and without an argument.
        signal = std::make_unique<typename std::decay_t<decltype(signal)>::element_type>();
        RegisterSignal(name, signal.get());
        return true;
    };
    if (name == kDraggedOverSignal)
    {
        return make(mDraggedOver);
    }
    if (name == kIsDraggingSignal)
    {
        return make(mIsDragging);
    }
    if (name == kStartDraggingSignal)
    {
        return make(mStartDragging);
    }
    if (name == kStopDraggingSignal)
    {
        return make(mStopDragging);
    }
    return Button::CreateSignalOnDemand(name);
}

void ModulationDragSource::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragging)
    {
        // Drag events keep coming while the pointer moves; restarting the timer on each would push
        // the start back for as long as the movement lasts.
        if (!isTimerRunning(kDragTimer))
        {
            startTimer(kDragTimer, kDragDelayMs);
        }
    }
    else
    {
        // The event can come from a child, so its position is converted to this source's
        // coordinates, which IsDragOver relies on.
        mLastDragPosition = event.getEventRelativeTo(this).getPosition();
    }
    Button::mouseDrag(event);
}

void ModulationDragSource::StartDrag()
{
    DraggableModulationContainer* container = GetContainer();
    if (container == nullptr)
    {
        // A source outside a container cannot be dragged, since the container is the one that runs
        // the JUCE drag.
        return;
    }
    juce::Component* dragged = this;
    if (ModulationDragSourceDisplay* display = GetDisplay())
    {
        if (mShowDisplayOnHover)
        {
            display->HideComponent();
        }
        // The dragged component becomes the sourceComponent that drop targets cast to IDragSource;
        // the display qualifies because it forwards those calls to this source.
        dragged = display;
    }
    const juce::Component::SafePointer<ModulationDragSource> self(this);
    // The description stays empty because targets recognise the drag by its component. With an
    // empty image JUCE draws a snapshot of the dragged component, and the final true lets the drag
    // leave the window.
    container->startDragging(juce::var(juce::String()), dragged, juce::ScaledImage(), true);
    if (self == nullptr)
    {
        return;
    }
    // From here on mouseDrag records positions and IsDragOver can answer true.
    mDragging = true;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    const std::string own = getName().toStdString();
    DeclarativeUI::Signals::EmitCatching(own, kIsDraggingSignal, mIsDragging, 1);
    DeclarativeUI::Signals::EmitCatching(own, kStartDraggingSignal, mStartDragging);
    if (DestinationEditorBase* editor = GetDestinationEditor())
    {
        // The popup opened by hovering would otherwise stay in the way of the drag.
        editor->HideComponent();
    }
}

void ModulationDragSource::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<ModulationDragSource> self(this);
    // This comes first so that a release before the delay has passed cancels the pending start,
    // and so that listeners of the signals below already see the drag as ended.
    OnDragEnded();
    const std::string own = getName().toStdString();
    DeclarativeUI::Signals::EmitCatching(own, kIsDraggingSignal, mIsDragging, 0);
    DeclarativeUI::Signals::EmitCatching(own, kStopDraggingSignal, mStopDragging);
    // Listeners run foreign code that may delete this source, hence the test before the base class
    // is called.
    if (self == nullptr)
    {
        return;
    }
    Button::mouseUp(event);
    if (self == nullptr)
    {
        return;
    }
    // StartDrag hid the display; it comes back if the pointer is still over the source.
    if (mMouseOverGroup && mShowDisplayOnHover)
    {
        if (ModulationDragSourceDisplay* display = GetDisplay())
        {
            display->ShowComponent();
        }
    }
}

void ModulationDragSource::OnDragEnded()
{
    // One drag can reach this method twice, from mouseUp and from the container, so the steps here
    // have to bear repetition.
    stopTimer(kDragTimer);
    // While the pointer is still on the source, the hand cursor and the focus remain; leaving the
    // group resets them later.
    if (!IsHovered() && GetContainer() != nullptr)
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        EmitFocused(-1);
    }
    mDragging = false;
}

void ModulationDragSource::EmitFocused(int source)
{
    if (DraggableModulationContainer* container = GetContainer())
    {
        container->EmitFocusedSource(source);
    }
}

void ModulationDragSource::mouseEnter(const juce::MouseEvent& event)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    Button::mouseEnter(event);
    if (DestinationEditorBase* editor = GetDestinationEditor())
    {
        // This arms the editor's show timer, so the popup appears after its delay if the pointer
        // stays.
        editor->SetOwner(this);
    }
    if (mShowDisplayOnHover)
    {
        if (ModulationDragSourceDisplay* display = GetDisplay())
        {
            display->ShowComponent();
        }
    }
}

void ModulationDragSource::mouseExit(const juce::MouseEvent& event)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    Button::mouseExit(event);
    if (DestinationEditorBase* editor = GetDestinationEditor())
    {
        editor->stopTimer(IModulationEditor::kShowTimer);
        // The pointer gets the popup delay to move from the source into the popup, which then
        // stays open.
        editor->startTimer(IModulationEditor::kHideTimer, IModulationEditor::kPopupDelayMs);
    }
    if (mShowDisplayOnHover)
    {
        if (ModulationDragSourceDisplay* display = GetDisplay())
        {
            display->HideComponent();
        }
    }
}

void ModulationDragSource::OnMouseEnterGroup(const juce::MouseEvent& /*event*/)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    mMouseOverGroup = true;
    // Source indexes run from 0 to 255, so the -1 sent on leaving cannot be mistaken for one.
    EmitFocused(mSourceIndex);
}

void ModulationDragSource::OnMouseExitGroup(const juce::MouseEvent& /*event*/)
{
    EmitFocused(-1);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mMouseOverGroup = false;
}

void ModulationDragSource::timerCallback(int timerId)
{
    // Both timers are meant to fire once per start, and a JUCE timer repeats unless it is stopped.
    stopTimer(timerId);
    if (timerId == kDragTimer)
    {
        StartDrag();
    }
    else if (timerId == kDraggedOverTimer)
    {
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), kDraggedOverSignal,
                                             mDraggedOver);
    }
}

bool ModulationDragSource::isInterestedInDragSource(const SourceDetails& details)
{
    return dynamic_cast<IDragSource*>(details.sourceComponent.get()) != nullptr;
}

void ModulationDragSource::itemDragEnter(const SourceDetails& details)
{
    if (isInterestedInDragSource(details))
    {
        // The signal waits for the delay, so a drag that just passes over this source and exits in
        // time does not emit it.
        startTimer(kDraggedOverTimer, kDraggedOverDelayMs);
    }
}

void ModulationDragSource::itemDragExit(const SourceDetails& /*details*/)
{
    stopTimer(kDraggedOverTimer);
}

// The container.

DraggableModulationContainer::DraggableModulationContainer(const std::string& name)
    : SmartComponent(name)
{
    // This signal is a plain member registered from the start, so it needs no creation on demand.
    RegisterSignal("FocusedSrc", &mFocusedSrc);
}

DraggableModulationContainer::~DraggableModulationContainer() = default;

std::unique_ptr<DraggableModulationContainer>
DraggableModulationContainer::Create(const XmlNode* /*node*/, const std::string& name,
                                     DeclarativeUI::SShared& /*shared*/)
{
    return std::make_unique<DraggableModulationContainer>(name);
}

void DraggableModulationContainer::UpdateAfterChildrenLoading()
{
    for (ModulationDragSource* source : Descendants<ModulationDragSource>(*this))
    {
        // Sources are found at any depth below the container, and this pointer is what later
        // allows StartDrag and the focus signal to work.
        source->SetContainer(this);
    }
}

void DraggableModulationContainer::EmitFocusedSource(int source)
{
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "FocusedSrc", &mFocusedSrc,
                                         source);
}

void DraggableModulationContainer::dragOperationEnded(
    const juce::DragAndDropTarget::SourceDetails& details)
{
    if (auto* source = dynamic_cast<IDragSource*>(details.sourceComponent.get()))
    {
        // This covers endings the source gets no other call for; for a dragged display the call is
        // passed on to its owner.
        source->OnDragEnded();
    }
}
} // namespace Kestavo::JuceKestavoLib
