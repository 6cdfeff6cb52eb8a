/*
 * Tests the sidebar's rows from the stored objects to the painted pixels. The fixture stores a
 * client with a folder and a job, shows the profile and opens the client; tests then change
 * objects inside write, drain the main queue where a result arrives later, and check the store,
 * the model's signals, JobRowAppearance or an image of one row. Which symbols a job row shows also
 * depends on two shared states, the invoice job id in UserDefaults and the timer's current timing
 * item, so tests set these before they paint or ask. The last two tests drive ClientListRowPainter
 * alone, without the fixture.
 */
#include "SidebarTest.h"
#include "clientlist/ClientListDelegate.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListRowPainter.h"
#include "clientlist/ClientThumbnails.h"
#include "clientlist/JobRowAppearance.h"
#include "clientlist/SidebarRename.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "support/ContrastRatio.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "support/TypedTitles.h"
#include "model/StoredImage.h"
#include "model/TimerInfo.h"
#include <QAccessible>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>

namespace tessary::test {

namespace {

// Holds the three objects whose rows the tests look at, along with helpers that paint a row, find
// its invoice button and compare colours.
class SidebarCellsTest : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        write([&] {
            m_client = addClient(QStringLiteral("Acme"));
            m_folder = addFolder(*m_client, QStringLiteral("Folder"));
            m_job = addJob(*m_client, QStringLiteral("Job"));
        });
        // The profile is shown before the client is opened, as there is no row to expand until
        // then. The folder and job rows need the open client: a row under a closed parent has an
        // empty visual rectangle.
        showProfile(m_profile);
        expand(m_client);
    }
    void TearDown() override
    {
        // The timer is shared by the whole process, so a timing item set by one test would
        // otherwise still be current in the next.
        TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
        SidebarTest::TearDown();
    }

    ClientListDelegate& delegate() { return *static_cast<ClientListDelegate*>(outline().itemDelegate()); }
    void countCommits()
    {
        // Counting starts with this call, so it has to come before the writes of interest. The
        // token is kept in the fixture and so lives as long as the counter it updates.
        m_commitToken = m_db->observe([this] { ++m_commits; });
    }
    // The row painted alone onto white, with the given state.
    QImage paintRow(const std::shared_ptr<BaseObject>& object, QStyle::State state)
    {
        // Calls the delegate directly instead of grabbing the view, so the row shows the requested
        // state whatever the view's real focus, hover or selection is.
        const QModelIndex index = outline().indexForRow(rowOf(object));
        QStyleOptionViewItem option;
        option.initFrom(outline().viewport());
        option.rect = outline().visualRect(index);
        // Replaces the state that initFrom took from the viewport, such as focus or hover, so that
        // only the flags asked for reach the delegate.
        option.state = QStyle::State_Enabled | state;
        // As large as the viewport, so positions taken from visualRect or buttonRect can be read
        // from the image without shifting them.
        QImage image(outline().viewport()->size(), QImage::Format_ARGB32);
        // White is the mark of an untouched pixel: hasInk and the checks for a clear middle
        // compare with exactly this colour.
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate().paint(&painter, option, index);
        return image;
    }
    QRect buttonRect(const std::shared_ptr<BaseObject>& object)
    {
        return delegate().invoiceButtonRect(outline().visualRect(outline().indexForRow(rowOf(object))));
    }
    static bool hasInk(const QImage& image, const QRect& rect)
    {
        // Both edges are included, as QRect's bottom and right are its last pixels. An empty
        // rectangle has no pixel to visit and so has no ink, and neither has anything painted in
        // pure white.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    }
    static bool close(const QColor& a, const QColor& b)
    {
        // Each channel may be off by up to 7, so 200 matches 207 but not 208; alpha is not
        // compared.
        return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
    }

    std::shared_ptr<Client> m_client;
    std::shared_ptr<Job> m_folder;
    std::shared_ptr<Job> m_job;
    int m_commits = 0;
    db::NotificationToken m_commitToken;
};

TEST_F(SidebarCellsTest, TheTimingSymbolStandsOutOnTheSelectedAndThePlainRowInBothLooks)
{
    // Only the tint is set, so neither a job nor a running timer is needed to ask for the colour.
    JobRowAppearance timing;
    timing.leadingTint = JobRowAppearance::Tint::accent;
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The palette is handed over as an argument, so both looks are tested without switching
        // the application's own.
        const QPalette palette = dark ? Appearance::darkPalette() : Appearance::lightPalette();
        // A symbol, not text: WCAG AA asks 3:1 of a graphic against what lies under it.
        EXPECT_GE(test::contrastRatio(ClientListDelegate::leadingSymbolColor(timing, true, palette),
                                      AppColors::selectionAccentColor(dark)),
                  3.0)
            << "on the filled selection";
        EXPECT_GE(test::contrastRatio(ClientListDelegate::leadingSymbolColor(timing, false, palette),
                                      palette.color(QPalette::Base)),
                  3.0)
            << "on the plain list";
    }
}

