/*
 * Runs the invoice layout on small models and checks both its result and its effect on the
 * database. One group looks at the geometry: lines shared out over pages, column widths that fill
 * the element, and heights that fit. The other looks at the template an invoice without one is
 * given: the write this takes, when observers hear of it, and the cases where the layout stops as
 * unchanged. Observer calls arrive through the main queue, so the tests drain it before counting
 * them.
 */
#include "InvoiceFixture.h"
#include "invoicerender/InvoiceLayout.h"
#include "invoicerender/InvoiceText.h"
#include "platform/MainQueue.h"

namespace tessary::test {
namespace {

class InvoiceLayoutTest : public InvoiceFixture {
protected:
    // One section of timed items of an hour each, every one with a note.
    void fillJob(int items)
    {
        write([&] {
            auto section = addSection(QStringLiteral("Work"));
            for (int i = 0; i < items; ++i)
                addTimed(*section, QStringLiteral("Item %1").arg(i), 3600)->setNote(QStringLiteral("note %1").arg(i));
        });
    }
};

TEST_F(InvoiceLayoutTest, LaysOutPagesWithSharedLinesAndWidths)
{
    fillJob(60);
    const InvoiceLayoutResult result = InvoiceLayout::run(m_invoice);
    ASSERT_EQ(result.stop, InvoiceLayoutStop::laidOut);
    EXPECT_EQ(m_invoice->invoiceTemplate(), m_template);
    ASSERT_GT(result.pages.size(), 1u);
    // Runs on across the pages. Comparing pointers against result.lines, and the final count
    // against its size, shows that the pages hold the very same line objects in order, with none
    // dropped or repeated.
    size_t placed = 0;
    auto element = m_template->jobItemsElement();
    for (const auto& page : result.pages) {
        EXPECT_EQ(page->descriptionWidth, result.pages.front()->descriptionWidth);
        EXPECT_EQ(page->costWidth, result.pages.front()->costWidth);
        // Each column that is present takes its width plus a gap of 10, and the description takes
        // the rest. For an element 470 wide with hours 60 and cost 90, the description is 300: 300
        // + 70 + 100 = 470.
        int64_t used = page->descriptionWidth;
        for (int64_t w : {page->dateWidth, page->startDateWidth, page->endDateWidth, page->hoursWidth,
                          page->costWidth, page->taxWidth})
            if (w > 0)
                used += w + 10;
        EXPECT_EQ(used, element->w());
        int64_t height = 0;
        for (const auto& line : page->items) {
            EXPECT_EQ(line.get(), result.lines[placed++].get());
            height += line->height;
        }
        EXPECT_LE(height, element->h());
    }
    EXPECT_EQ(placed, result.lines.size());
    EXPECT_GT(result.pages.front()->costWidth, 0);
}

TEST_F(InvoiceLayoutTest, LaterSectionTitleInTheHeaderDoesNotWidenTheMinimum)
{
    const QString longTitle = QString(QStringLiteral("Very long section title ")).repeated(12);
    write([&] {
        // A section without items yields no line, so the long title of the second section becomes
        // the first line, as checked below.
        addSection(QStringLiteral("Empty"));
        addFixed(*addSection(longTitle), QStringLiteral("Fee"), "10");
    });
    const InvoiceLayoutResult result = InvoiceLayout::run(m_invoice);
    ASSERT_EQ(result.stop, InvoiceLayoutStop::laidOut);
    EXPECT_EQ(result.lines.front()->description, longTitle);
    // Measured against the whole width, the title would have left no room for the amounts.
    ASSERT_GT(InvoiceText::width(longTitle, m_template->jobItemsElement()->boldFont()),
              m_template->jobItemsElement()->w());
    EXPECT_GT(result.pages.front()->costWidth, 0);
}

TEST_F(InvoiceLayoutTest, DefaultTemplateInsideTheCallersWriteCommitsNothingOfItsOwn)
{
    int commits = 0;
    auto token = m_db->observe([&] { ++commits; });
    write([&] {
        m_invoice->setPoNumber(QStringLiteral("PO-1"));
        EXPECT_EQ(InvoiceLayout::run(m_invoice).stop, InvoiceLayoutStop::laidOut);
        EXPECT_TRUE(m_db->isInWriteTransaction());
    });
    MainQueue::drain();
    // The single commit is the caller's own write; the template assigned during the layout went
    // into it.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(m_invoice->invoiceTemplate(), m_template);
}

TEST_F(InvoiceLayoutTest, DefaultTemplateOutsideAWriteIsOneWriteThatObserversHearLater)
{
    int commits = 0;
    auto databaseToken = m_db->observe([&] { ++commits; });
    int templateChanges = 0;
    auto invoiceToken = m_invoice->observe([&](const db::ObjectChange& change) {
        if (change.hasProperty(QStringLiteral("invoiceTemplate")))
            ++templateChanges;
    });
    // Delivers whatever was queued earlier, so that the changes counted later come from the
    // layout.
    MainQueue::drain();
    EXPECT_EQ(InvoiceLayout::run(m_invoice).stop, InvoiceLayoutStop::laidOut);
    EXPECT_FALSE(m_db->isInWriteTransaction());
    // The write is already finished here, but the observer has not been called yet; it hears of
    // the change at the next drain.
    EXPECT_EQ(templateChanges, 0);
    MainQueue::drain();
    EXPECT_EQ(templateChanges, 1);
    EXPECT_EQ(commits, 1);

    // With a template in place, a second run writes nothing.
    EXPECT_EQ(InvoiceLayout::run(m_invoice).stop, InvoiceLayoutStop::laidOut);
    MainQueue::drain();
    EXPECT_EQ(commits, 1);
}

TEST_F(InvoiceLayoutTest, StopsWithNothingChanged)
{
    // Each case cuts one link on the way from the invoice to the account's default templates. The
    // lambdas read the members when they are called, so they act on the objects made by the latest
    // SetUp.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no profile", [this] { m_client->setProfile(nullptr); }},
        {"no account", [this] { m_profile->setAccount(nullptr); }},
        {"no default templates",
         [this] {
             while (m_account->defaultInvoiceTemplates().count() > 0)
                 m_account->defaultInvoiceTemplates().removeAt(0);
         }},
        {"no job", [this] { m_invoice->setJob(nullptr); }},
        {"no client", [this] { m_job->setClient(nullptr); }},
    };
    for (const auto& [name, breakIt] : cases) {
        SCOPED_TRACE(name);
        // Rebuilds the model for each case, as the previous one left it broken. The calls stay
        // paired: this TearDown ends the SetUp before it, and the framework's own TearDown ends
        // the last one.
        TearDown();
        SetUp();
        write(breakIt);
        int commits = 0;
        auto token = m_db->observe([&] { ++commits; });
        const InvoiceLayoutResult result = InvoiceLayout::run(m_invoice);
        MainQueue::drain();
        EXPECT_EQ(result.stop, InvoiceLayoutStop::unchanged);
        EXPECT_TRUE(result.pages.empty());
        EXPECT_EQ(m_invoice->invoiceTemplate(), nullptr);
        EXPECT_LE(commits, 1); // a broken chain assigns "none" in its one write
    }
}

TEST_F(InvoiceLayoutTest, TemplateWithoutLineItemsOrDeletedInvoiceStops)
{
    write([&] {
        // The invoice already has a template here, so the stop comes from the missing line item
        // element and not from the search for a default.
        m_invoice->setInvoiceTemplate(m_template);
        m_template->setJobItemsElement(nullptr);
    });
    EXPECT_EQ(InvoiceLayout::run(m_invoice).stop, InvoiceLayoutStop::unchanged);

    auto invoice = m_invoice;
    write([&] { m_db->remove(invoice); });
    EXPECT_EQ(InvoiceLayout::run(invoice).stop, InvoiceLayoutStop::unchanged);
    EXPECT_EQ(InvoiceLayout::run(nullptr).stop, InvoiceLayoutStop::unchanged);
}

} // namespace
} // namespace tessary::test
