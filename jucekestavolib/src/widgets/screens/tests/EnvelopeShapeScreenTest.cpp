// The grain and trance-gate screens built from GUI XML: the shape order, the catalogues read back
// from the rebuilt points, the geometry and the vertical drag.
#include "EnvelopeShapeFixture.h"
#include "xml_tools.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::EnvelopeShapeScreen;
using JuceKestavoLib::GrainShapeScreen;
using JuceKestavoLib::TranceGateShapeScreen;

constexpr const char* kGrain = "grainshapescreen";
constexpr const char* kGate = "trancegateshapescreen";

// The catalogues as written down, in double precision; x is the pixel column, w the band width.
using Formula = std::function<double(double t, double p, double x, double w)>;

// Runs from 0 at u = 0 to 1 at u = 1 for either sign of g, bending more as g moves away from 0. At
// g = 0 it would be 0 / 0; the p values tested here stay clear of that.
double Exp(double g, double u)
{
    return (std::exp(g * u) - 1.0) / (std::exp(g) - 1.0);
}

// Maps p = 0 .. 1 to 0.01 .. 10, which keeps g off the 0 that Exp and AttackDecay cannot divide
// by.
double G(double p)
{
    return 9.99 * p + 0.01;
}

// Rises in a straight line over the first quarter, then falls exponentially over the other three.
// The factor 4/3 stretches those three quarters to a full 0 .. 1: u = 0.25 gives an exponent of g
// and so 1, u = 0.625 gives g / 2. The shapes that pass 1 - t get the mirror image.
double AttackDecay(double u, double g)
{
    if (u < 0.25)
    {
        return 4.0 * u;
    }
    return u >= 1.0 ? 0.0
                    : (std::exp((1.0 - (u - 0.25) * (4.0 / 3.0)) * g) - 1.0) / (std::exp(g) - 1.0);
}

// Mirrors one ramp onto both ends with 1 between them: with a = 0.25, t = 0.1 and t = 0.9 both
// read ramp(0.1). The comparisons are strict, so at a = 0 no t in 0 .. 1 reaches the ramp, and
// ramps that divide by their own length are not called with a length of 0.
double PiecewiseRamp(double t, double a, const std::function<double(double)>& ramp)
{
    if (t < a)
    {
        return ramp(t);
    }
    return 1.0 - t < a ? ramp(1.0 - t) : 1.0;
}

double SincWindow(double t)
{
    // A raised sine over a tenth of the band: u = 0 gives sin(1.5 pi) = -1 and so 0, u = 0.05
    // gives 0.5, u = 0.1 gives 1, which meets the flat middle without a step.
    const auto fade = [](double u) { return (std::sin(10.0 * M_PI * u + 1.5 * M_PI) + 1.0) / 2.0; };
    return t < 0.1 ? fade(t) : (1.0 - t < 0.1 ? fade(1.0 - t) : 1.0);
}

