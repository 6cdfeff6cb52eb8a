#include "details/ProfileDetailViewController.h"
#include "controls/ViewHelpers.h"
#include "app/AppDelegate.h"
#include "controls/Alert.h"
#include "controls/CurrencyTextField.h"
#include "details/DetailsKeys.h"
#include "details/FormatRegionSection.h"
#include "model/Preferences.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tessary {

namespace {
constexpr int logoWellSize = 96;
} // namespace

ProfileDetailViewController::ProfileDetailViewController(QWidget* parent)
    : DetailSettingsPane(false, parent)
    , m_logoImageWell(new QLabel)
    , m_chooseLogoButton(new QPushButton(QString::fromUtf16(DetailsKeys::chooseImage)))
    , m_removeLogoButton(new QPushButton(QString(DetailsKeys::removeImage)))
    , m_deleteButton(new QPushButton(QString(DetailsKeys::deleteProfile)))
{
    m_logoImageWell->setFixedSize(logoWellSize, logoWellSize);
    m_logoImageWell->setAlignment(Qt::AlignCenter);
    m_logoImageWell->setFrameShape(QFrame::StyledPanel);
    m_chooseLogoButton->setObjectName(QStringLiteral("chooseLogoButton"));
    auto* logoRow = new QWidget;
    auto* logo = new QHBoxLayout(logoRow);
    logo->setContentsMargins(0, 0, 0, 0);
    logo->addWidget(m_logoImageWell);
    logo->addWidget(m_chooseLogoButton, 0, Qt::AlignBottom);
    logo->addWidget(m_removeLogoButton, 0, Qt::AlignBottom);
    logo->addStretch(1);
    addRow(QString(DetailsKeys::logoLabel), logoRow);
    addRow(QString(), m_deleteButton);
    connect(m_chooseLogoButton, &QPushButton::clicked, this, &ProfileDetailViewController::setLogoAction);
    connect(m_removeLogoButton, &QPushButton::clicked, this, &ProfileDetailViewController::removeLogoAction);
    connect(m_deleteButton, &QPushButton::clicked, this, &ProfileDetailViewController::deleteProfileAction);
    // The rates follow the region and currency style chosen here.
    connect(&formatRegionSection(), &FormatRegionSection::formatChanged, this,
            [this](const QString& localeIdentifier, NumberFormatter::Style style) {
                hourlyRateTextField()->setLocaleAndStyle(localeIdentifier, style);
                mileageRateTextField()->setLocaleAndStyle(localeIdentifier, style);
            });
}

ProfileDetailViewController::~ProfileDetailViewController() = default;

void ProfileDetailViewController::setDetailObject(const std::shared_ptr<Profile>& profile)
{
    commitPendingEdits();
    if (profile != m_profile)
        clearRefusals();
    m_profile = profile;
    m_logoToken.invalidate();
    showStoredObject([] {});
    updateLogoImage();
}

std::shared_ptr<DateFormatObject> ProfileDetailViewController::shownObject() const { return m_profile; }
QString ProfileDetailViewController::storedName() const { return m_profile->name(); }
void ProfileDetailViewController::storeName(const QString& name) { m_profile->setName(name); }
QString ProfileDetailViewController::storedAddress() const { return m_profile->address(); }
void ProfileDetailViewController::storeAddress(const QString& address) { m_profile->setAddress(address); }
std::shared_ptr<StoredImage> ProfileDetailViewController::pictureRecord() const
{
    return BaseObject::isAlive(m_profile) ? m_profile->profileImage() : nullptr;
}
std::shared_ptr<StoredImage> ProfileDetailViewController::logoRecord() const
{
    return BaseObject::isAlive(m_profile) ? m_profile->logoImage() : nullptr;
}
std::shared_ptr<InvoiceNumberFormatter> ProfileDetailViewController::invoiceNumberFormat() const
{
    return m_profile->invoiceNumberFormat();
}
int64_t ProfileDetailViewController::storedDueDateValue() const { return m_profile->invoiceDueDateValue(); }
void ProfileDetailViewController::storeDueDateValue(int64_t value) { m_profile->setInvoiceDueDateValue(value); }
int64_t ProfileDetailViewController::storedDueDateUnitCode() const { return m_profile->invoiceDueDateUnitCode(); }
void ProfileDetailViewController::storeDueDateUnitCode(int64_t code) { m_profile->setInvoiceDueDateUnitCode(code); }

void ProfileDetailViewController::observeImageRecords()
{
    observeRecord(pictureRecord(), m_pictureToken, [this] { updatePicture(); });
    observeRecord(logoRecord(), m_logoToken, [this] { updateLogoImage(); });
}

void ProfileDetailViewController::objectChanged(const db::ObjectChange& change)
{
    for (const db::PropertyChange& property : change.properties) {
        const bool text = property.newValue.typeId() == QMetaType::QString;
        if (property.name == QLatin1StringView("name") && text) {
            showText(nameTextField(), property.newValue.toString());
        } else if (property.name == QLatin1StringView("address") && text) {
            if (!addressTextView()->hasFocus() || !addressTextView()->document()->isModified()) {
                addressTextView()->setPlainText(property.newValue.toString());
                addressTextView()->document()->setModified(false);
            }
        } else {
            updateUI();
        }
    }
}

void ProfileDetailViewController::updateLogoImage()
{
    if (!BaseObject::isAlive(m_profile))
        return;
    loadImage(logoRecord(), [this] { return logoRecord(); }, [this](const QImage& logo) { showLogo(logo); });
}

void ProfileDetailViewController::showLogo(const QImage& logo)
{
    m_logo = logo;
    if (logo.isNull()) {
        m_logoImageWell->clear();
        return;
    }
    m_logoImageWell->setPixmap(ViewHelpers::scaledPicture(logo, QSize(logoWellSize - 8, logoWellSize - 8), devicePixelRatioF()));
}

void ProfileDetailViewController::setLogoAction()
{
    chooseImage([this] { return logoRecord(); });
}

void ProfileDetailViewController::removeLogoAction() { removeImage(logoRecord()); }

void ProfileDetailViewController::deleteProfileAction()
{
    AppDelegate* delegate = AppDelegate::shared();
    if (!BaseObject::isAlive(m_profile) || m_profile->isTrashed() || !delegate)
        return;
    const std::shared_ptr<Profile> profile = m_profile;
    if (Preferences::deleteProfileWarning()) {
        Alert alert(window());
        alert.setStyle(Alert::Style::Critical);
        alert.setMessageText(QString(DetailsKeys::deleteProfileMessage).arg(profile->name()));
        alert.setInformativeText(QString(DetailsKeys::deleteProfileInformative).arg(profile->name()));
        QAbstractButton* deleteButton = alert.addButton(QString(DetailsKeys::deleteButton));
        alert.addButton(QString(DetailsKeys::cancelButton));
        if (alert.runModal() != deleteButton)
            return;
    }
    delegate->deleteProfile(profile);
}

} // namespace tessary
