#include "MainWindowFixture.h"
#include "app/AccountMenuClientGroupCell.h"
#include "app/AccountMenuController.h"
#include "app/AccountMenuItemCell.h"
#include "app/AccountMenuProfileCell.h"
#include "controls/ElidedLabel.h"
#include "app/AccountMenuProfileCellSettingsButton.h"
#include "app/AccountMenuWindowController.h"
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "app/AccountMenuRowButton.h"
#include <QButtonGroup>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTest>

namespace tessary::test {
namespace {

using Type = AppDelegate::DetailViewType;

class AccountMenuControllerTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        database().write([&] {
            m_profile->setName(QStringLiteral("Work"));
            m_home = Profile::createDefault(*m_delegate->account(), false, database());
            m_home->setName(QStringLiteral("Home"));
        });
        MainQueue::drain();
        m_host = std::make_unique<QWidget>();
        m_host->setGeometry(100, 100, 800, 600);
        m_host->show();
        m_windowController = std::make_unique<AccountMenuWindowController>(m_host.get());
        m_menu = m_windowController->contentViewController();
        m_menu->reloadProfiles();
        panel()->setGeometry(400, 120, AccountMenuController::menuWidth, m_menu->model().totalHeight() + 12);
        panel()->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
        m_menu->layout()->activate();
    }
    void TearDown() override
    {
        m_windowController.reset();
        m_host.reset();
        MainWindowFixture::TearDown();
    }

    AccountMenuPanel* panel() const { return m_windowController->window(); }
    QPoint centreOfRow(int row) const
    {
        QWidget* cell = m_menu->cell(row);
        return cell->mapToGlobal(cell->rect().center());
    }
    // A press on the account button, at the menu's top-left corner, at 1000 ms.
    void press() { m_menu->beginTracking(panel()->geometry().topLeft() + QPoint(140, -10), 1000); }
    void releaseAt(QPoint where, std::int64_t ms)
    {
        m_menu->trackMouseMove(where);
        m_menu->trackMouseRelease(where, ms);
    }
    int fadeMilliseconds() const { return panel()->isFading() ? panel()->fadeAnimation()->duration() : 0; }

    std::shared_ptr<Profile> m_home;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<AccountMenuWindowController> m_windowController;
    AccountMenuController* m_menu = nullptr;
};

TEST_F(AccountMenuControllerTest, RowsOfTheCurrentAccount)
{
    ASSERT_EQ(m_menu->model().rowCount(), 7);
    auto* top = qobject_cast<AccountMenuProfileCell*>(m_menu->cell(0));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->accountNameTextField()->text(), QStringLiteral("Work"));
    EXPECT_FALSE(top->showsHighlightOnMouseover());
    auto* home = qobject_cast<AccountMenuProfileCell*>(m_menu->cell(4));
    auto* work = qobject_cast<AccountMenuProfileCell*>(m_menu->cell(5));
    EXPECT_EQ(home->accountNameTextField()->text(), QStringLiteral("Home"));
    EXPECT_TRUE(home->checkmarkImageView()->isHidden());
    EXPECT_FALSE(work->checkmarkImageView()->isHidden());
    EXPECT_EQ(m_menu->cell(2)->height(), 30);
}

TEST_F(AccountMenuControllerTest, AnAccountWithoutProfilesGetsAFirstOneWithAClient)
{
    const auto account = m_delegate->account();
    database().write([&] { account->profiles().removeAll(); });
    EXPECT_EQ(AccountMenuController::currentAccount(), account);
    ASSERT_EQ(account->profiles().count(), 1);
    ASSERT_EQ(account->profiles().at(0)->clients().count(), 1);
    EXPECT_EQ(account->profiles().at(0)->clients().at(0)->name(), QStringLiteral("New Client"));
    // Without a stored account the menu has its four fixed rows only.
    UserDefaults::standard().removeObjectForKey(QString(AppKeys::selectedAccountID));
    m_menu->reloadProfiles();
    EXPECT_EQ(m_menu->model().rowCount(), 4);
}