TEST_F(SidebarCellsTest, RenamesStoreTheTextAsTypedInOneWrite)
{
    countCommits();
    EXPECT_TRUE(SidebarRename::store(m_client->id(), QStringLiteral("ÉCOLE Ÿ Straße")));
    MainQueue::drain();
    // The name and its lowercase form change together, yet only one commit may be seen.
    EXPECT_EQ(m_commits, 1);
    EXPECT_EQ(m_client->name(), QStringLiteral("ÉCOLE Ÿ Straße"));
    // É and Ÿ get their lowercase forms, while ß already is lowercase and must not turn into "ss".
    EXPECT_EQ(m_client->lowercaseName(), QStringLiteral("école ÿ straße"));

    // Each pair holds a typed text and what should be stored, or nothing if the text is refused. A
    // refused text must leave the earlier title, which value_or takes to be the one from before
    // the loop; a refused text listed after an accepted one would therefore fail here.
    for (const auto& [text, stored] : typedTitles()) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(SidebarRename::store(m_job->id(), text), stored.has_value());
        EXPECT_EQ(SidebarRename::store(m_client->id(), text), stored.has_value());
        EXPECT_EQ(m_job->title(), stored.value_or(QStringLiteral("Job")));
        EXPECT_EQ(m_client->name(), stored.value_or(QStringLiteral("ÉCOLE Ÿ Straße")));
    }
    MainQueue::drain();
    // One commit was counted before the loop, so it may add just two, as when a single accepted
    // text is stored for the job and for the client. Refused texts must not add any.
    EXPECT_EQ(m_commits, 3);

    EXPECT_TRUE(SidebarRename::store(m_folder->id(), QStringLiteral("Renamed")));
    EXPECT_EQ(m_folder->title(), QStringLiteral("Renamed"));
    EXPECT_TRUE(SidebarRename::store(m_job->id(), QStringLiteral("Billed")));
    // Renaming a job carries over to its invoice, whose name is read here in place of the job's
    // title.
    EXPECT_EQ(m_job->invoice()->name(), QStringLiteral("Billed"));
    // An id that belongs to no object is reported as a failure.
    EXPECT_FALSE(SidebarRename::store(QStringLiteral("gone"), QStringLiteral("x")));
}

TEST_F(SidebarCellsTest, TheEditorWritesOnTheNextTurnAndTheRowShowsIt)
{
    const QModelIndex index = outline().indexForRow(rowOf(m_job));
    outline().setCurrentIndex(index);
    // The qualified name calls the base class's slot for a single index, which opens the editor as
    // a child of the viewport; that is why the line edit is looked up there.
    outline().QAbstractItemView::edit(index);
    auto* editor = outline().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Job"));
    // The selected title stands out from the field, so the user sees what typing replaces.
    const QPalette colours = editor->palette();
    EXPECT_NE(colours.color(QPalette::Highlight).alpha(), 0);
    EXPECT_NE(colours.color(QPalette::Highlight), colours.color(QPalette::Base));
    // The trailing blank has to survive, which shows that the text is stored as typed and not
    // trimmed.
    editor->setText(QStringLiteral("Typed Title "));
    QTest::keyClick(editor, Qt::Key_Return);
    // Return only schedules the write: the title is still "Job" at this point and changes when the
    // queue is drained. Checking for the new title before that would fail.
    EXPECT_EQ(m_job->title(), QStringLiteral("Job"));
    MainQueue::drain();
    EXPECT_EQ(m_job->title(), QStringLiteral("Typed Title "));
    EXPECT_EQ(outline().indexForRow(rowOf(m_job)).data().toString(), QStringLiteral("Typed Title "));
}

