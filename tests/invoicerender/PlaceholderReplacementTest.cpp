/*
 * Checks the text that takes the place of `<#...#>` tokens in an invoice. The fixture fills one
 * client, profile, invoice and fixed-cost item inside a write block. The tests then go in at three
 * levels: replacementText for a single token, replacedPlainText for a whole string, and
 * replacedText for a template element, which adds style and keeps its result. The invoice starts
 * out not finalized, so a test that expects its number or dates has to call finalize(true) first.
 */
#include "InvoiceFixture.h"
#include "invoicerender/PlaceholderReplacement.h"

namespace tessary::test {
namespace {

class PlaceholderReplacementTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        // The objects filled below are inherited, so the base set-up has to run before the write
        // block uses them.
        InvoiceFixture::SetUp();
        write([&] {
            m_client->setAddress(QStringLiteral("1 Main St"));
            m_profile->setName(QStringLiteral("Studio"));
            m_profile->setAddress(QStringLiteral("2 Side St"));
            m_invoice->setPoNumber(QStringLiteral("PO-7"));
            m_invoice->setInvoiceNumber(QStringLiteral("INV-0042"));
            // Noon keeps the calendar day at 2 June in zones from twelve hours behind UTC to just
            // under twelve ahead. The due date is 2,592,000 seconds later, which is 30 days.
            m_invoice->setInvoiceDate(Date(1'748'865'600)); // 2 June 2025, noon UTC
            m_invoice->setDueDate(Date(1'751'457'600));     // 2 July 2025
            auto section = JobItemSection::create(*m_job, *m_db, 0);
            auto item = JobItem::create(*section, *m_db, 0);
            item->setTaskType(JobItemTaskType::fixedCost);
            // This is the one cost added here, and no hours are entered, hence "$1,234.50" and
            // "0:00" in the token table.
            item->setFixedCost(dec("1234.5"));
        });
    }
    void finalize(bool on)
    {
        write([&] { m_invoice->setFinalized(on); });
    }
    // The default page and page count differ, so a mix-up of the two shows in the result.
    QString replaced(const QString& text, int64_t page = 2, int64_t pages = 3)
    {
        return replacedPlainText(text, *m_invoice, page, pages);
    }
};

TEST_F(PlaceholderReplacementTest, TableOfTokens)
{
    // Without this the rows for the invoice number and both dates would come out empty.
    finalize(true);
    const std::pair<const char*, const char*> cases[] = {
        {"<#Total Cost#>", "$1,234.50"},
        {"<#Total Hours#>", "0:00"},
        {"<#Profile Address#>", "2 Side St"},
        {"<#Profile Name#>", "Studio"},
        {"<#Client Address#>", "1 Main St"},
        {"<#Client Name#>", "Acme"},
        {"<#PO Number#>", "PO-7"},
        {"<#Invoice Date#>", "6/2/25"},
        {"<#Due Date#>", "7/2/25"},
        {"<#Invoice Number#>", "INV-0042"},
        {"<#Page Number#>", "2"},
        {"<#Total Pages#>", "3"},
        // Compared exactly, with case; tokens of other items have no text.
        {"<#total cost#>", ""},
        {"<# Total Cost #>", ""},
        {"<#Nothing#>", ""},
        {"<#Profile Logo#>", ""},
        {"<#Line Items#>", ""},
    };
    for (const auto& [token, value] : cases)
        EXPECT_EQ(replacementText(QString::fromUtf8(token), *m_invoice, 2, 3), QString::fromUtf8(value)) << token;
    // Page numbers are printed as given, with no clamping to the page count.
    EXPECT_EQ(replacementText("<#Page Number#>", *m_invoice, -1, 0), "-1");
}

TEST_F(PlaceholderReplacementTest, NumberAndDatesOnlyOnceFinalized)
{
    const QString text = QStringLiteral("Invoice <#Invoice Number#> of <#Invoice Date#>, due <#Due Date#>.");
    // Only the tokens vanish. The text around them stays, which leaves two spaces after "Invoice"
    // and one before the comma.
    EXPECT_EQ(replaced(text), "Invoice  of , due .");
    finalize(true);
    EXPECT_EQ(replaced(text), "Invoice INV-0042 of 6/2/25, due 7/2/25.");
}

TEST_F(PlaceholderReplacementTest, DeletedJobKeepsThePoNumberOnly)
{
    // The record alone, so that the invoice outlives it.
    write([&] { m_db->remove(m_job); });
    // The rest means something only if the invoice survived the removal of its job, so the test
    // stops here otherwise.
    ASSERT_FALSE(m_invoice->isInvalidated());
    // The PO number was set on the invoice itself and needs no finalizing. The client name and
    // cost are lost with the job, and only the bars remain.
    EXPECT_EQ(replaced("<#PO Number#>|<#Client Name#>|<#Total Cost#>"), "PO-7||");
}

TEST_F(PlaceholderReplacementTest, DeletedInvoiceGivesNothing)
{
    auto invoice = m_invoice;
    write([&] { m_db->remove(invoice); });
    // Even the page number goes blank, although it comes from the arguments and not from the
    // invoice.
    EXPECT_EQ(replacedPlainText("a <#PO Number#> b <#Page Number#>", *invoice, 1, 1), "a  b ");
}

TEST_F(PlaceholderReplacementTest, ScannerEdgeCases)
{
    // In the second row the match runs from the first opener to the closer, giving `<#<#PO
    // Number#>`. That equals no known token, so it becomes empty and "x " meets " y". The emoji
    // row has characters of two UTF-16 units and a combining accent around the tokens, so a wrong
    // offset would damage them.
    const std::pair<QString, QString> cases[] = {
        {"<#Client\nName#>", "<#Client\nName#>"},             // a line break is no token
        {"x <#<#PO Number#> y", "x  y"},                       // the stray opener starts the match
        {"<#Client Name#><#Client Address#>", "Acme1 Main St"}, // adjacent tokens
        {"<#Page Number#>/<#Total Pages#> <#Page Number#>", "2/3 2"},
        {QStringLiteral("\U0001F600<#Client Name#>e\u0301<#PO Number#>\U0001F44D\U0001F3FD"),
         QStringLiteral("\U0001F600Acmee\u0301PO-7\U0001F44D\U0001F3FD")},
        {"plain text, <# unclosed", "plain text, <# unclosed"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(replaced(text), expected) << text.toStdString();
}

TEST_F(PlaceholderReplacementTest, ReplacedTextCarriesTheElementStyleAndIsCached)
{
    auto element = std::make_shared<InvoiceTemplateElement>();
    element->setText(QStringLiteral("Page <#Page Number#> of <#Total Pages#>"));
    element->setTextAlignmentCode(2);
    element->setLineSpacing(4);
    element->setColorData(QStringLiteral("1 0 0 1\n"));
    element->setFontSize(14);

    // Every check through this reference comes before the caches are cleared, so none relies on
    // the text outliving the clear.
    const AttributedText& first = replacedText(*element, *m_invoice, 1, 3);
    EXPECT_EQ(first.text(), "Page 1 of 3");
    EXPECT_TRUE(first.placeholderLabels().empty());
    EXPECT_EQ(first.attributes().alignment, 2);
    EXPECT_EQ(first.attributes().lineSpacing, 4.0);
    EXPECT_EQ(first.attributes().foregroundColor, QColor(Qt::red));
    EXPECT_EQ(first.attributes().font, element->font());

    // A second call returns the first result, whatever its arguments, until the caches go.
    EXPECT_EQ(replacedText(*element, *m_invoice, 2, 3).text(), "Page 1 of 3");
    element->clearCachedStrings();
    EXPECT_EQ(replacedText(*element, *m_invoice, 2, 3).text(), "Page 2 of 3");

    // Starts again with no kept text, so the next call has to read the new settings. Alignment 9
    // then falls back to 0 and the unreadable colour to black.
    element->clearCachedStrings();
    element->setTextAlignmentCode(9);
    element->setColorData(QStringLiteral("not a colour"));
    const AttributedText& fallback = replacedText(*element, *m_invoice, 1, 1);
    EXPECT_EQ(fallback.attributes().alignment, 0);
    EXPECT_EQ(fallback.attributes().foregroundColor, QColor(Qt::black));
}

} // namespace
} // namespace tessary::test