// The position in this list is the catalogue index, since the tests look up formulas[index] for
// shape index. Reordering the entries would compare shapes with the wrong formulas.
const std::vector<Formula> kGrainFormulas = {
    [](double t, double p, double, double)
    {
        // The peak stays within 0.001 .. 0.999, so neither slope divides by 0. At p = 0.5 the peak
        // is at 0.5, and t = 0.75 gives -0.25 / -0.5 = 0.5.
        const double a = 0.998 * p + 0.001;
        return t > a ? (t - 1.0) / (a - 1.0) : t / a;
    },
    [](double t, double p, double, double)
    { return PiecewiseRamp(t, 0.5 * p, [p](double u) { return u / (0.5 * p); }); },
    [](double t, double p, double, double)
    {
        // The same ramp length as the shape before, but rounded: u = 0 gives sin(1.5 pi) = -1 and
        // so 0, and u = p / 2 gives sin(2.5 pi) = 1 and so 1.
        return PiecewiseRamp(
            t, 0.5 * p,
            [p](double u)
            { return (std::sin(M_PI * (2.0 * u / p - 1.0) + 2.5 * M_PI) + 1.0) / 2.0; });
    },
    [](double t, double p, double, double)
    {
        // A bell whose width grows from 0.00025 to 0.25 of the band. At its widest the ends do not
        // come down to 0: t = 0 gives exp(-0.25 / 0.125), about 0.135.
        const double sigma = 0.24975 * p + 0.00025;
        const double h = t - 0.5;
        return std::exp(-h * h / (2.0 * sigma * sigma));
    },
    [](double t, double p, double, double)
    {
        const double h = t - 0.5;
        // The quotient below would divide by 0 at the exact centre; 1 is its limit there.
        if (h == 0.0)
        {
            return 1.0;
        }
        // The constants as the widget writes them: near the centre the sine's argument,
        // rounded, decides the last digits.
        const double l =
            (static_cast<double>(28.274334f) * p + static_cast<double>(3.1415927f)) * h;
        // The added constant is close to 10 pi, five whole turns, so this is in effect sin(l) / l
        // times the window. The result goes negative between the lobes, which puts those points
        // under the bottom margin.
        return std::sin(l + static_cast<double>(31.415928f)) * SincWindow(t) / l;
    },
    [](double t, double p, double, double) { return Exp(G(p), t); },
    [](double t, double p, double, double) { return Exp(G(p), 1.0 - t); },
    [](double t, double p, double, double) { return AttackDecay(t, G(p)); },
    [](double t, double p, double, double) { return AttackDecay(1.0 - t, G(p)); },
};

// Stays within 0.001 .. 0.991 for p = 0 .. 1, so the gate triangle's two slopes have no zero
// divisor.
double GateC(double p)
{
    return 0.99 * p + 0.001;
}

const std::vector<Formula> kGateFormulas = {
    [](double t, double p, double, double)
    {
        const double c = GateC(p);
        return t < c ? t / c : (t - 1.0) / (c - 1.0);
    },
    [](double t, double p, double, double) { return Exp(7.0 - 14.0 * GateC(p), 1.0 - t); },
    [](double t, double p, double, double) { return Exp(7.0 - 14.0 * GateC(p), t); },
    [](double t, double p, double, double)
    {
        // Runs opposite to the grain ramps: p = 0 gives the longest ramp, 0.5, where the two meet
        // in the middle, and p = 1 the shortest, 0.1.
        const double l = (1.0 - p) * 0.4 + 0.1;
        return PiecewiseRamp(t, l, [l](double u) { return u / l; });
    },
    [](double, double p, double x, double w)
    {
        // The gate's edge compared as the widget computes it, in single precision.
        const float pf = static_cast<float>(p);
        // At p = 0.5 and w = 400 the edge is 0.475 * 400 = 190, so the columns up to 189 are open.
        // Here x is the component's column, not the distance from the band's left end.
        return static_cast<float>(x) < (0.75f * pf + 0.1f) * static_cast<float>(w) ? 1.0 : 0.0;
    },
};

// Compares the screens' single-precision curves with the formulas above, column by column. Curve
// checks follow one order: set the type and shape, call Rebuild, then read the points.
class EnvelopeShapeScreenTest : public EnvelopeShapeFixture
{
protected:
    /** The catalogue shape each item of the type shows, read as the points' height profile. */
    std::vector<int32_t> ShownShapes(EnvelopeShapeScreen& screen, int items)
    {
        std::vector<int32_t> shapes;
        for (int item = 0; item < items; ++item)
        {
            // The last item stays selected on return; the shape order test relies on this when it
            // rebuilds afterwards.
            SetType(screen, item);
            shapes.push_back(screen.GetShapeIndex());
        }
        return shapes;
    }

    /** A thousandth of a pixel; the sinc's single-precision argument near its centre (sin of
        31.4 + L over L) leaves a few hundredths. */
    static double Tolerance(const EnvelopeShapeScreen& screen)
    {
        // The index alone would not single out the sinc, since the gate has a shape 4 too; the
        // kind's low shape is checked as well.
        return screen.GetKind().mLowShape == 4 && screen.GetShapeIndex() == 4 ? 0.05 : 2e-3;
    }

