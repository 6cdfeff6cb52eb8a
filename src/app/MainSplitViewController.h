#pragma once
#include <QWidget>

class QSplitter;

namespace tessary {

class BackgroundShadeView;
class DetailViewController;
class SidebarViewController;

// The main window's split view: the sidebar beside the detail area, the divider position kept
// between launches, and the background shade behind the detail area.
class MainSplitViewController : public QWidget {
    Q_OBJECT
public:
    explicit MainSplitViewController(QWidget* parent = nullptr);

    QSplitter* splitView() const { return m_splitView; }
    SidebarViewController* sidebarViewController() const { return m_sidebar; }
    DetailViewController* detailViewController() const { return m_detail; }
    BackgroundShadeView* backgroundShade() const { return m_backgroundShade; }

private:
    QSplitter* m_splitView;
    SidebarViewController* m_sidebar;
    DetailViewController* m_detail;
    BackgroundShadeView* m_backgroundShade;
};

} // namespace tessary
