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

/** The look every row of one new sample browser list shares; read from the list's own drawables
    and attributes. 0x00FFFFFF stands for no colour. */
struct SampleItemStyle : SampleRowLook
{
    juce::Colour mFillColour{0x00FFFFFFu};
    juce::Colour mSelectedFillColour{0x00FFFFFFu};
    float mCornerSize = 0.0f;
    /** Set until the list's first layout: rows made meanwhile show the extension. */
    bool mFresh = true;
    bool mDisplayIcon = true;
    /** Before the render scale; 0: the list decides. */
    float mItemHeight = 0.0f;
    float mFontSize = 14.0f;
    float mRenderScale = 1.0f;
    /** Negative: the list's default. */
    float mPaddingX = -1.0f;
    float mPaddingY = -1.0f;
    std::string mSampleGlyph = "\xEE\xA8\x96";
    std::string mFolderGlyph = "\xEE\xA7\xB2";
};

/**
 * One row of a new sample browser list: the file name of its entry (with the extension while the
 * list's style is fresh, the stem afterwards), a logo glyph at the left (or, in explorer mode, an
 * entry glyph and an open/closed indicator) and a remove button at the right shown while the mouse
 * is over the row or its children. The component name is the entry's own bytes.
 * @thread message
 */
class NewSampleBrowserItem : public DeclarativeUI::SmartComponent,
                             public SampleRowButtonListener<NewSampleBrowserItem>,
                             public MouseEnterGroup
{
public:
    static constexpr const char* kRemoveGlyph = "\xEE\xA8\x8A";       // U+EA0A
    static constexpr const char* kFactoryBankGlyph = "\xEE\xA4\x80";  // U+E900
    static constexpr const char* kUserBankGlyph = "\xEE\xAA\x82";     // U+EA82
    static constexpr const char* kClosedFolderGlyph = "\xEE\xA9\x88"; // U+EA48
    static constexpr const char* kOpenFolderGlyph = "\xEE\xA9\x86";   // U+EA46

    /** Who handles the rows' remove buttons. */
    class Container
    {
    public:
        virtual ~Container() = default;

        virtual void RequestItemDeletion(NewSampleBrowserItem& item) = 0;
    };

    /** presetManager (not owned, may be null) answers the sound-design write flag. */
    NewSampleBrowserItem(const std::string& name, bool readOnly, bool bankLogo,
                         const SampleItemStyle& style, bool noneItem, bool folder,
                         bool explorerMode, const IPresetManager* presetManager);
    ~NewSampleBrowserItem() override;

    /** The name read as a path: its file name, or its stem. */
    static std::string ShownText(std::string_view name, bool withExtension);

    void ApplyStyle(const SampleItemStyle& style);

    /** The text and the logo and entry glyphs; the remove button's off state at alpha 178. */
    void SetTextColour(juce::Colour colour) override;

    void SetColours(juce::Colour text, juce::Colour border, juce::Colour fill, juce::Colour hover);

    void SetContainer(Container* container) { mContainer = container; }

    Container* GetContainer() const { return mContainer; }

    bool IsReadOnly() const { return mReadOnly; }

    bool IsNoneItem() const { return mNoneItem; }

    bool IsFolder() const { return mFolder; }

    int64_t GetTag() const { return mTag; }

    void SetTag(int64_t tag) { mTag = tag; }

    Button* GetRemoveButton() const { return mRemoveButton.get(); }

    DeclarativeUI::SmartComponent* GetLogo() const { return mLogo.get(); }

    DeclarativeUI::SmartComponent* GetExplorerIcon() const { return mExplorerIcon.get(); }

    DeclarativeUI::SmartComponent* GetFolderIcon() const { return mFolderIcon.get(); }

    // SmartComponent.
    void LayoutChildren() override;

    // MouseEnterGroup.
    void OnMouseEnterGroup(const juce::MouseEvent& event) override;
    void OnMouseExitGroup(const juce::MouseEvent& event) override;

    /** Used by the folder explorer only. */
    bool mCollapseRequested = false;
    bool mExpandRequested = false;
    bool mExpanded = false;

private:
    friend class SampleRowButtonListener<NewSampleBrowserItem>;

    void ApplyRemoveColours(juce::Colour colour, uint8_t offAlpha);

    bool mReadOnly;
    bool mNoneItem;
    bool mFolder;
    int64_t mTag = 0;
    std::unique_ptr<DeclarativeUI::SmartComponent> mFolderIcon;
    std::unique_ptr<Button> mRemoveButton;
    std::unique_ptr<DeclarativeUI::SmartComponent> mLogo;
    std::unique_ptr<DeclarativeUI::SmartComponent> mExplorerIcon;
    Container* mContainer = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
