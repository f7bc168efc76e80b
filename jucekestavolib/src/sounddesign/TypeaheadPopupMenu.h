#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
/**
 * The list of matching parameter names under the Utilities tab's parameter field: a temporary
 * desktop window that stays on top, one row per name, black with white text, the selected row
 * white with black text, a name too long for its row shortened with an ellipsis. A click on a row
 * chooses it, unless it is the message row (the text that stands in for names while none are
 * known); Return chooses the selected row. The editor owns it. @thread message
 */
class TypeaheadPopupMenu : public juce::Component, public juce::ListBoxModel
{
public:
    using ChoiceCallback = std::function<void(const std::string&)>;

    /** `messageRow`: the text of a row that a click does not choose. */
    explicit TypeaheadPopupMenu(const std::string& messageRow);
    ~TypeaheadPopupMenu() override;

    void SetChoiceCallback(ChoiceCallback callback) { mOnChoice = std::move(callback); }

    /** The rows shown, and the list updated. */
    void SetRows(std::vector<std::string> rows);

    const std::vector<std::string>& GetRows() const { return mRows; }

    juce::ListBox& GetList() { return mList; }

    void resized() override;

    int getNumRows() override;
    void paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height,
                          bool rowIsSelected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void returnKeyPressed(int lastRowSelected) override;

private:
    void Choose(int row);

    ChoiceCallback mOnChoice;
    juce::ListBox mList;
    std::vector<std::string> mRows;
    std::string mMessageRow;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
