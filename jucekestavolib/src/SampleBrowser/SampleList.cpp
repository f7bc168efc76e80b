/*
 * Fills a list with the files of one folder that have an accepted extension, places the rows,
 * paints the lines between them and passes the user's actions on to an owner. Create turns the
 * wildcard into extensions, PopulateItems picks files by them, and LayoutItems sets the bounds
 * that PaintSmartComponent later draws from. The owner may be null, and a call to it may delete
 * rows or the list itself, which OnItemSelected guards against.
 */
#include "SampleBrowser/SampleList.h"

#include "DeclarativeUI/core/SShared.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The bytes with ASCII letters lower-cased. */
std::string LowerAscii(std::string text)
{
    // Done by hand so that the locale plays no part: 'W' (87) becomes 'w' (119), and the bytes of
    // multi-byte UTF-8 characters stay as they are.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return text;
}

/** A pixel length of the scaled height: truncated, kept between 0 and a size no screen has. */
int ScaledRowHeight(float scale, float itemHeight)
{
    // Multiplied as double because the item height may be as large as the largest float, where a
    // float product could overflow. A scale of 1.5 and a height of 30 give 45.
    const double height = static_cast<double>(scale) * static_cast<double>(itemHeight);
    // NaN would pass the comparison with zero, and converting it or an infinity to int is
    // undefined, so both end here as 0.
    if (!std::isfinite(height) || height <= 0.0)
    {
        return 0;
    }
    return static_cast<int>(std::min(height, 1.0e6));
}
} // namespace

SampleList::SampleList(const std::string& name, float itemHeight)
    : SampleBrowserList(name)
    , mItemHeight(itemHeight)
{
    SetSampleType("sample");
}

std::unique_ptr<SampleList> SampleList::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const float itemHeight = ReadOptionalNumberAttribute<float>("item-height", node, nullptr, 30.0f,
                                                                std::numeric_limits<float>::max(),
                                                                &shared.GetDoubleConstants());
    const XmlAttribute* wildcard = FindAttribute(node, "wildcard");
    const std::string wildcardText =
        wildcard != nullptr ? shared.ResolveConstant(AttributeText(wildcard)) : "*.wav";
    auto list = std::make_unique<SampleList>(name, itemHeight);
    list->ReadListAttributes(node, shared);
    list->SetAcceptedExtensions(ParseWildcard(wildcardText));
    const XmlAttribute* type = FindAttribute(node, "sample-type");
    list->SetSampleType(type != nullptr ? AttributeText(type) : "sample");
    list->SetPresetManager(PresetManagerOf(shared));
    return list;
}

std::vector<std::string> SampleList::ParseWildcard(const std::string& wildcard)
{
    // "*.WAV;*.aif" becomes ".WAV;.aif", then ".wav;.aif", then the two extensions. A bare "*"
    // leaves no text and so no extension, and the list then accepts no file.
    std::string text;
    std::copy_if(wildcard.begin(), wildcard.end(), std::back_inserter(text),
                 [](char c) { return c != '*'; });
    return SplitString(LowerAscii(std::move(text)), ";");
}

void SampleList::PopulateItems(bool isProtected, bool withDefaultRow)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : ListFolder(GetCurrentFolder(), error))
    {
        // With an error code the type query does not throw; an entry whose type cannot be read
        // counts as no regular file and is skipped.
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
        {
            continue;
        }
        // Lower-cased because the accepted extensions are, so "KICK.WAV" matches ".wav".
        const std::string extension = LowerAscii(entry.path().extension().string());
        if (std::find(mAcceptedExtensions.begin(), mAcceptedExtensions.end(), extension) !=
            mAcceptedExtensions.end())
        {
            paths.push_back(entry.path().string());
        }
    }
    // A directory is read in no particular order. The sort is by bytes, so "Zed.wav" comes before
    // "alpha.wav".
    std::sort(paths.begin(), paths.end());
    // The default row is added after the sort and ahead of the files, which keeps it first
    // whatever its text.
    if (withDefaultRow)
    {
        AddRow(mDefaultSampleText, true, false, true, false);
    }
    for (const std::string& path : paths)
    {
        AddRow(path, isProtected, false, false, true);
    }
}

