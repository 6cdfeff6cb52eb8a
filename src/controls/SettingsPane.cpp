#include "controls/SettingsPane.h"
#include "controls/EndEditing.h"
#include "controls/CurrencyTextField.h"
#include "controls/PanelTextField.h"
#include "controls/ControlKeys.h"
#include "controls/RefusalMark.h"
#include "model/BaseObject.h"
#include "model/TitleText.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <cmath>
#include <utility>

namespace tessary {

SettingsPane::SettingsPane(QWidget* parent) : QWidget(parent) {}

SettingsPane::~SettingsPane()
{
    // A focused field that goes away ends its edit; a released pane writes nothing.
    for (QWidget* child : findChildren<QWidget*>())
        child->blockSignals(true);
}

std::optional<double> SettingsPane::readNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // A number beyond a decimal's range would turn every amount made from it into NaN.
    if (!ok || !std::isfinite(value) || Decimal::fromDouble(value).isNaN())
        return std::nullopt;
    return value;
}

QString SettingsPane::numberText(double value) { return QLocale().toString(value, 'g', QLocale::FloatingPointShortest); }

QComboBox* SettingsPane::makePopup(std::initializer_list<PopupItem> items)
{
    auto* popup = new QComboBox;
    for (const PopupItem& item : items)
        popup->addItem(QString(item.title), item.tag);
    return popup;
}

void SettingsPane::selectTag(QComboBox* popup, int tag) { popup->setCurrentIndex(popup->findData(tag)); }

int SettingsPane::selectedTag(const QComboBox* popup) { return popup->currentData().toInt(); }

QLabel* SettingsPane::makeLabel(QLatin1StringView text) { return new QLabel(QString(text)); }

void SettingsPane::writeNow(const std::function<void()>& change)
{
    if (!BaseObject::isAlive(editedObject()))
        return;
    db::Database::defaultDatabase().write(change, {&m_token});
}

void SettingsPane::writeLater(std::function<void()> change)
{
    later([this, change = std::move(change)] { writeNow(change); });
}

void SettingsPane::later(std::function<void()> work)
{
    m_pending.push_back(std::move(work));
    MainQueue::async(
        [pane = QPointer<SettingsPane>(this)] {
            if (pane)
                pane->commitPendingEdits();
        },
        this);
}

void SettingsPane::commitPendingEdits()
{
    for (const auto& work : std::exchange(m_pending, {})) {
        if (BaseObject::isAlive(editedObject()))
            work();
    }
}

void SettingsPane::finishEditing()
{
    endEditing(this);
    commitPendingEdits();
}

void SettingsPane::onTextEdited(QLineEdit* field, std::function<void()> write)
{
    showStartWhenLeft(field);
    connect(field, &QLineEdit::editingFinished, this, [this, field, write = std::move(write)] {
        // Tabbing through a field writes nothing.
        if (!field->isModified())
            return;
        field->setModified(false);
        writeLater(write);
    });
}

void SettingsPane::onTitleEdited(QLineEdit* field, std::function<QString()> storedTitle,
                                 std::function<void(const QString&)> store)
{
    showStartWhenLeft(field);
    connect(field, &QLineEdit::editingFinished, this, [=, this] {
        if (!field->isModified())
            return;
        field->setModified(false);
        later([=, this] {
            const QString title = field->text();
            if (isBlankTitle(title)) {
                field->setText(storedTitle());
                field->setModified(false);
                return;
            }
            writeNow([&] { store(title); });
        });
    });
}

void SettingsPane::onAmountEdited(CurrencyTextField* field, std::function<void(const Decimal&)> store,
                                  std::function<void()> afterWrite)
{
    showStartWhenLeft(field);
    connect(field, &CurrencyTextField::valueEdited, this, [=, this] {
        later([=, this] {
            const std::optional<Decimal> value = field->value();
            // The amount as a double, in its shortest form, so 10.135 stays 10.135.
            const Decimal amount = value ? Decimal::fromDouble(value->toDouble()) : Decimal();
            writeNow([&] { store(amount); });
            // An emptied field stored 0, and says so.
            if (!value)
                field->setValue(amount);
            if (afterWrite)
                afterWrite();
        });
    });
    // The field has refused the text when it is still marked as edited after ending the edit.
    connect(field, &QLineEdit::editingFinished, this, [field] {
        if (!field->isModified())
            return;
        field->setModified(false);
        field->setValue(field->value());
    });
}

void SettingsPane::onNumberEdited(QLineEdit* field, std::function<QString()> storedText,
                                  std::function<void(double)> store, std::function<bool(double)> holds)
{
    showStartWhenLeft(field);
    connect(field, &QLineEdit::editingFinished, this, [=, this] {
        if (!field->isModified())
            return;
        field->setModified(false);
        later([=, this] {
            const std::optional<double> value = readNumber(field->text());
            if (!value || (holds && !holds(*value))) {
                QApplication::beep();
                const QString refused = field->text().trimmed();
                field->setText(storedText());
                field->setModified(false);
                RefusalMark::show(field, tr("\u201c%1\u201d cannot be read as a number. Type a number such as %2.")
                                             .arg(refused, numberText(2.5)));
                return;
            }
            writeNow([&] { store(*value); });
            // The field shows what was stored: 0 for an emptied field, the whole number kept of a
            // fraction or of a number beyond the range, as the next launch shows it.
            showText(field, storedText());
        });
    });
}

void SettingsPane::showText(QLineEdit* field, const QString& text)
{
    if (field->hasFocus() && field->isModified())
        return;
    if (text != field->text())
        RefusalMark::clear(field);
    field->setText(text);
    field->setModified(false);
    // A text longer than the field reads from its start, not its end, where setText leaves it.
    if (!field->hasFocus())
        field->setCursorPosition(0);
}

void SettingsPane::showStartWhenLeft(QLineEdit* field) { field->installEventFilter(this); }

void SettingsPane::clearRefusals()
{
    for (QLineEdit* field : findChildren<QLineEdit*>())
        RefusalMark::clear(field);
}

void SettingsPane::observeLater(const std::shared_ptr<BaseObject>& object, std::function<void()> prepare)
{
    MainQueue::async(
        [pane = QPointer<SettingsPane>(this), object, prepare = std::move(prepare)] {
            if (!pane)
                return;
            pane->m_token.invalidate();
            if (!BaseObject::isAlive(object))
                return;
            prepare();
            pane->m_token = object->observe([pane](const db::ObjectChange& change) {
                if (!pane)
                    return;
                switch (change.kind) {
                case db::ObjectChange::Kind::Error:
                    qWarning().noquote() << QString(ControlKeys::observationErrorPrefix) + change.error;
                    break;
                case db::ObjectChange::Kind::Change:
                    // An edit ended but not yet written goes first: the refill would show the
                    // stored value in its field, and the write would then store that instead.
                    pane->commitPendingEdits();
                    pane->objectChanged(change);
                    break;
                case db::ObjectChange::Kind::Deleted:
                    pane->objectDeleted();
                    break;
                }
            });
        },
        this);
}

bool SettingsPane::event(QEvent* event)
{
    // The fields draw by the window's look, which the pane's own dark palette hides from them.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        redisplayPanelTextFields(this);
    return QWidget::event(event);
}

bool SettingsPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Another window or a menu hands the focus back to the caret where it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && reason != Qt::MenuBarFocusReason)
            field->setCursorPosition(0);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessary
