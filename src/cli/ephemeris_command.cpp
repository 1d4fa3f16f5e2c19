// `talven ephemeris`: the ephemeris for one moment or a range of moments, as
// CSV or JSON, for planning a night at the eyepiece or feeding another tool.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "ephemeris/observation_clock.h"
#include "ephemeris/saturn_ephemeris.h"
#include "platform/host.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "shell/moment.h"
#include "output/precise_records.h"
#include "output/record_block.h"
#include "model/program_state.h"

namespace talven {

namespace {

// A longer range is almost surely a mistake in --to or --step.
constexpr std::int64_t kMaxMoments = 1'000'000;
constexpr std::int64_t kMinutesPerDay = 1440;
// Significant digits that read back to the same value.
constexpr int kFloatDigits = 9;
constexpr int kDoubleDigits = 17;

enum class Format { Csv, Json };

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days and minutes counted in the program's own calendar (every fourth year
// a leap year, no century rule) from 1 January of year 0, so that a range
// steps through exactly the dates the date dialog accepts.
std::int64_t DaysBeforeYear(std::int64_t year) { return 365 * year + FloorDiv(year + 3, 4); }

std::int64_t YearLength(std::int64_t year) { return FloorDiv(year, 4) * 4 == year ? 366 : 365; }

std::int64_t DayIndex(std::int64_t year, std::int64_t month, std::int64_t day) {
  std::int64_t days = DaysBeforeYear(year);
  for (std::int64_t m = 1; m < month; ++m) {
    days += static_cast<std::int64_t>(MonthLength(static_cast<float>(m), static_cast<float>(year)));
  }
  return days + day - 1;
}

std::int64_t MinuteIndex(const UniversalMoment& m) {
  return DayIndex(static_cast<std::int64_t>(m.year), static_cast<std::int64_t>(m.month),
                  static_cast<std::int64_t>(m.day)) *
             kMinutesPerDay +
         static_cast<std::int64_t>(m.hour) * 60 + static_cast<std::int64_t>(m.minute);
}

UniversalMoment MomentAt(std::int64_t minuteIndex) {
  std::int64_t day = FloorDiv(minuteIndex, kMinutesPerDay);
  const std::int64_t minuteOfDay = minuteIndex - day * kMinutesPerDay;
  std::int64_t year = FloorDiv(day, 1461) * 4;
  day -= DaysBeforeYear(year);
  while (day >= YearLength(year)) day -= YearLength(year++);
  std::int64_t month = 1;
  for (;;) {
    const auto length =
        static_cast<std::int64_t>(MonthLength(static_cast<float>(month), static_cast<float>(year)));
    if (day < length) break;
    day -= length;
    ++month;
  }
  return UniversalMoment{static_cast<float>(year), static_cast<float>(month), static_cast<float>(day + 1),
                         static_cast<float>(minuteOfDay / 60), static_cast<float>(minuteOfDay % 60)};
}

// The clock's universal moment to the nearest minute. A fractional offset
// leaves a fraction in utHour (5.5 hours after 20:10 is utHour 1.5, minute
// 10, that is 01:40), and a residue of single-precision rounding in it
// reads as the whole minute it stands for.
std::optional<UniversalMoment> ClockMoment(const ObservationClock& clock) {
  for (float field : {clock.utYear, clock.utMonth, clock.utDay, clock.utHour, clock.minute}) {
    if (!std::isfinite(field) || std::fabs(field) > 1e7f) return std::nullopt;
  }
  const std::int64_t day = DayIndex(static_cast<std::int64_t>(clock.utYear), static_cast<std::int64_t>(clock.utMonth),
                                    static_cast<std::int64_t>(clock.utDay));
  return MomentAt(day * kMinutesPerDay +
                  std::llround(static_cast<double>(clock.utHour) * 60 + static_cast<double>(clock.minute)));
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
  const auto length = static_cast<int>(end - digits);
  if (value < 0) out += '-';
  for (int i = length; i < width; ++i) out += '0';
  out.append(digits, end);
}

std::string MomentText(const UniversalMoment& m) {
  std::string text;
  AppendPadded(text, static_cast<std::int64_t>(m.year), 4);
  text += '-';
  AppendPadded(text, static_cast<std::int64_t>(m.month), 2);
  text += '-';
  AppendPadded(text, static_cast<std::int64_t>(m.day), 2);
  text += ' ';
  AppendPadded(text, static_cast<std::int64_t>(m.hour), 2);
  text += ':';
  AppendPadded(text, static_cast<std::int64_t>(m.minute), 2);
  return text;
}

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

constexpr std::string_view kMomentColumn = "ut";

// Writes the records into one large block of characters, flushed when it is
// full.
class RecordWriter {
 public:
  RecordWriter(std::ostream& out, Format format, const SatelliteCatalogue& catalogue)
      : block_(out, kRecordRoom), format_(format) {
    // The separators and names before each value, built once.
    const std::string_view separator = format_ == Format::Csv ? "," : ",\"";
    const std::string_view nameEnd = format_ == Format::Csv ? "" : "\":";
    for (const Column& column : kColumns) {
      prefixes_.push_back(std::string(separator) + (format_ == Format::Json ? std::string(column.name) : "") +
                          std::string(nameEnd));
    }
    for (int i = 1; i <= satelliteCount; ++i) {
      prefixes_.push_back(std::string(separator) + (format_ == Format::Json ? catalogue[i].name : "") +
                          std::string(nameEnd));
    }
    if (format_ == Format::Csv) {
      std::string header(kMomentColumn);
      for (const Column& column : kColumns) (header += ',') += column.name;
      for (int i = 1; i <= satelliteCount; ++i) (header += ',') += catalogue[i].name;
      header += '\n';
      Append(header);
    } else {
      Append("[");
    }
  }

