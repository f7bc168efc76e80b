#include "debug/LogLevelEditor.h"

#include "CLog.h"
#include "debug/DebugButton.h"

namespace Kestavo::JuceKestavoLib::Debug
{
LogLevelEditor::LogLevelEditor(const std::string& name)
    : SmartComponent(name)
    , ISmartComponentListener(name)
    , mTitle(std::make_unique<SmartComponent>(name + "_inTitle"))
    , mCategoryRow(std::make_unique<ComponentAttributeEditor>("Category"))
    , mLevelRow(std::make_unique<ComponentAttributeEditor>("Level"))
{
    mTitle->SetTitleText("Log Level Updater");
    mTitle->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*mTitle);
    addAndMakeVisible(*mCategoryRow);
    addAndMakeVisible(*mLevelRow);
    mUpdateButton = CreateDebugButton(*this, this, "UpdateButton", "Update log level");
}

LogLevelEditor::~LogLevelEditor()
{
    mUpdateButton->RemoveListener(this);
}

void LogLevelEditor::onSmartComponentMouseDown(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == mUpdateButton.get())
    {
        UpdateLogLevel();
    }
}

void LogLevelEditor::UpdateLogLevel()
{
    const std::string category = mCategoryRow->GetRowText();
    const std::string level = mLevelRow->GetRowText();
    if (category.empty() || level.empty())
    {
        return;
    }
    CLog::GetInstance().SetCategoryLevel(category, CLog::LevelFromName(level));
}

void LogLevelEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int width = getWidth();
    mTitle->setBounds(25, 0, width, 50);
    mCategoryRow->setBounds(50, 50, width, 40);
    mLevelRow->setBounds(50, 90, width, 40);
    mUpdateButton->setBounds(150, 130, 250, 40);
}
} // namespace Kestavo::JuceKestavoLib::Debug