    /** Every column of the rebuilt points against the formula (outside the band: e = 0). */
    static void ExpectPoints(EnvelopeShapeScreen& screen, const Formula& formula, double p)
    {
        // The points show the current parameters only after a rebuild.
        screen.Rebuild();
        const std::vector<JuceKestavoLib::GLPoint>& points = screen.GetPoints();
        // One point per column plus the right edge: a width of 406 gives 407 points, columns 0 ..
        // 406. The assertion leaves the function on a mismatch, before a point is indexed.
        ASSERT_EQ(points.size(), static_cast<size_t>(screen.getWidth()) + 1);
        const double left = screen.GetLeftMargin();
        const double w = screen.GetBandWidth();
        for (size_t x = 0; x < points.size(); ++x)
        {
            const auto column = static_cast<double>(x);
            double e = 0.0;
            // Both ends count as inside, so t = 0 and t = 1 are each compared: with a left margin
            // of 3 and a band of 400 these are columns 3 and 403.
            if (column >= left && column <= left + w)
            {
                e = formula((column - left) / w, p, column, w);
            }
            EXPECT_EQ(points[x].x, static_cast<float>(x));
            // The formula's 0 .. 1 is scaled to the band and lifted by the margin: e = 0.5 gives
            // 0.5 * 160 + 20 = 100.
            EXPECT_NEAR(points[x].y, e * screen.GetBandHeight() + screen.GetBottomMargin(),
                        Tolerance(screen))
                << "column " << x << " t " << (column - left) / w;
        }
    }
};

TEST_F(EnvelopeShapeScreenTest, TheShapeOrderPicksTheCatalogueShapeOfEachTypeItem)
{
    struct Case
    {
        const char* mTag;
        std::string mAttribute;
        std::vector<int32_t> mShown;
    };

    // Entry i of mShown is the index expected at type item i. Without the attribute the order is
    // the catalogue's own, and an item past the order gives -1. Text that is no number reads as 0,
    // "7x" as 7, and numbers too large for 32 bits stop at the integer limits. An index outside
    // the catalogue, such as -2, is kept as it is instead of being refused.
    const std::vector<Case> cases = {
        {kGrain, "", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {kGate, "", {0, 1, 2, 3, 4, -1, -1, -1, -1}},
        {kGrain, R"(shape-order="8,0")", {8, 0, -1}},
        {kGrain, R"(shape-order="a,3")", {0, 3}},
        {kGrain, R"(shape-order=" -2, +3,7x")", {-2, 3, 7}},
        {kGrain, R"(shape-order="${ORDER}")", {2, 1}},
        {kGrain, R"(shape-order="${MISSING},4")", {0, 4}},
        {kGate, R"(shape-order="4,3,2,1,0")", {4, 3, 2, 1, 0}},
        {kGrain,
         R"(shape-order="1234567890123456789012345678901234567890,-99999999999999")",
         {INT_MAX, INT_MIN}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mTag) + " " + c.mAttribute);
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        // The builder is made by hand here because the string constant must be registered before
        // the XML that refers to it is built.
        mBuilder = std::make_unique<ScreenUiBuilder>(mRoot, mModel);
        mBuilder->GetShared().AddStringConstant("ORDER", "2,1", false);
        mBuilder->Build("<gui>" + Element(c.mTag, c.mAttribute) + "</gui>");
        auto& screen = dynamic_cast<EnvelopeShapeScreen&>(*mBuilder->Find("E"));
        EXPECT_EQ(ShownShapes(screen, static_cast<int>(c.mShown.size())), c.mShown);
        // Past the order and outside the catalogue alike: a flat line on the bottom margin.
        screen.Rebuild();
        // Looks at the item ShownShapes left selected: -1 after "8,0" and INT_MIN after the
        // overflowing list are checked, while the list ending in 7 skips this.
        if (screen.GetShapeIndex() < 0 || screen.GetShapeIndex() >= screen.GetKind().mCount)
        {
            for (const JuceKestavoLib::GLPoint& point : screen.GetPoints())
            {
                EXPECT_EQ(point.y, screen.GetBottomMargin());
            }
        }
    }
}

TEST_F(EnvelopeShapeScreenTest, AShapeOrderOfNoIndexOrTooManyIsRefused)
{
    // The grain message names the XML tag, the gate message the class; the comparison below
    // depends on that difference.
    const std::string grainError = "[GrainShapeScreen] grainshapescreen should declare at most 9 "
                                   "shape indexes separated by ',' in the shape-order attribute";
    const std::string gateError =
        "[TranceGateShapeScreen] TranceGateShapeScreen should declare at most 5 shape indexes "
        "separated by ',' in the shape-order attribute";

    // An empty mError means that the order is accepted.
    struct Case
    {
        const char* mTag;
        const char* mOrder;
        std::string mError;
    };

    // The limits are the catalogue sizes, nine and five; one index more is refused even when it
    // repeats an earlier one. Empty places between commas do not count, so ",,3,," holds one index
    // and passes, while ",,," holds none and gets the same message as too many.
    const std::vector<Case> cases = {
        {kGrain, "0,1,2,3,4,5,6,7,8", ""}, {kGrain, "0,1,2,3,4,5,6,7,8,0", grainError},
        {kGrain, ",,,", grainError},       {kGrain, "", grainError},
        {kGate, "0,1,2,3,4", ""},          {kGate, "0,1,2,3,4,0", gateError},
        {kGate, ",,,", gateError},         {kGrain, ",,3,,", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mTag) + " " + c.mOrder);
        const std::string error =
            BuildError(Element(c.mTag, std::string(R"(shape-order=")") + c.mOrder + "\""));
        // An empty mError is found in any text, so for the accepted orders it is the next check
        // that proves there was no error.
        EXPECT_NE(error.find(c.mError), std::string::npos) << error;
        EXPECT_EQ(error.empty(), c.mError.empty()) << error;
        // A refused order must leave no screen behind under that title.
        EXPECT_EQ(mBuilder->Find("E") != nullptr, c.mError.empty());
    }
}

TEST_F(EnvelopeShapeScreenTest, TheShapeOrderIsReadFromThePredefinedStyle)
{
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    mBuilder = std::make_unique<ScreenUiBuilder>(mRoot, mModel);
    // The document owns the node handed over below, so it is kept alive until the screen has been
    // built and read.
    const std::unique_ptr<XmlDocument> style =
        ParseXmlString(R"(<predefined-style title="Order" shape-order="6,5"/>)");
    // The style has to be known before Build, since the element refers to it by title only.
    mBuilder->GetShared().AddPredefinedStyle("Order", style->mFirstNode);
    mBuilder->Build("<gui>" + Element(kGrain, R"(predefined-style="Order")") + "</gui>");
    auto& screen = dynamic_cast<EnvelopeShapeScreen&>(*mBuilder->Find("E"));
    EXPECT_EQ(screen.GetShapeOrder(), (std::vector<int32_t>{6, 5}));
}

TEST_F(EnvelopeShapeScreenTest, AnUnsupportedParameterTitleIsRefused)
{
    // "SHAPE" is a registered parameter, so it is the title "Depth" alone that causes the refusal.
    const std::string error =
        BuildError(Element(kGate, "", R"(<multiple_params title="Depth" param="SHAPE"/>)"));
    EXPECT_NE(error.find("E : unsupported parameter Depth"), std::string::npos) << error;
}

TEST_F(EnvelopeShapeScreenTest, EveryCatalogueShapeFollowsItsFormulaAcrossTheBand)
{
    for (const bool gate : {false, true})
    {
        EnvelopeShapeScreen& screen = BuildScreen(gate ? kGate : kGrain);
        // The quarter columns further down are written for exactly this layout: 406 - 2 * 3 = 400.
        ASSERT_EQ(screen.GetLeftMargin(), 3.0f);
        ASSERT_EQ(screen.GetBandWidth(), 400.0f);
        const std::vector<Formula>& formulas = gate ? kGateFormulas : kGrainFormulas;
        for (size_t index = 0; index < formulas.size(); ++index)
        {
            // The index serves as both type item and catalogue shape, which holds because no shape
            // order is given.
            SetType(screen, static_cast<int>(index));
            // These three values are exact in single precision, so the widget and the
            // double-precision formula start from the same p.
            for (const float p : {0.0f, 0.5f, 1.0f})
            {
                SCOPED_TRACE((gate ? "gate " : "grain ") + std::to_string(index) + " p " +
                             std::to_string(p));
                SetShape(screen, p);
                ExpectPoints(screen, formulas[index], p);
                // The band's ends and quarters (t = 0, 0.25, 0.5, 0.75, 1) are columns 3 .. 403.
                for (const int quarter : {0, 1, 2, 3, 4})
                {
                    // Here t is exact instead of being worked out from the column: quarter 1 is t
                    // = 0.25 at column 103.
                    const double t = quarter / 4.0;
                    const double x = 3.0 + 100.0 * quarter;
                    EXPECT_NEAR(screen.GetPoints()[static_cast<size_t>(x)].y,
                                formulas[index](t, p, x, 400.0) * screen.GetBandHeight() +
                                    screen.GetBottomMargin(),
                                Tolerance(screen))
                        << "t " << t;
                }
            }
        }
    }
}

TEST_F(EnvelopeShapeScreenTest, TheCataloguesEdgeCases)
{
    // Grain ramps of length 0: a flat line at the band top.
    EnvelopeShapeScreen& grain = BuildScreen(kGrain);
    // At p = 0 both ramps have the length 0.5 * 0, so even the band's first and last columns must
    // be at full height.
    for (const int shape : {1, 2})
    {
        SetType(grain, shape);
        SetShape(grain, 0.0f);
        grain.Rebuild();
        for (size_t x = 3; x <= 403; ++x)
        {
            EXPECT_EQ(grain.GetPoints()[x].y, grain.GetBottomMargin() + grain.GetBandHeight())
                << shape << " column " << x;
        }
    }
    // The grain triangle at p = 0 rises over the first 0.1 % of the band.
    EXPECT_EQ(GrainShapeScreen::Shape(0, 0.0f, 0.0f, 0.0f, 400.0f), 0.0f);
    // At p = 0 the peak lies at a = 0.001, so t = 0.0005 is half way up: 0.0005 / 0.001 = 0.5.
    EXPECT_NEAR(GrainShapeScreen::Shape(0, 0.0005f, 0.0f, 0.0f, 400.0f), 0.5f, 1e-4f);
    EXPECT_NEAR(GrainShapeScreen::Shape(0, 0.001f, 0.0f, 0.0f, 400.0f), 1.0f, 1e-4f);
    // Already past the peak: (0.01 - 1) / (0.001 - 1) is about 0.991.
    EXPECT_LT(GrainShapeScreen::Shape(0, 0.01f, 0.0f, 0.0f, 400.0f), 1.0f);

    // The trance gate's exponentials are straight ramps only when k is exactly 0.
    float straight = 0.5f;
    // Steps through neighbouring floats from 0.5 upwards until k comes out as exactly 0. That
    // needs c = 0.5, so p near 0.50404, roughly 68000 steps away and well within the limit of
    // 200000.
    bool found = false;
    for (int step = 0; step < 200000 && !found; ++step)
    {
        const float c = 0.99f * straight + 0.001f;
        found = 7.0f - 14.0f * c == 0.0f;
        if (!found)
        {
            straight = std::nextafter(straight, 1.0f);
        }
    }
    for (const float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f})
    {
        // Rounding may skip the exact 0, in which case there is no straight case to compare.
        if (found)
        {
            EXPECT_EQ(TranceGateShapeScreen::Shape(1, t, straight, 0.0f, 400.0f), 1.0f - t);
            EXPECT_EQ(TranceGateShapeScreen::Shape(2, t, straight, 0.0f, 400.0f), t);
        }
    }
    const float bent = 0.5f; // k = 0.056
    // With k = 0.056 the curve at t = 0.5 is lower than the straight line by about k / 8 = 0.007,
    // just more than the 0.005 asked for. A widget that treated small k as 0 would fail here.
    EXPECT_GT(std::abs(TranceGateShapeScreen::Shape(2, 0.5f, bent, 0.0f, 400.0f) - 0.5f), 0.005f);
    EXPECT_GT(std::abs(TranceGateShapeScreen::Shape(1, 0.5f, bent, 0.0f, 400.0f) - 0.5f), 0.005f);

    // Outside the catalogues: 0.
    for (const int32_t index : {-1, 9, INT_MAX, INT_MIN})
    {
        EXPECT_EQ(GrainShapeScreen::Shape(index, 0.5f, 0.5f, 200.0f, 400.0f), 0.0f) << index;
    }
    // The gate's last index is 4, so 5 is the first one outside.
    for (const int32_t index : {-1, 5})
    {
        EXPECT_EQ(TranceGateShapeScreen::Shape(index, 0.5f, 0.5f, 200.0f, 400.0f), 0.0f) << index;
    }
    // The gate's length is measured from the component's left edge, not the band's.
    EXPECT_EQ(TranceGateShapeScreen::Shape(4, 0.0f, 0.0f, 39.0f, 400.0f), 1.0f);
    // At p = 0 the length is 0.1 * 400 = 40 columns: 39 is still open, 40 is closed.
    EXPECT_EQ(TranceGateShapeScreen::Shape(4, 0.0f, 0.0f, 40.0f, 400.0f), 0.0f);
}

TEST_F(EnvelopeShapeScreenTest, TheGrainSincLowersTheBottomMarginAndTheGateKeepsIt)
{
    EnvelopeShapeScreen& grain = BuildScreen(kGrain);
    EXPECT_FLOAT_EQ(grain.GetBottomMargin(), 20.0f);
    EXPECT_FLOAT_EQ(grain.GetBandHeight(), 160.0f);
    SetType(grain, 4);
    // The band top stays at 180 (20 + 160 and 40 + 140); only the bottom moves, which leaves room
    // for the sinc's negative lobes. At p = 1 the deepest is about -0.22, so 140 * -0.22 is some
    // 30 below the margin, still inside the component. No Rebuild is needed for the margins to
    // follow the type.
    EXPECT_FLOAT_EQ(grain.GetBottomMargin(), 40.0f);
    EXPECT_FLOAT_EQ(grain.GetBandHeight(), 140.0f);
    SetType(grain, 5);
    EXPECT_FLOAT_EQ(grain.GetBottomMargin(), 20.0f);
    EXPECT_FLOAT_EQ(grain.GetBandHeight(), 160.0f);

    EnvelopeShapeScreen& gate = BuildScreen(kGate);
    // The gate has five shapes, so items 5 to 8 select none and must keep the same margins.
    for (int item = 0; item < kTypeItems; ++item)
    {
        SetType(gate, item);
        EXPECT_FLOAT_EQ(gate.GetBottomMargin(), 20.0f) << item;
        EXPECT_FLOAT_EQ(gate.GetBandHeight(), 160.0f) << item;
    }
}

TEST_F(EnvelopeShapeScreenTest, PointsOutsideTheBandLieOnTheBottomMarginAndTheOutlineClosesThere)
{
    for (const char* tag : {kGrain, kGate})
    {
        SCOPED_TRACE(tag);
        // A width the band does not divide: 407 - 6 = 401, the last column lies right of it.
        EnvelopeShapeScreen& screen = BuildScreen(tag, "", Entries(), 408);
        SetType(screen, 1);
        SetShape(screen, 0.3f);
        screen.Rebuild();
        const std::vector<JuceKestavoLib::GLPoint>& points = screen.GetPoints();
        // At this width the band runs from column 3 to 405, so these are the three columns on
        // either side of it.
        for (const size_t x :
             {size_t{0}, size_t{1}, size_t{2}, size_t{406}, size_t{407}, size_t{408}})
        {
            EXPECT_EQ(points[x].y, screen.GetBottomMargin()) << x;
        }
        const std::vector<float>& outline = screen.GetFillOutline();
        // Two floats for each point plus one closing pair: 409 points give 820 values.
        ASSERT_EQ(outline.size(), 2 * points.size() + 2);
        // The closing pair is (0, bottom margin), which brings the outline back to the left edge.
        EXPECT_EQ(outline[outline.size() - 2], 0.0f);
        EXPECT_EQ(outline.back(), screen.GetBottomMargin());
        EXPECT_FALSE(screen.GetLineVertices().empty());
    }
}

TEST_F(EnvelopeShapeScreenTest, TheLeftMarginFollowsTheRenderScaleDownToOnePixel)
{
    for (const float scale : {0.25f, 1.0f, 2.0f})
    {
        mRoot.mRenderContext.SetRenderScale(scale);
        EnvelopeShapeScreen& screen = BuildScreen(kGrain);
        // Scale 0.25 would give 0.75 and is held at 1, leaving a band of 404; scale 2 gives 6 and
        // 394.
        const float left = std::max(1.0f, 3.0f * scale);
        EXPECT_EQ(screen.GetLeftMargin(), left) << scale;
        EXPECT_EQ(screen.GetBandWidth(), 406.0f - 2.0f * left) << scale;
    }
    mRoot.mRenderContext.SetRenderScale(1.0f);
}

TEST_F(EnvelopeShapeScreenTest, ParameterChangesMarkTheCurveAndRequestAFrame)
{
    EnvelopeShapeScreen& screen = BuildScreen(kGrain);
    screen.Rebuild();
    for (const int32_t id : {kShape, kType})
    {
        SCOPED_TRACE(id);
        // Rebuild clears the dirty mark, so a mark seen afterwards comes from the update that
        // follows.
        screen.Rebuild();
        mModel.Parameter(id).mValue = 0.7f;
        screen.UpdateViewFromModel(id);
        EXPECT_TRUE(screen.IsDirty());
        screen.Rebuild();
        // The screen has to compare with the value it holds; an update call alone must not ask for
        // a frame.
        screen.UpdateViewFromModel(id);
        EXPECT_FALSE(screen.IsDirty()) << "the same value again changes nothing";
    }
    // The curve is drawn from the type and the shape, so the continuous parameter must leave both
    // the mark and the stored shape value alone.
    screen.UpdateViewFromModel(kCont);
    EXPECT_FALSE(screen.IsDirty());
    EXPECT_EQ(screen.GetShapeParameter(), 0.7f);
}

TEST_F(EnvelopeShapeScreenTest, BrokenSizesAndTypesDrawAFlatLineOrNothing)
{
    for (const char* tag : {kGrain, kGate})
    {
        // With a left margin of 3 a width of 6 leaves a band of 0, and smaller widths a negative
        // one, so a column divided by the band width could turn into NaN or infinity.
        for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 100}, std::pair{100, 0},
                                            std::pair{1, 1}, std::pair{6, 50}})
        {
            SCOPED_TRACE(std::string(tag) + " " + std::to_string(width) + "x" +
                         std::to_string(height));
            EnvelopeShapeScreen& screen = BuildScreen(tag);
            // The screen is built at its normal size and shrunk afterwards, so the parameter
            // updates below run on the broken size.
            screen.setSize(width, height);
            SetType(screen, 0);
            SetShape(screen, 0.5f);
            screen.Rebuild();
            // Holds for width 0 as well, which still has one point.
            EXPECT_EQ(screen.GetPoints().size(), static_cast<size_t>(width) + 1);
            for (const JuceKestavoLib::GLPoint& point : screen.GetPoints())
            {
                EXPECT_TRUE(std::isfinite(point.y));
            }
        }
    }
}

