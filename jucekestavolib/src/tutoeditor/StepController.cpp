/*
 * Loads one tutorial step from its XML element into names, texts, zones and signals, and writes
 * them back into the same element. The constructor reads everything once; after that the members
 * are the working copy. SetTitle and SetPreset pass their value to the element at once, whereas
 * the rest reaches it only through WriteComponentsAndListeners, which replaces the signal, body
 * and zone children. Zones exist twice, in file units and in pixels, tied together by the render
 * scale. The element is held by a raw pointer, so its document must outlive the step.
 */
#include "tutoeditor/StepController.h"

#include "CLog.h"
#include "StringTools.h"
#include "Tutorials/TutorialFocusArea.h"
#include "tutoeditor/TutoSignalSlot.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <cmath>
#include <optional>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
namespace
{
constexpr const char* kStepControllerCategory = "gui";
constexpr const char* kNewTitle = "No Title";

// The length is taken from value_size(), so the value need not end in a null character.
std::string ValueOf(const XmlAttribute& attribute)
{
    return std::string(attribute.value(), attribute.value_size());
}

// Tells a missing attribute (nullopt) from an empty one (empty string); the reading of "cond"
// depends on that difference.
std::optional<std::string> ReadAttribute(const XmlNode& node, const char* name)
{
    if (const XmlAttribute* attribute = node.first_attribute(name))
    {
        return ValueOf(*attribute);
    }
    return std::nullopt;
}

/**
 * The children of one kind written again where the first of the old ones was (at the end when
 * there was none), so that the children the model does not know keep their places among them.
 */
class ChildRun
{
public:
    // For the children body A, note, body B this removes B and keeps A as the mark. Two calls of
    // Add() put their elements before A, and the destructor takes A out, which leaves new 1, new
    // 2, note.
    ChildRun(XmlDoc& document, XmlNode& parent, const char* name)
        : mDocument(document)
        , mParent(parent)
        , mName(name)
        , mPlace(parent.first_node(name))
    {
        // The first old child marks the place until the run ends.
        while (mPlace != nullptr && mPlace->next_sibling(name) != nullptr)
        {
            parent.remove_node(mPlace->next_sibling(name));
        }
    }

    // Until this runs, the parent holds the first old child as well as the new ones, so the
    // element is complete only after the run has gone out of scope.
    ~ChildRun()
    {
        if (mPlace != nullptr)
        {
            mParent.remove_node(mPlace);
        }
    }

    // A copy would share the mark, and both destructors would remove it.
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // Returns the element already placed in the parent but still without attributes. Each one goes
    // directly before the mark, so the elements end up in the order of the calls.
    XmlNode* Add()
    {
        XmlNode* element = AppendXmlChildNode(mDocument, mName, nullptr);
        if (mPlace != nullptr)
        {
            mParent.insert_node(mPlace, element);
        }
        else
        {
            mParent.append_node(element);
        }
        return element;
    }

private:
    XmlDoc& mDocument;
    XmlNode& mParent;
    // Kept as a bare pointer, so the name must outlive the run; the callers here pass string
    // literals.
    const char* mName;
    XmlNode* mPlace;
};

/** The attribute takes the value; a missing one is added before the first "text" attribute (or
    last) unless the value is empty. */
void WriteNameList(XmlDoc& document, XmlNode& node, const char* name,
                   const std::vector<std::string>& names)
{
    const std::string joined = JoinStepNames(names);
    if (XmlAttribute* attribute = node.first_attribute(name))
    {
        SetXmlAttributeValue(document, attribute, joined);
    }
    else if (!joined.empty())
    {
        InsertXmlAttribute(document, &node, node.first_attribute("text"), name, joined);
    }
}

/** k times the value in single precision, to the nearest integer in the int range. */
int32_t ToFileUnits(float k, int32_t value)
{
    // Halves round away from zero: with k = 0.5 a value of 5 gives 2.5 and is written as 3.
    return ClampToIntRange(std::round(static_cast<double>(k * static_cast<float>(value))));
}
} // namespace

