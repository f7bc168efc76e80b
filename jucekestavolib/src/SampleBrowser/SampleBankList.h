#pragma once

#include "SampleBrowser/SampleBrowserList.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The list of sample banks ("samplebanklist"): the bank folders below "Factory" and "User" of the
 * sample root given to SetFolder (with an optional bank subfolder level between), factory banks
 * and the default user bank protected, the default user bank created when it is missing. Choices,
 * confirmed deletions and the Right key go to the owner.
 * @thread message
 */
class SampleBankList : public SampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** isFactory: the row is protected and is not the default user bank. */
        virtual void OnBankChosen(const std::string& bankName, bool isFactory) = 0;
        virtual void DeleteBank(const std::string& bankName) = 0;
        virtual void OnRightKey() = 0;
    };

    explicit SampleBankList(const std::string& name);

    /** "text-color-selected", "border-color-selected" (node or style), "ignore-banks",
        "sample-type" and "additional-element-name" (the node's own, constants substituted).
        Failures are CException. */
    static std::unique_ptr<SampleBankList> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /** The bank folders directly in the folder, sorted by bytes, the ignored names left out;
        error: why the listing stopped early. */
    std::vector<std::string> ScanBankFolders(const std::string& folder,
                                             std::error_code& error) const;

    /** Not owned; null: choices, deletions and the Right key reach nobody. */
    void SetOwner(Owner* owner) { mOwner = owner; }

    void SetDefaultUserBank(std::string bank) { mDefaultUserBank = std::move(bank); }

    void SetBankSubfolder(std::string subfolder) { mBankSubfolder = std::move(subfolder); }

    void SetShowFactory(bool show) { mShowFactory = show; }

    void SetShowUser(bool show) { mShowUser = show; }

    void SetIgnoreList(std::vector<std::string> names) { mIgnoreList = std::move(names); }

    const std::vector<std::string>& GetIgnoreList() const { return mIgnoreList; }

    const std::string& GetDefaultUserBank() const { return mDefaultUserBank; }

    // JUCE.
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    int LayoutItems() override;
    /** The flags are not used. */
    void PopulateItems(bool flagA, bool flagB) override;
    void DeleteItem(const std::string& name) override;
    void OnItemSelected(SampleBrowserItem* row) override;
    std::string GetDeleteMessage(const std::string& name) override;

private:
    /** The root's folder of that kind ("Factory" or "User"), with the bank subfolder. */
    std::string BankFolder(const char* kind) const;

    Owner* mOwner = nullptr;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
    std::vector<std::string> mIgnoreList;
    bool mShowFactory = true;
    bool mShowUser = true;
};
} // namespace Kestavo::JuceKestavoLib
