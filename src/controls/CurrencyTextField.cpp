#include "CurrencyTextField.h"
#include "RefusalMark.h"
#include "model/Client.h"
#include "platform/MainQueue.h"
#include <QApplication>
#include <QDebug>

namespace tessary {

CurrencyTextField::CurrencyTextField(QWidget* parent)
    : QLineEdit(parent)
{
    m_formatter.setStyle(NumberFormatter::Style::Currency);
    connect(this, &QLineEdit::editingFinished, this, &CurrencyTextField::commitEdit);
}

CurrencyTextField::~CurrencyTextField() = default;

void CurrencyTextField::setClient(const std::shared_ptr<Client>& client)
{
    m_client = client;
    updateFormatter();
    MainQueue::async(
        [this] {
            m_token.invalidate();
            m_observed.reset();
            const std::shared_ptr<Client> current = aliveOrNone(m_client.lock());
            if (!current || !current->isManaged())
                return;
            m_observed = current;
            m_token = current->observe([this](const db::ObjectChange& change) {
                switch (change.kind) {
                case db::ObjectChange::Kind::Error:
                    qWarning().noquote() << "An error occurred: " + change.error;
                    break;
                case db::ObjectChange::Kind::Deleted:
                    setClient(nullptr);
                    break;
                case db::ObjectChange::Kind::Change:
                    if (change.hasProperty(QStringLiteral("formatRegionIdentifier"))
                        || change.hasProperty(QStringLiteral("currencyFormatStyle_data")))
                        updateFormatter();
                    break;
                }
            });
        },
        this);
}

void CurrencyTextField::updateFormatter()
{
    const std::shared_ptr<Client> client = aliveOrNone(m_client.lock());
    if (!client)
        return;
    m_formatter.setLocaleIdentifier(client->formatRegionIdentifier());
    m_formatter.setStyle(client->currencyFormatStyle());
    redisplay();
}

void CurrencyTextField::setLocaleAndStyle(const QString& localeIdentifier, NumberFormatter::Style style)
{
    m_formatter.setLocaleIdentifier(localeIdentifier);
    m_formatter.setStyle(style);
    redisplay();
}

void CurrencyTextField::setValue(std::optional<Decimal> value)
{
    // Another amount shown is other data; the refused text is no longer the question.
    if (value != m_value)
        RefusalMark::clear(this);
    m_value = value;
    redisplay();
}

void CurrencyTextField::redisplay()
{
    // Text being typed stays as it is; it is formatted when the edit ends.
    if (hasFocus() && isModified())
        return;
    setText(m_value ? m_formatter.format(*m_value) : QString());
    setModified(false);
    // An amount wider than the field shows its sign and leading digits, not its tail.
    if (!hasFocus())
        setCursorPosition(0);
}

void CurrencyTextField::commitEdit()
{
    if (!isModified())
        return;
    std::optional<Decimal> value;
    if (!text().trimmed().isEmpty()) {
        value = m_formatter.parse(text());
        if (!value) {
            QApplication::beep();
            RefusalMark::show(this, tr("“%1” cannot be read as an amount. Type a number such as %2.")
                                        .arg(text().trimmed(), m_formatter.format(Decimal::fromDouble(12.5))));
            return;
        }
    }
    RefusalMark::clear(this);
    m_value = value;
    setModified(false);
    redisplay();
    emit valueEdited(m_value);
}

} // namespace tessary
