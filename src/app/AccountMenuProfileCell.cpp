#include "app/AccountMenuProfileCell.h"
#include "app/AccountMenuProfileCellSettingsButton.h"
#include "app/AccountMenuRowButton.h"
#include "app/AppKeys.h"
#include "app/ObservationError.h"
#include "controls/ControlKeys.h"
#include "controls/ElidedLabel.h"
#include "controls/Symbols.h"
#include "controls/ThumbnailImageView.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace tessary {

AccountMenuProfileCell::AccountMenuProfileCell(QWidget* parent)
    : HighlightingAccountMenuCellView(parent), m_checkmarkImageView(new QLabel(this)), m_thumbnailView(new ThumbnailImageView(this)),
      m_accountNameTextField(new ElidedLabel(this)), m_actionButton(new AccountMenuRowButton(this)),
      m_settingsButton(new AccountMenuProfileCellSettingsButton(this)),
      m_settingsButtonFade(new QPropertyAnimation(m_settingsButton, "opacity", this)),
      m_settingsBackgroundFade(new QPropertyAnimation(this, "settingsBackgroundOpacity", this))
{
    setMouseTracking(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 14, 0);
    layout->setSpacing(8);
    m_checkmarkImageView->setFixedSize(16, 16);
    QSizePolicy keepPlace = m_checkmarkImageView->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_checkmarkImageView->setSizePolicy(keepPlace);
    m_checkmarkImageView->setAccessibleDescription(QString(AppKeys::currentProfile));
    updateCheckmark();
    m_thumbnailView->setFixedSize(26, 26);
    layout->addWidget(m_checkmarkImageView);
    layout->addWidget(m_thumbnailView);
    layout->addWidget(m_accountNameTextField, 1);
    layout->addWidget(m_settingsButton);
    m_settingsButtonFade->setDuration(animationMilliseconds);
    m_settingsBackgroundFade->setDuration(animationMilliseconds);
    m_settingsButton->raise();
}

AccountMenuProfileCell::~AccountMenuProfileCell() = default;

void AccountMenuProfileCell::updateCheckmark()
{
    const QFont nameFont = m_accountNameTextField->font();
    const int checkSize = nameFont.pointSize() > 0 ? nameFont.pointSize() : 15;
    m_checkmarkImageView->setPixmap(
        Symbols::pixmap(QString(ControlKeys::checkmarkSymbol), checkSize, palette().color(QPalette::WindowText)));
}

void AccountMenuProfileCell::changeEvent(QEvent* event)
{
    HighlightingAccountMenuCellView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateCheckmark();
}

void AccountMenuProfileCell::setCheckmarkVisible(bool visible)
{
    m_checkmarkImageView->setVisible(visible);
}

void AccountMenuProfileCell::setProfile(std::shared_ptr<Profile> profile)
{
    m_profile = std::move(profile);
    updateContents();
    m_token.invalidate();
    if (BaseObject::isAlive(m_profile))
        m_token = m_profile->observe([this](const db::ObjectChange& change) { profileChanged(change); });
}

void AccountMenuProfileCell::profileChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error:
        printObservationError(change.error);
        break;
    case db::ObjectChange::Kind::Deleted: setProfile(nullptr); break;
    case db::ObjectChange::Kind::Change:
        // Only the name follows live; a new picture shows at the next filling.
        for (const auto& property : change.properties)
            if (property.name == QLatin1String("name") && property.newValue.typeId() == QMetaType::QString)
                m_accountNameTextField->setText(property.newValue.toString());
        break;
    }
}

void AccountMenuProfileCell::updateContents()
{
    const bool alive = BaseObject::isAlive(m_profile);
    m_accountNameTextField->setText(alive ? m_profile->name() : QString());
    const auto record = alive ? m_profile->profileImage() : nullptr;
    // A picture file never changes under its name, so a row shown again with the same one keeps
    // what it read.
    const QString pictureKey = record ? m_profile->id() + u'/' + record->imageUUID() : QString();
    if (pictureKey == m_pictureKey && !pictureKey.isEmpty())
        return;
    m_pictureKey = pictureKey;
    QImage picture;
    const QString file = record ? record->fileURL() : QString();
    if (!file.isEmpty() && QFileInfo::exists(file))
        picture = QImage(file);
    if (!picture.isNull() || !m_thumbnailView->tile().picture().isNull())
        m_thumbnailView->tile().setPicture(picture);
}

void AccountMenuProfileCell::setMouseInside(bool inside)
{
    HighlightingAccountMenuCellView::setMouseInside(inside);
    if (!showsHighlightOnMouseover())
        return;
    animate(m_settingsButtonFade, inside ? 1.0 : 0.0);
    animate(m_settingsBackgroundFade, inside ? 1.0 : 0.0);
}

void AccountMenuProfileCell::updateSettingsButtonHover(const QPoint& globalPosition)
{
    const bool over = m_settingsButton->geometry().contains(mapFromGlobal(globalPosition));
    animate(m_settingsBackgroundFade, over ? settingsHoverOpacity : 0.0);
    if (!over)
        setSettingsBackgroundColor(Qt::transparent);
    else
        setSettingsBackgroundColor(m_settingsButtonMouseDown ? mouseDownSettingsButtonColor : mouseHoverSettingsButtonColor);
}

void AccountMenuProfileCell::beginSettingsButtonPress()
{
    m_settingsButtonMouseDown = true;
    setSettingsBackgroundColor(mouseDownSettingsButtonColor);
}

void AccountMenuProfileCell::resetSettingsButtonBackground()
{
    m_settingsButtonMouseDown = false;
    setSettingsBackgroundColor(Qt::transparent);
}

void AccountMenuProfileCell::setSettingsBackgroundColor(const QColor& color)
{
    m_settingsBackgroundColor = color;
    update();
}

void AccountMenuProfileCell::setSettingsBackgroundOpacity(double opacity)
{
    m_settingsBackgroundOpacity = opacity;
    update();
}

void AccountMenuProfileCell::paintEvent(QPaintEvent* event)
{
    HighlightingAccountMenuCellView::paintEvent(event);
    if (m_settingsBackgroundOpacity <= 0 || m_settingsBackgroundColor.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_settingsBackgroundOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_settingsBackgroundColor);
    painter.drawRoundedRect(QRectF(m_settingsButton->geometry()).adjusted(-4, -4, 4, 4), 4, 4);
}

void AccountMenuProfileCell::resizeEvent(QResizeEvent*)
{
    m_actionButton->setGeometry(rect());
}

void AccountMenuProfileCell::mouseMoveEvent(QMouseEvent* event)
{
    updateSettingsButtonHover(event->globalPosition().toPoint());
}

void AccountMenuProfileCell::mouseReleaseEvent(QMouseEvent* event)
{
    updateSettingsButtonHover(event->globalPosition().toPoint());
    HighlightingAccountMenuCellView::mouseReleaseEvent(event);
}

} // namespace tessary
