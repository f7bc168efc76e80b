/*
 * Builds a scaled column of a title, category headers and text buttons, and turns clicks on it
 * into calls on the tutorial action. Styles are read at creation; InitAfterAllGUILoaded later
 * binds the action and the step panel, and until then layout and clicks do nothing. SetCategory
 * and RetainCategories change the rows but don't place them: LayoutList does that, stacking
 * everything from the top and setting the list's own height. Buttons and tutorial names sit in
 * parallel vectors, so the index of a clicked button gives the tutorial to launch.
 */
#include "Tutorials/TutoListComponent.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Tutorials/LayoutFlag.h"
#include "Tutorials/TutorialAction.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "graphics/FilledDrawable.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

// The Routing Help entry SetCategory falls back to when none is named after the current host.
constexpr const char* kUnknownHost = "Unknown Host";
// juce::Justification::left.
constexpr int32_t kLeft = 1;
// 204 of 255 is 80 % opacity: LayoutList derives the active and hover text colour from the body
// colour with it.
constexpr uint8_t kHoverAlpha = 204;

// A length in pixels, truncated toward zero and kept within the int range (NaN gives 0).
int32_t Truncated(double value)
{
    // NaN has to be caught first: std::clamp would let it through, and converting it to an integer
    // is undefined.
    if (std::isnan(value))
    {
        return 0;
    }
    // The int32 maximum is exact in a double, so the cast below is always in range: -3.7 gives -3,
    // 1e12 gives 2147483647.
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

// Uses the design font size without the render scale, because LayoutList measures at the unscaled
// width and multiplies the resulting height by the scale itself.
juce::Font MeasuringFont(const TutoTextStyle& style)
{
    juce::Font font = style.mFont;
    font.setHeight(style.mFontSize);
    return font;
}

// The look of a header or title line in a style at the render scale.
void ApplyStyle(SmartComponent& line, const TutoTextStyle& style, float scale)
{
    TextDrawable& text = line.GetTextPart();
    text.SetFont(style.mFont);
    text.SetFontSize(scale * style.mFontSize);
    text.SetColour(style.mColour);
    text.SetTextCase(style.mUppercase ? TextDrawable::kCaseUpper : TextDrawable::kCaseNone);
    text.SetJustification(kLeft);
}
} // namespace

TutoListComponent::TutoListComponent(const std::string& name)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
{
}

// Unregisters from everything that may outlive the list. The panel buttons belong to another
// component and may already be gone, in which case onSmartComponentDeleted has set their pointers
// to null.
TutoListComponent::~TutoListComponent()
{
    for (Category& category : mCategories)
    {
        for (Button* button : category.mButtons)
        {
            button->RemoveListener(this);
        }
    }
    for (SmartComponent* button : {mClose, mNext, mPrev})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
}

std::unique_ptr<TutoListComponent> TutoListComponent::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<TutoListComponent>(name);
    list->ReadStyles(node, shared);
    return list;
}

// Looks for one child element per block kind. A kind without an element keeps its default style,
// and so do all kinds when the node is null. Font, size, colour and both offsets are read from the
// child with its predefined style as second source; only "uppercase" is optional.
void TutoListComponent::ReadStyles(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    if (node == nullptr)
    {
        return;
    }
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    constexpr float kNoMaximum = std::numeric_limits<float>::max();
    for (const auto& [kind, kindName] : GetTutoBlockKindNames())
    {
        const XmlNode* child = node->first_node(kindName.c_str());
        if (child == nullptr)
        {
            continue;
        }
        const XmlNode* style = shared.GetPredefinedStyle(child);
        Style read;
        read.mText.mFont =
            AFont::GetInstance().GetFont(shared.GetRequiredAttribute("font", child, style, ""));
        read.mText.mFontSize = ReadRequiredNumberAttribute<float>("fontsize", child, style, "",
                                                                  kNoMaximum, &constants);
        read.mText.mColour = ReadColourAttribute("text-color", child, style, shared, "");
        read.mText.mSpaceAfter =
            ReadRequiredNumberAttribute<float>("text-y", child, style, "", kNoMaximum, &constants);
        read.mIndent =
            ReadRequiredNumberAttribute<float>("text-x", child, style, "", kNoMaximum, &constants);
        if (const XmlAttribute* uppercase = GetAttributeFromNodeOrStyle("uppercase", child, style))
        {
            read.mText.mUppercase = GetAttributeValue(uppercase, kindName, constants);
        }
        mStyles[static_cast<size_t>(kind)] = read;
    }
}

