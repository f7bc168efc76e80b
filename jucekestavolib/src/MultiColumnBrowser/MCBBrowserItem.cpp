/*
 * Turns an item template declared in XML into the entries of a browser, each with its own label,
 * background images and icons. The template reads its attributes, then UpdateAfterChildrenLoading
 * finds its icon templates and loads the conversion file into two maps. Clone hands these results
 * to an item for one entry, and ApplyTemplate builds image and icon paths from the lower-cased
 * entry name or from what the maps hold for it. Later calls switch the icons' visibility, colours
 * and hover as the entry is selected or pointed at. Icon templates are shared by raw pointer, so
 * they must outlive the clones that read their colours.
 */
#include "MultiColumnBrowser/MCBBrowserItem.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/tree/BrowserListFiles.h"
#include "Resources.h"
#include "Utils/XMLUtils.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kSharedVariable = "__SHARED__";
constexpr const char* kSharedImagesVariable = "IMG_SHARED_PATH_QUILLET8";

/** Every ";"-separated field, empty ones included. */
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true)
    {
        const size_t end = line.find(';', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
        {
            return fields;
        }
        start = end + 1;
    }
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// name is not replaced again. The searched text must not be empty, or the loop would match at
// every position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    {
        text.replace(at, from.size(), to);
    }
    return text;
}
} // namespace

MCBBrowserItem::MCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared,
                               std::string entryName)
    : IMCBBrowserItem(name, shared)
    , mEntryName(std::move(entryName))
{
}

MCBBrowserItem::~MCBBrowserItem() = default;

std::unique_ptr<MCBBrowserItem> MCBBrowserItem::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto item = std::make_unique<MCBBrowserItem>(name, shared, kDeclaredEntryName);
    item->ReadXmlAttributes(node);
    return item;
}

const AttributeList& MCBBrowserItem::GetClassAttributeList()
{
    // Built once, on the first call, from a copy of the base's table, so the entries added here do
    // not show up in the base's own list.
    static const AttributeList table = []
    {
        using M = MCBBrowserItem;
        AttributeList list = IMCBBrowserItem::GetClassAttributeList();
        list.SetName("MCBBrowsertextitem");
        for (auto [name, member] :
             {std::pair<const char*, std::string M::*>{"image-folder", &M::mImageFolder},
              {"image-extension", &M::mImageExtension},
              {"icon-folder", &M::mIconFolder},
              {"item-conversion-file", &M::mConversionFile}})
        {
            list.AddStringAccessors<M>(
                name, std::string(),
                [member = member](const M& item) -> const std::string& { return item.*member; },
                [member = member](M& item, std::string_view text)
                { item.*member = std::string(text); });
        }
        list.AddBoolAccessors<M>(
            "image-is-background", false, [](const M& item) { return item.mImageIsBackground; },
            [](M& item, bool on) { item.mImageIsBackground = on; });
        list.AddBoolAccessors<M>(
            "use-default-factory-icon", true,
            [](const M& item) { return item.mUseDefaultFactoryIcon; },
            [](M& item, bool on) { item.mUseDefaultFactoryIcon = on; });
        return list;
    }();
    return table;
}

void MCBBrowserItem::ReadXmlAttributes(const XmlNode* node)
{
    IMCBBrowserItem::ReadXmlAttributes(node);
    const XmlNode* style = mShared->GetPredefinedStyle(node);
    const DoubleConstantMap& constants = mShared->GetDoubleConstants();
    const auto text = [&](const char* name, std::string& value, bool substitute)
    {
        // An attribute found neither on the node nor in its style leaves the member as it was; one
        // that is present but empty overwrites it with an empty string.
        if (GetAttributeFromNodeOrStyle(name, node, style) == nullptr)
        {
            return;
        }
        value = ReadAttributeOrDefault(name, node, style, "");
        if (substitute && !value.empty())
        {
            value = mShared->ResolveConstant(value);
        }
    };
    text("image-folder", mImageFolder, true);
    text("image-extension", mImageExtension, false);
    text("icon-folder", mIconFolder, true);
    text("item-conversion-file", mConversionFile, true);
    // The current value is passed as the default, so a missing attribute keeps what the member
    // already holds.
    mImageIsBackground =
        ReadBoolAttribute("image-is-background", node, style, mImageIsBackground, constants);
    mUseDefaultFactoryIcon = ReadBoolAttribute("use-default-factory-icon", node, style,
                                               mUseDefaultFactoryIcon, constants);
}

