#pragma once
#include "app/AccountMenuModel.h"
#include "app/AccountMenuTracker.h"
#include <QWidget>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QAbstractButton;
class QScrollArea;

namespace tessary {

class Account;
class HighlightingAccountMenuCellView;

// The account menu's content: one row per entry of its model, the menu's four commands, and the
// press-drag-release choice that the account button hands on while its press lasts.
class AccountMenuController : public QWidget {
    Q_OBJECT
public:
    static constexpr int menuWidth = 280;
    static constexpr double actionFade = 0.4;
    static constexpr double trackingFade = 0.2;

    explicit AccountMenuController(QWidget* parent = nullptr);
    ~AccountMenuController() override;

    AccountMenuModel& model() { return m_model; }
    QScrollArea* scrollView() const { return m_scrollView; }
    // The row widget of a row while the row is in view, else null.
    QWidget* cell(int row) const;
    // The row that holds the widget, -1 for none.
    int rowForView(const QWidget* view) const;

    // The account of the stored "selectedAccountID"; an account without profiles gets its first one.
    static std::shared_ptr<Account> currentAccount();
    // A new snapshot of the current account's profiles, taken before each showing.
    void reloadProfiles();

    // The press on the account button and where it goes, in global coordinates.
    void beginTracking(QPoint globalPosition, std::int64_t timestampMs);
    void trackMouseMove(QPoint globalPosition);
    void trackMouseRelease(QPoint globalPosition, std::int64_t timestampMs);
    bool isTracking() const { return m_tracker.isTracking(); }

    // The deepest widget of the menu under a global position, or null.
    QWidget* viewAtScreenPoint(QPoint globalPosition) const;
    // The highlighting row under the position and the button in it under the position, each null
    // when there is none; both null over a row that does not highlight.
    std::pair<HighlightingAccountMenuCellView*, QAbstractButton*> highlightableCellAtScreenPoint(
        QPoint globalPosition) const;

    // The keyboard's row: the up and down arrow keys move it over the rows that act, Return
    // chooses it; the left and right arrow keys choose the active or the archived clients.
    // True when the key was one of these.
    bool handleKey(int key);

    void switchToProfileAction(QAbstractButton* sender);
    void profileSettingsAction();
    void profileSettingsSideButtonAction(QAbstractButton* sender);
    void createNewProfileAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Only the rows in view have widgets, taken from the cells kept from earlier showings.
    void reloadCells();
    void layoutVisibleCells();
    QWidget* takeCell(AccountMenuModel::RowKind kind);
    void configureCell(QWidget* cell, int row);
    int rowTop(int row) const;
    void highlightRowUnder(QPoint globalPosition);
    void moveKeyboardRow(int step);
    void chooseKeyboardRow();
    // Segment 0 the active clients, 1 the archived ones, as a click on the switch chooses them.
    void chooseClientGroup(int segment);
    void fadeOut(double seconds);
    // The live profile of the profile row that holds the sender, or null.
    std::shared_ptr<class Profile> profileOfSender(QAbstractButton* sender) const;

    AccountMenuModel m_model;
    AccountMenuTracker m_tracker;
    QScrollArea* m_scrollView;
    QWidget* m_rows;
    // The widget of each row in view, by row.
    std::map<int, QWidget*> m_cells;
    int m_keyboardRow = -1;
    // Cells out of view, by the kind of row they were made for.
    std::multimap<AccountMenuModel::RowKind, QWidget*> m_spareCells;
};

} // namespace tessary