  void Write(std::string_view moment, const SaturnEphemeris& e, const SatelliteCatalogue& catalogue) {
    if (format_ == Format::Csv) {
      Append(moment);
    } else {
      Append(records_ == 0 ? "\n{\"" : ",\n{\"");
      Append(kMomentColumn);
      Append("\":\"");
      Append(moment);
      Append("\"");
    }
    std::size_t p = 0;
    for (const Column& column : kColumns) {
      Append(prefixes_[p]);
      if (column.single) {
        Number(p, e.*column.single, kFloatDigits);
      } else {
        Number(p, e.*column.twice, kDoubleDigits);
      }
      ++p;
    }
    for (int i = 1; i <= satelliteCount; ++i) {
      Append(prefixes_[p]);
      Number(p, catalogue[i].orbitLongitudeDeg, kFloatDigits);
      ++p;
    }
    Append(format_ == Format::Csv ? "\n" : "}");
    ++records_;
    block_.EndRecord();
  }

  // False when the output could not be written.
  bool Finish() {
    if (format_ == Format::Json) Append("\n]\n");
    return block_.Finish();
  }

 private:
  // Room for one record beyond the flush size: 33 numbers of at most 24
  // characters with their names.
  static constexpr std::size_t kRecordRoom = 8192;

  void Append(std::string_view text) { block_.Append(text); }

  // The value of column `index`, in the column's last text when the value
  // has not changed since the last record: from one minute to the next, a
  // third of the single-precision values stay the same.
  template <typename Value>
  void Number(std::size_t index, Value value, int digits) {
    // JSON has no NaN or infinity.
    if (format_ == Format::Json && !std::isfinite(value)) {
      Append("null");
      return;
    }
    LastText& last = lastTexts_[index];
    const auto bits = static_cast<std::uint64_t>(std::bit_cast<UnsignedOfSize<Value>>(value));
    if (!last.valid || last.bits != bits) {
      const auto [end, ec] = std::to_chars(last.text, last.text + sizeof last.text, value,
                                           std::chars_format::general, digits);
      last.length = static_cast<std::size_t>(end - last.text);
      last.bits = bits;
      last.valid = true;
    }
    Append(std::string_view(last.text, last.length));
  }

  template <typename Value>
  using UnsignedOfSize = std::conditional_t<sizeof(Value) == 4, std::uint32_t, std::uint64_t>;

  struct LastText {
    bool valid = false;
    std::uint64_t bits = 0;
    std::size_t length = 0;
    char text[32];  // "-2.2250738585072014e-308" is the longest
  };

