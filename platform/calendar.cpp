/*
 * Packs the C library's local date fields into one decimal number; a failed clock or conversion
 * gives 0.
 */
#include "platform/calendar.h"

#include <ctime>

namespace platform {

CalendarDate localDateToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return 0;
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace platform
