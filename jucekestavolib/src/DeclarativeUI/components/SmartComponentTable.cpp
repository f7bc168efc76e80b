// The "smartcomponent" attribute table, the attribute slots made from it, and drawable copying.

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "graphics/DrawableImage.h"
#include "graphics/DrawableLine.h"
#include "lookandfeel/JuceText.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr const char* kSmartTableCategory = "gui";

// Plain ASCII test, independent of the locale; bytes of accented letters count as not upper case.
bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

char Lower(char c)
{
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

/** The flex-item settings are floats; the table shows them as ints. */
template <class Field>
void AddFlexInt(AttributeList& list, std::string_view name, int32_t defaultValue, Field field)
{
    // `field` returns a reference to one float of the settings, so the same callable serves
    // reading and writing. The const_cast is needed because GetFlexItem is called on a const
    // component; the getter only reads through it. Reading truncates toward zero, so a stored 2.5
    // is shown as 2.
    list.AddIntAccessors<SmartComponent>(
        name, defaultValue,
        [field](const SmartComponent& c)
        { return static_cast<int32_t>(field(const_cast<SmartComponent&>(c).GetFlexItem())); },
        [field](SmartComponent& c, int32_t value)
        { field(c.GetFlexItem()) = static_cast<float>(value); });
}
} // namespace

// Converts the camel-case part of a slot name to the table's hyphenated form: "BgImageMarginX"
// becomes "bg-image-margin-x". A run of capitals is kept as one word, so "URLText" becomes
// "url-text". An empty input gives an empty name.
std::string SlotNameToAttributeName(std::string_view camel)
{
    std::string name;
    bool previousUpper = false;
    for (size_t i = 0; i < camel.size(); ++i)
    {
        const char c = camel[i];
        if (!IsUpper(c))
        {
            name += c;
            previousUpper = false;
            continue;
        }
        // The first character never gets a hyphen, so the result cannot start with one.
        if (i > 0)
        {
            // Tells whether this capital starts a new word after a run of capitals. In "URLText"
            // the T is followed by "e" and gets a hyphen, while R and L do not. Despite its name,
            // the flag is also true for a digit or any other character that is not a capital.
            const bool nextIsLower = i + 1 < camel.size() && !IsUpper(camel[i + 1]);
            if (!previousUpper || nextIsLower)
            {
                name += '-';
            }
        }
        name += Lower(c);
        previousUpper = true;
    }
    return name;
}

