#pragma once
#include "details/FormatRegion.h"
#include "platform/DateFormatter.h"
#include "platform/NumberFormatter.h"
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace tessary {

class DateFormatObject;
class LocaleNames;

// The format-region rows of the client and profile panes: region (by continent), language,
// date, currency and invoice-time styles with live examples. Writes go through the pane.
class FormatRegionSection : public QObject {
    Q_OBJECT
public:
    using ShownObject = std::function<std::shared_ptr<DateFormatObject>()>;
    // Writes the change to the shown object in one transaction that skips the pane's token.
    using Write = std::function<void(const std::function<void()>&)>;

    FormatRegionSection(ShownObject shownObject, Write write, QObject* parent = nullptr);
    ~FormatRegionSection() override;

    void addRows(QFormLayout* form);

    // Once, when the pane is made; the identifiers default to the system's.
    void buildFormatRegions(const std::optional<QStringList>& identifiers = std::nullopt);
    // A new object: selection and styles from its stored fields and the region menu; the pane's
    // refill (refresh) follows. Without an object the menus and examples are rebuilt as they are.
    void showObject();
    // Refill: the stored style tags, the region title, the language menu and the examples.
    void refresh();
    void updateInvoiceTimeFormatExample();

    QString currentFormatRegionIdentifier() const;
    std::shared_ptr<FormatRegion> currentFormatRegion() const { return m_currentRegion; }
    std::optional<FormatRegionLanguage> currentFormatLanguage() const { return m_currentLanguage; }
    const std::vector<FormatRegionLanguage>& allLanguages() const { return m_allLanguages; }
    NumberFormatter::Style currentCurrencyFormatStyle() const { return m_currencyStyle; }
    DateFormatter::Style currentDateFormatStyle() const { return m_dateStyle; }

    QPushButton* regionPopupButton() const { return m_regionButton; }
    QMenu* regionMenu() const { return m_regionMenu.get(); }
    QComboBox* languagePopupButton() const { return m_languagePopup; }
    QComboBox* dateFormatOptionPopupButton() const { return m_datePopup; }
    QComboBox* currencyFormatOptionPopupButton() const { return m_currencyPopup; }
    QComboBox* invoiceTimeFormatPopupButton() const { return m_invoiceTimePopup; }
    QLabel* dateFormatTextField() const { return m_dateExample; }
    QLabel* currencyFormatTextField() const { return m_currencyExample; }
    QLabel* invoiceTimeFormatExampleTextField() const { return m_invoiceTimeExample; }

    // The region and language actions, as the menus send them.
    void chooseRegion(const std::shared_ptr<FormatRegion>& region);
    void chooseLanguage(int index);

signals:
    // After every example refresh: the region's locale and the chosen currency style.
    void formatChanged(const QString& localeIdentifier, NumberFormatter::Style currencyStyle);

private:
    void buildRegionMenu();
    void buildLanguageMenu();
    void updateRegionMenuTitle();
    void updateFormatExamples();
    void storeFormatRegionIdentifier();
    void dateFormatMenuAction();
    void currencyFormatMenuAction();
    void invoiceTimeFormatPopupAction();
    std::shared_ptr<DateFormatObject> liveObject() const;

    ShownObject m_shownObject;
    Write m_write;
    std::unique_ptr<LocaleNames> m_names;
    QPushButton* m_regionButton;
    std::unique_ptr<QMenu> m_regionMenu;
    QComboBox* m_languagePopup;
    QComboBox* m_datePopup;
    QLabel* m_dateExample;
    QComboBox* m_currencyPopup;
    QLabel* m_currencyExample;
    QComboBox* m_invoiceTimePopup;
    QLabel* m_invoiceTimeExample;

    std::shared_ptr<FormatRegion> m_currentRegion;
    std::optional<FormatRegionLanguage> m_currentLanguage;
    DateFormatter::Style m_dateStyle = DateFormatter::Style::Short;
    NumberFormatter::Style m_currencyStyle = NumberFormatter::Style::Currency;
    std::vector<FormatRegionLanguage> m_allLanguages;
    // The entries behind the language items, by item data.
    std::vector<FormatRegionLanguage> m_languageItems;
    DateFormatter m_exampleDateFormatter;
    NumberFormatter m_exampleCurrencyFormatter;
    NumberFormatter m_decimalHoursFormatter;
};

} // namespace tessary