// A kind outside the range falls back to the style at index 0, so the returned reference is always
// valid.
const TutoListComponent::Style& TutoListComponent::GetStyle(int32_t kind) const
{
    const size_t index = kind >= 0 && kind < kTutoBlockKindCount ? static_cast<size_t>(kind) : 0;
    return mStyles[index];
}

void TutoListComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    // The cast gives null both when no such action is found and when it has another type; either
    // way the panel stays unbound.
    mAction = dynamic_cast<TutorialAction*>(shared.FindAction("Tutorial"));
    if (mAction == nullptr)
    {
        CLog::Log(kGui, LogLevel::Warning, "Tutorial not found");
        return;
    }
    mTextBox = &shared.GetRequiredComponent("tuto_TextBox", "TutoListComponent", "gui-tuto.xml");
    const auto find = [this](const char* childName, const char* message)
    {
        SmartComponent* child = mTextBox->FindChildByName(childName, true);
        if (child == nullptr)
        {
            // Cleared before the throw, so that a half-bound list stays inert: LayoutList and the
            // click handler both return early on a null action.
            mAction = nullptr;
            KESTAVO_THROW(message);
        }
        return child;
    };
    mSteps = find("tuto_TextBox_Steps", "tuto_TextBox_Steps in gui-tuto.xml not found .");
    mClose = find("tuto_TextBox_Close", "mTuto_TextBox_Close in gui-tuto.xml not found .");
    mClose->AddListener(this);
    mNext = find("tuto_TextBox_Next", "mTuto_TextBox_Next in gui-tuto.xml not found .");
    mNext->AddListener(this);
    mPrev = find("tuto_TextBox_Prev", "mTuto_TextBox_Prev in gui-tuto.xml not found .");
    mPrev->AddListener(this);
    // Keeps a copy of the caption as loaded, which stays available even if the button's text
    // changes later.
    mNextCaption = mNext->GetTextPart().GetText();
}

void TutoListComponent::LayoutChildren()
{
    LayoutList();
}

// Empties a category but leaves its header and its entry in place: SetCategory may refill them,
// and callers that drop the category delete those two themselves.
void TutoListComponent::DeleteCategory(Category& category)
{
    for (Button* button : category.mButtons)
    {
        // Unregister while the button still exists; after DeleteSmartChild the pointer dangles.
        button->RemoveListener(this);
        DeleteSmartChild(button);
    }
    category.mButtons.clear();
    category.mTutorials.clear();
}

void TutoListComponent::SetCategory(const std::string& name, const std::vector<std::string>& names)
{
    auto entry = std::find_if(mCategories.begin(), mCategories.end(),
                              [&](const Category& category) { return category.mName == name; });
    if (entry == mCategories.end())
    {
        Category created;
        created.mName = name;
        auto header = std::make_unique<SmartComponent>(name);
        created.mHeader = header.get();
        // Added without being made visible, since the header's visibility is decided below from
        // the action's categories.
        addChildComponent(header.get());
        AddSmartChild(header.release());
        mCategories.push_back(std::move(created));
        // Taken again after push_back, which may have moved the vector's storage.
        entry = std::prev(mCategories.end());
    }
    else
    {
        // A known category keeps its header and its position in the list; only its buttons are
        // replaced.
        DeleteCategory(*entry);
    }
    Category& category = *entry;
    const bool shown = mAction != nullptr && mAction->HasCategories();
    category.mHeader->SetText(name);
    category.mHeader->GetTextPart().SetJustification(kLeft);
    category.mHeader->setVisible(shown);
    if (name != TutorialAction::kRoutingHelpCategory)
    {
        for (const std::string& tutorial : names)
        {
            AddTutorialButton(category, tutorial);
        }
        return;
    }
    const std::string host = mAction != nullptr ? mAction->GetHostName() : std::string();
    // At most one button results here. With names "A", "B" and "Unknown Host", host "B" gets the
    // "B" button and host "C" gets "Unknown Host"; without that last name, host "C" makes the
    // category disappear.
    if (std::find(names.begin(), names.end(), host) != names.end())
    {
        AddTutorialButton(category, host);
    }
    else if (std::find(names.begin(), names.end(), kUnknownHost) != names.end())
    {
        AddTutorialButton(category, kUnknownHost);
    }
    else
    {
        DeleteCategory(category);
        // The header goes before the entry, because erase ends the life of the element that
        // category refers to.
        DeleteSmartChild(category.mHeader);
        mCategories.erase(entry);
    }
}

