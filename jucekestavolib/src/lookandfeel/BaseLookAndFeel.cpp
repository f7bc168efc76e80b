/*
 * Holds the colours, constants, strings and fonts that the editor's look-and-feels share, and
 * draws glowing paths. Construction fills in defaults, and InitFromXML then overrides them from
 * XML, following "xmlfile" elements into further files. Constants and strings can only be changed
 * under keys the constructor has put in, while colours go to a handler, so a derived class can
 * choose where they end up. Fonts come through AFont with a fallback, so a font that fails to load
 * does not stop the interface.
 */
#include "lookandfeel/BaseLookAndFeel.h"

#include "CException.h"
#include "CLog.h"
#include "Resources.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/LookAndFeelColourIds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kFallbackFontHeight = 15.0f;
constexpr float kCloseButtonFontHeight = 60.0f;
// The code lies in Unicode's private use area, so what it draws depends on the font; it has to be
// used with the symbol font.
constexpr juce::juce_wchar kCloseSymbol = 0xE905;
// Kestavo.ttf and Font Awesome are ours as files; Debian ships Inter as OpenType only.
constexpr const char* kIconFontFile = BaseLookAndFeel::kFontFiles[0];
constexpr const char* kSymbolFontFile = BaseLookAndFeel::kFontFiles[1];
constexpr const char* kMenuFontFile = BaseLookAndFeel::kFontFiles[2];

// These keys are the full set that a "constants" element may change; a new constant has to be
// added here before XML can name it.
const std::pair<const char*, float> kDefaultConstants[] = {
    {"combo-roundedcorner", 5.0f},
    {"combo-two-triangles", 0.0f},
    {"combo-txt-padding", 2.0f},
    {"scrollbar-roundedcorner", 0.0f},
    {"scrollbar-thumbindent", 2.0f},
    {"popupmenu-item-height", 32.0f},
    {"popupmenu-rounded-corner-size", 0.0f},
};

// Like the constants, these are the keys a "string" element may set; each starts out empty.
const char* const kDefaultStrings[] = {"popupmenu-submenu-icon", "popupmenu-tick-icon"};

// Uses the stored length, because rapidxml names are not zero-terminated when the document is
// parsed without string terminators.
std::string TagOf(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

// The element's own attribute; missing throws the required-attribute message.
std::string RequiredText(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, nullptr);
    if (attribute == nullptr)
    {
        ThrowRequiredAttribute(name, "");
    }
    return AttributeText(attribute);
}

// Removes the innermost "xmlfile" path when the reading of that file ends, by any road.
class ChainEntry
{
public:
    ChainEntry(std::vector<std::string>& chain, std::string path)
        : mChain(chain)
    {
        mChain.push_back(std::move(path));
    }

    ~ChainEntry() { mChain.pop_back(); }

    // A copy would remove a second path from the chain when destroyed.
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;

private:
    std::vector<std::string>& mChain;
};
} // namespace

BaseLookAndFeel::Caret::Caret(juce::Component* keyFocusOwner)
    : juce::CaretComponent(keyFocusOwner)
    , mOwner(keyFocusOwner)
    , mBlink(*this)
{
}

BaseLookAndFeel::Caret::~Caret()
{
    mBlink.stopTimer();
}

void BaseLookAndFeel::Caret::setCaretPosition(const juce::Rectangle<int>& characterArea)
{
    // The field moves its caret as it gains and loses the focus.
    setVisible(IsShown());
    // Only the width of the character's area is replaced, so the caret is 2 wide at the
    // character's left edge and as tall as the line.
    setBounds(characterArea.withWidth(2));
    if (HasFocus())
    {
        // Blinking runs only while focused; Tick stops it too, in case the focus goes without
        // another call to this method.
        mBlink.startTimer(kBlinkMs);
    }
    else
    {
        mBlink.stopTimer();
    }
}

bool BaseLookAndFeel::Caret::HasFocus() const
{
    // The false argument means that focus in a child of the owner does not count. A caret without
    // an owner is treated as focused.
    return mOwner == nullptr || mOwner->hasKeyboardFocus(false);
}

// Stricter than HasFocus: an owner behind a modal component may keep the focus, but its caret is
// hidden.
bool BaseLookAndFeel::Caret::IsShown() const
{
    return HasFocus() &&
           (mOwner == nullptr || !mOwner->isCurrentlyBlockedByAnotherModalComponent());
}

