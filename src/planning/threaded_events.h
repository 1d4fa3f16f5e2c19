// The event search of a long range on several threads: the range cut into
// pieces, each searched alone with a margin either side and kept to its own
// stretch, the pieces' rows handed on in order as they come. The scans'
// moments lie on one grid whatever the range (ScanGridMoment), so that a
// piece lists for its stretch the very rows one search of the whole range
// lists there; the margins hold what a piece's scan needs from before and
// after its stretch (a mutual event's whole pass, a partial contact's
// closest approach).
#pragma once

#include <functional>
#include <memory>

#include "planning/sky_events.h"

namespace talven {

// The pieces' stretch and the margin searched beyond it either side, days.
// A mutual event's pass (the steps its pair is followed) and a partial
// event's closest approach lie well within the margin; a piece of four
// months keeps the margins' share of the work to a few per cent and what is
// held, some threads' pieces, to a few MB.
inline constexpr double eventPieceDays = 120;
inline constexpr double eventPieceMarginDays = 1;
// The first piece's: searched in a few milliseconds.
inline constexpr double eventFirstPieceDays = 2;

// FindEvents on `threads` threads, each with its own sky from newSky; a
// range of no more than two pieces, or one thread, is searched as one. The
// first pieces are short (firstPieceDays, then twice as long each up to
// pieceDays), so that the first rows come out within milliseconds.
// Stops (and returns false) once `found` returns false.
bool FindEventsOnThreads(const EventQuery& query, int threads,
                         const std::function<std::unique_ptr<SkySource>()>& newSky,
                         const std::function<bool(const SkyEvent&)>& found, double pieceDays = eventPieceDays,
                         double firstPieceDays = eventFirstPieceDays);

}  // namespace talven
