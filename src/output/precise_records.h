// `talven ephemeris --model precise`: the records of the precise model for
// one moment or a range, as CSV or JSON. Moments are counted in the
// Gregorian calendar, which the precise model reckons in. With a site, each
// record carries Saturn's and the Sun's altitudes there (planning/site_sky.h)
// after Saturn's own numbers.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "ephemeris/calendar.h"
#include "model/observer_site.h"
#include "output/column_writer.h"

namespace talven {

// Writes `count` records from `first`, `stepMinutes` apart. The note that
// the accuracy is not known outside 1900 to 2100 goes to err once; 0 when
// done, 1 when the output could not be written.
int WritePreciseRecords(std::int64_t first, std::int64_t count, std::int64_t stepMinutes, RecordFormat format,
                        std::ostream& out, std::ostream& err, const std::optional<ObserverSite>& site = std::nullopt);

}  // namespace talven
