#include "details/DetailSettingsPane.h"
#include "app/SceneRegistry.h"
#include "controls/CurrencyTextField.h"
#include "controls/ElidedLabel.h"
#include "controls/FilePanels.h"
#include "controls/ThumbnailButton.h"
#include "controls/ThumbnailTile.h"
#include "details/DetailsKeys.h"
#include "details/FormatRegionSection.h"
#include "details/InvoiceNumberFormatterViewController.h"
#include "model/DateFormatObject.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/StoredImage.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

constexpr QLatin1StringView observationErrorPrefix{"An error occurred: "};

int64_t wholeNumber(double value) { return static_cast<int64_t>(std::clamp(std::trunc(value), -9e18, 9e18)); }

QString integerText(int64_t value) { return QLocale().toString(static_cast<qlonglong>(value)); }

} // namespace

DetailSettingsPane::DetailSettingsPane(bool emptiesPreviewWithoutObject, QWidget* parent)
    : SettingsPane(parent)
    , m_emptiesPreviewWithoutObject(emptiesPreviewWithoutObject)
    , m_scrollArea(new QScrollArea)
    , m_nameTextField(new QLineEdit)
    , m_addressTextView(new QPlainTextEdit)
    , m_thumbnailButton(new ThumbnailButton)
    , m_choosePictureButton(new QPushButton(QString::fromUtf16(DetailsKeys::chooseImage)))
    , m_removePictureButton(new QPushButton(QString(DetailsKeys::removeImage)))
    , m_hourlyRateTextField(new CurrencyTextField)
    , m_mileageRateTextField(new CurrencyTextField)
    , m_mileageUnitPopup(makePopup({{DetailsKeys::miles, 0}, {DetailsKeys::kilometres, 1}}))
    , m_timeRoundCheckbox(new QCheckBox(QString(DetailsKeys::roundTime)))
    , m_timeRoundPopup(makePopup({{DetailsKeys::roundUp, 0}, {DetailsKeys::roundDown, 1}, {DetailsKeys::roundNearest, 2}}))
    , m_timeRoundMinuteTextField(new QLineEdit)
    , m_dueDateValueTextField(new QLineEdit)
    , m_dueDateUnitPopup(makePopup({{DetailsKeys::days, 0}, {DetailsKeys::weeks, 1}, {DetailsKeys::months, 2}}))
    , m_previewTextField(new ElidedLabel)
    , m_customizeButton(new QPushButton(QString::fromUtf16(DetailsKeys::customize)))
    , m_formatSection(new FormatRegionSection([this] { return shownObject(); },
                                              [this](const std::function<void()>& change) { writeNow(change); }, this))
{
    for (int index = 0; index < 3; ++index) {
        Tax& tax = m_taxes[static_cast<size_t>(index)];
        tax.used = new QCheckBox(QString(DetailsKeys::taxLabel).arg(index + 1));
        tax.name = new QLineEdit;
        tax.rate = new QLineEdit;
        if (index > 0)
            tax.cumulative = new QCheckBox(QString(DetailsKeys::cumulative));
    }
    m_nameTextField->setObjectName(QStringLiteral("nameTextField"));
    m_addressTextView->setObjectName(QStringLiteral("addressTextView"));
    m_hourlyRateTextField->setObjectName(QStringLiteral("hourlyRateTextField"));
    m_choosePictureButton->setObjectName(QStringLiteral("choosePictureButton"));
    m_addressTextView->setTabChangesFocus(true);
    m_addressTextView->setFixedHeight(m_addressTextView->fontMetrics().lineSpacing() * 4 + 12);
    m_addressTextView->installEventFilter(this);
    m_thumbnailButton->setFixedSize(64, 64);
    m_previewTextField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long number ends in an ellipsis and shows whole on hovering, instead of widening the pane.
    m_previewTextField->setWholeTextToolTip(true);
    m_formatSection->buildFormatRegions();
    buildForm();
    wireSettings();
    wireTaxes();
    emptyControls();
}

DetailSettingsPane::~DetailSettingsPane() = default;

