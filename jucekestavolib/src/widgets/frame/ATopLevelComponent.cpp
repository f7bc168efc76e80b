/*
 * Implements a panel that opens over its parent, with a backdrop beneath it that takes clicks, and
 * that hands the keyboard focus back when it closes. Attributes are read first, then
 * UpdateAfterChildrenLoading ties the panel to its parent and hides it, and InitAfterAllGUILoaded
 * resolves the components it is placed against. Opening, layout, parent resizes and stepping aside
 * or back go through UpdatePosition, which chooses the place from the current state. A layout of a
 * showing panel runs OpenComponent again, so opening has to be repeatable. The parent and the
 * focus host are plain pointers, cleared by the deletion callback.
 */
#include "widgets/frame/ATopLevelComponent.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/frame/FrameColour.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
constexpr int kEscapeKeyCode = 27;
constexpr const char* kLogTag = "[ATopLevelComponent]";

struct FlagAttribute
{
    const char* mName;
    uint8_t mFlag;
};

// ReadAttributes walks this table, so a new on/off attribute needs a row here and a free bit in
// the uint8_t flags.
constexpr FlagAttribute kFlagAttributes[] = {
    {"close-on-click", ATopLevelComponent::kCloseOnClick},
    {"close-on-escape", ATopLevelComponent::kCloseOnEscape},
    {"darkening-parent", ATopLevelComponent::kDarkeningParent},
    {"center-on-opening", ATopLevelComponent::kCenterOnOpening},
    {"capture-all-keys", ATopLevelComponent::kCaptureAllKeys},
};

bool IsInside(const juce::Component* component, const juce::Component* panel)
{
    // A null component counts as outside. isParentOf looks through the whole chain of ancestors,
    // so deeply nested widgets count as inside.
    return component == panel || (component != nullptr && panel->isParentOf(component));
}

// The keyboard-navigation group of the first smart component in the tree below root (root
// included) that has one, depth first.
DeclarativeUI::IFocusGroup* FindFocusGroupBelow(juce::Component& root)
{
    if (auto* smart = dynamic_cast<SmartComponent*>(&root);
        smart != nullptr && smart->GetFocusGroup() != nullptr)
    {
        return smart->GetFocusGroup();
    }
    for (juce::Component* child : root.getChildren())
    {
        if (DeclarativeUI::IFocusGroup* group = FindFocusGroupBelow(*child))
        {
            return group;
        }
    }
    return nullptr;
}

// Every group answers the first focusable widget of the same layers: the panel's own, one of
// its ancestors', else one of its widgets'.
DeclarativeUI::IFocusGroup* FindFocusGroup(SmartComponent& panel)
{
    // Ancestors that are not smart components are passed over and do not end the search.
    for (juce::Component* up = &panel; up != nullptr; up = up->getParentComponent())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(up);
            smart != nullptr && smart->GetFocusGroup() != nullptr)
        {
            return smart->GetFocusGroup();
        }
    }
    return FindFocusGroupBelow(panel);
}
} // namespace

ATopLevelComponent::ATopLevelComponent(const std::string& name, uint8_t initialFlags)
    : OpenGLRenderedSmartComponent(name)
    , DeclarativeUI::ISmartComponentListener(name)
    , mBackdrop(name + "_TransparentPanel")
    , mFlags(initialFlags)
{
    // JUCE gives keyboard focus to components that want it; OpenComponent takes the focus so that
    // keys such as Escape arrive in keyPressed.
    setWantsKeyboardFocus(true);
    mBackdrop.SetPressClick(true);
    mBackdrop.setVisible(false);
    mBackdrop.AddListener(this);
}

ATopLevelComponent::~ATopLevelComponent()
{
    mBackdrop.RemoveListener(this);
    if (mParent != nullptr)
    {
        mParent->RemoveListener(this);
    }
    // If the parent is also the focus host, its registration was already removed above.
    if (mFocusHost != nullptr && mFocusHost != mParent)
    {
        mFocusHost->RemoveListener(this);
    }
}

