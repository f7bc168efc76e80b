#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "PresetBrowser/filters/SmartFilledWithImage.h"

#include <array>
#include <filesystem>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
/**
 * The bank operations of a banks filter widget: a right click on a user bank offers, in a menu,
 * to delete the bank with its presets, to rename it (only while the GUI has a shared
 * "TextInputPopup"), to export it through the browser's toolbar, and to import or delete its
 * image; factory banks get no menu. Other clicks are the filter's own.
 *
 * A bank's image is "<bank images folder>/<bank>.png" (PresetBrowserController::
 * GetBankImagesFolder); bank names that are not one safe path component are never joined into
 * it. Images are written only below the writable per-user data folder, through a temporary file
 * renamed over the old one, so a failed write keeps the old image.
 * @thread message
 */
template <class Base> class ISmartFilledBank : public Base
{
public:
    /** The symbol font's glyphs of the menu items, UTF-8. */
    static constexpr const char* kDeleteGlyph = "\xEE\xA8\x8A"; // U+EA0A
    static constexpr const char* kRenameGlyph = "\xEE\xA7\xBE"; // U+E9FE
    static constexpr const char* kExportGlyph = "\xEE\xA8\x9A"; // U+EA1A
    static constexpr const char* kImportGlyph = "\xEE\xA8\x9B"; // U+EA1B

    static constexpr int kDeleteBankId = 1;
    static constexpr int kRenameBankId = 2;
    static constexpr int kExportBankId = 3;
    static constexpr int kImportImageId = 4;
    static constexpr int kDeleteImageId = 5;

    /** Longest side, in pixels, of an image file that is imported (read from its header). */
    static constexpr int kMaxImageSide = 8192;
    static constexpr std::size_t kRenameMaxLength = 24;
    static constexpr const char* kRenameTitle = "Please choose a new name for this bank :";

    template <class... Args>
    explicit ISmartFilledBank(Args&&... args)
        : Base(std::forward<Args>(args)...)
    {
        MakeIcons();
    }

    ~ISmartFilledBank() override;

    /** The image file at `path` was written: caches and widgets show it. */
    virtual void ReloadBankImage(const std::string& path) = 0;

    /** Right clicks open the bank menu; other clicks go to the filter. */
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    /** The delete confirmation's "Ok": deletes the bank awaiting deletion (the controller
        refuses protected and unknown banks silently). False without a browser controller. */
    bool DeleteBank();
    /** The rename popup's OK: checks the new name as a save target, then renames (refusals of
        the rename itself pass silently); a refused check shows "Operation canceled" with its
        reason. False without a browser controller. */
    bool RenameBank(const std::string& oldName, const std::string& newName);
    /** Writes `image` as the bank's PNG, or removes the bank's image without one; the caches
        drop the old image and the widgets show the new state. False, logged, changing nothing,
        when the name is no safe component or the folder is not writable. */
    bool SetBankImage(const std::string& bank, const std::optional<juce::Image>& image);
    /** The image file that `file` holds, cut to its centred square, as the bank's image; false,
        logged, changing nothing, for a file that is no image, is empty, or is over
        kMaxImageSide a side. */
    bool ImportBankImage(const std::string& bank, const juce::File& file);

    /** The bank's image file; nothing (logged) for a name that is no safe component or without
        an images folder. */
    std::optional<std::filesystem::path> GetBankImageFile(const std::string& bank) const;
    /** Built-in factory banks of the instrument and "Calvenor Factory". */
    bool IsFactoryBank(const std::string& bank) const;
    /** The menu of a user bank, as shown. */
    juce::PopupMenu BuildBankMenu(const std::string& bank) const;
    /** Runs the chosen entry of the bank's menu on the item. */
    void RunBankMenuEntry(int id, const std::string& bank, DeclarativeUI::SmartComponent& item);

    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    void SetFileChooserRunner(DeclarativeUI::FileChooserRunner runner)
    {
        mFileChooser = std::move(runner);
    }

    const std::string& GetBankAwaitingDeletion() const { return mBankAwaitingDeletion; }

    void SetBankAwaitingDeletion(std::string bank) { mBankAwaitingDeletion = std::move(bank); }

    const juce::DrawableText* GetIcon(int id) const;

protected:
    void MakeIcons();
    void ShowDeleteConfirmation(const std::string& bank);
    void ShowRenamePopup(const std::string& bank);
    void ShowRefusal(const std::string& message);

    std::string mBankAwaitingDeletion;
    /** Delete, rename, export, import image. */
    std::array<std::unique_ptr<juce::DrawableText>, 4> mIcons;
    DeclarativeUI::MenuChooser mMenuChooser;
    DeclarativeUI::FileChooserRunner mFileChooser;
};

/**
 * The grid of banks with their images ("smartfilledbankimage"): a SmartFilledWithImage with the
 * bank operations.
 * @thread message
 */
class SmartFilledBankImage : public ISmartFilledBank<SmartFilledWithImage>
{
public:
    static constexpr const char* kBankSuffix = ": preset bank. Navigate through banks with Tab, "
                                               "Press Enter to select one or Escape to stop "
                                               "browsing.";

    /** The list as a whole is ignored by screen readers: Tab walks the banks. */
    class SmartFilledBankImageAH : public DeclarativeUI::SmartComponentAH
    {
    public:
        explicit SmartFilledBankImageAH(SmartFilledBankImage& owner);
    };

    using ISmartFilledBank::ISmartFilledBank;
    ~SmartFilledBankImage() override;

    /** As "smartfilledwithimage". Failures are CException. */
    static std::unique_ptr<SmartFilledBankImage>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void DecorateItem(EditableButton& item, const std::string& name, bool selected,
                      bool matching) override;
    /** The image manager reloads the file, the filter's widgets refill and this repaints. */
    void ReloadBankImage(const std::string& path) override;
};

/**
 * The plain list of banks ("smartfilledbanklist"): a SmartFilledComponent with the bank
 * operations.
 * @thread message
 */
class SmartFilledBankList : public ISmartFilledBank<SmartFilledComponent>
{
public:
    using ISmartFilledBank::ISmartFilledBank;
    ~SmartFilledBankList() override;

    /** As "smartfilledcomponent". Failures are CException. */
    static std::unique_ptr<SmartFilledBankList> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    /** The filter's widgets refill. */
    void ReloadBankImage(const std::string& path) override;
};

extern template class ISmartFilledBank<SmartFilledWithImage>;
extern template class ISmartFilledBank<SmartFilledComponent>;
} // namespace Kestavo::JuceKestavoLib
