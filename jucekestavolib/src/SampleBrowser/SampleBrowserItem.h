#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"
#include "SampleBrowser/SampleBrowserShared.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{

/** The look a sample browser list gives all its rows; captured from the list's own drawable. */
struct SampleRowStyle : SampleRowLook
{
    /** Pixels at the render scale. */
    float mRoundedCornerSize = 0.0f;
    /** Rows show the file name with its extension, else the stem. */
    bool mShowExtension = true;
};

/**
 * One row of a sample browser list: the name of a bank folder or the path of a sample file, shown
 * as its file name (or stem), an optional logo glyph at the left and a remove button at the right
 * that shows while the mouse is over the row (the row and its children are one hover group). A
 * protected row has no remove button unless the preset manager's sound-design write flag is on.
 * The component name is the entry's own bytes (GetName), whatever their encoding.
 * @thread message
 */
class SampleBrowserItem : public DeclarativeUI::SmartComponent,
                          public SampleRowButtonListener<SampleBrowserItem>,
                          public MouseEnterGroup
{
public:
    /** The symbol font's glyphs: the trash can and the featured star. */
    static constexpr juce::juce_wchar kRemoveGlyph = 0xEA0A;
    static constexpr juce::juce_wchar kLogoGlyph = 0xE900;

    /** Who handles the rows' remove buttons. */
    class Container
    {
    public:
        virtual ~Container() = default;

        virtual void RequestItemDeletion(SampleBrowserItem& row) = 0;
    };

    /** presetManager (not owned, may be null) answers the sound-design write flag. */
    SampleBrowserItem(const std::string& name, bool isProtected, bool showLogo,
                      const SampleRowStyle& style, bool defaultEntry,
                      const IPresetManager* presetManager);
    ~SampleBrowserItem() override;

    /** The name as a path reduced to its file name (with the extension) or to its stem. */
    static std::string DisplayText(std::string_view name, bool showExtension);

    void ApplyStyle(const SampleRowStyle& style);

    /** The colours of the normal or the selected state. */
    void SetColours(juce::Colour textColour, juce::Colour borderColour);

    /** Not owned; null: the remove button asks nobody. */
    void SetContainer(Container* container) { mContainer = container; }

    Container* GetContainer() const { return mContainer; }

    bool IsProtected() const { return mProtected; }

    bool IsDefaultEntry() const { return mDefaultEntry; }

    /** Null when the row has none. */
    Button* GetRemoveButton() const { return mRemoveButton.get(); }

    DeclarativeUI::SmartComponent* GetLogo() const { return mLogo.get(); }

    /** Saves whether the row wanted the focus, then takes it (unless it has it). */
    void GrabFocusSavingWish();

    // SmartComponent.
    void focusLost(FocusChangeType cause) override;
    void LayoutChildren() override;

    // MouseEnterGroup.
    void OnMouseEnterGroup(const juce::MouseEvent& event) override;
    void OnMouseExitGroup(const juce::MouseEvent& event) override;

private:
    friend class SampleRowButtonListener<SampleBrowserItem>;

    bool mSavedFocusWish = false;
    bool mProtected;
    bool mDefaultEntry;
    std::unique_ptr<Button> mRemoveButton;
    std::unique_ptr<DeclarativeUI::SmartComponent> mLogo;
    Container* mContainer = nullptr;
};

/** The symbol font, or the default font (logged on "gui") when it cannot be read. */
juce::Font SampleBrowserIconFont();
} // namespace Kestavo::JuceKestavoLib
