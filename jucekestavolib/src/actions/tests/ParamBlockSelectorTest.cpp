#include "actions/ParamBlockSelector.h"

#include "ParamBlockFixture.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::UiActionsTest
{
namespace
{
// A widget bound to the parameters named by its "params" attribute (comma-separated), in order.
class BoundView : public SmartComponent, public IViewControlled
{
public:
    BoundView(const std::string& name, IParameterControllerGenerator* generator,
              const std::vector<int32_t>& ids)
        : SmartComponent(name)
        , IViewControlled(generator, ids, this)
    {
    }

    // Names are resolved to ids once, here, so a later rebinding shows as a changed id. With
    // "Osc1Pitch,Env1Release" the widget starts on 101 and 201.
    static std::unique_ptr<SmartComponent> Create(const WidgetRequest& request)
    {
        std::vector<int32_t> ids;
        const XmlAttribute* params = FindAttribute(request.mNode, "params");
        for (const std::string& name : SplitString(AttributeText(params), ","))
        {
            bool internal = false;
            ids.push_back(static_cast<int32_t>(
                request.mShared.GetParamIdFromName(request.mName, name, internal)));
        }
        return std::make_unique<BoundView>(request.mName,
                                           request.mShared.GetParameterControllerGenerator(), ids);
    }

    void UpdateViewFromModel(int32_t) override {}

    // Reads the live entries on each call instead of the list given at construction, which is how
    // a test sees a rebinding done by the selector.
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < GetEntryCount(); ++i)
        {
            ids.push_back(GetEntry(i).mParamId);
        }
        return ids;
    }
};

// A bound widget that offers the envelope editors' slot "UpdatingParamBlock" and records what
// reaches it.
class EnvelopeStandIn : public BoundView
{
public:
    // The int argument matches the number BlockUpdating carries, so the connection can be made.
    // The lambda captures this, so the slot must not be called once the widget is gone.
    EnvelopeStandIn(const std::string& name, IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& ids)
        : BoundView(name, generator, ids)
    {
        RegisterSlot<void(int)>("UpdatingParamBlock",
                                [this](int updating) { mUpdating.push_back(updating); });
    }

    // A plain BoundView is built first just to parse "params" and resolve the names. It is
    // destroyed on return, after its generator and ids have been handed on.
    static std::unique_ptr<SmartComponent> Create(const WidgetRequest& request)
    {
        std::unique_ptr<SmartComponent> bound = BoundView::Create(request);
        auto& view = dynamic_cast<BoundView&>(*bound);
        std::vector<int32_t> ids = view.Ids();
        return std::make_unique<EnvelopeStandIn>(request.mName, view.GetGenerator(), ids);
    }

    std::vector<int> mUpdating;
};

// An editor stand-in whose "UpdatingParamBlock" takes a text: no signal of the selector fits it.
class MismatchedEnvelope : public BoundView
{
public:
    using BoundView::BoundView;

    // The constructors are inherited, so the slot is registered here on the finished object. Its
    // body can stay empty, because the expected outcome is a refused connection.
    static std::unique_ptr<SmartComponent> Create(const WidgetRequest& request)
    {
        std::unique_ptr<SmartComponent> bound = BoundView::Create(request);
        auto& view = dynamic_cast<BoundView&>(*bound);
        auto envelope =
            std::make_unique<MismatchedEnvelope>(request.mName, view.GetGenerator(), view.Ids());
        envelope->RegisterSlot<void(const std::string&)>("UpdatingParamBlock",
                                                         [](const std::string&) {});
        return envelope;
    }
};

using Ids = std::vector<int32_t>;

