#include "widgets/basic/DynaList.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/components/SmartComponentMouseGroup.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/basic/BasicWidgetHelpers.h"
#include "widgets/basic/Spinner.h"
#include "widgets/containers/Shadower.h"
#include "widgets/frame/ProgressBar.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::Flex;
using DeclarativeUI::SmartComponent;

constexpr int32_t kDynaListLargestInt = std::numeric_limits<int32_t>::max();
/** A spinner turns 2 pi per period at one step every 20 ms: period = 40 pi / (step x 1000). */
constexpr double kSpinnerStepTimesPeriod = 125.66370614359172;

/** The element itself when the name is its own, else the descendant of that name. */
SmartComponent* FindInElement(SmartComponent& element, const std::string& name)
{
    if (element.getName().toStdString() == name)
    {
        return &element;
    }
    return element.FindChildByName(name, true);
}
} // namespace

DynaList::DynaList(const std::string& name, DynaListAttributes attributes)
    : Flex(name, false)
    , DynaListAttributes(std::move(attributes))
{
    if (mDisplay == kVertical)
    {
        SetDirection(juce::FlexBox::Direction::column);
    }
}

DynaList::~DynaList()
{
    // The Flex base stops watching the children; the entries delete them afterwards.
    mElements.clear();
    mTemplate = nullptr;
}

std::unique_ptr<DynaList> DynaList::Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    DynaListAttributes attributes;
    attributes.mTemplateComp = shared.GetRequiredAttribute("template-comp", node, style, name);
    attributes.mPadding = ReadOptionalNumberAttribute<int32_t>("padding", node, style, 0,
                                                               kDynaListLargestInt, &constants);
    attributes.mInitialNbElem = ReadOptionalNumberAttribute<uint32_t>(
        "initial-nb-elem", node, style, 0u, static_cast<uint32_t>(kMaxElements), &constants);
    const XmlAttribute* display = GetAttributeFromNodeOrStyle("display", node, style);
    attributes.mDisplay =
        display != nullptr && shared.SubstituteConstants(AttributeText(display)) == "grid"
            ? kGrid
            : kVertical;
    if (const XmlNode* signals = FindChildElement(node, "signals"))
    {
        DeclarativeUI::BuildArrayNodesWithCallback(
            signals, shared,
            [&](const XmlNode* child)
            {
                if (std::string_view(child->name(), child->name_size()) != "connect")
                {
                    return;
                }
                DynaListConnection connection;
                connection.mSrc = shared.GetRequiredAttribute("src", child, nullptr, name);
                connection.mSignal = shared.GetRequiredAttribute("signal", child, nullptr, name);
                connection.mDest = shared.GetRequiredAttribute("dest", child, nullptr, name);
                connection.mSlot = shared.GetRequiredAttribute("slot", child, nullptr, name);
                attributes.mSignalConnections.push_back(std::move(connection));
            },
            DeclarativeUI::BuildArrayOption::kNumericAsDouble);
    }
    auto list = std::make_unique<DynaList>(name, std::move(attributes));
    list->ReadFlexAttributes(node, shared, style, false);
    if (list->mDisplay == kVertical)
    {
        list->SetDirection(juce::FlexBox::Direction::column);
        list->SetJustify(kJustifySpaceAround);
        list->SetAlignContent(juce::FlexBox::AlignContent::stretch);
        list->SetItemsFillWidth(true);
    }
    return list;
}

std::unique_ptr<SmartComponent> DynaList::CreateCustomClone(const SmartComponent&,
                                                            const std::string&)
{
    return nullptr;
}

void DynaList::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    SmartComponent* found = nullptr;
    for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
    {
        if (entry.mChild != nullptr && entry.mChild->getName().toStdString() == mTemplateComp)
        {
            found = entry.mChild.get();
            break;
        }
    }
    if (found == nullptr)
    {
        KESTAVO_THROW(name + ": can't find template_comp '" + mTemplateComp +
                      "'. Must be a direct child of " + name + ".");
    }
    mTemplate = found;
    mTemplate->setVisible(false);
    Resize(static_cast<int64_t>(mInitialNbElem));
}

void DynaList::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    if (mDisplay == kVertical)
    {
        Flex::InitAfterAllGUILoaded(shared);
    }
}

void DynaList::LayoutChildren()
{
    LayoutFrom(0);
    UpdateDrawableBounds();
    FireSizeSignals();
}

