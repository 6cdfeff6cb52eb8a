#include "templateeditor/TemplateEditorWindowController.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "app/SplitViewAutosave.h"
#include "controls/WindowPlacement.h"
#include "templateeditor/LayoutItemDetailViewController.h"
#include "templateeditor/TemplateEditorSidebarViewController.h"
#include "templateeditor/TemplateEditorViewController.h"
#include "templateeditor/TemplateSelectorKeys.h"
#include "templateeditor/TemplateSelectorViewController.h"
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace tessary {

TemplateEditorWindowController::TemplateEditorWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window), m_selector(nullptr), m_editor(nullptr), m_saveTimer(new QTimer(this))
{
    setWindowTitle(QString(TemplateSelectorKeys::windowTitle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* host = new TemplateEditorViewController;
    m_editor = host;
    layout->addWidget(host);
    // The host is set before the strip fills, one turn from now.
    m_selector = new TemplateSelectorViewController;
    host->setTemplateSelectorViewController(m_selector);
    host->setItemDetailViewController(new LayoutItemDetailViewController);
    host->setSidebarViewController(new TemplateEditorSidebarViewController);

    // Close Window's key: the main window's menu, which carries it, does not reach this window.
    auto* closeWindow = new QAction(this);
    closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);
    addAction(closeWindow);

    // First opened, the window shows the whole page where the screen has room for it.
    if (!SplitViewAutosave::restoreFrame(this, QString(TemplateSelectorKeys::windowFrame)))
        WindowPlacement::fitOnScreen(*this, sizeHint(), QApplication::activeWindow());
    // A burst of moves during a drag of the window ends in one write.
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(saveDelayMilliseconds);
    connect(m_saveTimer, &QTimer::timeout, this, &TemplateEditorWindowController::saveFrame);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_saveTimer->isActive())
            saveFrame();
    });
}

void TemplateEditorWindowController::saveFrame()
{
    m_saveTimer->stop();
    SplitViewAutosave::saveFrame(this, QString(TemplateSelectorKeys::windowFrame));
}

bool TemplateEditorWindowController::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (isVisible())
            m_saveTimer->start();
        break;
    case QEvent::Hide:
        if (m_saveTimer->isActive())
            saveFrame();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void registerTemplateEditorWindowScene(SceneRegistry& registry)
{
    registry.registerScene(QString(AppKeys::templateEditorStoryboard), QString(AppKeys::templateEditorWindowIdentifier),
                           [](QWidget* parent) -> QWidget* { return new TemplateEditorWindowController(parent); });
}

} // namespace tessary
