#include "SidebarTest.h"
#include "clientlist/ClientListDelegate.h"
#include "clientlist/ClientListDragAndDrop.h"
#include "clientlist/ClientListKeys.h"
#include "platform/Uuid.h"
#include "clientlist/ClientListRowPainter.h"
#include "clientlist/SpringLoading.h"
#include <QMimeData>
#include <QTimer>

namespace tessary::test {

namespace {

class SidebarSpringLoadingTest : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        clearSettings();
        write([&] {
            m_a = addClient(QStringLiteral("A"));
            m_b = addClient(QStringLiteral("B"));
            m_folder = addFolder(*m_a, QStringLiteral("Folder"));
            m_inFolder = addJob(*m_folder, QStringLiteral("In Folder"));
            m_job = addJob(*m_a, QStringLiteral("Job"));
            m_other = addJob(*m_b, QStringLiteral("Other"));
            m_locked = addJob(*m_b, QStringLiteral("Locked"));
            m_locked->setLocked(true);
            m_finalized = addJob(*m_b, QStringLiteral("Finalized"));
            m_finalized->invoice()->setFinalized(true);
            m_archived = addJob(*m_b, QStringLiteral("Archived"), true);
        });
        showProfile(m_profile);
        collapse(m_a);
        collapse(m_b);
        m_jobData.setData(QString(ClientListKeys::jobDragType), m_job->id().toUtf8());
        m_itemData.setData(QString(ClientListKeys::jobItemDragType),
                           newUuidString().toUtf8());
    }
    void TearDown() override
    {
        clearSettings();
        SidebarTest::TearDown();
    }
    static void clearSettings()
    {
        UserDefaults::standard().removeObjectForKey(QString(ClientListKeys::springingDelayKey));
        UserDefaults::standard().removeObjectForKey(QString(ClientListKeys::springingEnabledKey));
    }
    SpringLoading& spring() { return outline().findChild<ClientListDragAndDrop*>()->springLoading(); }
    QPoint centreOf(const std::shared_ptr<BaseObject>& object)
    {
        return outline().visualRect(outline().indexForRow(rowOf(object))).center();
    }
    // The drag moves over the object's row, aiming at it.
    void hover(const std::shared_ptr<BaseObject>& object, const QMimeData& data)
    {
        spring().update(centreOf(object), data, object->id());
    }
    static void fire(QTimer* timer)
    {
        ASSERT_NE(timer, nullptr);
        QMetaObject::invokeMethod(timer, "timeout");
        MainQueue::drain();
    }
    bool isOpen(const std::shared_ptr<BaseObject>& object)
    {
        return outline().isExpanded(outline().indexForRow(rowOf(object)));
    }

    std::shared_ptr<Client> m_a, m_b;
    std::shared_ptr<Job> m_folder, m_inFolder, m_job, m_other, m_locked, m_finalized, m_archived;
    QMimeData m_jobData;
    QMimeData m_itemData;
};

TEST_F(SidebarSpringLoadingTest, TheSettingsAreReadAsTheyAreStored)
{
    auto& defaults = UserDefaults::standard();
    const QString delay(ClientListKeys::springingDelayKey);
    EXPECT_EQ(SpringLoading::springingDelay(), 0.5);
    defaults.setDouble(delay, 1.25);
    EXPECT_EQ(SpringLoading::springingDelay(), 1.25);
    defaults.setInteger(delay, 2);
    EXPECT_EQ(SpringLoading::springingDelay(), 2.0);
    const std::pair<const char*, double> strings[] = {{"1.5", 1.5}, {" 1.5", 0.5}, {"1.5s", 0.5}, {"", 0.5}, {"abc", 0.5}};
    for (auto [text, expected] : strings) {
        defaults.setString(delay, QString::fromLatin1(text));
        EXPECT_EQ(SpringLoading::springingDelay(), expected) << text;
    }

    const QString enabled(ClientListKeys::springingEnabledKey);
    EXPECT_TRUE(SpringLoading::isSpringingEnabled());
    defaults.setBool(enabled, false);
    EXPECT_FALSE(SpringLoading::isSpringingEnabled());
    defaults.setString(enabled, QStringLiteral("NO"));
    EXPECT_TRUE(SpringLoading::isSpringingEnabled());

    // Disabled: nothing springs.
    defaults.setBool(enabled, false);
    hover(m_a, m_jobData);
    EXPECT_EQ(spring().springLoadingTimer(), nullptr);
    defaults.setString(delay, QStringLiteral("1.5"));
    defaults.setBool(enabled, true);
    hover(m_b, m_jobData);
    ASSERT_NE(spring().springLoadingTimer(), nullptr);
    EXPECT_EQ(spring().springLoadingTimer()->interval(), 1500);
}