class ParamBlockSelectorTest : public ParamBlockFixture
{
protected:
    ParamBlockSelectorTest()
    {
        mModel.AddParameter(400, "BLOCKSEL").mItems = {"None", "1", "2", "3"};
        mModel.AddParameter(401, "SEL").mItems = {"1", "2", "3"};
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            catalogue.Register("param-label", &BoundView::Create);
            catalogue.Register("multisegment", &EnvelopeStandIn::Create);
            catalogue.Register("loopablemultisegment", &MismatchedEnvelope::Create);
        };
    }

    static std::string View(const std::string& name, const std::string& params,
                            const std::string& children = {})
    {
        return R"(<param-label title=")" + name + R"(" x="0" y="0" w="10" h="10" params=")" +
               params + R"(">)" + children + "</param-label>";
    }

    // The selector "S" over the attributes and target children given, the views before it, and
    // a recorder "R" that hears "BlockUpdating" as numbers and "BlockUpdated" as "updated".
    bool BuildSelector(const std::string& views, const std::string& attributes,
                       const std::string& targets, const std::string& actions = {})
    {
        // The x delimiter on the last literal is needed: its text holds a closing parenthesis
        // followed by a quote, which would end a plain raw string early.
        return Build(
            views,
            R"(<recorder title="R"/>)" + actions + R"(<param_block_selector title="S" )" +
                attributes + ">" + targets + "</param_block_selector>" +
                R"(<connect src="S" signal="BlockUpdating" slot="Int" dest="R"/>)" +
                R"x(<connect src="S" signal="BlockUpdated" slot="Text('updated')" dest="R"/>)x");
    }

    ParamBlockSelector& S() const
    {
        auto* selector = ActionAs<ParamBlockSelector>("S");
        if (selector == nullptr)
        {
            throw std::runtime_error("no selector");
        }
        return *selector;
    }

    // The cast yields null for an unknown name and for a component of another class, so both end
    // in the exception instead of a null dereference.
    BoundView& V(const std::string& name = "V") const
    {
        auto* view = dynamic_cast<BoundView*>(mBuilder->FindRegisteredComponent(name));
        if (view == nullptr)
        {
            throw std::runtime_error("no view " + name);
        }
        return *view;
    }

    // Moves the selector parameter as a host would: through the selector's own controller.
    void Select(int32_t id, float value) { S().SetValue(id, value, true); }
};

// Two series with different strides: Osc blocks start at 100 and 105, so a block is 5 ids; Env
// blocks start at 200 and 202, so a block is 2 ids. The trailing blank matters, since callers
// append the next attribute directly.
constexpr const char* kTwoSeries =
    R"(block-start-param="Osc${BLOCK_IDX}Level,Env${BLOCK_IDX}Attack" )";

TEST_F(ParamBlockSelectorTest, SelectionsShiftEveryInBlockEntryRelativeToItsBinding)
{
    ASSERT_TRUE(
        BuildSelector(View("V", "Osc1Pitch,Env1Release"),
                      std::string(kTwoSeries) + R"(param="BLOCKSEL" param-first-item-none="true")",
                      R"(<smartcomponent title="V"/>)"))
        << Error();
    EXPECT_EQ(V().Ids(), (Ids{101, 201}));
    Select(400, 0.0f);
    EXPECT_EQ(V().Ids(), (Ids{101, 201})) << "the first item is no block";
    EXPECT_TRUE(Recorded().Take().empty());

    // Value 1 is item 3, and with "None" in front that is block 2. Each entry moves by its own
    // series' stride: 101 + 2 × 5 = 111 and 201 + 2 × 2 = 205.
    Select(400, 1.0f);
    EXPECT_EQ(V().Ids(), (Ids{111, 205})) << "item 3 is block 2";
    EXPECT_EQ(Recorded().Take(), (Strings{"1", "0", "updated"}));
    // The shift counts from the binding made at build time and not from the present ids: 101 + 5 =
    // 106 and 201 + 2 = 203, although the entries stood at 111 and 205.
    Select(400, 0.6f);
    EXPECT_EQ(V().Ids(), (Ids{106, 203})) << "item 2 is block 1: one stride above block 0";
    EXPECT_EQ(S().GetCurrentIndex(), 1);
    // Drops the signals of the last move, so the check below sees the repeated selection alone.
    Recorded().Take();
    Select(400, 0.6f);
    EXPECT_TRUE(Recorded().Take().empty()) << "the current block again emits nothing";
}

TEST_F(ParamBlockSelectorTest, AnEntryOutsideEverySeriesFailsWithEveryRangeNamed)
{
    // Osc1Pitch (101) lies in the first series, CUTOFF (id 1) in neither. One stray entry is
    // enough to refuse the build, and the message lists the range of both series.
    ASSERT_FALSE(BuildSelector(View("V", "Osc1Pitch,CUTOFF"),
                               std::string(kTwoSeries) + R"(param="SEL")",
                               R"(<smartcomponent title="V"/>)"));
    EXPECT_NE(Error().find("ParamBlockSelector 'S': Bad parameter in target \"V\":\n"
                           "  Got param CUTOFF (id 1).\n"
                           "  But expected a param between Osc1Level (id 100) and Osc2Level (id "
                           "105).\n"
                           "  or between Env1Attack (id 200) and Env2Attack (id 202).\n"
                           "  You might want to add \"V\" to the exclude list, or check the "
                           "block-start-param attributes.\n"),
              std::string::npos)
        << Error();
}