TEST_F(SidebarCellsTest, ChangesMadeElsewhereRepaintTheRow)
{
    // Delivers what the fixture's own writes left in the queue before the spy exists, so that they
    // can't be taken for the changes below.
    MainQueue::drain();
    QSignalSpy changed(&model(), &QAbstractItemModel::dataChanged);
    const QModelIndex clientIndex = outline().indexForRow(rowOf(m_client));
    // Compares only the top-left index of each signal, so a signal covering several rows counts
    // for the first of them alone.
    auto changedRow = [&](const QModelIndex& index) {
        for (const auto& args : changed)
            if (args.at(0).toModelIndex() == index)
                return true;
        return false;
    };
    std::shared_ptr<StoredImage> image;
    write([&] {
        image = std::make_shared<StoredImage>();
        m_db->add(image);
        m_client->setClientImage(image);
    });
    MainQueue::drain();
    EXPECT_TRUE(changedRow(clientIndex));
    // Drains once more and then clears, so that a late signal from linking the picture isn't
    // mistaken for one caused by the next write.
    MainQueue::drain();
    changed.clear();
    // Only the image object changes here and the client itself stays as it is, so its row has to
    // follow the object it links to.
    write([&] { image->setImageUUID(QStringLiteral("another")); });
    MainQueue::drain();
    EXPECT_TRUE(changedRow(clientIndex));

    changed.clear();
    const QModelIndex jobIndex = outline().indexForRow(rowOf(m_job));
    // The same for a job: the change is made to the invoice, and the job's row has to report it.
    write([&] { m_job->invoice()->setFinalized(true); });
    MainQueue::drain();
    EXPECT_TRUE(changedRow(jobIndex));
}

