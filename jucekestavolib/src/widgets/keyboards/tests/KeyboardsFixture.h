#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "graphics/KestavoImageManager.h"
#include "math/FloatToString.h"
#include "widgets/keyboards/IKeyboard.h"
#include "widgets/keyboards/Keyboard.h"
#include "widgets/keyboards/KeyboardKey.h"
#include "widgets/keyboards/KeyboardWidgets.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::KeyboardsTest
{
using JuceKestavoLib::IsBlackKeyNote;
using JuceKestavoLib::Keyboard;
using JuceKestavoLib::KeyboardKey;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// The test keyboard's pictures, notes 60 (C) to 72: white keys 20 wide, black keys 12 wide and
// 60 high. Every picture is as tall as the keyboard (100): the layout scales each picture to the
// keyboard's height, so a black key's picture leaves its rows below 60 transparent.
inline constexpr int kWhiteWidth = 20;
inline constexpr int kKeyHeight = 100;
inline constexpr int kBlackWidth = 12;
inline constexpr int kBlackHeight = 60;
inline constexpr int kFirstNote = 60;
inline constexpr int kKeyCount = 13;
/** The parameter of note n is kFirstKeyId + n - 60, named "Key<n>". */
inline constexpr int32_t kFirstKeyId = 100;

/** x of a key's picture: white keys side by side, black keys across the boundary they sit on. */
inline int KeyX(int note)
{
    int whites = 0;
    for (int n = kFirstNote; n < note; ++n)
    {
        whites += IsBlackKeyNote(n) ? 0 : 1;
    }
    return IsBlackKeyNote(note) ? whites * kWhiteWidth - kBlackWidth / 2 : whites * kWhiteWidth;
}

/**
 * The names of count keys' parts from the note first on as a keyboard stacks them, back to front:
 * every part added behind the others (the upper part, then a white key's lower part), then the
 * to-front calls of the inner keys from both ends. name(note, lower) names a part.
 */
inline std::vector<std::string>
ExpectedKeyStack(int first, int count, const std::function<std::string(int note, bool lower)>& name)
{
    std::vector<std::string> stack;
    for (int note = first; note < first + count; ++note)
    {
        stack.insert(stack.begin(), name(note, false));
        if (!IsBlackKeyNote(note))
        {
            stack.insert(stack.begin(), name(note, true));
        }
    }
    const auto toFront = [&stack, &name](int note, bool lower)
    {
        const auto found = std::find(stack.begin(), stack.end(), name(note, lower));
        if (found != stack.end())
        {
            const std::string moved = *found;
            stack.erase(found);
            stack.push_back(moved);
        }
    };
    const int f = first;
    const int n = count;
    const auto white = [](int note) { return !IsBlackKeyNote(note); };
    for (int i = 0; i < n / 2; ++i)
    {
        toFront(f + i + 1, false);
        toFront(f + n - 2 - i, false);
        toFront(f + i, true);
        toFront(f + n - 1 - i, true);
        if (white(f + i) && white(f + i + 1))
        {
            toFront(f + i + 1, false);
        }
        if (white(f + n - 1 - i) && white(f + n - 2 - i))
        {
            toFront(f + n - 2 - i, false);
        }
    }
    if (white(f + n / 2))
    {
        toFront(f + n / 2, true);
    }
    return stack;
}

/** The two lists one after the other. */
inline std::vector<std::string> Joined(std::vector<std::string> a,
                                       const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/** A float as the log streams it. */
inline std::string Streamed(float value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

inline juce::Colour UpColour(int note)
{
    return IsBlackKeyNote(note) ? juce::Colour(0xFF202020u) : juce::Colour(0xFFE8E8E8u);
}

inline juce::Colour DownColour(int note)
{
    return IsBlackKeyNote(note) ? juce::Colour(0xFF3050A0u) : juce::Colour(0xFFA0C0FFu);
}

/** Which rows of a key's picture it covers. */
enum class Part
{
    kWhole,
    kTop,
    kBottom,
};

/**
 * A key's picture: the key's colour over its rows (a black key's upper 60), with transparent
 * cut-outs where a white key's black neighbours lie over its upper 60 rows; a top part keeps only
 * those upper rows, a bottom part only the rows below them.
 */
inline juce::Image KeyPicture(int note, juce::Colour colour, Part part)
{
    const bool black = IsBlackKeyNote(note);
    const int width = black ? kBlackWidth : kWhiteWidth;
    juce::Image image(juce::Image::ARGB, width, kKeyHeight, true, juce::SoftwareImageType());
    const int x0 = KeyX(note);
    for (int y = 0; y < kKeyHeight; ++y)
    {
        const bool upper = y < kBlackHeight;
        bool covered = black ? upper : (part == Part::kWhole || (part == Part::kTop) == upper);
        for (int x = 0; x < width && covered; ++x)
        {
            bool cut = false;
            for (int neighbour : {note - 1, note + 1})
            {
                const int bx = KeyX(neighbour);
                cut = cut || (!black && upper && IsBlackKeyNote(neighbour) && x0 + x >= bx &&
                              x0 + x < bx + kBlackWidth);
            }
            if (!cut)
            {
                image.setPixelAt(x, y, colour);
            }
        }
    }
    return image;
}

inline std::string PngBytes(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

/** The test name of a table row: its mName. */
struct NameOfRow
{
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return row.param.mName;
    }
};

/** A mouse event from the main source at (x, y) of the component. */
inline juce::MouseEvent MouseAt(juce::Component& component, float x, float y)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y},
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1, false);
}

