/*
 * Checks how a grouped table turns a tree of up to four levels into a flat list of visible rows.
 * The tests feed the controller from a source made of counts and paths, choose the expanded ids,
 * and compare the rows, ids, triangle angle and selection answers. The row cache is rebuilt by
 * setTableView() and by updateCachedTableRowMetrics(), so counts and expanded ids are set before
 * one of these calls.
 */
#include "jobitems/GroupTableCellView.h"
#include "jobitems/GroupTableController.h"
#include "jobitems/GroupTableView.h"
#include "jobitems/GroupTableViewDataSource.h"
#include "jobitems/GroupTableViewDelegate.h"
#include <QAbstractItemModelTester>
#include <gtest/gtest.h>
#include <map>

namespace tessary {
namespace {

// A tree given as counts per level; unique ids are the paths' text unless overridden.
class TreeSource : public GroupTableViewDataSource {
public:
    // Each count applies to every parent alike: two sections with three subsections mean three
    // under each section.
    int sections = 0;
    int subSections = 0;
    int items = 0;
    int subItems = 0;
    std::map<QString, QString> renamed; // path text → id

    // Joins the levels that are set with dots, so section 0, subsection 1, item 0 without a
    // sub-item gives "0.1.0".
    static QString text(const GroupTableRowPath& p)
    {
        QString s = QString::number(p.section);
        for (const auto& part : {p.subSection, p.item, p.subItem})
            if (part)
                s += u'.' + QString::number(*part);
        return s;
    }
    int numberOfSections(QTableView*) override { return sections; }
    int numberOfSubSections(int) override { return subSections; }
    int numberOfItems(int, int) override { return items; }
    int numberOfSubItems(int, int, int) override { return subItems; }
    QVariant objectValue(QTableView*, const GroupTableRowPath& p) override { return text(p); }
    // An override changes just the id and objectValue() still gives the path, so a test can let
    // two rows share an id and tell them apart.
    std::optional<QString> uniqueID(QTableView*, const GroupTableRowPath& p) override
    {
        const auto it = renamed.find(text(p));
        return it == renamed.end() ? text(p) : it->second;
    }
};

// Hands out the same cell for every row, so a test reads the cell right after asking the
// controller for the row it means.
class RuleDelegate : public GroupTableViewDelegate {
public:
    bool alwaysExpandFirstSection = false;
    bool selectable = true;
    int selectionChanges = 0;
    GroupTableCellView cell;
    QWidget triangle;

