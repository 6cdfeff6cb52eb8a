#include "details/FormatRegionSection.h"
#include "controls/SettingsPane.h"
#include "details/DetailsKeys.h"
#include "model/BaseObject.h"
#include "model/DateFormatObject.h"
#include "model/DurationText.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/Locale.h"
#include "platform/LocaleNames.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace tessary {

namespace {

// The example of invoice times: 12 hours, 34 minutes and 56 seconds.
constexpr double exampleSeconds = 45296;

NumberFormatter::Style currencyStyleForTag(int tag)
{
    switch (tag) {
    case 1: return NumberFormatter::Style::CurrencyAccounting;
    case 2: return NumberFormatter::Style::CurrencyPlural;
    case 3: return NumberFormatter::Style::CurrencyISOCode;
    default: return NumberFormatter::Style::Currency;
    }
}

DateFormatter::Style dateStyleForTag(int tag)
{
    return tag >= 0 && tag <= 3 ? static_cast<DateFormatter::Style>(tag) : DateFormatter::Style::Short;
}

QLabel* makeExample()
{
    auto* label = new QLabel;
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Buttons and menus take an ampersand for a mnemonic; names such as Bosnia & Herzegovina hold one.
QString withoutMnemonic(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

QHBoxLayout* row(QWidget* popup, QLabel* example)
{
    auto* layout = new QHBoxLayout;
    layout->addWidget(popup);
    layout->addWidget(example, 1);
    return layout;
}

} // namespace

FormatRegionSection::FormatRegionSection(ShownObject shownObject, Write write, QObject* parent)
    : QObject(parent)
    , m_shownObject(std::move(shownObject))
    , m_write(std::move(write))
    , m_names(std::make_unique<LocaleNames>())
    , m_regionButton(new QPushButton)
    , m_languagePopup(new QComboBox)
    , m_datePopup(SettingsPane::makePopup({{DetailsKeys::shortStyle, 0},
                                           {DetailsKeys::mediumStyle, 1},
                                           {DetailsKeys::longStyle, 2},
                                           {DetailsKeys::fullStyle, 3}}))
    , m_dateExample(makeExample())
    , m_currencyPopup(SettingsPane::makePopup({{DetailsKeys::currencyStyle, 0},
                                               {DetailsKeys::accountingStyle, 1},
                                               {DetailsKeys::pluralStyle, 2},
                                               {DetailsKeys::isoCodeStyle, 3}}))
    , m_currencyExample(makeExample())
    , m_invoiceTimePopup(SettingsPane::makePopup({{DetailsKeys::hoursAndMinutes, 0}, {DetailsKeys::decimalHours, 1}}))
    , m_invoiceTimeExample(makeExample())
{
    m_regionButton->setObjectName(QStringLiteral("regionPopupButton"));
    m_languagePopup->setObjectName(QStringLiteral("languagePopupButton"));
    m_datePopup->setObjectName(QStringLiteral("dateFormatOptionPopupButton"));
    m_currencyPopup->setObjectName(QStringLiteral("currencyFormatOptionPopupButton"));
    m_invoiceTimePopup->setObjectName(QStringLiteral("invoiceTimeFormatPopupButton"));
    m_languagePopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_languagePopup->setMinimumContentsLength(16);
    m_decimalHoursFormatter.setFractionDigits(2);
    connect(m_languagePopup, &QComboBox::activated, this,
            [this](int index) { chooseLanguage(m_languagePopup->itemData(index).toInt()); });
    connect(m_datePopup, &QComboBox::activated, this, &FormatRegionSection::dateFormatMenuAction);
    connect(m_currencyPopup, &QComboBox::activated, this, &FormatRegionSection::currencyFormatMenuAction);
    connect(m_invoiceTimePopup, &QComboBox::activated, this, &FormatRegionSection::invoiceTimeFormatPopupAction);
}

FormatRegionSection::~FormatRegionSection() = default;

void FormatRegionSection::addRows(QFormLayout* form)
{
    form->addRow(SettingsPane::makeLabel(DetailsKeys::regionLabel), m_regionButton);
    form->addRow(SettingsPane::makeLabel(DetailsKeys::languageLabel), m_languagePopup);
    form->addRow(SettingsPane::makeLabel(DetailsKeys::dateFormatLabel), row(m_datePopup, m_dateExample));
    form->addRow(SettingsPane::makeLabel(DetailsKeys::currencyFormatLabel), row(m_currencyPopup, m_currencyExample));
    form->addRow(SettingsPane::makeLabel(DetailsKeys::invoiceTimeLabel), row(m_invoiceTimePopup, m_invoiceTimeExample));
}

std::shared_ptr<DateFormatObject> FormatRegionSection::liveObject() const
{
    std::shared_ptr<DateFormatObject> object = m_shownObject();
    return BaseObject::isAlive(object) ? object : nullptr;
}

void FormatRegionSection::buildFormatRegions(const std::optional<QStringList>& identifiers)
{
    m_allLanguages = FormatRegions::build(identifiers ? *identifiers : LocaleNames::availableIdentifiers(), *m_names);
}

void FormatRegionSection::showObject()
{
    if (const std::shared_ptr<DateFormatObject> object = liveObject()) {
        const QString identifier = object->formatRegionIdentifier();
        m_currentRegion = FormatRegions::regionForIdentifier(identifier);
        m_currentLanguage = FormatRegions::languageForIdentifier(identifier, *m_names);
        m_currencyStyle = object->currencyFormatStyle();
        m_dateStyle = object->dateFormatStyle();
        // The pane's refill builds the language menu and the examples next.
        buildRegionMenu();
        return;
    }
    buildRegionMenu();
    refresh();
}

void FormatRegionSection::refresh()
{
    if (const std::shared_ptr<DateFormatObject> object = liveObject()) {
        SettingsPane::selectTag(m_datePopup, static_cast<int>(object->getInt(DateFormatObject::F::dateFormatStyle_data)));
        SettingsPane::selectTag(m_currencyPopup,
                                static_cast<int>(object->getInt(DateFormatObject::F::currencyFormatStyle_data)));
        SettingsPane::selectTag(m_invoiceTimePopup,
                                object->invoiceTimeDisplayFormat() == InvoiceTimeDisplayFormat::decimalHours ? 1 : 0);
        updateRegionMenuTitle();
    }
    buildLanguageMenu();
    updateFormatExamples();
}

void FormatRegionSection::buildRegionMenu()
{
    if (!m_currentRegion)
        return;
    const QString title = withoutMnemonic(m_names->regionName(m_currentRegion->countryCode()));
    m_regionButton->setText(title);
    // The continents' lists are the same for every object: only the title above them changes.
    if (m_regionMenu && !m_regionMenu->actions().isEmpty()) {
        m_regionMenu->actions().first()->setText(title);
        return;
    }
    auto menu = std::make_unique<QMenu>();
    menu->addAction(title)->setEnabled(false);
    for (const FormatRegionCategory& category : FormatRegions::categories()) {
        QMenu* submenu = menu->addMenu(category.name);
        for (const std::shared_ptr<FormatRegion>& region : category.formatRegions) {
            QAction* item = submenu->addAction(withoutMnemonic(region->countryName));
            connect(item, &QAction::triggered, this, [this, region] { chooseRegion(region); });
        }
    }
    m_regionButton->setMenu(menu.get());
    m_regionMenu = std::move(menu);
}

void FormatRegionSection::updateRegionMenuTitle()
{
    if (!m_currentRegion)
        return;
    const QString title = withoutMnemonic(m_currentRegion->countryName);
    if (m_regionMenu && !m_regionMenu->actions().isEmpty())
        m_regionMenu->actions().first()->setText(title);
    m_regionButton->setText(title);
}

void FormatRegionSection::buildLanguageMenu()
{
    if (!m_currentRegion)
        return;
    m_languageItems = m_currentRegion->languages;
    m_languageItems.insert(m_languageItems.end(), m_allLanguages.begin(), m_allLanguages.end());
    int match = -1;
    for (size_t index = 0; m_currentLanguage && index < m_languageItems.size(); ++index) {
        if (m_languageItems[index].languageCode == m_currentLanguage->languageCode) {
            match = static_cast<int>(index);
            break;
        }
    }
    if (match < 0) {
        m_currentLanguage.reset();
        if (!m_currentRegion->languages.empty())
            m_currentLanguage = m_currentRegion->languages.front();
    }
    m_languagePopup->clear();
    const int upper = static_cast<int>(m_currentRegion->languages.size());
    for (int index = 0; index < static_cast<int>(m_languageItems.size()); ++index) {
        if (index == upper)
            m_languagePopup->insertSeparator(m_languagePopup->count());
        m_languagePopup->addItem(m_languageItems[static_cast<size_t>(index)].language, index);
    }
    if (upper == static_cast<int>(m_languageItems.size()))
        m_languagePopup->insertSeparator(m_languagePopup->count());
    m_languagePopup->setCurrentIndex(match < 0 ? -1 : m_languagePopup->findData(match));
}

QString FormatRegionSection::currentFormatRegionIdentifier() const
{
    const LocaleCodes user = LocaleNames::codes(Locale::currentIdentifier());
    const QString language = m_currentLanguage ? m_currentLanguage->languageCode
                             : user.language.isEmpty() ? QStringLiteral("en")
                                                       : user.language;
    const QString region = m_currentRegion ? m_currentRegion->countryCode()
                           : user.region.isEmpty() ? QStringLiteral("US")
                                                   : user.region;
    return language + u'_' + region;
}

void FormatRegionSection::updateFormatExamples()
{
    const QString identifier = currentFormatRegionIdentifier();
    m_exampleDateFormatter.setLocaleIdentifier(identifier);
    m_exampleDateFormatter.setDateStyle(m_dateStyle);
    m_exampleCurrencyFormatter.setLocaleIdentifier(identifier);
    m_exampleCurrencyFormatter.setStyle(m_currencyStyle);
    m_dateExample->setText(m_exampleDateFormatter.format(Clock::now()));
    m_currencyExample->setText(m_exampleCurrencyFormatter.format(Decimal::fromDouble(1234.56))
                               + QString(DetailsKeys::examplesSeparator)
                               + m_exampleCurrencyFormatter.format(Decimal::fromDouble(-1234.56)));
    emit formatChanged(identifier, m_currencyStyle);
}

void FormatRegionSection::updateInvoiceTimeFormatExample()
{
    const std::shared_ptr<DateFormatObject> object = liveObject();
    if (!object)
        return;
    QString text;
    if (object->getInt(DateFormatObject::F::invoiceTimeDisplayFormat_data) == 1) {
        // The user's own separator, whatever the region.
        m_decimalHoursFormatter.setLocaleIdentifier(Locale::currentIdentifier());
        text = m_decimalHoursFormatter.format(Decimal::fromDouble(exampleSeconds / 3600.0));
        if (text.isEmpty())
            text = QString(DetailsKeys::decimalHoursFallback);
    } else {
        text = durationString(exampleSeconds, false, false);
    }
    m_invoiceTimeExample->setText(text);
}

void FormatRegionSection::storeFormatRegionIdentifier()
{
    const std::shared_ptr<DateFormatObject> object = liveObject();
    if (!object)
        return;
    const QString identifier = currentFormatRegionIdentifier();
    m_write([&] { object->setFormatRegionIdentifier(identifier); });
}

void FormatRegionSection::chooseRegion(const std::shared_ptr<FormatRegion>& region)
{
    if (!region)
        return;
    m_currentRegion = region;
    updateRegionMenuTitle();
    buildLanguageMenu();
    updateFormatExamples();
    storeFormatRegionIdentifier();
}

void FormatRegionSection::chooseLanguage(int index)
{
    if (index >= 0 && index < static_cast<int>(m_languageItems.size()))
        m_currentLanguage = m_languageItems[static_cast<size_t>(index)];
    updateFormatExamples();
    storeFormatRegionIdentifier();
}

void FormatRegionSection::dateFormatMenuAction()
{
    m_dateStyle = dateStyleForTag(SettingsPane::selectedTag(m_datePopup));
    if (const std::shared_ptr<DateFormatObject> object = liveObject())
        m_write([&] { object->setDateFormatStyle(m_dateStyle); });
    updateFormatExamples();
}

void FormatRegionSection::currencyFormatMenuAction()
{
    m_currencyStyle = currencyStyleForTag(SettingsPane::selectedTag(m_currencyPopup));
    if (const std::shared_ptr<DateFormatObject> object = liveObject())
        m_write([&] { object->setCurrencyFormatStyle(m_currencyStyle); });
    updateFormatExamples();
}

void FormatRegionSection::invoiceTimeFormatPopupAction()
{
    if (const std::shared_ptr<DateFormatObject> object = liveObject()) {
        const bool decimal = SettingsPane::selectedTag(m_invoiceTimePopup) == 1;
        m_write([&] {
            object->setInvoiceTimeDisplayFormat(decimal ? InvoiceTimeDisplayFormat::decimalHours
                                                        : InvoiceTimeDisplayFormat::hoursAndMinutes);
        });
    }
    updateInvoiceTimeFormatExample();
}

} // namespace tessary
