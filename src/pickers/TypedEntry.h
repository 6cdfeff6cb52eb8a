#pragma once
#include "platform/Date.h"
#include <QString>
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace tessary {

// The keyboard scheme that the date and the duration picker share.
namespace TypedEntry {

enum class Command { close, next, previous, decrement, increment, clear, character };

// Return and keypad Enter close, Tab and the right arrow go on, Shift-Tab and the left arrow go
// back, the up and down arrows step, Backspace and Delete clear; anything else is a character.
Command command(const QKeyEvent& event);
// The first character typed, when there is one.
std::optional<QChar> character(const QKeyEvent& event);
// 0 to 9 for a decimal digit, else none.
std::optional<int> digit(QChar character);

// Hours: a continued entry appends the digit, a new one starts with it.
int64_t hours(int64_t current, int digit, bool continued);
// Minutes or seconds: the last digit moves to the tens, counting at most 5, and the typed digit
// becomes the units, so the part stays below 60.
int64_t rolledPart(int64_t current, int digit);
// As rolledPart for a continued entry; a new entry is the digit alone.
int64_t part(int64_t current, int digit, bool continued);

} // namespace TypedEntry

// The one second within which a typed number may be continued. It is open until a second after
// restart() on the program's clock, or until end(); tests move the clock instead of waiting.
class OneSecondWindow {
public:
    void restart();
    void end() { m_deadline.reset(); }
    bool isOpen() const;

private:
    std::optional<Date> m_deadline;
};

} // namespace tessary