// True while the pixels are exactly what the file's rectangle scales to; one pixel of difference
// makes the zone an edited one. The scale must be the one the pixels were computed with, or an
// untouched zone can count as edited.
bool IsZoneAsStored(const TutoZone& zone, float scale)
{
    return zone.mScaledRectangle == ScaleRectangle(zone.mRectangle, scale);
}

std::vector<std::string> SplitStepNames(std::string_view text)
{
    std::vector<std::string> names;
    // Neighbouring separators count as one, so "a;;b" gives a and b. A separator at either end
    // still yields an empty name, and an empty text yields one empty name; JoinStepNames drops
    // these again.
    boost::algorithm::split(names, text, boost::algorithm::is_any_of(";"),
                            boost::algorithm::token_compress_on);
    return names;
}

std::string JoinStepNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
    {
        if (name.empty())
        {
            continue;
        }
        // Tests the text so far and not the position, since leading names may have been skipped:
        // "", "a", "", "b" joins to "a;b".
        if (!joined.empty())
        {
            joined += ';';
        }
        joined += name;
    }
    return joined;
}

StepController::StepController(int32_t index, XmlNode* node, TutoZoneSelection* zoneSelection)
    : mIndex(index)
    , mNode(node)
    , mZoneSelection(zoneSelection)
{
    // A step without an element keeps its index and is otherwise empty; the writing methods check
    // for the null element too.
    if (mNode == nullptr)
    {
        return;
    }
    if (const auto listeners = ReadAttribute(*mNode, "listeners"))
    {
        mListeners = SplitStepNames(*listeners);
    }
    if (const auto components = ReadAttribute(*mNode, "components"))
    {
        mComponents = SplitStepNames(*components);
    }
    // "focus" is read after the two lists and replaces one of them. Without "cond" it names the
    // components, with a non-empty "cond" the listeners, and with an empty "cond" it is ignored.
    // So focus="a;b" with cond="next" makes a and b the listeners.
    if (const auto focus = ReadAttribute(*mNode, "focus"))
    {
        const std::optional<std::string> condition = ReadAttribute(*mNode, "cond");
        if (!condition.has_value())
        {
            mComponents = SplitStepNames(*focus);
        }
        else if (!condition->empty())
        {
            mListeners = SplitStepNames(*focus);
        }
    }
    // A text held by the step element itself becomes a body block. It is added before ReadTexts()
    // runs and so comes ahead of the "body" children.
    XmlAttribute* legacyText = mNode->first_attribute("text");
    if (legacyText != nullptr)
    {
        mTexts.push_back({kTutoBlockBody, ValueOf(*legacyText)});
    }
    mTitle = ReadAttribute(*mNode, "title").value_or(std::string());
    mPreset = ReadAttribute(*mNode, "preset").value_or(std::string());
    ReadTexts();
    ReadZones();
    ReadSignals();
    // Only once nothing can fail any more: a step that does not load leaves its element alone.
    if (legacyText != nullptr)
    {
        // From here on the text lives in mTexts alone, until WriteComponentsAndListeners writes it
        // as a "body" child.
        mNode->remove_attribute(legacyText);
    }
}

StepController::StepController(int32_t index, XmlDoc& document, TutoZoneSelection* zoneSelection)
    : mIndex(index)
    , mNode(AppendXmlChildNode(document, "screen", nullptr))
    , mZoneSelection(zoneSelection)
    , mTitle(kNewTitle)
{
    // "components" is present from the start though empty, so WriteNameList sets it in place;
    // "listeners" is added once there are names. "cond" has no effect on loading here as long as
    // there is no "focus".
    AppendXmlAttribute(document, mNode, "cond", "next");
    AppendXmlAttribute(document, mNode, "components", "");
    AppendXmlAttribute(document, mNode, "title", mTitle);
}

