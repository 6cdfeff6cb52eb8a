#pragma once
#include "platform/Date.h"
#include <QString>
#include <utility>

namespace tessary {

// The object of "timerStartedNotification": the start date and the job item's id, in this order.
using TimerStart = std::pair<Date, QString>;

} // namespace tessary
