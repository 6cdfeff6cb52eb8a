/*
 * Drops sections and job items by handing payloads to the drag-and-drop helper, mostly without any
 * real drag. A payload lists kinds and ids; validateDrop() turns a proposed target into the one to
 * use or rejects it, and acceptDrop() carries out the move or copy at that target. The tests then
 * compare the stored order, the selection and the rows. The last tests send Qt events to the
 * viewport instead, to check how drops without a source are refused and how the end of a drag is
 * reported.
 */
#include "OutlineEditingTest.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/OutlineDragAndDrop.h"
#include "app/ClientListController.h"
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

namespace tessary::test {
namespace {

using Kind = OutlineDragPayload::Kind;
using Target = OutlineDragAndDrop::Target;

class OutlineDragAndDropTest : public OutlineEditingTest {
protected:
    OutlineDragAndDrop& dnd() const { return *m_controller->dragAndDrop(); }
    static OutlineDragPayload payloadOf(const std::vector<std::shared_ptr<BaseObject>>& objects)
    {
        OutlineDragPayload payload;
        // An object is a section if its id is found among the sections; anything else counts as a
        // job item. The rows keep the order of the argument.
        for (const auto& object : objects)
            payload.rows.push_back({JobItemSection::objectWithID(object->id()) ? Kind::Section : Kind::JobItem, object->id()});
        return payload;
    }
    // Validates a proposal and drops where it lands.
    bool drop(const std::vector<std::shared_ptr<BaseObject>>& objects, Target proposed, bool copy = false,
              QModelIndex pointer = {})
    {
        const auto payload = payloadOf(objects);
        // The target that comes back can differ from the proposed one, so the drop uses it and not
        // the proposal. A rejected proposal returns false before anything is changed.
        const auto target = dnd().validateDrop(payload, copy, proposed, pointer);
        if (!target)
            return false;
        return dnd().acceptDrop(payload, copy, *target);
    }
    // The blank row is the last one at the top level. It is looked up on each call, because its
    // number changes with the number of sections.
    QModelIndex blankRow() const { return model().index(model().rowCount() - 1, 0); }
    static QStringList idsOf(const std::vector<std::shared_ptr<BaseObject>>& objects)
    {
        QStringList ids;
        for (const auto& object : objects)
            ids << object->id();
        return ids;
    }
    QStringList sectionIDs() const
    {
        QStringList ids;
        for (const auto& section : m_job->sections())
            ids << section->id();
        return ids;
    }
    QStringList itemIDs(const std::shared_ptr<JobItemSection>& section) const
    {
        QStringList ids;
        for (const auto& item : section->jobItems())
            ids << item->id();
        return ids;
    }
};

TEST_F(OutlineDragAndDropTest, draggedSectionsLandInOrder)
{
    write([&] {
        addFilledSection(*m_job, 1, 0);
        addFilledSection(*m_job, 1, 0);
    });
    show(m_job);
    // The child index is a gap in the order before the move, with the dragged rows still counted.
    // For {0, 4} at gap 2, taking them out leaves 1, 2, 3; the gap was in front of 2, so they go
    // in after 1 and give 1, 0, 4, 2, 3.
    struct Case {
        std::vector<int> dragged;
        int childIndex;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {{0, 1}, 5, {2, 3, 4, 0, 1}},
        {{3, 4}, 0, {3, 4, 0, 1, 2}},
        {{0, 4}, 2, {1, 0, 4, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.childIndex);
        // Read anew in each pass, because the cases are not undone: the numbers refer to the order
        // the previous case left.
        const auto before = m_job->sections().toVector();
        std::vector<std::shared_ptr<BaseObject>> dragged;
        for (int i : c.dragged)
            dragged.push_back(before[i]);
        // A target with an invalid parent index is a gap between sections at the top level.
        ASSERT_TRUE(drop(dragged, Target{{}, c.childIndex}));
        std::vector<std::shared_ptr<BaseObject>> expected;
        for (int i : c.order)
            expected.push_back(before[i]);
        EXPECT_EQ(sectionIDs(), idsOf(expected));
        expectRowsMatchLive();
    }
}

TEST_F(OutlineDragAndDropTest, draggedJobItemsLandInOrderAndStaySelected)
{
    // Two more items make five, the number the index 5, meaning the end, relies on.
    write([&] {
        addItem(*m_second);
        addItem(*m_second);
    });
    show(m_job);
    struct Case {
        std::vector<int> dragged;
        int childIndex;
        std::vector<int> order;
    };
    for (const Case& c : {Case{{0, 1}, 5, {2, 3, 4, 0, 1}}, Case{{3, 4}, 0, {3, 4, 0, 1, 2}}}) {
        SCOPED_TRACE(c.childIndex);
        const auto before = m_second->jobItems().toVector();
        std::vector<std::shared_ptr<BaseObject>> dragged, expected;
        for (int i : c.dragged)
            dragged.push_back(before[i]);
        for (int i : c.order)
            expected.push_back(before[i]);
        ASSERT_TRUE(drop(dragged, Target{rowOf(m_second), c.childIndex}));
        EXPECT_EQ(itemIDs(m_second), idsOf(expected));
        // Of several dragged items, the first one is selected after the drop.
        EXPECT_EQ(selected(), before[c.dragged[0]]);
        expectRowsMatchLive();
    }
}

// Rows leaving one section and arriving in another leave the outline as long as it was: the
// scroll range must not pass through a shorter one on the way, which repaints the scroll bar.
TEST_F(OutlineDragAndDropTest, jobItemsMovedBetweenSectionsKeepTheScrollRangeThroughout)
{
    write([&] {
        for (int i = 0; i < 60; ++i)
            addItem(*m_second);
    });
    show(m_job);
    QScrollBar& bar = *view().verticalScrollBar();
    // Without a scroll range to begin with, the check for signals below would pass without showing
    // anything.
    ASSERT_GT(bar.maximum(), 0);
    const int range = bar.maximum();
    std::vector<std::shared_ptr<BaseObject>> dragged;
    for (int i = 0; i < 40; ++i)
        dragged.push_back(m_second->jobItems().at(i));
    // The spy also catches a range that shrinks and grows back during the drop, which comparing
    // the maximum before and after would miss.
    QSignalSpy ranges(&bar, &QScrollBar::rangeChanged);
    // Both sections are open, so 40 rows leave one place and appear in another and the number of
    // visible rows stays the same.
    ASSERT_TRUE(drop(dragged, Target{rowOf(m_first), 0}));
    EXPECT_EQ(ranges.count(), 0);
    EXPECT_EQ(bar.maximum(), range);
    expectRowsMatchLive();
    // What a layout from scratch gives.
    view().doItemsLayout();
    EXPECT_EQ(bar.maximum(), range);

    // Rows from a closed section lengthen the outline: it still ends at the range a layout gives.
    view().collapse(rowOf(m_second));
    MainQueue::drain();
    const int shorter = bar.maximum();
    dragged.clear();
    for (int i = 0; i < 20; ++i)
        dragged.push_back(m_second->jobItems().at(i));
    ASSERT_TRUE(drop(dragged, Target{rowOf(m_first), 0}));
    MainQueue::drain();
    const int longer = bar.maximum();
    EXPECT_GT(longer, shorter);
    view().doItemsLayout();
    EXPECT_EQ(bar.maximum(), longer);
}

TEST_F(OutlineDragAndDropTest, jobItemProposalsAreRetargetedOrRejected)
{
    auto item = itemOf(m_third, 0);
    const auto payload = payloadOf({item});
    // Targets and pointer rows are functions, so the model indexes are looked up when a case runs
    // and not when the table is built.
    struct Case {
        const char* name;
        std::function<Target()> proposed;
        std::function<QModelIndex()> pointer;
        std::function<std::optional<std::pair<QString, int>>()> lands; // section id and index, or rejected
    };
    // A gap between sections becomes the end of the section above it: gap 2 lies below the second
    // section, which holds three items, so the drop lands there at 3. Above the first section
    // there is none, so it lands in the first at 0. The blank row stands for the end of the last
    // section, which is 1 because that holds one item.
    const std::vector<Case> cases = {
        {"gap above the first section", [] { return Target{{}, 0}; }, [] { return QModelIndex(); },
         [&] { return std::optional(std::pair{m_first->id(), 0}); }},
        {"gap above the third section", [] { return Target{{}, 2}; }, [] { return QModelIndex(); },
         [&] { return std::optional(std::pair{m_second->id(), 3}); }},
        {"on a section row", [&] { return Target{rowOf(m_second), -1}; }, [&] { return rowOf(m_second); },
         [&] { return std::optional(std::pair{m_second->id(), -1}); }},
        {"on the blank row", [&] { return Target{blankRow(), -1}; }, [&] { return blankRow(); },
         [&] { return std::optional(std::pair{m_third->id(), 1}); }},
        {"between job items", [&] { return Target{rowOf(m_second), 1}; }, [] { return QModelIndex(); },
         [&] { return std::optional(std::pair{m_second->id(), 1}); }},
        {"on a job item", [&] { return Target{rowOf(itemOf(m_second, 0)), -1}; },
         [&] { return rowOf(itemOf(m_second, 0)); }, [] { return std::optional<std::pair<QString, int>>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = dnd().validateDrop(payload, false, c.proposed(), c.pointer());
        const auto expected = c.lands();
        // Stops the test when only one side has a value, so that the expected pair is not read
        // when it is empty.
        ASSERT_EQ(target.has_value(), expected.has_value());
        if (target) {
            EXPECT_EQ(model().idAt(target->parent), expected->first);
            EXPECT_EQ(target->childIndex, expected->second);
        }
    }
    // A section cannot go inside another section, even at a gap that a job item could take.
    EXPECT_FALSE(dnd().validateDrop(payloadOf({m_second}), false, Target{rowOf(m_second), 0}, {}));
    const auto onBlank = dnd().validateDrop(payloadOf({m_second}), false, Target{blankRow(), -1}, blankRow());
    ASSERT_TRUE(onBlank);
    // On the blank row a section goes to the end of the top level, which is gap 3 behind three
    // sections.
    EXPECT_EQ(onBlank->childIndex, 3);
}

TEST_F(OutlineDragAndDropTest, copiesGetTheirSuffixOnlyInTheirOwnOwnerAndLockedJobsTakeNoCopies)
{
    auto item = itemOf(m_second, 0);
    ASSERT_TRUE(drop({item}, Target{rowOf(m_second), 1}, true));
    // The suffix tells a copy from its source within the same section. The copy into the third
    // section below has no such twin beside it and keeps the plain title.
    EXPECT_EQ(itemOf(m_second, 1)->title(), item->title() + " Copy");
    EXPECT_EQ(itemOf(m_second, 1)->timingItems().count(), 1);
    EXPECT_EQ(selected(), itemOf(m_second, 1));
    ASSERT_TRUE(drop({item}, Target{rowOf(m_third), 0}, true));
    EXPECT_EQ(itemOf(m_third, 0)->title(), item->title());
    ASSERT_TRUE(drop({m_second}, Target{{}, 3}, true));
    // The same rule one level up: the section's copy stays in the same job, so it gets the suffix,
    // and it arrives expanded.
    EXPECT_EQ(m_job->sections().at(3)->title(), m_second->title() + " Copy");
    EXPECT_TRUE(isExpanded(m_job->sections().at(3)));
    expectRowsMatchLive();

    // The lock stops copies only. The move that follows, into another section of the same job,
    // still goes through.
    write([&] { m_job->setLocked(true); });
    EXPECT_FALSE(dnd().validateDrop(payloadOf({item}), true, Target{rowOf(m_second), 0}, {}));
    EXPECT_TRUE(drop({item}, Target{rowOf(m_third), 0}));
    expectRowsMatchLive();
}

TEST_F(OutlineDragAndDropTest, payloadsKeepOnlyUUIDShapedIdsInRowOrder)
{
    std::unique_ptr<QMimeData> data(OutlineDragPayload::mimeData(
        {{Kind::JobItem, itemOf(m_first, 0)->id()}, {Kind::Section, m_second->id()}, {Kind::JobItem, itemOf(m_first, 1)->id()}}));
    // This type carries a single id, that of the first dragged job item, although the payload
    // holds two. The full list in row order is what read() returns below.
    EXPECT_EQ(QString::fromUtf8(data->data(QString(JobItemsKeys::jobItemPasteboardType))), itemOf(m_first, 0)->id());
    EXPECT_EQ(QString::fromUtf8(data->data(QString(JobItemsKeys::jobSectionPasteboardType))), m_second->id());
    const auto payload = OutlineDragPayload::read(*data);
    ASSERT_EQ(payload.rows.size(), 3u);
    EXPECT_EQ(payload.rows[2].id, itemOf(m_first, 1)->id());

    // Text that is not a UUID, bytes that are not valid UTF-8, and no bytes at all. The length is
    // given for the second because a constructor without it would stop at the zero byte.
    for (const QByteArray& bytes : {QByteArray("jobItem ' OR 1=1 --\n"), QByteArray("\xff\xfe\x00 x", 6), QByteArray()}) {
        QMimeData garbage;
        // The same bytes are set under the outline's own type and the job item type, so reading
        // must turn them down in both.
        garbage.setData(QStringLiteral("application/x-tessary-outline-rows"), bytes);
        garbage.setData(QString(JobItemsKeys::jobItemPasteboardType), bytes);
        EXPECT_TRUE(OutlineDragPayload::read(garbage).isEmpty());
    }
    // Ids of these types that match nothing pass the position rules and change nothing.
    OutlineDragPayload unknown;
    // A newly made id has the right shape but belongs to no object. The position rules look at
    // kinds and places, so the target is accepted, and the drop returns true without moving a row.
    unknown.rows.push_back({Kind::JobItem, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()});
    const auto target = dnd().validateDrop(unknown, false, Target{rowOf(m_second), 0}, {});
    ASSERT_TRUE(target);
    EXPECT_TRUE(dnd().acceptDrop(unknown, false, *target));
    expectRowsMatchLive();
}

TEST_F(OutlineDragAndDropTest, aDropWithoutASourceIsRefused)
{
    std::unique_ptr<QMimeData> data(OutlineDragPayload::mimeData({{Kind::JobItem, itemOf(m_third, 0)->id()}}));
    const QPoint point = view().visualRect(rowOf(m_second)).center();
    // An event built by hand belongs to no running drag, so its source is null. The payload names
    // a real item and the position is a section row, which leaves the missing source as the reason
    // for the refusal.
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view().viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent dropEvent(QPointF(point), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    // The drop is sent although the move was refused, so it has to make the same check on its own.
    QApplication::sendEvent(view().viewport(), &dropEvent);
    EXPECT_FALSE(dropEvent.isAccepted());
    EXPECT_EQ(m_third->jobItems().count(), 1);
    EXPECT_FALSE(dnd().indicator()->isVisible());
}

// The sidebar as a drag's end reaches it.
class SidebarAtDragEnd : public ClientListController {
public:
    QWidget* view() const override { return m_view.get(); }
    int selectedRow() const override { return -1; }
    void load(const std::shared_ptr<Profile>&) override {}
    void insertNewClient(int) override {}
    std::shared_ptr<BaseObject> newJobContainer(int) const override { return nullptr; }
    void insertNewJob(const std::shared_ptr<BaseObject>&, int, bool) override {}
    void insertNewJobFolder(const std::shared_ptr<BaseObject>&, int) override {}
    void duplicateSelectedClientAction(QObject*) override {}
    void duplicateSelectedClientWithoutTimingDataAction(QObject*) override {}
    void deleteSelectedThingAction(QObject*) override {}
    void showCreateInvoiceSheet(int) override {}
    bool validateMenuItem(MenuCommand, QAction*) override { return false; }
    // The one override that records something: the flag passed when a drag ends, one entry for
    // each call.
    void endSpringLoading(bool droppedInShownJob) override { ends.push_back(droppedInShownJob); }

    std::vector<bool> ends;
    std::unique_ptr<QWidget> m_view = std::make_unique<QWidget>();
};

// The offscreen platform ends every drag at once, unaccepted: what a drag let go where nothing
// takes it reports. A drop during the drag needs a real display (the end-to-end tests).
TEST_F(OutlineDragAndDropTest, theEndOfEveryDragReachesTheSidebar)
{
    SidebarAtDragEnd sidebar;
    // The delegate is lent an object on the stack, so the pointer is set back to null at the end
    // of the test, before the sidebar is destroyed.
    m_delegate->setClientListViewController(&sidebar);
    // Set to true beforehand, as if left over from an earlier drag. The false expected below shows
    // that a new drag does not inherit it.
    m_controller->setDragWasDroppedInShownJob(true);
    QWidget* viewport = view().viewport();
    auto send = [viewport](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &event);
    };
    const QPoint from = view().visualRect(rowOf(itemOf(m_second, 0))).center();
    send(QEvent::MouseButtonPress, from);
    // QApplication::startDragDistance() is how far the pointer has to travel before a press counts
    // as a drag, and three times that is well beyond it. The drag runs inside this call, so the
    // sidebar has its entry when the call returns.
    send(QEvent::MouseMove, from + QPoint(0, 3 * QApplication::startDragDistance()));
    EXPECT_EQ(sidebar.ends, std::vector<bool>{false});
    EXPECT_FALSE(dnd().indicator()->isVisible());
    m_delegate->setClientListViewController(nullptr);
}

} // namespace
} // namespace tessary::test