void BaseLookAndFeel::Caret::Tick()
{
    // Flips the caret while it may be shown and hides it otherwise. The timer stops only on loss
    // of focus, so a caret hidden by a modal component starts blinking again by itself once that
    // component is gone.
    setVisible(IsShown() && !isVisible());
    if (!HasFocus())
    {
        mBlink.stopTimer();
    }
}

juce::CaretComponent* BaseLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    // JUCE's text editor takes ownership of the returned object.
    return new Caret(keyFocusOwner);
}

BaseLookAndFeel::BaseLookAndFeel(std::string name)
    : mName(std::move(name))
{
    mPopupMenuFont = juce::Font();
    // The qualified name makes plain that this class's version runs; an override in a derived
    // class cannot be reached during construction.
    BaseLookAndFeel::SetDefaultColours();
    for (const auto& [key, value] : kDefaultConstants)
    {
        mConstants.emplace(key, value);
    }
    for (const char* key : kDefaultStrings)
    {
        mStrings.emplace(key, std::string());
    }
    // The close-button images come with the first window that asks for them: building them
    // here would open the symbol font, and with it every system font, in instances that never
    // show an editor.
}

// The delegated constructor sets the defaults first, and the source's values then replace them.
// The name comes from the caller, and the close-button images are not taken over.
BaseLookAndFeel::BaseLookAndFeel(std::string name, const juce::LookAndFeel& source)
    : BaseLookAndFeel(std::move(name))
{
    for (const int id : CopiedColourIds)
    {
        // An id the source has not set becomes black, not this class's default. The test comes
        // first because findColour is meant for ids that are set or registered somewhere.
        setColour(id, source.isColourSpecified(id) ? source.findColour(id) : juce::Colours::black);
    }
    // A source that is a plain JUCE look-and-feel has only colours to give; the constants,
    // strings, menu font and toggle flag then keep their defaults.
    if (const auto* base = dynamic_cast<const BaseLookAndFeel*>(&source))
    {
        mUseJuceToggleDrawing = base->mUseJuceToggleDrawing;
        mConstants = base->mConstants;
        mStrings = base->mStrings;
        mPopupMenuFont = base->mPopupMenuFont;
    }
}

BaseLookAndFeel::~BaseLookAndFeel() = default;

void BaseLookAndFeel::SetUpCloseButtonImages()
{
    const juce::Font font = GetSymbolFont().withHeight(kCloseButtonFontHeight);
    // One shade per image, picked by the same index, so mCloseButtonImages must not hold more than
    // three. JUCE's darker divides each channel by 1 plus the amount: 255 becomes about 196 for
    // 0.3 and 159 for 0.6.
    const juce::Colour shades[] = {juce::Colours::white, juce::Colours::white.darker(0.3f),
                                   juce::Colours::white.darker(0.6f)};
    for (size_t i = 0; i < mCloseButtonImages.size(); ++i)
    {
        auto image = std::make_unique<juce::DrawableText>();
        image->setText(juce::String::charToString(kCloseSymbol));
        image->setFont(font, true);
        image->setColour(shades[i]);
        // The three points are the top left, top right and bottom left corners, giving a 60 x 60
        // box that matches the font height.
        image->setBoundingBox(juce::Parallelogram<float>(
            {0.0f, 0.0f}, {kCloseButtonFontHeight, 0.0f}, {0.0f, kCloseButtonFontHeight}));
        mCloseButtonImages[i] = std::move(image);
    }
}

