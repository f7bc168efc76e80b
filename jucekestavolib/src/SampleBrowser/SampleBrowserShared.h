#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <algorithm>
#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// What the two generations of sample browsers ("samplebrowser" and "newsamplebrowser") do alike:
// their lists' rows, the lists' common chores, the browsers' buttons and parameters, and the file
// operations below the sample root. Each widget keeps its own behaviour and calls these.

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
struct ParamAttributes;
class SShared;
} // namespace DeclarativeUI

class ADrawable;
class Button;
class IPresetManager;
class MessagePopup;
class ZoomableComponent;

// Rows.

/** The remove button's text colours: hover and active in colour, inactive at offAlpha. */
void ColourRemoveButton(Button& button, juce::Colour colour, uint8_t offAlpha);

/** The row's border of the list's thickness (nothing at 0). */
void ApplyRowBorder(DeclarativeUI::SmartComponent& row, float thickness);

/** The row's text from left + iconWidth to the remove button (never narrower than nothing). */
void PlaceRowText(DeclarativeUI::SmartComponent& row, int left, int iconWidth, int removeWidth);

/** A row's square glyph of the row's height h at x, its text at 0.6 h; nothing without one. */
void PlaceRowGlyph(DeclarativeUI::SmartComponent* glyph, int x, int h);

/** What the rows of both generations' lists take first from their list's look: the text, the
    hover colour and the border. 0x00FFFFFF stands for no colour. */
struct SampleRowLook
{
    juce::Font mFont;
    juce::Colour mTextColour{0xFFFFFFFFu};
    juce::Colour mSelectedTextColour{0xFFFFFFFFu};
    /** JUCE justification flags. */
    int32_t mJustification = 1;
    /** Pixels from the row's left edge. */
    int32_t mTextLeftOffset = 0;
    juce::Colour mHoverColour{0x00FFFFFFu};
    /** 0: no border. */
    float mBorderThickness = 0.0f;
    juce::Colour mBorderColour{0x00FFFFFFu};
    juce::Colour mSelectedBorderColour{0x00FFFFFFu};
};

/** A row as the listener of its own remove button: a click asks the row's container to delete
    the row; a remove button destroyed by someone else is forgotten without deleting it twice.
    Row (a friend of this) keeps the button in mRemoveButton and the container in mContainer. */
template <class Row> class SampleRowButtonListener : public DeclarativeUI::ISmartComponentListener
{
public:
    explicit SampleRowButtonListener(std::string name)
        : ISmartComponentListener(std::move(name))
    {
    }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
};

// Lists.

/** The list's border thickness as its rows and lines use it: 0 without a border, at least 0.1. */
float ListBorderThickness(const ADrawable& list);

/** The list's zoomable parent; "Parent of SampleBrowserList \"<name>\" should be a
    zoomablecomponent" (CException) when it has another. */
ZoomableComponent& RequireZoomableParent(DeclarativeUI::SmartComponent& list);

/** Brings the row into view through the zoomable parent (none: nothing). */
void ScrollRowIntoView(ZoomableComponent* zoomable, const juce::Component& row, int listHeight);

/** Opens the popup as a delete question with "Ok" and "Cancel"; confirmed runs on "Ok". The
    popup may outlive the list: confirmed must check that its list is still there. */
void AskBeforeDeleting(MessagePopup& popup, const std::string& message,
                       std::function<void()> confirmed);

/** A new row made a visible child of the list at position (clamped), listened to, drawn in the
    list's GL context. */
template <class Row>
Row& AdoptRow(DeclarativeUI::SmartComponent& list, DeclarativeUI::ISmartComponentListener& listener,
              std::vector<std::unique_ptr<Row>>& rows, size_t position, std::unique_ptr<Row> row)
{
    if (GLRenderContext* context = list.FindRenderContext())
    {
        row->SetGLContext(context);
    }
    Row& added = *row;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(position, rows.size())),
                std::move(row));
    list.addAndMakeVisible(added);
    added.AddListener(&listener);
    return added;
}

/** Every row taken out of the list's children and listened components, then deleted. */
template <class Row>
void DropRows(DeclarativeUI::SmartComponent& list, DeclarativeUI::ISmartComponentListener& listener,
              std::vector<std::unique_ptr<Row>>& rows)
{
    for (std::unique_ptr<Row>& row : rows)
    {
        row->RemoveListener(&listener);
        list.removeChildComponent(row.get());
    }
    rows.clear();
}