  RecordBlock block_;
  Format format_;
  std::vector<std::string> prefixes_;
  std::array<LastText, std::size(kColumns) + satelliteCount> lastTexts_{};
  std::int64_t records_ = 0;
};

struct Options {
  std::optional<std::string> ut, to, step, offset, format, model;
};

// A whole number of minutes greater than 0.
std::optional<std::int64_t> ParseStep(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

int Complain(std::ostream& err, const std::string& problem) {
  err << "talven ephemeris: " << problem << "\n";
  return 2;
}

// The precise model counts its moments in the Gregorian calendar: a date
// the program's own calendar allows but the Gregorian does not (2100-02-29)
// is refused rather than moved.
std::optional<std::int64_t> PreciseMinute(std::string_view option, const UniversalMoment& moment,
                                          std::string& complaint) {
  const std::optional<std::int64_t> minute = GregorianMinute(moment);
  if (!minute) {
    complaint = std::string(option) + " " + Quoted(MomentText(moment)) +
                " is not a date of the Gregorian calendar, which the precise model reckons in";
  }
  return minute;
}

int RunPrecise(const std::optional<UniversalMoment>& start, const std::optional<UniversalMoment>& end,
               std::int64_t step, bool json, std::ostream& out, std::ostream& err) {
  if (!start) return Complain(err, "the computer's clock gives no date and time");
  std::string complaint;
  const std::optional<std::int64_t> first = PreciseMinute("--ut", *start, complaint);
  if (!first) return Complain(err, complaint);
  std::int64_t count = 1;
  if (end) {
    const std::optional<std::int64_t> last = PreciseMinute("--to", *end, complaint);
    if (!last) return Complain(err, complaint);
    if (*last < *first) return Complain(err, "--to " + MomentText(*end) + " lies before the start " + MomentText(*start));
    count = (*last - *first) / step + 1;
    if (count > kMaxMoments) {
      return Complain(err, "the range holds " + std::to_string(count) + " moments; at most " +
                               std::to_string(kMaxMoments) + " are allowed (a longer --step makes fewer)");
    }
  }
  return WritePreciseRecords(*first, count, step, json, out, err);
}

struct EphemerisRequest {
  std::optional<UniversalMoment> start;
  std::optional<UniversalMoment> end;
  std::optional<std::int64_t> step;
  std::optional<float> offsetOption;
  Format format = Format::Csv;
  SkyModel model = SkyModel::Classic;
};

// Every argument is checked before anything is printed, so that a bad one
// leaves stdout empty.
std::optional<EphemerisRequest> ParseEphemerisArguments(Arguments args, std::string& complaint) {
  Options options;
  const CommandOption known[] = {{"--ut", &options.ut}, {"--to", &options.to}, {"--step", &options.step},
                                 {"--offset", &options.offset}, {"--format", &options.format},
                                 {"--model", &options.model}};
  complaint = SortArguments(args, known);
  if (!complaint.empty()) return std::nullopt;

  EphemerisRequest request;
  if (options.ut && !(request.start = ParseMomentOption("--ut", *options.ut, complaint))) return std::nullopt;
  if (options.to && !(request.end = ParseMomentOption("--to", *options.to, complaint))) return std::nullopt;
  if (options.step) {
    request.step = ParseStep(*options.step);
    if (!request.step) {
      complaint = "--step " + Quoted(*options.step) + " is not a whole number of minutes above 0";
      return std::nullopt;
    }
  }
  if (request.end && !request.step) complaint = "--to needs --step MINUTES";
  if (request.step && !request.end) complaint = "--step needs --to \"YYYY-MM-DD HH:MM\"";
  if (!complaint.empty()) return std::nullopt;
  if (options.offset && !(request.offsetOption = ParseOffsetOption(*options.offset, complaint))) return std::nullopt;
  if (options.format) {
    if (*options.format == "json") {
      request.format = Format::Json;
    } else if (*options.format != "csv") {
      complaint = "--format " + Quoted(*options.format) + " is neither csv nor json";
      return std::nullopt;
    }
  }
  if (options.model) {
    const std::optional<SkyModel> chosen = ParseModelOption(*options.model, complaint);
    if (!chosen) return std::nullopt;
    request.model = *chosen;
  }
  return request;
}

}  // namespace

std::string CheckEphemerisArguments(Arguments args) {
  std::string complaint;
  ParseEphemerisArguments(args, complaint);
  return complaint;
}

int RunEphemerisCommand(Arguments args, std::ostream& out, std::ostream& err) {
  std::string complaint;
  std::optional<EphemerisRequest> request = ParseEphemerisArguments(args, complaint);
  if (!request) return Complain(err, complaint);
  std::optional<UniversalMoment>& start = request->start;
  const std::optional<UniversalMoment>& end = request->end;
  const std::optional<std::int64_t>& step = request->step;
  const std::optional<float>& offsetOption = request->offsetOption;
  const Format format = request->format;
  const SkyModel model = request->model;

  ProgramState state;
  FillProgramState(state);
  state.clock.hoursToUniversal = ResolveHoursToUniversal(offsetOption, ".");

  // Without --ut the moment is the computer's clock now, read as the
  // program reads it.
  if (!start) {
    ReadSystemClock(state.clock, platform::ReadLocalClock());
    if (end) {
      start = ClockMoment(state.clock);
      if (!start) return Complain(err, "the computer's clock gives no date and time");
    }
  }

  if (model == SkyModel::Precise) {
    return RunPrecise(start ? start : ClockMoment(state.clock), end, step.value_or(1), format == Format::Json, out,
                      err);
  }

  std::int64_t count = 1;
  const std::int64_t first = start ? MinuteIndex(*start) : 0;
  if (end) {
    const std::int64_t last = MinuteIndex(*end);
    if (last < first) return Complain(err, "--to " + MomentText(*end) + " lies before the start " + MomentText(*start));
    count = (last - first) / *step + 1;
    if (count > kMaxMoments) {
      return Complain(err, "the range holds " + std::to_string(count) + " moments; at most " +
                               std::to_string(kMaxMoments) + " are allowed (a longer --step makes fewer)");
    }
  }

  RecordWriter writer(out, format, state.catalogue);
  for (std::int64_t k = 0; k < count; ++k) {
    if (start) SetUniversalMoment(state.clock, MomentAt(first + k * step.value_or(0)));
    ComputeEphemeris(state);
    state.ephemeris.saturnAngularSizeArcsec = SaturnAngularSizeArcsec(state.ephemeris.earthSaturnDistanceAU);
    const std::optional<UniversalMoment> moment = ClockMoment(state.clock);
    writer.Write(moment ? MomentText(*moment) : std::string("?"), state.ephemeris, state.catalogue);
  }
  if (!writer.Finish()) {
    err << "talven ephemeris: the output could not be written\n";
    return 1;
  }
  return 0;
}

}  // namespace talven