// Attribute slots keep pointers to entries they found through GetAttributeList, so the table must
// stay in place and unchanged once it is built.
const AttributeList& SmartComponent::GetClassAttributeList()
{
    // Built once, on the first call; C++ makes this initialisation thread-safe. The finished list
    // is const, so entries can only be added or altered inside the lambda.
    static const AttributeList table = []
    {
        using C = SmartComponent;
        // Works on a copy of the base table, so the additions below do not leak into the
        // attributes of plain ADrawable objects.
        AttributeList list = ADrawable::GetClassAttributeList();
        list.SetName("smartcomponent");
        // The ADrawable attributes are offered again under a prefix, located in the hover look
        // and, just below, in the disabled look. An attribute added to ADrawable therefore shows
        // up here in three forms without further code.
        list.AddPrefixedAttributes("hover-", AttributeList::LocateMember(&C::mHoverLook),
                                   ADrawable::GetClassAttributeList());
        list.AddPrefixedAttributes("disable-", AttributeList::LocateMember(&C::mDisabledLook),
                                   ADrawable::GetClassAttributeList());

        // The title is held twice: as the name returned by GetName and as the JUCE component name
        // that the log messages print. The setter updates both, and in this order, because the
        // JUCE name is taken from the stored one.
        list.AddStringAccessors<C>(
            "title", "", [](const C& c) -> const std::string& { return c.GetName(); },
            [](C& c, std::string_view title)
            {
                c.SetName(std::string(title));
                c.setName(ToJuceString(c.GetName()));
            });
        // The accessor helper is not given flags, so the entry is copied, altered and put back
        // under the same name. It has to be added first, since the result of Find is dereferenced
        // without a test.
        AttributeEntry title = *list.Find("title");
        title.mFlags = kAttributeNoCopy;
        list.SetEntry("title", std::move(title));

        // JUCE sets position and size together, so the setters of x and y pass the other three
        // current values along unchanged. Width and height go through SetWidth and SetHeight
        // instead, the same calls the built-in slots use.
        list.AddIntAccessors<C>(
            "x", 0, [](const C& c) { return c.getX(); },
            [](C& c, int32_t x) { c.setBounds(x, c.getY(), c.getWidth(), c.getHeight()); });
        list.AddIntAccessors<C>(
            "y", 0, [](const C& c) { return c.getY(); },
            [](C& c, int32_t y) { c.setBounds(c.getX(), y, c.getWidth(), c.getHeight()); });
        list.AddIntAccessors<C>(
            "w", 0, [](const C& c) { return c.getWidth(); },
            [](C& c, int32_t w) { c.SetWidth(w); });
        list.AddIntAccessors<C>(
            "h", 0, [](const C& c) { return c.getHeight(); },
            [](C& c, int32_t h) { c.SetHeight(h); });
        list.AddStringAttribute<C>("bg-image");
        list.AddStringAttribute<C>("bg-image-hover");
        list.AddStringAttribute<C>("disable-bg-image");
        list.AddFloatMember<C>("bg-image-margin-x", &C::mBackgroundImageMarginX, 0.0f);
        list.AddFloatMember<C>("bg-image-margin-y", &C::mBackgroundImageMarginY, 0.0f);
        list.AddBoolMember<C>("bg-image-corners", &C::mBackgroundImageCorner, false);
        // Goes through SetHoverColour instead of writing to the hover look directly, because the
        // colour also decides whether mouse activity repaints the component.
        list.AddColourAccessors<C>(
            "hover-color", [](const C& c) { return c.mHoverLook.GetBackground().GetColour(); },
            [](C& c, juce::Colour colour) { c.SetHoverColour(colour); });
        // Stores the opposite of JUCE's enabled flag. In JUCE, isEnabled is also false while a
        // parent is disabled, so this can read true for a component that was never disabled
        // itself.
        list.AddBoolAccessors<C>(
            "disable", false, [](const C& c) { return !c.isEnabled(); },
            [](C& c, bool disable) { c.setEnabled(!disable); });
        list.AddStringAccessors<C>(
            "tooltip", "", [](const C& c) -> const std::string& { return c.mTooltip.mText; },
            [](C& c, std::string_view text) { c.mTooltip.mText.assign(text); });
        list.AddBoolMember<C>("react-to-mouse-when-disabled", &C::mReactToMouseWhenDisabled, false);
        // This and the next two entries write to mDisabledLook, the look that the
        // "SetTextDisableColor" slot changes as well, so the last writer wins.
        list.AddColourAccessors<C>(
            "bg-disable-color",
            [](const C& c) { return c.mDisabledLook.GetBackground().GetColour(); },
            [](C& c, juce::Colour colour) { c.mDisabledLook.SetBackgroundColour(colour); });
        list.AddColourAccessors<C>(
            "text-disable-color",
            [](const C& c) { return c.mDisabledLook.GetTextPart().GetColour(); },
            [](C& c, juce::Colour colour) { c.mDisabledLook.SetTextColour(colour); });
        list.AddColourAccessors<C>(
            "border-disable-color",
            [](const C& c) { return c.mDisabledLook.GetBorderPart().GetColour(); },
            [](C& c, juce::Colour colour) { c.mDisabledLook.SetBorderColour(colour); });
        list.AddStringAccessors<C>(
            "url", "", [](const C& c) -> const std::string& { return c.mUrl; },
            [](C& c, std::string_view url) { c.SetUrl(std::string(url)); });
        list.AddIntAccessors<C>(
            "tooltip-delay-ms", 350, [](const C& c) { return c.mTooltip.mDelayMs; },
            [](C& c, int32_t delay) { c.mTooltip.mDelayMs = delay; });
        list.AddBoolMember<C>("check-bounds", &C::mCheckBounds, true);
        list.AddBoolAccessors<C>(
            "should-save-bounds", true,
            [](const C& c) { return const_cast<C&>(c).GetShouldSaveBounds(); },
            [](C& c, bool save) { c.SetShouldSaveBounds(save); });
        // Kept inverted in mHitEverywhere: alpha testing on means that the component is not hit
        // everywhere.
        list.AddBoolAccessors<C>(
            "alpha-hit-test", true, [](const C& c) { return !c.mHitEverywhere; },
            [](C& c, bool alpha) { c.mHitEverywhere = !alpha; });
        // The default is 64 of 255 alpha steps, about 0.25, on a scale from 0 to 1.
        list.AddFloatMember<C>("alpha-hit-test-threshold", &C::mAlphaThreshold, 64.0f / 255.0f);
        list.AddBoolAccessors<C>(
            "intercept-mouse", true,
            [](const C& c)
            {
                bool self = false;
                bool children = false;
                c.getInterceptsMouseClicks(self, children);
                return self;
            },
            [](C& c, bool intercept)
            {
                // JUCE sets both click flags in one call, so the current pair is read first and
                // the children's flag handed back unchanged. With (true, false) stored, setting
                // this to false gives (false, false). "allow-click-on-children" does the same the
                // other way round, which lets the two attributes be set in either order.
                bool self = false;
                bool children = false;
                c.getInterceptsMouseClicks(self, children);
                c.setInterceptsMouseClicks(intercept, children);
            });
        list.AddBoolAccessors<C>(
            "allow-click-on-children", false,
            [](const C& c)
            {
                bool self = false;
                bool children = false;
                c.getInterceptsMouseClicks(self, children);
                return children;
            },
            [](C& c, bool allow)
            {
                bool self = false;
                bool children = false;
                c.getInterceptsMouseClicks(self, children);
                c.setInterceptsMouseClicks(self, allow);
            });
        // The entry is written out by hand because the setter passes an integer on to HideOrShow,
        // where 1 hides and 0 shows. The getter returns the negated visibility to match.
        list.SetEntry("hide", {AttributeType::Bool,
                               AttributeValue(false),
                               [](const AttributesHolder& holder) {
                                   return AttributeValue(!AttributeList::As<C>(holder).isVisible());
                               },
                               [](AttributesHolder& holder, const AttributeValue& value)
                               { AttributeList::As<C>(holder).HideOrShow(value.ToInt()); },
                               {},
                               0});
        // This entry and the next two are views of the single field mResizeMode, so the order in
        // which they are set matters. True selects proportional mode even when a scaled mode was
        // active: "using-scale" followed by "is-resizing" true ends up proportional, the other
        // order ends up scaled.
        list.AddBoolAccessors<C>(
            "is-resizing", true, [](const C& c) { return c.mResizeMode != kResizeFixed; },
            [](C& c, bool resizing)
            { c.mResizeMode = resizing ? kResizeProportional : kResizeFixed; });
        list.AddBoolAccessors<C>(
            "using-scale", false, [](const C& c) { return c.mResizeMode == kResizeScaled; },
            [](C& c, bool scaled)
            {
                // False changes nothing here, so it cannot undo a mode chosen by another
                // attribute. Leaving scaled mode takes "is-resizing" or "using-desktop-scale".
                if (scaled)
                {
                    c.mResizeMode = kResizeScaled;
                }
            });
        list.AddBoolAccessors<C>(
            "using-desktop-scale", false,
            [](const C& c) { return c.mResizeMode == kResizeDesktopScaled; },
            [](C& c, bool scaled)
            {
                // Same rule as for "using-scale": only true has an effect, and it replaces
                // whichever mode was set before.
                if (scaled)
                {
                    c.mResizeMode = kResizeDesktopScaled;
                }
            });
        // No flag of its own is kept; the attribute reads true while JUCE holds a cached image for
        // the component.
        list.AddBoolAccessors<C>(
            "save-buffer-to-image", false,
            [](const C& c) { return c.getCachedComponentImage() != nullptr; },
            [](C& c, bool buffered) { c.setBufferedToImage(buffered); });
        // JUCE expects an opaque component to fill its whole area when painting, since it may skip
        // drawing what lies behind it.
        list.AddBoolAccessors<C>(
            "is-opaque", false, [](const C& c) { return c.isOpaque(); },
            [](C& c, bool opaque) { c.setOpaque(opaque); });
        list.AddBoolAccessors<C>(
            "fit-height-to-text", false, [](const C& c) { return c.mFitHeightToText; },
            [](C& c, bool fit) { c.SetFitHeightToText(fit); });
        list.AddBoolAccessors<C>(
            "fit-width-to-text", false, [](const C& c) { return c.mFitWidthToText; },
            [](C& c, bool fit) { c.SetFitWidthToText(fit); });
        list.AddIntMember<C>("padding-for-fit-to-text", &C::mFitPadding, 0);
        AddFlexInt(list, "flex", -1, [](SmartFlexItemSettings& f) -> float& { return f.mFlex; });
        list.AddIntAccessors<C>(
            "flex-order", 0, [](const C& c) { return c.mFlexItem.mOrder; },
            [](C& c, int32_t order) { c.mFlexItem.mOrder = order; });
        // The margin array is ordered left, right, top, bottom; index and attribute name have to
        // stay paired in these four entries.
        AddFlexInt(list, "flex-margin-left", 0,
                   [](SmartFlexItemSettings& f) -> float& { return f.mMargins[0]; });
        AddFlexInt(list, "flex-margin-right", 0,
                   [](SmartFlexItemSettings& f) -> float& { return f.mMargins[1]; });
        AddFlexInt(list, "flex-margin-top", 0,
                   [](SmartFlexItemSettings& f) -> float& { return f.mMargins[2]; });
        AddFlexInt(list, "flex-margin-bottom", 0,
                   [](SmartFlexItemSettings& f) -> float& { return f.mMargins[3]; });
        AddFlexInt(list, "min-width", 0,
                   [](SmartFlexItemSettings& f) -> float& { return f.mMinWidth; });
        AddFlexInt(list, "max-width", -1,
                   [](SmartFlexItemSettings& f) -> float& { return f.mMaxWidth; });
        AddFlexInt(list, "min-height", 0,
                   [](SmartFlexItemSettings& f) -> float& { return f.mMinHeight; });
        AddFlexInt(list, "max-height", -1,
                   [](SmartFlexItemSettings& f) -> float& { return f.mMaxHeight; });
        list.AddIntAccessors<C>(
            "align-self", 0, [](const C& c) { return c.mFlexItem.mAlignSelf; },
            [](C& c, int32_t align) { c.mFlexItem.mAlignSelf = align; });
        list.AddBoolAccessors<C>(
            "force-scale-resize", true, [](const C& c) { return c.mFlexItem.mForceScaleResize; },
            [](C& c, bool force) { c.mFlexItem.mForceScaleResize = force; });
        list.AddBoolAccessors<C>(
            "bring-to-front-on-click", false,
            [](const C& c) { return c.isBroughtToFrontOnMouseClick(); },
            [](C& c, bool front) { c.setBroughtToFrontOnMouseClick(front); });
        // Slot names are converted to lower case with hyphens, so no "Set..." name leads to this
        // mixed-case attribute. The generic SetAttribute slots reach it, because they take the
        // attribute name as it is.
        list.AddBoolAccessors<C>(
            "juceRepaintOnMouseActivity", false,
            [](const C& c) { return c.mRepaintsOnMouseActivity; },
            [](C& c, bool repaints) { c.SetRepaintsOnMouseActivity(repaints); });
        return list;
    }();
    return table;
}