/** The new lists' arrow-key step from current over count rows: none selected goes to the first,
    Up stops at the first (-1), Down from the first goes to the second and wraps at the end. */
int64_t SteppedRowIndex(int64_t current, bool up, int64_t count);

/** Calls the list's owner with the arguments; nothing when the list has none. */
template <class Owner, class... Parameters, class... Arguments>
void TellOwner(Owner* owner, void (Owner::*method)(Parameters...), Arguments&&... arguments)
{
    if (owner != nullptr)
    {
        (owner->*method)(std::forward<Arguments>(arguments)...);
    }
}

/** The bank list's delete question for the bank of that name holding items of that kind; mark:
    the question mark as the list writes it. */
std::string BankDeleteQuestion(const std::string& name, const std::string& kind, const char* mark);

/** The sample list's delete question for the file at that path, an item of that kind; mark: the
    question mark as the list writes it. */
std::string SampleDeleteQuestion(const std::string& path, const std::string& kind,
                                 const char* mark);

/** The preset manager of the GUI's parameters; null without one. */
const IPresetManager* PresetManagerOf(DeclarativeUI::SShared& shared);

/** The node's own attribute with constants substituted; fallback when it has none. */
std::string ReadOwnAttributeText(const char* name, const XmlNode* node,
                                 DeclarativeUI::SShared& shared, const std::string& fallback);

/** folder/kind, then /subfolder when there is one. */
std::string KindFolderPath(const std::string& folder, const char* kind,
                           const std::string& subfolder);

/** The sorted names of the bank folders of a kind folder, backslashes read as slashes, ignored
    names left out; error: why the listing stopped early. */
std::vector<std::string> ListBankNames(const std::string& folder,
                                       const std::vector<std::string>& ignored,
                                       std::error_code& error);

// Browsers.

/** The attributes both browsers read the same way. */
struct SampleBankSettings
{
    std::string mDefaultBank;
    std::string mDefaultSample;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
};

/** "default-bank", "default-sample" and "default-user-bank" (required, on the node or style) and
    "bank-subfolder" (the node's own, constants substituted). */
void ReadSampleBankSettings(const XmlNode* node, const XmlNode* style,
                            DeclarativeUI::SShared& shared, SampleBankSettings& settings);

/** A data parameter's text: its bytes up to the first zero. */
std::string DataParameterText(const uint8_t* data, size_t size);

/** Whether the path's first root-length bytes name the sample root itself (both must exist). */
bool StartsAtSampleRoot(const std::string& path, const std::string& root);

/** Longest sample path a parameter takes, in bytes. */
inline constexpr size_t kMaxSampleParameterBytes = 256;

/** What both browsers have alike: the limits they keep to and how they emit their signals. */
template <class Browser> class SampleBrowserCommon
{
public:
    /** Longest sample path a parameter takes, in bytes. */
    static constexpr size_t kMaxSamplePathBytes = kMaxSampleParameterBytes;
    /** Files read from one imported folder at most. */
    static constexpr size_t kMaxImportedFiles = 10000;
    /** The highest "(n)" tried for a free name. */
    static constexpr int kMaxNameSuffix = 9999;

protected:
    /** Emits a signal made on demand (nothing when nobody asked for it) as the browser; a slot's
        exception is logged. */
    template <class Signal, class... Args>
    void Fire(const std::unique_ptr<Signal>& signal, const char* name, const Args&... args)
    {
        DeclarativeUI::Signals::EmitCatching(static_cast<Browser&>(*this).GetName(), name, signal,
                                             args...);
    }
};

/** What a browser posts to itself after a deletion, so that its lists are rebuilt once the
    confirmation's button handler has returned. Type 0: the banks changed on disk; 1: the sample
    files of a bank changed. */
class SampleListsChangedMessage : public juce::Message
{
public:
    explicit SampleListsChangedMessage(int32_t type)
        : mType(type)
    {
    }

    const int32_t mType;
};

/** The parameter ids a browser binds: those of "param", else its main parameter alone. */
std::vector<int32_t> BoundParameterIds(const DeclarativeUI::ParamAttributes& params);

/** The samples manager's samples folder; empty without one. */
std::string SamplesFolderOf(DeclarativeUI::SShared& shared);

/** The GUI's "MessagePopup"; null when there is none. */
MessagePopup* FindMessagePopup(DeclarativeUI::SShared& shared);

/** A path that a sample parameter takes; a longer one is logged and shown in the popup. */
bool IsStorableSamplePath(const std::string& path, MessagePopup* popup);

