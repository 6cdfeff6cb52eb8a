#include "app/AccountMenuClientGroupCell.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "controls/SegmentButton.h"
#include "model/InterfaceState.h"
#include "model/Profile.h"
#include <QButtonGroup>
#include <QHBoxLayout>

namespace tessary {

AccountMenuClientGroupCell::AccountMenuClientGroupCell(QWidget* parent)
    : QWidget(parent), m_clientGroupControl(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(0);
    int segment = 0;
    for (QLatin1StringView title : {AppKeys::activeClients, AppKeys::archivedClients}) {
        auto* button = new SegmentButton(QString(title), this);
        button->setFocusPolicy(Qt::NoFocus);
        m_clientGroupControl->addButton(button, segment++);
        layout->addWidget(button, 1);
    }
    m_clientGroupControl->button(0)->setChecked(true);
    connect(m_clientGroupControl, &QButtonGroup::idClicked, this, &AccountMenuClientGroupCell::clientGroupAction);
}

int AccountMenuClientGroupCell::selectedSegment() const
{
    return m_clientGroupControl->checkedId();
}

void AccountMenuClientGroupCell::updateSelectedSegment()
{
    if (!BaseObject::isAlive(m_profile))
        return;
    const bool archived = InterfaceState::clientListGroup(*m_profile) == kSelectedJobGroup::archived;
    m_clientGroupControl->button(archived ? 1 : 0)->setChecked(true);
}

void AccountMenuClientGroupCell::clientGroupAction(int segment)
{
    AppDelegate* delegate = AppDelegate::shared();
    if (BaseObject::isAlive(m_profile) && delegate)
        delegate->setClientListGroup(segment == 1 ? kSelectedJobGroup::archived : kSelectedJobGroup::active, m_profile);
    // The control always ends on the stored group.
    updateSelectedSegment();
}

} // namespace tessary
