/*
 * Gives list and header tests a scene they can build from a few XML attributes, feed with rows and
 * then question. A test calls BuildList, which runs the XML through the builder, finds the created
 * list by its title, fills it and lays out the zoomable around it. From then on the widgets leave
 * traces in public fields, or in a Recorder used as their listener, and the tests compare those.
 * The fixture holds the JUCE initialiser and the root component throughout, while Reset swaps in a
 * fresh builder with all widget factories registered again.
 */
#pragma once

#include "BuildPath.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "XmlDocument.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/resultlist/ResultList.h"
#include "widgets/resultlist/ResultListHeader.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A test list (two text columns and a clickable flag) and a test header, registered under test
// tags and built from inline GUI XML inside a "zoomablecomponent" by the UI builder with the
// display and basic widgets registered as the editor registers them.

namespace Kestavo::ResultListTest
{

using JuceKestavoLib::ISRows;
using JuceKestavoLib::ResultList;
using JuceKestavoLib::ResultListColumn;
using JuceKestavoLib::ResultListHeader;
using JuceKestavoLib::ResultListStyle;
using JuceKestavoLib::SRows;
using JuceKestavoLib::ZoomableComponent;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

struct TestRow
{
    std::string mName;
    std::string mInfo;
    bool mClickable = true;

    std::string GetCellText(int32_t column) const
    {
        // A column other than 0 and 1, negative ones included, yields an empty string.
        return column == 0 ? mName : column == 1 ? mInfo : std::string();
    }
};

/** Two columns: 0.36 wide indented 0.07, then 0.5 wide. */
inline std::vector<ResultListColumn> TwoColumns()
{
    std::vector<ResultListColumn> columns(2);
    columns[0].mWidthRatio = 0.36f;
    columns[0].mMarginRatio = 0.07f;
    columns[1].mWidthRatio = 0.5f;
    return columns;
}

// The list is its own row store. SRows comes first among the bases, so it is already constructed
// when ResultList receives the reference to it.
class TestList : public SRows<TestRow>, public ResultList
{
public:
    TestList(const std::string& name, const ResultListStyle& style)
        : ResultList(name, style, static_cast<ISRows&>(*this))
    {
        mColumns = TwoColumns();
    }

    bool IsRowClickable(int32_t row) override
    {
        // The range test comes first, so -1 or a row past the end answers false and never reaches
        // mRows.
        return row >= 0 && row < GetNumRows() && mRows[static_cast<size_t>(row)].mClickable;
    }

    std::string GetCellText(int32_t row, int32_t column) const override
    {
        // Notes the row before the lookup, so a test can see which rows were asked for. Repeated
        // requests collapse in the set, and nothing here clears it: empty it before the step to be
        // measured.
        mAsked.insert(row);
        return SRows<TestRow>::GetCellText(row, column);
    }

    void RowsChanged() override
    {
        // The flag is set here and not cleared by the list. BuildList ends up here through Fill,
        // so it is already true on a new list and a test must set it to false before checking for
        // a later change.
        mHoveredRowReset = true;
        resized();
        repaint();
    }

    void StartDrag(juce::DragAndDropContainer&, const juce::Image& image,
                   juce::Point<int> offset) override
    {
        // No call reaches the container, so no real drag begins. Image and offset are pushed
        // together, which keeps entry i of both vectors describing the same drag.
        mDragImages.push_back(image);
        mDragOffsets.push_back(offset);
    }

    /** n rows "Row i" / "Info i". */
    void Fill(int n)
    {
        // Replaces the old rows and notifies once at the end. Fill(2) gives "Row 0" and "Row 1",
        // both clickable; zero or a negative n leaves the list empty but still notifies.
        mRows.clear();
        for (int i = 0; i < n; ++i)
        {
            mRows.push_back({"Row " + std::to_string(i), "Info " + std::to_string(i), true});
        }
        RowsChanged();
    }

