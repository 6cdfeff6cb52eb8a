#include "SidebarTest.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include <QAbstractButton>
#include <QMenu>
#include <QSignalSpy>

namespace tessary::test {
namespace {

// Client A (job J, folder F holding folder G holding job G1, archived job X), archived client Z
// (job Z1), and a second profile P2 with client Q (job Q1).
class ClientListSelectionTest : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        write([&] {
            m_a = addClient(QStringLiteral("A"));
            m_j = addJob(*m_a, QStringLiteral("J"));
            m_f = addFolder(*m_a, QStringLiteral("F"));
            m_g = addFolder(*m_f, QStringLiteral("G"));
            m_g1 = addJob(*m_g, QStringLiteral("G1"));
            m_x = addJob(*m_a, QStringLiteral("X"), true);
            m_z = addClient(QStringLiteral("Z"), true);
            m_z1 = addJob(*m_z, QStringLiteral("Z1"));
            m_p2 = addProfile();
            m_q = addClient(QStringLiteral("Q"), false, m_p2);
            m_q1 = addJob(*m_q, QStringLiteral("Q1"));
            for (const auto& client : {m_a, m_z, m_q}) {
                InterfaceState::setExpandedIDs(*client, {}, kSelectedJobGroup::active);
                InterfaceState::setExpandedIDs(*client, {}, kSelectedJobGroup::archived);
            }
        });
    }
    void finalize(const std::shared_ptr<Job>& job, bool finalized)
    {
        write([&] { job->invoice()->setFinalized(finalized); });
        MainQueue::drain();
    }
    bool canCreateInvoice() { return m_controller->generateInvoiceButton()->isEnabled(); }
    bool canAddJob() { return m_controller->addJobButton()->isEnabled(); }
    std::optional<QString> invoiceChoice()
    {
        return UserDefaults::standard().stringForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
    }

    std::shared_ptr<Client> m_a, m_z, m_q;
    std::shared_ptr<Job> m_j, m_f, m_g, m_g1, m_x, m_z1, m_q1;
    std::shared_ptr<Profile> m_p2;
};

TEST_F(ClientListSelectionTest, ASelectionIsStoredForwardedAndSetsTheButtons)
{
    showProfile(m_profile);
    expand(m_a);
    select(m_j);
    EXPECT_EQ(InterfaceState::selectedClientListID(*m_profile), m_a->id());
    EXPECT_EQ(InterfaceState::selectedJobID(*m_a, kSelectedJobGroup::active), m_j->id());
    EXPECT_EQ(lastForwarded(), m_j);
    EXPECT_TRUE(canCreateInvoice());
    EXPECT_TRUE(canAddJob());

    select(m_a);
    EXPECT_FALSE(InterfaceState::selectedJobID(*m_a, kSelectedJobGroup::active));
    EXPECT_EQ(lastForwarded(), m_a);
    EXPECT_TRUE(canCreateInvoice());

    // The blank row: nothing stored or forwarded, no invoice, a job may still be added.
    const size_t forwarded = m_forwarded.size();
    outline().selectRow(outline().numberOfRows() - 1);
    EXPECT_EQ(m_forwarded.size(), forwarded);
    EXPECT_FALSE(canCreateInvoice());
    EXPECT_TRUE(canAddJob());
    outline().selectRow(-1);
    EXPECT_FALSE(canAddJob());

    // In the archived group: an active client's archived job is kept under "-archived", an
    // archived client's job under "-active"; no job is added there.
    showGroup(kSelectedJobGroup::archived);
    expand(m_a);
    expand(m_z);
    select(m_x);
    EXPECT_EQ(InterfaceState::selectedJobID(*m_a, kSelectedJobGroup::archived), m_x->id());
    EXPECT_FALSE(canCreateInvoice());
    EXPECT_FALSE(canAddJob());
    select(m_z1);
    EXPECT_EQ(InterfaceState::selectedJobID(*m_z, kSelectedJobGroup::active), m_z1->id());
    EXPECT_TRUE(canCreateInvoice());
    select(m_z);
    EXPECT_FALSE(canCreateInvoice());
}

TEST_F(ClientListSelectionTest, TheRowTheArrowKeysReachIsScrolledClearOfTheButtonsOverTheList)
{
    write([&] {
        for (int i = 0; i < 30; ++i)
            addClient(QStringLiteral("C%1").arg(i));
    });
    showProfile(m_profile);
    m_controller->resize(320, 400);
    qApp->processEvents();
    const QWidget& buttons = *m_controller->addJobButton()->parentWidget();
    const int buttonsTop = buttons.mapTo(m_controller.get(), QPoint(0, 0)).y();
    ASSERT_LT(buttonsTop, m_controller->height());
    outline().setFocus();
    outline().selectRow(0);
    for (int step = 0; step < 20; ++step) {
        QTest::keyClick(&outline(), Qt::Key_Down);
        const QRect row = outline().visualRect(outline().selectedIndex());
        EXPECT_LT(outline().viewport()->mapTo(m_controller.get(), row.bottomLeft()).y(), buttonsTop)
            << "row " << outline().selectedRow() << " lies under the buttons";
    }
}

