#pragma once

#include "debug/DebugComponentEditor.h"

#include <map>
#include <string>

namespace Kestavo::JuceKestavoLib::Debug
{
/**
 * The debug window's parameter view ("Component Param Editor"): the rows "param", "val" and
 * "display_name" show the target's current parameter (its fixed index's controller, else its
 * first), the value in fixed notation with four decimals. A display name typed in the last row
 * (Return or focus loss) is kept for that parameter's name and shown back in its place; the
 * first one kept for a parameter stays for the editor's life.
 * @thread message
 */
class SmartComponentParamEditor : public DebugComponentEditor
{
public:
    explicit SmartComponentParamEditor(const std::string& name);
    ~SmartComponentParamEditor() override;

    void Refresh() override;

    /** Keeps `text` for the parameter last shown, unless it has one already. Nothing without a
        target or before a parameter was shown. */
    void StoreDisplayName(const std::string& text);

    const std::string& GetCurrentParamName() const { return mCurrentParamName; }

    const std::map<std::string, std::string>& GetDisplayNames() const { return mDisplayNames; }

    // juce::TextEditor::Listener, for the "display_name" row.
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    std::string mCurrentParamName;
    std::map<std::string, std::string> mDisplayNames;
};
} // namespace Kestavo::JuceKestavoLib::Debug
