#pragma once
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace tessary {

// The sidebar of the main window; it shows the client list that the sidebar's library gives it.
class SidebarViewController : public QWidget {
    Q_OBJECT
public:
    explicit SidebarViewController(QWidget* parent = nullptr);

    // Puts the client list in the sidebar, in place of any earlier one, which is deleted.
    void setClientListView(QWidget* view);
    QWidget* clientListView() const { return m_clientListView; }

private:
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_clientListView;
};

} // namespace tessary