/**
 * Widgets of the keyboards' library built from inline GUI XML through the test builder, over
 * the test parameter model (the keys' parameters "Key60" .. "Key72", ids 100 .. 112, and the
 * discrete "Discrete", id 200), with a temporary folder at the front of the resource folders for
 * the key pictures.
 */
class KeyboardsFixture : public ::testing::Test
{
protected:
    KeyboardsFixture()
        : mPreviousResources(Resources::GetInstance().GetResourcesFolder())
    {
        (void)TestSupport::PrepareTestDisplay();
        Resources::GetInstance().AddNewResourcesPath(mImages.Path().string() + "/");
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        JuceKestavoLib::RegisterKeyboardWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterModel(mModel);
        for (int note = kFirstNote; note < kFirstNote + kKeyCount; ++note)
        {
            mModel.AddParameter(KeyId(note), "Key" + std::to_string(note));
        }
        mModel.AddParameter(200, "Discrete").mItems = {"Off", "On"};
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
    }

    ~KeyboardsFixture() override
    {
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        Resources::GetInstance().SetResourcesFolder(mPreviousResources);
    }

    static int32_t KeyId(int note) { return kFirstKeyId + note - kFirstNote; }

    /** Writes one picture file of the folder. */
    void WritePicture(const std::string& folder, const std::string& file, const juce::Image& image)
    {
        mImages.Write(folder + "/" + file, PngBytes(image));
    }

    /** The name of a key picture: key_STATE_NOTE_bounds_X_END + suffix + ".png", X being the
        key's place moved by shift pixels. */
    static std::string KeyFile(const std::string& state, int note, const std::string& suffix = {},
                               int shift = 0)
    {
        const int width = IsBlackKeyNote(note) ? kBlackWidth : kWhiteWidth;
        const int x = KeyX(note) + shift;
        return "key_" + state + "_" + std::to_string(note) + "_bounds_" + std::to_string(x) + "_" +
               std::to_string(x + width) + suffix + ".png";
    }

    /** The folder of whole keys, notes first .. last. */
    void WriteWholeKeys(const std::string& folder, int first = kFirstNote,
                        int last = kFirstNote + kKeyCount - 1)
    {
        for (int note = first; note <= last; ++note)
        {
            WritePicture(folder, KeyFile("up", note),
                         KeyPicture(note, UpColour(note), Part::kWhole));
            WritePicture(folder, KeyFile("down", note),
                         KeyPicture(note, DownColour(note), Part::kWhole));
        }
    }

    /** White keys in a top and a bottom part, black keys whole. */
    void WriteTwoPartKeys(const std::string& folder)
    {
        for (int note = kFirstNote; note < kFirstNote + kKeyCount; ++note)
        {
            if (IsBlackKeyNote(note))
            {
                WritePicture(folder, KeyFile("up", note),
                             KeyPicture(note, UpColour(note), Part::kWhole));
                WritePicture(folder, KeyFile("down", note),
                             KeyPicture(note, DownColour(note), Part::kWhole));
                continue;
            }
            for (const auto& [suffix, part] :
                 {std::pair{"_top", Part::kTop}, {"_bottom", Part::kBottom}})
            {
                WritePicture(folder, KeyFile("up", note, suffix),
                             KeyPicture(note, UpColour(note), part));
                WritePicture(folder, KeyFile("down", note, suffix),
                             KeyPicture(note, DownColour(note), part));
            }
        }
    }

    /** The keyboard element "K" over the folder, with more attributes. */
    static std::string KeyboardXml(const std::string& folder, const std::string& attributes = {},
                                   int midiFirst = kFirstNote, int keyCount = kKeyCount)
    {
        return R"(<keyboard title="K" x="0" y="0" w="160" h="100" param="Key60" img-path=")" +
               folder + R"(" midi-first=")" + std::to_string(midiFirst) + R"(" nb-keys=")" +
               std::to_string(keyCount) + "\" " + attributes + "/>";
    }

    void Build(const std::string& components) { mBuilder.Build("<gui>" + components + "</gui>"); }

    /** The build's refusal text; empty when it built. */
    std::string BuildError(const std::string& components)
    {
        try
        {
            Build(components);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    Keyboard& TheKeyboard(const std::string& name = "K")
    {
        auto* keyboard = dynamic_cast<Keyboard*>(mBuilder.Find(name));
        if (keyboard == nullptr)
        {
            throw std::runtime_error("no keyboard " + name);
        }
        return *keyboard;
    }

    KeyboardKey& Key(int note, const std::string& suffix = {})
    {
        auto* key = dynamic_cast<KeyboardKey*>(
            TheKeyboard().FindChildByName("K_" + std::to_string(note) + suffix, false));
        if (key == nullptr)
        {
            throw std::runtime_error("no key " + std::to_string(note) + suffix);
        }
        return *key;
    }

    /** The model's calls since the last call of this. */
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(mModel.mCalls);
        return calls;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mImages;
    std::string mPreviousResources;
    // The parameter model outlives the tree, whose widgets hold its controllers.
    TestSupport::TestParameterControllerGenerator mModel;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
};
} // namespace Kestavo::KeyboardsTest