    RuleDelegate() { cell.setDisclosureTriangleView(&triangle); }
    QWidget* view(QTableView*, const GroupTableRowPath&) override { return &cell; }
    QWidget* rowView(QTableView*, const GroupTableRowPath&) override { return nullptr; }
    bool shouldSelect(QTableView*, const GroupTableRowPath&) override { return selectable; }
    void selectionDidChange(QTableView*) override { ++selectionChanges; }
    // Answers for the section's own row only; a path with a subsection set is not forced open.
    bool isAlwaysExpanded(QTableView*, const GroupTableRowPath& p) override
    {
        return alwaysExpandFirstSection && p.section == 0 && !p.subSection;
    }
};

class GroupTableControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In Fatal mode a model that breaks Qt's item model rules, for example with wrong row
        // signals, ends the test run at once.
        m_tester = std::make_unique<QAbstractItemModelTester>(&m_controller,
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    QStringList rows()
    {
        QStringList all;
        for (int r = 0; r < m_controller.rowCount(); ++r)
            all << m_controller.objectValue(r).toString();
        return all;
    }

    // Members are destroyed in reverse order: the tester goes before the controller it watches,
    // and the controller before the delegate, source and table it was given.
    GroupTableView m_table;
    TreeSource m_source;
    RuleDelegate m_delegate;
    GroupTableController m_controller;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(GroupTableControllerTest, everyRebuildLogsOnceAlsoWithoutADataSource)
{
    testing::internal::CaptureStdout();
    m_controller.updateCachedTableRowMetrics();
    // Setting the table rebuilds too, which gives the second log line.
    m_controller.setTableView(&m_table);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "#### updateCachedTableRowMetrics ####\n#### updateCachedTableRowMetrics ####\n");
    EXPECT_EQ(m_controller.rowCount(), 0);
    // A row past the end gives an invalid QVariant.
    EXPECT_FALSE(m_controller.objectValue(0).isValid());
}

TEST_F(GroupTableControllerTest, collapsedSectionsGiveOneRowEach)
{
    // No id is expanded, so the three subsections of each section stay hidden.
    m_source.sections = 2;
    m_source.subSections = 3;
    m_controller.setDataSource(&m_source);
    m_controller.setTableView(&m_table);
    EXPECT_EQ(rows(), QStringList({"0", "1"}));
    EXPECT_EQ(m_controller.path(1), (GroupTableRowPath{1, {}, {}, {}}));
}

TEST_F(GroupTableControllerTest, expandedRowsFollowTheirParentsDepthFirst)
{
    m_source.sections = 2;
    m_source.subSections = 2;
    m_source.items = 1;
    m_source.subItems = 2;
    // Ids from every level share this one set. Section 1 is open but "1.0" and "1.1" are not, so
    // their items do not show.
    m_controller.expandedUUIDs = {"0", "0.1", "0.1.0", "1"};
    m_controller.setDataSource(&m_source);
    m_controller.setTableView(&m_table);
    EXPECT_EQ(rows(), QStringList({"0", "0.0", "0.1", "0.1.0", "0.1.0.0", "0.1.0.1", "1", "1.0", "1.1"}));
    const auto& tree = m_controller.visibleRowIndexes();
    EXPECT_EQ(tree.totalRowCount, 9);
    // Each node of the tree keeps its own flat row: section 0 and what is open under it fill rows
    // 0 to 5, so section 1 is row 6.
    EXPECT_EQ(tree.sections[0].subSections[1].items[0].subItems[1].row, 5);
    EXPECT_EQ(tree.sections[1].row, 6);
}

TEST_F(GroupTableControllerTest, anAlwaysExpandedSectionShowsItsChildrenWithACollapsedTriangle)
{
    m_source.sections = 2;
    m_source.subSections = 1;
    // The delegate's answer opens the row, while the triangle's angle follows expandedUUIDs alone.
    m_delegate.alwaysExpandFirstSection = true;
    m_controller.setDataSource(&m_source);
    m_controller.setDelegate(&m_delegate);
    m_controller.setTableView(&m_table);
    EXPECT_EQ(rows(), QStringList({"0", "0.0", "1"}));
    // Starts from the open angle, so that a 0 afterwards shows that view() set it.
    m_delegate.cell.setDisclosureRotation(90, false);
    EXPECT_EQ(m_controller.view(0), &m_delegate.cell);
    EXPECT_EQ(m_delegate.cell.disclosureRotation(), 0);
    m_controller.expandedUUIDs = {"1"};
    m_controller.updateCachedTableRowMetrics();
    // The rows are now "0", "0.0", "1", "1.0", so row 2 is the section that was expanded by id.
    m_controller.view(2);
    EXPECT_EQ(m_delegate.cell.disclosureRotation(), 90);
}

TEST_F(GroupTableControllerTest, aRepeatedUniqueIDMapsToTheLaterRow)
{
    m_source.sections = 3;
    m_source.renamed = {{"0", "same"}, {"2", "same"}};
    m_controller.setDataSource(&m_source);
    m_controller.setTableView(&m_table);
    EXPECT_EQ(m_controller.rowUniqueIDs(), QStringList({"same", "1", "same"}));
    // Rows are entered in order, so row 2 replaces row 0 under the shared id, while the list of
    // ids keeps both.
    EXPECT_EQ(m_controller.rowsForIds().value("same"), 2);
}

TEST_F(GroupTableControllerTest, selectionFlagsComeBeforeTheDelegate)
{
    m_source.sections = 1;
    m_source.subSections = 1;
    m_source.items = 1;
    m_source.subItems = 1;
    m_controller.expandedUUIDs = {"0", "0.0", "0.0.0"};
    // This flag covers rows of the item level alone: row 2 is refused, while the sub-item in row 3
    // below it can still be selected.
    m_controller.canSelectItems = false;
    m_controller.setDataSource(&m_source);
    m_controller.setDelegate(&m_delegate);
    m_controller.setTableView(&m_table);
    ASSERT_EQ(rows(), QStringList({"0", "0.0", "0.0.0", "0.0.0.0"}));
    EXPECT_FALSE(m_controller.shouldSelectRow(&m_table, 2)) << "an item row";
    for (int row : {0, 1, 3})
        EXPECT_TRUE(m_controller.shouldSelectRow(&m_table, row));
    // A row that passes the flags is put to the delegate, which can still refuse it.
    m_delegate.selectable = false;
    EXPECT_FALSE(m_controller.shouldSelectRow(&m_table, 3));
    QTableView plain;
    EXPECT_TRUE(m_controller.shouldSelectRow(&plain, 3)) << "another table is not asked about";
    m_delegate.selectable = true;
    // A real selection in the table reaches the delegate once; the delegate must allow it first,
    // hence the reset above.
    m_table.selectRow(3);
    EXPECT_EQ(m_delegate.selectionChanges, 1);
}

} // namespace
} // namespace tessary
