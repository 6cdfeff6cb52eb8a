#include "invoicerender/InvoiceFixture.h"
#include "app/AppKeys.h"
#include "controls/Alert.h"
#include "invoicerender/CurrentAccountProvider.h"
#include "invoicerender/InvoicePDF.h"
#include "invoicerender/InvoiceViewController.h"
#include "invoicing/InvoiceDetailViewController.h"
#include "invoicing/InvoiceSettingsViewController.h"
#include "controls/FilePanels.h"
#include "model/StoredPDF.h"
#include "model/UserDefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

namespace tessary::test {
namespace {

// A file that can't be opened gives the same empty array as an empty file, so callers check that
// the expected bytes aren't empty before they compare.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FixedAccount : public CurrentAccountProvider {
public:
    std::shared_ptr<Account> currentAccount() const override { return account; }
    std::shared_ptr<Account> account;
};

// Answers the save dialog with a fixed path and records what was revealed.
class AnsweringSavePanel : public SavePanel {
public:
    void begin(QWidget*, const FileRequest& request, std::function<void(const QString&)> done) override
    {
        suggested = request.suggestedName;
        // The answer is given before begin() returns, so a test can look at the results right
        // after savePDF().
        done(answer);
    }
    bool reveal(const QString& path) override
    {
        // The path is noted even when revealWorks is false, so the list shows the attempts and not
        // the successes.
        revealed << path;
        return revealWorks;
    }
    bool revealWorks = true;
    QString answer;
    QString suggested;
    QStringList revealed;
};

class InvoiceDetailTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        m_provider.account = m_account;
        CurrentAccountProvider::setShared(&m_provider);
        // The panel and the provider are members of this fixture and are passed by pointer. They
        // are in place before the detail view is built, and TearDown() sets both back to null.
        SavePanel::setShared(&m_savePanel);
        Alert::setResponderForTesting([this](Alert& alert) {
            m_alerts << alert.messageText();
            return alert.buttons().empty() ? nullptr : alert.buttons().front();
        });
        write([&] {
            m_invoice->setInvoiceTemplate(m_template);
            auto section = addSection(QStringLiteral("Work"));
            addFixed(*section, QStringLiteral("Design"), "100");
        });
        // Counts the requests to stop the timer and fails the test if one comes while a write is
        // open, since stopping may have to store time in a write of its own.
        m_stopObservation = NotificationCenter::defaultCenter().observe(
            QString(AppKeys::stopTimerNotification), nullptr, nullptr, [this](const Notification&) {
                ++m_stops;
                if (m_db->isInWriteTransaction())
                    ADD_FAILURE() << "the timer was stopped inside a write";
            });
        m_detail = std::make_unique<InvoiceDetailViewController>();
        m_detail->resize(1000, 800);
        m_detail->show();
        m_modelTester = std::make_unique<QAbstractItemModelTester>(
            settings()->templateModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // The tester watches a model of the settings pane, so it goes before the view that holds
        // the pane.
        m_modelTester.reset();
        m_detail.reset();
        m_stopObservation.invalidate();
        Alert::setResponderForTesting({});
        SavePanel::setShared(nullptr);
        CurrentAccountProvider::setShared(nullptr);
        InvoiceFixture::TearDown();
    }
    InvoiceSettingsViewController* settings() const { return m_detail->invoiceSettingsViewController(); }
    InvoiceViewController* pages() const { return m_detail->invoiceViewController(); }
    void show(const std::shared_ptr<Invoice>& invoice)
    {
        m_detail->setInvoice(invoice);
        MainQueue::drain();
    }
    void finalizeThroughCheckbox()
    {
        settings()->finalizedCheckbox()->click();
        MainQueue::drain();
    }
    // Returns how many commits the action caused. The queue is drained before the count is read,
    // so writes put off to a later turn are included, as is one made by the pane in answer to the
    // first.
    int commitsDuring(const std::function<void()>& action)
    {
        int commits = 0;
        auto token = m_db->observe([&] { ++commits; });
        action();
        MainQueue::drain();
        return commits;
    }

    FixedAccount m_provider;
    AnsweringSavePanel m_savePanel;
    QStringList m_alerts;
    int m_stops = 0;
    NotificationCenter::Observation m_stopObservation;
    std::unique_ptr<InvoiceDetailViewController> m_detail;
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
};