std::unique_ptr<ATopLevelComponent> ATopLevelComponent::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    // Centring is the starting state, so a panel that does not mention center-on-opening is
    // centred, and a false value switches it off.
    auto panel = std::make_unique<ATopLevelComponent>(name, kCenterOnOpening);
    panel->ReadAttributes(node, name, shared);
    return panel;
}

void ATopLevelComponent::ReadAttributes(const XmlNode* node, const std::string& name,
                                        DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    for (const FlagAttribute& attribute : kFlagAttributes)
    {
        // An absent attribute is not the same as false: it leaves the bit as the constructor set
        // it. Starting from kCenterOnOpening, close-on-click set to true alone gives both bits.
        if (GetAttributeFromNodeOrStyle(attribute.mName, node, style) == nullptr)
        {
            continue;
        }
        if (ReadBoolAttribute(attribute.mName, node, style, false, constants))
        {
            mFlags = static_cast<uint8_t>(mFlags | attribute.mFlag);
        }
        else
        {
            mFlags = static_cast<uint8_t>(mFlags & ~attribute.mFlag);
        }
    }
    // Needs the finished flags, so it follows the loop; without darkening the colour attribute is
    // not read.
    if (HasFlag(kDarkeningParent))
    {
        mDarkeningColour =
            ReadFrameColour("darkening-color", node, style, mDarkeningColour, shared);
    }
    std::vector<std::string> references =
        shared.SplitAttributeList("rf-container-ref", node, style, ";");
    if (!references.empty())
    {
        mDeclaredPosition.mReferenceNames = std::move(references);
        mDeclaredPosition.ReadAttributes(node, style, name, shared);
    }
    mOverlayDisabled =
        ReadBoolAttribute("disable-transparent-overlay", node, style, mOverlayDisabled, constants);
    const XmlAttribute* asideX = GetAttributeFromNodeOrStyle("aside-x", node, style);
    const XmlAttribute* asideY = GetAttributeFromNodeOrStyle("aside-y", node, style);
    // True when exactly one of the two is present.
    if ((asideX == nullptr) != (asideY == nullptr))
    {
        KESTAVO_THROW("toplevel " + name + ": aside-x and aside-y go together");
    }
    if (asideX != nullptr)
    {
        const double far = std::numeric_limits<double>::max();
        // Whether this value is set decides if stepping aside moves the panel; without it
        // StepAside just hides the backdrop.
        mAsidePosition = juce::Point<double>(
            ReadOptionalNumberAttribute<double>("aside-x", node, style, 0.0, far, &constants),
            ReadOptionalNumberAttribute<double>("aside-y", node, style, 0.0, far, &constants));
    }
}

void ATopLevelComponent::UpdateAfterChildrenLoading()
{
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    // The parent must be a smart component because the panel listens to it for resizes and
    // deletion.
    if (parent == nullptr)
    {
        KESTAVO_THROW("The parent component of toplevel " + getName().toStdString() +
                      " should be a smartcomponent");
    }
    mParent = parent;
    mParent->AddListener(this);
    // Built hidden: the builder shows every widget it attaches, a panel waits until it opens.
    SmartComponent::setVisible(false);
    if (!mOverlayDisabled)
    {
        // The backdrop becomes a sibling of the panel, not its child, so it can cover the parent
        // while lying beneath the panel. It remains a member of the panel, and addChildComponent
        // does not make it visible.
        mParent->addChildComponent(mBackdrop);
        mBackdrop.AttachToGLContext();
    }
}

void ATopLevelComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    if (!mDeclaredPosition.mReferenceNames.empty())
    {
        // The references are looked up from the top of the tree this panel belongs to.
        SmartComponent* root = this;
        while (SmartComponent* up = root->FindSmartAncestor())
        {
            root = up;
        }
        mDeclaredPosition.ResolveReferences(*root);
        // The working position starts as a copy of the resolved one; CloseComponent returns to the
        // same copy.
        mReferencePosition = mDeclaredPosition;
    }
    if (!mReferencePosition.mReferences.empty() && mReferencePosition.mChangeCompPos)
    {
        mReferencePosition.InitRefPosition(*this);
    }
}

