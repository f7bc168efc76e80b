#pragma once

#include "widgets/dialogs/ITextInputPopup.h"

#include <cstddef>
#include <string>
#include <utility>

namespace Kestavo::TestSupport
{
/** The text-input popup as the controller drives it, with the user's OK at hand. */
class RecordingTextInputPopup : public JuceKestavoLib::ITextInputPopup
{
public:
    void SetTitle(const std::string& title) override { mTitle = title; }

    void SetIcon(const std::string& glyph) override { mIcon = glyph; }

    void SetMessage(const std::string& message) override { mMessage = message; }

    void SetText(const std::string& text) override { mText = text; }

    std::string GetText() const override { return mText; }

    void SetTextRestrictions(std::size_t maxLength, const std::string& allowed) override
    {
        mMaxLength = maxLength;
        mAllowed = allowed;
    }

    void SetOkAction(OkAction action) override { mOk = std::move(action); }

    bool HasCancelAction() const override { return mHasCancel; }

    void ClearCancelAction() override { mHasCancel = false; }

    void Show() override { ++mShows; }

    /** The user types the text and confirms; whether the popup closes. */
    bool Confirm(const std::string& text)
    {
        mText = text;
        return mOk ? mOk(*this) : true;
    }

    std::string mTitle;
    std::string mIcon;
    std::string mMessage;
    std::string mText;
    std::size_t mMaxLength = 0;
    std::string mAllowed;
    OkAction mOk;
    bool mHasCancel = true;
    int mShows = 0;
};
} // namespace Kestavo::TestSupport
