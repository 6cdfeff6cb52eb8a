#include "app/MainWindowController.h"
#include "app/AccountMenuWindowController.h"
#include "app/AppKeys.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindowToolbarView.h"
#include "app/SplitViewAutosave.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/Panel.h"
#include "controls/WindowPlacement.h"
#include "platform/NotificationCenter.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tessary {

namespace {
bool hasShownPanel(const QWidget* window)
{
    const auto panels = Panel::childPanels(window);
    return std::any_of(panels.begin(), panels.end(), [](const Panel* panel) { return panel->isVisible(); });
}
} // namespace

MainWindowContentView::MainWindowContentView(QWidget* parent)
    : QWidget(parent), m_toolbar(new MainWindowToolbarView(this)), m_split(new MainSplitViewController(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_split, 1);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void MainWindowContentView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), AppColors::mainWindowBackground(Appearance::isDark(palette())));
}

MainWindowController::MainWindowController(QWidget* window)
    : QObject(window), m_window(window), m_content(new MainWindowContentView), m_saveTimer(new QTimer(this))
{
    // Space belongs to the timer, except in a widget that edits text or a focused button: those
    // claim it first.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), window);
    space->setContext(Qt::WindowShortcut);
    space->setAutoRepeat(false);
    connect(space, &QShortcut::activated, this, &MainWindowController::toggleTimer);
    window->installEventFilter(this);

    // Frames are saved a moment after a move or resize ends, and at quitting.
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(400);
    connect(m_saveTimer, &QTimer::timeout, this, &MainWindowController::saveFrame);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindowController::saveFrame);
}

void MainWindowController::install(const std::function<void(QWidget*)>& setContent)
{
    setContent(m_content);
    SplitViewAutosave::restoreFrame(m_window, QString(AppKeys::mainWindowFrame));
    // The first size, kept when Qt restores no frame from a screen of quite another size, or a
    // frame kept on a larger screen may not fit this one: made to fit it, else left where it is.
    const QScreen* screen = m_window->screen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize();
    if (screen && (m_window->width() > room.width() || m_window->height() > room.height()))
        WindowPlacement::fitOnScreen(*m_window, m_window->size(), nullptr);
}

void MainWindowController::saveFrame()
{
    if (m_window)
        SplitViewAutosave::saveFrame(m_window, QString(AppKeys::mainWindowFrame));
}

// A window shown with nothing focused gives the focus to the first control of its content, not to
// the account button that comes first in the tab order: Space there opened the account menu
// instead of timing the selected item.
void MainWindowController::focusContent()
{
    QWidget* split = m_content->splitViewController();
    for (QWidget* widget = split->nextInFocusChain(); widget && widget != split; widget = widget->nextInFocusChain()) {
        if (split->isAncestorOf(widget) && widget->isVisibleTo(m_window) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void MainWindowController::toggleTimer()
{
    NotificationCenter::defaultCenter().post(QString(AppKeys::toggleTimerNotification));
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (m_window->isVisible())
            m_saveTimer->start();
        return false;
    case QEvent::Show:
        if (!m_window->focusWidget())
            focusContent();
        return false;
    case QEvent::ShortcutOverride: {
        // A focused button, box or pop-up takes Space as its own press, as a text field takes it
        // as a character; anywhere else Space stays the timer's.
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        if (key->key() == Qt::Key_Space && (qobject_cast<QAbstractButton*>(focus) || qobject_cast<QComboBox*>(focus))) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        // Only keys that no widget in the window took arrive here.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && hasShownPanel(m_window)
            && AccountMenuWindowController::handleAccountMenuKey(m_window, key->key()))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
        if (key->key() == Qt::Key_Escape && hasShownPanel(m_window)) {
            AccountMenuWindowController::fadeOutAccountMenus(m_window, escapeFade);
            return true;
        }
        return false;
    }
    default: return false;
    }
}

} // namespace tessary