void DetailSettingsPane::buildForm()
{
    // The rows keep to the top of a pane taller than they are instead of spreading apart.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QWidget;
    column->addWidget(rows);
    column->addStretch(1);
    m_form = new QFormLayout(rows);
    m_form->setContentsMargins(20, 20, 20, 20);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setRowWrapPolicy(QFormLayout::DontWrapRows);

    auto* picture = new QHBoxLayout;
    picture->addWidget(m_thumbnailButton);
    picture->addWidget(m_choosePictureButton);
    picture->addWidget(m_removePictureButton);
    picture->addStretch(1);
    m_form->addRow(makeLabel(DetailsKeys::pictureLabel), picture);
    m_form->addRow(makeLabel(DetailsKeys::nameLabel), m_nameTextField);
    m_form->addRow(makeLabel(DetailsKeys::addressLabel), m_addressTextView);
    m_form->addRow(makeLabel(DetailsKeys::hourlyRateLabel), m_hourlyRateTextField);
    auto* mileage = new QHBoxLayout;
    mileage->addWidget(m_mileageRateTextField, 1);
    mileage->addWidget(m_mileageUnitPopup);
    m_form->addRow(makeLabel(DetailsKeys::mileageRateLabel), mileage);
    auto* rounding = new QHBoxLayout;
    rounding->addWidget(m_timeRoundCheckbox);
    rounding->addWidget(m_timeRoundPopup);
    rounding->addWidget(m_timeRoundMinuteTextField);
    rounding->addWidget(makeLabel(DetailsKeys::minutesLabel));
    rounding->addStretch(1);
    m_timeRoundMinuteTextField->setMaximumWidth(m_timeRoundMinuteTextField->fontMetrics().horizontalAdvance(u'0') * 8);
    m_form->addRow(QString(), rounding);
    for (Tax& tax : m_taxes) {
        auto* line = new QHBoxLayout;
        line->addWidget(tax.name, 2);
        line->addWidget(tax.rate, 1);
        line->addWidget(makeLabel(DetailsKeys::taxRateLabel));
        if (tax.cumulative)
            line->addWidget(tax.cumulative);
        else
            line->addStretch(0);
        m_form->addRow(tax.used, line);
    }
    m_formatSection->addRows(m_form);
    auto* dueDate = new QHBoxLayout;
    m_dueDateValueTextField->setMaximumWidth(m_dueDateValueTextField->fontMetrics().horizontalAdvance(u'0') * 8);
    dueDate->addWidget(m_dueDateValueTextField);
    dueDate->addWidget(m_dueDateUnitPopup);
    dueDate->addStretch(1);
    m_form->addRow(makeLabel(DetailsKeys::dueDateLabel), dueDate);
    auto* preview = new QHBoxLayout;
    preview->addWidget(m_previewTextField, 1);
    preview->addWidget(m_customizeButton);
    m_form->addRow(makeLabel(DetailsKeys::invoiceNumberLabel), preview);

    m_scrollArea->setWidget(content);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The fields take the focus; a stop on the area itself would show nothing.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
}

void DetailSettingsPane::addRow(const QString& label, QWidget* field)
{
    m_form->addRow(label.isEmpty() ? nullptr : new QLabel(label), field);
}

void DetailSettingsPane::wireSettings()
{
    // A blank name is not stored, as in the sidebar's rename; the stored one shows again.
    onTitleEdited(
        m_nameTextField, [this] { return storedName(); }, [this](const QString& name) { storeName(name); });
    onAmountEdited(m_hourlyRateTextField, [this](const Decimal& rate) { shownObject()->setHourlyRate(rate); });
    onAmountEdited(m_mileageRateTextField, [this](const Decimal& rate) { shownObject()->setMileageRate(rate); });
    connect(m_mileageUnitPopup, &QComboBox::activated, this, [this] {
        writeNow([this] { shownObject()->setInt(SettingsObject::F::mileageUnit_data, selectedTag(m_mileageUnitPopup) == 0 ? 0 : 1); });
    });
    connect(m_timeRoundCheckbox, &QCheckBox::clicked, this, [this] {
        writeNow([this] { shownObject()->setShouldRoundHours(m_timeRoundCheckbox->checkState() == Qt::Checked); });
        enableDependentControls();
    });
    connect(m_timeRoundPopup, &QComboBox::activated, this, [this] {
        const int tag = selectedTag(m_timeRoundPopup);
        writeNow([this, tag] { shownObject()->setInt(SettingsObject::F::roundMethod_data, tag == 1 || tag == 2 ? tag : 0); });
    });
    onNumberEdited(
        m_timeRoundMinuteTextField, [this] { return integerText(shownObject()->roundMinutes()); },
        [this](double minutes) { shownObject()->setRoundMinutes(wholeNumber(minutes)); });
    onNumberEdited(
        m_dueDateValueTextField, [this] { return integerText(storedDueDateValue()); },
        [this](double value) {
            storeDueDateValue(wholeNumber(value));
            // After the commit, when the stored value is the new one.
            MainQueue::async([pane = QPointer<DetailSettingsPane>(this)] {
                if (pane)
                    pane->updateDueDateUnitTitles();
            }, this);
        });
    connect(m_dueDateUnitPopup, &QComboBox::activated, this, [this] {
        const int tag = selectedTag(m_dueDateUnitPopup);
        writeNow([this, tag] { storeDueDateUnitCode(tag == 0 || tag == 1 ? tag : 2); });
        m_formatSection->updateInvoiceTimeFormatExample();
    });
    connect(m_choosePictureButton, &QPushButton::clicked, this, &DetailSettingsPane::setPictureAction);
    connect(m_thumbnailButton, &QAbstractButton::clicked, this, &DetailSettingsPane::setPictureAction);
    connect(m_removePictureButton, &QPushButton::clicked, this, &DetailSettingsPane::removePictureAction);
    connect(m_customizeButton, &QPushButton::clicked, this, &DetailSettingsPane::customizeInvoiceNumberSchemeAction);
}

