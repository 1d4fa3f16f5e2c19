#include "output/precise_records.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

#include "ephemeris/precise/precise_ephemeris.h"
#include "output/record_block.h"

namespace talven {
namespace {

constexpr int kDoubleDigits = 17;
// Room for one record beyond the flush size: 52 numbers of at most 24
// characters, 32 flags and the names.
constexpr std::size_t kRecordRoom = 16384;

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

// Writes the records into one large block of characters, flushed when it is
// full; the separators and names before each value are built once.
class PreciseRecordWriter {
 public:
  PreciseRecordWriter(std::ostream& out, bool json) : block_(out, kRecordRoom), json_(json) {
    std::string header = "ut";
    for (const Column& c : kSaturnColumns) {
      prefixes_.push_back(json_ ? ",\"" + std::string(c.name) + "\":" : ",");
      (header += ',') += c.name;
    }
    for (int m = 0; m < preciseMoonCount; ++m) {
      const std::string moon(PreciseMoonName(m));
      bool firstOfMoon = true;
      const auto Add = [&](std::string_view name) {
        if (json_) {
          prefixes_.push_back((firstOfMoon ? (m == 0 ? ",\"moons\":{\"" : "},\"") + moon + "\":{\"" : std::string(",\"")) +
                              std::string(name) + "\":");
        } else {
          prefixes_.push_back(",");
        }
        firstOfMoon = false;
        ((header += ',') += moon + '.') += name;
      };
      for (const MoonColumn& c : kMoonColumns) Add(c.name);
      for (const FlagColumn& c : kFlagColumns) Add(c.name);
    }
    if (json_) {
      Append("[");
    } else {
      header += '\n';
      Append(header);
    }
  }

  void Write(std::string_view moment, const PreciseEphemeris& e) {
    if (json_) {
      Append(records_ == 0 ? "\n{\"ut\":\"" : ",\n{\"ut\":\"");
      Append(moment);
      Append("\"");
    } else {
      Append(moment);
    }
    std::size_t p = 0;
    for (const Column& c : kSaturnColumns) {
      Append(prefixes_[p++]);
      Number(e.*c.field);
    }
    for (const PreciseMoon& moon : e.moons) {
      for (const MoonColumn& c : kMoonColumns) {
        Append(prefixes_[p++]);
        Number(moon.*c.field);
      }
      for (const FlagColumn& c : kFlagColumns) {
        Append(prefixes_[p++]);
        const bool on = moon.*c.flag;
        Append(json_ ? (on ? "true" : "false") : (on ? "1" : "0"));
      }
    }
    Append(json_ ? "}}}" : "\n");
    ++records_;
    block_.EndRecord();
  }

  bool Finish() {
    if (json_) Append("\n]\n");
    return block_.Finish();
  }

 private:
  void Append(std::string_view text) { block_.Append(text); }

  void Number(double value) {
    // JSON has no NaN or infinity.
    if (json_ && !std::isfinite(value)) {
      Append("null");
      return;
    }
    block_.Number(value, kDoubleDigits);
  }

  RecordBlock block_;
  bool json_;
  std::vector<std::string> prefixes_;
  std::int64_t records_ = 0;
};

}  // namespace

int WritePreciseRecords(std::int64_t first, std::int64_t count, std::int64_t stepMinutes, bool json,
                        std::ostream& out, std::ostream& err) {
  PreciseRecordWriter writer(out, json);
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
    writer.Write(GregorianMinuteText(minute), e);
  }
  if (!writer.Finish()) {
    err << "talven ephemeris: the output could not be written\n";
    return 1;
  }
  return 0;
}

}  // namespace talven
