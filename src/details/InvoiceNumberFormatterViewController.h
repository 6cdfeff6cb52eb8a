#pragma once
#include "model/InvoiceNumberFormatObject.h"
#include "platform/DateFormatter.h"
#include "platform/UserDefaults.h"
#include "platform/db/Database.h"
#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace tessary {

class ElidedLabel;
class InvoiceNumberFormatter;
class TokenField;

// The window-modal sheet that edits an invoice-number format: the row of text and tokens, a
// palette of the six kinds, the three counters and an example. Every change is stored at once;
// Escape puts back the row as it was when the sheet appeared, Done keeps everything.
class InvoiceNumberFormatterViewController : public QDialog {
    Q_OBJECT
public:
    explicit InvoiceNumberFormatterViewController(QWidget* parent = nullptr);
    ~InvoiceNumberFormatterViewController() override;

    // Once per sheet; none for a pane without an object or format.
    void setInvoiceNumberFormat(const std::shared_ptr<InvoiceNumberFormatter>& format);

    TokenField* tokenField() const { return m_tokenField; }
    // In the order month, year, day, client, profile, global.
    const std::array<TokenField*, 6>& paletteFields() const { return m_palette; }
    QLineEdit* nextClientNumberTextField() const { return m_nextClient; }
    QLineEdit* nextProfileNumberTextField() const { return m_nextProfile; }
    QLineEdit* nextGlobalNumberTextField() const { return m_nextGlobal; }
    // Elided when the number is wider than the sheet; the tooltip then holds it whole.
    ElidedLabel* exampleOutputField() const { return m_example; }
    QPushButton* doneButton() const { return m_done; }

    // The option menu of the row's token at this place; empty for counters and literals.
    QMenu* menuForToken(int index);
    void updateExampleOutput();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The stored tokens; none when nothing was stored.
    std::optional<std::vector<InvoiceNumberToken>> storeTokens();
    void updateExampleOutput(const std::optional<std::vector<InvoiceNumberToken>>& stored);
    void numberEdited(QLineEdit* field);
    void chooseOption(int index, DateFormatOptionType option);
    void observeFormat();

    TokenField* m_tokenField = nullptr;
    std::array<TokenField*, 6> m_palette{};
    QLineEdit* m_nextClient = nullptr;
    QLineEdit* m_nextProfile = nullptr;
    QLineEdit* m_nextGlobal = nullptr;
    ElidedLabel* m_example = nullptr;
    QPushButton* m_done = nullptr;
    QMenu* m_menu = nullptr;
    // Kept, so that a refresh with an unchanged pattern reuses its ICU formatter.
    DateFormatter m_exampleFormatter;
    // What the example was last formatted from.
    std::optional<QString> m_examplePattern;
    qint64 m_exampleQuarterHour = 0;

    std::shared_ptr<InvoiceNumberFormatter> m_format;
    std::optional<std::vector<InvoiceNumberToken>> m_originalTokens;
    bool m_appeared = false;
    db::NotificationToken m_formatToken;
    db::NotificationToken m_clientToken;
    db::NotificationToken m_profileToken;
    UserDefaults::Observation m_globalObservation;
};

} // namespace tessary