void DetailSettingsPane::wireTaxes()
{
    for (int index = 0; index < 3; ++index) {
        Tax& tax = m_taxes[static_cast<size_t>(index)];
        const int usedField = SettingsObject::F::tax1Used + index;
        connect(tax.used, &QCheckBox::clicked, this, [this, usedField, box = tax.used] {
            writeNow([this, usedField, box] { shownObject()->setBool(usedField, box->checkState() == Qt::Checked); });
            enableDependentControls();
        });
        const int nameField = SettingsObject::F::tax1Name + index;
        onTextEdited(tax.name, [this, nameField, field = tax.name] { shownObject()->setString(nameField, field->text()); });
        onNumberEdited(
            tax.rate, [this, index] { return numberText(shownObject()->taxRate(index + 1).toDouble()); },
            [this, index](double rate) {
                static constexpr void (SettingsObject::*setters[])(const Decimal&) = {
                    &SettingsObject::setTax1Rate, &SettingsObject::setTax2Rate, &SettingsObject::setTax3Rate};
                (shownObject().get()->*setters[index])(Decimal::fromDouble(rate));
            },
            // Beyond a decimal's exponent range a rate would not be kept at all.
            [](double rate) { return !Decimal::fromDouble(rate).isNaN(); });
        if (tax.cumulative) {
            const int cumulativeField = index == 1 ? SettingsObject::F::tax2isCumulative : SettingsObject::F::tax3isCumulative;
            connect(tax.cumulative, &QCheckBox::clicked, this, [this, cumulativeField, box = tax.cumulative] {
                writeNow([this, cumulativeField, box] { shownObject()->setBool(cumulativeField, box->checkState() == Qt::Checked); });
            });
        }
    }
}

std::shared_ptr<BaseObject> DetailSettingsPane::editedObject() const { return aliveOrNone(shownObject()); }

void DetailSettingsPane::showStoredObject(const std::function<void()>& bindRates)
{
    m_formatSection->showObject();
    bindRates();
    updateUI();
    updatePicture();
    m_formatSection->updateInvoiceTimeFormatExample();
    invalidateTokens();
    const std::shared_ptr<DateFormatObject> object = aliveOrNone(shownObject());
    observeLater(object, [this] { observeImageRecords(); });
    observeInvoiceNumberFormat();
}

void DetailSettingsPane::invalidateTokens()
{
    m_token.invalidate();
    m_pictureToken.invalidate();
    m_invoiceNumberFormatToken.invalidate();
}

void DetailSettingsPane::observeInvoiceNumberFormat()
{
    if (!BaseObject::isAlive(shownObject()))
        return;
    const std::shared_ptr<InvoiceNumberFormatter> format = aliveOrNone(invoiceNumberFormat());
    if (!format)
        return;
    m_invoiceNumberFormatToken = format->observe([pane = QPointer<DetailSettingsPane>(this)](const db::ObjectChange&) {
        if (pane)
            pane->updateInvoiceSchemePreview();
    });
}