void TutoListComponent::RetainCategories(const std::vector<std::string>& names)
{
    for (auto entry = mCategories.begin(); entry != mCategories.end();)
    {
        if (std::find(names.begin(), names.end(), entry->mName) != names.end())
        {
            ++entry;
            continue;
        }
        DeleteCategory(*entry);
        DeleteSmartChild(entry->mHeader);
        // erase returns the element after the removed one, so the loop must not advance here as
        // well.
        entry = mCategories.erase(entry);
    }
}

juce::Colour TutoListComponent::ListBackgroundColour()
{
    return GetCurrentDrawable().GetBackground().GetColour();
}

// Appends the button and its tutorial at the same index, which the click handler relies on. The
// raw name is stored for launching, while the button shows the display name.
void TutoListComponent::AddTutorialButton(Category& category, const std::string& name)
{
    auto button = std::make_unique<Button>(name, false);
    Button* added = button.get();
    category.mButtons.push_back(added);
    category.mTutorials.push_back(name);
    added->SetText(TutorialAction::GetTutoDisplayName(name));
    added->AddListener(this);
    added->setVisible(true);
    // Both states get the list's own background, so the button looks like plain text in the list.
    const juce::Colour background = ListBackgroundColour();
    added->SetBackgroundColourInactive(background);
    added->SetBackgroundColourActive(background);
    added->ApplyStateColours(added->GetToggleState());
    added->GetTextPart().SetJustification(kLeft);
    addAndMakeVisible(added);
    AddSmartChild(button.release());
}

float TutoListComponent::MeasureTextHeight(const std::string& text, const juce::Font& font,
                                           float width)
{
    juce::GlyphArrangement arrangement;
    arrangement.addJustifiedText(font, ToJuceString(text), 0.0f, 0.0f, width,
                                 juce::Justification(kLeft));
    // Glyph 0 with a count of -1 spans the whole arrangement, so wrapped lines count towards the
    // height.
    return arrangement.getBoundingBox(0, -1, true).getHeight();
}

