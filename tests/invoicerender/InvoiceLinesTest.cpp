/*
 * Builds the line items of small jobs and compares them, as flat text, with the lines expected. A
 * case's lambda fills the job, and its flags say which columns and extras the template shows;
 * buildLines puts the flags into the template, runs InvoiceLineBuilder and turns the result into
 * strings through describe. The job data is written, and that write closed, before the builder
 * runs. Two further tests check which lines reach the measuring callback, and that the last line
 * agrees with the total cost token.
 */
#include "InvoiceFixture.h"
#include "invoicerender/InvoiceLineBuilder.h"
#include "invoicerender/PlaceholderReplacement.h"
#include "model/JobTimingItem.h"

namespace tessary::test {
namespace {

constexpr double day = 24 * 3600.0;
// Noon UTC keeps the calendar day at 2 June in time zones from twelve hours behind to just under
// twelve ahead.
const Date june2 = Date(1'748'865'600); // 2025-06-02 12:00 UTC

// A case names only the flags it changes, in the order declared here, as designated initializers
// require. Per-line tax is the one switch that starts off.
struct Flags {
    bool headings = true, startDate = true, endDate = true, hours = true, cost = true, perLineTax = false,
         notes = true, hoursTotal = true;
};

QString describe(const InvoiceLineItem& line)
{
    // Indexed by the enum's numeric value, so the names must keep the order of the line types; a
    // type inserted in the middle would mislabel those after it.
    static const char* names[] = {"header", "jobItem", "section", "note", "subTotal", "tax", "total"};
    QStringList fields{QString::fromLatin1(names[static_cast<int>(line.type)]), line.description, line.date,
                       line.startDate, line.endDate, line.hours, line.cost, line.tax};
    // Trailing blanks are dropped to keep the expected strings short. Type and description stay
    // even when the description is empty.
    while (fields.size() > 2 && fields.back().isEmpty())
        fields.removeLast();
    return fields.join(QLatin1Char('|'));
}

// Declared ahead because LinesCase takes the fixture by reference, while the fixture has LinesCase
// as its parameter type.
class InvoiceLinesTest;
struct LinesCase {
    const char* name;
    Flags flags;
    std::function<void(InvoiceLinesTest&)> fill; // inside a write
    std::vector<QString> expected;
};

// The using declarations make the fixture's helpers public here, because the case lambdas and
// addSpanning stand outside the class and could not call protected members.
class InvoiceLinesTest : public InvoiceFixture, public ::testing::WithParamInterface<LinesCase> {
public:
    using InvoiceFixture::addFixed;
    using InvoiceFixture::addItem;
    using InvoiceFixture::addSection;
    using InvoiceFixture::addTimed;
    using InvoiceFixture::useTax;
    std::shared_ptr<Client> client() { return m_client; }
    db::Database& database() { return *m_db; }

protected:
    // Returns the described lines of the job under the given flags. When measured is given, it
    // also receives the text each line had at the moment the builder passed it to the callback,
    // which may differ from the text finally returned.
    std::vector<QString> buildLines(const Flags& flags, std::vector<QString>* measured = nullptr)
    {
        // The flags are stored before the builder and the captions are made, as both read the
        // template.
        write([&] {
            m_template->setShowSectionHeadings(flags.headings);
            m_template->setShowStartDate(flags.startDate);
            m_template->setShowEndDate(flags.endDate);
            m_template->setShowHoursColumn(flags.hours);
            m_template->setShowCostColumn(flags.cost);
            m_template->setShowPerLineTax(flags.perLineTax);
            m_template->setShowNotes(flags.notes);
            m_template->setShowHoursTotal(flags.hoursTotal);
        });
        InvoiceLineBuilder builder(*m_template, *m_client, InvoiceCaptions::of(*m_template, *m_job));
        std::vector<QString> out;
        // The text is copied inside the callback, since the builder may still change the line
        // afterwards.
        for (const auto& line : builder.build(*m_job, [&](const InvoiceLineItem& line) {
                 if (measured)
                     measured->push_back(describe(line));
             }))
            out.push_back(describe(*line));
        return out;
    }
};

// A two-day stretch from 2 June, so that start and end dates differ.
std::shared_ptr<JobItem> addSpanning(InvoiceLinesTest& t, JobItemSection& section, const QString& title)
{
    // Starts with no time of its own; the 48 hours come from the timing item below.
    auto item = t.addTimed(section, title, 0);
    auto timing = JobTimingItem::create(*item, 0, t.database());
    timing->setStartDate(june2);
    timing->setDuration(2 * day);
    // Called last, once the timing has both its start and its duration. Noon on 2 June plus 2 × 24
    // hours gives the end date 6/4/25, and 48 hours at $60 make the $2,880.00 the cases expect.
    item->updateFromTimingItems();
    return item;
}

// The header carries all captions whatever the flags are, so cases with hidden columns expect this
// same string.
const QString header = QStringLiteral("header|Website|Date|Start Date|End Date|Hrs / Qty|Amount|Tax");

TEST_P(InvoiceLinesTest, BuildsTheLinesInOrderWithEveryText)
{
    const LinesCase& c = GetParam();
    // The write ends here, before buildLines opens its own for the flags.
    write([&] { c.fill(*this); });
    EXPECT_EQ(buildLines(c.flags), c.expected);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. Hiding the hours or cost column empties those fields on item lines only: the total
// line still shows its amount, and its hours too unless hoursTotal is off. With one of the two
// date columns shown, the start date moves to the single date field, whichever of the two it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvoiceLinesTest,
    ::testing::Values(
        LinesCase{"NoSections", {}, [](InvoiceLinesTest&) {}, {header, "total|Total||||0:00|$0.00"}},
        LinesCase{"NoSectionsWithTaxes",
                  {},
                  [](InvoiceLinesTest& t) { t.useTax(1, "GST", "10"); },
                  {header, "total|Total Before Tax||||0:00|$0.00", "tax|GST|||||$0.00", "total|Total|||||$0.00"}},
        LinesCase{"OneSectionHasNoHeadingOrSubtotal",
                  {},
                  [](InvoiceLinesTest& t) {
                      auto s = t.addSection("Only");
                      // The title is trimmed to "Design", while the note keeps its leading blanks.
                      addSpanning(t, *s, "  Design\n")->setNote("  Called twice");
                  },
                  {header, "jobItem|Design||6/2/25|6/4/25|48:00|$2,880.00", "note|  Called twice",
                   "total|Total||||48:00|$2,880.00"}},
        LinesCase{"EmptyFirstSectionLendsTheHeaderTheSecondTitle",
                  {},
                  [](InvoiceLinesTest& t) {
                      // A section without items adds no lines, not even a subtotal. It still
                      // counts as a section, so "Build" gets the subtotal that a lone section goes
                      // without.
                      t.addSection("Empty");
                      auto s = t.addSection("Build");
                      t.addFixed(*s, "Setup", "100");
                  },
                  {"header|Build|Date|Start Date|End Date|Hrs / Qty|Amount|Tax", "jobItem|Setup||6/15/25|6/15/25||$100.00",
                   "subTotal|||||0:00|$100.00", "total|Total||||0:00|$100.00"}},
        LinesCase{"AllExcludedFirstSectionStillHasItems",
                  {},
                  [](InvoiceLinesTest& t) {
                      auto first = t.addSection("First");
                      // An excluded item yields no line, yet its section does not count as empty:
                      // the header keeps its own title and a zero subtotal appears.
                      t.addFixed(*first, "Left out", "5")->setIncluded(false);
                      auto second = t.addSection("Second");
                      t.addFixed(*second, "Kept", "7");
                  },
                  {header, "subTotal|||||0:00|$0.00", "section|Second", "jobItem|Kept||6/15/25|6/15/25||$7.00",
                   "subTotal|||||0:00|$7.00", "total|Total||||0:00|$7.00"}},
        LinesCase{"HeadingsOffUsesTheDescriptionCaption",
                  {.headings = false, .startDate = false, .endDate = false, .hours = false, .cost = false},
                  [](InvoiceLinesTest& t) { t.addFixed(*t.addSection("S"), "Fee", "1"); },
                  {"header|Description|Date|Start Date|End Date|Hrs / Qty|Amount|Tax", "jobItem|Fee",
                   "total|Total||||0:00|$1.00"}},
        LinesCase{"HoursColumnByTaskType",
                  {.startDate = false, .endDate = false, .cost = false},
                  [](InvoiceLinesTest& t) {
                      // Only time counts towards the hours total, so quantities and distances
                      // leave it at 1:30. The amount is 90.00 for the hour and a half plus 1.00
                      // for the fixed item; the other items have no price set and add nothing.
                      auto s = t.addSection("S");
                      auto unit = t.addItem(*s, "Units");
                      unit->setTaskType(JobItemTaskType::quantity);
                      unit->setQuantity(3);
                      auto named = t.addItem(*s, "Named units");
                      named->setTaskType(JobItemTaskType::quantity);
                      named->setQuantity(2.5);
                      named->setUnitName("pcs");
                      auto km = t.addItem(*s, "Drive");
                      km->setTaskType(JobItemTaskType::mileage);
                      km->setMileageDistance(12.5);
                      km->setMileageUnit(true);
                      auto mi = t.addItem(*s, "Ride");
                      mi->setTaskType(JobItemTaskType::mileage);
                      // A large distance must print in full as 100000.0, not in exponent form.
                      mi->setMileageDistance(100000);
                      mi->setMileageUnit(false);
                      t.addFixed(*s, "Fixed", "1");
                      auto deduction = t.addItem(*s, "Discount");
                      deduction->setTaskType(JobItemTaskType::fixedDeduction);
                      t.addTimed(*s, "Talk", 5400);
                  },
                  {header, "jobItem|Units||||3.0", "jobItem|Named units||||2.5 pcs", "jobItem|Drive||||12.5 km",
                   "jobItem|Ride||||100000.0 mi", "jobItem|Fixed", "jobItem|Discount", "jobItem|Talk||||1:30",
                   "total|Total||||1:30|$91.00"}},
        LinesCase{"OnlyTheEndDateShowsTheStartDateInOneColumn",
                  {.startDate = false, .hours = false, .cost = false},
                  [](InvoiceLinesTest& t) { addSpanning(t, *t.addSection("S"), "Work"); },
                  {header, "jobItem|Work|6/2/25", "total|Total||||48:00|$2,880.00"}},
        LinesCase{"OnlyTheStartDate",
                  {.endDate = false, .hours = false, .cost = false},
                  [](InvoiceLinesTest& t) { addSpanning(t, *t.addSection("S"), "Work"); },
                  {header, "jobItem|Work|6/2/25", "total|Total||||48:00|$2,880.00"}},
        LinesCase{"NotesBlankOrOff",
                  {.startDate = false, .endDate = false, .hours = false, .cost = false},
                  [](InvoiceLinesTest& t) {
                      auto s = t.addSection("S");
                      // A note of nothing but white space gives no line; the next one has text and
                      // is kept as it stands, line break included.
                      t.addFixed(*s, "Blank note", "1")->setNote(" \n\t ");
                      t.addFixed(*s, "Kept note", "1")->setNote("\nsecond line ");
                  },
                  {header, "jobItem|Blank note", "jobItem|Kept note", "note|\nsecond line ",
                   "total|Total||||0:00|$2.00"}},
        LinesCase{"NotesOff",
                  {.startDate = false, .endDate = false, .hours = false, .cost = false, .notes = false},
                  [](InvoiceLinesTest& t) { t.addFixed(*t.addSection("S"), "Fee", "1")->setNote("hidden"); },
                  {header, "jobItem|Fee", "total|Total||||0:00|$1.00"}},
        LinesCase{"HourTotalsOff",
                  {.startDate = false, .endDate = false, .cost = false, .hoursTotal = false},
                  [](InvoiceLinesTest& t) {
                      // With a tax the summary grows to three kinds of line: 60.00 + 30.00 = 90.00
                      // before tax, 10 % of it is 9.00, and the total is 99.00. Item lines keep
                      // their hours; only the subtotals and totals lose them.
                      t.useTax(1, "GST", "10");
                      t.addTimed(*t.addSection("A"), "One", 3600);
                      t.addTimed(*t.addSection("B"), "Two", 1800);
                  },
                  {header, "jobItem|One||||1:00", "subTotal||||||$60.00", "section|B", "jobItem|Two||||0:30",
                   "subTotal||||||$30.00", "total|Total Before Tax|||||$90.00", "tax|GST|||||$9.00",
                   "total|Total|||||$99.00"}},
        LinesCase{"BankersRoundingAndCumulativeTaxes",
                  {.startDate = false, .endDate = false, .hours = false, .perLineTax = true},
                  [](InvoiceLinesTest& t) {
                      t.useTax(1, "GST", "10");
                      // The last argument makes this tax cumulative, charged on top of the one
                      // before it.
                      t.useTax(2, "PST", "5", true);
                      auto s = t.addSection("S");
                      // An exact half cent goes to the even neighbour, so 1.025 becomes 1.02 where
                      // rounding up would give 1.03. The line's tax is 1.02 + 0.56 = 1.58, and the
                      // grand total 14.25 + 1.02 + 0.76 = 16.03.
                      t.addFixed(*s, "Taxed", "10.25")->setTaxable(true);
                      t.addFixed(*s, "Untaxed", "4")->setTaxable(false);
                  },
                  // 10.25 × 10 % = 1.025 → 1.02; (10.25 + 1.02) × 5 % = 0.5635 → 0.56 on the line;
                  // in the summary the cumulative base is 14.25 + 1.02.
                  {header, "jobItem|Taxed|||||$10.25|$1.58", "jobItem|Untaxed|||||$4.00|$0.00",
                   "total|Total Before Tax||||0:00|$14.25", "tax|GST|||||$1.02", "tax|PST|||||$0.76",
                   "total|Total|||||$16.03"}},
        LinesCase{"DecimalHoursClient",
                  {.startDate = false, .endDate = false, .cost = false},
                  [](InvoiceLinesTest& t) {
                      // The format belongs to the client and governs item and total alike: 5400
                      // seconds read 1.50 instead of 1:30.
                      t.client()->setInvoiceTimeDisplayFormat(InvoiceTimeDisplayFormat::decimalHours);
                      t.addTimed(*t.addSection("S"), "Talk", 5400);
                  },
                  {header, "jobItem|Talk||||1.50", "total|Total||||1.50|$90.00"}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// A separate suite for plain TEST_F tests, which keeps them out of the parameterized one while
// sharing its helpers.
class InvoiceLinesChecks : public InvoiceLinesTest {};

TEST_F(InvoiceLinesChecks, EveryLineButNotesIsMeasuredWithTheHeaderCaptionItHadThen)
{
    write([&] {
        // The empty section makes the header change its title during the build, after it has been
        // measured.
        addSection("Empty");
        addFixed(*addSection("Build"), "Setup", "1")->setNote("note");
        addSection("Third");
    });
    std::vector<QString> measured;
    const auto lines = buildLines({}, &measured);
    EXPECT_TRUE(lines.front().startsWith("header|Build|"));
    ASSERT_FALSE(measured.empty());
    EXPECT_TRUE(measured.front().startsWith("header|Website|"));
    // The job has a single note, so exactly one line is missing from the measured ones.
    EXPECT_EQ(measured.size(), lines.size() - 1);
    for (const QString& line : measured)
        EXPECT_FALSE(line.startsWith("note"));
}

TEST_F(InvoiceLinesChecks, TotalCostTokenEqualsTheFinalTotalLine)
{
    write([&] {
        useTax(1, "GST", "7.5");
        useTax(2, "PST", "9.975", true);
        useTax(3, "Levy", "1.25", false);
        auto s = addSection("S");
        // 3725 seconds at $60 an hour is 62.0833… dollars. The fraction of a cent, together with
        // the uneven tax rates, would expose two calculations that round at different steps.
        addTimed(*s, "Talk", 3725)->setTaxable(true);
        addFixed(*s, "Kit", "19.99")->setTaxable(false);
        addFixed(*s, "Box", "0.05")->setTaxable(true);
    });
    const auto lines = buildLines({});
    const QString total = replacementText("<#Total Cost#>", *m_invoice, 1, 1);
    // With taxes present the last line has no hours, hence five bars before the amount.
    EXPECT_EQ(lines.back(), "total|Total|||||" + total);
}

} // namespace
} // namespace tessary::test