TEST_F(ClientListSelectionTest, TheInvoiceButtonShowsTheOtherDetailUntilAPlainClick)
{
    struct Case {
        bool finalized;
        const char* usual;
        const char* other;
    };
    const Case cases[] = {{false, "Job", "Invoice"}, {true, "Invoice", "Job"}};
    showProfile(m_profile);
    expand(m_a);
    auto kind = [](const std::shared_ptr<BaseObject>& object) {
        return object ? object->objectSchema().name().toStdString() : std::string("none");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finalized ? "finalized" : "open");
        finalize(m_j, c.finalized);
        select(m_a);
        select(m_j);
        EXPECT_EQ(kind(lastForwarded()), c.usual);
        EXPECT_EQ(canCreateInvoice(), !c.finalized);

        m_controller->invoiceButtonClicked(rowOf(m_j));
        EXPECT_EQ(kind(lastForwarded()), c.other);
        EXPECT_EQ(invoiceChoice(), m_j->id());

        // Coming back to the row keeps the choice.
        select(m_a);
        select(m_j);
        EXPECT_EQ(kind(lastForwarded()), c.other);

        // A plain click on the selected row ends it.
        click(rowOf(m_j));
        EXPECT_EQ(kind(lastForwarded()), c.usual);
        EXPECT_FALSE(invoiceChoice());
    }
    // The button of a row that is not selected selects it first.
    select(m_a);
    m_forwarded.clear();
    m_controller->invoiceButtonClicked(rowOf(m_j));
    ASSERT_EQ(m_forwarded.size(), 2u);
    EXPECT_EQ(m_forwarded[0], m_j->invoice());
    EXPECT_EQ(m_forwarded[1], m_j);
}

TEST_F(ClientListSelectionTest, OnlyAPlainClickOnTheRowItLeavesSelectedIsReported)
{
    showProfile(m_profile);
    expand(m_a);
    expand(m_f);
    QSignalSpy clicks(&outline(), &ClientOutlineView::rowClicked);
    click(rowOf(m_j));
    EXPECT_EQ(selectedName(), "J");
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.takeFirst().at(0).toInt(), rowOf(m_j));
    click(rowOf(m_j));
    EXPECT_EQ(clicks.size(), 1);
    clicks.clear();

    // Folders and the blank row cannot be selected by the user.
    click(rowOf(m_f));
    click(outline().numberOfRows() - 1);
    EXPECT_EQ(selectedName(), "J");
    EXPECT_TRUE(clicks.isEmpty());
    click(rowOf(m_a), Qt::ControlModifier);
    EXPECT_TRUE(clicks.isEmpty());

    // Arrow keys step over the folder and open rows with Right.
    outline().setFocus();
    select(m_j);
    QTest::keyClick(&outline(), Qt::Key_Down);
    QTest::keyClick(&outline(), Qt::Key_Down);
    QTest::keyClick(&outline(), Qt::Key_Right);
    QTest::keyClick(&outline(), Qt::Key_Down);
    MainQueue::drain();
    EXPECT_EQ(selectedName(), "G1");
    EXPECT_EQ(InterfaceState::expandedIDs(*m_a, kSelectedJobGroup::active), (QStringList{m_f->id(), m_g->id()}));
}

TEST_F(ClientListSelectionTest, SelectedItemIDRevealsAndSelectsInTheShownGroupAndSwitchesOtherwise)
{
    showProfile(m_profile);
    m_controller->setSelectedItemID(m_g1->id());
    EXPECT_EQ(selectedName(), "G1");
    EXPECT_EQ(m_controller->selectedItemID(), m_g1->id());

    // An id that names no job reveals nothing; none only stores.
    m_controller->setSelectedItemID(QStringLiteral("nothing"));
    EXPECT_EQ(selectedName(), "G1");
    m_controller->setSelectedItemID(std::nullopt);
    EXPECT_FALSE(m_controller->selectedItemID());

    // A job of the other group: the group switches, the job is not selected, its rows open.
    m_controller->setSelectedItemID(m_x->id());
    EXPECT_TRUE(m_profile->isShowingArchive());
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"Z", "A", "-"}));
    ASSERT_EQ(m_delayed.size(), 1u);
    m_delayed.front()();
    EXPECT_EQ(rows(), (QStringList{"Z", "A", "  X", "-"}));
    EXPECT_NE(selectedName(), "X");
}

TEST_F(ClientListSelectionTest, SelectedItemIDRedrawsARowAlreadySelectedOnceTheOtherDetailIsGone)
{
    // The invoice finalized in place: its row was drawn while the key named it, and the key is
    // removed before the row is chosen again.
    showProfile(m_profile);
    expand(m_a);
    select(m_j);
    InterfaceState::storeAsSelectedInvoiceJob(*m_j);
    UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
    QSignalSpy changes(outline().model(), &QAbstractItemModel::dataChanged);
    m_controller->setSelectedItemID(m_j->id());
    EXPECT_EQ(selectedName(), "J");
    bool redrawn = false;
    for (const QList<QVariant>& change : changes)
        redrawn = redrawn || change.at(0).toModelIndex().data(ClientListModel::IDRole).toString() == m_j->id();
    EXPECT_TRUE(redrawn) << "its outlined selection stayed";
}

