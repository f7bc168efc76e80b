/*
 * Fills three text rows with the name, value and display name of the target's current parameter,
 * and keeps typed display names in a map keyed by parameter name. Refresh reads the controller and
 * remembers which parameter it showed; StoreDisplayName files text under that remembered name, so
 * a Refresh must have found a parameter before a name can be kept. This object listens to the
 * display-name row alone, where Return and focus loss take the same path.
 */
#include "debug/SmartComponentParamEditor.h"

#include "CLog.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/core/IParameterController.h"

#include <exception>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Kestavo::JuceKestavoLib::Debug
{
namespace
{
constexpr const char* kParamRow = "param";
constexpr const char* kValueRow = "val";
constexpr const char* kDisplayNameRow = "display_name";

/** The value as the rows show it: fixed notation, four decimals, in the C locale. */
std::string FixedFour(float value)
{
    // The classic locale gives a dot and no digit grouping whatever the global locale is: 0.5
    // becomes "0.5000".
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(4) << value;
    return text.str();
}

/** The controller of the widget's current parameter: its fixed index's, else its first one's;
    null when it has none. */
DeclarativeUI::IParameterController* CurrentController(DeclarativeUI::SmartComponent* widget)
{
    auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(widget);
    if (view == nullptr || !view->HasControllers() || view->GetEntryCount() == 0)
    {
        return nullptr;
    }
    const int32_t selected = view->GetSelectedIndex();
    // A negative index stands for no fixed parameter and falls back to entry 0; an index past the
    // entries gives null below.
    const size_t index = selected >= 0 ? static_cast<size_t>(selected) : 0;
    if (index >= view->GetEntryCount())
    {
        return nullptr;
    }
    return view->GetEntry(index).mController.get();
}
} // namespace

SmartComponentParamEditor::SmartComponentParamEditor(const std::string& name)
    : DebugComponentEditor(name, "Param Editor")
{
    AddRow(kParamRow);
    AddRow(kValueRow);
    AddRow(kDisplayNameRow).GetEditor().addListener(this);
    // Refresh uses the rows without a null check, so it has to come after the three AddRow calls.
    Refresh();
}

SmartComponentParamEditor::~SmartComponentParamEditor()
{
    if (ComponentAttributeEditor* row = FindRow(kDisplayNameRow))
    {
        row->GetEditor().removeListener(this);
    }
}

void SmartComponentParamEditor::Refresh()
{
    std::string name;
    std::string value;
    std::string display;
    try
    {
        if (const DeclarativeUI::IParameterController* controller = CurrentController(GetTarget()))
        {
            name = controller->GetName();
            const auto stored = mDisplayNames.find(name);
            display = stored != mDisplayNames.end() ? stored->second : controller->GetDisplayName();
            value = FixedFour(controller->GetValue());
            // Set last, after the reads that can throw, and left alone when there is no
            // controller, so it names the last parameter shown.
            mCurrentParamName = name;
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "Param Editor: ", error.what());
        // A throw can come after some of the texts were filled; emptying all three keeps the rows
        // from showing half a parameter.
        name.clear();
        value.clear();
        display.clear();
    }
    FindRow(kParamRow)->SetRowText(name);
    FindRow(kValueRow)->SetRowText(value);
    FindRow(kDisplayNameRow)->SetRowText(display);
}

void SmartComponentParamEditor::StoreDisplayName(const std::string& text)
{
    if (GetTarget() == nullptr || mCurrentParamName.empty())
    {
        return;
    }
    // The first name kept for a parameter stays.
    mDisplayNames.emplace(mCurrentParamName, text);
}

void SmartComponentParamEditor::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (ComponentAttributeEditor* row = FindRow(kDisplayNameRow);
        row != nullptr && &editor == &row->GetEditor())
    {
        StoreDisplayName(row->GetRowText());
    }
}

void SmartComponentParamEditor::textEditorFocusLost(juce::TextEditor& editor)
{
    // After a Return this runs a second time when the focus leaves, which changes nothing because
    // emplace keeps the stored name.
    textEditorReturnKeyPressed(editor);
}
} // namespace Kestavo::JuceKestavoLib::Debug
