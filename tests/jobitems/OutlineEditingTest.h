/*
 * Gives outline tests a filled job on screen and the means to act on it as a user would. Helpers
 * select or right-click the row of a model object, after which a test runs a controller command
 * and calls expectRowsMatchLive to compare rows with lists. The helpers look rows up by object, so
 * the object needs a row in the shown outline first.
 */
#pragma once
#include "OutlineTest.h"
#include "app/AppDelegate.h"
#include "controls/Alert.h"
#include "jobitems/OutlineDeletion.h"
#include "jobitems/OutlineDuplication.h"
#include "jobitems/OutlineInsertion.h"
#include "jobitems/OutlineMenus.h"
#include "model/Preferences.h"
#include "platform/UndoManager.h"
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QtTest/QTest>

namespace tessary::test {

// Three sections of 2, 3 and 1 job items (two, one and no timing items each) in a shown job,
// with an undo manager standing in for the main window's and every alert answered in code.
class OutlineEditingTest : public OutlineTest {
protected:
    // The delegate and its undo manager are in place before the base fixture sets itself up, and
    // TearDown removes them only after the base is done.
    void SetUp() override
    {
        m_delegate = std::make_unique<AppDelegate>();
        m_delegate->setUndoManagerForTesting(&m_undo);
        OutlineTest::SetUp();
        Preferences::setDeleteJobSectionWarning(false);
        Preferences::setDeleteJobItemWarning(false);
        write([&] {
            m_first = addFilledSection(*m_job, 2, 2);
            m_second = addFilledSection(*m_job, 3, 1);
            m_third = addFilledSection(*m_job, 1, 0);
        });
        show(m_job);
    }
    void TearDown() override
    {
        // The responder is set through a static call, so one installed by a test would otherwise
        // still answer in the next test.
        Alert::setResponderForTesting(nullptr);
        OutlineTest::TearDown();
        m_delegate.reset();
    }

    std::shared_ptr<JobItem> itemOf(const std::shared_ptr<JobItemSection>& section, int index) const
    {
        return section->jobItems().at(index);
    }
    void select(const std::shared_ptr<BaseObject>& object)
    {
        view().selectionModel()->setCurrentIndex(rowOf(object), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    std::shared_ptr<JobItem> selected() const { return m_controller->selectedJobItem(); }
    // A right-click on the row (none: below the rows), without opening the menu.
    void rightClick(const std::shared_ptr<BaseObject>& object)
    {
        // With no object the click lands at y = 100000, far below the last row of these small
        // jobs.
        QPoint point(20, 100000);
        if (object) {
            const QModelIndex row = rowOf(object);
            // visualRect is in viewport coordinates, so a row scrolled out of sight has to be
            // brought into view before its centre can be clicked.
            view().scrollTo(row);
            point = view().visualRect(row).center();
        }
        QTest::mouseClick(view().viewport(), Qt::RightButton, {}, point);
        view().contextMenu()->hide();
    }
    OutlineMenus& menus() const { return *m_controller->menus(); }
    OutlineDeletion& deletion() const { return m_controller->deletion(); }

    // After every drain the rows of each expanded node are its live list.
    void expectRowsMatchLive()
    {
        MainQueue::drain();
        QStringList sections;
        for (const auto& section : m_job->sections())
            sections << section->id();
        QStringList rows = rootIDs();
        // The root also holds a row without an id, which stands for no section and would spoil the
        // comparison.
        rows.removeAll(QString());
        // A mismatch here leaves only this helper; the calling test carries on. Joining the ids
        // makes the order count too.
        ASSERT_EQ(rows.join(' ').toStdString(), sections.join(' ').toStdString());
        for (const auto& section : m_job->sections()) {
            // Rows under a collapsed section go unchecked, so a test that expects a section to
            // open has to assert that itself.
            if (!isExpanded(section))
                continue;
            QStringList items;
            for (const auto& item : section->jobItems()) {
                items << item->id();
                if (isExpanded(item)) {
                    QStringList timings;
                    for (const auto& timing : item->timingItems())
                        timings << timing->id();
                    EXPECT_EQ(childIDs(item).join(' ').toStdString(), timings.join(' ').toStdString());
                }
            }
            EXPECT_EQ(childIDs(section).join(' ').toStdString(), items.join(' ').toStdString());
        }
    }

    std::unique_ptr<AppDelegate> m_delegate;
    // The delegate holds a plain pointer to this member, which is why TearDown destroys the
    // delegate while the fixture is still alive.
    UndoManager m_undo;
    std::shared_ptr<JobItemSection> m_first, m_second, m_third;
};

} // namespace tessary::test