// Copies values out of the named colours, creating that table if this is its first use. A later
// AColour::SetColour does not reach the ids set here until they are set again, as
// ALookAndFeel::InitFromXML does. A name missing from the table would give red and a log line.
void BaseLookAndFeel::SetDefaultColours()
{
    AColour& named = AColour::GetInstance();
    setColour(juce::PopupMenu::backgroundColourId, named.GetColour("popupmenu-bg"));
    setColour(juce::PopupMenu::headerTextColourId, named.GetColour("popupmenu-header-color"));
    setColour(juce::PopupMenu::textColourId, named.GetColour("popupmenu-text"));
    setColour(juce::PopupMenu::highlightedBackgroundColourId,
              named.GetColour("popupmenu-active-bg"));
    setColour(juce::PopupMenu::highlightedTextColourId, named.GetColour("popupmenu-active-text"));
    setColour(popupMenuSeparatorColourId, named.GetColour("popupmenu-separator-color"));
    setColour(juce::ScrollBar::backgroundColourId, named.GetColour("scrollbar-bg"));
    setColour(juce::ScrollBar::thumbColourId, named.GetColour("scrollbar-thumb"));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF111111));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF99B9E7));
    // Alpha 0 makes the outline invisible; the slider's text box below is treated the same way.
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000));
    setColour(juce::Label::textColourId, juce::Colour(0xFFD3D3D3));
    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xFF000000));
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0xFF808080));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xFFD3D3D3));
    setColour(juce::TextEditor::shadowColourId, juce::Colour(0xFF555555));
    setColour(juce::TextEditor::highlightColourId, juce::Colour(0xFFFFFFFF));
    setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xFF000000));
    setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFFFFFF));
    setColour(juce::CaretComponent::caretColourId, juce::Colour(0xFFFFFFFF));
    setColour(juce::TooltipWindow::backgroundColourId, juce::Colour(0xFF103D6A));
    setColour(juce::TooltipWindow::textColourId, juce::Colour(0xFFD3D3D3));
    setColour(juce::TooltipWindow::outlineColourId, juce::Colour(0xFF9AE6FF));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000));
}

// One XML name can stand for several JUCE ids, and all of them get the colour. An unknown name
// throws before anything is set.
void BaseLookAndFeel::SetLookAndFeelColour(const std::string& name, juce::Colour colour)
{
    const auto entry =
        std::find_if(LookAndFeelColourIds.begin(), LookAndFeelColourIds.end(),
                     [&](const LookAndFeelColourEntry& e) { return e.mName == name; });
    if (entry == LookAndFeelColourIds.end())
    {
        KESTAVO_THROW("Colour " + name +
                      " is not a part of the colors available for look'n'feel customization.");
    }
    for (size_t i = 0; i < entry->mIdCount; ++i)
    {
        setColour(entry->mIds[i], colour);
    }
}

// Colours read this way change this object only, unlike in ALookAndFeel, whose handler writes to
// the shared table.
bool BaseLookAndFeel::InitFromXML(const XmlNode* node, const DeclarativeUI::BasicShared& context)
{
    return InitFromXML(node, context,
                       [this](const std::string& name, juce::Colour colour)
                       { SetLookAndFeelColour(name, colour); });
}

// Applies the children in document order, so a later element wins over an earlier one with the
// same name. Nothing is rolled back: when an element throws, the settings before it stay applied.
bool BaseLookAndFeel::InitFromXML(const XmlNode* node, const DeclarativeUI::BasicShared& context,
                                  const ColourHandler& handler)
{
    // No look-and-feel element means nothing to change, which counts as success.
    if (node == nullptr)
    {
        return true;
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are skipped; only an element with an unknown tag
        // is an error.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string tag = TagOf(child);
        if (tag == "xmlfile")
        {
            // The other file is read in place: its settings override the elements above this one
            // and are overridden by those below.
            ReadXmlFileLookAndFeel(child, context, handler);
        }
        else if (tag == "user_togglebutton")
        {
            // The element's presence is enough; no attribute is read, and no element turns the
            // flag back on.
            mUseJuceToggleDrawing = false;
        }
        else if (tag == "colour")
        {
            const std::string name = RequiredText(child, "name");
            // Kept as an attribute rather than text, because ParseColourAttribute takes it
            // together with the context.
            const XmlAttribute* value = GetAttributeFromNodeOrStyle("value", child, nullptr);
            if (value == nullptr)
            {
                ThrowRequiredAttribute("value", "");
            }
            handler(name, ParseColourAttribute(value, context));
        }
        else if (tag == "constants")
        {
            const std::string name = RequiredText(child, "name");
            const std::string value = RequiredText(child, "value");
            const auto found = mConstants.find(name);
            if (found == mConstants.end())
            {
                KESTAVO_THROW("Attribute " + name + " not initialized on lookandfeel CTOR");
            }
            // Read as C's atof does in the C locale; a value that is not finite would break
            // every size computed from it.
            const double number = ParseLeadingDouble(value);
            // Text after the number is ignored, so "7.5px" stores 7.5, while a parsed infinity or
            // NaN stores 0.
            found->second = std::isfinite(number) ? static_cast<float>(number) : 0.0f;
        }
        else if (tag == "string")
        {
            const std::string name = RequiredText(child, "name");
            const std::string value = RequiredText(child, "value");
            const auto found = mStrings.find(name);
            if (found == mStrings.end())
            {
                KESTAVO_THROW("Attribute " + name + " not initialized on lookandfeel <string>");
            }
            found->second = value;
        }
        else
        {
            KESTAVO_THROW("[XML] Invalid Node in LookAndFeel: " + tag);
        }
    }
    return true;
}

