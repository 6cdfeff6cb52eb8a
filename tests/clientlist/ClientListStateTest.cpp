#include "SidebarTest.h"

namespace tessary::test {
namespace {

// Clients A (job A1, folder F holding folder G holding job G1, archived folder AF) and B (job B1).
class ClientListStateTest : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        write([&] {
            m_a = addClient(QStringLiteral("A"));
            m_a1 = addJob(*m_a, QStringLiteral("A1"));
            m_f = addFolder(*m_a, QStringLiteral("F"));
            m_g = addFolder(*m_f, QStringLiteral("G"));
            m_g1 = addJob(*m_g, QStringLiteral("G1"));
            m_af = addFolder(*m_a, QStringLiteral("AF"), true);
            m_b = addClient(QStringLiteral("B"));
            m_b1 = addJob(*m_b, QStringLiteral("B1"));
            // The creators remember new folders as open; these start closed.
            InterfaceState::setExpandedIDs(*m_a, {}, kSelectedJobGroup::active);
            InterfaceState::setExpandedIDs(*m_a, {}, kSelectedJobGroup::archived);
        });
    }
    QStringList expandedClients(kSelectedJobGroup group = kSelectedJobGroup::active)
    {
        return InterfaceState::expandedIDs(*m_profile, group);
    }
    QStringList expandedFolders(kSelectedJobGroup group = kSelectedJobGroup::active)
    {
        return InterfaceState::expandedIDs(*m_a, group);
    }
    // A new sidebar on the same data, as at the next launch.
    void relaunch()
    {
        m_tester.reset();
        m_controller.reset();
        showProfile(m_profile);
    }

    std::shared_ptr<Client> m_a, m_b;
    std::shared_ptr<Job> m_a1, m_f, m_g, m_g1, m_af, m_b1;
};

TEST_F(ClientListStateTest, OpenRowsAreStoredInShownOrderOnceEachAndFoldersSurviveTheirClientClosing)
{
    showProfile(m_profile);
    expand(m_b);
    expand(m_a);
    EXPECT_EQ(expandedClients(), (QStringList{m_a->id(), m_b->id()}));
    expand(m_f);
    collapse(m_f);
    expand(m_f);
    expand(m_g);
    EXPECT_EQ(expandedFolders(), (QStringList{m_f->id(), m_g->id()}));

    // Closing the client keeps its folders; opening it opens them again.
    collapse(m_a);
    EXPECT_EQ(expandedClients(), QStringList{m_b->id()});
    EXPECT_EQ(expandedFolders(), (QStringList{m_f->id(), m_g->id()}));
    expand(m_a);
    EXPECT_EQ(rows(), (QStringList{"A", "  A1", "  F", "    G", "      G1", "B", "  B1", "-"}));

    // Closing a folder inside an open row forgets it.
    collapse(m_g);
    EXPECT_EQ(expandedFolders(), QStringList{m_f->id()});
}

TEST_F(ClientListStateTest, AStoredListHoldingANonStringOpensNothing)
{
    PropertyList::Array damaged;
    damaged.push_back(PropertyList(m_a->id()));
    damaged.push_back(PropertyList(qint64(1)));
    UserDefaults::standard().setObject(m_profile->id() + QStringLiteral("-expandedIDs-active"), PropertyList(damaged));
    showProfile(m_profile);
    EXPECT_EQ(rows(), (QStringList{"A", "B", "-"}));
}

TEST_F(ClientListStateTest, AReloadOrARelaunchReopensTheRowsAndSelectsTheRememberedJob)
{
    showProfile(m_profile);
    expand(m_a);
    expand(m_f);
    expand(m_g);
    select(m_g1);
    const QStringList open = rows();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "reload" : "relaunch");
        if (pass == 0)
            m_controller->reloadList();
        else
            relaunch();
        MainQueue::drain();
        EXPECT_EQ(rows(), open);
        EXPECT_EQ(selectedName(), "G1");
        EXPECT_EQ(lastForwarded(), m_g1);
    }
    // A remembered job inside a closed folder has no row: its client is selected.
    collapse(m_g);
    EXPECT_EQ(selectedName(), "A");
    InterfaceState::setSelectedJobID(*m_a, m_g1->id(), kSelectedJobGroup::active);
    m_controller->reloadList();
    MainQueue::drain();
    EXPECT_EQ(selectedName(), "A");
}

