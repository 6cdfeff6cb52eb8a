#include "Stepper.h"
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace tessary {

namespace {

QToolButton* makeArrow(Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setAutoRaise(true);
    button->setFixedSize(16, 11);
    return button;
}

} // namespace

Stepper::Stepper(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = makeArrow(Qt::UpArrow, this);
    m_down = makeArrow(Qt::DownArrow, this);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &Stepper::stepUp);
    connect(m_down, &QToolButton::clicked, this, &Stepper::stepDown);
}

void Stepper::stepUp()
{
    if (m_value < std::numeric_limits<int>::max())
        ++m_value;
    emit stepped();
}

void Stepper::stepDown()
{
    if (m_value > std::numeric_limits<int>::min())
        --m_value;
    emit stepped();
}

} // namespace tessary
