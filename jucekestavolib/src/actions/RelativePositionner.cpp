/*
 * Places one target component against a reference component, using an ordered list of entries read
 * from XML. Create resolves the target and builds the entries through GetInfo, and the constructor
 * then registers for events of the reference and condition components. Those events, the
 * "reposition" slot and the end of GUI loading lead to Reposition, which hands entries to
 * ApplyInfo until one reports that it settled the matter. Deleting a watched component empties the
 * list and sets a flag, because the entries hold raw pointers.
 */
#include "actions/RelativePositionner.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The component an attribute names (constants substituted), or null without the attribute. */
DeclarativeUI::SmartComponent* FindNamedComponent(const XmlNode* node, const char* attribute,
                                                  const std::string& name,
                                                  const DeclarativeUI::SShared& shared)
{
    const XmlAttribute* found = FindAttribute(node, attribute);
    if (found == nullptr)
    {
        return nullptr;
    }
    const std::string value = shared.ResolveConstant(AttributeText(found));
    DeclarativeUI::SmartComponent* component = shared.FindComponent(value);
    if (component == nullptr)
    {
        KESTAVO_THROW("Component " + value + " not found for Positionner " + name);
    }
    return component;
}

/** ⌊extent × offset + 0.5⌋ in float arithmetic; a result outside the int range (a huge or
    infinite offset) is held at its end, and one that is not a number gives 0. */
int64_t Shift(int extent, float offset)
{
    // Adding 0.5 before the floor rounds to the nearest pixel, halves upwards: extent 50 with
    // offset 0.25 gives 12.5 and so 13, while offset -0.25 gives -12.
    const float shift = std::floor(static_cast<float>(extent) * offset + 0.5f);
    // Tested before the clamp, which would let NaN through to an integer cast that has no defined
    // result. Extent 0 times an infinite offset gets here.
    if (std::isnan(shift))
    {
        return 0;
    }
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    return static_cast<int64_t>(std::clamp(shift, -kLimit, kLimit));
}

// Positions and sizes are held to ±2^30 so that a right or bottom edge (position + size), which
// JUCE computes in int, never overflows.
constexpr int64_t kCoordinateLimit = int64_t{1} << 30;

// The position stops one short of 2^30 so that the largest position plus the largest size is 2^31
// - 1, which still fits an int.
int ToCoordinate(int64_t value)
{
    return static_cast<int>(
        std::clamp<int64_t>(value, -(kCoordinateLimit - 1), kCoordinateLimit - 1));
}

int ToSize(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, 0, kCoordinateLimit));
}
} // namespace

// Fields whose attribute is absent keep the defaults of RelativePositionInfo, so a lone
// "reference_comp" means directly above, no shift, visibility followed.
RelativePositionInfo GetInfo(const XmlNode* node, const std::string& name,
                             const DeclarativeUI::SShared& shared)
{
    RelativePositionInfo info;
    const std::string nodeName(node->name(), node->name_size());
    info.mReference = FindNamedComponent(node, "reference_comp", name, shared);
    info.mCondition = FindNamedComponent(node, "if_comp", name, shared);
    // Records that a placement attribute was present, even one that spells out its default value.
    // An entry with just "if_comp" is therefore accepted without a reference: while its condition
    // is shown it ends the search and leaves the target where it is.
    bool placement = false;
    if (const XmlAttribute* direction = FindAttribute(node, "direction"))
    {
        placement = true;
        const std::string value = shared.ResolveConstant(AttributeText(direction));
        if (value == "top")
        {
            info.mDirection = RelativePositionInfo::kTop;
        }
        else if (value == "bottom")
        {
            info.mDirection = RelativePositionInfo::kBottom;
        }
        else if (value == "left")
        {
            info.mDirection = RelativePositionInfo::kLeft;
        }
        else if (value == "right")
        {
            info.mDirection = RelativePositionInfo::kRight;
        }
        else
        {
            KESTAVO_THROW("Direction " + value + " unknown for Positionner " + name);
        }
    }
    if (const XmlAttribute* offset = FindAttribute(node, "offset"))
    {
        placement = true;
        info.mOffset = static_cast<float>(ParseLeadingDouble(AttributeText(offset)));
    }
    if (const XmlAttribute* adaptSize = FindAttribute(node, "adapt_size"))
    {
        placement = true;
        info.mAdaptSize = GetAttributeAsBool(adaptSize, nodeName);
    }
    if (const XmlAttribute* adaptVisibility = FindAttribute(node, "adapt_visibility"))
    {
        placement = true;
        info.mAdaptVisibility = GetAttributeAsBool(adaptVisibility, nodeName);
    }
    if (placement && info.mReference == nullptr)
    {
        KESTAVO_THROW("reference_comp is mandatory for repositionner " + name);
    }
    return info;
}

