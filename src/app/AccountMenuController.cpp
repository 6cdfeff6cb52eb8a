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
#include "model/Account.h"
#include "model/Profile.h"
#include "platform/UserDefaults.h"
#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessary {

using Kind = AccountMenuModel::RowKind;

AccountMenuController::AccountMenuController(QWidget* parent)
    : QWidget(parent), m_scrollView(new QScrollArea(this)), m_rows(new QWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_rows->setAutoFillBackground(false);
    m_scrollView->setWidget(m_rows);
    setFixedWidth(menuWidth);
    m_scrollView->viewport()->installEventFilter(this);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &AccountMenuController::reloadCells);
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &AccountMenuController::layoutVisibleCells);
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

namespace {
// The rows of the current and of the other profiles share one kind of cell, the two command rows
// another.
Kind cellKind(Kind row)
{
    switch (row) {
    case Kind::CurrentProfile: return Kind::Profile;
    case Kind::CreateProfile: return Kind::ProfileSettings;
    default: return row;
    }
}

Kind cellKind(const QWidget* cell)
{
    if (qobject_cast<const AccountMenuProfileCell*>(cell))
        return Kind::Profile;
    if (qobject_cast<const AccountMenuClientGroupCell*>(cell))
        return Kind::ClientGroup;
    if (qobject_cast<const AccountSectionHeaderCell*>(cell))
        return Kind::SectionHeader;
    return Kind::ProfileSettings;
}
} // namespace

QWidget* AccountMenuController::cell(int row) const
{
    const auto found = m_cells.find(row);
    return found == m_cells.end() ? nullptr : found->second;
}

int AccountMenuController::rowForView(const QWidget* view) const
{
    for (; view; view = view->parentWidget())
        for (const auto& [row, made] : m_cells)
            if (made == view)
                return row;
    return -1;
}

int AccountMenuController::rowTop(int row) const
{
    int top = 0;
    for (int above = 0; above < row; ++above)
        top += AccountMenuModel::heightOfRow(above);
    return top;
}

bool AccountMenuController::eventFilter(QObject* watched, QEvent* event)
{
    // The rows in view change with the viewport's size.
    if (watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        layoutVisibleCells();
    return false;
}

void AccountMenuController::reloadCells()
{
    // A row that keeps its kind keeps its widget, filled anew in place: hiding and showing every
    // row in view costs more than filling it.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const auto [row, made] = *it;
        if (row < m_model.rowCount() && cellKind(m_model.kind(row)) == cellKind(made)) {
            configureCell(made, row);
            ++it;
        } else {
            made->hide();
            m_spareCells.emplace(cellKind(made), made);
            it = m_cells.erase(it);
        }
    }
    m_keyboardRow = -1;
    m_rows->setFixedHeight(m_model.totalHeight());
    m_scrollView->verticalScrollBar()->setValue(0);
    layoutVisibleCells();
}