// Slot creation and the generic slots look attributes up through this call rather than through the
// static function.
const AttributeList& SmartComponent::GetAttributeList() const
{
    return GetClassAttributeList();
}

// Ties the hover colour to repainting: a colour turns repainting on mouse activity on, so the
// change becomes visible, and removing it turns it off again. This overrides an earlier
// "juceRepaintOnMouseActivity" setting, so the later of the two attributes decides.
void SmartComponent::SetHoverColour(juce::Colour colour)
{
    // Only fully transparent white means "no hover colour". Transparent black, 0x00000000, is
    // different and is stored as a real colour.
    if (colour.getARGB() == 0x00FFFFFFu)
    {
        mHoverLook.GetBackground().UnsetColour();
        SetRepaintsOnMouseActivity(false);
        return;
    }
    mHoverLook.GetBackground().SetColour(colour);
    SetRepaintsOnMouseActivity(true);
}

// Serves the four SetAttribute slots, whose attribute name arrives with each signal, so the lookup
// and the read-only test are repeated on every call. An unknown or read-only attribute is logged
// and the value dropped; nothing is thrown and the sender is not told.
void SmartComponent::CallGenericSlot(const std::string& slotName, const std::string& attribute,
                                     const AttributeValue& value)
{
    const AttributeEntry* entry = GetAttributeList().Find(attribute);
    if (entry == nullptr)
    {
        CLog::Log(kSmartTableCategory, LogLevel::Error, "Slot ", slotName, ": attribute '",
                  attribute, "' not found in component ", getName().toStdString());
        return;
    }
    if ((entry->mFlags & kAttributeReadOnly) != 0)
    {
        CLog::Log(kSmartTableCategory, LogLevel::Error, "Slot ", slotName, ": attribute '",
                  attribute, "' is read only in component ", getName().toStdString());
        return;
    }
    entry->mSetter(*this, value);
}

