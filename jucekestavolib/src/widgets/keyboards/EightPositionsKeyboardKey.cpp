/*
 * Shows one piano key as one of eight pictures and accepts the mouse by that picture's alpha. The
 * toggle state and two neighbour flags add up to an index; when it changes, the matching picture
 * is loaded, and painting and hit testing both stretch it over the component's bounds.
 * RefreshPosition reads the flags as they stand, so they must be set before it is called.
 */
#include "widgets/keyboards/EightPositionsKeyboardKey.h"

#include "CLog.h"
#include "StringTools.h"
#include "graphics/KestavoImageManager.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kInternal = "internal";
/** The smallest alpha byte of a picture pixel that takes presses. */
constexpr int kHitAlpha = 64;
} // namespace

EightPositionsKeyboardKey::EightPositionsKeyboardKey(
    const std::string& name, int32_t midiNote,
    DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId)
    : KeyboardKey(name, midiNote, generator, parameterId, "EightPositionsKeyboard")
{
    // The key tests its own picture.
    SetHitEverywhere(true);
    // The keyboard places its keys itself; the holder's layout leaves them where they are.
    SetResizeMode(kResizeFixed);
}

EightPositionsKeyboardKey::~EightPositionsKeyboardKey() = default;

bool EightPositionsKeyboardKey::hitTest(int x, int y)
{
    CLog::Log(kGuiEvent, LogLevel::Notice, "Down  on component ", getName().toStdString());
    if (!mImage.isValid())
    {
        // Without a picture the whole key takes presses, unless its background colour is fully
        // transparent.
        return GetCurrentDrawable().GetBackground().GetColour().getAlpha() != 0;
    }
    const int width = getWidth();
    const int height = getHeight();
    if (width <= 0 || height <= 0)
    {
        return false;
    }
    // Scales the point from component to picture pixels: a picture 40 wide on a key 20 wide turns
    // x = 5 into column 10.
    const double column = static_cast<double>(mImage.getWidth()) / static_cast<double>(width) * x;
    const double row = static_cast<double>(mImage.getHeight()) / static_cast<double>(height) * y;
    // Compared before truncating: a point far outside stays outside without an int overflow.
    if (!(column > -1.0 && row > -1.0 && column < mImage.getWidth() && row < mImage.getHeight()))
    {
        return false;
    }
    // Truncation goes towards zero, so a column of -0.5 tests pixel 0.
    const int pixelX = static_cast<int>(column);
    const int pixelY = static_cast<int>(row);
    if (pixelX < 0 || pixelY < 0)
    {
        return false;
    }
    return mImage.getPixelAt(pixelX, pixelY).getAlpha() >= kHitAlpha;
}

void EightPositionsKeyboardKey::PaintSmartComponent(juce::Graphics& g)
{
    if (!mImage.isValid())
    {
        return;
    }
    g.drawImage(mImage, 0, 0, getWidth(), getHeight(), 0, 0, mImage.getWidth(), mImage.getHeight());
}

std::string EightPositionsKeyboardKey::GetKeyPositionImagePath(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mPositionPaths.size())
    {
        CLog::Log(kInternal, LogLevel::Error,
                  "[EightPositionsKeyboard] Trying to access an element at an invalid position, "
                  "mPositionPaths size : ",
                  mPositionPaths.size(), " , position : ", index);
        return {};
    }
    const std::string& path = mPositionPaths[static_cast<size_t>(index)];
    if (path.empty())
    {
        CLog::Log(kInternal, LogLevel::Error,
                  "[EightPositionsKeyboard] Position path is an empty string");
        return path;
    }
    // The stored path keeps its placeholder, so each load uses the size folder current at that
    // moment.
    return ReplaceAll(path, "__SIZE__", KestavoImageManager::GetInstance().GetSizeFolder());
}

void EightPositionsKeyboardKey::UpdateImage()
{
    const std::string path = GetKeyPositionImagePath(mPosition);
    // An empty path drops the old picture, so the key paints nothing.
    mImage =
        path.empty() ? juce::Image() : KestavoImageManager::GetInstance().LoadImageFromFile(path);
    repaint();
}

int32_t EightPositionsKeyboardKey::ComputePosition()
{
    // A pressed key whose left white neighbour is also pressed gives 1 + 0 + 4 = 5, the picture
    // named pos_6.
    return (GetToggleState() ? 1 : 0) + (mLeftBlackPressed ? 2 : 0) + (mLeftWhitePressed ? 4 : 0);
}

void EightPositionsKeyboardKey::RefreshPosition()
{
    const int32_t position = ComputePosition();
    // An invalid picture forces a load even at an unchanged position, so a failed load is tried
    // again on the next call.
    if (position != mPosition || !mImage.isValid())
    {
        mPosition = position;
        UpdateImage();
    }
}
} // namespace Kestavo::JuceKestavoLib