TEST_F(SidebarSpringLoadingTest, ContainersOpenFlashAndCloseInnerFirstOnceThePointerLeavesTheirPath)
{
    hover(m_a, m_jobData);
    fire(spring().springLoadingTimer());
    EXPECT_TRUE(isOpen(m_a));
    auto* delegate = static_cast<ClientListDelegate*>(outline().itemDelegate());
    EXPECT_TRUE(delegate->rowPainter(m_a->id()).isFlashing());

    collapse(m_folder);
    hover(m_folder, m_jobData);
    fire(spring().springLoadingTimer());
    EXPECT_TRUE(isOpen(m_folder));
    EXPECT_EQ(spring().springLoadedContainerIDs(), (QStringList{m_a->id(), m_folder->id()}));
    // The same row springs only once.
    hover(m_folder, m_jobData);
    EXPECT_EQ(spring().springLoadingTimer(), nullptr);

    // Inside the folder both stay open.
    hover(m_inFolder, m_jobData);
    EXPECT_EQ(spring().closeTimer(m_a->id()), nullptr);
    EXPECT_EQ(spring().closeTimer(m_folder->id()), nullptr);

    hover(m_b, m_jobData);
    QTimer* clientClose = spring().closeTimer(m_a->id());
    ASSERT_NE(clientClose, nullptr);
    ASSERT_NE(spring().closeTimer(m_folder->id()), nullptr);
    // A later move keeps the running close timer.
    hover(m_b, m_jobData);
    EXPECT_EQ(spring().closeTimer(m_a->id()), clientClose);
    fire(clientClose);
    EXPECT_FALSE(isOpen(m_a));
    EXPECT_TRUE(spring().springLoadedContainerIDs().isEmpty());
    EXPECT_EQ(spring().closeTimer(m_folder->id()), nullptr);
}

TEST_F(SidebarSpringLoadingTest, TheDropTargetASpringOpensShowsSelectedUntilTheDragMovesOnOrEnds)
{
    expand(m_b);
    select(m_other);
    auto* delegate = static_cast<ClientListDelegate*>(outline().itemDelegate());
    hover(m_a, m_jobData);
    EXPECT_FALSE(delegate->markedSelected());
    fire(spring().springLoadingTimer());
    EXPECT_EQ(delegate->markedSelected(), m_a->id());
    EXPECT_EQ(selectedName(), QStringLiteral("Other"));

    // Aiming between rows marks nothing; a later spring marks its own target.
    spring().update(centreOf(m_job), m_jobData, std::nullopt);
    EXPECT_FALSE(delegate->markedSelected());
    collapse(m_folder);
    hover(m_folder, m_jobData);
    fire(spring().springLoadingTimer());
    EXPECT_EQ(delegate->markedSelected(), m_folder->id());
    // A container closing marks the row aimed at again.
    hover(m_b, m_jobData);
    spring().closeSpringLoadedContainer(m_folder->id());
    EXPECT_EQ(delegate->markedSelected(), m_b->id());

    spring().endSpringLoading(false);
    EXPECT_FALSE(delegate->markedSelected());
    EXPECT_EQ(selectedName(), QStringLiteral("Other"));
}

TEST_F(SidebarSpringLoadingTest, TheDropTargetsPathAndTheSelectionsContainerStayOpen)
{
    hover(m_a, m_jobData);
    fire(spring().springLoadingTimer());
    collapse(m_folder);
    hover(m_folder, m_jobData);
    fire(spring().springLoadingTimer());
    spring().setDropTargetID(m_folder->id());
    spring().closeSpringLoadedContainers();
    EXPECT_TRUE(isOpen(m_a));
    EXPECT_TRUE(isOpen(m_folder));
    EXPECT_TRUE(spring().springLoadedContainerIDs().isEmpty());

    collapse(m_a);
    hover(m_b, m_jobData);
    fire(spring().springLoadingTimer());
    select(m_other);
    hover(m_a, m_jobData);
    EXPECT_EQ(spring().closeTimer(m_b->id()), nullptr);
    spring().closeSpringLoadedContainers();
    EXPECT_TRUE(isOpen(m_b));
}

TEST_F(SidebarSpringLoadingTest, JobItemsSelectAnEditableJobAndTheJobShownBeforeReturns)
{
    expand(m_a);
    expand(m_b);
    select(m_job);
    for (const auto& job : {m_locked, m_finalized, m_folder, m_job}) {
        SCOPED_TRACE(job->title().toStdString());
        EXPECT_FALSE(spring().canSpringLoad(job->id(), m_itemData));
    }
    EXPECT_FALSE(spring().canSpringLoad(m_archived->id(), m_itemData));
    EXPECT_FALSE(spring().canSpringLoad(m_other->id(), m_jobData));

    hover(m_other, m_itemData);
    fire(spring().springLoadingTimer());
    EXPECT_EQ(selectedName(), QStringLiteral("Other"));
    spring().endSpringLoading(false);
    EXPECT_EQ(selectedName(), QStringLiteral("Job"));

    hover(m_other, m_itemData);
    fire(spring().springLoadingTimer());
    m_controller->endSpringLoading(true);
    EXPECT_EQ(selectedName(), QStringLiteral("Other"));
    EXPECT_FALSE(spring().jobShownBeforeSpringLoading());
}

TEST_F(SidebarSpringLoadingTest, LeavingTheOutlineCancelsThePendingSpringAndSchedulesTheClosing)
{
    hover(m_a, m_jobData);
    fire(spring().springLoadingTimer());
    hover(m_b, m_jobData);
    ASSERT_NE(spring().springLoadingTimer(), nullptr);
    outline().findChild<ClientListDragAndDrop*>()->dragLeft();
    EXPECT_EQ(spring().springLoadingTimer(), nullptr);
    EXPECT_FALSE(spring().springLoadingItemID());
    EXPECT_NE(spring().closeTimer(m_a->id()), nullptr);
}

} // namespace
} // namespace tessary::test
