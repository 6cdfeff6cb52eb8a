#include "SidebarTest.h"
#include "clientlist/AnyObject.h"
#include "clientlist/EmptyGroupNotice.h"
#include "model/InvoiceTemplate.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/StoredImage.h"
#include <QSignalSpy>

namespace tessary::test {
namespace {

// Active client A (a job, a folder with a job, a job trashed behind the list's back, an archived
// job), active client B (a job) and archived client Z (a job and an archived job).
class ClientListTreeTest : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        write([&] {
            m_a = addClient(QStringLiteral("A"));
            m_a1 = addJob(*m_a, QStringLiteral("A1"));
            m_af = addFolder(*m_a, QStringLiteral("AF"));
            m_af1 = addJob(*m_af, QStringLiteral("AF1"));
            m_trashed = addJob(*m_a, QStringLiteral("gone"));
            addJob(*m_a, QStringLiteral("A-old"), true);
            m_b = addClient(QStringLiteral("B"));
            m_b1 = addJob(*m_b, QStringLiteral("B1"));
            m_z = addClient(QStringLiteral("Z"), true);
            addJob(*m_z, QStringLiteral("Z1"));
            addJob(*m_z, QStringLiteral("Z-old"), true);
        });
    }

    // Opens every client and folder row, top to bottom.
    void expandAll()
    {
        for (int row = 0; row < outline().numberOfRows(); ++row) {
            const QModelIndex index = outline().indexForRow(row);
            if (model().node(index)->expandable && !outline().isExpanded(index))
                m_controller->setItemExpanded(true, row);
        }
        MainQueue::drain();
    }
    // A job that is trashed while the list still holds it, as between a commit and its delivery.
    void trashBehindTheListsBack()
    {
        write([&] { m_trashed->setTrashedDate(Clock::now()); });
        MainQueue::drain();
    }

    std::shared_ptr<Client> m_a, m_b, m_z;
    std::shared_ptr<Job> m_a1, m_af, m_af1, m_trashed, m_b1;
};

TEST_F(ClientListTreeTest, EachGroupShowsItsClientsAndJobsWithATrashedIDAsTheBlankRow)
{
    struct Case {
        kSelectedJobGroup group;
        QStringList rows;
    };
    const Case cases[] = {
        {kSelectedJobGroup::active, {"A", "  A1", "  AF", "    AF1", "  -", "B", "  B1", "-"}},
        // Archived clients first with all their jobs, then active clients with archived jobs only.
        {kSelectedJobGroup::archived, {"Z", "  Z1", "  Z-old", "A", "  A-old", "-"}},
    };
    showProfile(m_profile);
    trashBehindTheListsBack();
    for (const Case& c : cases) {
        SCOPED_TRACE(textOf(c.group).toStdString());
        showGroup(c.group);
        expandAll();
        EXPECT_EQ(rows(), c.rows);
    }
    showGroup(kSelectedJobGroup::active);
    expandAll();
    const QModelIndex gone = model().firstIndexOf(m_trashed->id());
    EXPECT_EQ(gone.data(Qt::SizeHintRole).toSize().height(), ClientListModel::kBlankBottomRowHeight);
    EXPECT_FALSE(gone.flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(m_controller->shouldSelectItem(m_trashed->id()));
    EXPECT_EQ(model().firstIndexOf(m_a->id()).data(Qt::SizeHintRole).toSize().height(), ClientListModel::kClientRowHeight);
    EXPECT_EQ(model().firstIndexOf(m_af->id()).data(Qt::SizeHintRole).toSize().height(), ClientListModel::kJobRowHeight);
}

// Only the empty archived group names itself over the blank row; an empty active group and no
// profile show the blank row alone.
TEST_F(ClientListTreeTest, NoProfileAndAnEmptyArchiveShowOnlyTheBlankRowAndTheArchiveSaysSo)
{
    makeController();
    MainQueue::drain();
    auto* notice = m_controller->findChild<EmptyGroupNotice*>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(rows(), QStringList{"-"});
    EXPECT_FALSE(notice->isVisible());
    write([&] {
        m_z->moveToTrash();
        m_a->archivedJobs().removeAll();
    });
    showProfile(m_profile);
    EXPECT_FALSE(notice->isVisible());
    showGroup(kSelectedJobGroup::archived);
    EXPECT_EQ(rows(), QStringList{"-"});
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->groupName(), QStringLiteral("Archived"));
    EXPECT_EQ(notice->line(), QStringLiteral("No archived clients or jobs"));
    EXPECT_TRUE(m_controller->rect().contains(notice->geometry()));
    EXPECT_GT(notice->height(), 0);
    // A job archived from elsewhere fills the group, and the notice goes.
    write([&] { addJob(*m_b, QStringLiteral("B-old"), true); });
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"B", "-"}));
    EXPECT_FALSE(notice->isVisible());
    write([&] { m_b->archivedJobs().removeAll(); });
    MainQueue::drain();
    EXPECT_TRUE(notice->isVisible());
    showGroup(kSelectedJobGroup::active);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(ClientListTreeTest, OnlyANewValidProfileReloadsAndDeletingTheShownOneEmptiesTheList)
{
    showProfile(m_profile);
    expand(m_a);
    const QStringList shown = rows();
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString(AppKeys::profileChangedNotification), m_profile);
    center.post(QString(AppKeys::profileChangedNotification));
    std::shared_ptr<Profile> gone;
    write([&] {
        gone = addProfile();
        m_db->remove(gone);
    });
    center.post(QString(AppKeys::profileChangedNotification), gone);
    MainQueue::drain();
    EXPECT_TRUE(resets.isEmpty());
    EXPECT_EQ(rows(), shown);

    write([&] { m_profile->deleteFromDatabase(*m_db); });
    MainQueue::drain();
    EXPECT_EQ(rows(), QStringList{"-"});
    EXPECT_FALSE(m_controller->profile());
}

