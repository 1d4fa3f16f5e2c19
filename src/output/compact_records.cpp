/*
 * Writes the compact model's record and the moons' orbit longitudes as one row of values under
 * fixed column names. A constant table pairs a column name with a pointer to the record's member,
 * so the names handed over at construction and the values sent later come from the same list in
 * the same order. Values reach ColumnWriter by position alone, which is why building the columns
 * and writing a record have to walk the moment, the table and the moons alike.
 */
#include "output/compact_records.h"

#include <string>
#include <vector>

namespace talven {

namespace {

// A row sets one of the two member pointers and leaves the other null. Write tests `single` first
// and otherwise follows `twice`, so a row with both null would be dereferenced through a null
// member pointer.
struct Column {
  std::string_view name;
  float SaturnEphemeris::*single;
  double SaturnEphemeris::*twice;  // the double fields
};

// Every field of the record, in its order.
constexpr Column kColumns[] = {
    {"julianDate", nullptr, &SaturnEphemeris::julianDate},
    {"daysSinceEpoch", &SaturnEphemeris::daysSinceEpoch, nullptr},
    {"earthMeanAnomalyRad", &SaturnEphemeris::earthMeanAnomalyRad, nullptr},
    {"saturnMeanAnomalyRad", &SaturnEphemeris::saturnMeanAnomalyRad, nullptr},
    {"earthTrueAnomalyDeg", &SaturnEphemeris::earthTrueAnomalyDeg, nullptr},
    {"saturnTrueAnomalyDeg", &SaturnEphemeris::saturnTrueAnomalyDeg, nullptr},
    {"earthHelioLongitudeDeg", &SaturnEphemeris::earthHelioLongitudeDeg, nullptr},
    {"saturnHelioLongitudeDeg", &SaturnEphemeris::saturnHelioLongitudeDeg, nullptr},
    {"earthRadiusVectorAU", &SaturnEphemeris::earthRadiusVectorAU, nullptr},
    {"saturnRadiusVectorAU", &SaturnEphemeris::saturnRadiusVectorAU, nullptr},
    {"earthSaturnDistanceAU", &SaturnEphemeris::earthSaturnDistanceAU, nullptr},
    {"sunSaturnEarthAngleDeg", &SaturnEphemeris::sunSaturnEarthAngleDeg, nullptr},
    {"lightTimeCorrectedDays", &SaturnEphemeris::lightTimeCorrectedDays, nullptr},
    {"satelliteLongitudeOffsetDeg", &SaturnEphemeris::satelliteLongitudeOffsetDeg, nullptr},
    {"centralMeridianDeg", nullptr, &SaturnEphemeris::centralMeridianDeg},
    {"geocentricLongitudeDeg", &SaturnEphemeris::geocentricLongitudeDeg, nullptr},
    {"rightAscensionDeg", &SaturnEphemeris::rightAscensionDeg, nullptr},
    {"declinationDeg", &SaturnEphemeris::declinationDeg, nullptr},
    {"ringPoleCosine", &SaturnEphemeris::ringPoleCosine, nullptr},
    {"ringTiltEarthDeg", &SaturnEphemeris::ringTiltEarthDeg, nullptr},
    {"iapetusPoleCosine", &SaturnEphemeris::iapetusPoleCosine, nullptr},
    {"iapetusTiltEarthDeg", &SaturnEphemeris::iapetusTiltEarthDeg, nullptr},
    {"iapetusSkyRotationDeg", &SaturnEphemeris::iapetusSkyRotationDeg, nullptr},
    {"saturnAngularSizeArcsec", &SaturnEphemeris::saturnAngularSizeArcsec, nullptr},
};

// The empty group keeps a column in the record itself: no nested JSON object and no "group."
// before its CSV name.
std::vector<RecordColumn> Columns(const SatelliteCatalogue& catalogue) {
  std::vector<RecordColumn> columns = {{"ut", ""}};
  for (const Column& column : kColumns) columns.push_back({std::string(column.name), ""});
  // The catalogue is read from 1 to satelliteCount inclusive, here and in Write; different bounds
  // would put longitudes under the wrong moons.
  for (int i = 1; i <= satelliteCount; ++i) columns.push_back({catalogue[i].name, ""});
  return columns;
}

}  // namespace

// The names are fixed here, once. The catalogue given to Write later supplies longitudes only, so
// it has to list the moons in the same order.
CompactRecordWriter::CompactRecordWriter(std::ostream& out, RecordFormat format, const SatelliteCatalogue& catalogue)
    : writer_(out, format, Columns(catalogue)) {}

void CompactRecordWriter::Write(std::string_view moment, const SaturnEphemeris& e,
                                const SatelliteCatalogue& catalogue) {
  writer_.Text(moment);
  for (const Column& column : kColumns) {
    if (column.single) {
      // The float overload keeps the text short: 0.1f is written 0.1, where widening it to double
      // first would give 0.10000000149011612.
      writer_.Number(e.*column.single);
    } else {
      writer_.Number(e.*column.twice);
    }
  }
  for (int i = 1; i <= satelliteCount; ++i) writer_.Number(catalogue[i].orbitLongitudeDeg);
  writer_.EndRecord();
}

}  // namespace talven