/** Registers a browser's signal, made on first demand; true. */
template <class Signal>
bool RegisterSignalOnDemand(DeclarativeUI::Signals& owner, const std::string& name,
                            std::unique_ptr<Signal>& signal)
{
    if (signal == nullptr)
    {
        signal = std::make_unique<Signal>();
    }
    owner.RegisterSignal(name, signal.get());
    return true;
}

/** One of a browser's own signals: its name and where it is kept. */
template <class Signal> struct OwnSignal
{
    OwnSignal(const char* name, std::unique_ptr<Signal>& signal)
        : mName(name)
        , mSignal(signal)
    {
    }

    const char* mName;
    std::unique_ptr<Signal>& mSignal;
};

/** The signals both browsers offer, each made when GUI XML first connects to it. */
struct SampleBrowserSignals
{
    using TextSignal = boost::signals2::signal<void(const std::string&)>;
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int32_t)>;

    std::unique_ptr<TextSignal> mFileNameChanged;
    std::unique_ptr<VoidSignal> mOpenFolderNavigator;
    std::unique_ptr<VoidSignal> mOpenFileNavigator;
    std::unique_ptr<TextSignal> mRemovedSample;
    std::unique_ptr<TextSignal> mRemovedFolder;
    std::unique_ptr<IntSignal> mSwitchedToFactoryBankList;

    /** Registers the one of that name on the owner; false for a name that is none of them. */
    bool CreateOnDemand(DeclarativeUI::Signals& owner, const std::string& name);

    /** The same, then the owner's own signals of those names. */
    template <class... Signals>
    bool CreateOnDemand(DeclarativeUI::Signals& owner, const std::string& name,
                        OwnSignal<Signals>... own)
    {
        return CreateOnDemand(owner, name) ||
               ((name == own.mName && RegisterSignalOnDemand(owner, name, own.mSignal)) || ...);
    }

    /** Emits "SwitchedToFactoryBankList" (1: factory) as the owner with switching set meanwhile;
        switching is left alone when a slot deleted the owner. */
    void FireSwitchedToFactoryBankList(DeclarativeUI::SmartComponent& owner, bool factory,
                                       bool& switching) const;
};

/** The browsers' "<name>_Close", "<name>_ImportFolder" and "<name>_ImportSample" (not owned). */
struct SampleBrowserButtons
{
    DeclarativeUI::SmartComponent* mClose = nullptr;
    DeclarativeUI::SmartComponent* mImportFolder = nullptr;
    DeclarativeUI::SmartComponent* mImportSample = nullptr;

    void AddListener(DeclarativeUI::ISmartComponentListener& listener);
    void RemoveListener(DeclarativeUI::ISmartComponentListener& listener);
    /** A button destroyed elsewhere is no longer a button of the browser. */
    void Forget(const DeclarativeUI::SmartComponent* component);
    /** A click on one of them: close for the close button; the import buttons emit
        "OpenFolderNavigator" and "OpenFileNavigator" as the owner (nothing for other clicks). */
    void OnClicked(const DeclarativeUI::SmartComponent* component, const std::string& owner,
                   const SampleBrowserSignals& signals, const std::function<void()>& close) const;
};

// Files below the sample root.

/** The entry itself (a link, not its target) lies strictly below the root: its folder is the
    root or below it, its own name is a name. */
bool EntryIsBelow(const std::filesystem::path& root, const std::filesystem::path& path);

/** stem (or stem + "(n)") + extension not yet in the folder; empty past "(maxSuffix)". */
std::string FreeEntryName(const std::filesystem::path& folder, const std::string& stem,
                          const std::string& extension, int maxSuffix);

/** Copies a regular file, never over an existing one; a failed copy leaves no target behind and
    never touches the source. */
bool CopyNewFile(const std::filesystem::path& source, const std::filesystem::path& target,
                 std::error_code& error);

/** Removes the bank folder of that one safe name from the kind folder; false (logged where it
    failed) when the name is refused, the folder is not there or cannot be removed. */
bool RemoveBankFolder(const std::filesystem::path& kindFolder, const std::string& name);

/** Removes a sample file (or a link) of a bank of the user kind folder, or of the factory kind
    folder when factoryWritable; false (logged where it failed) otherwise. refusal: the log's
    words for a path outside those, after its own. */
bool RemoveSampleFile(const std::filesystem::path& file, const std::filesystem::path& userKind,
                      const std::filesystem::path& factoryKind, bool factoryWritable,
                      const char* who, const char* refusal);
} // namespace Kestavo::JuceKestavoLib