// Looks the file up in the resources, guards against endless nesting, then hands its "lookandfeel"
// element back to InitFromXML with the same handler, so colours from nested files end up where
// those of the outer one do.
void BaseLookAndFeel::ReadXmlFileLookAndFeel(const XmlNode* element,
                                             const DeclarativeUI::BasicShared& context,
                                             const ColourHandler& handler)
{
    const std::string fileName = context.ResolveConstant(RequiredText(element, "filename"));
    std::string folder;
    const bool found = Resources::GetInstance().FindFile(fileName, folder, true);
    const std::string path = found ? folder + fileName : std::string();
    CLog::Log("gui", LogLevel::Info, "Read xmlfilecomponent ", path);
    // A file that is not found is skipped without an exception; the log line above then shows an
    // empty path.
    if (!found)
    {
        return;
    }
    // A file that names itself, directly or through others, would be read without end.
    std::error_code error;
    // Canonical paths make different spellings of one file compare equal, such as "a/../b.xml" and
    // "b.xml". The error_code form does not throw for file system errors, and the plain path
    // serves as the key then.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    const std::string key = error ? path : canonical.generic_string();
    // With A naming B and B naming A, the chain holds A and B when A comes up again, and this
    // throws. Naming one file twice side by side is allowed, since its entry is gone once the
    // first reading ends.
    if (std::find(mXmlFileChain.begin(), mXmlFileChain.end(), key) != mXmlFileChain.end())
    {
        KESTAVO_THROW("[XML] LookAndFeel xmlfile cycle: " + path);
    }
    // Tested before the new entry is added, so kMaxXmlFileDepth files may be open at once and the
    // next one throws.
    if (mXmlFileChain.size() >= kMaxXmlFileDepth)
    {
        KESTAVO_THROW("[XML] LookAndFeel xmlfile chain deeper than 16 files: " + path);
    }
    // Has to be a named variable: a temporary would be destroyed at the end of this statement and
    // take the path off the chain before the file is read.
    const ChainEntry entry(mXmlFileChain, key);

    // The nodes belong to the document and point into the text in the buffer, so both have to live
    // until InitFromXML below has returned.
    XmlDoc document;
    std::string buffer;
    const XmlNode* root = OpenXmlRootNode(path, document, buffer);
    if (root == nullptr)
    {
        KESTAVO_THROW("Node (rootnode in file " + path + ") required not defined ");
    }
    // A file without this element changes nothing and is no error; if there are several, the first
    // one is used.
    if (const XmlNode* lookAndFeel = root->first_node("lookandfeel"))
    {
        InitFromXML(lookAndFeel, context, handler);
    }
}

// An unknown key gives 0 without a log line, which a caller cannot tell from a constant set to 0.
float BaseLookAndFeel::GetConstant(std::string_view key) const
{
    const auto found = mConstants.find(key);
    return found != mConstants.end() ? found->second : 0.0f;
}

const std::string& BaseLookAndFeel::GetString(std::string_view key) const
{
    // Static, so the reference returned for an unknown key stays valid after the call. For a known
    // key it refers to the stored string and shows later changes to it.
    static const std::string empty;
    const auto found = mStrings.find(key);
    return found != mStrings.end() ? found->second : empty;
}

// Only CException is turned into the fallback; other exceptions pass through. AFont does not
// remember failures, so each call for a missing font tries the file and logs again.
juce::Font BaseLookAndFeel::LoadFontOrFallback(std::string_view fileName, juce::Font fallback)
{
    try
    {
        return AFont::GetInstance().GetFont(fileName);
    }
    catch (const CException& error)
    {
        CLog::Log("description", LogLevel::Error, error.what());
        return fallback;
    }
}

juce::Font BaseLookAndFeel::GetIconFont()
{
    return LoadFontOrFallback(kIconFontFile, juce::Font(kFallbackFontHeight));
}

juce::Font BaseLookAndFeel::GetSymbolFont()
{
    return LoadFontOrFallback(kSymbolFontFile, juce::Font(kFallbackFontHeight));
}