void DetailSettingsPane::observeRecord(const std::shared_ptr<StoredImage>& record, db::NotificationToken& token,
                                       std::function<void()> reload)
{
    token.invalidate();
    if (!BaseObject::isAlive(record))
        return;
    token = record->observe([pane = QPointer<DetailSettingsPane>(this), reload = std::move(reload)](const db::ObjectChange& change) {
        if (!pane)
            return;
        if (change.kind == db::ObjectChange::Kind::Error)
            qWarning().noquote() << QString(observationErrorPrefix) + change.error;
        else if (change.kind == db::ObjectChange::Kind::Change && change.hasProperty(QStringLiteral("imageUUID")))
            reload();
    });
}

void DetailSettingsPane::updateUI()
{
    if (BaseObject::isAlive(shownObject()))
        fillControls();
    else
        emptyControls();
}

void DetailSettingsPane::emptyControls()
{
    showText(m_nameTextField, QString());
    m_addressTextView->setPlainText(QString());
    m_addressTextView->document()->setModified(false);
    m_hourlyRateTextField->setValue(Decimal());
    m_mileageRateTextField->setValue(Decimal());
    selectTag(m_mileageUnitPopup, 0);
    selectTag(m_timeRoundPopup, 0);
    m_timeRoundCheckbox->setChecked(false);
    showText(m_timeRoundMinuteTextField, integerText(1));
    for (Tax& tax : m_taxes) {
        tax.used->setChecked(false);
        showText(tax.name, QString());
        showText(tax.rate, numberText(0));
        if (tax.cumulative)
            tax.cumulative->setChecked(false);
    }
    if (m_emptiesPreviewWithoutObject)
        m_previewTextField->clear();
    enableDependentControls();
}

void DetailSettingsPane::fillControls()
{
    const std::shared_ptr<DateFormatObject> object = shownObject();
    showText(m_nameTextField, storedName());
    if (!m_addressTextView->hasFocus() || !m_addressTextView->document()->isModified()) {
        m_addressTextView->setPlainText(storedAddress());
        m_addressTextView->document()->setModified(false);
    }
    m_hourlyRateTextField->setValue(object->hourlyRate());
    m_mileageRateTextField->setValue(object->mileageRate());
    selectTag(m_mileageUnitPopup, object->getInt(SettingsObject::F::mileageUnit_data) == 1 ? 1 : 0);
    m_timeRoundCheckbox->setChecked(object->shouldRoundHours());
    selectTag(m_timeRoundPopup, static_cast<int>(object->roundMethod()));
    showText(m_timeRoundMinuteTextField, integerText(object->roundMinutes()));
    updateOwnControls();
    for (int index = 0; index < 3; ++index) {
        Tax& tax = m_taxes[static_cast<size_t>(index)];
        tax.used->setChecked(object->getBool(SettingsObject::F::tax1Used + index));
        showText(tax.name, object->getString(SettingsObject::F::tax1Name + index));
        showText(tax.rate, numberText(object->taxRate(index + 1).toDouble()));
    }
    m_taxes[1].cumulative->setChecked(object->getBool(SettingsObject::F::tax2isCumulative));
    m_taxes[2].cumulative->setChecked(object->getBool(SettingsObject::F::tax3isCumulative));
    enableDependentControls();
    showText(m_dueDateValueTextField, integerText(storedDueDateValue()));
    selectTag(m_dueDateUnitPopup, static_cast<int>(storedDueDateUnitCode()));
    updateDueDateUnitTitles();
    m_formatSection->refresh();
    updateInvoiceSchemePreview();
}

void DetailSettingsPane::enableDependentControls()
{
    const bool rounding = m_timeRoundCheckbox->checkState() == Qt::Checked;
    m_timeRoundPopup->setEnabled(rounding);
    m_timeRoundMinuteTextField->setEnabled(rounding);
    for (Tax& tax : m_taxes) {
        const bool used = tax.used->checkState() == Qt::Checked;
        tax.name->setEnabled(used);
        tax.rate->setEnabled(used);
        if (tax.cumulative)
            tax.cumulative->setEnabled(used);
    }
}

void DetailSettingsPane::updateInvoiceSchemePreview()
{
    if (!BaseObject::isAlive(shownObject()))
        return;
    const std::shared_ptr<InvoiceNumberFormatter> format = aliveOrNone(invoiceNumberFormat());
    if (!format) {
        // Never the previous object's number.
        m_previewTextField->clear();
        return;
    }
    DateFormatter formatter;
    formatter.setPattern(format->invoiceNumberPattern());
    m_previewTextField->setText(formatter.format(Clock::now()));
}

