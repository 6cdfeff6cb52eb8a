/*
 * Tests the sidebar's drag and drop, from the mime data of a dragged row through the check of a
 * drop to the change in the store. The fixture has clients A to E, with two nested folders, a job
 * and a locked job under A and another job under B. A drop is first validated, which may also
 * correct its target, and accept or reorderClients then does the work; results are read after the
 * main queue is drained. A fake job-items controller decides which job takes job items and records
 * what it is handed.
 */
#include "SidebarTest.h"
#include "app/JobItemsController.h"
#include "clientlist/ClientListDragAndDrop.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/SidebarDragPayload.h"
#include "platform/Uuid.h"
#include <QMimeData>

namespace tessary::test {

namespace {

using Drop = ClientListDragAndDrop;

// The job-items outline as the sidebar sees it: it allows items into the jobs it is told.
class FakeJobItems : public JobItemsController {
public:
    QWidget* view() const override { return m_view.get(); }
    std::vector<std::shared_ptr<JobItemSection>> sections() const override { return {}; }
    std::shared_ptr<JobTimingItem> currentTimingItem() const override { return nullptr; }
    void insertSection(int) override {}
    void newJobItemAction(QObject*) override {}
    void duplicateSelectedJobItemAction(QObject*) override {}
    void duplicateSelectedJobItemWithoutTimingDataAction(QObject*) override {}
    void deleteSelectedJobItemAction(QObject*) override {}
    bool validateMenuItem(MenuCommand, QAction*) override { return false; }
    // The data and the copy flag are ignored: the target's id alone decides, so a test steers the
    // answer through allowed.
    bool canMoveOrCopyToJob(const QMimeData&, const Job& target, bool) const override { return target.id() == allowed; }
    // The whole drag data is handed on, so that every dragged id reaches the outline.
    void moveOrCopyToJob(const QMimeData& data, const std::shared_ptr<Job>& target, bool copy) override
    {
        // The bytes are decoded into a string of their own, so the record stays valid after the
        // drag's mime data is gone.
        moves.push_back({QString::fromUtf8(data.data(QString(ClientListKeys::jobItemDragType))), target->id(), copy});
    }

    QString allowed;
    struct Move {
        QString id, job;
        bool copy;
    };
    std::vector<Move> moves;
    std::unique_ptr<QWidget> m_view = std::make_unique<QWidget>();
};

// The clients are stored in the order of their letters, so m_clients[0] is A and m_clients[3] is
// D; tests rely on this to get from a name to an object.
class SidebarDragAndDropTest : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        write([&] {
            for (const char* name : {"A", "B", "C", "D", "E"})
                m_clients.push_back(addClient(QString::fromLatin1(name)));
            m_folder = addFolder(*m_clients[0], QStringLiteral("Folder"));
            // Nested inside the first folder, so that dropping a folder into its own descendant
            // can be tried.
            m_inner = addFolder(*m_folder, QStringLiteral("Inner"));
            m_job = addJob(*m_clients[0], QStringLiteral("Job"));
            m_other = addJob(*m_clients[1], QStringLiteral("Other"));
            m_locked = addJob(*m_clients[0], QStringLiteral("Locked"));
            m_locked->setLocked(true);
        });
        showProfile(m_profile);
    }
    Drop& drops() { return *outline().findChild<Drop*>(); }

    // Sets only the type with the single id and no row list, so drags made here also show that the
    // list may be left out.
    static std::unique_ptr<QMimeData> dataWith(QLatin1StringView type, const QString& id)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QString(type), id.toUtf8());
        return data;
    }
    // No item means the top level, and child -1 means onto the item itself, not between its
    // children. The target is passed on as a variable because validation may change it; retargeted
    // receives the result.
    Drop::Operation validate(const QMimeData& data, std::optional<QString> item, int child, bool copy = false,
                             bool local = true, Drop::Target* retargeted = nullptr)
    {
        Drop::Target target{std::move(item), child};
        const Drop::Operation operation = drops().validate({&data, copy, local}, target);
        if (retargeted)
            *retargeted = target;
        return operation;
    }
    QStringList clientNames()
    {
        QStringList names;
        for (const auto& client : m_profile->clients())
            names << client->name();
        return names;
    }

    std::vector<std::shared_ptr<Client>> m_clients;
    std::shared_ptr<Job> m_folder, m_inner, m_job, m_other, m_locked;
};