juce::Font BaseLookAndFeel::GetMenuTextFont()
{
    // The menu item height doubles as the font's point size, so changing "popupmenu-item-height"
    // in XML also changes the size of the text.
    const float points = GetConstant("popupmenu-item-height");
    return LoadFontOrFallback(kMenuFontFile, juce::Font()).withPointHeight(points);
}

void BaseLookAndFeel::SetPopupMenuFont(const juce::Font& font)
{
    mPopupMenuFont = font;
}

// Starts from the unscaled menu font each time, so calls do not add up: SetScale(2) twice gives
// double size, not four times. A font set earlier through SetPopupMenuFont is replaced.
void BaseLookAndFeel::SetScale(float scale)
{
    const juce::Font font = GetMenuTextFont();
    SetPopupMenuFont(font.withHeight(font.getHeight() * scale));
}

// Builds a soft edge from four strokes over each other. With a glow width of 10 they are 10, 8,
// 6.5 and 4 wide, so the middle gets all four and the rim only the faintest.
void BaseLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                               juce::Colour colour)
{
    // (width factor, alpha factor), widest and faintest first.
    static constexpr std::pair<float, float> kStrokes[] = {
        {1.0f, 0.02f}, {0.8f, 0.04f}, {0.65f, 0.06f}, {0.4f, 0.1f}};
    for (const auto& [widthFactor, alphaFactor] : kStrokes)
    {
        // The factor scales the colour's own alpha, so a translucent colour glows less. For 255
        // the four passes use 5, 10, 15 and 26.
        const int alpha =
            std::min(255, static_cast<int>(std::lround(colour.getAlpha() * alphaFactor)));
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(alpha)));
        g.strokePath(path,
                     juce::PathStrokeType(glowWidth * widthFactor, juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded));
    }
}

// Takes the gradient by value because its stops are rewritten in every pass; the caller's gradient
// stays as it was. The strokes go from narrow to wide, the reverse of DrawGlow, because fading can
// only go on from the previous pass.
void BaseLookAndFeel::DrawGradientGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                       juce::ColourGradient gradient)
{
    // Each pass fades the previous one's stops further: 0.2, 0.1, 0.06, 0.048 in effect.
    static constexpr std::pair<float, float> kStrokes[] = {
        {0.4f, 0.2f}, {0.65f, 0.5f}, {0.8f, 0.6f}, {1.0f, 0.8f}};
    for (const auto& [widthFactor, alphaFactor] : kStrokes)
    {
        for (int i = 0; i < gradient.getNumColours(); ++i)
        {
            const juce::Colour stop = gradient.getColour(i);
            // Rounding carries over to the next pass: a stop with alpha 255 goes to 51, 26, 16 and
            // 13.
            const int alpha =
                std::min(255, static_cast<int>(std::lround(stop.getAlpha() * alphaFactor)));
            gradient.setColour(i, stop.withAlpha(static_cast<juce::uint8>(alpha)));
        }
        g.setGradientFill(gradient);
        g.strokePath(path,
                     juce::PathStrokeType(glowWidth * widthFactor, juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded));
    }
}

void BaseLookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& path,
                                         float strokeWidth, float glowWidth, juce::Colour colour)
{
    // The glow goes first so that the sharp line lies on top. The colour has to be set again
    // afterwards, as DrawGlow leaves its last faded one in the graphics context.
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

void BaseLookAndFeel::StrokePathWithGradientGlow(juce::Graphics& g, const juce::Path& path,
                                                 float strokeWidth, float glowWidth,
                                                 const juce::ColourGradient& gradient)
{
    DrawGradientGlow(g, path, glowWidth, gradient);
    // The gradient still has its full alpha here, since DrawGradientGlow faded only its own copy.
    g.setGradientFill(gradient);
    g.strokePath(path, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

// The caller's stroke type shapes only the line on top; the glow keeps its curved joints and
// rounded ends.
void BaseLookAndFeel::StrokePathTypeWithGlow(juce::Graphics& g, const juce::Path& path,
                                             float glowWidth, juce::Colour colour,
                                             const juce::PathStrokeType& strokeType)
{
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    g.strokePath(path, strokeType);
}

void BaseLookAndFeel::FillPathWithGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                       juce::Colour colour)
{
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    // The glow strokes are centred on the outline, so an opaque fill covers their inner half: a
    // glow width of 10 shows about 5 outside the shape.
    g.fillPath(path);
}
} // namespace Kestavo::JuceKestavoLib
