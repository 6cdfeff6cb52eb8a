/*
 * Checks how an invoice's line items are given column widths and divided into pages. Table-driven
 * cases pin the bounds at which a column is taken or a page is full, and a randomised run checks
 * rules that hold between the fitted widths. The later tests drive a pagination object in its
 * working order: measure the lines' texts, fit the columns to the element's width, place the
 * lines, reserve the footer's space, then read the pages. Fitting comes before placing because a
 * line's height depends on the description width it wraps at.
 */
#include "invoicerender/InvoicePagination.h"
#include "invoicerender/InvoiceText.h"
#include <QFont>
#include <gtest/gtest.h>
#include <random>

namespace tessary {
namespace {

// Fonts of one family that differ in weight or size, so that measuring in the wrong style can give
// a different result. Each call builds equal fonts, so a test can hand one set to the pagination
// and work out its expected values with another.
MeasuringStyles styles()
{
    QFont regular(QStringLiteral("Helvetica"));
    regular.setPointSizeF(10);
    QFont bold = regular;
    bold.setBold(true);
    QFont note = regular;
    note.setPointSizeF(9);
    // Filled by position, so the order must match the declaration; swapped fonts would still
    // compile.
    return {bold, regular, note};
}

// A zero height suits lines that placeLine will measure itself; placeMeasuredLine takes the height
// given here as it stands.
std::shared_ptr<InvoiceLineItem> lineOf(InvoiceLineType type, QString description, int64_t height = 0)
{
    auto line = std::make_shared<InvoiceLineItem>();
    line->type = type;
    line->description = std::move(description);
    line->height = height;
    return line;
}

// The measured widths are what the texts ask for, the expected ones what the fit grants. A zero in
// the expected widths means the column was refused or is not shown.
struct FitCase {
    const char* name;
    int64_t elementWidth;
    ShownColumns shown;
    ColumnWidths measured;
    ColumnWidths expected;
};

// Minimum description 100 throughout.
class ColumnFitTest : public ::testing::TestWithParam<FitCase> {};

// The zeros are compared too, so a column taken where it should be refused fails as surely as a
// wrong description width.
TEST_P(ColumnFitTest, TakesOrRefusesEachColumnAtItsBound)
{
    const FitCase& c = GetParam();
    const ColumnWidths fitted = InvoicePagination::fit(c.elementWidth, 100, c.measured, c.shown);
    EXPECT_EQ(fitted.cost, c.expected.cost);
    EXPECT_EQ(fitted.hours, c.expected.hours);
    EXPECT_EQ(fitted.date, c.expected.date);
    EXPECT_EQ(fitted.startDate, c.expected.startDate);
    EXPECT_EQ(fitted.endDate, c.expected.endDate);
    EXPECT_EQ(fitted.tax, c.expected.tax);
    EXPECT_EQ(fitted.description, c.expected.description);
}

constexpr ShownColumns costOnly{.cost = true};
constexpr ShownColumns costAndHours{.hours = true, .cost = true};
constexpr ShownColumns costAndTax{.cost = true, .perLineTax = true};
constexpr ShownColumns bothDates{.startDate = true, .endDate = true, .cost = true};
// With the end date shown but not the start, the fit uses the single date width: 1000 − 60 − 70 −
// 10 = 860 is left for the description.
constexpr ShownColumns endDateOnly{.endDate = true, .cost = true};

// The bound for hours is stricter than what is deducted. At 210 cost leaves 150, and 150 − 30 − 10
// − 10 is exactly 100, yet the description keeps 150 − 30 − 10 = 110. At 269 cost and start leave
// 159, and 159 − 40 − 10 − 20 = 89 refuses the end date. A start of 500 does not fit into 540, and
// the end date is then refused too, although its own 10 would fit.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ColumnFitTest,
    ::testing::Values(
        // Cost: w − 50 − 10 ≥ 100.
        FitCase{"CostTakenAtBound", 160, costOnly, {.cost = 50}, {.cost = 50, .description = 100}},
        FitCase{"CostRefusedBelow", 159, costOnly, {.cost = 50}, {.description = 159}},
        // Hours after cost: (w − 60) − 30 − 10 − 10·1 ≥ 100.
        FitCase{"HoursTakenAtBound", 210, costAndHours, {.hours = 30, .cost = 50},
                {.hours = 30, .cost = 50, .description = 110}},
        FitCase{"HoursRefusedBelow", 209, costAndHours, {.hours = 30, .cost = 50},
                {.cost = 50, .description = 149}},
        // Tax after cost, without its own gap: (w − 60) − 20 − 10·1 ≥ 100.
        FitCase{"TaxTakenAtBound", 190, costAndTax, {.cost = 50, .tax = 20},
                {.cost = 50, .tax = 20, .description = 100}},
        FitCase{"TaxRefusedBelow", 189, costAndTax, {.cost = 50, .tax = 20}, {.cost = 50, .description = 129}},
        FitCase{"TaxNeverWithoutCost", 1000, ShownColumns{.perLineTax = true}, {.cost = 50, .tax = 20},
                {.description = 1000}},
        FitCase{"TaxNotWhenCostRefused", 150, costAndTax, {.cost = 50, .tax = 1}, {.description = 150}},
        // Start after cost: (w − 60) − 40 − 10 − 10 ≥ 100; end after start: (w − 110) − 40 − 10 − 20 ≥ 100.
        FitCase{"StartTakenEndRefused", 269, bothDates, {.startDate = 40, .endDate = 40, .cost = 50},
                {.startDate = 40, .cost = 50, .description = 159}},
        FitCase{"StartAndEndTaken", 280, bothDates, {.startDate = 40, .endDate = 40, .cost = 50},
                {.startDate = 40, .endDate = 40, .cost = 50, .description = 120}},
        FitCase{"EndNeverWithoutStart", 600, bothDates, {.startDate = 500, .endDate = 10, .cost = 50},
                {.cost = 50, .description = 540}},
        FitCase{"OneDateColumnWhenOnlyTheEndIsShown", 1000, endDateOnly, {.date = 70, .cost = 50},
                {.date = 70, .cost = 50, .description = 860}},
        FitCase{"NarrowElementKeepsOnlyTheDescription", 105, costAndHours, {.hours = 1, .cost = 1},
                {.description = 105}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Rules that hold whatever the widths: the single date excludes the start and end pair, the end
// needs the start, and tax needs cost.
TEST(ColumnFitInvariants, HoldOverRandomWidths)
{
    // The fixed seed makes a failure repeatable with the same standard library, and the traced
    // round number tells which draw failed.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int64_t> width(1, 300); // every shown column has a caption
    std::bernoulli_distribution coin(0.5);
    for (int round = 0; round < 2000; ++round) {
        const ShownColumns shown{coin(random), coin(random), coin(random), coin(random), coin(random)};
        // Braced lists are evaluated left to right, so the draws land on the fields in a fixed
        // order. The description is a result of the fit and is left at its default.
        const ColumnWidths measured{width(random), width(random), width(random), width(random), width(random),
                                    width(random)};
        // Elements are 3 to 900 wide against columns and a minimum of 1 to 300, so some rounds
        // refuse columns and others have room for several.
        const int64_t elementWidth = width(random) * 3;
        const int64_t minimum = width(random);
        const ColumnWidths f = InvoicePagination::fit(elementWidth, minimum, measured, shown);
        SCOPED_TRACE(round);
        // Measured widths are at least 1, so a fitted width of 0 can only mean that the column was
        // not taken.
        EXPECT_FALSE(f.date > 0 && (f.startDate > 0 || f.endDate > 0));
        EXPECT_FALSE(f.endDate > 0 && f.startDate == 0);
        EXPECT_FALSE(f.tax > 0 && f.cost == 0);
        int64_t used = 0;
        // Each taken column costs its width plus a gap of 10, tax included.
        for (int64_t column : {f.date, f.startDate, f.endDate, f.hours, f.cost, f.tax})
            if (column > 0)
                used += column + 10;
        EXPECT_EQ(f.description, elementWidth - used);
        // With no column taken the description gets the whole element, which may itself be
        // narrower than the minimum, so the bound is checked only after a column was taken.
        if (used > 0) {
            EXPECT_GE(f.description, minimum);
        }
    }
}

// The capacities stand in the order first, normal, last and only page. An empty inner list in the
// expected pages is a page without lines.
struct PageCase {
    const char* name;
    PageCapacities capacities;
    std::vector<int64_t> heights;
    int64_t footerHeight;
    std::vector<std::vector<int64_t>> pages;
};

class PageDivisionTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageDivisionTest, DividesGivenHeights)
{
    const PageCase& c = GetParam();
    // No columns need fitting here, because the heights are given and not measured.
    InvoicePagination pagination(styles(), {}, c.capacities, 0, {});
    for (int64_t height : c.heights)
        pagination.placeMeasuredLine(lineOf(InvoiceLineType::jobItem, {}, height));
    // Comes after the last line, because the need for an extra page depends on what the final page
    // already holds.
    pagination.reserveFooterSpace(c.footerHeight);
    std::vector<std::vector<int64_t>> pages;
    for (const auto& page : pagination.pages()) {
        pages.emplace_back();
        for (const auto& line : page->items)
            pages.back().push_back(line->height);
    }
    EXPECT_EQ(pages, c.pages);
}

// A line moves on only when it would pass the capacity: 40 + 60 = 100 stays, and the next 1 starts
// a page. A line taller than a normal page is still placed, alone. For the footer, 40 + 40 = 80
// passes 70 and adds a page. Capacities of 80, 100, 70 and 50 tell the last two apart: 30 + 30 on
// a single page is held against 50 and passes it, while 40 + 20 on a second page is held against
// 70 and fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageDivisionTest,
    ::testing::Values(
        PageCase{"FillsPagesInOrder", {100, 100, 100}, {40, 40, 40, 60, 1}, 0, {{40, 40}, {40, 60}, {1}}},
        PageCase{"ExactFitStaysOnThePage", {100, 100, 100}, {50, 50, 1}, 0, {{50, 50}, {1}}},
        PageCase{"TallLineSitsAlone", {100, 100, 100}, {30, 150, 30}, 0, {{30}, {150}, {30}}},
        PageCase{"TallHeaderLeavesTheFirstPageEmpty", {20, 100, 100}, {50, 30}, 0, {{}, {50, 30}}},
        PageCase{"FooterAddsOneEmptyPage", {100, 100, 70, 70}, {40, 40}, 30, {{40, 40}, {}}},
        PageCase{"OnlyOneFooterPageForTallLines", {100, 100, 10, 10}, {90}, 90, {{90}, {}}},
        PageCase{"NoFooterPageAtFooterHeightZero", {100, 100, 70, 70}, {40, 40}, 0, {{40, 40}}},
        PageCase{"NoFooterPageWhenTheLinesLeaveRoom", {100, 100, 70, 70}, {40, 30}, 30, {{40, 30}}},
        // A header of 20 and a footer of 30 leave a single page 50: its lines below the header
        // would reach 10 into the footer's space.
        PageCase{"ASinglePageKeepsTheHeaderAndTheFooter", {80, 100, 70, 50}, {30, 30}, 30, {{30, 30}, {}}},
        PageCase{"ASinglePageWithRoomForBoth", {80, 100, 70, 50}, {30, 20}, 30, {{30, 20}}},
        PageCase{"ALaterLastPageKeepsTheFooterAlone", {80, 100, 70, 50}, {50, 40, 20}, 30, {{50}, {40, 20}}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// With 100.5, 150 and 20, first is |100.5 − 150| = 49.5, raised to 50, and only is |100.5 − 150 −
// 20| = 69.5, raised to 70. The sign is dropped after both subtractions; dropping it after the
// first would give |49.5 − 20| = 29.5 and so 30.
TEST(PageCapacities, DifferencesAreTakenPositiveAndRoundedUp)
{
    const PageCapacities c = PageCapacities::of(100.5, 150, 20);
    EXPECT_EQ(c.first, 50);
    EXPECT_EQ(c.normal, 101);
    EXPECT_EQ(c.last, 81);
    EXPECT_EQ(c.only, 70);
    EXPECT_EQ(PageCapacities::of(100, 20, 30).only, 50);
}

TEST(InvoicePagination, EveryPageCarriesTheSameWidthsAlsoTheFooterPage)
{
    InvoicePagination pagination(styles(), ShownColumns{.cost = true}, {40, 40, 10}, 0, {QStringLiteral("Total")});
    auto amount = lineOf(InvoiceLineType::total, QStringLiteral("Total"));
    amount->cost = QStringLiteral("$1,234.56");
    pagination.measureColumns(*amount);
    const ColumnWidths fitted = pagination.fitColumns(300);
    // The last page has room for 10, less than the height of a placed line, so the footer needs a
    // page of its own after these.
    for (int i = 0; i < 3; ++i)
        pagination.placeLine(lineOf(InvoiceLineType::jobItem, QStringLiteral("Work")));
    pagination.reserveFooterSpace(30);
    const auto pages = pagination.finishedPages();
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(pages.back()->items.empty());
    for (const auto& page : pages) {
        EXPECT_EQ(page->descriptionWidth, fitted.description);
        EXPECT_EQ(page->costWidth, InvoiceText::width(amount->cost, styles().bold));
        EXPECT_EQ(page->descriptionWidth + page->costWidth + 10, 300);
    }
}

// The same letters in bold must win over the regular ones, which shows that each line is measured
// in its own style and the larger width is kept.
TEST(InvoicePagination, ColumnsTakeTheWidestTextInItsLineStyleAndNotesAreNotMeasured)
{
    InvoicePagination pagination(styles(), ShownColumns{.hours = true, .cost = true}, {100, 100, 100}, 0, {});
    auto item = lineOf(InvoiceLineType::jobItem, QStringLiteral("Work"));
    item->cost = QStringLiteral("mmmmmm");
    item->hours = QStringLiteral("W");
    auto total = lineOf(InvoiceLineType::total, QStringLiteral("Total"));
    total->cost = QStringLiteral("mmmmmm");
    auto note = lineOf(InvoiceLineType::note, QStringLiteral("note"));
    note->hours = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWW");
    for (const auto& line : {item, total, note})
        pagination.measureColumns(*line);
    EXPECT_EQ(pagination.measuredWidths().cost, InvoiceText::width(total->cost, styles().bold));
    // Guards the check above: if bold and regular came out equally wide, that check could not tell
    // the styles apart.
    EXPECT_GT(pagination.measuredWidths().cost, InvoiceText::width(item->cost, styles().regular));
    EXPECT_EQ(pagination.measuredWidths().hours, InvoiceText::width(item->hours, styles().regular));
}

TEST(InvoicePagination, LineHeightsAtTheDescriptionWidth)
{
    InvoicePagination pagination(styles(), {}, {1000, 1000, 1000}, 4, {});
    // Sets the width the lines wrap at. With no columns shown the description keeps all 200, and a
    // note gets 200 − 20 = 180.
    pagination.fitColumns(200);
    const QString longText = QStringLiteral("a note long enough to wrap differently when it is twenty points narrower "
                                            "than the description column beside it, over several lines of text");
    // Notes wrap 20 points narrower, in their own font.
    EXPECT_EQ(pagination.lineHeight(*lineOf(InvoiceLineType::note, longText)),
              InvoiceText::height(longText, styles().note, 180) + 14);
    EXPECT_EQ(pagination.lineHeight(*lineOf(InvoiceLineType::jobItem, longText)),
              InvoiceText::height(longText, styles().regular, 200) + 14);
    // A subtotal has no description: one bold line plus the spacing term.
    EXPECT_EQ(pagination.lineHeight(*lineOf(InvoiceLineType::subTotal, {})),
              InvoiceText::height(QStringLiteral("A"), styles().bold, 200) + 14);
}

// The pagination shares the line with its caller and does not copy it, so the height written while
// placing is seen through the caller's pointer.
TEST(InvoicePagination, PlacedLineIsTheSameObjectInTheListAndOnThePage)
{
    InvoicePagination pagination(styles(), {}, {1000, 1000, 1000}, 0, {});
    pagination.fitColumns(200);
    auto line = lineOf(InvoiceLineType::jobItem, QStringLiteral("Work"));
    pagination.placeLine(line);
    EXPECT_GT(line->height, 10);
    EXPECT_EQ(pagination.pages().front()->items.front().get(), line.get());
}

// The helper lineOf sets the type, description and height, and counts on the other texts starting
// empty.
TEST(InvoiceLineTypes, NewLinesAndPagesAreEmpty)
{
    const InvoiceLineItem line;
    EXPECT_EQ(line.type, InvoiceLineType::jobItem);
    EXPECT_TRUE(line.description.isEmpty() && line.cost.isEmpty() && line.tax.isEmpty());
    EXPECT_EQ(line.height, 0);
    const InvoiceMetrics page;
    EXPECT_TRUE(page.items.empty());
    EXPECT_EQ(page.descriptionWidth + page.costWidth + page.taxWidth + page.dateWidth, 0);
}

} // namespace
} // namespace tessary
