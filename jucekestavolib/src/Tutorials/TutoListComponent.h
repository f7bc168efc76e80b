#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Tutorials/TutoBlocks.h"
#include "xml_tools.h"

#include <array>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class Button;
class TutorialAction;

/**
 * "tuto-list": the list of the tutorials, a title then, per category, a header (when the
 * tutorials have categories) and one text button per tutorial; a click starts that tutorial.
 * It also binds the step panel of "gui-tuto.xml" (the shared "tuto_TextBox" with its
 * "tuto_TextBox_Steps", "_Close", "_Next" and "_Prev") and forwards the panel's clicks to the
 * action named "Tutorial". The element's children are no widgets: they are the styles of the
 * text display, each with the left indent "text-x" besides.
 *
 * Laid out at the render scale s: text is measured at the list's width / s, every height,
 * indent and gap is the design value times s, truncated.
 * @thread message
 */
class TutoListComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener
{
public:
    /** A text style with its left indent in design pixels. */
    struct Style
    {
        TutoTextStyle mText;
        float mIndent = 0.0f;
    };

    /** The header and buttons are the list's own children (it deletes them with the entry);
        the header stays hidden while the tutorials have no categories. */
    struct Category
    {
        std::string mName;
        DeclarativeUI::SmartComponent* mHeader = nullptr;
        std::vector<Button*> mButtons;
        // The tutorial of each button.
        std::vector<std::string> mTutorials;
    };

    explicit TutoListComponent(const std::string& name);
    ~TutoListComponent() override;

    TutoListComponent(const TutoListComponent&) = delete;
    TutoListComponent& operator=(const TutoListComponent&) = delete;

    static std::unique_ptr<TutoListComponent> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    /** Binds the action "Tutorial" (else logs "Tutorial not found" and stays inert) and the
        step panel; a missing panel part throws CException. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Creates or refills one category; "Routing Help" keeps only the host's tutorial, else
        "Unknown Host", else goes altogether. */
    void SetCategory(const std::string& category, const std::vector<std::string>& names);
    void LayoutList();

    /** Deletes the categories whose names are not among these (a reload dropped them). */
    void RetainCategories(const std::vector<std::string>& names);

    /** The height of the text laid out at that width, whitespace included. */
    static float MeasureTextHeight(const std::string& text, const juce::Font& font, float width);

    const Style& GetStyle(int32_t kind) const;

    const std::vector<Category>& GetCategories() const { return mCategories; }

    DeclarativeUI::SmartComponent* GetTextBox() const { return mTextBox; }

    DeclarativeUI::SmartComponent* GetNextButton() const { return mNext; }

    DeclarativeUI::SmartComponent* GetPrevButton() const { return mPrev; }

    DeclarativeUI::SmartComponent* GetCloseButton() const { return mClose; }

    DeclarativeUI::SmartComponent* GetStepCounter() const { return mSteps; }

    DeclarativeUI::SmartComponent* GetTitle() const { return mTitle; }

    const std::string& GetNextCaption() const { return mNextCaption; }

    TutorialAction* GetAction() const { return mAction; }

private:
    void ReadStyles(const XmlNode* node, DeclarativeUI::SShared& shared);
    void AddTutorialButton(Category& category, const std::string& name);
    void DeleteCategory(Category& category);
    juce::Colour ListBackgroundColour();

    std::vector<Category> mCategories;
    DeclarativeUI::SmartComponent* mTextBox = nullptr;
    DeclarativeUI::SmartComponent* mNext = nullptr;
    DeclarativeUI::SmartComponent* mPrev = nullptr;
    DeclarativeUI::SmartComponent* mClose = nullptr;
    DeclarativeUI::SmartComponent* mSteps = nullptr;
    // A child of the list, replaced by each layout.
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    std::string mNextCaption;
    TutorialAction* mAction = nullptr;
    std::array<Style, kTutoBlockKindCount> mStyles{};
    // Set while LayoutList runs: the height it sets resizes the list, which would lay it out
    // again.
    bool mLayingOut = false;
};
} // namespace Kestavo::JuceKestavoLib