// Walks down the list with y as the top of the next row. At scale 1.5 and width 600, text is
// measured at width 400; a measured height of 20 gives a row of 30, and a space of 10 after it
// puts the next row 45 lower.
void TutoListComponent::LayoutList()
{
    if (mAction == nullptr || mLayingOut)
    {
        return;
    }
    const LayoutFlag flag(mLayingOut);
    const float s = GetRenderScale();
    const int32_t width = getWidth();
    const float measureWidth = static_cast<float>(width) / s;
    const Style& mainTitle = GetStyle(kTutoBlockMainTitle);
    const Style& header = GetStyle(kTutoBlockHeader);
    const Style& body = GetStyle(kTutoBlockBody);

    if (mTitle != nullptr)
    {
        DeleteSmartChild(mTitle);
        mTitle = nullptr;
    }
    const std::string& titleText = mAction->GetListTitle();
    auto title = std::make_unique<SmartComponent>(titleText);
    mTitle = title.get();
    mTitle->setVisible(true);
    addAndMakeVisible(mTitle);
    AddSmartChild(title.release());
    mTitle->SetText(titleText);
    ApplyStyle(*mTitle, mainTitle.mText, s);
    int32_t h =
        Truncated(s * MeasureTextHeight(titleText, MeasuringFont(mainTitle.mText), measureWidth));
    mTitle->setBounds(Truncated(s * mainTitle.mIndent), 0, width, h);
    // The running position is 64-bit, giving the sum over many rows room beyond the int range;
    // top() narrows it for setBounds.
    int64_t y = h + Truncated(static_cast<double>(s) * mainTitle.mText.mSpaceAfter);

    const bool categories = mAction->HasCategories();
    const juce::Colour bodyColour = body.mText.mColour;
    const juce::Colour softColour = bodyColour.withAlpha(kHoverAlpha);
    const auto top = [&y]
    {
        return static_cast<int32_t>(std::clamp<int64_t>(y, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    for (Category& category : mCategories)
    {
        // Without categories the hidden headers take no space and the buttons move up.
        if (categories)
        {
            h = Truncated(
                s * MeasureTextHeight(category.mName, MeasuringFont(header.mText), measureWidth));
            ApplyStyle(*category.mHeader, header.mText, s);
            category.mHeader->setBounds(Truncated(s * header.mIndent), top(), width, h);
            y += Truncated(static_cast<double>(s) * header.mText.mSpaceAfter) + h;
        }
        for (Button* button : category.mButtons)
        {
            button->SetTextColourInactive(bodyColour);
            button->SetTextColourActive(softColour);
            button->SetTextColourHover(softColour);
            button->ApplyStateColours(button->GetToggleState());
            TextDrawable& text = button->GetTextPart();
            text.SetFont(body.mText.mFont);
            // Measures the caption shown on the button, which can differ from the tutorial's name.
            h = Truncated(
                s * MeasureTextHeight(text.GetText(), MeasuringFont(body.mText), measureWidth));
            button->setBounds(Truncated(s * body.mIndent), top(), width, h);
            text.SetFontSize(s * body.mText.mFontSize);
            y += h + Truncated(static_cast<double>(s) * body.mText.mSpaceAfter);
        }
        // Closes each category, the last included, with twice the header's spacing: 10 at scale
        // 1.5 adds 30. It is added even when headers are hidden.
        y += Truncated(2.0 * static_cast<double>(s) * header.mText.mSpaceAfter);
    }
    // The list's height follows from its content and is kept at 1 pixel or more.
    SetHeight(std::max(1, top()));
}

void TutoListComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (mAction == nullptr || component == nullptr)
    {
        return;
    }
    // What a click starts may fail (a step setting a parameter the action never bound): the
    // failure ends here, logged, and the click changes nothing more.
    try
    {
        for (const Category& category : mCategories)
        {
            for (size_t n = 0; n < category.mButtons.size(); ++n)
            {
                if (category.mButtons[n] == component)
                {
                    // A copy: the launch may refill the list.
                    const std::string name = category.mTutorials[n];
                    mAction->LaunchTutoByName(name);
                    // Leave at once: if the launch refilled the list, the category and index of
                    // these loops are no longer valid.
                    return;
                }
            }
        }
        // The component is known to be non-null here, so a panel button that was deleted, and
        // whose pointer is null, can't match.
        if (component == mClose)
        {
            mAction->CloseTuto();
        }
        else if (component == mNext)
        {
            mAction->ShowStep(true);
        }
        else if (component == mPrev)
        {
            mAction->ShowStep(false);
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "Tutorials - [TutoListComponent] ", error.what());
    }
}

// Forgets a panel button that is going away, so that neither the destructor nor a later click
// comparison uses a dangling pointer.
void TutoListComponent::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mClose)
    {
        mClose = nullptr;
    }
    if (component == mNext)
    {
        mNext = nullptr;
    }
    if (component == mPrev)
    {
        mPrev = nullptr;
    }
}
} // namespace Kestavo::JuceKestavoLib
