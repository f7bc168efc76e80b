#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "Samples/MultiSampleMemory.h"
#include "graphics/ColourWithStateVariants.h"
#include "xml_tools.h"

#include <array>
#include <atomic>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The base of the viewers of one slot of a sample memory: the visible part of the slot's sample
 * reduced to one (minimum, maximum) column per pixel, per channel, recomputed in the GL pass
 * when a sample change, a zoom or a layout marked it dirty, then drawn by the subclass with y
 * growing upwards. Without a memory or a sample nothing is drawn.
 *
 * Signals: "ZoomChanged" (length, start; (1, 0) at every sample change), "LengthChanged"
 * (seconds, only with a sample), "SampleLength" (frames or 0), "SampleLengthAndSR" (frames, rate;
 * (0, 1) without a sample). Slots: "NewZoom" (length, start), "ListenSlot" (slot),
 * "SetCurveColor" (hexadecimal ARGB text).
 * @thread message (RenderOpenGL: the GL pass, under the message-manager lock)
 */
class ISampleViewer : public DeclarativeUI::SmartComponent, public MultiSampleMemory::Listener
{
public:
    struct Column
    {
        float mX = 0.0f;
        float mMin = 0.0f;
        float mMax = 0.0f;
    };

    ISampleViewer(const std::string& name, MultiSampleMemory* memory, int64_t index);
    ~ISampleViewer() override;

    /** "curve-color" with its "hover-" and "disable-" variants. */
    virtual void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    void OnSampleChanged(int64_t slot) override;

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void RenderOpenGL() override;

    /** The reduction of the visible window into the columns, then BuildGeometry. */
    void ComputeColumns();

    /** zoom start = start, zoom end = start + length; ignored unless both are finite. */
    void SetZoom(double length, double start);
    /** Moves the listener to another slot; ignored without a memory. */
    void ListenSlot(int64_t slot);
    void SetCurveColour(const std::string& hexText);

    /** The colour for the state component's state. */
    juce::Colour GetCurrentColour();

protected:
    virtual void BuildGeometry(const std::array<std::vector<Column>, 2>& columns) = 0;
    virtual void DrawGeometry() = 0;

    virtual void BeforeDrawing() {}

    virtual void AfterDrawing() {}

    virtual void GetMargins(float width, float height, float& marginX, float& marginY);

    /** The listened slot's record, or null. */
    const SampleRecord* CurrentRecord() const;

    float mMarginX = 0.0f;
    float mMarginY = 0.0f;
    float mDrawingHeight = 0.0f;
    float mDrawingWidth = 0.0f;

private:
    friend class SampleViewerTestAccess;

    void PublishSample();

    std::array<std::vector<Column>, 2> mColumns;
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    // Set on the message thread after the data it covers, taken on the render thread before it
    // reads them: a change made while the columns are computed is never lost.
    std::atomic<bool> mDirty{false};
    ColourWithStateVariants mColours;
    juce::Component* mStateComponent = nullptr;

    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void(double)> mLengthChanged;
    boost::signals2::signal<void(int)> mSampleLength;
    boost::signals2::signal<void(double, double)> mSampleLengthAndSR;
};

/**
 * "sampleviewer": one closed outline per channel (top edge along the maxima, bottom edge along
 * the minima, never thinner than 4 scaled pixels), filled in the current colour through the
 * stencil; a vertical margin of 5 % of the height on each side.
 */
class SampleViewer : public ISampleViewer
{
public:
    using ISampleViewer::ISampleViewer;

    static std::unique_ptr<SampleViewer> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    const std::array<std::vector<juce::Point<float>>, 2>& GetPolygons() const { return mPolygons; }

protected:
    void BuildGeometry(const std::array<std::vector<Column>, 2>& columns) override;
    void DrawGeometry() override;
    void GetMargins(float width, float height, float& marginX, float& marginY) override;

private:
    std::array<std::vector<juce::Point<float>>, 2> mPolygons;
};

/**
 * "discretesampleviewer": the columns grouped into bars "bar-width" wide with "bar-padding"
 * between them, each bar a rounded rectangle (the drawable's rounded-corners size) from the
 * group's lowest minimum to its highest maximum.
 */
class DiscreteSampleViewer : public ISampleViewer
{
public:
    using ISampleViewer::ISampleViewer;

    static std::unique_ptr<DiscreteSampleViewer>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** The base's colours, then "bar-width" and "bar-padding". */
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;

    /** The rounded square of one bar, rebuilt at each layout. */
    void BuildCornerTemplate();

    const std::vector<juce::Point<float>>& GetCornerTemplate() const { return mTemplate; }

    const std::vector<juce::Point<float>>& GetBarVertices() const { return mVertices; }

    float GetBarWidth() const { return mBarWidth; }

    float GetBarPadding() const { return mBarPadding; }

    /** Bars the last geometry holds. */
    size_t GetBarCount() const
    {
        return mTemplate.empty() ? 0 : mVertices.size() / (mTemplate.size() * 3);
    }

protected:
    void BuildGeometry(const std::array<std::vector<Column>, 2>& columns) override;
    void DrawGeometry() override;
    /** (0, 0, width, height) in the current colour. */
    virtual void FillColour();

private:
    float mBarWidth = 6.0f;
    float mBarPadding = 4.0f;
    std::vector<juce::Point<float>> mTemplate;
    std::vector<juce::Point<float>> mVertices;
};
} // namespace Kestavo::JuceKestavoLib
