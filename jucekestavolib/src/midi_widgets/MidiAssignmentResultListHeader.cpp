/*
 * Builds the title row above the MIDI assignment list by turning each entry of the
 * MidiAssignmentColumns table into one column of the base header, so titles, order, width ratios
 * and justification follow that table.
 */
#include "midi_widgets/MidiAssignmentResultListHeader.h"

#include "midi_widgets/MidiAssignmentColumns.h"
#include "widgets/resultlist/ResultList.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
ResultListStyle WithoutTitle(ResultListStyle style)
{
    // The style was taken by value, so the caller's own style keeps its title setting.
    style.mDisplayTitle = false;
    return style;
}
} // namespace

MidiAssignmentResultListHeader::MidiAssignmentResultListHeader(const std::string& name,
                                                               const ResultListStyle& style)
    : ResultListHeader(name, WithoutTitle(style))
{
    for (const MidiAssignmentColumn& table : MidiAssignmentColumns())
    {
        ResultListColumn column;
        column.mName = table.mTitle;
        // The title also serves as the column's single option.
        column.mOptions = {table.mTitle};
        column.mWidthRatio = table.mWidthRatio;
        column.mJustification = table.mHeaderJustification;
        mColumns.push_back(std::move(column));
    }
}

std::unique_ptr<MidiAssignmentResultListHeader>
MidiAssignmentResultListHeader::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    return std::make_unique<MidiAssignmentResultListHeader>(
        name, ResultList::GetResultListAttribute(node, name, shared));
}
} // namespace Kestavo::JuceKestavoLib
