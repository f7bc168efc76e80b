/*
 * Feeds a juce::ListBox from a vector of names and hands the chosen name to a callback. The popup
 * is its own list's model, so the list comes back to it for the row count, the painting and the
 * row events. Clicks and Return end in the same Choose; the click handler first filters out the
 * message row.
 */
#include "sounddesign/TypeaheadPopupMenu.h"

#include "lookandfeel/JuceText.h"

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
TypeaheadPopupMenu::TypeaheadPopupMenu(const std::string& messageRow)
    : mMessageRow(messageRow)
{
    mList.setModel(this);
    mList.setColour(juce::ListBox::backgroundColourId, juce::Colour(0x00000000));
    addAndMakeVisible(mList);
    setAlwaysOnTop(true);
}

TypeaheadPopupMenu::~TypeaheadPopupMenu()
{
    // The list is a member and outlives this body, so it must not keep a pointer to a model being
    // destroyed.
    mList.setModel(nullptr);
}

void TypeaheadPopupMenu::SetRows(std::vector<std::string> rows)
{
    mRows = std::move(rows);
    mList.updateContent();
    // Rows of an unchanged count still need new text painted.
    mList.repaint();
}

void TypeaheadPopupMenu::resized()
{
    mList.setBounds(getLocalBounds());
}

int TypeaheadPopupMenu::getNumRows()
{
    return static_cast<int>(mRows.size());
}

void TypeaheadPopupMenu::paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height,
                                          bool rowIsSelected)
{
    // The list may also paint rows past the last one when it is taller than its content.
    if (rowNumber < 0 || rowNumber >= getNumRows())
    {
        return;
    }
    g.fillAll(rowIsSelected ? juce::Colours::white : juce::Colours::black);
    g.setColour(rowIsSelected ? juce::Colours::black : juce::Colours::white);
    g.drawText(ToJuceString(mRows[static_cast<std::size_t>(rowNumber)]), 0, 0, width, height,
               juce::Justification::centredLeft, true);
}

void TypeaheadPopupMenu::listBoxItemClicked(int row, const juce::MouseEvent& /*event*/)
{
    if (row >= 0 && row < getNumRows() && mRows[static_cast<std::size_t>(row)] != mMessageRow)
    {
        Choose(row);
    }
}

void TypeaheadPopupMenu::returnKeyPressed(int lastRowSelected)
{
    Choose(lastRowSelected);
}

void TypeaheadPopupMenu::Choose(int row)
{
    // Return without a selection can pass -1.
    if (row >= 0 && row < getNumRows() && mOnChoice)
    {
        // A copy: the callback closes this popup.
        const std::string name = mRows[static_cast<std::size_t>(row)];
        mOnChoice(name);
    }
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