TEST_F(ClientListTreeTest, RowHelpersNameContainersClientsAndAncestors)
{
    showProfile(m_profile);
    expandAll();
    const int clientRow = rowOf(m_a), folderRow = rowOf(m_af), inFolderRow = rowOf(m_af1), jobRow = rowOf(m_a1);
    auto id = [](const std::shared_ptr<BaseObject>& object) { return object ? object->id() : QStringLiteral("none"); };

    EXPECT_EQ(id(m_controller->newJobContainer(-1)), "none");
    EXPECT_EQ(id(m_controller->newJobContainer(clientRow)), m_a->id());
    EXPECT_EQ(id(m_controller->newJobContainer(folderRow)), m_af->id());
    EXPECT_EQ(id(m_controller->newJobContainer(inFolderRow)), m_af->id());
    EXPECT_EQ(id(m_controller->newJobContainer(jobRow)), m_a->id());
    EXPECT_EQ(id(m_controller->newJobContainer(outline().numberOfRows() - 1)), "none");

    EXPECT_EQ(id(m_controller->containerOfJobRow(clientRow)), "none");
    EXPECT_EQ(id(m_controller->containerOfJobRow(folderRow)), m_a->id());
    EXPECT_EQ(id(m_controller->containerOfJobRow(inFolderRow)), m_af->id());

    EXPECT_FALSE(m_controller->clientIDOfJobRow(clientRow));
    EXPECT_EQ(m_controller->clientIDOfJobRow(inFolderRow), m_a->id());

    EXPECT_TRUE(m_controller->rowIsInside(m_a->id(), inFolderRow));
    EXPECT_TRUE(m_controller->rowIsInside(m_af->id(), inFolderRow));
    EXPECT_FALSE(m_controller->rowIsInside(m_af1->id(), inFolderRow));
    EXPECT_FALSE(m_controller->rowIsInside(m_a->id(), -1));

    EXPECT_TRUE(m_controller->shouldSelectItem(m_a->id()));
    EXPECT_TRUE(m_controller->shouldSelectItem(m_a1->id()));
    EXPECT_FALSE(m_controller->shouldSelectItem(m_af->id()));
    EXPECT_FALSE(m_controller->shouldSelectItem(QString()));
    EXPECT_EQ(m_controller->firstShownClient(), m_a);
    EXPECT_EQ(m_controller->topLevelIndex(*m_b), 1);
    EXPECT_FALSE(m_controller->topLevelIndex(*m_z));
}