// Three outcomes: the whole value is a variable, variables are replaced inside it, or nothing
// changed and the resource folders are searched. With the shared folder "/data",
// "__SHARED__conv.txt" becomes "/data/conv.txt". Without a shared folder it becomes "conv.txt",
// which differs from the attribute and therefore is not searched for in the resources.
std::string MCBBrowserItem::ResolveConversionFilePath() const
{
    std::string shared;
    try
    {
        shared = Resources::GetInstance().GetSharedFolder();
    }
    catch (const std::runtime_error&)
    {
        // No shared folder on this machine: the variables stand for nothing.
    }
    // The shared folder ends with "/": "__SHARED__" followed by a file name is that file.
    if (!shared.empty() && shared.back() != '/')
    {
        shared += '/';
    }
    // Ascending name order, as the variables are replaced.
    const std::map<std::string, std::string> variables{
        {kSharedImagesVariable, shared + "quillet8_images/"}, {kSharedVariable, shared}};
    const auto whole = [&variables](const std::string& text) -> std::optional<std::string>
    {
        const auto found = variables.find(text);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
    std::string path;
    if (auto direct = whole(mConversionFile))
    {
        path = *direct;
    }
    else
    {
        path = mConversionFile;
        for (const auto& [name, value] : variables)
        {
            path = ReplaceAll(path, name, value);
        }
        // Replacing may itself have produced a variable's name, so the result is looked up once
        // more as a whole.
        if (auto value = whole(path))
        {
            path = *value;
        }
    }
    // Equality means that no variable took part. When the search fails too, the attribute value is
    // returned as it stands, and ReadConversionFile then skips it if there is no such file.
    if (path == mConversionFile)
    {
        std::string folder;
        if (Resources::GetInstance().FindFile(mConversionFile, folder, true))
        {
            path = folder + mConversionFile;
        }
    }
    return path;
}

void MCBBrowserItem::ReadConversionFile(const std::string& path)
{
    std::error_code error;
    // The error_code overloads do not throw for file system errors: a path that cannot be examined
    // counts as not existing here.
    if (!std::filesystem::exists(path, error))
    {
        return;
    }
    if (!std::filesystem::is_regular_file(path, error))
    {
        CLog::Log(kGui, LogLevel::Error, "The item conversion file is not valid ", path);
        return;
    }
    bool read = false;
    ReadLines(path,
              [this, &read](std::string_view line)
              {
                  // Set before the line is checked, so a file holding nothing but malformed lines
                  // still counts as read and is not logged.
                  read = true;
                  const std::vector<std::string_view> fields = SplitFields(line);
                  if (fields.size() < 3 || fields[0].empty())
                  {
                      return;
                  }
                  // Keys are stored as written but looked up through GetEntryKey, so a key has to
                  // be in ASCII lower case to match. "piano;grand;keys" gives the entry "Piano"
                  // the image name "grand" and the icon name "keys". An empty second or third
                  // field is stored as well and then stands in for the key as an empty name.
                  const std::string key(fields[0]);
                  mImageNames.emplace(key, std::string(fields[1]));
                  mIconNames.emplace(key, std::string(fields[2]));
              });
    // No line arrived although the file has content. If the size cannot be read, file_size returns
    // the largest uintmax_t, so that case is logged too.
    if (!read && std::filesystem::file_size(path, error) > 0)
    {
        CLog::Log(kGui, LogLevel::Error, "The item conversion file is not valid ", path);
    }
}

void MCBBrowserItem::UpdateAfterChildrenLoading()
{
    mItemIconTemplate = FindChildByName(GetName() + "_ItemIcon", true);
    mSelectedIconTemplate = FindChildByName(GetName() + "_SelectedIcon", true);
    if (!mConversionFile.empty())
    {
        ReadConversionFile(ResolveConversionFilePath());
    }
    IMCBBrowserItem::UpdateAfterChildrenLoading();
}

// The maps are copied, so the conversion file is read once for the template and not again for each
// entry. The icon templates stay the same objects; the clone's own icons do not exist until
// ApplyTemplate makes them.
std::unique_ptr<IMCBBrowserItem> MCBBrowserItem::Clone(const std::string& entryName)
{
    auto item = std::make_unique<MCBBrowserItem>("tmp", *mShared, entryName);
    item->setBounds(0, 0, getWidth(), getHeight());
    item->SetParentDrawable(GetParentDrawable());
    item->CopyAttributesFrom(*this);
    item->mSubMenuIconTemplate = mSubMenuIconTemplate;
    item->mDeleteIconTemplate = mDeleteIconTemplate;
    item->mSelectedIconTemplate = mSelectedIconTemplate;
    item->mItemIconTemplate = mItemIconTemplate;
    item->mPreSelectedColours = mPreSelectedColours;
    item->mToggleAttributes = mToggleAttributes;
    item->mImageNames = mImageNames;
    item->mIconNames = mIconNames;
    return item;
}

// "Bank/Piano" and "Bank\Piano" both show "Piano"; a path ending in a separator shows an empty
// text. mEntryName is not touched, so the image and icon lookup does not depend on the label.
void MCBBrowserItem::SetLabel(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    SetText(separator == std::string::npos ? path : path.substr(separator + 1));
    LayoutChildren();
}

std::string MCBBrowserItem::GetEntryKey() const
{
    std::string key = mEntryName;
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

// With folder "img", name "grand" and extension ".png" the first file is "img/grand_off.png". The
// extension has to bring its own dot, as none is added here.
void MCBBrowserItem::ApplyBackgroundImages()
{
    const std::string key = GetEntryKey();
    std::string name = key;
    if (const auto mapped = mImageNames.find(key); mapped != mImageNames.end())
    {
        name = mapped->second;
    }
    // The name is the stem of the images' file names: with its suffix it must stay one name.
    if (!IsSafePathComponent(name + "_"))
    {
        CLog::Log(kGui, LogLevel::Warning, "[MCBBrowserItem] image name ", name, " of entry ",
                  mEntryName, " is not a single file name: ignored");
        return;
    }
    const std::string base = mImageFolder + "/" + name + "_";
    // The second name is tried when SetImage reports failure for the first: a missing
    // "grand_hover_off.png" falls back to "grand_off.png". "off" and "on" are the fallbacks
    // themselves and have none.
    const auto image = [&](const char* attribute, const char* first, const char* fallback)
    {
        if (!SetImage(attribute, base + first + mImageExtension, false) && fallback != nullptr)
        {
            SetImage(attribute, base + fallback + mImageExtension, false);
        }
    };
    image("img-off", "off", nullptr);
    image("img-hover-off", "hover_off", "off");
    image("img-on", "on", nullptr);
    image("img-hover-on", "hover_on", "on");
    image("img-pre-selected", "pre_selected", "on");
}

void MCBBrowserItem::ApplyTemplate(const IMCBBrowserItem& model, bool isLeaf, bool deletable)
{
    IMCBBrowserItem::ApplyTemplate(model, isLeaf, deletable);
    const auto* typed = dynamic_cast<const MCBBrowserItem*>(&model);
    // The background images depend on this item's own attributes, so they are applied even when
    // the model is of another item type; the icons below need a model of this type.
    if (!mImageFolder.empty() && mImageIsBackground)
    {
        ApplyBackgroundImages();
    }
    if (typed == nullptr)
    {
        return;
    }
    // The null check on the icon lets ApplyTemplate run again without adding a second one.
    if (typed->mSelectedIconTemplate != nullptr && mSelectedIcon == nullptr)
    {
        mSelectedIconTemplate = typed->mSelectedIconTemplate;
        mSelectedIcon = CloneIcon("_SelectedIcon", *mSelectedIconTemplate);
        mSelectedIcon->setVisible(false);
    }
    if (typed->mItemIconTemplate != nullptr && mItemIcon == nullptr)
    {
        mItemIconTemplate = typed->mItemIconTemplate;
        mItemIcon = CloneIcon("_ItemIcon", *mItemIconTemplate);
        mItemIcon->setVisible(true);
        const std::string key = GetEntryKey();
        std::string icon = key;
        // A mapping wins over everything else. Without one, a protected entry gets
        // kDefaultFactoryIcon if that is enabled, and any other entry the icon named after its
        // key: "Bass" in the folder "icons" looks for "icons/bass.svg".
        if (const auto mapped = mIconNames.find(key); mapped != mIconNames.end())
        {
            icon = mapped->second;
        }
        else if (mUseDefaultFactoryIcon && mProtected)
        {
            icon = kDefaultFactoryIcon;
        }
        if (IsSafePathComponent(icon + ".svg"))
        {
            mItemIcon->SetImage("bg-image", mIconFolder + "/" + icon + ".svg", true);
        }
        else
        {
            CLog::Log(kGui, LogLevel::Warning, "[MCBBrowserItem] icon name ", icon, " of entry ",
                      mEntryName, " is not a single file name: ignored");
        }
        auto& iconModel = const_cast<DeclarativeUI::SmartComponent&>(*mItemIconTemplate);
        mItemIcon->SetTextColour(iconModel.GetDisabledLook().GetTextPart().GetColour());
    }
}

void MCBBrowserItem::SetSelected(bool selected)
{
    IMCBBrowserItem::SetSelected(selected);
    // The two icons swap places only if there is a selected icon; without it the item icon stays
    // visible on the selected row.
    if (mSelectedIcon != nullptr)
    {
        mSelectedIcon->setVisible(selected);
        if (mItemIcon != nullptr)
        {
            mItemIcon->setVisible(!selected);
        }
    }
}

// The column passes 0 for an idle row, 1 for the pre-selected one, 2 for the selected one and 3
// for a row that is both. An idle icon has the template's disabled colour and its hover colour
// under the mouse, state 1 uses the disabled colour for both, states 2 and 3 the normal colour for
// both.
void MCBBrowserItem::SetDisplayState(const IMCBBrowserItem& model, int32_t state, int64_t row)
{
    if (mItemIcon != nullptr && mItemIconTemplate != nullptr)
    {
        auto& iconModel = const_cast<DeclarativeUI::SmartComponent&>(*mItemIconTemplate);
        const juce::Colour normal = iconModel.GetNormalLook().GetTextPart().GetColour();
        const juce::Colour hover = iconModel.GetHoverLook().GetTextPart().GetColour();
        const juce::Colour disabled = iconModel.GetDisabledLook().GetTextPart().GetColour();
        juce::Colour normalText = disabled;
        juce::Colour hoverText = hover;
        if (state == 1)
        {
            hoverText = disabled;
        }
        else if (state == 2 || state == 3)
        {
            normalText = normal;
            hoverText = normal;
        }
        mItemIcon->GetNormalLook().SetTextColour(normalText);
        mItemIcon->GetHoverLook().SetTextColour(hoverText);
    }
    IMCBBrowserItem::SetDisplayState(model, state, row);
}

juce::Image MCBBrowserItem::GetStateImage(bool state)
{
    // With no pre-selected image the result is an empty image, not the base's choice, so such a
    // row does not borrow the image of another state.
    if (GetToggleState() && !mSelected)
    {
        return HasImage("img-pre-selected") ? GetImageFromCache("img-pre-selected") : juce::Image();
    }
    return IMCBBrowserItem::GetStateImage(state);
}

void MCBBrowserItem::mouseEnter(const juce::MouseEvent& event)
{
    IMCBBrowserItem::mouseEnter(event);
    // The icon hovers together with the whole row. An event that started at the icon is not handed
    // back to it, and a forwarded one is converted to the icon's coordinates.
    if (mItemIcon != nullptr && event.eventComponent != mItemIcon)
    {
        mItemIcon->SetForcedHover(true);
        if (mItemIcon->GetRepaintsOnMouseActivity())
        {
            mItemIcon->repaint();
        }
        mItemIcon->mouseEnter(event.getEventRelativeTo(mItemIcon));
    }
}

void MCBBrowserItem::mouseExit(const juce::MouseEvent& event)
{
    IMCBBrowserItem::mouseExit(event);
    if (mItemIcon != nullptr && event.eventComponent != mItemIcon)
    {
        // Undoes the forced hover of mouseEnter; the conditions of both must stay alike, or an
        // icon could remain in its hover look after the mouse has left.
        mItemIcon->SetForcedHover(false);
        if (mItemIcon->GetRepaintsOnMouseActivity())
        {
            mItemIcon->repaint();
        }
        mItemIcon->mouseExit(event.getEventRelativeTo(mItemIcon));
    }
}
} // namespace Kestavo::JuceKestavoLib