void ATopLevelComponent::SetFocusHost(SmartComponent* host)
{
    if (mFocusHost == host)
    {
        return;
    }
    // When the old host is also the parent its registration stays, because the parent's resize and
    // deletion callbacks still depend on it.
    if (mFocusHost != nullptr && mFocusHost != mParent)
    {
        mFocusHost->RemoveListener(this);
    }
    mFocusHost = host;
    if (mFocusHost != nullptr)
    {
        mFocusHost->AddListener(this);
    }
}

void ATopLevelComponent::OpenComponent()
{
    // Showing or moving the panel can trigger a layout, and LayoutChildren calls back into this
    // method; mOpening stops that recursion. The scoped setter below clears it on every way out.
    if (mParent == nullptr || mOpening)
    {
        return;
    }
    const juce::ScopedValueSetter<bool> opening(mOpening, true);
    // A panel that opens again while open (a layout) must not take itself, or one of its own
    // children, as the component to hand the focus back to.
    juce::Component* focused = GetFocusedComponent();
    // If the focus is inside the panel or on something that is not a smart component, the earlier
    // host is kept, so opening again during a layout does not lose it.
    if (auto* smart = dynamic_cast<SmartComponent*>(focused);
        smart != nullptr && !IsInside(smart, this))
    {
        SetFocusHost(smart);
    }
    mBackdrop.setBounds(mBackdrop.getX(), mBackdrop.getY(), mParent->getWidth(),
                        mParent->getHeight());
    // Without darkening the backdrop is still shown, since it is what receives clicks beside the
    // panel.
    mBackdrop.SetGLOverlayColour(HasFlag(kDarkeningParent) ? mDarkeningColour
                                                           : juce::Colour(kNoDarkening));
    // A panel that is opened again while aside keeps its backdrop hidden.
    mBackdrop.setVisible(!mAside);
    SmartComponent::setVisible(true);
    UpdatePosition();
    // Order matters: the backdrop is raised first and the panel after it, otherwise the backdrop
    // would cover the panel. The false arguments leave the focus alone, as it is handled next.
    mBackdrop.toFront(false);
    setAlwaysOnTop(true);
    toFront(false);
    // JUCE expects a component to be showing when it grabs the focus.
    if (isShowing())
    {
        grabKeyboardFocus();
    }
    // Also fires when a layout opens an already open panel again, so receivers can get it more
    // than once per closing.
    FireSignal(mOpenFinished);
}

void ATopLevelComponent::CloseComponent()
{
    // Comes before the backdrop is hidden, because StepBack shows the backdrop again while the
    // panel is visible. It also clears mAside, so the next opening starts in the normal place.
    if (mAside)
    {
        StepBack();
    }
    mBackdrop.setVisible(false);
    setAlwaysOnTop(false);
    if (mFocusHost != nullptr)
    {
        // SetFocusHost(nullptr) clears mFocusHost, so the pointer is kept in a local. The host is
        // released before it takes the focus.
        SmartComponent* host = mFocusHost;
        SetFocusHost(nullptr);
        if (host->isShowing())
        {
            host->grabKeyboardFocus();
        }
    }
    else if (DeclarativeUI::IFocusGroup* group = FindFocusGroup(*this))
    {
        // Without a focus host the first focusable widget of the accessibility layers takes
        // it, unless it lies in this panel.
        juce::Component* first = group->GetFirstOrLastFocusable(true);
        // Focus given to a widget inside this panel would be lost again when the panel is hidden
        // below.
        if (first != nullptr && !IsInside(first, this) && first->isShowing())
        {
            first->grabKeyboardFocus();
        }
    }
    // Hidden after the focus has moved: JUCE moves the focus on its own when a component that
    // holds it disappears.
    SmartComponent::setVisible(false);
    // Drops a place chosen through SetReferencePosition, so it lasts until the panel closes.
    mReferencePosition = mDeclaredPosition;
}