TEST_F(SidebarDragAndDropTest, DropsAreValidatedAsTheirKindAndPlaceAllow)
{
    const auto client = dataWith(ClientListKeys::clientDragType, m_clients[1]->id());
    const auto job = dataWith(ClientListKeys::jobDragType, m_job->id());
    const auto locked = dataWith(ClientListKeys::jobDragType, m_locked->id());
    const auto folder = dataWith(ClientListKeys::jobFolderDragType, m_folder->id());
    const QString a = m_clients[0]->id();
    const QString b = m_clients[1]->id();

    Drop::Target target;
    EXPECT_EQ(validate(*client, std::nullopt, -1, false, true, &target), Drop::move);
    // With five clients, a drop on the empty part of the list (-1) is turned into index 5, the
    // end. An index past the end, 7, is limited to 5 as well, while 2 is kept.
    EXPECT_EQ(target, (Drop::Target{std::nullopt, 5}));
    EXPECT_EQ(validate(*client, std::nullopt, 7, false, true, &target), Drop::move);
    EXPECT_EQ(target.childIndex, 5);
    EXPECT_EQ(validate(*client, std::nullopt, 2, false, true, &target), Drop::move);
    EXPECT_EQ(target.childIndex, 2);

    struct Case {
        const char* name;
        const QMimeData* data;
        std::optional<QString> item;
        int child;
        bool copy;
        Drop::Operation expected;
    };
    // A client drag is answered with a move even when a copy is asked for. The locked job may move
    // within A, its own client, but not to B. A folder is refused by itself and by the folder
    // inside it, as it would otherwise end up within itself.
    const Case cases[] = {
        {"client onto a client row", client.get(), a, -1, false, Drop::none},
        {"copy drag of a client", client.get(), std::nullopt, 1, true, Drop::move},
        {"job onto a plain job row", job.get(), m_other->id(), -1, false, Drop::none},
        {"job moved within its client", job.get(), a, 0, false, Drop::move},
        {"job copied into its client", job.get(), a, -1, true, Drop::copy},
        {"job moved to another client", job.get(), b, -1, false, Drop::move},
        {"job copied to another client", job.get(), b, -1, true, Drop::copy},
        {"job into a folder", job.get(), m_folder->id(), -1, false, Drop::move},
        {"locked job to another client", locked.get(), b, -1, false, Drop::none},
        {"locked job within its client", locked.get(), a, -1, false, Drop::move},
        {"folder onto its own sub-folder", folder.get(), m_inner->id(), -1, false, Drop::none},
        {"folder onto itself", folder.get(), m_folder->id(), -1, false, Drop::none},
        {"job at the top level", job.get(), std::nullopt, 1, false, Drop::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validate(*c.data, c.item, c.child, c.copy), c.expected);
    }

    // Only drags of this process, with ids shaped as UUIDs, count.
    EXPECT_EQ(validate(*job, b, -1, false, false), Drop::none);
    EXPECT_EQ(validate(*dataWith(ClientListKeys::jobDragType, QStringLiteral("not-a-uuid")), b, -1), Drop::none);
    // The id has to match as a whole: a trailing blank is not trimmed away.
    EXPECT_EQ(validate(*dataWith(ClientListKeys::jobDragType, m_job->id() + QStringLiteral(" ")), b, -1), Drop::none);
    // Well-formed, but no object has this id, so the right shape alone is not enough.
    EXPECT_EQ(validate(*dataWith(ClientListKeys::jobDragType, newUuidString()), b, -1),
              Drop::none);
    EXPECT_EQ(validate(QMimeData(), b, -1), Drop::none);

    // In the archived group clients can't be reordered, and a job can be moved but not copied. The
    // drags are the same ones that were accepted above.
    showGroup(kSelectedJobGroup::archived);
    EXPECT_EQ(validate(*client, std::nullopt, 1), Drop::none);
    EXPECT_EQ(validate(*job, a, -1, false), Drop::move);
    EXPECT_EQ(validate(*job, a, -1, true), Drop::none);
}

