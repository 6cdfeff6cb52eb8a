#include "app/SidebarViewController.h"
#include <QVBoxLayout>

namespace tessary {

SidebarViewController::SidebarViewController(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setMinimumWidth(180);
}

void SidebarViewController::setClientListView(QWidget* view)
{
    if (m_clientListView == view)
        return;
    delete m_clientListView;
    m_clientListView = view;
    if (view)
        m_layout->addWidget(view);
}

} // namespace tessary
