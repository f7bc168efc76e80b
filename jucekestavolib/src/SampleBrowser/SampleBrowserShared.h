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
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// What the two generations of sample browsers ("samplebrowser" and "newsamplebrowser") do alike:
// their lists' rows, the lists' common chores, the browsers' buttons and parameters, and the file
// operations below the sample root. Each widget keeps its own behaviour and calls these.

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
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

/** A row's remove button destroyed by someone else: forgotten without deleting it twice. */
void ForgetRemoveButton(DeclarativeUI::SmartComponent& row,
                        DeclarativeUI::ISmartComponentListener& listener,
                        std::unique_ptr<Button>& button);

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