RelativePositionner::RelativePositionner(const std::string& name,
                                         DeclarativeUI::SmartComponent* target,
                                         std::vector<RelativePositionInfo> entries)
    : ISmartComponentListener(name)
    , mTarget(target)
    , mEntries(std::move(entries))
{
    RegisterSlot<void()>("reposition", [this] { Reposition(); });
    // The entries keep raw pointers, so this registration is also what lets the action drop them
    // when a component goes away.
    for (const RelativePositionInfo& entry : mEntries)
    {
        if (entry.mReference != nullptr)
        {
            entry.mReference->AddListener(this);
        }
        if (entry.mCondition != nullptr)
        {
            entry.mCondition->AddListener(this);
        }
    }
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
RelativePositionner::Create(const XmlNode* node, const std::string& name,
                            DeclarativeUI::SShared& shared)
{
    const std::string targetName = shared.GetRequiredAttribute("comp", node, nullptr, "");
    DeclarativeUI::SmartComponent* target = shared.FindComponent(targetName);
    if (target == nullptr)
    {
        KESTAVO_THROW("Component " + targetName + " not found for Positionner " + name);
    }
    std::vector<RelativePositionInfo> entries;
    // Document order becomes the order of priority in Reposition.
    for (const XmlNode* child = node->first_node("condition"); child != nullptr;
         child = child->next_sibling("condition"))
    {
        entries.push_back(GetInfo(child, name, shared));
    }
    // Placement attributes on the element itself count only when it has no "condition" child;
    // otherwise they are not read.
    if (entries.empty())
    {
        entries.push_back(GetInfo(node, name, shared));
    }
    return std::make_unique<RelativePositionner>(name, target, std::move(entries));
}

void RelativePositionner::Reposition()
{
    // Placing the target can resize or show other components whose listeners call back into this
    // method; without the guard, two positioners reacting to each other could recurse without end.
    if (mRepositioning)
    {
        return;
    }
    mRepositioning = true;
    // A placement may end in listeners that delete watched components, which empties the list:
    // walk by index and stop then.
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        // A copy, because onSmartComponentDeleted may clear the vector while ApplyInfo is still
        // reading the entry.
        const RelativePositionInfo entry = mEntries[i];
        if (ApplyInfo(entry))
        {
            break;
        }
    }
    mRepositioning = false;
}

// True means that the search ends here, not that the target moved: an entry without a reference or
// with a hidden target also returns true. False passes the turn to the next entry.
bool RelativePositionner::ApplyInfo(const RelativePositionInfo& entry)
{
    DeclarativeUI::SmartComponent* target = mTarget.getComponent();
    if (mDeleted || target == nullptr)
    {
        return false;
    }
    // A hidden condition component is the case that lets a later entry take over.
    if (entry.mCondition != nullptr && !entry.mCondition->GetRequestedVisibility())
    {
        return false;
    }
    // An entry without a reference has nothing to place against.
    DeclarativeUI::SmartComponent* reference = entry.mReference;
    if (reference == nullptr)
    {
        return true;
    }
    if (entry.mAdaptVisibility)
    {
        target->setVisible(reference->GetRequestedVisibility());
        // The target's listeners may have deleted it, or a watched component.
        target = mTarget.getComponent();
        // The local entry still holds the old pointers after a deletion, so the flag has to be
        // checked before the reference is read again.
        if (mDeleted || target == nullptr)
        {
            return true;
        }
    }
    // A hidden target keeps its old bounds until a later run finds it shown.
    if (!target->GetRequestedVisibility())
    {
        return true;
    }
    // Widened to 64 bits so that the sums below cannot overflow before ToCoordinate and ToSize
    // limit them.
    const int64_t width = target->getWidth();
    const int64_t height = target->getHeight();
    // These bounds are relative to the reference's parent, while setBounds works relative to the
    // target's. No conversion is made, so the sides meet when both parents have the same origin.
    const juce::Rectangle<int> r = reference->getBounds();
    int64_t x = target->getX();
    int64_t y = target->getY();
    int64_t newWidth = width;
    int64_t newHeight = height;
    switch (entry.mDirection)
    {
        case RelativePositionInfo::kTop:
        case RelativePositionInfo::kBottom:
            // With a reference at y 100 and height 40, a target of height 50 and offset 0.5 (a
            // shift of 25), top gives 100 - 50 + 25 = 75 and bottom gives 100 + 40 + 25 = 165.
            y = entry.mDirection == RelativePositionInfo::kTop
                    ? int64_t{r.getY()} - height + Shift(target->getHeight(), entry.mOffset)
                    : int64_t{r.getY()} + r.getHeight() + Shift(target->getHeight(), entry.mOffset);
            if (entry.mAdaptSize)
            {
                x = r.getX();
                newWidth = r.getWidth();
            }
            break;
        // Left and right mirror the case above on the x axis, the shift now being a fraction of
        // the target's width.
        default:
            x = entry.mDirection == RelativePositionInfo::kLeft
                    ? int64_t{r.getX()} - width + Shift(target->getWidth(), entry.mOffset)
                    : int64_t{r.getX()} + r.getWidth() + Shift(target->getWidth(), entry.mOffset);
            if (entry.mAdaptSize)
            {
                y = r.getY();
                newHeight = r.getHeight();
            }
            break;
    }
    target->setBounds(ToCoordinate(x), ToCoordinate(y), ToSize(newWidth), ToSize(newHeight));
    return true;
}

// Which component changed does not matter: the whole list is tried again, since an earlier entry
// may apply now.
void RelativePositionner::onSmartComponentResized(DeclarativeUI::SmartComponent*)
{
    Reposition();
}

void RelativePositionner::onSmartComponentMoved(DeclarativeUI::SmartComponent*)
{
    Reposition();
}

void RelativePositionner::onSmartComponentShowingChanged(DeclarativeUI::SmartComponent*, bool)
{
    Reposition();
}

// Clearing the list ends a running Reposition loop, and the flag stops an ApplyInfo that is in
// progress with its own copy of an entry.
void RelativePositionner::onSmartComponentDeleted(DeclarativeUI::SmartComponent*)
{
    mEntries.clear();
    mDeleted = true;
}

// The constructor only registers, so this gives the target a placement even if no watched
// component has changed.
void RelativePositionner::onAllGUILoaded()
{
    Reposition();
}
} // namespace Kestavo::JuceKestavoLib
