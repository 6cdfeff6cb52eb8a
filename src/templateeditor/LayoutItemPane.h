#pragma once
#include "model/Clamped.h"
#include "platform/db/Notifications.h"
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;

namespace tessary {

class InvoiceTemplateElement;

// What the inspector and its settings panes share: the layout item shown, the observation of
// it (set up a turn later), and writes of one or a few of its fields, each in a write of its own.
// A deferred write takes the item and the field's value when the user's action fires, so a
// selection that changes before it runs cannot redirect it.
class LayoutItemPane : public QWidget {
    Q_OBJECT
public:
    explicit LayoutItemPane(QWidget* parent = nullptr);
    ~LayoutItemPane() override;

    std::shared_ptr<InvoiceTemplateElement> templateElement() const { return m_templateElement; }
    virtual void setTemplateElement(const std::shared_ptr<InvoiceTemplateElement>& element);
    void dropToken();
    bool isObserving() const;

    // Fills the controls from the item.
    virtual void updateUI() = 0;
    // On the next turn: observes the item while it is still in the database.
    void observeElement(const std::shared_ptr<InvoiceTemplateElement>& element);

protected:
    // The item, when it is still in the database.
    std::shared_ptr<InvoiceTemplateElement> liveElement() const;
    // A live item of a user template.
    bool isEditable() const;

    virtual void elementChanged() { updateUI(); }
    // By default the pane lets the item go, disables itself and observes nothing.
    virtual void elementDeleted();

    enum class Commit { skippingOwnToken, notifyingEveryone };
    enum class Turn { now, next };
    // Writes the change to the item in one write, unless the item is gone.
    void write(const std::shared_ptr<InvoiceTemplateElement>& element, Commit commit,
               const std::function<void(InvoiceTemplateElement&)>& change);
    // Runs the work now or on the next turn while this pane lives.
    void run(Turn turn, std::function<void()> work);

    using IntegerField = int64_t (InvoiceTemplateElement::*)() const;
    // Wires a field of whole numbers: an edit that ends (Return or leaving the field) writes
    // what reads within the range, else refuses it and shows the stored value again.
    void onWholeNumberEdited(QLineEdit* field, ClosedRange<int64_t> range, IntegerField stored, Turn turn,
                             Commit commit, std::function<void(InvoiceTemplateElement&, int64_t)> store);
    void onNumberEdited(QLineEdit* field, ClosedRange<double> range, std::function<QString(const InvoiceTemplateElement&)> stored,
                        Turn turn, Commit commit, std::function<void(InvoiceTemplateElement&, double)> store);
    // Wires a pop-up whose items carry tags: a choice the user makes writes the chosen tag.
    void onTagChosen(QComboBox* popup, Commit commit, std::function<void(InvoiceTemplateElement&, int)> store);

    // Shows text in a field, except in one the user is editing.
    static void showText(QLineEdit* field, const QString& text);
    static void selectTag(QComboBox* popup, int tag);

    // The item of an edit that has just ended, or none when nothing was edited.
    std::shared_ptr<InvoiceTemplateElement> finishedEdit(QLineEdit* field);

private:

    std::shared_ptr<InvoiceTemplateElement> m_templateElement;
    db::NotificationToken m_token;
};

} // namespace tessary