TEST_F(ParamBlockSelectorTest, EntriesOutsideTheBlocksMayBeIgnoredAndKeepTheirParameter)
{
    // The same bindings as in the refusal above, now with the attribute that tolerates id 1. SEL
    // has no empty item, so value 1 is block 2 (101 + 10 = 111) and value 0 is block 0.
    ASSERT_TRUE(BuildSelector(View("V", "Osc1Pitch,CUTOFF"),
                              std::string(kTwoSeries) +
                                  R"(param="SEL" ignore-params-outside-block-range="true")",
                              R"(<smartcomponent title="V"/>)"))
        << Error();
    Select(401, 1.0f);
    EXPECT_EQ(V().Ids(), (Ids{111, 1}));
    Select(401, 0.0f);
    EXPECT_EQ(V().Ids(), (Ids{101, 1}));
}

TEST_F(ParamBlockSelectorTest, ChildrenAreIncludedExceptTheExcludedSubtrees)
{
    // P holds A, B and C, and C holds D. Excluding C must take D out with it, although D is not
    // named and its parameter lies in a block.
    const std::string views = View("P", "Osc1Level",
                                   View("A", "Osc1Pitch") + View("B", "Osc1Shape") +
                                       View("C", "Osc1Tail", View("D", "Env1Attack")));
    ASSERT_TRUE(BuildSelector(views, std::string(kTwoSeries) + R"(param="SEL")",
                              R"(<smartcomponent title="P" include-children="true" )"
                              R"(exclude="A,C"/>)"))
        << Error();
    ASSERT_EQ(S().GetTargets().size(), 2u);
    EXPECT_EQ(S().GetTargets()[0].mView, static_cast<IViewControlled*>(&V("P")));
    EXPECT_EQ(S().GetTargets()[1].mView, static_cast<IViewControlled*>(&V("B")));
    // The middle of three items is block 1, so B goes from 103 to 108, while A and D keep their
    // ids.
    Select(401, 0.5f);
    EXPECT_EQ(V("B").Ids(), (Ids{108}));
    EXPECT_EQ(V("A").Ids(), (Ids{101}));
    EXPECT_EQ(V("D").Ids(), (Ids{200}));
}

TEST_F(ParamBlockSelectorTest, TargetsOfferingTheEnvelopeSlotHearTheUpdates)
{
    ASSERT_TRUE(BuildSelector(R"(<multisegment title="E" x="0" y="0" w="10" h="10" )"
                              R"(params="Env1Attack"/>)",
                              std::string(kTwoSeries) + R"(param="SEL")",
                              R"(<smartcomponent title="E"/>)"))
        << Error();
    // Block 2 of the Env series gives 200 + 2 × 2 = 204. No connect element names "E", so the
    // selector itself must have linked its signal to the envelope's slot.
    Select(401, 1.0f);
    auto* envelope = dynamic_cast<EnvelopeStandIn*>(mBuilder->FindRegisteredComponent("E"));
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->mUpdating, (std::vector<int>{1, 0}));
    EXPECT_EQ(envelope->Ids(), (Ids{204}));
}

TEST_F(ParamBlockSelectorTest, AnEnvelopeSlotThatCannotBeConnectedFailsTheBuild)
{
    // Env1Attack is a valid block parameter, so the slot's text argument is what gets refused. No
    // selection is needed, because the connection is tried during the build.
    ASSERT_FALSE(BuildSelector(R"(<loopablemultisegment title="E" x="0" y="0" w="10" h="10" )"
                               R"(params="Env1Attack"/>)",
                               std::string(kTwoSeries) + R"(param="SEL")",
                               R"(<smartcomponent title="E"/>)"));
    EXPECT_NE(Error().find("Cannot connect signal BlockUpdating from ParamBlockSelector to slot "
                           "UpdatingParamBlock from BasicMultiPointEnvelopEditor"),
              std::string::npos)
        << Error();
}

TEST_F(ParamBlockSelectorTest, ARebindingPastTheIdRangeIsRefusedAndLogged)
{
    // The stride from Big1Head to Big2Head is 2,000,000,000 - 10 = 1,999,999,990. ONE has a single
    // item, so item count times stride still fits a 32-bit id and the build passes.
    mModel.AddParameter(10, "Big1Head");
    mModel.AddParameter(1'999'999'999, "Big1Tail");
    mModel.AddParameter(2'000'000'000, "Big2Head");
    mModel.AddParameter(402, "ONE").mItems = {"only"};
    ASSERT_TRUE(BuildSelector(View("V", "Big1Head"),
                              R"(block-start-param="Big${BLOCK_IDX}Head" param="ONE")",
                              R"(<smartcomponent title="V"/>)"))
        << Error();
    // Called directly, because the one item of ONE cannot lead to block 2. The new id would be 10
    // + 2 × 1,999,999,990 = 3,999,999,990, above 2,147,483,647, so the entry keeps 10.
    S().SelectBlock(2);
    EXPECT_EQ(V().Ids(), (Ids{10}));
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "out of the id range"));
}