bool DynaList::CreateSlotOnDemand(const std::string& name)
{
    if (name == "Resize")
    {
        RegisterSlot<void(int)>(name, [this](int count) { Resize(count); });
        return true;
    }
    if (name == "EmplaceBack")
    {
        RegisterSlot<void()>(name, [this] { EmplaceBack(); });
        return true;
    }
    if (name == "DeleteBack")
    {
        RegisterSlot<void()>(name, [this] { DeleteBack(); });
        return true;
    }
    return Flex::CreateSlotOnDemand(name);
}

void DynaList::ForgetChild(const SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    mElements.erase(std::remove(mElements.begin(), mElements.end(), component), mElements.end());
    if (mTemplate == component)
    {
        mTemplate = nullptr;
    }
}

size_t DynaList::IndexOf(const SmartComponent* component) const
{
    return static_cast<size_t>(std::find(mElements.begin(), mElements.end(), component) -
                               mElements.begin());
}

void DynaList::ReleaseSmartChild(SmartComponent* child)
{
    ForgetChild(child);
    Flex::ReleaseSmartChild(child);
}

SmartComponent* DynaList::TakeSmartChild(const std::string& name)
{
    ForgetChild(FindChildByName(name, false));
    return Flex::TakeSmartChild(name);
}

void DynaList::DeleteSmartChild(SmartComponent* child)
{
    ForgetChild(child);
    Flex::DeleteSmartChild(child);
}

void DynaList::DeleteAllSmartChildren()
{
    mElements.clear();
    mTemplate = nullptr;
    Flex::DeleteAllSmartChildren();
}

void DynaList::onSmartComponentResized(SmartComponent* component)
{
    const size_t index = IndexOf(component);
    if (index < mElements.size() && !mInLayout)
    {
        LayoutFrom(index);
    }
}

void DynaList::onSmartComponentDeleted(SmartComponent* component)
{
    ForgetChild(component);
    Flex::onSmartComponentDeleted(component);
}

void DynaList::onSmartComponentShowingChanged(SmartComponent* component, bool showing)
{
    const size_t index = IndexOf(component);
    if (index >= mElements.size() || IsIgnoringVisibleState())
    {
        Flex::onSmartComponentShowingChanged(component, showing);
        return;
    }
    // The list's height follows the visible elements, so its own layout runs.
    StopAnimation();
    LayoutFrom(index);
}

void DynaList::Resize(int64_t count)
{
    if (count < 0)
    {
        count = 0;
    }
    if (static_cast<uint64_t>(count) > kMaxElements)
    {
        CLog::Log("gui", LogLevel::Error, "[DynaList] ", getName().toStdString(),
                  ": can't resize to ", count, " elements (max ", kMaxElements, ")");
        return;
    }
    const auto target = static_cast<size_t>(count);
    const size_t before = mElements.size();
    if (target == before)
    {
        return;
    }
    // Every element is added or removed first and the list laid out once: a layout per element
    // would make the whole resize quadratic in the number of elements.
    const juce::Component::SafePointer<DynaList> alive(this);
    const auto layOut = [this, &alive, target, before]
    {
        if (alive == nullptr)
        {
            return;
        }
        mBatching = false;
        const size_t now = mElements.size();
        LayoutFrom(target < before ? (now >= 2 ? now - 1 : 0) : std::min(before, now));
    };
    mBatching = true;
    try
    {
        if (target < before)
        {
            while (alive != nullptr && mElements.size() > target)
            {
                SmartComponent* last = mElements.back();
                mElements.pop_back();
                DeleteSmartChild(last);
            }
        }
        else
        {
            while (alive != nullptr && mElements.size() < target)
            {
                const size_t size = mElements.size();
                EmplaceBack();
                if (alive == nullptr || mElements.size() == size)
                {
                    break;
                }
            }
        }
    }
    catch (...)
    {
        layOut();
        throw;
    }
    layOut();
}