// Last step of slot creation. The four generic names take the attribute as an argument; any other
// "Set..." name is bound to one attribute. False means that no slot was registered.
bool SmartComponent::CreateAttributeSlot(const std::string& name)
{
    // The generic names must be tested before the prefix rule below, which would otherwise search
    // the table for "attribute-int".
    if (name == "SetAttributeInt")
    {
        // The slot name is captured by value because CallGenericSlot puts it into its log messages
        // long after this function has returned.
        RegisterSlot<void(const std::string&, int)>(
            name, [this, name](const std::string& attribute, int value)
            { CallGenericSlot(name, attribute, AttributeValue(int64_t(value))); });
        return true;
    }
    if (name == "SetAttributeDouble")
    {
        RegisterSlot<void(const std::string&, double)>(
            name, [this, name](const std::string& attribute, double value)
            { CallGenericSlot(name, attribute, AttributeValue(value)); });
        return true;
    }
    if (name == "SetAttributeStr")
    {
        RegisterSlot<void(const std::string&, const std::string&)>(
            name, [this, name](const std::string& attribute, const std::string& text)
            { CallGenericSlot(name, attribute, AttributeValue::Borrow(text)); });
        return true;
    }
    if (name == "SetAttributeColor")
    {
        // The signature equals that of "SetAttributeStr"; the difference is that the text is
        // converted from hexadecimal to a colour before the setter sees it.
        RegisterSlot<void(const std::string&, const std::string&)>(
            name,
            [this, name](const std::string& attribute, const std::string& text) {
                CallGenericSlot(name, attribute,
                                AttributeValue(ArgbColour(ColourFromHexText(text))));
            });
        return true;
    }
    // The length test also refuses the bare name "Set", which would leave an empty attribute name.
    if (name.size() <= 3 || name.compare(0, 3, "Set") != 0)
    {
        return false;
    }
    // "SetTooltipDelayMs" loses its first three characters and becomes "tooltip-delay-ms".
    const std::string attribute = SlotNameToAttributeName(std::string_view(name).substr(3));
    // Looked up once, here; the slots below keep the entry pointer and skip the search on each
    // signal.
    const AttributeEntry* entry = GetAttributeList().Find(attribute);
    if (entry == nullptr)
    {
        CLog::Log(kSmartTableCategory, LogLevel::Warning, "Slot ", name, ": attribute '", attribute,
                  "' not found in component '", getName().toStdString(), "'");
        return false;
    }
    // Refused at creation, so the registered slots can call the setter without testing the flag
    // again.
    if ((entry->mFlags & kAttributeReadOnly) != 0)
    {
        CLog::Log(kSmartTableCategory, LogLevel::Error, "Slot ", name, ": attribute '", attribute,
                  "' is read only in component '", getName().toStdString(), "'");
        return false;
    }
    // The attribute's type fixes the slot's signature, and a connected signal has to carry the
    // matching argument.
    switch (entry->mType)
    {
        // These three types share an int slot. The value is widened to 64 bits, and a Bool
        // attribute receives the number as it is, so its setter does the conversion.
        case AttributeType::Bool:
        case AttributeType::Int:
        case AttributeType::UInt:
            RegisterSlot<void(int)>(name, [this, entry](int value)
                                    { entry->mSetter(*this, AttributeValue(int64_t(value))); });
            break;
        case AttributeType::Double:
            RegisterSlot<void(double)>(name, [this, entry](double value)
                                       { entry->mSetter(*this, AttributeValue(value)); });
            break;
        case AttributeType::String:
            RegisterSlot<void(const std::string&)>(
                name, [this, entry](const std::string& text)
                { entry->mSetter(*this, AttributeValue::Borrow(text)); });
            break;
        // Colours arrive as hexadecimal text. Built-in slots such as "SetTextColor" are caught
        // earlier and use the colour parser that also knows names.
        case AttributeType::Colour:
            RegisterSlot<void(const std::string&)>(
                name, [this, entry](const std::string& text)
                { entry->mSetter(*this, AttributeValue(ArgbColour(ColourFromHexText(text)))); });
            break;
    }
    return true;
}

// Makes a copy that the caller owns. The casts are tried in order and the first match decides
// which type is built, so a new drawable type needs its own branch, placed before that of any
// class it derives from.
std::unique_ptr<IDrawable> SmartComponent::CopyDrawable(const IDrawable* drawable)
{
    // Nothing to copy is a normal case and gives an empty pointer.
    if (drawable == nullptr)
    {
        return nullptr;
    }
    if (const auto* image = dynamic_cast<const DrawableImage*>(drawable))
    {
        return std::make_unique<DrawableImage>(*image);
    }
    if (const auto* look = dynamic_cast<const ADrawable*>(drawable))
    {
        return std::make_unique<ADrawable>(*look);
    }
    if (const auto* line = dynamic_cast<const DrawableLine*>(drawable))
    {
        return std::make_unique<DrawableLine>(*line);
    }
    // An unknown type throws instead of returning null, so a null result can only mean that the
    // input was null.
    KESTAVO_THROW("Can't copy drawable " + drawable->GetName() + ": Unknown drawable type.");
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