TEST_F(SidebarDragAndDropTest, RowsAreDraggedAsTheirKindAndTheBlankRowNotAtAll)
{
    const std::pair<std::shared_ptr<BaseObject>, QLatin1StringView> rows[] = {
        {m_clients[2], ClientListKeys::clientDragType},
        {m_job, ClientListKeys::jobDragType},
        {m_folder, ClientListKeys::jobFolderDragType},
    };
    for (const auto& [object, type] : rows) {
        // The returned pointer is owned by the caller, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(Drop::mimeDataForItem(object->id()));
        ASSERT_NE(data, nullptr);
        // The comparison includes the order: the row's own type comes first, then the list of
        // rows.
        EXPECT_EQ(data->formats(), (QStringList{QString(type), QString(ClientListKeys::rowListDragType)}));
        EXPECT_EQ(SidebarDragPayload::idOf(*data, type), object->id());
        EXPECT_EQ(SidebarDragPayload::idsOf(*data, type), QStringList{object->id()});
    }
    // Without an id there is no mime data, and so nothing to drag.
    EXPECT_EQ(Drop::mimeDataForItem(QString()), nullptr);
}

TEST_F(SidebarDragAndDropTest, ClientReordersMoveTheListInOneWriteAndKeepOpenRowsAndSelection)
{
    struct Case {
        QStringList dragged;
        int index;
        QStringList expected;
    };
    // The index counts the list as it was before the dragged rows are taken out. For A and E at 2,
    // B C D remain; A stood above the index, so the pair goes in at 2 - 1 = 1 and gives B A E C D.
    // B at 1 or at 2 means either edge of its own place, so the order stays.
    const Case cases[] = {
        {{"B", "D"}, 5, {"A", "C", "E", "B", "D"}},
        {{"B", "D"}, 0, {"B", "D", "A", "C", "E"}},
        {{"A", "E"}, 2, {"B", "A", "E", "C", "D"}},
        {{"B"}, 1, {"A", "B", "C", "D", "E"}},
        {{"B"}, 2, {"A", "B", "C", "D", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.dragged.join(u',') + QString::number(c.index)).toStdString());
        // Back to A B C D E.
        write([&] {
            // Puts the right client into slot 0, then 1, and so on. The slots before i are already
            // correct, so the client looked for is found at i or later.
            auto list = m_profile->clients();
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < list.count(); ++j)
                    if (list.at(j) == m_clients[static_cast<size_t>(i)])
                        list.move(j, i);
        });
        MainQueue::drain();
        // The open rows and the selected job lie under A, which moves in some of the cases; they
        // have to survive the move of their parent.
        expand(m_clients[0]);
        expand(m_folder);
        select(m_job);
        QStringList ids;
        // The letter gives the position: 'D' - 'A' is 3. This works only with names that begin
        // with the letters A to E.
        for (const QString& name : c.dragged)
            ids << m_clients[static_cast<size_t>(name.at(0).unicode() - 'A')]->id();
        int commits = 0;
        // Registered after the drain above, so the write that restores the order isn't counted.
        auto token = m_db->observe([&] { ++commits; });
        drops().reorderClients(ids, c.index);
        MainQueue::drain();
        // One commit however many rows are dragged, and also in the cases where the order stays
        // the same.
        EXPECT_EQ(commits, 1);
        EXPECT_EQ(clientNames(), c.expected);
        QStringList top;
        // The rows of the model are compared as well as the store, since the view could otherwise
        // still show the old order.
        for (int i = 0; i < 5; ++i)
            top << model().index(i, 0).data().toString();
        EXPECT_EQ(top, c.expected);
        EXPECT_TRUE(outline().isExpanded(outline().indexForRow(rowOf(m_clients[0]))));
        EXPECT_TRUE(outline().isExpanded(outline().indexForRow(rowOf(m_folder))));
        EXPECT_EQ(selectedName(), QStringLiteral("Job"));
    }
}