TEST_F(AccountMenuControllerTest, OnlyTheRowsInViewHaveCellsAndScrollingBringsTheRest)
{
    database().write([&] {
        for (int i = 0; i < 40; ++i)
            Profile::createDefault(*m_delegate->account(), false, database())->setName(QStringLiteral("P%1").arg(i));
    });
    m_menu->reloadProfiles();
    const int rows = m_menu->model().rowCount();
    ASSERT_EQ(rows, 4 + 1 + 42);
    EXPECT_TRUE(m_menu->cell(0));
    EXPECT_FALSE(m_menu->cell(rows - 1));
    auto* bar = m_menu->scrollView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_FALSE(m_menu->cell(0));
    auto* create = qobject_cast<AccountMenuItemCell*>(m_menu->cell(rows - 1));
    ASSERT_TRUE(create);
    EXPECT_EQ(create->titleTextField()->text(), QString(AppKeys::createNewProfile));
    EXPECT_EQ(create->geometry().bottom() + 1, m_menu->model().totalHeight());
}

TEST_F(AccountMenuControllerTest, DraggingHighlightsOnlyTheRowUnderThePointer)
{
    press();
    for (int row = 0; row < m_menu->model().rowCount(); ++row) {
        m_menu->trackMouseMove(centreOfRow(row));
        for (int other = 0; other < m_menu->model().rowCount(); ++other) {
            auto* cell = qobject_cast<HighlightingAccountMenuCellView*>(m_menu->cell(other));
            if (!cell)
                continue;
            const bool highlights = row == other && row != 0 && row != 1 && row != 3;
            EXPECT_EQ(cell->mouseInside(), highlights) << "pointer over row " << row << ", row " << other;
        }
    }
}

TEST_F(AccountMenuControllerTest, TheArrowKeysWalkTheRowsThatActAndReturnChoosesOne)
{
    const auto highlighted = [&] {
        std::vector<int> rows;
        for (int row = 0; row < m_menu->model().rowCount(); ++row)
            if (auto* cell = qobject_cast<HighlightingAccountMenuCellView*>(m_menu->cell(row)); cell && cell->isKeyboardRow())
                rows.push_back(row);
        return rows;
    };
    // The menu never takes the focus: its opener's window hands the keys on.
    const auto key = [&](int code) { return AccountMenuWindowController::handleAccountMenuKey(m_host.get(), code); };
    EXPECT_FALSE(key(Qt::Key_A));
    EXPECT_TRUE(key(Qt::Key_Up));
    EXPECT_EQ(highlighted(), std::vector<int>{6}) << "from nothing, Up takes the last row";
    key(Qt::Key_Down);
    EXPECT_EQ(highlighted(), std::vector<int>{6}) << "the last row stays";
    for (int row : {5, 4, 2, 2}) {
        key(Qt::Key_Up);
        EXPECT_EQ(highlighted(), std::vector<int>{row}) << "the current profile, its group and the header are passed";
    }
    key(Qt::Key_Down);
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_EQ(m_delegate->profile(), m_home);
    EXPECT_EQ(fadeMilliseconds(), 400);
}

TEST_F(AccountMenuControllerTest, PressDragReleaseOnCreateNewProfile)
{
    NotificationLog log;
    press();
    releaseAt(centreOfRow(6), 1300);
    const auto made = m_delegate->profile();
    ASSERT_TRUE(made);
    EXPECT_NE(made, m_profile);
    EXPECT_EQ(made->name(), QStringLiteral("New Profile"));
    EXPECT_EQ(log.entries(), (QStringList{QString(AppKeys::profileChangedNotification) + ':' + made->id(),
                                          QString(AppKeys::selectedDetailObjectChangedNotification) + ':' + made->id()}));
    EXPECT_EQ(fadeMilliseconds(), 400);
}

struct ReleaseCase {
    const char* name;
    int row;        // -1: outside the menu
    std::int64_t ms; // the press was at 1000
    int fade;       // 0: the menu stays open
};

class AccountMenuReleaseTest : public AccountMenuControllerTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(AccountMenuReleaseTest, WhereThePressEnds)
{
    const auto& c = GetParam();
    press();
    releaseAt(c.row < 0 ? panel()->geometry().bottomRight() + QPoint(50, 50) : centreOfRow(c.row), c.ms);
    EXPECT_EQ(fadeMilliseconds(), c.fade);
    EXPECT_EQ(m_delegate->profile(), m_profile);
}

