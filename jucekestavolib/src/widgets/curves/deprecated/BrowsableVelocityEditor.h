#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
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
class DeprecatedVelocityCurveEditor;
class KestavoDialog;
class OkCancelDialog;
class VelocityCurveMenu;

/**
 * One curve of the velocity-curve menu: its name, and for a user curve the cross that deletes it
 * (a press in the right 7 % of the item). @thread message
 */
class VelocityCurvePopupItem : public DeclarativeUI::SmartComponent
{
public:
    VelocityCurvePopupItem(const std::string& name, bool user, bool current,
                           VelocityCurveMenu& menu);

    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;

    bool IsUser() const { return mUser; }

    bool IsCurrent() const { return mCurrent; }

    /** The name's colour while the menu highlights the item or it is the current curve. */
    juce::Colour mHighlightTextColour;

private:
    /** Whether the menu shows the item highlighted (its wrapper's state). */
    bool IsHighlighted() const;

    juce::Font mIconFont;
    bool mUser;
    bool mCurrent;
    VelocityCurveMenu& mMenu;
};

/** The menu of one opening: a header, the curves with ids 1 .. n, a separator, "Save As" n + 1. */
class VelocityCurveMenu : public juce::PopupMenu
{
public:
    static constexpr const char* kHeader = "Velocity Curve Presets";
    static constexpr const char* kSaveAs = "Save As";

    /** Clears the entries and adds them again from the items held. */
    void Rebuild();

    int GetSaveAsId() const { return static_cast<int>(mItems.size()) + 1; }

    /** Entry id - 1 is item id. */
    std::vector<std::unique_ptr<VelocityCurvePopupItem>> mItems;
    bool mDeleteRequested = false;
    juce::Font mFont;
    juce::Colour mHoverColour;
    juce::Colour mListTextColour;
    juce::Colour mBrowserTextColour;
    int mItemWidth = 0;
    int mItemHeight = 0;
};

/**
 * A library of velocity curves around a legacy velocity curve editor ("browsablevelocityeditor"):
 * its list button opens a menu of the factory and user curves (".vel" files); choosing one loads
 * it into the editor and its parameters, "Save As" stores the editor's curve as a user curve under
 * a new name, and the cross of a user curve deletes its file. The editor and the list button are
 * children declared in the GUI XML: name + " Editor" (a legacy velocity curve editor) and name +
 * " List Button". The list is read from disk at every opening. @thread message
 */
class BrowsableVelocityEditor : public DeclarativeUI::SmartComponent,
                                public DeclarativeUI::ISmartComponentListener
{
public:
    using MenuRunner = std::function<int(VelocityCurveMenu&, const juce::PopupMenu::Options&)>;
    using DialogRunner = std::function<int(OkCancelDialog&)>;

    static constexpr const char* kDialogTitle = "Save current velocity curve";
    static constexpr const char* kDialogMessage =
        "Please choose a new name \nfor this velocity curve";
    static constexpr const char* kNameField = "velcurve";

    explicit BrowsableVelocityEditor(const std::string& name);
    ~BrowsableVelocityEditor() override;

    /** Reads "browser-text-color" and "browser-hover-color" from the element or its
        predefined style. */
    static std::unique_ptr<BrowsableVelocityEditor>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    /** The click of the list button: the menu, deletions, then a load or the save dialog. */
    void OpenMenu();
    void RefreshCurveList();
    void LoadProfile(const std::string& name, bool user, int32_t index);
    /** Writes the editor's curve under the dialog's name; false (logged) when it cannot. */
    bool SaveVelocityCurveFile(KestavoDialog& dialog);
    void DeleteUserCurve(VelocityCurveMenu& menu, int id);
    void AddCurveItem(VelocityCurveMenu& menu, int id, const std::string& name, bool user,
                      bool current);

    /** The menu's run (modal, attached to the list button by default); tests pick the id. */
    void SetMenuRunner(MenuRunner runner) { mMenuRunner = std::move(runner); }

    /** The save dialog's run (modal by default). */
    void SetDialogRunner(DialogRunner runner) { mDialogRunner = std::move(runner); }

    const std::vector<std::string>& GetCurveNames() const { return mCurveNames; }

    const std::vector<bool>& GetUserFlags() const { return mUserFlags; }

    const std::string& GetCurrentName() const { return mCurrentName; }

    int32_t GetCurrentIndex() const { return mCurrentIndex; }

    DeprecatedVelocityCurveEditor* GetEditor() const { return mEditor; }

    /** The current name before any load: a byte that no curve name holds. */
    static const std::string& NoCurveLoaded();

private:
    void FillMenu(VelocityCurveMenu& menu);
    int RunMenu(VelocityCurveMenu& menu);
    void OpenSaveDialog();

    DeprecatedVelocityCurveEditor* mEditor = nullptr;
    Button* mListButton = nullptr;
    std::vector<std::string> mCurveNames;
    std::vector<bool> mUserFlags;
    std::string mCurrentName;
    int32_t mCurrentIndex = -1;
    float mItemHeightFactor = 1.0f;
    juce::Colour mBrowserTextColour{0u};
    juce::Colour mBrowserHoverColour{0u};
    MenuRunner mMenuRunner;
    DialogRunner mDialogRunner;
};
} // namespace Kestavo::JuceKestavoLib