TEST_F(EnvelopeShapeScreenTest, AVerticalDragEditsTheContinuousParameterInAGesture)
{
    for (const char* tag : {kGrain, kGate})
    {
        SCOPED_TRACE(tag);
        // The model outlives the first screen, whose drag ended near 1; the second needs the full
        // way up again.
        mModel.Parameter(kCont).mValue = 0.0f;
        EnvelopeShapeScreen& screen = BuildScreen(tag);
        // The handlers are called directly and must edit on a disabled screen too.
        screen.setEnabled(false);
        // Drops calls made while building, so that the first entry is the start of the gesture.
        mModel.mCalls.clear();
        screen.mouseDown(MouseAt(screen, 100.4f, 700.0f, 100.4f, 700.0f));
        // Upwards in steps of 60 pixels; the horizontal movement does not count.
        for (int step = 1; step <= 10; ++step)
        {
            // 600 pixels cover the whole range, so each step of 60 adds 0.1 and the tenth, at y =
            // 100, reaches 1.
            screen.mouseDrag(MouseAt(screen, 100.0f + 37.0f * static_cast<float>(step),
                                     700.0f - 60.0f * static_cast<float>(step), 100.4f, 700.0f));
        }
        EXPECT_NEAR(mModel.Parameter(kCont).mValue, 1.0f, 1e-5f);
        screen.mouseDrag(MouseAt(screen, 0.0f, 0.0f, 100.4f, 700.0f));
        EXPECT_EQ(mModel.Parameter(kCont).mValue, 1.0f) << "limited to 1";
        // Sideways only: no change.
        screen.mouseDrag(MouseAt(screen, 300.0f, 0.0f, 100.4f, 700.0f));
        EXPECT_EQ(mModel.Parameter(kCont).mValue, 1.0f);
        // The value follows the movement since the previous event, not since the press. The 100
        // pixels dragged past the limit are not saved up, so moving down by 3 lowers the value at
        // once by 3 / 600 = 0.005. Measured from the press, 697 pixels would still be held at 1.
        screen.mouseDrag(MouseAt(screen, 300.0f, 3.0f, 100.4f, 700.0f));
        EXPECT_NEAR(mModel.Parameter(kCont).mValue, 1.0f - 3.0f / 600.0f, 1e-6f) << "no dead zone";
        screen.mouseUp(MouseAt(screen, 300.0f, 3.0f, 100.4f, 700.0f));
        ASSERT_FALSE(mModel.mCalls.empty());
        EXPECT_EQ(mModel.mCalls.front(), "BeginEdit 42");
        EXPECT_EQ(mModel.mCalls.back(), "EndEdit 42");
        // With the first and last calls fixed above, this proves a single gesture: everything
        // between them is a plain value change of parameter 42.
        for (size_t i = 1; i + 1 < mModel.mCalls.size(); ++i)
        {
            EXPECT_EQ(mModel.mCalls[i].rfind("SetValue 42 ", 0), 0u) << mModel.mCalls[i];
            EXPECT_EQ(mModel.mCalls[i].find("notify"), std::string::npos) << mModel.mCalls[i];
        }
        EXPECT_EQ(mModel.Parameter(kShape).mValue, 0.0f);
    }
}

TEST_F(EnvelopeShapeScreenTest, ADragWithoutTheContinuousParameterEditsNothing)
{
    // Once with no parameter at all and once with only the shape, which must not stand in for the
    // continuous one.
    const std::vector<std::string> entries = {
        "", R"(<multiple_params title="env-param" param="SHAPE"/>)"};
    for (const std::string& entry : entries)
    {
        EnvelopeShapeScreen& screen = BuildScreen(kGrain, "", entry);
        mModel.mCalls.clear();
        EXPECT_NO_THROW({
            screen.mouseDown(MouseAt(screen, 10.0f, 100.0f, 10.0f, 100.0f));
            screen.mouseDrag(MouseAt(screen, 10.0f, 20.0f, 10.0f, 100.0f));
            screen.mouseUp(MouseAt(screen, 10.0f, 20.0f, 10.0f, 100.0f));
        });
        // Not even an empty begin and end pair may reach the model.
        EXPECT_TRUE(mModel.mCalls.empty());
        EXPECT_EQ(mModel.Parameter(kShape).mValue, 0.0f);
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
