#include "debug/DebugComponentEditor.h"

#include "CException.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace Kestavo::JuceKestavoLib::Debug
{
DebugComponentEditor::DebugComponentEditor(const std::string& name, const std::string& title)
    : ISmartComponentListener(name)
    , SmartComponent(name)
    , mTitle(std::make_unique<SmartComponent>(name + "_title"))
{
    mTitle->SetTitleText(title);
    mTitle->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*mTitle);
}

DebugComponentEditor::~DebugComponentEditor()
{
    if (mTarget != nullptr)
    {
        mTarget->RemoveListener(this);
        mTarget = nullptr;
    }
}

void DebugComponentEditor::SetComponent(SmartComponent* widget)
{
    if (widget != nullptr)
    {
        widget->AddListener(this);
        mTarget = widget;
    }
    else
    {
        if (mTarget != nullptr)
        {
            mTarget->RemoveListener(this);
        }
        mTarget = nullptr;
    }
    Refresh();
}

void DebugComponentEditor::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == mTarget)
    {
        mTarget = nullptr;
        Refresh();
    }
}

ComponentAttributeEditor* DebugComponentEditor::FindRow(const std::string& name) const
{
    for (const std::unique_ptr<ComponentAttributeEditor>& row : mRows)
    {
        if (row->getName().toStdString() == name)
        {
            return row.get();
        }
    }
    return nullptr;
}

int32_t DebugComponentEditor::GetRowIntValue(const std::string& name) const
{
    const ComponentAttributeEditor* row = FindRow(name);
    if (row == nullptr)
    {
        return 0;
    }
    const std::string text = row->GetRowText();
    if (text.empty())
    {
        return 0;
    }
    const std::map<std::string, double, std::less<>> noVariables;
    const double value = ArithmeticExpression::Evaluate(text, noVariables);
    if (std::isnan(value))
    {
        KESTAVO_THROW("The expression of " + name + " is not a number: " + text);
    }
    constexpr double lowest = std::numeric_limits<int32_t>::lowest();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(std::clamp(value, lowest, highest)));
}

ComponentAttributeEditor& DebugComponentEditor::AddRow(const std::string& name)
{
    mRows.push_back(std::make_unique<ComponentAttributeEditor>(name));
    ComponentAttributeEditor& row = *mRows.back();
    addAndMakeVisible(row);
    return row;
}

void DebugComponentEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mTitle->setBounds(25, 0, getWidth(), 50);
    int32_t y = kRowsTop;
    for (const std::unique_ptr<ComponentAttributeEditor>& row : mRows)
    {
        row->setBounds(kRowX, y, std::max(row->getWidth(), kRowMinimumWidth), kRowHeight);
        y += kRowHeight;
    }
}
} // namespace Kestavo::JuceKestavoLib::Debug