TEST_F(SidebarCellsTest, PicturesLoadLateResultsAreDroppedAndMissingOnesShowThePlaceholder)
{
    // Holds each requested file with its completion, so the test decides when and in which order
    // the reads finish; nothing is loaded from disk.
    std::vector<std::pair<QString, std::function<void(QImage)>>> reads;
    delegate().thumbnails().setReader(
        [&](const QString& file, std::function<void(QImage)> done) { reads.emplace_back(file, std::move(done)); });
    QImage painted = paintRow(m_client, {});
    // A client without an image asks for no read and still counts as current, with a null picture
    // for which the placeholder is shown.
    EXPECT_TRUE(reads.empty());
    EXPECT_TRUE(delegate().thumbnails().isCurrent(m_client->id()));
    EXPECT_TRUE(delegate().thumbnails().picture(m_client->id()).isNull());

    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    std::shared_ptr<StoredImage> image;
    write([&] {
        image = std::make_shared<StoredImage>();
        m_db->add(image);
        image->setImage(red, false);
        m_client->setClientImage(image);
    });
    paintRow(m_client, {});
    ASSERT_EQ(reads.size(), 1u);
    QImage blue = red;
    blue.fill(Qt::blue);
    // The image changes while the first read is still pending. The next paint must ask for the new
    // file and not wait for the old one, which makes two open reads.
    write([&] { image->setImage(blue, false); });
    paintRow(m_client, {});
    ASSERT_EQ(reads.size(), 2u);
    // The newer read finishes first; the older one arriving later is dropped.
    reads[1].second(blue);
    reads[0].second(red);
    // Red was delivered last, so a blue pixel shows that the late result did not replace the newer
    // one.
    EXPECT_EQ(delegate().thumbnails().picture(m_client->id()).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(delegate().thumbnails().isCurrent(m_client->id()));

    // An unreadable file ends as the placeholder.
    write([&] { image->setImage(red, false); });
    paintRow(m_client, {});
    ASSERT_EQ(reads.size(), 3u);
    // A null image is how a failed read is reported. The blue picture from before must go as well,
    // or the row would keep showing an image the client no longer has.
    reads[2].second(QImage());
    EXPECT_TRUE(delegate().thumbnails().picture(m_client->id()).isNull());
}

TEST_F(SidebarCellsTest, JobRowIconsFollowTheSelectionTheShownDetailTheInvoiceAndTheTimer)
{
    using Tint = JobRowAppearance::Tint;
    const QString invoice = JobRowAppearance::invoiceSymbol(false);
    const QString invoiceFilled = JobRowAppearance::invoiceSymbol(true);
    const QString items = JobRowAppearance::jobItemsSymbol(false);
    const QString itemsFilled = JobRowAppearance::jobItemsSymbol(true);
    // The bundled symbols have no "text.document", so the invoice falls back.
    EXPECT_EQ(invoice, QStringLiteral("doc.text"));
    EXPECT_EQ(invoiceFilled, QStringLiteral("doc.text.fill"));

    // otherShown means that the stored invoice job id is this job's; the four columns after
    // finalized are the expected look.
    struct Case {
        const char* name;
        bool selected, otherShown, finalized;
        QString leading;
        QString button;
        Tint buttonTint;
        bool outlined;
    };
    // Finalizing swaps the two symbols: items lead and the invoice is on the button before, the
    // reverse after. The filled variant marks the part that is shown. A selected job fills its
    // leading symbol; if the id is stored too, the button's symbol is filled and tinted instead
    // and the selection is outlined. The id without the selection changes nothing, as the fourth
    // case shows.
    const Case cases[] = {
        {"plain", false, false, false, items, invoice, Tint::secondary, false},
        {"selected", true, false, false, itemsFilled, invoice, Tint::secondary, false},
        {"invoice shown", true, true, false, items, invoiceFilled, Tint::accent, true},
        {"invoice stored, row not selected", false, true, false, items, invoice, Tint::secondary, false},
        {"finalized selected", true, false, true, invoiceFilled, items, Tint::secondary, false},
        {"finalized, items shown", true, true, true, invoice, itemsFilled, Tint::accent, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The invoice's state and the stored id are both set anew in each round, so no case
        // depends on the one before it.
        write([&] { m_job->invoice()->setFinalized(c.finalized); });
        if (c.otherShown)
            UserDefaults::standard().setString(QString(UserDefaultsKeys::selectedInvoiceJobID), m_job->id());
        else
            UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
        const JobRowAppearance look = JobRowAppearance::of(*m_job, c.selected);
        EXPECT_EQ(look.leadingSymbol, c.leading);
        EXPECT_EQ(look.leadingTint, Tint::secondary);
        EXPECT_EQ(look.buttonSymbol, c.button);
        EXPECT_EQ(look.buttonTint, c.buttonTint);
        EXPECT_EQ(look.selectionOutlined, c.outlined);
    }

    std::shared_ptr<JobTimingItem> timing;
    // A timing item belongs to a job item, which belongs to a section of the job, so the chain is
    // built from the top down.
    write([&] {
        auto section = JobItemSection::create(*m_job, *m_db, 0);
        auto item = JobItem::create(*section, *m_db, 0);
        timing = JobTimingItem::create(*item, 0, *m_db);
    });
    TimerInfo::shared().setCurrentTimingItemID(timing->id());
    // The last case left the invoice finalized and its id stored, so an unselected row would lead
    // with the invoice symbol; a running timer takes precedence over that.
    const JobRowAppearance timed = JobRowAppearance::of(*m_job, false);
    EXPECT_EQ(timed.leadingSymbol, QString(ClientListKeys::timingSymbol));
    EXPECT_EQ(timed.leadingDescription, QString(ClientListKeys::timingDescription));
    EXPECT_EQ(timed.leadingTint, Tint::accent);
    EXPECT_FALSE(JobRowAppearance::isTiming(*m_folder));
}

TEST_F(SidebarCellsTest, RowsGiveAssistiveTechnologyTheirNameAndWhatTheirSymbolStandsFor)
{
    std::shared_ptr<Job> finalized;
    write([&] {
        finalized = addJob(*m_client, QStringLiteral("Billed"));
        finalized->invoice()->setFinalized(true);
    });
    MainQueue::drain();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&outline());
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->tableInterface(), nullptr);
    // Asks for the cell anew each time. The row number counts the visible rows from the top,
    // nested ones included, so no parent index is needed.
    auto cellOf = [&](const std::shared_ptr<BaseObject>& object) {
        return tree->tableInterface()->cellAt(rowOf(object), 0);
    };
    // The description names what the leading symbol stands for: a finalized job reads "Invoice"
    // where a plain one reads "Job Items", and a client row has no description.
    const std::tuple<const char*, std::shared_ptr<BaseObject>, QString, QString> rows[] = {
        {"client", m_client, QStringLiteral("Acme"), QString()},
        {"folder", m_folder, QStringLiteral("Folder"), QStringLiteral("Job Folder")},
        {"job", m_job, QStringLiteral("Job"), QStringLiteral("Job Items")},
        {"finalized job", finalized, QStringLiteral("Billed"), QStringLiteral("Invoice")},
    };
    for (const auto& [name, object, text, description] : rows) {
        SCOPED_TRACE(name);
        QAccessibleInterface* cell = cellOf(object);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), text);
        EXPECT_EQ(cell->text(QAccessible::Description), description);
    }

    std::shared_ptr<JobTimingItem> timing;
    write([&] {
        auto section = JobItemSection::create(*m_job, *m_db, 0);
        timing = JobTimingItem::create(*JobItem::create(*section, *m_db, 0), 0, *m_db);
    });
    TimerInfo::shared().setCurrentTimingItemID(timing->id());
    // The cell is asked right after the timer is set, with no drain in between, so the description
    // has to reflect the timer's present state.
    EXPECT_EQ(cellOf(m_job)->text(QAccessible::Description), QStringLiteral("Timing"));
}