TEST_F(ClientListTreeTest, AnyObjectFindsEveryLookedUpClassAndNothingTrashedOrForeign)
{
    std::shared_ptr<JobItemSection> section;
    std::shared_ptr<JobItem> item;
    std::shared_ptr<JobTimingItem> timing;
    std::shared_ptr<StoredImage> image;
    std::shared_ptr<InvoiceTemplate> invoiceTemplate;
    write([&] {
        section = m_a1->sections().at(0);
        item = section->jobItems().at(0);
        timing = JobTimingItem::create(*item, 0, *m_db);
        image = std::make_shared<StoredImage>();
        m_db->add(image);
        invoiceTemplate = std::make_shared<InvoiceTemplate>();
        m_db->add(invoiceTemplate);
    });
    const std::vector<std::shared_ptr<BaseObject>> found = {m_profile, m_a, m_a1, section, item, timing,
                                                            m_a1->invoice(), invoiceTemplate};
    for (const auto& object : found)
        EXPECT_EQ(anyObjectWithID(object->id()), object) << object->objectSchema().name().toStdString();
    EXPECT_EQ(anyObjectWithID(m_account->id()), m_account);
    EXPECT_FALSE(anyObjectWithID(image->id()));
    EXPECT_FALSE(anyObjectWithID(QString()));
    EXPECT_FALSE(anyObjectWithID(QStringLiteral("no-such-id")));
    write([&] {
        m_b1->moveToTrash();
        item->moveToTrash();
    });
    EXPECT_FALSE(anyObjectWithID(m_b1->id()));
    EXPECT_FALSE(anyObjectWithID(item->id()));
}

TEST_F(ClientListTreeTest, WritesFromElsewhereReachTheOpenRowsAtOnce)
{
    showProfile(m_profile);
    expandAll();
    collapse(m_af);
    std::shared_ptr<Client> c;
    std::shared_ptr<Job> moved;
    write([&] {
        c = addClient(QStringLiteral("C"));
        m_profile->clients().move(m_profile->clients().count() - 1, 0);
        moved = addJob(*m_b, QStringLiteral("B2"));
    });
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"C", "A", "  A1", "  AF", "  gone", "B", "  B1", "  B2", "-"}));

    // Into a closed folder: shown when it opens.
    write([&] {
        m_b->jobs().removeAt(1);
        m_af->subJobs().insert(0, moved);
        moved->setParentJobFolder(m_af);
        moved->setClient(m_a);
    });
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"C", "A", "  A1", "  AF", "  gone", "B", "  B1", "-"}));
    expand(m_af);
    EXPECT_EQ(rows(), (QStringList{"C", "A", "  A1", "  AF", "    B2", "    AF1", "  gone", "B", "  B1", "-"}));

    // A rename repaints the row without moving it.
    QSignalSpy repaints(&model(), &QAbstractItemModel::dataChanged);
    write([&] { m_a->setName(QStringLiteral("A renamed")); });
    MainQueue::drain();
    EXPECT_FALSE(repaints.isEmpty());
    EXPECT_EQ(rows().at(1), "A renamed");

    // The selected client goes: the first client takes the selection.
    select(m_b);
    ASSERT_EQ(selectedName(), "B");
    write([&] { m_b->moveToTrash(); });
    MainQueue::drain();
    EXPECT_EQ(selectedName(), "C");
    EXPECT_EQ(lastForwarded(), c);
}

TEST_F(ClientListTreeTest, CommitsLandingInOneTurnEachApplyTheirOwnInsertions)
{
    showProfile(m_profile);
    expand(m_b);
    // By the time the first change set is delivered, the live list's first job is the second one.
    write([&] { Job::create(*m_b, false, *m_db, 0)->setTitle(QStringLiteral("first")); });
    write([&] { Job::create(*m_b, false, *m_db, 0)->setTitle(QStringLiteral("second")); });
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"A", "B", "  second", "  first", "  B1", "-"}));
}

TEST_F(ClientListTreeTest, TheArchivedGroupReloadsOnEveryClientListChangeAndTheActiveOneIgnoresArchivedClients)
{
    showProfile(m_profile);
    write([&] { addClient(QStringLiteral("Y"), true); });
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"A", "B", "-"}));

    showGroup(kSelectedJobGroup::archived);
    EXPECT_EQ(rows(), (QStringList{"Z", "Y", "A", "-"}));
    // An active client gains an archived job: the whole list is rebuilt and lists it.
    write([&] {
        addJob(*m_b, QStringLiteral("B-old"), true);
        m_profile->clients().move(1, 0);
    });
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"Z", "Y", "B", "A", "-"}));

    // An archived client's two lists reload its rows.
    expand(m_z);
    write([&] {
        addJob(*m_z, QStringLiteral("Z2"));
        addJob(*m_z, QStringLiteral("Z-older"), true);
    });
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"Z", "  Z1", "  Z2", "  Z-old", "  Z-older", "Y", "B", "A", "-"}));
}

} // namespace
} // namespace tessary::test
