#include "debug/SmartComponentMover.h"

#include "CLog.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Kestavo::JuceKestavoLib::Debug
{
namespace
{
constexpr const char* kRowNames[] = {"title", "x", "y", "w", "h"};

int32_t Coordinate(int32_t value, int32_t lowest)
{
    return std::clamp(value, lowest, SmartComponentMover::kMaxCoordinate);
}
} // namespace

SmartComponentMover::SmartComponentMover(const std::string& name)
    : DebugComponentEditor(name, "Component Mover")
{
    for (const char* row : kRowNames)
    {
        AddRow(row).GetEditor().addListener(this);
    }
    Refresh();
}

SmartComponentMover::~SmartComponentMover()
{
    for (const std::unique_ptr<ComponentAttributeEditor>& row : GetRows())
    {
        row->GetEditor().removeListener(this);
    }
}

void SmartComponentMover::Refresh()
{
    const SmartComponent* target = GetTarget();
    const auto number = [target](int32_t value)
    { return target != nullptr ? std::to_string(value) : std::string(); };
    const std::string texts[] = {target != nullptr ? target->getName().toStdString() : "",
                                 number(target != nullptr ? target->getX() : 0),
                                 number(target != nullptr ? target->getY() : 0),
                                 number(target != nullptr ? target->getWidth() : 0),
                                 number(target != nullptr ? target->getHeight() : 0)};
    for (size_t i = 0; i < std::size(kRowNames); ++i)
    {
        if (ComponentAttributeEditor* row = FindRow(kRowNames[i]))
        {
            row->SetRowText(texts[i]);
        }
    }
}

void SmartComponentMover::ApplyRows(juce::TextEditor& editor)
{
    SmartComponent* target = GetTarget();
    const bool ours = std::any_of(GetRows().begin(), GetRows().end(),
                                  [&editor](const std::unique_ptr<ComponentAttributeEditor>& row)
                                  { return &row->GetEditor() == &editor; });
    if (!ours || target == nullptr)
    {
        return;
    }
    try
    {
        const int32_t x = Coordinate(GetRowIntValue("x"), -kMaxCoordinate);
        const int32_t y = Coordinate(GetRowIntValue("y"), -kMaxCoordinate);
        const int32_t w = Coordinate(GetRowIntValue("w"), 0);
        const int32_t h = Coordinate(GetRowIntValue("h"), 0);
        target->setBounds(x, y, w, h);
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "Component Mover: the bounds of ",
                  target->getName().toStdString(), " stay: ", error.what());
    }
}

void SmartComponentMover::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    ApplyRows(editor);
}

void SmartComponentMover::onSmartComponentMouseDown(SmartComponent* widget,
                                                    const juce::MouseEvent& event)
{
    SmartComponent* target = GetTarget();
    if (target == nullptr || widget != target)
    {
        return;
    }
    if (event.mods.isShiftDown())
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
        mDragOrigin = target->getPosition();
    }
    else
    {
        setWantsKeyboardFocus(false);
        if (hasKeyboardFocus(true))
        {
            giveAwayKeyboardFocus();
        }
    }
    Refresh();
}

void SmartComponentMover::onSmartComponentMouseDrag(SmartComponent* widget,
                                                    const juce::MouseEvent& event)
{
    SmartComponent* target = GetTarget();
    if (target == nullptr || widget != target || !event.mods.isShiftDown())
    {
        return;
    }
    if (dynamic_cast<SmartComponent*>(target->getParentComponent()) != nullptr)
    {
        const int32_t dx =
            static_cast<int32_t>(std::lround(event.position.x - event.mouseDownPosition.x));
        const int32_t dy =
            static_cast<int32_t>(std::lround(event.position.y - event.mouseDownPosition.y));
        MoveTargetTo(mDragOrigin.x + dx, mDragOrigin.y + dy);
    }
    Refresh();
}

bool SmartComponentMover::keyPressed(const juce::KeyPress& key)
{
    SmartComponent* target = GetTarget();
    if (target == nullptr)
    {
        return false;
    }
    int32_t dx = 0;
    int32_t dy = 0;
    if (key.isKeyCode(juce::KeyPress::upKey))
    {
        dy = -1;
    }
    else if (key.isKeyCode(juce::KeyPress::downKey))
    {
        dy = 1;
    }
    else if (key.isKeyCode(juce::KeyPress::leftKey))
    {
        dx = -1;
    }
    else if (key.isKeyCode(juce::KeyPress::rightKey))
    {
        dx = 1;
    }
    else
    {
        return false;
    }
    MoveTargetTo(target->getX() + dx, target->getY() + dy);
    return true;
}

void SmartComponentMover::MoveTargetTo(int32_t x, int32_t y)
{
    SmartComponent* target = GetTarget();
    const juce::Component* parent = target->getParentComponent();
    if (parent != nullptr)
    {
        x = std::max(0, std::min(x, parent->getWidth() - target->getWidth()));
        y = std::max(0, std::min(y, parent->getHeight() - target->getHeight()));
    }
    else
    {
        x = std::max(0, x);
        y = std::max(0, y);
    }
    target->setBounds(x, y, target->getWidth(), target->getHeight());
    if (auto* smartParent = dynamic_cast<SmartComponent*>(target->getParentComponent()))
    {
        smartParent->UpdateChildEntryBounds(target, x, y, target->getWidth(), target->getHeight());
    }
}
} // namespace Kestavo::JuceKestavoLib::Debug