// The number comes first, then the name, then "Invoice". Slashes and control characters become
// dashes, and dots and spaces at the front are dropped: "../x" turns into "..-x" and then "-x". If
// nothing is left, as with "...", the fallback is used, so the result is neither a hidden file nor
// a path.
TEST(InvoiceFileName, SuggestedNames)
{
    struct Case {
        QString number, name, expected;
    } cases[] = {
        {QStringLiteral("0042"), QStringLiteral("x"), QStringLiteral("0042.pdf")},
        {QString(), QStringLiteral("Website"), QStringLiteral("Website.pdf")},
        {QString(), QString(), QStringLiteral("Invoice.pdf")},
        {QStringLiteral("2024/07"), QString(), QStringLiteral("2024-07.pdf")},
        {QStringLiteral("../x"), QString(), QStringLiteral("-x.pdf")},
        {QStringLiteral("a\nb\tc"), QString(), QStringLiteral("a-b-c.pdf")},
        {QStringLiteral(" ..hidden"), QString(), QStringLiteral("hidden.pdf")},
        {QStringLiteral("..."), QString(), QStringLiteral("Invoice.pdf")},
    };
    for (const Case& c : cases) {
        Invoice invoice;
        invoice.setInvoiceNumber(c.number);
        invoice.setName(c.name);
        EXPECT_EQ(InvoiceDetailViewController::suggestedFileName(&invoice), c.expected) << c.number.toStdString();
    }
    EXPECT_EQ(InvoiceDetailViewController::suggestedFileName(nullptr), QStringLiteral("Invoice.pdf"));
}

// The panes switch at once, but the settings pane has no observers until the queue has run.
// Afterwards it holds one for the invoice and one for each section.
TEST_F(InvoiceDetailTest, HandOverRepointsBothPanesAndObservesFromTheNextTurn)
{
    m_detail->setInvoice(m_invoice);
    EXPECT_EQ(pages()->invoice(), m_invoice);
    EXPECT_EQ(settings()->invoice(), m_invoice);
    // setInvoice() is called directly above, because show() would drain the queue and hide this
    // state.
    EXPECT_EQ(settings()->notifyingTokenCount(), 0u);
    MainQueue::drain();
    // The invoice and its one section's items.
    EXPECT_EQ(settings()->notifyingTokenCount(), 2u);

    std::shared_ptr<Invoice> other;
    write([&] { other = Job::create(*m_client, false, *m_db, 0)->invoice(); });
    show(other);
    EXPECT_EQ(pages()->invoice(), other);
    EXPECT_EQ(settings()->invoice(), other);
    EXPECT_EQ(settings()->notifyingTokenCount(), 1u + other->job()->sections().count());
}

