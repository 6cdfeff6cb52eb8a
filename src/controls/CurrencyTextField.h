#pragma once
#include "platform/Decimal.h"
#include "platform/NumberFormatter.h"
#include "platform/db/Notifications.h"
#include <QLineEdit>
#include <memory>
#include <optional>

namespace tessary {

class Client;

// A money field that writes and reads amounts in a client's region and currency style, and keeps
// following that client's settings while it shows them, also when they change elsewhere.
class CurrencyTextField : public QLineEdit {
    Q_OBJECT
public:
    // The currency style of the current locale until a client is set.
    explicit CurrencyTextField(QWidget* parent = nullptr);
    ~CurrencyTextField() override;

    std::shared_ptr<Client> client() const { return m_client.lock(); }
    // Follows the client's format at once; its observation starts on the next turn, replacing
    // the previous one.
    void setClient(const std::shared_ptr<Client>& client);
    // Applies the client's region and currency style; nothing without a live client.
    void updateFormatter();
    // For a field bound to no client: formats and reads by this region and currency style.
    void setLocaleAndStyle(const QString& localeIdentifier, NumberFormatter::Style style);

    // None while the field is empty.
    std::optional<Decimal> value() const { return m_value; }
    void setValue(std::optional<Decimal> value);
    const NumberFormatter& formatter() const { return m_formatter; }
    // The client being observed, for tests; none before the next turn after a change.
    std::shared_ptr<Client> observedClient() const { return m_observed.lock(); }

signals:
    // The user finished an edit whose text reads (none for an emptied field). Text that does not
    // read keeps the value and the text, and the field shows the refusal with its reason.
    void valueEdited(std::optional<Decimal> value);

private:
    void commitEdit();
    void redisplay();

    NumberFormatter m_formatter;
    std::weak_ptr<Client> m_client;
    std::weak_ptr<Client> m_observed;
    db::NotificationToken m_token;
    std::optional<Decimal> m_value;
};

} // namespace tessary