void DynaList::EmplaceBack()
{
    const std::string name = getName().toStdString();
    if (mTemplate == nullptr)
    {
        KESTAVO_THROW(name + ": can't find template_comp '" + mTemplateComp +
                      "'. Must be a direct child of " + name + ".");
    }
    if (mElements.size() >= kMaxElements)
    {
        CLog::Log("gui", LogLevel::Error, "[DynaList] ", name, ": can't have more than ",
                  kMaxElements, " elements");
        return;
    }
    const size_t index = mElements.size();
    const std::string prefix = std::to_string(index);
    std::unique_ptr<SmartComponent> owned = CloneComponent(*mTemplate, prefix);
    SmartComponent* element = owned.get();
    element->setVisible(true);
    addChildComponent(element, -1);
    AddSmartChild(owned.release());
    mElements.push_back(element);
    element->AddListener(this);
    element->UpdateAfterChildrenLoading();
    element->AttachToGLContext();
    ConnectElement(*element, prefix);
    LayoutFrom(index);
}

void DynaList::ConnectElement(SmartComponent& element, const std::string& prefix)
{
    const std::string name = getName().toStdString();
    for (const DynaListConnection& connection : mSignalConnections)
    {
        const std::string sourceName = prefix + connection.mSrc;
        const std::string destinationName = prefix + connection.mDest;
        SmartComponent* source = FindInElement(element, sourceName);
        if (source == nullptr)
        {
            KESTAVO_THROW(name + ": can't find signal src " + sourceName);
        }
        SmartComponent* destination = FindInElement(element, destinationName);
        if (destination == nullptr)
        {
            KESTAVO_THROW(name + ": can't find signal dest " + destinationName);
        }
        if (connection.mSlot.find('(') == std::string::npos)
        {
            KESTAVO_THROW(" Bad slot name '" + connection.mSlot + "' : Missing parenthesis.");
        }
        DeclarativeUI::SignalConnector(source, destination)
            .ConnectByName(connection.mSignal, connection.mSlot);
    }
}

void DynaList::DeleteBack()
{
    if (!mElements.empty())
    {
        SmartComponent* last = mElements.back();
        mElements.pop_back();
        DeleteSmartChild(last);
    }
    const size_t count = mElements.size();
    LayoutFrom(count >= 2 ? count - 1 : 0);
}

int32_t DynaList::GetPad() const
{
    return ClampToInt(static_cast<int64_t>(std::trunc(std::clamp(
        static_cast<double>(GetRenderScale()) * mPadding, -2147483648.0, 2147483647.0))));
}

void DynaList::SetListHeight(int64_t height)
{
    const int32_t length = height < 2 ? 1 : ClampToInt(height);
    if (SmartComponent* parent = FindSmartAncestor())
    {
        parent->UpdateChildEntryLength(this, true, length);
    }
    SetHeight(length);
}

void DynaList::LayoutFrom(size_t from)
{
    if (mBatching)
    {
        return;
    }
    const int32_t pad = GetPad();
    if (mElements.empty() && from == 0)
    {
        SetHeight(std::max(pad, 0));
        if (SmartComponent* parent = FindSmartAncestor())
        {
            parent->UpdateChildEntryLength(this, true, getHeight());
        }
        return;
    }
    if (mInLayout || from >= mElements.size())
    {
        return;
    }
    mInLayout = true;
    const juce::Component::SafePointer<DynaList> alive(this);

    // Cleared however the layout ends, unless the list went meanwhile.
    struct Guard
    {
        const juce::Component::SafePointer<DynaList>& mAlive;

        ~Guard()
        {
            if (mAlive != nullptr)
            {
                mAlive->mInLayout = false;
            }
        }
    } guard{alive};

    if (mDisplay == kVertical)
    {
        int64_t height = pad;
        for (const SmartComponent* element : mElements)
        {
            if (element->isVisible())
            {
                height += int64_t{pad} + element->getHeight();
            }
        }
        SetListHeight(height);
        if (alive != nullptr)
        {
            PerformLayout();
        }
        return;
    }
    LayoutGrid(from, pad);
}

void DynaList::LayoutGrid(size_t from, int32_t pad)
{
    const juce::Component::SafePointer<DynaList> alive(this);
    const int64_t cellWidth = mTemplate != nullptr ? mTemplate->getWidth() : 0;
    int64_t x = pad;
    int64_t y = pad;
    if (from > 0)
    {
        const SmartComponent& previous = *mElements[from - 1];
        x = int64_t{previous.getX()} + cellWidth + pad;
        y = previous.getY();
    }
    // Moving an element may run slots that change the list: each step reads it afresh.
    for (size_t index = from; alive != nullptr && index < mElements.size(); ++index)
    {
        if (index > 0 && getWidth() < x + cellWidth)
        {
            x = pad;
            y = int64_t{mElements[index - 1]->getBottom()} + pad;
        }
        SmartComponent* element = mElements[index];
        if (!element->isVisible())
        {
            continue;
        }
        const juce::Point<int> position(ClampToInt(x), ClampToInt(y));
        if (element->getPosition() != position)
        {
            element->setTopLeftPosition(position);
        }
        if (alive == nullptr || index >= mElements.size() || mElements[index] != element)
        {
            return;
        }
        x = int64_t{element->getX()} + cellWidth + pad;
    }
    if (alive != nullptr && !mElements.empty())
    {
        SetListHeight(int64_t{mElements.back()->getBottom()} + pad);
    }
}

