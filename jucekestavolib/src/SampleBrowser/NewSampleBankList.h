#pragma once

#include "SampleBrowser/NewSampleBrowserList.h"

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The bank column of the new sample browser ("newsamplebanklist"). In bank mode: the bank folders
 * below "Factory" and then "User" of the samples root given to SetFolder (with an optional bank
 * subfolder level between), the default user bank right after the factory banks and created with
 * its "User" folder when missing. In folder mode: the user's own folders of the folder list file
 * in the samples root, in file order. Choices, confirmed deletions and the Right key go to the
 * owner.
 * @thread message
 */
class NewSampleBankList : public NewSampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** factory: the row is read-only and is not the default user bank. */
        virtual void OnBankChosen(const std::string& name, bool factory) = 0;
        virtual void DeleteBank(const std::string& name) = 0;
        virtual void OnRightKey() = 0;
    };

    NewSampleBankList(const std::string& name, DeclarativeUI::SShared& shared);
    ~NewSampleBankList() override;

    /** The list attributes, then "ignore-banks" and "sample-type" of the node itself (constants
        substituted). Failures are CException. */
    static std::unique_ptr<NewSampleBankList> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    /** The folders directly in the folder, sorted by bytes, ignored names left out; error: why
        the listing stopped early (what was read before is kept). */
    std::vector<std::string> ListBankFolders(const std::string& folder,
                                             std::error_code& error) const;

    /** Not owned; null: choices, deletions and the Right key reach nobody. */
    void SetOwner(Owner* owner) { mOwner = owner; }

    void SetDefaultUserBank(std::string bank) { mDefaultUserBank = std::move(bank); }

    void SetBankSubfolder(std::string subfolder) { mBankSubfolder = std::move(subfolder); }

    /** false: folder mode. */
    void SetBankMode(bool bankMode) { mBankMode = bankMode; }

    bool IsBankMode() const { return mBankMode; }

    const std::vector<std::string>& GetIgnoredBanks() const { return mIgnoredBanks; }

    const std::string& GetDefaultUserBank() const { return mDefaultUserBank; }

    NewSampleBrowserItem* GetSelectedRow() const { return mSelectedRow; }

    void SelectItem(const std::string& name, bool cue) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // Public for the browser, which moves the selection itself.
    void OnItemSelected(NewSampleBrowserItem* item, bool main) override;

protected:
    int LayoutItems() override;
    void PopulateItems(bool readOnly, bool withNoneItem) override;
    void DeleteItem(const std::string& name) override;
    std::string GetDeleteMessage(const std::string& name) override;
    void OnItemRemoving(NewSampleBrowserItem* item) override;

private:
    std::string KindFolder(const char* kind) const;
    void PopulateBanks();

    Owner* mOwner = nullptr;
    NewSampleBrowserItem* mSelectedRow = nullptr;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
    std::vector<std::string> mIgnoredBanks;
    bool mBankMode = true;
};
} // namespace Kestavo::JuceKestavoLib
