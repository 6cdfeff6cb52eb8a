/*
 * Sends real mouse and key events to the outline inside a shown, active window, and checks when a
 * click opens an in-place editor and what becomes of the text typed there. The setup writes one
 * job item, puts the controller's widget into the window and shows the job. The tests take click
 * points from fields(), send events to the viewport or the focused widget, call settle() so that
 * queued work runs, and then look at editor() and the stored title. A counter records how often
 * the timer toggle is posted.
 */
#include "OutlineTest.h"
#include "app/MainWindowController.h"
#include "jobitems/JobItemCell.h"
#include "jobitems/OutlineInsertion.h"
#include "controls/CurrencyTextField.h"
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>

namespace tessary::test {
namespace {

// The outline in a main window, whose Space toggles the timer, as at first launch: one section
// holding "New Job Item", which the controller has selected.
class OutlineClickTest : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        // A click's delayed editing, if anything starts one, happens on the next turn.
        m_doubleClickInterval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(0);
        // The item is written before the job is shown, so that the controller finds it on loading
        // and selects it by itself.
        write([&] { m_item = addItem(*addSection(*m_job)); });
        new MainWindowController(&m_window);
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_controller.get());
        m_window.resize(1000, 500);
        m_window.show();
        m_window.activateWindow();
        // QApplication::focusWidget() is null while no window of the application has the focus,
        // and the Space key is sent to that widget, so the setup stops here if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        show(m_job);
        m_toggles = NotificationCenter::defaultCenter().observe(QString(AppKeys::toggleTimerNotification), nullptr,
                                                               nullptr, [this](const Notification&) { ++m_toggleCount; });
    }
    void TearDown() override
    {
        // The observer's lambda captures this, so it has to end before the fixture does.
        m_toggles.invalidate();
        // The layout made the controller's widget a child of m_window, whose destructor deletes
        // its children. Detaching it leaves m_controller as the owner.
        m_controller->setParent(nullptr);
        QApplication::setDoubleClickInterval(m_doubleClickInterval);
        OutlineTest::TearDown();
    }

    // Gives the places of the item's title and amount in viewport coordinates, ready to be
    // clicked. Only the top and height come from the row's visual rectangle; the width is the
    // whole viewport from x = 0.
    JobItemCell::Layout fields()
    {
        const QModelIndex row = rowOf(m_item);
        auto* cell = qobject_cast<JobItemCell*>(view().outlineDelegate()->cells().cellFor(row));
        const QRect visual = view().visualRect(row);
        return cell->layout(QRect(0, visual.top(), view().viewport()->width(), visual.height()));
    }
    // The open in-place editor; a closed one lingers hidden until it is deleted.
    QLineEdit* editor() const
    {
        for (auto* field : view().viewport()->findChildren<QLineEdit*>())
            if (field->isVisible())
                return field;
        return nullptr;
    }
    // Qt's queued events run first and the main queue after them, so blocks that those events put
    // on the queue run in the same call.
    static void settle()
    {
        QCoreApplication::processEvents();
        MainQueue::drain();
    }

    QWidget m_window;
    std::shared_ptr<JobItem> m_item;
    NotificationCenter::Observation m_toggles;
    int m_toggleCount = 0;
    int m_doubleClickInterval = 0;
};

TEST_F(OutlineClickTest, aClickOnTheSelectedItemThenSpaceTogglesTheTimerAndKeepsTheTitle)
{
    ASSERT_EQ(m_controller->selectedJobItem(), m_item) << "the controller's own selection";
    const QPoint title = fields().title.center();
    QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, title);
    settle();
    EXPECT_EQ(editor(), nullptr) << "a single click edits nothing";
    // The key goes to whatever has the focus, not straight to the view: an editor opened by the
    // click would receive the space as text and the toggle count would stay 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(m_toggleCount, 1);
    // Taking the focus away gives an editor that was wrongly opened the chance to commit before
    // the title is compared.
    m_window.setFocus();
    settle();
    EXPECT_EQ(m_item->title(), QStringLiteral("New Job Item"));
    EXPECT_EQ(m_controller->selectedJobItem(), m_item);
}

TEST_F(OutlineClickTest, aDoubleClickEditsTheTitleOrTheAmountUnderThePointer)
{
    const JobItemCell::Layout l = fields();
    QTest::mouseDClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, l.title.center());
    settle();
    ASSERT_NE(editor(), nullptr);
    // The amount is edited in a CurrencyTextField and the title in another kind of line edit, so
    // this cast tells which of the two was opened.
    EXPECT_EQ(qobject_cast<CurrencyTextField*>(editor()), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("New Job Item"));
    // Nothing is selected by hand here: the final title is "Design" alone, so the editor has to
    // open with its old text selected.
    QTest::keyClicks(editor(), QStringLiteral("Design"));
    QTest::keyClick(editor(), Qt::Key_Return);
    settle();
    EXPECT_EQ(m_item->title(), QStringLiteral("Design"));

    QTest::mouseDClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, l.amount.center());
    settle();
    EXPECT_NE(qobject_cast<CurrencyTextField*>(editor()), nullptr);
}

TEST_F(OutlineClickTest, whatIsTypedSurvivesTheRowsRefreshWhileTheEditorIsOpen)
{
    const JobItemCell::Layout l = fields();
    for (const QPoint at : {l.title.center(), l.amount.center()}) {
        QTest::mouseDClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
        ASSERT_NE(editor(), nullptr);
        editor()->selectAll();
        QTest::keyClicks(editor(), QStringLiteral("12 Design"));
        // The running timer repaints its row every second.
        const QModelIndex row = rowOf(m_item);
        // QAbstractItemView answers a change of a single index by loading the model's value into
        // that index's open editor, which would overwrite the typed text unless the delegate
        // prevents it.
        emit view().model()->dataChanged(row, row);
        settle();
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->text(), QStringLiteral("12 Design"));
        // Escape drops the text, so the title is still the stored one when the amount's turn comes
        // and when the title is edited again below.
        QTest::keyClick(editor(), Qt::Key_Escape);
        settle();
    }
    QTest::mouseDClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, l.title.center());
    settle();
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("Design"));
    const QModelIndex row = rowOf(m_item);
    // Keeping the text on screen is not enough: after the same refresh, Return must still commit
    // what was typed and not the value from before.
    emit view().model()->dataChanged(row, row);
    QTest::keyClick(editor(), Qt::Key_Return);
    settle();
    EXPECT_EQ(m_item->title(), QStringLiteral("Design"));
}

TEST_F(OutlineClickTest, aNewSectionTakesTheTitleEditorFromAnOpenJobItemTitle)
{
    m_controller->newJobItemAction(nullptr);
    settle();
    ASSERT_NE(editor(), nullptr);
    // The setup's own item is at index 0, so the item just inserted is at 1.
    auto added = m_job->sections().at(0)->jobItems().at(1);
    QTest::keyClicks(editor(), QStringLiteral("Design"));
    // "Design" has been typed but not confirmed. Starting the section's title editor has to commit
    // it to the job item first, or the text would be lost.
    m_controller->insertion().newJobItemSectionAction();
    settle();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("New Section"));
    EXPECT_EQ(added->title(), QStringLiteral("Design"));
}

} // namespace
} // namespace tessary::test