TEST_F(InvoiceDetailTest, ControlsFollowTheInvoiceState)
{
    // The number and the date are stored before the invoice is finalized, so the "live" row can
    // show that the pane keeps them blank.
    write([&] {
        m_invoice->setInvoiceNumber(QStringLiteral("0007"));
        m_invoice->setPoNumber(QStringLiteral("PO-1"));
        m_invoice->setInvoiceDate(Clock::now());
    });
    // The rows below are filled by position, so the order of these fields matters.
    struct Expected {
        bool popup, finalized, finalizedOn, paid, invoiceNumber, dates, regenerate, poNumber;
        QString number, po;
    };
    auto check = [&](const Expected& e, const char* state) {
        SCOPED_TRACE(state);
        auto* pane = settings();
        EXPECT_EQ(pane->templatePopup()->isEnabled(), e.popup);
        EXPECT_EQ(pane->editTemplatesButton()->isEnabled(), e.popup);
        EXPECT_EQ(pane->savePDFButton()->isEnabled(), e.popup);
        EXPECT_EQ(pane->finalizedCheckbox()->isEnabled(), e.finalized);
        EXPECT_EQ(pane->finalizedCheckbox()->isChecked(), e.finalizedOn);
        EXPECT_EQ(pane->paidCheckbox()->isEnabled(), e.paid);
        EXPECT_EQ(pane->invoiceNumberTextField()->isEnabled(), e.invoiceNumber);
        EXPECT_EQ(pane->invoiceNumberTextField()->text(), e.number);
        EXPECT_EQ(pane->poNumberTextField()->isEnabled(), e.poNumber);
        EXPECT_EQ(pane->poNumberTextField()->text(), e.po);
        EXPECT_EQ(pane->invoiceDateButton()->isEnabled(), e.dates);
        EXPECT_EQ(pane->dueDateButton()->isEnabled(), e.dates);
        // A date button has text exactly when it is enabled, so one flag covers both.
        EXPECT_EQ(pane->invoiceDateButton()->text().isEmpty(), !e.dates);
        EXPECT_EQ(pane->regenerateInvoiceButton()->isEnabled(), e.regenerate);
    };
    show(nullptr);
    check({false, false, false, false, false, false, false, false, {}, {}}, "none");
    show(m_invoice);
    // A live invoice can change its template, its PO number and its finalized state. The stored
    // "0007" isn't shown, and its field is off.
    check({true, true, false, false, false, false, false, true, {}, QStringLiteral("PO-1")}, "live");
    finalizeThroughCheckbox();
    // The number is read here, after finalizing, and not taken from the "0007" stored above.
    check({true, true, true, true, true, true, true, true, m_invoice->invoiceNumber(), QStringLiteral("PO-1")}, "finalized");
    EXPECT_FALSE(m_invoice->invoiceNumber().isEmpty());

    // Deleted while shown: everything off until another invoice comes.
    write([&] { m_invoice->job()->deleteFromDatabase(*m_db); });
    MainQueue::drain();
    check({false, false, false, false, false, false, false, false, {}, {}}, "deleted");
    // The observers have to go with the deleted invoice, or they would still point at its data.
    EXPECT_EQ(settings()->notifyingTokenCount(), 0u);
    std::shared_ptr<Invoice> other;
    write([&] { other = Job::create(*m_client, false, *m_db, 0)->invoice(); });
    show(other);
    check({true, true, false, false, false, false, false, true, {}, {}}, "another");
}

TEST_F(InvoiceDetailTest, TemplatePopupListsBuiltInsThenUserTemplatesAndWritesOnlyKnownChoices)
{
    std::shared_ptr<InvoiceTemplate> own;
    write([&] { own = InvoiceTemplate::createUserTemplate(*m_account, 0, *m_db); });
    show(m_invoice);
    auto* popup = settings()->templatePopup();
    const int builtIns = static_cast<int>(m_account->defaultInvoiceTemplates().count());
    // The built-in templates come first, then one row without data that divides the lists, then
    // the user's own template at builtIns + 1.
    ASSERT_EQ(popup->count(), builtIns + 1 + 1);
    for (int i = 0; i < builtIns; ++i)
        EXPECT_EQ(popup->itemData(i).toString(), m_account->defaultInvoiceTemplates().at(i)->id());
    EXPECT_FALSE(popup->itemData(builtIns).isValid());
    EXPECT_EQ(popup->itemData(builtIns + 1).toString(), own->id());
    EXPECT_EQ(popup->currentData().toString(), m_template->id());

    // Choosing the user's template writes it, skipping the pane's own observation.
    EXPECT_EQ(commitsDuring([&] { popup->activated(builtIns + 1); }), 1);
    EXPECT_EQ(m_invoice->invoiceTemplate(), own);

    // A template in neither list shows the first one and writes nothing.
    std::shared_ptr<InvoiceTemplate> stray;
    // Taking the template out of the account's list without deleting it leaves one that an invoice
    // can use but the popup can't show.
    write([&] {
        stray = InvoiceTemplate::createUserTemplate(*m_account, 1, *m_db);
        m_account->invoiceTemplates().removeAt(1);
    });
    const int commits = commitsDuring([&] {
        write([&] { m_invoice->setInvoiceTemplate(stray); });
        MainQueue::drain();
    });
    // The single commit is the test's own write. If the pane took the first row it shows for a
    // choice, it would replace the invoice's template, and the count would be 2.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(popup->currentIndex(), 0);
    EXPECT_EQ(m_invoice->invoiceTemplate(), stray);
}