INSTANTIATE_TEST_SUITE_P(Releases, AccountMenuReleaseTest,
                         ::testing::Values(ReleaseCase{"clientGroupRowStaysOpen", 1, 1300, 0},
                                           ReleaseCase{"headerStaysOpen", 3, 3000, 0},
                                           ReleaseCase{"topRowAfterTheLimitCloses", 0, 1501, 200},
                                           ReleaseCase{"topRowWithinTheLimitStaysOpen", 0, 1400, 0},
                                           ReleaseCase{"outsideCloses", -1, 1300, 200},
                                           ReleaseCase{"sameProfileAgainCloses", 5, 1300, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountMenuControllerTest, SettingsButtonOfAnotherProfileShowsItsSettings)
{
    NotificationLog log;
    auto* home = qobject_cast<AccountMenuProfileCell*>(m_menu->cell(4));
    home->settingsButton()->click();
    EXPECT_EQ(m_delegate->profile(), m_home);
    EXPECT_EQ(m_delegate->detailSwitchFilter(), Type::profile);
    EXPECT_EQ(log.entries(), (QStringList{QString(AppKeys::profileChangedNotification) + ':' + m_home->id(),
                                          QString(AppKeys::selectedDetailObjectChangedNotification) + ':' + m_home->id()}));
    EXPECT_EQ(fadeMilliseconds(), 400);
}

TEST_F(AccountMenuControllerTest, ProfileSettingsShowsTheCurrentProfileAndChangesNothingElse)
{
    m_delegate->setDetailSwitchFilter(Type::client);
    NotificationLog log;
    qobject_cast<AccountMenuItemCell*>(m_menu->cell(2))->button()->click();
    EXPECT_EQ(log.entries(), QStringList{QString(AppKeys::selectedDetailObjectChangedNotification) + ':' + m_profile->id()});
    EXPECT_EQ(m_delegate->detailSwitchFilter(), Type::client);
    EXPECT_EQ(m_delegate->profile(), m_profile);
}

TEST_F(AccountMenuControllerTest, TheClientGroupSwitchStoresTheGroupAndShowsIt)
{
    auto* groups = qobject_cast<AccountMenuClientGroupCell*>(m_menu->cell(1));
    groups->clientGroupControl()->button(1)->click();
    EXPECT_EQ(InterfaceState::clientListGroup(*m_profile), kSelectedJobGroup::archived);
    EXPECT_EQ(groups->selectedSegment(), 1);
    groups->clientGroupControl()->button(1)->click();
    EXPECT_EQ(groups->selectedSegment(), 1);
    groups->clientGroupControl()->button(0)->click();
    EXPECT_EQ(InterfaceState::clientListGroup(*m_profile), kSelectedJobGroup::active);
}

TEST_F(AccountMenuControllerTest, TheLeftAndRightArrowKeysSwitchTheClientGroup)
{
    const auto key = [&](int code) { return AccountMenuWindowController::handleAccountMenuKey(m_host.get(), code); };
    auto* groups = qobject_cast<AccountMenuClientGroupCell*>(m_menu->cell(1));
    const struct {
        int key;
        kSelectedJobGroup group;
    } steps[] = {{Qt::Key_Right, kSelectedJobGroup::archived},
                 {Qt::Key_Right, kSelectedJobGroup::archived},
                 {Qt::Key_Left, kSelectedJobGroup::active},
                 {Qt::Key_Left, kSelectedJobGroup::active}};
    for (const auto& step : steps) {
        EXPECT_TRUE(key(step.key));
        EXPECT_EQ(InterfaceState::clientListGroup(*m_profile), step.group);
        EXPECT_EQ(groups->selectedSegment(), step.group == kSelectedJobGroup::archived ? 1 : 0);
    }
    EXPECT_FALSE(panel()->isFading()) << "the menu stays open, as a click on the switch leaves it";
}

TEST_F(AccountMenuControllerTest, ALongProfileNameIsCutShortWithinItsRow)
{
    auto* home = qobject_cast<AccountMenuProfileCell*>(m_menu->cell(4));
    const QString name(300, u'H');
    database().write([&] { m_home->setName(name); });
    MainQueue::drain();
    auto* label = static_cast<ElidedLabel*>(home->accountNameTextField());
    EXPECT_EQ(label->text(), name);
    EXPECT_TRUE(label->shownText().endsWith(QStringLiteral("…")));
    EXPECT_LE(label->geometry().right(), home->width());
    EXPECT_EQ(panel()->width(), AccountMenuController::menuWidth);
}

TEST_F(AccountMenuControllerTest, AProfileRowFollowsRenamesAndEmptiesOnDeletion)
{
    auto* home = qobject_cast<AccountMenuProfileCell*>(m_menu->cell(4));
    database().write([&] { m_home->setName(QStringLiteral("House")); });
    MainQueue::drain();
    EXPECT_EQ(home->accountNameTextField()->text(), QStringLiteral("House"));
    database().write([&] { m_home->deleteFromDatabase(database()); });
    MainQueue::drain();
    EXPECT_EQ(home->accountNameTextField()->text(), QString());
    EXPECT_EQ(home->profile(), nullptr);
    // Its buttons then do nothing but close the menu.
    home->actionButton()->click();
    EXPECT_EQ(m_delegate->profile(), m_profile);
}

TEST_F(AccountMenuControllerTest, AReloadRefillsTheRowsAlreadyInView)
{
    std::shared_ptr<Profile> alpha;
    database().write([&] {
        m_home->setName(QStringLiteral("Zed"));
        alpha = Profile::createDefault(*m_delegate->account(), false, database());
        alpha->setName(QStringLiteral("Alpha"));
    });
    m_delegate->setProfile(m_home);
    MainQueue::drain();
    m_menu->reloadProfiles();
    ASSERT_EQ(m_menu->model().rowCount(), 8);
    const auto profileRow = [&](int row) { return qobject_cast<AccountMenuProfileCell*>(m_menu->cell(row)); };
    const std::vector<std::pair<QString, bool>> expected{
        {QStringLiteral("Zed"), false}, {QStringLiteral("Alpha"), false}, {QStringLiteral("Work"), false},
        {QStringLiteral("Zed"), true}};
    for (int row : {0, 4, 5, 6}) {
        auto* cell = profileRow(row);
        ASSERT_TRUE(cell) << row;
        const auto& [name, checked] = expected[row == 0 ? 0 : static_cast<size_t>(row - 3)];
        EXPECT_EQ(cell->accountNameTextField()->text(), name) << row;
        EXPECT_EQ(!cell->checkmarkImageView()->isHidden(), checked) << row;
        EXPECT_EQ(cell->settingsButton()->isHidden(), row == 0) << row;
    }
    // A refilled row follows the profile it now shows, and no longer the one it showed.
    database().write([&] {
        alpha->setName(QStringLiteral("Able"));
        m_profile->setName(QStringLiteral("Job"));
    });
    MainQueue::drain();
    EXPECT_EQ(profileRow(4)->accountNameTextField()->text(), QStringLiteral("Able"));
    EXPECT_EQ(profileRow(5)->accountNameTextField()->text(), QStringLiteral("Job"));
    EXPECT_EQ(profileRow(6)->accountNameTextField()->text(), QStringLiteral("Zed"));
}

TEST_F(AccountMenuControllerTest, TheSettingsButtonBackgroundFollowsThePointerAndThePress)
{
    auto* home = qobject_cast<AccountMenuProfileCell*>(m_menu->cell(4));
    const QPoint onButton = home->settingsButton()->mapToGlobal(home->settingsButton()->rect().center());
    const QPoint offButton = home->mapToGlobal(QPoint(40, 10));
    home->updateSettingsButtonHover(onButton);
    EXPECT_EQ(home->settingsBackgroundColor(), AccountMenuProfileCell::mouseHoverSettingsButtonColor);
    home->beginSettingsButtonPress();
    EXPECT_EQ(home->settingsBackgroundColor(), AccountMenuProfileCell::mouseDownSettingsButtonColor);
    home->updateSettingsButtonHover(offButton);
    EXPECT_EQ(home->settingsBackgroundColor().alpha(), 0);
    home->updateSettingsButtonHover(onButton);
    EXPECT_EQ(home->settingsBackgroundColor(), AccountMenuProfileCell::mouseDownSettingsButtonColor);
    home->resetSettingsButtonBackground();
    EXPECT_FALSE(home->settingsButtonMouseDown());
    EXPECT_EQ(home->settingsBackgroundColor().alpha(), 0);
}

TEST_F(AccountMenuControllerTest, APressInAnotherWindowClosesTheMenuAndStillActs)
{
    int presses = 0;
    auto* button = new QPushButton(m_host.get());
    QObject::connect(button, &QPushButton::pressed, [&] { ++presses; });
    button->show();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(fadeMilliseconds(), 200);
}

} // namespace
} // namespace tessary::test