std::unique_ptr<SmartComponent> DynaList::CloneComponent(const SmartComponent& templateComponent,
                                                         const std::string& prefix)
{
    const std::string name = prefix + templateComponent.getName().toStdString();
    std::unique_ptr<SmartComponent> copy;
    Flex* flex = nullptr;
    if (const auto* button = dynamic_cast<const Button*>(&templateComponent))
    {
        auto buttonCopy = std::make_unique<Button>(name, button->IsToggle());
        // The copied state colours apply the off colour at once: it must be the template's, not
        // the unset one, or the copy's text turns transparent.
        buttonCopy->SetTextColourInactive(button->GetTextColourInactive());
        copy = std::move(buttonCopy);
    }
    else if (const auto* shadower = dynamic_cast<const Shadower*>(&templateComponent))
    {
        // The template keeps its sizes as fractions of its height; the copy reads pixels.
        const auto height = static_cast<float>(templateComponent.getHeight());
        auto shadowCopy = std::make_unique<Shadower>(
            name, shadower->GetOffsetX() * height, shadower->GetOffsetY() * height,
            shadower->GetRadius() * height, shadower->GetAlpha(), shadower->GetClipShadow());
        shadowCopy->SetToggleMode(shadower->GetToggleMode());
        copy = std::move(shadowCopy);
    }
    else if (dynamic_cast<const ProgressBar*>(&templateComponent) != nullptr)
    {
        copy = std::make_unique<ProgressBar>(name);
    }
    else if (const auto* spinner = dynamic_cast<const Spinner*>(&templateComponent))
    {
        const double period =
            kSpinnerStepTimesPeriod / (static_cast<double>(spinner->GetStep()) * 1000.0);
        copy = std::make_unique<Spinner>(
            name, period > 0.0 && std::isfinite(period) ? static_cast<float>(period) : 1.0f);
    }
    else if (dynamic_cast<const DeclarativeUI::SmartComponentMouseGroup*>(&templateComponent) !=
             nullptr)
    {
        copy = std::make_unique<DeclarativeUI::SmartComponentMouseGroup>(name);
    }
    else if (const auto* templateFlex = dynamic_cast<const Flex*>(&templateComponent))
    {
        const juce::FlexBox::Direction direction = templateFlex->GetDirection();
        auto flexCopy =
            std::make_unique<Flex>(name, direction == juce::FlexBox::Direction::row ||
                                             direction == juce::FlexBox::Direction::rowReverse);
        flex = flexCopy.get();
        copy = std::move(flexCopy);
    }
    else
    {
        copy = CreateCustomClone(templateComponent, name);
        if (copy == nullptr)
        {
            copy = std::make_unique<SmartComponent>(name);
        }
    }
    copy->setBounds(templateComponent.getBounds());
    copy->CopyAttributesFrom(templateComponent);
    for (const std::unique_ptr<IDrawable>& drawable : templateComponent.GetFrontDrawables())
    {
        copy->AddFrontDrawable(SmartComponent::CopyDrawable(drawable.get()));
    }
    for (const DeclarativeUI::SmartChildEntry& entry : templateComponent.GetChildEntries())
    {
        if (entry.mChild == nullptr)
        {
            continue;
        }
        std::unique_ptr<SmartComponent> ownedChild = CloneComponent(*entry.mChild, prefix);
        SmartComponent* child = ownedChild.get();
        child->setVisible(entry.mChild->isVisible());
        copy->addChildComponent(child, -1);
        copy->AddSmartChild(ownedChild.release());
        child->UpdateAfterChildrenLoading();
        child->AttachToGLContext();
    }
    if (flex != nullptr)
    {
        DeclarativeUI::SShared fresh;
        flex->InitAfterAllGUILoaded(fresh);
    }
    return copy;
}
} // namespace Kestavo::JuceKestavoLib