    mutable std::set<int32_t> mAsked;
    bool mHoveredRowReset = false;
    std::vector<juce::Image> mDragImages;
    std::vector<juce::Point<int>> mDragOffsets;
};

/** Three columns; column 2 ("Type") chooses between two options. */
class TestHeader : public ResultListHeader
{
public:
    TestHeader(const std::string& name, const ResultListStyle& style)
        : ResultListHeader(name, style)
    {
        mColumns.resize(3);
        const char* names[] = {"Name", "Type", "Info"};
        for (size_t i = 0; i < 3; ++i)
        {
            mColumns[i].mName = names[i];
            mColumns[i].mWidthRatio = 0.3f;
        }
        // Index 1 is the second column, with two options; the third gets one and the first is
        // given none here.
        mColumns[1].mOptions = {"Type", "Bank"};
        mColumns[2].mOptions = {"Info"};
    }
};

/** Records every notification of a list and of a header. */
struct Recorder : ResultList::IListener, ResultListHeader::IListener
{
    // Notifications are flattened into integer vectors so that a test can compare them with nested
    // brace lists: row 3 activated with kind 0 is stored as {3, 0}.
    void OnRowActivated(int32_t row, int32_t kind) override { mActivated.push_back({row, kind}); }

    void OnDeleteRequested(const std::vector<int32_t>& rows) override { mDeleted.push_back(rows); }

    void OnSelectionChanged(const std::vector<int32_t>& rows) override
    {
        mSelections.push_back(rows);
    }

    void OnHoveredRowChanged(int32_t row) override { mHovered.push_back(row); }

    void OnColumnOptionChanged(int32_t column, int32_t option, bool fromClick) override
    {
        // The flag becomes 1 or 0 to fit the integer vector: option 1 of column 2, chosen by a
        // click, is stored as {2, 1, 1}.
        mOptions.push_back({column, option, fromClick ? 1 : 0});
    }

    void OnSortChanged(int32_t column, int32_t option, bool direction) override
    {
        mSorts.push_back({column, option, direction ? 1 : 0});
    }

    std::vector<std::vector<int32_t>> mActivated;
    std::vector<std::vector<int32_t>> mDeleted;
    std::vector<std::vector<int32_t>> mSelections;
    std::vector<int32_t> mHovered;
    std::vector<std::vector<int32_t>> mOptions;
    std::vector<std::vector<int32_t>> mSorts;
};

/** The list-style attributes every test list carries (colours opaque, distinct). */
constexpr const char* kStyleAttributes =
    R"(title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030" )"
    R"(font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8" )"
    R"(row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040" )"
    R"(text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080" )"
    R"(bg-color="#FF000000" text-color="#FFFFFFFF")";

/** A mouse event from the main source at (x, y) of the component, at that time. */
inline juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> at,
                                juce::ModifierKeys mods = {}, juce::int64 timeMs = 0,
                                juce::Point<float> downAt = {-1.0f, -1.0f})
{
    // Zero stands for "now", so pass nonzero times when the spacing between events matters.
    const juce::Time time(timeMs == 0 ? juce::Time::currentTimeMillis() : timeMs);
    // Only x is tested: a negative x means the press was at the event's own position, whatever y
    // holds.
    const juce::Point<float> down = downAt.x < 0.0f ? at : downAt;
    // Press time and event time are the same, the click count is 1 and the event is marked as not
    // dragged, even when downAt differs from at.
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), at, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, time, down, time, 1, false);
}

class ResultListFixture : public ::testing::Test
{
protected:
    ResultListFixture()
    {
        // Static, so one folder serves every fixture in the process. The 0 passed to setenv keeps
        // a value that is already in the environment.
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        Reset();
    }