void StepController::ReadTexts()
{
    for (const XmlNode* body = mNode->first_node("body"); body != nullptr;
         body = body->next_sibling("body"))
    {
        const std::optional<std::string> style = ReadAttribute(*body, "style");
        if (!style.has_value())
        {
            continue;
        }
        const std::optional<int32_t> kind = FindTutoBlockKind(*style);
        if (!kind.has_value())
        {
            CLog::Log(kStepControllerCategory, LogLevel::Warning,
                      "[StepController::StepController] Style not found : ", *style);
            continue;
        }
        // An image block keeps its content in "path", the other kinds in "text";
        // WriteComponentsAndListeners makes the same choice.
        const std::optional<std::string> text =
            ReadAttribute(*body, *kind == kTutoBlockImage ? "path" : "text");
        // An empty text still makes a block; only a missing attribute skips it.
        if (text.has_value())
        {
            mTexts.push_back({*kind, *text});
        }
    }
}

void StepController::ReadZones()
{
    for (const XmlNode* element = mNode->first_node("zone"); element != nullptr;
         element = element->next_sibling("zone"))
    {
        const auto x = ReadAttribute(*element, "x");
        const auto y = ReadAttribute(*element, "y");
        const auto w = ReadAttribute(*element, "w");
        const auto h = ReadAttribute(*element, "h");
        // A zone needs all four numbers; with one missing it is left out of mZones.
        if (!x.has_value() || !y.has_value() || !w.has_value() || !h.has_value())
        {
            continue;
        }
        TutoZone zone;
        zone.mRectangle = {ParseIntAsStoi(*x), ParseIntAsStoi(*y), ParseIntAsStoi(*w),
                           ParseIntAsStoi(*h)};
        zone.mName = ReadAttribute(*element, "id").value_or(std::string());
        // The offset counts only together with a parent. The parent is kept by name here, and
        // mOffsetFromFile records that the file gave an offset, which a plain zero could not show.
        if (const auto parent = ReadAttribute(*element, "parent"))
        {
            zone.mParentName = *parent;
            if (const auto offset = ReadAttribute(*element, "offset-y"))
            {
                zone.mOffsetY = ParseIntAsStoi(*offset);
                zone.mOffsetFromFile = true;
            }
        }
        mZones.push_back(std::move(zone));
    }
    // Fetched once, so that all zones of the step are scaled alike. The pixels are stored beside
    // the file's rectangle, which IsZoneAsStored later compares with them.
    const float scale = GetRenderScale();
    for (TutoZone& zone : mZones)
    {
        ScaleRectangle(zone, scale);
    }
}

void StepController::ReadSignals()
{
    mSignals.clear();
    for (const XmlNode* signal = mNode->first_node("signal"); signal != nullptr;
         signal = signal->next_sibling("signal"))
    {
        const auto destination = ReadAttribute(*signal, "dest");
        const auto slot = ReadAttribute(*signal, "slot");
        if (!destination.has_value() || !slot.has_value())
        {
            continue;
        }
        if (const std::optional<int32_t> id = FindTutoSignalSlot(*slot))
        {
            // Keyed by destination: when two signals name the same one, the later slot replaces
            // the earlier, and a single element is written back.
            mSignals[*destination] = *id;
        }
        else
        {
            CLog::Log(kStepControllerCategory, LogLevel::Warning,
                      "[StepController::StepController] slot not found : ", *slot);
        }
    }
}

