#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "debug/ComponentAttributeEditor.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class Button;

namespace Debug
{
/**
 * The debug window's log level panel: the rows "Category" and "Level" and the button
 * "UpdateButton" ("Update log level"), which sets the category's threshold in CLog at the press
 * (CLog::LevelFromName of the level text: an unknown name gives "error"; a category not known yet
 * is made). Nothing happens while either row is empty.
 * @thread message
 */
class LogLevelEditor : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener
{
public:
    explicit LogLevelEditor(const std::string& name);
    ~LogLevelEditor() override;

    /** Sets the threshold of the rows' category to the rows' level (not when one is empty). */
    void UpdateLogLevel();

    void LayoutChildren() override;

    ComponentAttributeEditor& GetCategoryRow() { return *mCategoryRow; }

    ComponentAttributeEditor& GetLevelRow() { return *mLevelRow; }

    Button& GetUpdateButton() { return *mUpdateButton; }

    // ISmartComponentListener: a press of the update button.
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* widget,
                                   const juce::MouseEvent& event) override;

private:
    std::unique_ptr<DeclarativeUI::SmartComponent> mTitle;
    std::unique_ptr<ComponentAttributeEditor> mCategoryRow;
    std::unique_ptr<ComponentAttributeEditor> mLevelRow;
    std::unique_ptr<Button> mUpdateButton;
};
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