// Converts a point in declared layout units to the present size. A panel declared 400 by 300 and
// now 600 by 450 has a scale of 1.5, so (10, 20) becomes (15, 30). A declared width or height of
// zero gives a scale of 1 instead of a division by zero.
juce::Point<int> ATopLevelComponent::ScaledPosition(double x, double y) const
{
    const juce::Rectangle<int> declared = GetDeclaredBounds();
    const double scaleX = declared.getWidth() > 0 ? getWidth() / double(declared.getWidth()) : 1.0;
    const double scaleY =
        declared.getHeight() > 0 ? getHeight() / double(declared.getHeight()) : 1.0;
    return {juce::roundToInt(x * scaleX), juce::roundToInt(y * scaleY)};
}

void ATopLevelComponent::StepAside()
{
    // A second call while aside would overwrite the saved position with the aside one.
    if (!isVisible() || mAside)
    {
        return;
    }
    // Set before UpdatePosition, which reads it to choose the aside place.
    mAside = true;
    mPositionBeforeAside = getPosition();
    mBackdrop.setVisible(false);
    UpdatePosition();
}

void ATopLevelComponent::StepBack()
{
    if (!mAside)
    {
        return;
    }
    mAside = false;
    // Without an aside position the panel was not moved, so there is nothing to restore.
    if (mAsidePosition)
    {
        // Its declared place at the current scale (the editor may have been resized meanwhile),
        // else where it was.
        const juce::Rectangle<int> declared = GetDeclaredBounds();
        setTopLeftPosition(declared.isEmpty() ? mPositionBeforeAside
                                              : ScaledPosition(declared.getX(), declared.getY()));
    }
    // A closed panel must not bring its backdrop back. For an open one, UpdatePosition then has
    // the last word: a reference or centring replaces the position set above.
    if (isVisible())
    {
        mBackdrop.setVisible(true);
        mBackdrop.toFront(false);
        toFront(false);
        UpdatePosition();
    }
}

// The first case that applies decides: aside, then a reference component, then centring. If none
// does, the panel keeps its bounds.
void ATopLevelComponent::UpdatePosition()
{
    if (mAside)
    {
        if (mAsidePosition)
        {
            setTopLeftPosition(ScaledPosition(mAsidePosition->x, mAsidePosition->y));
        }
        return;
    }
    juce::Component* parent = getParentComponent();
    if (!mReferencePosition.mReferences.empty())
    {
        // An empty parent places nothing: no fraction of it means anything.
        if (parent == nullptr || parent->getWidth() <= 0 || parent->getHeight() <= 0)
        {
            return;
        }
        const auto found =
            mReferencePosition.mReferences.find(mReferencePosition.mCurrentReference);
        // The current name must be in the map and point to a component.
        const bool resolved = found != mReferencePosition.mReferences.end() && found->second;
        if (!mReferencePosition.mExplicitPosition)
        {
            if (!resolved)
            {
                return;
            }
            // Gives mX and mY in pixels; the divisions turn them into fractions of the parent, and
            // setBounds multiplies them back. With a parent 800 wide, x = 200 is stored as 0.25.
            // An explicit position skips this step, so its values must already be fractions.
            mReferencePosition.ComputeAlignedPosition(*this);
            const float pw = static_cast<float>(parent->getWidth());
            const float ph = static_cast<float>(parent->getHeight());
            mReferencePosition.mX /= pw;
            mReferencePosition.mY /= ph;
        }
        if (mReferencePosition.mChangeCompPos)
        {
            setBounds(
                static_cast<int>(static_cast<float>(parent->getWidth()) * mReferencePosition.mX),
                static_cast<int>(static_cast<float>(parent->getHeight()) * mReferencePosition.mY),
                getWidth(), getHeight());
        }
        return;
    }
    if (HasFlag(kCenterOnOpening) && mParent != nullptr)
    {
        // A parent 800 wide and a panel 300 wide give 400 - 150 = 250. A panel larger than its
        // parent gets a negative position and sticks out on both sides: 300 and 400 give -50.
        const int x = mParent->getWidth() / 2 - getWidth() / 2;
        const int y = mParent->getHeight() / 2 - getHeight() / 2;
        setBounds(x, y, getWidth(), getHeight());
        mBackdrop.setBounds(mBackdrop.getX(), mBackdrop.getY(), mParent->getWidth(),
                            mParent->getHeight());
    }
}

