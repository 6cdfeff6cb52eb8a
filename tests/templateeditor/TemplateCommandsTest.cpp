/*
 * Runs the strip's template commands (new, duplicate, delete, export and drag to reorder) against
 * a real account and compares three things: the account's list, the strip's tiles and selection,
 * and the template last opened in the editor. Index paths are {section, item}, with section 0 for
 * the built-in templates and section 1 for the user's own. Alerts and the save panel are answered
 * from m_alertAnswer and m_savePanel, which a test sets before the command that asks. List changes
 * reach the strip through queued deliveries, so the checks settle before they compare.
 */
#include "SelectorTestSupport.h"
#include "model/TemplateFile.h"
#include "templateeditor/TemplateExportName.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <sys/stat.h>

namespace tessary::test {

// The user's templates A, B, C, D, the first built-in one selected.
class TemplateCommandsTest : public SelectorTest {
protected:
    // The templates are added before the selector is shown, so its first fill already holds them
    // and no change is left for a test's first command to meet.
    void SetUp() override
    {
        SelectorTest::SetUp();
        addUserTemplates({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        showSelector();
    }
    // Marks the tile and opens its template in two explicit steps, so that the strip's selection
    // and the editor agree before a command runs.
    void select(IndexPath path)
    {
        strip().selectItems({path});
        m_selector->openTemplate({path});
    }
    // The strip shows what the account holds, and nothing reloads it.
    void expectShownAsStored()
    {
        // Settling first lets the queued change deliveries run. A change that the command had
        // already shown and that was then applied a second time would make the two lists differ
        // here.
        settle();
        EXPECT_EQ(shownUserNames(), userNames());
    }
};

TEST_F(TemplateCommandsTest, NewGoesAfterAUserTargetElseToTheTopAndOpens)
{
    struct Case {
        const char* name;
        std::optional<IndexPath> target;
        int expected;
    };
    // The cases share one growing list. By the third, two new templates stand before A, so {1, 2}
    // is A and the new one goes to item 3.
    for (const Case& c : std::vector<Case>{{"no target", std::nullopt, 0}, {"built-in", IndexPath{0, 0}, 0},
                                           {"third own", IndexPath{1, 2}, 3}}) {
        SCOPED_TRACE(c.name);
        // An empty selection with no menu open leaves the command without a target.
        strip().selectItems(c.target ? IndexPathSet{*c.target} : IndexPathSet{});
        m_selector->newTemplate();
        auto made = userTemplate(c.expected);
        EXPECT_EQ(made->name(), QStringLiteral("New Template"));
        EXPECT_EQ(made->elements().count(), builtIn(0)->elements().count()) << "made from the built-in file";
        EXPECT_EQ(strip().selectionIndexPaths(), (IndexPathSet{{1, c.expected}}));
        EXPECT_EQ(m_editor.last(), made);
        // The new template is also the remembered one, so a later first fill would come back to
        // it.
        EXPECT_EQ(storedSelection(), made->id());
        expectShownAsStored();
    }
}

TEST_F(TemplateCommandsTest, ACommandRightAfterAChangeElsewherePatchesOnTopOfIt)
{
    // Each write elsewhere is committed but not yet delivered when the command runs.
    addUserTemplates({QStringLiteral("Elsewhere")});
    // The strip still shows four tiles while the account already holds five. The command has to
    // bring in the waiting change as well as its own, or its insertion would be counted from the
    // wrong list.
    m_selector->newTemplate(0);
    expectShownAsStored();
    addUserTemplates({QStringLiteral("Later")});
    m_selector->duplicateTemplate({1, 1});
    expectShownAsStored();
    // A move keeps the count the same, so a patch that only compared sizes would miss it. The
    // delete that follows addresses item 0 of the moved list.
    m_db->write([&] { m_account->invoiceTemplates().move(0, 3); });
    m_alertAnswer = QStringLiteral("Delete");
    m_selector->confirmDeleteTemplate(0);
    expectShownAsStored();
    // Four to start with, two added elsewhere, one new and one duplicate make eight; the delete
    // leaves seven.
    EXPECT_EQ(userNames().size(), 7);
}

TEST_F(TemplateCommandsTest, DuplicateGoesAfterItsSourceOrToTheTopWithCopyAppended)
{
    // Gives the built-in template a known name, so that the name of the copy can be checked
    // exactly.
    m_db->write([&] { builtIn(0)->setName(QStringLiteral("Invoice")); });
    m_selector->duplicateTemplate({0, 0});
    EXPECT_EQ(userTemplate(0)->name(), QStringLiteral("Invoice Copy"));
    // The lowercase name has to follow the appended " Copy" too, not stay that of the source.
    EXPECT_EQ(userTemplate(0)->lowercaseName(), QStringLiteral("invoice copy"));
    EXPECT_EQ(m_editor.last(), userTemplate(0));

    // The user's template at item 2 (B, after the copy) gets its copy at item 3; a copy of a
    // copy carries " Copy" twice.
    m_selector->duplicateTemplate({1, 2});
    EXPECT_EQ(userTemplate(3)->name(), QStringLiteral("B Copy"));
    m_selector->duplicateTemplate({1, 3});
    EXPECT_EQ(userTemplate(4)->name(), QStringLiteral("B Copy Copy"));
    EXPECT_EQ(strip().selectionIndexPaths(), (IndexPathSet{{1, 4}}));
    // No template is at item 99, so nothing is copied: the four from the set-up and the three
    // copies above make seven.
    m_selector->duplicateTemplate({1, 99});
    EXPECT_EQ(m_account->invoiceTemplates().count(), 7);
    expectShownAsStored();
}

TEST_F(TemplateCommandsTest, DeleteAsksNamingTheTemplateAndCancelOrEscapeKeepsIt)
{
    select({1, 1});
    // The null string stands for an alert left without choosing a button, as Escape does. Anything
    // but "Delete" has to keep the template.
    for (const QString& answer : {QStringLiteral("Cancel"), QString()}) {
        m_alertAnswer = answer;
        m_selector->deleteTemplate();
        EXPECT_EQ(userNames().size(), 4);
    }
    ASSERT_EQ(m_alerts.size(), 2);
    EXPECT_EQ(m_alerts.first(), QStringLiteral("Delete \"B\"?"));
    EXPECT_EQ(m_informativeTexts.first(), QStringLiteral("Are you sure you want to delete the invoice template \"B\"?"));
    m_alertAnswer = QStringLiteral("Delete");
    // The general delete command takes the same way as deleteTemplate(), through the same
    // question. B leaves item 1, C moves up into it and is selected and opened there.
    m_selector->deleteSelectedThing();
    EXPECT_EQ(userNames(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(strip().selectionIndexPaths(), (IndexPathSet{{1, 1}})) << "the next one takes its place";
    EXPECT_EQ(m_editor.last()->name(), QStringLiteral("C"));
    expectShownAsStored();
}

TEST_F(TemplateCommandsTest, DeletingTheSelectedLastTemplatesSelectsANeighbourAndFadesTheDivider)
{
    m_alertAnswer = QStringLiteral("Delete");
    select({1, 3});
    m_selector->deleteTemplate();
    // D was the last item, so no template moves up into its place and the selection steps back to
    // C at item 2.
    EXPECT_EQ(strip().selectionIndexPaths(), (IndexPathSet{{1, 2}}));
    EXPECT_EQ(m_editor.last()->name(), QStringLiteral("C"));
    // Deletes A, B and C, each from item 0. While one is left, the next moves up; after the last,
    // the user's section is empty.
    for (int left = 3; left > 0; --left) {
        select({1, 0});
        m_selector->deleteTemplate();
    }
    EXPECT_EQ(m_account->invoiceTemplates().count(), 0);
    const int lastBuiltIn = m_account->defaultInvoiceTemplates().count() - 1;
    // With no user template left, the neighbour is the last tile of the built-in section, and the
    // divider between the sections has nothing to separate.
    EXPECT_EQ(strip().selectionIndexPaths(), (IndexPathSet{{0, lastBuiltIn}}));
    EXPECT_EQ(m_editor.last(), builtIn(lastBuiltIn));
    EXPECT_EQ(m_selector->dividerView()->alpha(), 0);
    expectShownAsStored();
}

TEST_F(TemplateCommandsTest, DeletingThroughTheMenuOfAnotherTileKeepsTheSelection)
{
    m_alertAnswer = QStringLiteral("Delete");
    select({1, 0});
    m_selector->templateMenu()->popup(QPoint(0, 0));
    // Stands in for the right click: C at {1, 2} becomes the target while A stays selected. The
    // action has to follow the clicked tile, not the selection.
    strip().menuForEvent(strip().frameForItem({1, 2})->center());
    m_selector->deleteTemplateAction()->trigger();
    m_selector->templateMenu()->hide();
    // The clicked tile remains the target until the main queue has run, so the drain is needed
    // before the selection counts again.
    strip().menuDidClose();
    MainQueue::drain();
    EXPECT_EQ(userNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
    EXPECT_EQ(strip().selectionIndexPaths(), (IndexPathSet{{1, 0}}));
    EXPECT_EQ(m_selector->dividerView()->alpha(), 1);
    expectShownAsStored();
}

TEST_F(TemplateCommandsTest, DeleteIsOffForABuiltInTargetAndItsCommandsDoNothing)
{
    QMenu* menu = m_selector->templateMenu();
    // Reports whether Delete is enabled in a menu opened on the given tile. The state is worked
    // out when the menu is about to show, so the signal is sent by hand after the click has set
    // the target. Closing and draining then clear the clicked tile, so that one call does not
    // affect the next.
    const auto shownEnabled = [&](IndexPath clicked) {
        strip().menuForEvent(strip().frameForItem(clicked)->center());
        emit menu->aboutToShow();
        const bool enabled = m_selector->deleteTemplateAction()->isEnabled();
        strip().menuDidClose();
        MainQueue::drain();
        return enabled;
    };
    EXPECT_FALSE(shownEnabled({0, 0}));
    EXPECT_TRUE(shownEnabled({1, 0}));
    // These read the state left by the last call above, the one for the user's template at {1, 0}.
    EXPECT_TRUE(m_selector->exportTemplateAction()->isEnabled());
    EXPECT_TRUE(m_selector->duplicateTemplateAction()->isEnabled());

    select({0, 0});
    // The answer would confirm a delete. If the question were asked by mistake, both the alert
    // list and the count of four would show it.
    m_alertAnswer = QStringLiteral("Delete");
    m_selector->deleteSelectedThing();
    // Called directly, past the menu: a built-in target must stop the command before the save
    // panel opens.
    m_selector->exportTemplate();
    EXPECT_TRUE(m_alerts.isEmpty());
    EXPECT_EQ(m_savePanel.opened, 0);
    EXPECT_EQ(m_account->invoiceTemplates().count(), 4);
}

TEST_F(TemplateCommandsTest, TheApplicationsDeleteKeyInTheStripDeletesTheTarget)
{
    m_alertAnswer = QStringLiteral("Delete");
    // The window has to be shown for the strip to take the keyboard focus that the key press
    // relies on.
    m_window->show();
    select({1, 3});
    strip().setFocus();
    QTest::keyClick(&strip(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(m_account->invoiceTemplates().count(), 3);
}

// Each case runs one whole drag: write the dragged item, validate the pointer's place, accept the
// drop, end the drag. The drop index counts places in the list before B is taken out. Dropping B
// at 4 in A, B, C, D therefore leaves it at item 3, and dropping it at 3 puts it before D at item
// 2.
TEST_F(TemplateCommandsTest, ADroppedTemplateLandsWhereThePointerPutsIt)
{
    // The dragged template is at item 1 (B); the pointer is given in content coordinates.
    struct Case {
        const char* name;
        IndexPath proposed;
        // Points from the middle of the proposed tile. Above zero means after the tile; zero
        // itself still counts as before it.
        double offsetFromMiddle;
        int dropIndex;
        QStringList result;
    };
    const std::vector<Case> cases{
        {"right of the middle of item 3", {1, 3}, 1, 4, {"A", "C", "D", "B"}},
        {"on the middle of item 3", {1, 3}, 0, 3, {"A", "C", "B", "D"}},
        {"before item 0", {1, 0}, -1, 0, {"B", "A", "C", "D"}},
        {"its own place", {1, 1}, -1, 1, {"A", "B", "C", "D"}},
        {"right after itself", {1, 1}, 1, 2, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Names go by position, so whatever order the case before left, the list reads A, B, C, D
        // again and B is at item 1.
        m_db->write([&] {
            auto list = m_account->invoiceTemplates();
            for (int i = 0; i < 4; ++i)
                list.at(i)->setName(QString(QChar(u'A' + i)));
        });
        // Put A, B, C, D back in order for each case.
        for (int round = 0; round < 4; ++round)
            for (int i = 0; i < 4; ++i)
                if (const int at = userNames().indexOf(QString(QChar(u'A' + i))); at != i && at >= 0)
                    m_db->write([&] { m_account->invoiceTemplates().move(at, i); });
        settle();
        ASSERT_EQ(shownUserNames(), (QStringList{"A", "B", "C", "D"}));

        QMimeData data;
        ASSERT_TRUE(m_selector->writeTemplates({{1, 1}}, data));
        // The drag carries the template's id as UTF-8 text, not its position or content.
        EXPECT_EQ(QString::fromUtf8(data.data(QString(TemplateSelectorKeys::templatePasteboardType))), userTemplate(1)->id());
        m_selector->setIndexPathsOfItemsBeingDragged(IndexPathSet{{1, 1}});
        const QRect frame = *strip().frameForItem(c.proposed);
        IndexPath proposed = c.proposed;
        // Starts as the other operation, so the check below proves that validation changed it.
        // Both proposed and operation are passed in and rewritten.
        DropOperation operation = DropOperation::on;
        EXPECT_EQ(m_selector->validateTemplateDrop(&strip(), frame.x() + frame.width() / 2.0 + c.offsetFromMiddle,
                                                   proposed, operation),
                  Qt::MoveAction);
        EXPECT_EQ(proposed.item, c.dropIndex);
        EXPECT_EQ(operation, DropOperation::before);
        // Places 1 and 2 are the two sides of B itself. A drop there changes nothing, so no mark
        // is shown, though the drop is still accepted.
        EXPECT_EQ(!m_selector->dropIndicator()->isHidden(), c.dropIndex != 1 && c.dropIndex != 2);
        EXPECT_TRUE(m_selector->acceptTemplateDrop(data, &strip(), proposed));
        // Ending the drag is what has to hide the mark, whether or not the drop moved something.
        m_selector->draggingEnded();
        EXPECT_EQ(userNames(), c.result);
        EXPECT_FALSE(!m_selector->dropIndicator()->isHidden());
        expectShownAsStored();
    }
}

TEST_F(TemplateCommandsTest, OnlyTheStripsOwnDragOfUserTemplatesIsTaken)
{
    EXPECT_FALSE(m_selector->canDragItems({{0, 0}}));
    EXPECT_TRUE(m_selector->canDragItems({{1, 0}}));
    QMimeData data;
    m_selector->writeTemplates({{1, 0}}, data);
    IndexPath proposed{1, 2};
    DropOperation operation = DropOperation::before;
    // From another program or widget, even carrying our format.
    EXPECT_EQ(m_selector->validateTemplateDrop(nullptr, 0, proposed, operation), Qt::IgnoreAction);
    EXPECT_FALSE(m_selector->acceptTemplateDrop(data, nullptr, {1, 2}));
    // Even with a drag of the strip's own on record, a drop from a null source is refused: the
    // source is checked as well as the data.
    m_selector->setIndexPathsOfItemsBeingDragged(IndexPathSet{{1, 0}});
    EXPECT_FALSE(m_selector->acceptTemplateDrop(data, nullptr, {1, 2}));
    // Over the built-in section: nothing.
    proposed = {0, 0};
    EXPECT_EQ(m_selector->validateTemplateDrop(&strip(), 0, proposed, operation), Qt::IgnoreAction);
    EXPECT_FALSE(!m_selector->dropIndicator()->isHidden());
    // Past the last tile the mark stands 5 points right of its right edge.
    proposed = {1, 4};
    // The pointer is far to the right of the last tile, so the drop index 4, one past the last
    // item, is valid.
    EXPECT_EQ(m_selector->validateTemplateDrop(&strip(), 5000, proposed, operation), Qt::MoveAction);
    const QRect last = *strip().frameForItem({1, 3});
    EXPECT_EQ(m_selector->dropIndicator()->x() + m_selector->dropIndicator()->width() / 2, last.x() + last.width() + 5);
    // No drop was accepted in this test, so the order has to be the one from the set-up.
    m_selector->draggingEnded();
    EXPECT_EQ(userNames(), (QStringList{"A", "B", "C", "D"}));
}

// Slashes, backslashes and control characters each become a hyphen, and leading spaces and dots
// are dropped. "../../etc/passwd" turns into "..-..-etc-passwd" and, without its leading dots,
// "-..-etc-passwd". A name of which nothing remains becomes "Template".
TEST(TemplateExportNameTest, NamesBecomeOneSafeFileName)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("Invoice"), QStringLiteral("Invoice")},
        {QStringLiteral("a/b\\c"), QStringLiteral("a-b-c")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("-..-etc-passwd")},
        {QStringLiteral(" .hidden"), QStringLiteral("hidden")},
        {QStringLiteral("tab\there\nnew"), QStringLiteral("tab-here-new")},
        {QStringLiteral(" . "), QStringLiteral("Template")},
        {QString(), QStringLiteral("Template")},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(TemplateExportName::proposedFileName(name), expected) << qPrintable(name);
}

TEST_F(TemplateCommandsTest, ExportWritesTheSettingsWithoutTheNameAndReadsBackIntoAFreshTemplate)
{
    m_db->write([&] {
        userTemplate(0)->setName(QStringLiteral("Invoice"));
        // Flipped rather than set to a fixed value, so the setting really changes whatever it was
        // before.
        userTemplate(0)->setShowNotes(!userTemplate(0)->showNotes());
        userTemplate(0)->setTranslationTotal(QStringLiteral("Summe"));
    });
    select({1, 0});
    const QString path = m_folder + QStringLiteral("/Invoice.tsyTemplate");
    m_savePanel.answer = path;
    m_selector->exportTemplate();
    // The suggested name comes without the suffix, which the panel gets separately.
    EXPECT_EQ(m_savePanel.lastRequest.suggestedName, QStringLiteral("Invoice"));
    EXPECT_EQ(m_savePanel.lastRequest.defaultSuffix, QStringLiteral("tsyTemplate"));
    EXPECT_EQ(m_savePanel.lastRequest.acceptLabel, QStringLiteral("Export Template"));
    EXPECT_EQ(m_savePanel.lastWindow, m_selector->window());

    const auto read = TemplateFile::read(path, TemplateFile::Origin::outside);
    ASSERT_TRUE(read);
    // The file leaves the name out, which is why the template it is read into keeps its own name
    // below.
    EXPECT_FALSE(read->count(QStringLiteral("name")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the file is expected to have mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "a file of the user's, not a private one";

    std::shared_ptr<InvoiceTemplate> fresh;
    m_db->write([&] {
        // Inserted at item 0, the fresh template pushes the exported one to item 1, which is why
        // the comparisons below use userTemplate(1).
        fresh = InvoiceTemplate::createUserTemplate(*m_account, 0, *m_db);
        fresh->applyTemplateDictionary(*read, *m_db);
    });
    EXPECT_EQ(fresh->name(), QStringLiteral("New Template"));
    EXPECT_EQ(fresh->showNotes(), userTemplate(1)->showNotes());
    EXPECT_EQ(fresh->translationTotal(), QStringLiteral("Summe"));
    // The two names differ, so this also confirms that the dictionary does not hold the name.
    EXPECT_EQ(fresh->templateDictionary(), userTemplate(1)->templateDictionary());

    // Cancelling writes nothing.
    m_savePanel.answer.clear();
    // The first export's file goes away first; a file found afterwards could only come from the
    // cancelled export.
    QFile::remove(path);
    m_selector->exportTemplate();
    EXPECT_FALSE(QFile::exists(path));
}

// The name is 240 letters and a 12-character suffix, 252 in all. That fits the usual limit of 255
// bytes for a file name, but a temporary name more than three characters longer does not. The old
// file can thus be created while the export fails, even for a user whom permissions would not
// stop.
TEST_F(TemplateCommandsTest, AFailedExportIsToldAndKeepsTheOldFile)
{
    // A name so long that no temporary file beside it can be named, whoever runs the test.
    const QString path = m_folder + u'/' + QString(240, u'x') + QStringLiteral(".tsyTemplate");
    {
        // The inner scope closes the file, so its content is on disk before the export tries to
        // replace it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    select({1, 0});
    m_savePanel.answer = path;
    m_alertAnswer = QStringLiteral("OK");
    m_selector->exportTemplate();
    // Exactly one alert: the failure is told once, and no other question comes with it.
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(m_alerts.first(), QStringLiteral("The template could not be exported."));
    EXPECT_TRUE(m_informativeTexts.first().contains(path));
    // The reason ends its sentence before the next one starts.
    EXPECT_TRUE(m_informativeTexts.first().contains(QRegularExpression(QStringLiteral("\\w\\. An existing file keeps its content\\.$"))))
        << qPrintable(m_informativeTexts.first());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old content"));
}

} // namespace tessary::test