void AccountMenuController::layoutVisibleCells()
{
    const int viewTop = m_scrollView->verticalScrollBar()->value();
    const int viewBottom = viewTop + std::max(m_scrollView->viewport()->height(), 1);
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const int top = rowTop(it->first);
        if (top + AccountMenuModel::heightOfRow(it->first) <= viewTop || top >= viewBottom) {
            it->second->hide();
            m_spareCells.emplace(cellKind(it->second), it->second);
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    int top = 0;
    for (int row = 0; row < m_model.rowCount() && top < viewBottom; ++row) {
        const int height = AccountMenuModel::heightOfRow(row);
        if (top + height > viewTop && !m_cells.count(row)) {
            QWidget* made = takeCell(m_model.kind(row));
            configureCell(made, row);
            made->setGeometry(0, top, m_scrollView->viewport()->width(), height);
            made->show();
            m_cells[row] = made;
        } else if (auto found = m_cells.find(row); found != m_cells.end()) {
            found->second->setGeometry(0, top, m_scrollView->viewport()->width(), height);
        }
        top += height;
    }
}


QWidget* AccountMenuController::takeCell(Kind kind)
{
    const Kind shared = cellKind(kind);
    if (auto spare = m_spareCells.find(shared); spare != m_spareCells.end()) {
        QWidget* made = spare->second;
        m_spareCells.erase(spare);
        return made;
    }
    switch (shared) {
    case Kind::CurrentProfile:
    case Kind::Profile: {
        auto* made = new AccountMenuProfileCell(m_rows);
        connect(made->actionButton(), &QAbstractButton::clicked, this,
                [this, made] { switchToProfileAction(made->actionButton()); });
        connect(made->settingsButton(), &QAbstractButton::clicked, this,
                [this, made] { profileSettingsSideButtonAction(made->settingsButton()); });
        return made;
    }
    case Kind::ClientGroup: return new AccountMenuClientGroupCell(m_rows);
    case Kind::SectionHeader: return new AccountSectionHeaderCell(m_rows);
    default: {
        auto* made = new AccountMenuItemCell(m_rows);
        connect(made->button(), &QAbstractButton::clicked, this, [this, made] {
            if (m_model.kind(rowForView(made)) == Kind::CreateProfile)
                createNewProfileAction();
            else
                profileSettingsAction();
        });
        return made;
    }
    }
}

void AccountMenuController::configureCell(QWidget* cell, int row)
{
    const QModelIndex index = m_model.index(row);
    const auto profile = m_model.profile(row);
    if (auto* highlighting = qobject_cast<HighlightingAccountMenuCellView*>(cell))
        highlighting->setKeyboardRow(row == m_keyboardRow);
    switch (m_model.kind(row)) {
    case Kind::CurrentProfile: {
        auto* made = static_cast<AccountMenuProfileCell*>(cell);
        made->setCheckmarkVisible(false);
        // The row has no settings button of its own.
        made->settingsButton()->hide();
        made->setProfile(BaseObject::isAlive(profile) ? profile : nullptr);
        made->setShowsHighlightOnMouseover(false);
        made->actionButton()->setEnabled(BaseObject::isAlive(profile));
        break;
    }
    case Kind::Profile: {
        auto* made = static_cast<AccountMenuProfileCell*>(cell);
        made->settingsButton()->show();
        made->actionButton()->setEnabled(true);
        made->setShowsHighlightOnMouseover(true);
        made->setProfile(profile);
        made->setCheckmarkVisible(index.data(AccountMenuModel::CheckedRole).toBool());
        break;
    }
    case Kind::ClientGroup: {
        auto* made = static_cast<AccountMenuClientGroupCell*>(cell);
        made->setProfile(profile);
        made->updateSelectedSegment();
        break;
    }
    case Kind::SectionHeader: {
        auto* made = static_cast<AccountSectionHeaderCell*>(cell);
        made->titleTextField()->setText(index.data().toString());
        made->setShowsHighlightOnMouseover(false);
        break;
    }
    case Kind::ProfileSettings:
    case Kind::CreateProfile: {
        auto* made = static_cast<AccountMenuItemCell*>(cell);
        const bool settings = m_model.kind(row) == Kind::ProfileSettings;
        made->titleTextField()->setText(index.data().toString());
        made->setSymbol(QString(settings ? ControlKeys::menuSettingsImage : ControlKeys::plusSymbol), settings ? 18 : 20);
        break;
    }
    }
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
    for (const auto& [row, made] : m_cells)
        if (auto* highlighting = qobject_cast<HighlightingAccountMenuCellView*>(made))
            if (highlighting->mouseInside() != (highlighting == under))
                highlighting->setMouseInside(highlighting == under);
    if (auto* profileCell = qobject_cast<AccountMenuProfileCell*>(under))
        profileCell->updateSettingsButtonHover(globalPosition);
}

bool AccountMenuController::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Up: moveKeyboardRow(-1); return true;
    case Qt::Key_Down: moveKeyboardRow(1); return true;
    case Qt::Key_Left: chooseClientGroup(0); return true;
    case Qt::Key_Right: chooseClientGroup(1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: chooseKeyboardRow(); return true;
    default: return false;
    }
}

void AccountMenuController::chooseClientGroup(int segment)
{
    for (const auto& [row, made] : m_cells)
        if (auto* groups = qobject_cast<AccountMenuClientGroupCell*>(made)) {
            if (groups->selectedSegment() != segment)
                groups->clientGroupControl()->button(segment)->click();
            return;
        }
}

void AccountMenuController::moveKeyboardRow(int step)
{
    const auto acts = [this](int row) {
        const Kind kind = m_model.kind(row);
        return kind == Kind::ProfileSettings || kind == Kind::Profile || kind == Kind::CreateProfile;
    };
    int row = m_keyboardRow < 0 && step < 0 ? m_model.rowCount() : m_keyboardRow;
    do
        row += step;
    while (row >= 0 && row < m_model.rowCount() && !acts(row));
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_keyboardRow = row;
    const int height = AccountMenuModel::heightOfRow(row);
    m_scrollView->ensureVisible(0, rowTop(row) + height / 2, 0, height / 2);
    for (const auto& [shown, made] : m_cells)
        if (auto* highlighting = qobject_cast<HighlightingAccountMenuCellView*>(made))
            highlighting->setKeyboardRow(shown == row);
}

void AccountMenuController::chooseKeyboardRow()
{
    QWidget* chosen = cell(m_keyboardRow);
    if (auto* profileCell = qobject_cast<AccountMenuProfileCell*>(chosen))
        profileCell->actionButton()->click();
    else if (auto* item = qobject_cast<AccountMenuItemCell*>(chosen))
        item->button()->click();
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