void ATopLevelComponent::LayoutChildren()
{
    OpenGLRenderedSmartComponent::LayoutChildren();
    // Opening again brings the backdrop's size, the stacking order and the position up to date
    // after a layout; a hidden panel is just placed.
    if (isVisible() && isShowing())
    {
        OpenComponent();
    }
    else
    {
        UpdatePosition();
    }
}

bool ATopLevelComponent::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    // Escape together with Shift, Ctrl or Alt does not close the panel and goes on as an ordinary
    // key.
    if (key.getKeyCode() == kEscapeKeyCode && HasFlag(kCloseOnEscape) && !modifiers.isShiftDown() &&
        !modifiers.isCtrlDown() && !modifiers.isAltDown())
    {
        GuardCallback("keyPressed", [this] { CloseComponent(); });
        return true;
    }
    // The base class sees the key in either case. With kCaptureAllKeys the answer is true even for
    // an unused key, which stops JUCE from offering it to the parents.
    const bool used = SmartComponent::keyPressed(key);
    return HasFlag(kCaptureAllKeys) ? true : used;
}

void ATopLevelComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The panel also listens to its parent and its focus host, so their clicks arrive here and
    // must not close it.
    if (component != &mBackdrop)
    {
        return;
    }
    CLog::Log("gui", LogLevel::Info, "Click on transparent panel ",
              mBackdrop.getName().toStdString());
    if (HasFlag(kCloseOnClick))
    {
        CloseComponent();
    }
}

void ATopLevelComponent::onSmartComponentResized(SmartComponent* component)
{
    // Resizes of the focus host arrive here too and are ignored.
    if (component != nullptr && component == mParent)
    {
        UpdatePosition();
    }
}

void ATopLevelComponent::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    // One component can hold both roles, so both pointers are cleared. With mParent null,
    // OpenComponent returns at once.
    if (component == mParent)
    {
        mParent = nullptr;
        if (mFocusHost == component)
        {
            mFocusHost = nullptr;
        }
    }
    else if (component == mFocusHost)
    {
        mFocusHost = nullptr;
    }
}

void ATopLevelComponent::SetReferencePosition(const std::string& reference)
{
    // The placement starts from the declared position each time and replaces the working one
    // only when it succeeds, so a failed placement leaves no half-computed values behind.
    DeclarativeUI::ReferencePosition candidate = mDeclaredPosition;
    candidate.mCurrentReference = reference;
    try
    {
        // Reports failure by throwing; the panel then stays where it is, with its previous working
        // position.
        candidate.InitRefPosition(*this);
    }
    catch (const std::exception& error)
    {
        if (CLog::IsEnabled(kLogTag, LogLevel::Error))
        {
            CLog::Log(kLogTag, LogLevel::Error,
                      "Can not set the reference position: ", error.what());
        }
        return;
    }
    mReferencePosition = candidate;
    // While the panel is aside this changes nothing on screen yet; StepBack applies the new place.
    // Set on a closed panel, the reference holds for the next opening.
    UpdatePosition();
}

bool ATopLevelComponent::CreateSignalOnDemand(const std::string& name)
{
    if (name == "OpenFinished")
    {
        // The panel owns the signal and the registration gets a plain pointer to it. It is created
        // when its name is first asked for.
        mOpenFinished = std::make_unique<VoidSignal>();
        RegisterSignal(name, mOpenFinished.get());
        return true;
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

bool ATopLevelComponent::CreateSlotOnDemand(const std::string& name)
{
    // Names handled here return before the base class is asked, so they take precedence over slots
    // of the same name there.
    if (name == "StepAside")
    {
        RegisterSlot<void()>(name, [this] { StepAside(); });
        return true;
    }
    if (name == "StepBack")
    {
        RegisterSlot<void()>(name, [this] { StepBack(); });
        return true;
    }
    if (name == "SetReferencePosition")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& reference)
                                               { SetReferencePosition(reference); });
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
