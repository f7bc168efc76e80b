/*
 * Gives tests a direct view of a FunctionEditor's inner state through static methods that each
 * return one member as it stands. Nothing is computed or refreshed on the way, so a test sees what
 * the last edit or draw left behind. Small values come back as copies, while lists, handles and
 * images come back as references that are valid only as long as the editor keeps them.
 */
#pragma once

#include "widgets/curves/FunctionEditor.h"

#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of FunctionEditor: the points, pins, grid and curve state its tests check,
    which nothing else reads. */
class FunctionEditorTestAccess
{
public:
    // The list can be changed through this reference. Such a change bypasses the editor: it
    // commits nothing and doesn't mark the curve dirty.
    static FunctionPoints& GetPoints(FunctionEditor& editor) { return editor.mPoints; }

    static int32_t GetMode(const FunctionEditor& editor) { return editor.mMode; }

    static uint32_t GetSustainIndex(const FunctionEditor& editor) { return editor.mSustainIndex; }

    static uint32_t GetLoopStartIndex(const FunctionEditor& editor)
    {
        return editor.mLoopStartIndex;
    }

    static uint8_t GetShownGridX(const FunctionEditor& editor) { return editor.mShownGridX; }

    static uint8_t GetShownGridY(const FunctionEditor& editor) { return editor.mShownGridY; }

    static bool IsBipolarDisplay(const FunctionEditor& editor) { return editor.mBipolarDisplay; }

    static int32_t GetDrawMode(const FunctionEditor& editor) { return editor.mDrawMode; }

    static const std::vector<uint8_t>& GetGridXChoices(const FunctionEditor& editor)
    {
        return editor.mGridXChoices;
    }

    static const std::vector<uint8_t>& GetGridYChoices(const FunctionEditor& editor)
    {
        return editor.mGridYChoices;
    }

    // The pin has to exist, as the pointer is followed unchecked. The same goes for the end pin
    // and the point container.
    static LooperPin& GetStartPin(FunctionEditor& editor) { return *editor.mStartPin; }

    static LooperPin& GetEndPin(FunctionEditor& editor) { return *editor.mEndPin; }

    static OpenGLRenderedSmartComponent& GetPointContainer(FunctionEditor& editor)
    {
        return *editor.mPointContainer;
    }

    static const std::string& GetPresetRootFolder(const FunctionEditor& editor)
    {
        return editor.mPresetRootFolder;
    }

    static const juce::Image& GetDrawingCursorImage(const FunctionEditor& editor)
    {
        return editor.mCursorImage;
    }

    // Reading the flag doesn't clear it.
    static bool IsCurveDirty(const FunctionEditor& editor) { return editor.mCurveDirty; }

    static const std::vector<float>& GetCurveVertices(const FunctionEditor& editor)
    {
        return editor.mCurveVertices;
    }

    static int32_t GetVertexCount(const FunctionEditor& editor) { return editor.mVertexCount; }

    static float GetRenderTime(const FunctionEditor& editor) { return editor.mRenderTime; }

    static juce::Rectangle<int> GetRubberBand(const FunctionEditor& editor)
    {
        return editor.mRubberBand;
    }
};
} // namespace Kestavo::JuceKestavoLib
