#include "details/InvoiceNumberFormatterViewController.h"
#include "controls/ElidedLabel.h"
#include "controls/TokenField.h"
#include "details/InvoiceNumberTokenClipboard.h"
#include "model/Client.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/Profile.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <cmath>

namespace tessary {

namespace {

const QString counterWhenEmpty = QStringLiteral("0001");
const QString twoDigitsSuffix = QStringLiteral(" (two digits, leading 0 if necessary)");

constexpr std::array paletteKinds{DateFormatObjectType::month,        DateFormatObjectType::year,
                                  DateFormatObjectType::day,          DateFormatObjectType::clientNumber,
                                  DateFormatObjectType::profileNumber, DateFormatObjectType::globalNumber};

TokenField::Delegate clipboardDelegate()
{
    return {InvoiceNumberTokenClipboard::write, InvoiceNumberTokenClipboard::read,
            QString(InvoiceNumberTokenClipboard::mimeType)};
}

struct MenuItem {
    QString pattern;
    DateFormatOptionType option;
};

std::vector<MenuItem> menuItems(DateFormatObjectType kind)
{
    using O = DateFormatOptionType;
    switch (kind) {
    case DateFormatObjectType::month:
        return {{QStringLiteral("M"), O::veryshort}, {QStringLiteral("MM"), O::short_},
                {QStringLiteral("MMM"), O::medium}, {QStringLiteral("MMMM"), O::long_}};
    case DateFormatObjectType::year:
        return {{QStringLiteral("yy"), O::short_}, {QStringLiteral("yyyy"), O::medium}};
    case DateFormatObjectType::day:
        return {{QStringLiteral("d"), O::short_}, {QStringLiteral("dd"), O::medium}};
    default:
        return {};
    }
}

// Letters, signs and other scripts' digits go; an empty result becomes the first counter.
QString filteredDigits(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits.isEmpty() ? counterWhenEmpty : digits;
}

} // namespace

InvoiceNumberFormatterViewController::InvoiceNumberFormatterViewController(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Invoice Number Format"));
    m_tokenField = new TokenField(this);
    m_tokenField->setDelegate(clipboardDelegate());
    m_tokenField->setMinimumWidth(420);
    connect(m_tokenField, &TokenField::userEdited, this, [this] { updateExampleOutput(storeTokens()); });
    connect(m_tokenField, &TokenField::tokenMenuRequested, this,
            [this](int index, const QPoint& at) { menuForToken(index)->popup(at); });

    auto* palette = new QHBoxLayout;
    palette->setSpacing(6);
    for (size_t i = 0; i < paletteKinds.size(); ++i) {
        InvoiceNumberFormatObject token(paletteKinds[i], DateFormatOptionType::short_, false);
        token.resetOption();
        token.setHideMenu(true);
        auto* field = new TokenField(this);
        field->setDelegate(clipboardDelegate());
        field->setReadOnly(true);
        field->setValue({token});
        field->setFixedWidth(static_cast<int>(field->document()->idealWidth()) + 2 * field->frameWidth() + 4);
        m_palette[i] = field;
        palette->addWidget(field);
    }
    palette->addStretch();

    m_nextClient = new QLineEdit(this);
    m_nextProfile = new QLineEdit(this);
    m_nextGlobal = new QLineEdit(this);
    for (QLineEdit* field : {m_nextClient, m_nextProfile, m_nextGlobal}) {
        field->setText(counterWhenEmpty);
        field->setMaximumWidth(140);
        connect(field, &QLineEdit::textEdited, this, [this, field] { numberEdited(field); });
    }
    m_example = new ElidedLabel(this);
    m_example->setWholeTextToolTip(true);
    m_example->setMinimumHeight(m_example->fontMetrics().height() + 4);

    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 16);
    grid->setVerticalSpacing(10);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Invoice number format:"), this), row++, 0, 1, 2);
    grid->addWidget(m_tokenField, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Drag tokens into the format:"), this), row++, 0, 1, 2);
    grid->addLayout(palette, row++, 0, 1, 2);
    const std::array<std::pair<const char*, QWidget*>, 3> rows{{{"Next client number:", m_nextClient},
                                                                {"Next profile number:", m_nextProfile},
                                                                {"Next global number:", m_nextGlobal}}};
    for (const auto& [label, widget] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0, Qt::AlignRight);
        grid->addWidget(widget, row++, 1, Qt::AlignLeft);
    }
    // The whole width, as a long format's number runs far past a counter's field.
    grid->addWidget(new QLabel(QStringLiteral("Example:"), this), row++, 0, 1, 2);
    grid->addWidget(m_example, row++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_done);
    grid->addLayout(buttons, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setFixedSize(sizeHint());

    m_globalObservation = UserDefaults::standard().observe(
        QString::fromLatin1(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey), this, false,
        [this](const UserDefaults::Value&, const UserDefaults::Value&) { updateExampleOutput(); });
}

InvoiceNumberFormatterViewController::~InvoiceNumberFormatterViewController() = default;

void InvoiceNumberFormatterViewController::setInvoiceNumberFormat(const std::shared_ptr<InvoiceNumberFormatter>& format)
{
    m_format = format;
    observeFormat();
    m_tokenField->setValue(m_format ? m_format->formatTokens() : std::vector<InvoiceNumberToken>{});
    m_nextClient->setText(m_format ? m_format->nextClientNumber() : counterWhenEmpty);
    m_nextProfile->setText(m_format ? m_format->nextProfileNumber() : counterWhenEmpty);
    m_nextGlobal->setText(InvoiceNumberFormatter::nextGlobalNumber());
    updateExampleOutput();
}

void InvoiceNumberFormatterViewController::observeFormat()
{
    if (!m_format)
        return;
    auto refresh = [sheet = QPointer<InvoiceNumberFormatterViewController>(this)](const db::ObjectChange&) {
        if (sheet)
            sheet->updateExampleOutput();
    };
    m_formatToken = m_format->observe(refresh);
    const auto client = aliveOrNone(m_format->client());
    if (client)
        m_clientToken = client->observe(refresh);
    auto profile = aliveOrNone(m_format->profile());
    if (!profile && client)
        profile = aliveOrNone(client->profile());
    if (profile)
        m_profileToken = profile->observe(refresh);
}

void InvoiceNumberFormatterViewController::updateExampleOutput() { updateExampleOutput(std::nullopt); }

void InvoiceNumberFormatterViewController::updateExampleOutput(const std::optional<std::vector<InvoiceNumberToken>>& stored)
{
    if (!m_format || !BaseObject::isAlive(m_format))
        return;
    // Tokens just stored need not be read back.
    const QString pattern = stored ? m_format->invoiceNumberPattern(*stored) : m_format->invoiceNumberPattern();
    const Date now = Clock::now();
    // The sheet's own writes come back through its observations: an unchanged pattern on the same
    // date keeps the example. Zones are offset by whole quarter hours, so within one quarter hour
    // the local date, all a pattern shows, stays.
    const auto quarterHour = static_cast<qint64>(std::floor(now.secondsSince1970() / 900));
    if (m_examplePattern && *m_examplePattern == pattern && m_exampleQuarterHour == quarterHour)
        return;
    m_examplePattern = pattern;
    m_exampleQuarterHour = quarterHour;
    m_exampleFormatter.setPattern(pattern);
    m_example->setText(m_exampleFormatter.format(now));
}

std::optional<std::vector<InvoiceNumberToken>> InvoiceNumberFormatterViewController::storeTokens()
{
    if (!m_format || !BaseObject::isAlive(m_format))
        return std::nullopt;
    auto tokens = m_tokenField->value();
    db::Database::defaultDatabase().write([&] { m_format->setFormatTokens(tokens); });
    return tokens;
}

void InvoiceNumberFormatterViewController::numberEdited(QLineEdit* field)
{
    const QString edited = field->text();
    const QString filtered = filteredDigits(edited);
    const int caret = std::clamp(field->cursorPosition() - static_cast<int>(edited.size() - filtered.size()), 0,
                                 static_cast<int>(filtered.size()));
    field->setText(filtered);
    field->setCursorPosition(caret);
    if (field == m_nextGlobal) {
        UserDefaults::standard().setString(QString::fromLatin1(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey),
                                           filtered);
    } else if (m_format && BaseObject::isAlive(m_format)) {
        db::Database::defaultDatabase().write([&] {
            if (field == m_nextClient)
                m_format->setNextClientNumber(filtered);
            else
                m_format->setNextProfileNumber(filtered);
        });
    }
    updateExampleOutput();
}

QMenu* InvoiceNumberFormatterViewController::menuForToken(int index)
{
    delete m_menu;
    m_menu = new QMenu(this);
    const auto tokens = m_tokenField->value();
    if (index < 0 || static_cast<size_t>(index) >= tokens.size())
        return m_menu;
    const auto* token = std::get_if<InvoiceNumberFormatObject>(&tokens[static_cast<size_t>(index)]);
    if (!token)
        return m_menu;
    const std::vector<MenuItem> items = menuItems(token->formatType());
    DateFormatter formatter;
    const Date today = Clock::now();
    QStringList titles;
    for (const MenuItem& item : items) {
        formatter.setPattern(item.pattern);
        titles << formatter.format(today);
    }
    // The two-digit item says so when the one-digit form already has two.
    if (token->formatType() != DateFormatObjectType::year && titles.size() > 1 && titles[0].size() >= 2)
        titles[1] += twoDigitsSuffix;
    for (size_t i = 0; i < items.size(); ++i) {
        QAction* action = m_menu->addAction(titles[static_cast<qsizetype>(i)]);
        const DateFormatOptionType option = items[i].option;
        connect(action, &QAction::triggered, this, [this, index, option] { chooseOption(index, option); });
    }
    return m_menu;
}

void InvoiceNumberFormatterViewController::chooseOption(int index, DateFormatOptionType option)
{
    auto tokens = m_tokenField->value();
    if (index >= 0 && static_cast<size_t>(index) < tokens.size()) {
        if (auto* token = std::get_if<InvoiceNumberFormatObject>(&tokens[static_cast<size_t>(index)])) {
            token->setFormatOption(option);
            const int position = m_tokenField->textCursor().position();
            m_tokenField->setValue(tokens);
            QTextCursor cursor = m_tokenField->textCursor();
            cursor.setPosition(std::min(position, m_tokenField->document()->characterCount() - 1));
            m_tokenField->setTextCursor(cursor);
            storeTokens();
        }
    }
    updateExampleOutput();
}

void InvoiceNumberFormatterViewController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    if (!m_format || !BaseObject::isAlive(m_format->client()))
        m_nextClient->setEnabled(false);
    m_originalTokens = m_tokenField->value();
}

void InvoiceNumberFormatterViewController::reject()
{
    if (m_originalTokens) {
        m_tokenField->setValue(*m_originalTokens);
        m_originalTokens.reset();
        storeTokens();
        updateExampleOutput();
    }
    QDialog::reject();
}

} // namespace tessary
