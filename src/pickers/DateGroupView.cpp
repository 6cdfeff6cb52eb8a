#include "DateGroupView.h"
#include "CalendarView.h"
#include "PickerCalendar.h"
#include "PickerFields.h"
#include "PickerTexts.h"
#include "Stepper.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessary {

namespace {

QToolButton* monthButton(Qt::ArrowType arrow, QLatin1StringView tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    return button;
}

} // namespace

DateGroupView::DateGroupView(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* time = new QHBoxLayout;
    time->setSpacing(3);
    m_hourField = PickerFields::makeField(this, true, 22);
    m_hourStepper = new Stepper(this);
    m_minuteField = PickerFields::makeField(this, true, 22);
    m_minuteStepper = new Stepper(this);
    m_ampmField = PickerFields::makeField(this, false, 26);
    m_ampmStepper = new Stepper(this);
    PickerFields::addFieldWithStepper(time, m_hourField, m_hourStepper);
    time->addWidget(new QLabel(QStringLiteral(":"), this));
    PickerFields::addFieldWithStepper(time, m_minuteField, m_minuteStepper);
    time->addSpacing(4);
    PickerFields::addFieldWithStepper(time, m_ampmField, m_ampmStepper);
    time->addStretch();
    m_now = new QPushButton(PickerTexts::now, this);
    m_now->setFocusPolicy(Qt::NoFocus);
    time->addWidget(m_now);
    layout->addLayout(time);

    auto* month = new QHBoxLayout;
    month->setSpacing(3);
    m_previousMonth = monthButton(Qt::LeftArrow, PickerTexts::previousMonth, this);
    m_monthPopup = new QComboBox(this);
    m_monthPopup->setFocusPolicy(Qt::NoFocus);
    m_yearField = PickerFields::makeField(this, false, 36);
    m_yearStepper = new Stepper(this);
    m_nextMonth = monthButton(Qt::RightArrow, PickerTexts::nextMonth, this);
    month->addWidget(m_previousMonth);
    month->addWidget(m_monthPopup, 1);
    PickerFields::addFieldWithStepper(month, m_yearField, m_yearStepper);
    month->addWidget(m_nextMonth);
    layout->addLayout(month);

    m_calendar = new CalendarView(QSize(200, 198), this);
    layout->addWidget(m_calendar);
    layout->addStretch();
}

void DateGroupView::setMonthNames(const QStringList& names)
{
    m_monthPopup->clear();
    m_monthPopup->addItems(names);
}

void DateGroupView::showDate(const PickerCalendar& calendar, Date date)
{
    const auto parts = calendar.components(date).value_or(PickerCalendar::Components{});
    const int hour = parts.hour;
    int shownHour = hour >= 12 ? hour - 12 : hour;
    if (shownHour == 0)
        shownHour = 12;
    PickerFields::setNumber(m_hourField, shownHour);
    m_hourStepper->setValue(hour);
    PickerFields::setTwoDigitNumber(m_minuteField, parts.minute);
    m_minuteStepper->setValue(parts.minute);
    // The hour is always shown in the 12-hour form, whatever the locale.
    m_ampmField->setText(hour >= 12 ? PickerTexts::pm : PickerTexts::am);

    m_yearStepper->setValue(parts.year);
    PickerFields::setNumber(m_yearField, parts.year);
    m_monthPopup->setCurrentIndex(parts.month - 1);

    m_calendar->setDate(date);
    m_calendar->update();
}

} // namespace tessary
