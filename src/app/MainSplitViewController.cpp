#include "app/MainSplitViewController.h"
#include "app/AppKeys.h"
#include "app/BackgroundShadeView.h"
#include "app/DetailViewController.h"
#include "app/SidebarViewController.h"
#include "app/SplitViewAutosave.h"
#include <QSplitter>
#include <QVBoxLayout>

namespace tessary {

MainSplitViewController::MainSplitViewController(QWidget* parent)
    : QWidget(parent), m_splitView(new QSplitter(this)), m_sidebar(new SidebarViewController),
      m_detail(new DetailViewController), m_backgroundShade(new BackgroundShadeView)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitView);
    m_splitView->setChildrenCollapsible(false);
    m_splitView->addWidget(m_sidebar);
    m_splitView->addWidget(m_detail);
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setSizes({260, 840});
    m_backgroundShade->install(m_detail);
    SplitViewAutosave::attach(m_splitView, QString(AppKeys::mainSplitView));
}

} // namespace tessary
