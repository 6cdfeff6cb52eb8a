#include "TypedEntry.h"
#include "platform/Clock.h"
#include <QKeyEvent>
#include <algorithm>
#include <limits>

namespace tessary {

namespace TypedEntry {

Command command(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Command::close;
    case Qt::Key_Tab:
        return event.modifiers().testFlag(Qt::ShiftModifier) ? Command::previous : Command::next;
    case Qt::Key_Backtab:
    case Qt::Key_Left:
        return Command::previous;
    case Qt::Key_Right:
        return Command::next;
    case Qt::Key_Down:
        return Command::decrement;
    case Qt::Key_Up:
        return Command::increment;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return Command::clear;
    default:
        return Command::character;
    }
}

std::optional<QChar> character(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    return text.front();
}

std::optional<int> digit(QChar character)
{
    const int value = character.digitValue();
    if (value < 0 || value > 9)
        return std::nullopt;
    return value;
}

int64_t hours(int64_t current, int digit, bool continued)
{
    if (!continued)
        return digit;
    constexpr int64_t largest = (std::numeric_limits<int64_t>::max() - 9) / 10;
    return std::clamp(current, -largest, largest) * 10 + digit;
}

int64_t rolledPart(int64_t current, int digit) { return std::min<int64_t>((current % 10) * 10, 50) + digit; }

int64_t part(int64_t current, int digit, bool continued) { return continued ? rolledPart(current, digit) : digit; }

} // namespace TypedEntry

void OneSecondWindow::restart() { m_deadline = Clock::now().addingSeconds(1.0); }

bool OneSecondWindow::isOpen() const { return m_deadline && Clock::now() < *m_deadline; }

} // namespace tessary