// Return is an explicit request and writes even when the text is the same. Leaving a field happens
// all the time, so it writes only after an edit.
TEST_F(InvoiceDetailTest, NumberFieldsWriteOnReturnEvenUnchangedAndOnLeavingOnlyWhenEdited)
{
    show(m_invoice);
    auto* po = settings()->poNumberTextField();
    EXPECT_EQ(commitsDuring([&] { po->returnPressed(); }), 1);
    po->setText(QStringLiteral("PO-9"));
    // QLineEdit clears the modified flag in setText(), so it is set by hand to make the text count
    // as typed.
    po->setModified(true);
    EXPECT_EQ(commitsDuring([&] { po->editingFinished(); }), 1);
    EXPECT_EQ(m_invoice->poNumber(), QStringLiteral("PO-9"));
    // Nothing was typed since the last write, so leaving the field again must not commit. The
    // first write therefore has to clear the modified flag.
    EXPECT_EQ(commitsDuring([&] { po->editingFinished(); }), 0);
}

// Leaving the field by clicking another invoice in the sidebar hands that invoice over before the
// edit's turn: the typed number was lost, and the other invoice got its own number written back.
TEST_F(InvoiceDetailTest, AnEditEndedByShowingAnotherInvoiceIsStoredInTheOneItWasTypedFor)
{
    std::shared_ptr<Invoice> other;
    write([&] {
        m_invoice->setPoNumber(QStringLiteral("PO-1"));
        other = Job::create(*m_client, false, *m_db, 0)->invoice();
        other->setPoNumber(QStringLiteral("PO-2"));
    });
    show(m_invoice);
    auto* po = settings()->poNumberTextField();
    po->setText(QStringLiteral("PO-1 typed"));
    po->setModified(true);
    // The queue isn't drained between this signal and the hand-over. The write is still waiting
    // when the pane already shows the other invoice, so it has to remember the invoice and the
    // text it was started for.
    emit po->editingFinished();
    m_detail->setInvoice(other);
    MainQueue::drain();
    EXPECT_EQ(m_invoice->poNumber(), QStringLiteral("PO-1 typed"));
    EXPECT_EQ(other->poNumber(), QStringLiteral("PO-2"));
    EXPECT_EQ(po->text(), QStringLiteral("PO-2"));
}

TEST_F(InvoiceDetailTest, FinalizingAndUnfinalizingThroughTheCheckbox)
{
    // Selects this job as the one being invoiced, so that the test can see finalizing clear the
    // key and unfinalizing set it again.
    UserDefaults::standard().setString(QString(UserDefaultsKeys::selectedInvoiceJobID), m_job->id());
    show(m_invoice);
    finalizeThroughCheckbox();
    EXPECT_GE(m_stops, 1);
    EXPECT_TRUE(m_invoice->finalized());
    EXPECT_EQ(m_invoice->name(), m_invoice->invoiceNumber());
    EXPECT_TRUE(m_job->locked());
    EXPECT_FALSE(UserDefaults::standard().stringForKey(QString(UserDefaultsKeys::selectedInvoiceJobID)));
    ASSERT_TRUE(m_invoice->storedInvoicePDF());
    // The path is kept, because the test looks for the file again after unfinalizing has removed
    // it.
    const auto file = m_invoice->storedInvoicePDF()->fileURL();
    ASSERT_TRUE(file);
    EXPECT_TRUE(QFile::exists(*file));
    const QString firstNumber = m_invoice->invoiceNumber();

    // Unfinalizing undoes the lock, the stored file and the cached pages, but the invoice keeps
    // its number. Finalizing once more gives it a new one, so a number isn't used for two
    // finalized versions.
    settings()->finalizedCheckbox()->click();
    MainQueue::drain();
    EXPECT_FALSE(m_invoice->finalized());
    EXPECT_FALSE(m_job->locked());
    EXPECT_FALSE(QFile::exists(*file));
    EXPECT_FALSE(pages()->cachedPDFDocument());
    EXPECT_EQ(UserDefaults::standard().stringForKey(QString(UserDefaultsKeys::selectedInvoiceJobID)), m_job->id());
    EXPECT_EQ(m_invoice->invoiceNumber(), firstNumber);

    finalizeThroughCheckbox();
    EXPECT_NE(m_invoice->invoiceNumber(), firstNumber);
}