TEST_F(ClientListSelectionTest, RevealSelectsInPlaceOrSwitchesProfileAndGroupAndRestoresThere)
{
    showProfile(m_profile);
    m_controller->reveal(m_g1);
    EXPECT_EQ(selectedName(), "G1");

    // A folder opens its path and is scrolled to, never selected.
    m_controller->reveal(m_f);
    EXPECT_EQ(selectedName(), "G1");

    // A job of another profile: the application switches profile and the reload selects it.
    m_controller->reveal(m_q1);
    EXPECT_EQ(m_delegate->profile(), m_p2);
    EXPECT_EQ(InterfaceState::selectedClientListID(*m_p2), m_q->id());
    EXPECT_EQ(InterfaceState::selectedJobID(*m_q, kSelectedJobGroup::active), m_q1->id());
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"Q", "  Q1", "-"}));
    EXPECT_EQ(selectedName(), "Q1");

    // Back to an archived job of the first profile: its group is written first.
    m_controller->reveal(m_x);
    MainQueue::drain();
    EXPECT_TRUE(m_profile->isShowingArchive());
    EXPECT_EQ(selectedName(), "X");
    EXPECT_EQ(InterfaceState::selectedJobID(*m_a, kSelectedJobGroup::archived), m_x->id());

    // A folder across a switch: its client and enclosing folders are marked open, not itself.
    InterfaceState::setExpandedIDs(*m_a, {}, kSelectedJobGroup::active);
    m_controller->reveal(m_g);
    EXPECT_EQ(InterfaceState::expandedIDs(*m_a, kSelectedJobGroup::active), QStringList{m_f->id()});
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"A", "  J", "  F", "    G", "-"}));
}

TEST_F(ClientListSelectionTest, TheRunningTimerIsFollowedOnlyWhileNothingIsSelected)
{
    std::shared_ptr<JobTimingItem> deep, shallow;
    write([&] {
        deep = JobTimingItem::create(*m_g1->sections().at(0)->jobItems().at(0), 0, *m_db);
        shallow = JobTimingItem::create(*m_j->sections().at(0)->jobItems().at(0), 0, *m_db);
    });
    showProfile(m_profile);
    auto post = [](const std::optional<QString>& id) {
        NotificationCenter::defaultCenter().post(QString(AppKeys::activeTimingItemChangedNotification),
                                                 id ? std::any(*id) : std::any());
    };
    outline().selectRow(-1);
    // Two folders deep under a closed outer folder: only the client and the immediate parent open.
    post(deep->id());
    EXPECT_EQ(m_controller->activeTimingJob(), m_g1);
    EXPECT_FALSE(outline().selectedIndex().isValid());
    EXPECT_EQ(rows(), (QStringList{"A", "  J", "  F", "-"}));

    post(shallow->id());
    EXPECT_EQ(selectedName(), "J");
    EXPECT_EQ(lastForwarded(), m_j);

    select(m_a);
    post(deep->id());
    EXPECT_EQ(selectedName(), "A");
    EXPECT_EQ(m_controller->activeTimingJob(), m_g1);
    post(std::nullopt);
    EXPECT_FALSE(m_controller->activeTimingJob());
}

TEST_F(ClientListSelectionTest, TheCreateInvoiceButtonFollowsTheSelectedJobsInvoice)
{
    showProfile(m_profile);
    expand(m_a);
    select(m_j);
    EXPECT_TRUE(canCreateInvoice());
    finalize(m_j, true);
    EXPECT_FALSE(canCreateInvoice());
    finalize(m_j, false);
    EXPECT_TRUE(canCreateInvoice());
}

TEST_F(ClientListSelectionTest, ShowingAProfilesSettingsEmptiesTheSelection)
{
    showProfile(m_profile);
    EXPECT_EQ(selectedName(), "A");
    m_delegate->postSelectedDetailObjectChanged(m_profile);
    EXPECT_FALSE(outline().selectedIndex().isValid());
}

TEST_F(ClientListSelectionTest, TheContextMenuKeepsItsRowAndLocksItWhileOpen)
{
    showProfile(m_profile);
    expand(m_a);
    auto* menu = outline().contextMenu();
    menu->addAction(QStringLiteral("Rename"));
    int hookRuns = 0;
    outline().setMenuNeedsUpdateHook([&] { ++hookRuns; });
    const int row = rowOf(m_j);
    outline().showContextMenu(outline().visualRect(outline().indexForRow(row)).center());
    EXPECT_EQ(outline().rightClickedRow(), row);
    EXPECT_EQ(hookRuns, 1);
    menu->close();
    EXPECT_EQ(outline().rightClickedRow(), row);

    // On the blank row the row is recorded too.
    const int blank = outline().numberOfRows() - 1;
    outline().showContextMenu(outline().visualRect(outline().indexForRow(blank)).center());
    EXPECT_EQ(outline().rightClickedRow(), blank);
    menu->close();
}

} // namespace
} // namespace tessary::test