float StepController::GetRenderScale() const
{
    const TutoZoneSelection* selection = mZoneSelection.getComponent();
    const float scale = selection != nullptr ? selection->GetRenderScale() : 1.0f;
    // Zero, negative, infinite and NaN scales all become 1, as does a missing selection, because
    // WriteComponentsAndListeners divides by the result.
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

void StepController::SetPreset(const std::string& preset, XmlDoc& document)
{
    mPreset = preset;
    if (mNode == nullptr)
    {
        return;
    }
    XmlAttribute* attribute = mNode->first_attribute("preset");
    // A missing attribute is added only for a non-empty preset; one that exists stays and takes
    // the empty value.
    if (attribute == nullptr && !mPreset.empty())
    {
        attribute = InsertXmlAttribute(document, mNode, nullptr, "preset", mPreset);
    }
    SetXmlAttributeValue(document, attribute, mPreset);
}

void StepController::SetTitle(const std::string& title, XmlDoc& document)
{
    mTitle = title;
    if (mNode != nullptr)
    {
        SetXmlAttributeValue(document, mNode->first_attribute("title"), mTitle);
    }
}

// The three runs stay open until the method returns, and their first old children are removed
// then. As each run handles a different element name, they don't disturb one another.
void StepController::WriteComponentsAndListeners(XmlDoc& document)
{
    if (mNode == nullptr)
    {
        return;
    }
    // The names from "focus" are already in mComponents or mListeners. Left in place, it would
    // override the lists written below at the next load.
    if (XmlAttribute* focus = mNode->first_attribute("focus"))
    {
        mNode->remove_attribute(focus);
    }
    WriteNameList(document, *mNode, "components", mComponents);
    WriteNameList(document, *mNode, "listeners", mListeners);

    ChildRun signals(document, *mNode, "signal");
    for (const auto& [destination, slot] : mSignals)
    {
        const std::string slotName = GetTutoSignalSlotName(slot);
        // Checked before Add(), so that an unknown slot leaves no element without attributes
        // behind.
        if (slotName.empty())
        {
            CLog::Log(kStepControllerCategory, LogLevel::Warning,
                      "[StepController::WriteComponentsAndListeners] Slot not found : ", slot);
            continue;
        }
        XmlNode* signal = signals.Add();
        AppendXmlAttribute(document, signal, "dest", destination);
        AppendXmlAttribute(document, signal, "slot", slotName);
        AppendXmlAttribute(document, signal, "value", "1");
    }

    ChildRun bodies(document, *mNode, "body");
    for (const StepText& text : mTexts)
    {
        const std::string styleName = GetTutoBlockKindName(text.mKind);
        if (styleName.empty())
        {
            CLog::Log(
                kStepControllerCategory, LogLevel::Warning,
                "[StepController::WriteComponentsAndListeners] Style not found : ", text.mKind);
            continue;
        }
        XmlNode* body = bodies.Add();
        AppendXmlAttribute(document, body, text.mKind == kTutoBlockImage ? "path" : "text",
                           text.mText);
        AppendXmlAttribute(document, body, "style", styleName);
    }

    ChildRun zones(document, *mNode, "zone");
    const float scale = GetRenderScale();
    // The inverse of the scaling at load: at a scale of 1.5 an edited zone 150 pixels wide is
    // written as 100.
    const float k = 1.0f / scale;
    for (const TutoZone& zone : mZones)
    {
        // A zone read outward to whole pixels would creep at every save written back from its
        // pixels: one the author left alone keeps the file's numbers; an edited one is written
        // to the nearest unit.
        const juce::Rectangle<int>& shown = zone.mScaledRectangle;
        const juce::Rectangle<int> written =
            IsZoneAsStored(zone, scale)
                ? zone.mRectangle
                : juce::Rectangle<int>(ToFileUnits(k, shown.getX()), ToFileUnits(k, shown.getY()),
                                       ToFileUnits(k, shown.getWidth()),
                                       ToFileUnits(k, shown.getHeight()));
        XmlNode* element = zones.Add();
        AppendXmlAttribute(document, element, "x", std::to_string(written.getX()));
        AppendXmlAttribute(document, element, "y", std::to_string(written.getY()));
        AppendXmlAttribute(document, element, "w", std::to_string(written.getWidth()));
        AppendXmlAttribute(document, element, "h", std::to_string(written.getHeight()));
        AppendXmlAttribute(document, element, "id", zone.mName);
        // An attached parent component gives its current name; without one the name read from the
        // file is written back. The offset goes along with either, even when it is 0.
        if (zone.mParent != nullptr || !zone.mParentName.empty())
        {
            AppendXmlAttribute(document, element, "parent",
                               zone.mParent != nullptr ? zone.mParent->getName().toStdString()
                                                       : zone.mParentName);
            AppendXmlAttribute(document, element, "offset-y", std::to_string(zone.mOffsetY));
        }
    }
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
