// The local calendar date, read from the system clock: the only place the play-time budget's
// "today" comes from in a real run (tests pass their own).
#pragma once

#include "app/play_budget.h"

namespace platform {

// Today in the local time zone as YYYYMMDD; 0 when the clock cannot be read.
CalendarDate localDateToday();

}  // namespace platform