TEST_F(SidebarCellsTest, TheKeyboardsRowIsRingedWhileTheSidebarHasTheFocus)
{
    const QColor accent = AppColors::selectionAccentColor(false);
    const QRect row = outline().visualRect(outline().indexForRow(rowOf(m_client)));
    // Along the top of the selection, above the name: the ring runs two pixels inside it.
    const QPoint top(row.center().x(), delegate().selectionRect(row).top() + 2);
    struct Case {
        QStyle::State state;
        QColor expected;
    };
    // The accent is expected twice for different reasons: in the first case the point shows the
    // selection's fill, in the last the ring itself on an unselected row. On a filled selection
    // the ring takes the highlighted text colour, as an accent ring would not show there.
    const Case cases[] = {
        {QStyle::State_Selected, accent},
        {QStyle::State_Selected | QStyle::State_HasFocus, outline().palette().color(QPalette::HighlightedText)},
        {QStyle::State_None, QColor(Qt::white)},
        {QStyle::State_HasFocus, accent},
    };
    for (const Case& c : cases) {
        const QImage image = paintRow(m_client, c.state);
        EXPECT_TRUE(close(image.pixelColor(top), c.expected))
            << int(c.state) << " " << qPrintable(image.pixelColor(top).name());
    }
}

TEST_F(SidebarCellsTest, TheOutlinedSelectionLeavesTheMiddleClearAndFillsTheButtonBlock)
{
    const QColor selection = AppColors::selectionAccentColor(false);
    const QRect button = buttonRect(m_job);
    // The point has to miss both the title and the button, since pure white is expected there in
    // the outlined case; a longer title could reach it.
    const QPoint middle(outline().visualRect(outline().indexForRow(rowOf(m_job))).center().x() - 30, button.center().y());

    UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
    QImage filled = paintRow(m_job, QStyle::State_Selected);
    EXPECT_TRUE(close(filled.pixelColor(middle), selection));

    // Both paints get the same state flag. Only the stored id differs, so that alone turns the
    // filled selection into the outlined one.
    UserDefaults::standard().setString(QString(UserDefaultsKeys::selectedInvoiceJobID), m_job->id());
    QImage outlined = paintRow(m_job, QStyle::State_Selected);
    EXPECT_EQ(outlined.pixelColor(middle), QColor(Qt::white));
    // One pixel in and two down from the button's corner, where the block is filled with the
    // selection colour although the middle of the row is clear.
    EXPECT_TRUE(close(outlined.pixelColor(button.left() + 1, button.top() + 2), selection));
    EXPECT_TRUE(close(outlined.pixelColor(middle.x(), button.top()), selection)); // the frame's top edge
}

