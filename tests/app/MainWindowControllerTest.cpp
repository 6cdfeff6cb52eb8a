#include "MainWindowFixture.h"
#include "app/AccountMenuPanel.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindowController.h"
#include "app/SplitViewAutosave.h"
#include <QLineEdit>
#include <QMainWindow>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTest>

namespace tessary::test {
namespace {

class MainWindowControllerTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_toggles = NotificationCenter::defaultCenter().observe(QString(AppKeys::toggleTimerNotification), nullptr,
                                                               nullptr, [this](const Notification&) { ++toggles; });
        m_window = makeWindow();
    }
    void TearDown() override
    {
        m_window.reset();
        MainWindowFixture::TearDown();
    }

    std::unique_ptr<QMainWindow> makeWindow()
    {
        auto window = std::make_unique<QMainWindow>();
        m_controller = new MainWindowController(window.get());
        m_controller->install([&](QWidget* content) { window->setCentralWidget(content); });
        return window;
    }
    void showActive()
    {
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    static void finishFade(Panel* panel)
    {
        ASSERT_TRUE(panel->fadeAnimation());
        panel->fadeAnimation()->setCurrentTime(panel->fadeAnimation()->duration());
    }

    std::unique_ptr<QMainWindow> m_window;
    MainWindowController* m_controller = nullptr;
    NotificationCenter::Observation m_toggles;
    int toggles = 0;
};

TEST_F(MainWindowControllerTest, SpaceStaysInATextFieldOrAButtonAndTogglesTheTimerElsewhere)
{
    auto* field = new QLineEdit(m_controller->contentView());
    auto* button = new QPushButton(QStringLiteral("Go"), m_controller->contentView());
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    showActive();

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    EXPECT_EQ(toggles, 0);

    // A focused button is pressed by it, as everywhere on the desktop.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(clicks, 1);

    // A focused item view lets Space through to the timer.
    QStandardItemModel rows;
    rows.appendRow(new QStandardItem(QStringLiteral("row")));
    auto* list = new QTreeView(m_controller->contentView());
    list->setModel(&rows);
    list->show();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
    delete list;
}

// The account button comes first in the tab order; shown with nothing focused, the window gave
// it the focus, and Space then opened the account menu instead of timing.
TEST_F(MainWindowControllerTest, AWindowShownWithNothingFocusedFocusesItsContentNotTheToolbar)
{
    QStandardItemModel rows;
    rows.appendRow(new QStandardItem(QStringLiteral("row")));
    auto* list = new QTreeView(m_controller->contentView()->splitViewController());
    list->setModel(&rows);
    showActive();
    EXPECT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
}

TEST_F(MainWindowControllerTest, ReturnAndEnterGoNoFurther)
{
    showActive();
    for (auto [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(m_window.get(), &press);
        EXPECT_TRUE(press.isAccepted());
    }
    EXPECT_EQ(toggles, 0);
}

TEST_F(MainWindowControllerTest, EscapeFadesTheAccountMenuAndLeavesOtherPanels)
{
    showActive();
    auto* other = new Panel(m_window.get());
    other->present();
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    EXPECT_FALSE(other->isFading());
    EXPECT_TRUE(other->isVisible());

    auto* menu = new AccountMenuPanel(m_window.get());
    menu->present();
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    ASSERT_TRUE(menu->isFading());
    EXPECT_EQ(menu->fadeAnimation()->duration(), 200);
    EXPECT_FALSE(other->isFading());
    finishFade(menu);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(menu->windowOpacity(), 1.0);
}

TEST_F(MainWindowControllerTest, FrameAndSplitterComeBack)
{
    m_window->show();
    m_window->setGeometry(60, 90, 700, 640);
    auto* split = m_controller->contentView()->splitViewController()->splitView();
    split->setSizes({300, 600});
    m_controller->saveFrame();
    SplitViewAutosave::save(split, QString(AppKeys::mainSplitView));
    const QByteArray state = split->saveState();
    const QRect frame = m_window->geometry();
    m_window.reset();

    m_window = makeWindow();
    EXPECT_EQ(m_window->geometry().size(), frame.size());
    EXPECT_EQ(m_controller->contentView()->splitViewController()->splitView()->saveState(), state);
}

TEST_F(MainWindowControllerTest, AFrameKeptLargerThanTheScreenComesBackMadeToFitIt)
{
    const QRect area = m_window->screen()->availableGeometry();
    m_window->show();
    m_window->setGeometry(area.left(), area.top(), area.width() + 300, area.height() + 200);
    m_controller->saveFrame();
    m_window.reset();

    m_window = makeWindow();
    EXPECT_LE(m_window->width(), area.width());
    EXPECT_LE(m_window->height(), area.height());
    UserDefaults::standard().removeObjectForKey(QString(AppKeys::mainWindowFrame));
}

TEST_F(MainWindowControllerTest, AFirstSizeLargerThanTheScreenIsMadeToFitIt)
{
    // No frame kept, or one from a screen of another size, which Qt does not restore.
    UserDefaults::standard().removeObjectForKey(QString(AppKeys::mainWindowFrame));
    QMainWindow window;
    const QRect area = window.screen()->availableGeometry();
    window.resize(area.size() + QSize(300, 200));
    auto* controller = new MainWindowController(&window);
    controller->install([&](QWidget* content) { window.setCentralWidget(content); });
    EXPECT_LE(window.width(), std::max(area.width(), window.minimumSizeHint().width()));
    EXPECT_LE(window.height(), area.height());
    EXPECT_TRUE(area.contains(window.geometry().topLeft()));
}

} // namespace
} // namespace tessary::test