int SampleList::LayoutItems()
{
    GetRowStyleForChange().mShowExtension = false;
    const int h = ScaledRowHeight(GetRenderScale(), mItemHeight);
    // Truncated to whole pixels: a list 300 wide gives 290.7 and so rows of 290.
    const int rowWidth = static_cast<int>(static_cast<double>(getWidth()) * 0.969);
    const std::vector<std::unique_ptr<SampleBrowserItem>>& rows = GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i]->setBounds(0, static_cast<int>(i) * h, rowWidth, h);
        rows[i]->ApplyStyle(GetRowStyle());
    }
    // One row height more than the rows need: four rows of 30 give 150. The line under the last
    // row, drawn below its bounds, falls into that space.
    return h * (static_cast<int>(rows.size()) + 1);
}

void SampleList::OnItemSelected(SampleBrowserItem* row)
{
    if (row == nullptr)
    {
        return;
    }
    // Both pointers are taken before the owner is called, because its answer to the choice may
    // rebuild the rows or delete the list. After the call, row itself must not be used.
    const juce::Component::SafePointer<SampleList> self(this);
    const juce::Component::SafePointer<SampleBrowserItem> rowPointer(row);
    if (mOwner != nullptr)
    {
        mOwner->OnSampleChosen(row->GetName(), row->IsDefaultEntry());
        if (self == nullptr)
        {
            return;
        }
    }
    // The row may be gone although the list still stands, for instance after a rebuild; then there
    // is nothing to scroll to.
    if (rowPointer != nullptr)
    {
        ScrollToRow(*rowPointer);
    }
    GrabFocusSavingWish();
}

void SampleList::DeleteItem(const std::string& name)
{
    TellOwner(mOwner, &Owner::DeleteSample, name);
}

std::string SampleList::GetDeleteMessage(const std::string& name)
{
    return SampleDeleteQuestion(name, GetSampleType(), " ?");
}

bool SampleList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (StepWithArrowKey(code))
    {
        return true;
    }
    if (code == juce::KeyPress::leftKey)
    {
        TellOwner(mOwner, &Owner::OnLeftKey);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        // Return counts as handled even without a selected row or an owner; only the call is left
        // out.
        if (RowAt(GetSelectedIndex()) != nullptr && mOwner != nullptr)
        {
            mOwner->CloseBrowser(GetSelectedName());
        }
        return true;
    }
    return false;
}

void SampleList::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                               const juce::MouseEvent&)
{
    if (component != nullptr && mOwner != nullptr)
    {
        mOwner->CloseBrowser(component->GetName());
    }
}

void SampleList::PaintSmartComponent(juce::Graphics& g)
{
    // The base class paints first, so the lines lie on top of what it draws.
    SampleBrowserList::PaintSmartComponent(g);
    const std::vector<std::unique_ptr<SampleBrowserItem>>& rows = GetRows();
    if (rows.empty())
    {
        return;
    }
    const SampleRowStyle& style = GetRowStyle();
    const juce::Colour line = style.mTextColour.withAlpha(kLineAlpha);
    const juce::Colour highlight = style.mSelectedTextColour;
    const int height = static_cast<int>(ListBorderThickness(*this));
    const size_t selected = GetSelectedIndex();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const SampleBrowserItem& row = *rows[i];
        const bool lit = i == selected || (i > 0 && i - 1 == selected);
        g.setColour(lit ? highlight : line);
        g.fillRect(row.getX(), row.getY(), row.getWidth(), height);
    }
    // The loop draws top edges, so the bottom edge of the last row is drawn here, lit when that
    // row is selected. The early return above guarantees that a last row exists.
    const SampleBrowserItem& last = *rows.back();
    g.setColour(selected == rows.size() - 1 ? highlight : line);
    g.fillRect(last.getX(), last.getY() + last.getHeight(), last.getWidth(), height);
}
} // namespace Kestavo::JuceKestavoLib