TEST_F(InvoiceDetailTest, DueDatePickerOpensOnTheInvoiceDateButtonAndEditsTheDueDate)
{
    show(m_invoice);
    // The date buttons are enabled only on a finalized invoice, so a click would do nothing before
    // this.
    finalizeThroughCheckbox();
    settings()->dueDateButton()->click();
    EXPECT_EQ(settings()->editingDate(), InvoiceSettingsViewController::DateBeingEdited::dueDate);
    const Date picked(1'760'000'000);
    const Date invoiceDate = m_invoice->invoiceDate();
    // The picker has one callback for both dates; editingDate() decides that this one goes to the
    // due date, and the invoice date has to stay as it was.
    settings()->datePickerStartDateChanged(picked);
    MainQueue::drain();
    EXPECT_EQ(m_invoice->dueDate(), picked);
    EXPECT_EQ(m_invoice->invoiceDate(), invoiceDate);
    // The date write reaches the pane's own observation.
    EXPECT_FALSE(settings()->dueDateButton()->text().isEmpty());
    EXPECT_NE(settings()->dueDateButton()->text(), settings()->invoiceDateButton()->text());
}

// A finalized invoice is saved from the file stored when it was finalized and isn't rendered
// again. The test changes the template in between and still expects the same bytes.
TEST_F(InvoiceDetailTest, SavingAFinalizedInvoiceWritesItsStoredDocument)
{
    show(m_invoice);
    finalizeThroughCheckbox();
    const QByteArray stored = fileBytes(*m_invoice->storedInvoicePDF()->fileURL());
    ASSERT_FALSE(stored.isEmpty());
    // A later template change does not alter what is saved.
    write([&] { m_invoice->setInvoiceTemplate(InvoiceTemplate::createUserTemplate(*m_account, 0, *m_db)); });
    MainQueue::drain();
    m_savePanel.answer = freshFolder() + QStringLiteral("/saved.pdf");
    m_detail->savePDF();
    // The suggested name is the number with ".pdf" added, which holds as long as the number has no
    // characters that suggestedFileName() replaces.
    EXPECT_EQ(m_savePanel.suggested, m_invoice->invoiceNumber() + QStringLiteral(".pdf"));
    EXPECT_EQ(fileBytes(m_savePanel.answer), stored);
    EXPECT_EQ(m_savePanel.revealed, QStringList{m_savePanel.answer});
    EXPECT_TRUE(m_alerts.isEmpty());
}

// Writing the file and showing it in a file manager are separate steps. When the second fails the
// file stays, and the alert gives its name so that the user can find it.
TEST_F(InvoiceDetailTest, ASavedFileNoFileManagerCanShowIsNamedInAnAlert)
{
    show(m_invoice);
    m_savePanel.revealWorks = false;
    m_savePanel.answer = freshFolder() + QStringLiteral("/unshown.pdf");
    m_detail->savePDF();
    EXPECT_TRUE(InvoicePDF::fromFile(m_savePanel.answer)); // the file is written all the same
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_TRUE(m_alerts.front().contains(QStringLiteral("unshown.pdf"))) << m_alerts.front().toStdString();
}

// Without a stored document the pages are rendered for this save. The result must not stay behind
// as the cached document, since the pages of a live invoice have to follow later changes.
TEST_F(InvoiceDetailTest, SavingALiveInvoiceRendersAfreshAndKeepsThePagesLive)
{
    show(m_invoice);
    m_savePanel.answer = freshFolder() + QStringLiteral("/live.pdf");
    m_detail->savePDF();
    EXPECT_TRUE(InvoicePDF::fromFile(m_savePanel.answer));
    EXPECT_FALSE(pages()->cachedPDFDocument());
    EXPECT_FALSE(m_invoice->finalized());
    EXPECT_TRUE(m_alerts.isEmpty());
}

TEST_F(InvoiceDetailTest, AFailedSaveAlertsAndRevealsNothing)
{
    show(m_invoice);
    // The parent folder doesn't exist, and opening a file for writing doesn't create it, so the
    // save fails whatever rights the user has.
    m_savePanel.answer = freshFolder() + QStringLiteral("/missing/folder/x.pdf");
    m_detail->savePDF();
    // Drained before the checks, so that a late alert or reveal would be noticed too.
    MainQueue::drain();
    EXPECT_TRUE(m_savePanel.revealed.isEmpty());
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_TRUE(m_alerts.front().contains(m_savePanel.answer));
}

} // namespace
} // namespace tessary::test