TEST_F(ClientListStateTest, ARemoteClientOrAnEmptyProfileSelectsTheFirstClientOrShowsTheProfile)
{
    showProfile(m_profile);
    select(m_b);
    write([&] { m_b->moveToTrash(); });
    MainQueue::drain();
    m_controller->reloadList();
    MainQueue::drain();
    EXPECT_EQ(selectedName(), "A");

    std::shared_ptr<Profile> empty;
    write([&] { empty = addProfile(); });
    showProfile(empty);
    EXPECT_EQ(rows(), QStringList{"-"});
    EXPECT_EQ(lastForwarded(), empty);
}

TEST_F(ClientListStateTest, TheProfileSettingsFilterSkipsOneRestore)
{
    showProfile(m_profile);
    select(m_b);
    m_forwarded.clear();
    m_delegate->setDetailSwitchFilter(AppDelegate::DetailViewType::profile);
    m_controller->reloadList();
    MainQueue::drain();
    EXPECT_FALSE(outline().selectedIndex().isValid());
    EXPECT_TRUE(m_forwarded.empty());
    EXPECT_FALSE(m_delegate->detailSwitchFilter());
    m_controller->reloadList();
    MainQueue::drain();
    EXPECT_EQ(selectedName(), "B");
}

TEST_F(ClientListStateTest, ClosingARowAroundTheSelectedJobSelectsItsClient)
{
    showProfile(m_profile);
    expand(m_a);
    expand(m_f);
    expand(m_g);
    select(m_g1);
    collapse(m_f);
    EXPECT_EQ(selectedName(), "A");
    EXPECT_EQ(lastForwarded(), m_a);
    EXPECT_FALSE(InterfaceState::selectedJobID(*m_a, kSelectedJobGroup::active));
    // F closed while A was open: forgotten; G closed along with it: still remembered.
    EXPECT_EQ(expandedFolders(), QStringList{m_g->id()});

    // The user's own click on the branch does the same.
    expand(m_f);
    select(m_g1);
    const QModelIndex folder = model().firstIndexOf(m_f->id());
    const QRect rect = outline().visualRect(folder);
    QTest::mouseClick(outline().viewport(), Qt::LeftButton, {}, QPoint(rect.left() - outline().indentation() / 2, rect.center().y()));
    EXPECT_FALSE(outline().isExpanded(folder));
    EXPECT_EQ(selectedName(), "A");

    // Closing the selected client's own row keeps it selected.
    collapse(m_a);
    EXPECT_EQ(selectedName(), "A");
}

TEST_F(ClientListStateTest, AnArchivedClientKeepsItsFoldersUnderTheGroupOfTheirList)
{
    write([&] {
        m_profile->clients().removeAt(0);
        m_profile->archivedClients().append(m_a);
    });
    showProfile(m_profile);
    showGroup(kSelectedJobGroup::archived);
    expand(m_a);
    expand(m_f);
    expand(m_af);
    EXPECT_EQ(expandedFolders(kSelectedJobGroup::active), QStringList{m_f->id()});
    EXPECT_EQ(expandedFolders(kSelectedJobGroup::archived), QStringList{m_af->id()});
    EXPECT_EQ(expandedClients(kSelectedJobGroup::archived), QStringList{m_a->id()});
    EXPECT_TRUE(expandedClients(kSelectedJobGroup::active).isEmpty());

    // Closing the client stops the observations of both lists and of the open folders in them.
    EXPECT_TRUE(m_controller->hasJobListNotificationToken(m_af->id()));
    collapse(m_a);
    for (const QString& key : {m_a->id(), m_a->id() + ".archivedJobs", m_f->id(), m_af->id()})
        EXPECT_FALSE(m_controller->hasJobListNotificationToken(key)) << key.toStdString();
}

TEST_F(ClientListStateTest, OpeningOrClosingARowThatCannotChangeDoesNothing)
{
    showProfile(m_profile);
    expand(m_a);
    const QStringList before = rows();
    const QStringList stored = expandedClients();
    m_controller->setItemExpanded(true, rowOf(m_a));
    m_controller->setItemExpanded(true, outline().numberOfRows());
    m_controller->setItemExpanded(true, outline().numberOfRows() - 1);
    m_controller->setItemExpanded(true, rowOf(m_a1));
    m_controller->setItemExpanded(false, -1);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(expandedClients(), stored);
}

} // namespace
} // namespace tessary::test
