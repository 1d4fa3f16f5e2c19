// `talven ephemeris`'s records of the compact model: every field of the
// ephemeris record and each moon's orbit longitude, after the moment.
#pragma once

#include <iosfwd>
#include <string_view>

#include "model/program_state.h"
#include "output/column_writer.h"

namespace talven {

class CompactRecordWriter {
 public:
  // The moons' columns are named as the catalogue names them.
  CompactRecordWriter(std::ostream& out, RecordFormat format, const SatelliteCatalogue& catalogue);

  void Write(std::string_view moment, const SaturnEphemeris& e, const SatelliteCatalogue& catalogue);

  // False when the output could not be written.
  bool Finish() { return writer_.Finish(); }

 private:
  ColumnWriter writer_;
};

}  // namespace talven
