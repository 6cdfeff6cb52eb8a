#include "app/AccountMenuController.h"
#include "app/AccountMenuClientGroupCell.h"
#include "app/AccountMenuItemCell.h"
#include "app/AccountMenuPanel.h"
#include "app/AccountMenuProfileCell.h"
#include "app/AccountMenuProfileCellSettingsButton.h"
#include "app/AccountMenuRowButton.h"
#include "app/AccountSectionHeaderCell.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "controls/ControlKeys.h"
#include "controls/Symbols.h"
#include "model/Account.h"
#include "model/Profile.h"
#include "platform/UserDefaults.h"
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessary {

using Kind = AccountMenuModel::RowKind;

AccountMenuController::AccountMenuController(QWidget* parent)
    : QWidget(parent), m_scrollView(new QScrollArea(this)), m_rows(new QWidget), m_rowsLayout(new QVBoxLayout(m_rows))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_rows->setAutoFillBackground(false);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_scrollView->setWidget(m_rows);
    setFixedWidth(menuWidth);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &AccountMenuController::rebuildCells);
}

AccountMenuController::~AccountMenuController() = default;

std::shared_ptr<Account> AccountMenuController::currentAccount()
{
    auto& database = db::Database::defaultDatabase();
    const auto id = UserDefaults::standard().stringForKey(QString(AppKeys::selectedAccountID));
    if (!id)
        return nullptr;
    auto account = aliveOrNone(Account::objectWithID(*id));
    if (!account)
        return nullptr;
    // The menu never shows an account without a profile.
    if (account->profiles().isEmpty())
        database.write([&] { Profile::createDefault(*account, true, database); });
    return account;
}

void AccountMenuController::reloadProfiles()
{
    m_model.reload(currentAccount());
}

QWidget* AccountMenuController::cell(int row) const
{
    return row >= 0 && row < static_cast<int>(m_cells.size()) ? m_cells[static_cast<size_t>(row)] : nullptr;
}

int AccountMenuController::rowForView(const QWidget* view) const
{
    for (; view; view = view->parentWidget())
        for (size_t row = 0; row < m_cells.size(); ++row)
            if (m_cells[row] == view)
                return static_cast<int>(row);
    return -1;
}

void AccountMenuController::rebuildCells()
{
    for (QWidget* old : m_cells)
        delete old;
    m_cells.clear();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        QWidget* made = makeCell(row);
        made->setFixedHeight(AccountMenuModel::heightOfRow(row));
        m_rowsLayout->addWidget(made);
        m_cells.push_back(made);
    }
    m_rowsLayout->addStretch(1);
}

QWidget* AccountMenuController::makeCell(int row)
{
    const QModelIndex index = m_model.index(row);
    const QString text = index.data().toString();
    const auto profile = m_model.profile(row);
    const QColor ink = palette().color(QPalette::WindowText);
    switch (m_model.kind(row)) {
    case Kind::CurrentProfile: {
        auto* made = new AccountMenuProfileCell(m_rows);
        made->setCheckmarkVisible(false);
        // A row whose profile is gone is left as made.
        if (BaseObject::isAlive(profile)) {
            made->setProfile(profile);
            connect(made->actionButton(), &QAbstractButton::clicked, this,
                    [this, made] { switchToProfileAction(made->actionButton()); });
            made->setShowsHighlightOnMouseover(false);
        }
        return made;
    }
    case Kind::ClientGroup: {
        auto* made = new AccountMenuClientGroupCell(m_rows);
        made->setProfile(profile);
        made->updateSelectedSegment();
        return made;
    }
    case Kind::ProfileSettings:
    case Kind::CreateProfile: {
        auto* made = new AccountMenuItemCell(m_rows);
        made->titleTextField()->setText(text);
        const bool settings = m_model.kind(row) == Kind::ProfileSettings;
        made->thumbnailView()->setPixmap(
            Symbols::pixmap(QString(settings ? ControlKeys::menuSettingsImage : ControlKeys::plusSymbol), settings ? 18 : 20, ink));
        connect(made->button(), &QAbstractButton::clicked, this,
                settings ? &AccountMenuController::profileSettingsAction : &AccountMenuController::createNewProfileAction);
        return made;
    }
    case Kind::SectionHeader: {
        auto* made = new AccountSectionHeaderCell(m_rows);
        made->titleTextField()->setText(text);
        made->setShowsHighlightOnMouseover(false);
        return made;
    }
    case Kind::Profile: {
        auto* made = new AccountMenuProfileCell(m_rows);
        made->setProfile(profile);
        made->setCheckmarkVisible(index.data(AccountMenuModel::CheckedRole).toBool());
        connect(made->actionButton(), &QAbstractButton::clicked, this,
                [this, made] { switchToProfileAction(made->actionButton()); });
        connect(made->settingsButton(), &QAbstractButton::clicked, this,
                [this, made] { profileSettingsSideButtonAction(made->settingsButton()); });
        return made;
    }
    }
    return new QWidget(m_rows);
}

