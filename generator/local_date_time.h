#pragma once
// Date-time values of the layout: the text form yyyy-mm-ddThh:mm:ss read by TextoAFechaHora and
// written into the document, and the local "now" used for an empty document date.
#include "common/clock.h"

#include <string>
#include <string_view>

namespace fe::generator {

// A validated local date and time, no zone, whole seconds: the clock's own form.
using LocalDateTime = fe::LocalDateTime;

// Reads year (characters 1-4), month (6-7), day (9-10), hour (12-13), minute (15-16) and second
// (18-19); the separators at 5, 8, 11, 14 and 17 are not looked at. Year, month and day must be
// integers (EConvertError "'%s' is not a valid integer value"); a time piece that is empty or not
// an integer counts as 0. An impossible date or time fails with EConvertError.
LocalDateTime TextoAFechaHora(std::string_view text);

// Builds a date-time, or fails with EConvertError naming the impossible value.
LocalDateTime makeLocalDateTime(int year, int month, int day, int hour, int minute, int second);

// yyyy-mm-ddThh:mm:ss on the 24-hour clock.
std::string formatLocalDateTime(const LocalDateTime& value);

// The current local date and time, as the clock (common/clock.h) gives it.
LocalDateTime currentLocalDateTime();

}  // namespace fe::generator
