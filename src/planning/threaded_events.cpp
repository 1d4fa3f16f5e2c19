/*
 * Cuts a long range of dates into pieces, runs FindEvents on each with a sky of its own, and
 * passes the rows to one callback in the order of the pieces. The pieces share the read-only
 * query, the list of starts and one series origin. A short range, or a single thread, goes
 * straight through one FindEvents call.
 */
#include "planning/threaded_events.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ordered_work.h"

namespace talven {

bool FindEventsOnThreads(const EventQuery& query, int threads,
                         const std::function<std::unique_ptr<SkySource>()>& newSky,
                         const std::function<bool(const SkyEvent&)>& found, double pieceDays, double firstPieceDays) {
  // The pieces' starts: short ones first, so that the first rows come out
  // at once, doubling up to pieceDays.
  std::vector<double> starts;
  // With the defaults the pieces start at days 0, 2, 6, 14, 30, 62, 126, 246 and so on. Both
  // lengths must be above zero, or t would never advance.
  for (double t = query.firstJulianDateUt, length = std::min(firstPieceDays, pieceDays); t < query.lastJulianDateUt;
       t += length, length = std::min(2 * length, pieceDays)) {
    starts.push_back(t);
  }
  const auto pieces = static_cast<std::int64_t>(starts.size());
  // An empty range ends here too, so the code below has at least one piece.
  if (threads <= 1 || query.lastJulianDateUt - query.firstJulianDateUt <= 2 * pieceDays) {
    const std::unique_ptr<SkySource> sky = newSky();
    bool going = true;
    FindEvents(query, *sky, [&](const SkyEvent& event) {
      // FindEvents cannot be stopped midway: after a refusal it runs to its end and its rows are
      // dropped.
      if (going) going = found(event);
    });
    return going;
  }
  // Piece k holds the rows from its start up to the next piece's start (the
  // last one up to the range's end, inclusive as FindEvents has it).
  const double origin = ScanSeriesOrigin(query);
  const auto startOf = [&](std::int64_t k) { return starts[static_cast<std::size_t>(k)]; };
  const auto newMaker = [&] {
    return [&, sky = newSky()](std::int64_t k, std::vector<SkyEvent>& piece) {
      piece.clear();
      const double from = startOf(k);
      const bool last = k + 1 == pieces;
      const double to = last ? query.lastJulianDateUt : startOf(k + 1);
      EventQuery part = query;
      part.seriesOriginJulianDateUt = origin;
      // The range's outer ends get no margin, just as in one search of the whole.
      part.firstJulianDateUt = k == 0 ? query.firstJulianDateUt : from - eventPieceMarginDays;
      part.lastJulianDateUt = last ? query.lastJulianDateUt : to + eventPieceMarginDays;
      FindEvents(part, *sky, [&](const SkyEvent& event) {
        // Half-open, so that a row on a boundary is kept once: piece 2 (days 6 to 14) is searched
        // from 5 to 15, and a row at exactly 14 is left to piece 3.
        if (event.julianDateUt >= from && (last || event.julianDateUt < to)) piece.push_back(event);
      });
    };
  };
  return platform::MakeInOrder<std::vector<SkyEvent>>(pieces, threads, newMaker,
                                                      [&](std::int64_t, const std::vector<SkyEvent>& piece) {
                                                        for (const SkyEvent& event : piece) {
                                                          if (!found(event)) return false;
                                                        }
                                                        return true;
                                                      });
}

}  // namespace talven