void DetailSettingsPane::updateDueDateUnitTitles()
{
    if (!BaseObject::isAlive(shownObject()))
        return;
    const bool one = storedDueDateValue() == 1;
    const std::pair<int, QLatin1StringView> titles[] = {{0, one ? DetailsKeys::day : DetailsKeys::days},
                                                        {1, one ? DetailsKeys::week : DetailsKeys::weeks},
                                                        {2, one ? DetailsKeys::month : DetailsKeys::months}};
    for (const auto& [tag, title] : titles) {
        const int index = m_dueDateUnitPopup->findData(tag);
        if (index >= 0)
            m_dueDateUnitPopup->setItemText(index, QString(title));
    }
}

void DetailSettingsPane::loadImage(const std::shared_ptr<StoredImage>& record,
                                   std::function<std::shared_ptr<StoredImage>()> current,
                                   std::function<void(const QImage&)> show)
{
    const QString file = BaseObject::isAlive(record) ? record->fileURL() : QString();
    if (file.isEmpty()) {
        show(QImage());
        return;
    }
    auto completion = [pane = QPointer<DetailSettingsPane>(this), id = record->id(), uuid = record->imageUUID(),
                       current = std::move(current), show = std::move(show)](const QImage& image) {
        if (!pane)
            return;
        // A load for another record, or for an image since replaced, is dropped.
        const std::shared_ptr<StoredImage> now = aliveOrNone(current());
        if (!now || now->id() != id || now->imageUUID() != uuid)
            return;
        show(image);
    };
    QThreadPool::globalInstance()->start([file, completion = std::move(completion)] {
        StoredImage::loadImage(file, completion);
    });
}

void DetailSettingsPane::updatePicture()
{
    if (!BaseObject::isAlive(shownObject()))
        return;
    loadImage(pictureRecord(), [this] { return pictureRecord(); },
              [this](const QImage& image) { m_thumbnailButton->tile().setPicture(image); });
}

void DetailSettingsPane::chooseImage(std::function<std::shared_ptr<StoredImage>()> record)
{
    QWidget* host = window();
    if (!host || !isVisible())
        return;
    const FileRequest request{QString(DetailsKeys::chooseImageTitle), OpenPanel::imageNameFilter(), {}, {}};
    OpenPanel::shared().begin(host, request, [pane = QPointer<DetailSettingsPane>(this), record](const QString& path) {
        if (!pane || !BaseObject::isAlive(pane->shownObject()))
            return;
        const std::shared_ptr<StoredImage> target = aliveOrNone(record());
        if (!target)
            return;
        // Every observer hears of it, the pane's own picture observation included.
        db::Database::defaultDatabase().write([&] { target->setImageFromFile(path, false); });
    });
}

void DetailSettingsPane::removeImage(const std::shared_ptr<StoredImage>& record)
{
    if (!BaseObject::isAlive(shownObject()) || !BaseObject::isAlive(record))
        return;
    db::Database::defaultDatabase().write([&] { record->removeImageFile(); });
}

void DetailSettingsPane::setPictureAction()
{
    chooseImage([this] { return pictureRecord(); });
}

void DetailSettingsPane::removePictureAction() { removeImage(pictureRecord()); }

void DetailSettingsPane::customizeInvoiceNumberSchemeAction()
{
    auto* sheet = SceneRegistry::shared().createAs<InvoiceNumberFormatterViewController>(
        QString(DetailsKeys::invoiceNumberStoryboard), QString(DetailsKeys::invoiceNumberSheetIdentifier), window());
    if (!sheet)
        return;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setInvoiceNumberFormat(BaseObject::isAlive(shownObject()) ? aliveOrNone(invoiceNumberFormat()) : nullptr);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

void DetailSettingsPane::scrollToTop()
{
    m_scrollArea->verticalScrollBar()->setValue(m_scrollArea->verticalScrollBar()->minimum());
}

void DetailSettingsPane::showEvent(QShowEvent* event)
{
    scrollToTop();
    SettingsPane::showEvent(event);
}

bool DetailSettingsPane::eventFilter(QObject* watched, QEvent* event)
{
    // The address is written when its editing ends.
    if (watched == m_addressTextView && event->type() == QEvent::FocusOut && m_addressTextView->document()->isModified()) {
        m_addressTextView->document()->setModified(false);
        writeLater([this] { storeAddress(m_addressTextView->toPlainText()); });
    }
    return SettingsPane::eventFilter(watched, event);
}

} // namespace tessary