TEST_F(SidebarCellsTest, TheInvoiceButtonShowsOnHoverAndOnTheSelectedRowAndTakesClicks)
{
    const QRect button = buttonRect(m_job);
    EXPECT_FALSE(hasInk(paintRow(m_job, {}), button));
    EXPECT_TRUE(hasInk(paintRow(m_job, QStyle::State_MouseOver), button));
    EXPECT_TRUE(hasInk(paintRow(m_job, QStyle::State_Selected), button));
    // Client and folder rows have no button.
    EXPECT_FALSE(hasInk(paintRow(m_folder, QStyle::State_MouseOver), buttonRect(m_folder)));

    // Cleared first, so that the id found afterwards can only come from the click.
    UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
    QTest::mouseClick(outline().viewport(), Qt::LeftButton, {}, button.center());
    // One click does two things: it selects the job's row and stores the job as the one whose
    // invoice is shown.
    EXPECT_EQ(selectedName(), QStringLiteral("Job"));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QString(UserDefaultsKeys::selectedInvoiceJobID)), m_job->id());
}

TEST(SidebarRowPainterTest, TheOutlineIsBuiltOncePerWidthAndSizeAndNoneRemovesIt)
{
    ClientListRowPainter row;
    // Only the number of builds is checked and no pixel is read, so the image needs no initial
    // fill.
    QImage image(200, 30, QImage::Format_ARGB32);
    QPainter painter(&image);
    const QRectF rect(10, 1, 180, 26);
    row.setOutlinedSelectionFillWidth(28);
    row.paintSelection(painter, rect, Qt::blue);
    row.setOutlinedSelectionFillWidth(28);
    row.paintSelection(painter, rect, Qt::blue);
    // The first paint builds the outline; setting the same width again and painting the same
    // rectangle must reuse it.
    EXPECT_EQ(row.outlineBuilds(), 1);
    row.setOutlinedSelectionFillWidth(std::nullopt);
    EXPECT_TRUE(row.outlinePath().isEmpty());
    row.paintSelection(painter, rect, Qt::blue);
    // With no fill width the path is emptied and painting builds nothing, so the count stays at 1.
    EXPECT_EQ(row.outlineBuilds(), 1);
    row.setOutlinedSelectionFillWidth(28);
    row.paintSelection(painter, rect, Qt::blue);
    // The same width as at the start, but the path was dropped in between, so it has to be built
    // again.
    EXPECT_EQ(row.outlineBuilds(), 2);
    // The rectangle grows from 180 to 220 pixels wide at the same fill width, which makes the kept
    // outline unfit.
    row.paintSelection(painter, rect.adjusted(0, 0, 40, 0), Qt::blue);
    EXPECT_EQ(row.outlineBuilds(), 3);
}

TEST(SidebarRowPainterTest, FlashesShowThreeStepsAndANewerOneOutlivesTheOlder)
{
    ClientListRowPainter row;
    row.flashForSpringLoading();
    QVariantAnimation* first = row.flashAnimation();
    ASSERT_NE(first, nullptr);
    // Pairs of a time in milliseconds and the opacity expected then. The time is set by hand, so
    // no event loop has to run, and the values are compared exactly: a fade that had reached 0.5
    // at 50 ms would fail.
    const std::pair<int, qreal> steps[] = {{0, 1}, {50, 1}, {150, 0}, {250, 1}};
    for (auto [ms, opacity] : steps) {
        first->setCurrentTime(ms);
        EXPECT_EQ(row.flashOpacity(), opacity) << ms;
    }
    row.flashForSpringLoading();
    QVariantAnimation* second = row.flashAnimation();
    ASSERT_NE(second, first);
    // Runs the replaced animation to its end, so it must still exist after the second flash has
    // begun. Its finish must not end the newer flash, which a handler that doesn't check which
    // animation finished would do.
    first->setCurrentTime(first->duration());
    EXPECT_TRUE(row.isFlashing());
    EXPECT_EQ(row.flashAnimation(), second);
    second->setCurrentTime(second->duration());
    EXPECT_FALSE(row.isFlashing());

    row.flashForSpringLoading();
    // Reuse ends a flash at once, so a painter taken for another row doesn't go on flashing there.
    row.prepareForReuse();
    EXPECT_FALSE(row.isFlashing());
}

} // namespace
} // namespace tessary::test