TEST_F(SidebarDragAndDropTest, TheRowListIsReadAsUuidsOfTheTypeOnlyAndReordersInItsOrder)
{
    const QString b = m_clients[1]->id();
    const QString d = m_clients[3]->id();
    const QByteArray client(ClientListKeys::clientDragType.data());
    const QByteArray job(ClientListKeys::jobDragType.data());
    struct Case {
        const char* name;
        QByteArray list;
        QStringList expected;
    };
    // A row is the type, one blank and the id, with a newline between rows. Rows of another type
    // are skipped, but a misshapen row yields no id. Cutting the id to 35 characters and adding a
    // NUL gives 36 bytes again, the length of a UUID, so a check of the length alone would let it
    // through. In the last case the newlines alone reach the cap and the valid row in front
    // exceeds it, so the whole list is refused.
    const Case cases[] = {
        {"two clients in order", client + ' ' + d.toUtf8() + '\n' + client + ' ' + b.toUtf8() + '\n', {d, b}},
        {"no final newline", client + ' ' + b.toUtf8(), {b}},
        {"rows of another type", job + ' ' + d.toUtf8() + '\n' + client + ' ' + b.toUtf8(), {b}},
        {"id in braces", client + " {" + b.toUtf8() + '}', {}},
        {"trailing blank and carriage return", client + ' ' + b.toUtf8() + " \n" + client + ' ' + d.toUtf8() + "\r\n", {}},
        {"two blanks", client + "  " + b.toUtf8(), {}},
        {"type as a prefix", client + "x " + b.toUtf8(), {}},
        {"id with a NUL", client + ' ' + b.toUtf8().left(35) + '\0', {}},
        {"over the size cap", client + ' ' + b.toUtf8() + '\n' + QByteArray(SidebarDragPayload::maxListBytes, '\n'), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        // The single id is valid in each case. A list that is present but yields nothing must
        // still refuse the drop and not fall back to this id, unlike a drag with no list at all.
        data.setData(QString(ClientListKeys::clientDragType), b.toUtf8());
        data.setData(QString(ClientListKeys::rowListDragType), c.list);
        EXPECT_EQ(SidebarDragPayload::idsOf(data, ClientListKeys::clientDragType), c.expected);
        EXPECT_EQ(validate(data, std::nullopt, 1), c.expected.isEmpty() ? Drop::none : Drop::move);
    }

    // Two rows in one drag: the single id is that of the first, B, while the list carries both in
    // the order given.
    std::unique_ptr<QMimeData> data(SidebarDragPayload::mimeData(
        {{ClientListKeys::clientDragType, b}, {ClientListKeys::clientDragType, d}}));
    EXPECT_EQ(SidebarDragPayload::idOf(*data, ClientListKeys::clientDragType), b);
    // The same data is first offered as a drag from another process, which must be refused and
    // leave the order alone, and then as a local one. That drop puts B and D at the end in their
    // dragged order.
    EXPECT_FALSE(drops().accept({data.get(), false, false}, {std::nullopt, 5}));
    EXPECT_EQ(clientNames(), (QStringList{"A", "B", "C", "D", "E"}));
    EXPECT_TRUE(drops().accept({data.get(), false, true}, {std::nullopt, 5}));
    MainQueue::drain();
    EXPECT_EQ(clientNames(), (QStringList{"A", "C", "E", "B", "D"}));
}

TEST_F(SidebarDragAndDropTest, AMoveOverTheSameRowAnswersAfreshOnceSomethingChanged)
{
    const auto job = dataWith(ClientListKeys::jobDragType, m_job->id());
    // The drag only points to the mime data, so job has to outlive it.
    const Drop::Drag drag{job.get(), false, true};
    auto centreOf = [&](const std::shared_ptr<BaseObject>& object) {
        return outline().visualRect(outline().indexForRow(rowOf(object))).center();
    };
    // Taken once and kept for the whole test, so a different answer at this point comes from
    // changed data or rows and not from a moved pointer.
    const QPoint overB = centreOf(m_clients[1]);
    EXPECT_EQ(drops().dragMoved(drag, overB), Drop::move);
    const QRect indicator = drops().currentIndicator();
    EXPECT_FALSE(indicator.isEmpty());
    // The same drag at the same point must give the same answer again; the next steps then check
    // that such an answer doesn't outlive a change.
    EXPECT_EQ(drops().dragMoved(drag, overB), Drop::move);

    // A commit elsewhere makes the job unmovable to another client.
    write([&] { m_job->setLocked(true); });
    MainQueue::drain();
    EXPECT_EQ(drops().dragMoved(drag, overB), Drop::none);
    // A refused drop must also take away the indicator that the accepted one had put up.
    EXPECT_TRUE(drops().currentIndicator().isEmpty());
    EXPECT_EQ(drops().dragMoved({job.get(), false, false}, overB), Drop::none);

    // A client inserted above moves the rows: the point now lies over the locked job's own client.
    const auto locked = dataWith(ClientListKeys::jobDragType, m_locked->id());
    // The locked job belongs to A and the point lies over B, so the move is refused at first.
    EXPECT_EQ(drops().dragMoved({locked.get(), false, true}, overB), Drop::none);
    write([&] {
        addClient(QStringLiteral("0"));
        // The new client is added at the end and then moved to the front. A slides from the first
        // row to the second, which is where the point lies.
        m_profile->clients().move(m_profile->clients().count() - 1, 0);
    });
    MainQueue::drain();
    EXPECT_EQ(drops().dragMoved({locked.get(), false, true}, overB), Drop::move);
    EXPECT_FALSE(drops().currentIndicator().isEmpty());
    // Leaving the sidebar removes the indicator without a drop or a further move.
    drops().dragLeft();
    EXPECT_TRUE(drops().currentIndicator().isEmpty());
}

TEST_F(SidebarDragAndDropTest, JobItemsDropOnlyOnJobRowsTheOutlineAllows)
{
    const QString itemID = newUuidString();
    const auto items = dataWith(ClientListKeys::jobItemDragType, itemID);
    // Without the outline nothing is taken.
    EXPECT_EQ(validate(*items, m_other->id(), -1), Drop::none);

    FakeJobItems outlineController;
    outlineController.allowed = m_other->id();
    // The delegate gets a pointer to a local object, so the pointer is reset at the end of the
    // test, before the object is destroyed.
    m_delegate->setJobItemsViewController(&outlineController);
    EXPECT_EQ(validate(*items, m_other->id(), -1), Drop::move);
    EXPECT_EQ(validate(*items, m_other->id(), -1, true), Drop::copy);
    EXPECT_EQ(validate(*items, m_job->id(), -1), Drop::none);
    // Index 0 would be a place among the row's children. Job items are taken only onto the job's
    // row itself, even when the controller allows that job.
    EXPECT_EQ(validate(*items, m_other->id(), 0), Drop::none);
    EXPECT_EQ(validate(*items, m_clients[1]->id(), -1), Drop::none);
    EXPECT_EQ(validate(*items, m_other->id(), -1, false, false), Drop::none);

    // Asked for as a copy, so the flag recorded below shows that accept hands it on to the
    // controller.
    EXPECT_TRUE(drops().accept({items.get(), true, true}, {m_other->id(), -1}));
    ASSERT_EQ(outlineController.moves.size(), 1u);
    EXPECT_EQ(outlineController.moves[0].id, itemID);
    EXPECT_EQ(outlineController.moves[0].job, m_other->id());
    EXPECT_TRUE(outlineController.moves[0].copy);
    // The controller doesn't allow this job, so accept has to refuse too and can't rely on an
    // earlier validation.
    EXPECT_FALSE(drops().accept({items.get(), false, true}, {m_job->id(), -1}));
    m_delegate->setJobItemsViewController(nullptr);
}

TEST_F(SidebarDragAndDropTest, AJobDroppedOnAnotherClientMovesThere)
{
    const auto job = dataWith(ClientListKeys::jobDragType, m_job->id());
    EXPECT_TRUE(drops().accept({job.get(), false, true}, {m_clients[1]->id(), -1}));
    MainQueue::drain();
    EXPECT_EQ(m_job->client(), m_clients[1]);
    // The job lands in front of "Other", which B already had, since a drop onto the client's row
    // gives no position.
    EXPECT_EQ(m_clients[1]->jobs().at(0), m_job);
    // A drop back onto A from another process is refused, and the job stays with B.
    EXPECT_FALSE(drops().accept({job.get(), false, false}, {m_clients[0]->id(), -1}));
    EXPECT_EQ(m_job->client(), m_clients[1]);
}

} // namespace
} // namespace tessary::test