QWidget* AccountMenuController::viewAtScreenPoint(QPoint globalPosition) const
{
    if (!isVisible())
        return nullptr;
    const QPoint local = m_scrollView->mapFromGlobal(globalPosition);
    if (!m_scrollView->rect().contains(local))
        return nullptr;
    QWidget* hit = m_scrollView->childAt(local);
    return hit ? hit : m_scrollView;
}

std::pair<HighlightingAccountMenuCellView*, QAbstractButton*> AccountMenuController::highlightableCellAtScreenPoint(
    QPoint globalPosition) const
{
    QAbstractButton* button = nullptr;
    for (QWidget* view = viewAtScreenPoint(globalPosition); view; view = view->parentWidget()) {
        if (!button)
            button = qobject_cast<QAbstractButton*>(view);
        if (auto* highlighting = qobject_cast<HighlightingAccountMenuCellView*>(view)) {
            if (!highlighting->showsHighlightOnMouseover())
                return {nullptr, nullptr};
            return {highlighting, button};
        }
    }
    return {nullptr, nullptr};
}

void AccountMenuController::beginTracking(QPoint globalPosition, std::int64_t timestampMs)
{
    m_tracker.start(globalPosition, timestampMs);
}

void AccountMenuController::highlightRowUnder(QPoint globalPosition)
{
    auto* under = highlightableCellAtScreenPoint(globalPosition).first;
    for (QWidget* row : m_cells)
        if (auto* highlighting = qobject_cast<HighlightingAccountMenuCellView*>(row))
            if (highlighting->mouseInside() != (highlighting == under))
                highlighting->setMouseInside(highlighting == under);
    if (auto* profileCell = qobject_cast<AccountMenuProfileCell*>(under))
        profileCell->updateSettingsButtonHover(globalPosition);
}

void AccountMenuController::trackMouseMove(QPoint globalPosition)
{
    if (!m_tracker.isTracking())
        return;
    m_tracker.move(globalPosition);
    highlightRowUnder(globalPosition);
}

void AccountMenuController::trackMouseRelease(QPoint globalPosition, std::int64_t timestampMs)
{
    if (!m_tracker.isTracking())
        return;
    highlightRowUnder(globalPosition);
    const auto [rowCell, button] = highlightableCellAtScreenPoint(globalPosition);
    AccountMenuTracker::Target target;
    target.rowButton = rowCell && button;
    target.topRow = rowForView(viewAtScreenPoint(globalPosition)) == 0;
    target.insideMenu = window()->frameGeometry().contains(globalPosition);
    switch (m_tracker.release(globalPosition, timestampMs, target)) {
    case AccountMenuTracker::Outcome::ChooseRow: button->click(); break;
    case AccountMenuTracker::Outcome::CloseMenu: fadeOut(trackingFade); break;
    case AccountMenuTracker::Outcome::LeaveOpen: break;
    }
}

void AccountMenuController::fadeOut(double seconds)
{
    if (auto* panel = qobject_cast<AccountMenuPanel*>(window()))
        panel->fadeOut(seconds);
}

std::shared_ptr<Profile> AccountMenuController::profileOfSender(QAbstractButton* sender) const
{
    auto* profileCell = qobject_cast<AccountMenuProfileCell*>(cell(rowForView(sender)));
    return profileCell ? aliveOrNone(profileCell->profile()) : nullptr;
}

void AccountMenuController::switchToProfileAction(QAbstractButton* sender)
{
    if (!sender)
        return;
    const auto profile = profileOfSender(sender);
    AppDelegate* delegate = AppDelegate::shared();
    if (profile && delegate) {
        delegate->setDetailSwitchFilter(std::nullopt);
        delegate->setProfile(profile);
    }
    fadeOut(actionFade);
}

void AccountMenuController::profileSettingsAction()
{
    AppDelegate* delegate = AppDelegate::shared();
    if (!delegate)
        return;
    if (const auto account = currentAccount())
        delegate->postSelectedDetailObjectChanged(aliveOrNone(account->selectedProfile()));
    fadeOut(actionFade);
}

void AccountMenuController::profileSettingsSideButtonAction(QAbstractButton* sender)
{
    const auto profile = profileOfSender(sender);
    AppDelegate* delegate = AppDelegate::shared();
    if (!profile || !delegate)
        return;
    switchToProfileAction(sender);
    delegate->setDetailSwitchFilter(AppDelegate::DetailViewType::profile);
    delegate->postSelectedDetailObjectChanged(profile);
}

void AccountMenuController::createNewProfileAction()
{
    if (AppDelegate* delegate = AppDelegate::shared()) {
        auto& database = db::Database::defaultDatabase();
        database.beginWrite();
        const auto profile = aliveOrNone(delegate->newProfile(database));
        database.commitWrite();
        if (profile) {
            delegate->setProfile(profile);
            delegate->postSelectedDetailObjectChanged(profile);
        } else {
            delegate->postSelectedDetailObjectChanged(nullptr);
        }
    }
    fadeOut(actionFade);
}

} // namespace tessary
