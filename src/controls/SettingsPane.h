#pragma once
#include "platform/Decimal.h"
#include "platform/db/Notifications.h"
#include <QLatin1StringView>
#include <QWidget>
#include <initializer_list>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tessary {

class BaseObject;
class CurrencyTextField;

// What the settings panes of jobs, job items, clients and profiles share: every edit is written
// in a transaction of its own that skips the pane's observation, so the pane does not reload
// itself; text fields write on the next turn, reading the field then, and nothing is written for
// a released pane or an object that is gone.
class SettingsPane : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPane(QWidget* parent = nullptr);
    ~SettingsPane() override;

    // A plain number field's text as a number: empty is 0; none for text that does not read
    // completely as a finite number.
    static std::optional<double> readNumber(const QString& text);
    static QString numberText(double value);

    // Writes the edits still waiting for their turn, so that replacing the pane loses none.
    void commitPendingEdits();
    // Ends the edit in progress and writes it with the waiting ones to the object shown now:
    // before the pane is given another object or goes.
    void finishEditing();

    // Pop-up items carry their tags as item data.
    struct PopupItem {
        QLatin1StringView title;
        int tag;
    };
    static QComboBox* makePopup(std::initializer_list<PopupItem> items);
    static void selectTag(QComboBox* popup, int tag);
    static int selectedTag(const QComboBox* popup);
    static QLabel* makeLabel(QLatin1StringView text);

protected:
    // The object edited, alive, or none.
    virtual std::shared_ptr<BaseObject> editedObject() const = 0;

    // Writes the change now, unless the pane holds no live object.
    void writeNow(const std::function<void()>& change);
    // The same, on the next turn of the main queue.
    void writeLater(std::function<void()> change);
    // Runs the work on the next turn while the pane and its object live.
    void later(std::function<void()> work);

    // Wires a text field: an edit that ends (Return or leaving the field) writes a turn later.
    void onTextEdited(QLineEdit* field, std::function<void()> write);
    // Wires a title field the same way, except that a blank title is refused and the stored
    // title shown again.
    void onTitleEdited(QLineEdit* field, std::function<QString()> storedTitle, std::function<void(const QString&)> store);
    // Wires a money field: an amount that reads is stored a turn later through fromDouble, an
    // emptied field stores 0, and text that does not read is refused and the stored value shown.
    // afterWrite runs once the amount is committed.
    void onAmountEdited(CurrencyTextField* field, std::function<void(const Decimal&)> store,
                        std::function<void()> afterWrite = {});
    // Wires a plain number field the same way; refusing shows storedText() again.
    // holds: whether the field's kind of value can keep the number; one it cannot is refused too.
    void onNumberEdited(QLineEdit* field, std::function<QString()> storedText, std::function<void(double)> store,
                        std::function<bool(double)> holds = {});

    // Shows text in a field, except in one the user is editing.
    static void showText(QLineEdit* field, const QString& text);
    // Takes the refusal marks off every field: they spoke of the object shown before.
    void clearRefusals();
    // A text longer than the field reads from its start once the field is left, as when shown.
    void showStartWhenLeft(QLineEdit* field);

    // From the next turn (never inside the caller's write or delivery): prepare() runs, then the
    // object is observed; a change refills the pane, a deletion takes the object away.
    void observeLater(const std::shared_ptr<BaseObject>& object, std::function<void()> prepare);
    virtual void refill() = 0;
    // A change of the observed object; refills unless the pane applies some fields directly.
    virtual void objectChanged(const db::ObjectChange&) { refill(); }
    virtual void objectDeleted() = 0;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    db::NotificationToken m_token;

private:
    std::vector<std::function<void()>> m_pending;
};

} // namespace tessary