    void Reset()
    {
        // The old builder goes before the children of the root it was made with, and the new one
        // starts on the emptied root. The factories below are registered on each Reset because
        // they go into the new builder's catalogue.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->AddFactory(
            "testresultlist",
            [](const XmlNode* node, const std::string& name,
               JuceKestavoLib::DeclarativeUI::SShared& shared) -> SmartComponent*
            { return new TestList(name, ResultList::GetResultListAttribute(node, name, shared)); });
        // The header reads its style through the list's own attribute reader, so both elements
        // take the same style attributes.
        mBuilder->AddFactory("testresultlistheader",
                             [](const XmlNode* node, const std::string& name,
                                JuceKestavoLib::DeclarativeUI::SShared& shared) -> SmartComponent* {
                                 return new TestHeader(
                                     name, ResultList::GetResultListAttribute(node, name, shared));
                             });
    }

    /** A list "L" declared 400 wide inside a 400 x 300 zoomable "Z" attached to `attached`. */
    TestList& BuildList(const std::string& attributes = "", const std::string& attached = "L",
                        int rows = 0)
    {
        // With attached other than "L", a plain component of that title is added beside the list
        // so that attached_comp has an element to name. The extra attributes follow the common
        // ones, so repeating a name puts it in the element twice instead of replacing it.
        mBuilder->Build(R"(<gui><zoomablecomponent title="Z" x="0" y="0" w="400" h="300" )"
                        R"(show-scrollbar="vertical" scroll-x-on-drag="false" attached_comp=")" +
                        attached + R"("><testresultlist title="L" x="0" y="0" w="400" h="300" )" +
                        kStyleAttributes + " " + attributes + "/>" +
                        (attached == "L" ? std::string()
                                         : R"(<component title=")" + attached +
                                               R"(" x="0" y="0" w="400" h="300"/>)") +
                        "</zoomablecomponent></gui>");
        auto* list = dynamic_cast<TestList*>(mBuilder->Find("L"));
        // The cast is null both when "L" is absent and when it is another type; throwing ends the
        // test with a message.
        if (list == nullptr)
        {
            throw std::runtime_error("no list L");
        }
        Zoomable().resized();
        list->Fill(rows);
        // Laid out again now that the rows exist; the pass before Fill saw an empty list.
        Zoomable().resized();
        return *list;
    }

    // Requires a built zoomable titled "Z", since the result of the cast is dereferenced directly.
    ZoomableComponent& Zoomable() { return *dynamic_cast<ZoomableComponent*>(mBuilder->Find("Z")); }

    /** The text of the exception a build throws, without its throw site; empty when it builds. */
    std::string BuildError(const std::string& elements)
    {
        try
        {
            mBuilder->Build("<gui>" + elements + "</gui>");
        }
        catch (const std::exception& error)
        {
            std::string text = error.what();
            const size_t open = text.rfind('(');
            // Only a closing parenthesis that holds a source position is cut: "bad width
            // (List.cpp:42)" becomes "bad width " with its space kept, while "bad (value)" stays
            // whole.
            if (open != std::string::npos && text.back() == ')' &&
                (text.find(".cpp:", open) != std::string::npos ||
                 text.find(".h:", open) != std::string::npos))
            {
                text.erase(open);
            }
            return text;
        }
        return {};
    }

    /** A style element, named by its "title", for "predefined-style". */
    void AddStyle(const std::string& xml)
    {
        auto document = std::make_unique<XmlDocument>(xml);
        // Parsing works inside the document's own text, and the nodes point into it. The document
        // therefore lives on the heap and is kept in mStyles: moving the unique_ptr leaves the
        // node addresses unchanged.
        document->mDocument.parse<0>(document->mText.data());
        const XmlNode* style = document->mDocument.first_node();
        // The element must carry a "title". It is registered with the current builder, so add it
        // after a Reset and before the build that names it.
        mBuilder->GetShared().AddPredefinedStyle(style->first_attribute("title")->value(), style);
        mStyles.push_back(std::move(document));
    }

    static void WritePng(const std::string& name, const juce::Image& image)
    {
        // Images are written only when this variable names a folder; otherwise the call does
        // nothing.
        const char* folder = std::getenv("RESULT_LIST_PNG_DIR");
        if (folder == nullptr)
        {
            return;
        }
        juce::File file(juce::String(folder) + "/" + name + ".png");
        // FileOutputStream appends to an existing file, so an earlier image has to be removed
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    // Declared first so that JUCE is running before the root component is constructed and is shut
    // down only after the other members are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    std::vector<std::unique_ptr<XmlDocument>> mStyles;
};

/** Within a few steps per channel (anti-aliased edges and blending round). */
inline bool Near(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    // The channels are bytes promoted to int, so the difference can be negative before abs. With
    // the default tolerance 100 matches 103 but not 104. Alpha is not compared.
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace Kestavo::ResultListTest
