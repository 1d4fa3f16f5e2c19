#include "output/precise_records.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ephemeris/precise/precise_ephemeris.h"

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

}  // namespace

int WritePreciseRecords(std::int64_t first, std::int64_t count, std::int64_t stepMinutes, RecordFormat format,
                        std::ostream& out, std::ostream& err) {
  // The moons' fields are an object each in JSON, under "moons".
  ColumnWriter writer(out, format, Columns(), "moons");
  // One moment is computed alone; a range by the series, within 1e-6 radii
  // of that.
  PreciseEphemerisSeries series(GregorianMinuteJulianDate(first),
                                static_cast<double>(stepMinutes) / static_cast<double>(kMinutesPerDay));
  PreciseEphemeris alone;
  if (count == 1) alone = ComputePreciseEphemeris(GregorianMinuteJulianDate(first));
  bool noted = false;
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t minute = first + k * stepMinutes;
    const PreciseEphemeris& e = count == 1 ? alone : series.Next();
    if (!noted && PreciseAccuracyUnknown(e.julianDateUt)) {
      err << "talven ephemeris: the precise model's accuracy is not known before 1900 or after 2100 ("
          << GregorianMinuteText(minute) << ")\n";
      noted = true;
    }
    Write(writer, GregorianMinuteText(minute), e);
  }
  if (!writer.Finish()) {
    err << "talven ephemeris: the output could not be written\n";
    return 1;
  }
  return 0;
}

}  // namespace talven