struct SelectorFailure
{
    const char* mLabel;
    const char* mViews;
    const char* mAttributes;
    const char* mTargets;
    const char* mError;
};

// Some rows lean on actions built beside the selector: R is the recorder, which is not an
// IViewControlled, and L is the view_linked action added by the test. Q names nothing in the GUI.
// In NotTheFirst the template leads to Osc1Pitch, 101, while the block begins at Osc1Level, 100.
const SelectorFailure kSelectorFailures[] = {
    {"Overlap", R"(<param-label title="V" x="0" y="0" w="9" h="9" params="Osc1Pitch"/>)",
     R"(block-start-param="Osc${BLOCK_IDX}Level,Osc${BLOCK_IDX}Level" param="SEL")",
     R"(<smartcomponent title="V"/>)",
     "S: blocks managed by the same param_block_selector can't overlap !"},
    {"ExcludeWithoutChildren",
     R"(<param-label title="V" x="0" y="0" w="9" h="9" params="Osc1Pitch"/>)",
     R"(block-start-param="Osc${BLOCK_IDX}Level" param="SEL")",
     R"(<smartcomponent title="V" exclude="A"/>)",
     "S: exclude is accepted only if include-children is true"},
    {"ChildrenOfAnAction", "", R"(block-start-param="Osc${BLOCK_IDX}Level" param="SEL")",
     R"(<action title="L" include-children="true"/>)",
     "S: include-children is not accepted on actions."},
    {"ActionNotBound", "", R"(block-start-param="Osc${BLOCK_IDX}Level" param="SEL")",
     R"(<action title="R"/>)", "S: action \"R\" is not a IViewControlled."},
    {"NoSuchAction", "", R"(block-start-param="Osc${BLOCK_IDX}Level" param="SEL")",
     R"(<action title="Q"/>)", "S: action Q not found."},
    {"NoSuchComponent", "", R"(block-start-param="Osc${BLOCK_IDX}Level" param="SEL")",
     R"(<smartcomponent title="Q"/>)", "S: smartcomponent Q not found."},
    {"NotTheFirst", "", R"(block-start-param="Osc${BLOCK_IDX}Pitch" param="SEL")", "",
     "S: block-start-param 'Osc${BLOCK_IDX}Pitch' is not the first param of the block. There's "
     "at least one parameter before: 'Osc1Level'"},
    {"NoTemplate", "", R"(param="SEL")", "",
     "S: param_block_selector needs at least one block-start-param attribute."},
    {"StartAboveEight", "",
     R"(block-start-param="Osc${BLOCK_IDX}Level" param="SEL" start-value="9")", "",
     "S: can't have a start value greater than 8 (the code needs to be changed)."},
};

class ParamBlockSelectorFailureTest : public ParamBlockSelectorTest,
                                      public ::testing::WithParamInterface<SelectorFailure>
{
};

// The block index is defined while templates are expanded, so a refused selector must also remove
// it; otherwise it would still be there for whatever is built next.
TEST_P(ParamBlockSelectorFailureTest, FailsTheBuildAndLeavesNoMacroBehind)
{
    const SelectorFailure& failure = GetParam();
    ASSERT_FALSE(BuildSelector(failure.mViews, failure.mAttributes, failure.mTargets,
                               R"(<view_linked title="L" param="CUTOFF"/>)"));
    EXPECT_NE(Error().find(failure.mError), std::string::npos) << Error();
    EXPECT_FALSE(BlockIndexDefined());
}

// Labels become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParamBlockSelectorFailureTest,
                         ::testing::ValuesIn(kSelectorFailures),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(ParamBlockSelectorTest, AnItemCountTimesTheStridePastTheIdRangeFails)
{
    // The same stride of 1,999,999,990, but SEL has three items: 3 × 1,999,999,990 = 5,999,999,970
    // is past the 32-bit range. The build itself fails, even with no target, where the single-item
    // case gets as far as the rebinding.
    mModel.AddParameter(10, "Big1Head");
    mModel.AddParameter(1'999'999'999, "Big1Tail");
    mModel.AddParameter(2'000'000'000, "Big2Head");
    ASSERT_FALSE(BuildSelector("", R"(block-start-param="Big${BLOCK_IDX}Head" param="SEL")", ""));
    EXPECT_NE(Error().find("S: Block size is way too big, there must be a problem in the "
                           "parameters you gave."),
              std::string::npos)
        << Error();
}
} // namespace
} // namespace Kestavo::UiActionsTest
