#include "output/precise_records.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "platform/ordered_work.h"

namespace talven {
namespace {

using Field = double PreciseEphemeris::*;
struct Column {
  std::string_view name;
  Field field;
};
// The record's numbers about Saturn, in their order, after ut.
constexpr Column kSaturnColumns[] = {
    {"deltaTSeconds", &PreciseEphemeris::deltaTSeconds},
    {"julianDate", &PreciseEphemeris::julianDateUt},
    {"rightAscensionDeg", &PreciseEphemeris::rightAscensionDeg},
    {"declinationDeg", &PreciseEphemeris::declinationDeg},
    {"earthSaturnDistanceAU", &PreciseEphemeris::earthSaturnDistanceAU},
    {"lightTimeMinutes", &PreciseEphemeris::lightTimeMinutes},
    {"sunSaturnEarthAngleDeg", &PreciseEphemeris::sunSaturnEarthAngleDeg},
    {"ringTiltEarthDeg", &PreciseEphemeris::ringTiltEarthDeg},
    {"ringTiltSunDeg", &PreciseEphemeris::ringTiltSunDeg},
    {"poleAngleDeg", &PreciseEphemeris::poleAngleDeg},
    {"centralMeridianDeg", &PreciseEphemeris::centralMeridianDeg},
    {"saturnAngularSizeArcsec", &PreciseEphemeris::saturnAngularSizeArcsec},
    {"saturnMagnitude", &PreciseEphemeris::saturnMagnitude},
};
using MoonField = double PreciseMoon::*;
struct MoonColumn {
  std::string_view name;
  MoonField field;
};
constexpr MoonColumn kMoonColumns[] = {
    {"eastRadii", &PreciseMoon::eastRadii},   {"northRadii", &PreciseMoon::northRadii},
    {"towardEarthRadii", &PreciseMoon::towardEarthRadii}, {"eastArcsec", &PreciseMoon::eastArcsec},
    {"northArcsec", &PreciseMoon::northArcsec},
    // Infinite (JSON null) in the umbra.
    {"magnitude", &PreciseMoon::magnitude},
};
using MoonFlag = bool PreciseMoon::*;
struct FlagColumn {
  std::string_view name;
  MoonFlag flag;
};
constexpr FlagColumn kFlagColumns[] = {
    {"transiting", &PreciseMoon::transiting},
    {"occulted", &PreciseMoon::occulted},
    {"eclipsed", &PreciseMoon::eclipsed},
    {"shadowOnGlobe", &PreciseMoon::shadowOnGlobe},
};

std::vector<RecordColumn> Columns() {
  std::vector<RecordColumn> columns = {{"ut", ""}};
  for (const Column& c : kSaturnColumns) columns.push_back({std::string(c.name), ""});
  for (int m = 0; m < preciseMoonCount; ++m) {
    const std::string moon(PreciseMoonName(m));
    for (const MoonColumn& c : kMoonColumns) columns.push_back({std::string(c.name), moon});
    for (const FlagColumn& c : kFlagColumns) columns.push_back({std::string(c.name), moon});
  }
  return columns;
}

void Write(ColumnWriter& writer, std::string_view moment, const PreciseEphemeris& e) {
  writer.Text(moment);
  for (const Column& c : kSaturnColumns) writer.Number(e.*c.field);
  for (const PreciseMoon& moon : e.moons) {
    for (const MoonColumn& c : kMoonColumns) writer.Number(moon.*c.field);
    for (const FlagColumn& c : kFlagColumns) writer.Flag(moon.*c.flag);
  }
  writer.EndRecord();
}

// Records in pieces of whole windows of the series (at least 256 moments,
// 360 at 1-minute steps), so that each piece, computed by a series of its
// own from its first moment, holds the records one series through the
// whole range gives.
std::int64_t PieceMoments(double stepDays) {
  const std::int64_t window = PreciseEphemerisSeries::WindowSteps(stepDays);
  return window * ((256 + window - 1) / window);
}

// More threads than this write no faster: the writing itself takes over.
constexpr int kMostThreads = 8;

struct Piece {
  // Its records' text, in room kept from one piece to the next.
  std::unique_ptr<ColumnWriter> records;
  std::int64_t count = 0;
  // The first of its moments outside the well-covered years.
  std::optional<std::int64_t> firstUnknown;
};

}  // namespace

int WritePreciseRecords(std::int64_t first, std::int64_t count, std::int64_t stepMinutes, RecordFormat format,
                        std::ostream& out, std::ostream& err) {
  // The moons' fields are an object each in JSON, under "moons".
  ColumnWriter writer(out, format, Columns(), "moons");
  auto noteOnce = [&, noted = false](std::int64_t minute) mutable {
    if (noted) return;
    err << "talven ephemeris: the precise model's accuracy is not known before 1900 or after 2100 ("
        << GregorianMinuteText(minute) << ")\n";
    noted = true;
  };
  const auto failed = [&] {
    err << "talven ephemeris: the output could not be written\n";
    return 1;
  };

  // One moment is computed alone.
  if (count == 1) {
    const PreciseEphemeris e = ComputePreciseEphemeris(GregorianMinuteJulianDate(first));
    if (PreciseAccuracyUnknown(e.julianDateUt)) noteOnce(first);
    Write(writer, GregorianMinuteText(first), e);
    return writer.Finish() ? 0 : failed();
  }

  // A range by the series, within 1e-6 radii of each moment alone, its
  // pieces computed and formatted on several threads and written in order.
  const double firstJulianDateUt = GregorianMinuteJulianDate(first);
  const double stepDays = static_cast<double>(stepMinutes) / static_cast<double>(kMinutesPerDay);
  const std::int64_t pieceMoments = PieceMoments(stepDays);
  const std::int64_t pieces = (count + pieceMoments - 1) / pieceMoments;
  // The planets' granules outside the tables, fitted once for all the
  // threads; each thread's series reads them through a view of its own.
  PlanetSegments planets;
  struct Series {
    Series(PlanetSegments& store, double firstJulianDateUt, double stepDays)
        : view(store), series(firstJulianDateUt, stepDays, view) {}
    PlanetSegments view;
    PreciseEphemerisSeries series;
  };
  const auto newMaker = [&] {
    return [&, own = std::make_unique<Series>(planets, firstJulianDateUt, stepDays),
            next = std::int64_t{0}](std::int64_t index, Piece& piece) mutable {
      PreciseEphemerisSeries& series = own->series;
      const std::int64_t from = index * pieceMoments;
      if (from != next) series.SkipTo(from);
      next = std::min(count, from + pieceMoments);
      if (!piece.records) {
        piece.records = std::make_unique<ColumnWriter>(ColumnWriter::RecordsOnly{}, format, Columns(), "moons");
      }
      piece.records->Restart(from);
      piece.count = next - from;
      piece.firstUnknown.reset();
      for (std::int64_t k = from; k < next; ++k) {
        const PreciseEphemeris& e = series.Next();
        const std::int64_t minute = first + k * stepMinutes;
        if (!piece.firstUnknown && PreciseAccuracyUnknown(e.julianDateUt)) piece.firstUnknown = minute;
        Write(*piece.records, GregorianMinuteText(minute), e);
      }
    };
  };
  // Outside the tables, the granules are fitted ahead of the pieces on two
  // threads more, the Earth's and the Sun's on one and Saturn's on the
  // other, each fitted once whoever asks first (inside them these walk the
  // range's few granules and fit nothing).
  std::atomic<bool> done{false};
  const auto ttOf = [&](std::int64_t k) {
    const double ut = firstJulianDateUt + static_cast<double>(k) * stepDays;
    return ut + DeltaTSeconds(ut) / 86400.0;
  };
  const auto fitAhead = [&](PlanetSegments::Body body) {
    // The series reads the planets up to a window past the last moment.
    const std::int64_t read = count + PreciseEphemerisSeries::WindowSteps(stepDays);
    return std::thread([&, body, read] { PlanetSegments(planets).FitAhead(body, read, stepDays, ttOf, done); });
  };
  std::thread earthAhead = fitAhead(PlanetSegments::Body::EarthAndSun);
  std::thread saturnAhead = fitAhead(PlanetSegments::Body::Saturn);
  const int threads = std::min(kMostThreads, platform::AvailableThreads());
  const bool whole = platform::MakeInOrder<Piece>(pieces, threads, newMaker, [&](std::int64_t, const Piece& piece) {
    if (piece.firstUnknown) noteOnce(*piece.firstUnknown);
    writer.Records(piece.records->Kept(), piece.count);
    return static_cast<bool>(out);
  });
  done = true;
  earthAhead.join();
  saturnAhead.join();
  return whole && writer.Finish() ? 0 : failed();
}

}  // namespace talven
