// `talven ephemeris`: the ephemeris for one moment or a range of moments, as
// CSV or JSON, for planning a night at the eyepiece or feeding another tool.
#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/choice_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "ephemeris/calendar.h"
#include "ephemeris/observation_clock.h"
#include "ephemeris/saturn_ephemeris.h"
#include "model/program_state.h"
#include "output/column_writer.h"
#include "output/compact_records.h"
#include "output/precise_records.h"
#include "platform/host.h"
#include "shell/moment.h"

namespace talven {

namespace {

// A longer range is almost surely a mistake in --to or --step.
constexpr std::int64_t kMaxMoments = 1'000'000;

// The texts as SortArguments leaves them; an empty optional means that the option was not given.
struct Options {
  std::optional<std::string> ut, to, step, offset, format;
  GivenChoices choices;
};

// A whole number of minutes greater than 0.
std::optional<std::int64_t> ParseStep(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the test of `end` is what refuses
  // "10x"; `ec` catches empty text and values too large for 64 bits.
  if (ec != std::errc{} || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

constexpr std::string_view kName = "ephemeris";

// The precise model counts its moments in the Gregorian calendar: a date
// the program's own calendar allows but the Gregorian does not (2100-02-29)
// is refused rather than moved.
std::optional<std::int64_t> PreciseMinute(std::string_view option, const UniversalMoment& moment,
                                          std::string& complaint) {
  const std::optional<std::int64_t> minute = GregorianMinute(moment);
  if (!minute) {
    complaint = std::string(option) + " " + Quoted(UniversalMomentText(moment)) +
                " is not a date of the Gregorian calendar, which the precise model reckons in";
  }
  return minute;
}

// The moments from minute `first` to `last` at `step` minutes; nullopt with
// the complaint when the range runs backwards or holds too many.
std::optional<std::int64_t> MomentCount(std::int64_t first, std::int64_t last, std::int64_t step,
                                        const UniversalMoment& start, const UniversalMoment& end,
                                        std::string& complaint) {
  // Both minutes must be counted in the same calendar, or their difference means nothing; `start`
  // and `end` serve only the message.
  if (last < first) {
    complaint = "--to " + UniversalMomentText(end) + " lies before the start " + UniversalMomentText(start);
    return std::nullopt;
  }
  // The start itself counts, hence the + 1: from minute 0 to 60 by 25 gives 60 / 25 + 1 = 3
  // moments, at 0, 25 and 50. The last minute is reached only when the step divides the range, and
  // equal ends give one moment.
  const std::int64_t count = (last - first) / step + 1;
  if (count > kMaxMoments) {
    complaint = "the range holds " + std::to_string(count) + " moments; at most " + std::to_string(kMaxMoments) +
                " are allowed (a longer --step makes fewer)";
    return std::nullopt;
  }
  return count;
}

// The precise model's path counts its range again in Gregorian minutes instead of the program's
// calendar minutes, and returns its complaints before WritePreciseRecords is called.
int RunPrecise(const std::optional<UniversalMoment>& start, const std::optional<UniversalMoment>& end,
               std::int64_t step, RecordFormat format, std::ostream& out, std::ostream& err) {
  if (!start) return Complain(err, kName, "the computer's clock gives no date and time");
  std::string complaint;
  const std::optional<std::int64_t> first = PreciseMinute("--ut", *start, complaint);
  if (!first) return Complain(err, kName, complaint);
  std::optional<std::int64_t> count = 1;
  if (end) {
    const std::optional<std::int64_t> last = PreciseMinute("--to", *end, complaint);
    // The order matters: *last is read only once PreciseMinute has given a minute. Whichever of
    // the two fails has already filled `complaint`.
    if (!last || !(count = MomentCount(*first, *last, step, *start, *end, complaint))) return Complain(err, kName, complaint);
  }
  return WritePreciseRecords(*first, *count, step, format, out, err);
}

// The checked arguments. An empty `start` means the computer's clock, and `step` is set exactly
// when `end` is.
struct EphemerisRequest {
  std::optional<UniversalMoment> start;
  std::optional<UniversalMoment> end;
  std::optional<std::int64_t> step;
  std::optional<float> offsetOption;
  RecordFormat format = RecordFormat::Csv;
  SkyModel model = SkyModel::Classic;
};

// Every argument is checked before anything is printed, so that a bad one
// leaves stdout empty.
std::optional<EphemerisRequest> ParseEphemerisArguments(Arguments args, std::string& complaint) {
  Options options;
  // The table points at the members of `options`, so sorting fills them directly; the extended
  // table is a temporary that is needed only during the call.
  const CommandOption own[] = {{"--ut", &options.ut}, {"--to", &options.to}, {"--step", &options.step},
                               {"--offset", &options.offset}, {"--format", &options.format}};
  complaint = SortArguments(args, WithChoiceOptions(own, ChoiceSet::Model, options.choices));
  if (!complaint.empty()) return std::nullopt;

  EphemerisRequest request;
  // The assignment inside the condition both stores the moment and tests it; on failure the
  // complaint is already written.
  if (options.ut && !(request.start = ParseMomentOption("--ut", *options.ut, complaint))) return std::nullopt;
  if (options.to && !(request.end = ParseMomentOption("--to", *options.to, complaint))) return std::nullopt;
  if (options.step) {
    request.step = ParseStep(*options.step);
    if (!request.step) {
      complaint = "--step " + Quoted(*options.step) + " is not a whole number of minutes above 0";
      return std::nullopt;
    }
  }
  // Together these two tests allow both options or neither, which is why RunEphemerisCommand may
  // read *step whenever `end` is set.
  if (request.end && !request.step) complaint = "--to needs --step MINUTES";
  if (request.step && !request.end) complaint = "--step needs --to \"YYYY-MM-DD HH:MM\"";
  if (!complaint.empty()) return std::nullopt;
  if (options.offset && !(request.offsetOption = ParseOffsetOption(*options.offset, complaint))) return std::nullopt;
  if (options.format) {
    if (*options.format == "json") {
      request.format = RecordFormat::Json;
    } else if (*options.format != "csv") {
      complaint = "--format " + Quoted(*options.format) + " is neither csv nor json";
      return std::nullopt;
    }
  }
  SessionChoices choices;
  // Assigns "" on success, so an empty complaint and a returned request go together.
  if (complaint = CheckChoices(options.choices, ChoiceSet::Model, choices); !complaint.empty()) return std::nullopt;
  request.model = choices.model.value_or(SkyModel::Classic);
  return request;
}

}  // namespace

// The request itself is dropped, as the complaint is "" exactly when parsing succeeds. The order
// and length of a range are tested later, in MomentCount, since they depend on the calendar of the
// chosen model.
std::string CheckEphemerisArguments(Arguments args) {
  std::string complaint;
  ParseEphemerisArguments(args, complaint);
  return complaint;
}

int RunEphemerisCommand(Arguments args, std::ostream& out, std::ostream& err) {
  std::string complaint;
  std::optional<EphemerisRequest> request = ParseEphemerisArguments(args, complaint);
  if (!request) return Complain(err, kName, complaint);
  std::optional<UniversalMoment>& start = request->start;
  const std::optional<UniversalMoment>& end = request->end;
  const std::optional<std::int64_t>& step = request->step;
  const std::optional<float>& offsetOption = request->offsetOption;
  const RecordFormat format = request->format;
  const SkyModel model = request->model;

  ProgramState state;
  FillProgramState(state);
  // Set before the clock below is turned into a Universal moment. Without --ut there is no date to
  // pass yet, so the last argument is empty.
  state.clock.hoursToUniversal =
      ResolveHoursToUniversal(offsetOption, ".", start ? MomentJulianDate(*start) : std::nullopt);

  // Without --ut the moment is the computer's clock now, read as the
  // program reads it.
  if (!start) {
    ReadSystemClock(state.clock, platform::ReadLocalClock());
    // Only a range needs the start as a moment to count from. For a single one `start` stays empty
    // and the classic path computes from state.clock as it was read.
    if (end) {
      start = ClockUniversalMoment(state.clock);
      if (!start) return Complain(err, kName, "the computer's clock gives no date and time");
    }
  }

  if (model == SkyModel::Precise) {
    // An empty moment may be passed here, as RunPrecise refuses it. The step of 1 is a filler:
    // without --to only one moment is written.
    return RunPrecise(start ? start : ClockUniversalMoment(state.clock), end, step.value_or(1), format, out, err);
  }

  std::optional<std::int64_t> count = 1;
  // The 0 is never used as a minute, because the loop sets the clock from `first` only when there
  // is a start.
  const std::int64_t first = start ? ProgramCalendarMinute(*start) : 0;
  if (end && !(count = MomentCount(first, ProgramCalendarMinute(*end), *step, *start, *end, complaint))) {
    return Complain(err, kName, complaint);
  }

  CompactRecordWriter writer(out, format, state.catalogue);
  for (std::int64_t k = 0; k < *count; ++k) {
    // Each moment is counted afresh from `first`, so with a step of 25 the third lies at first +
    // 50. Without a range k stays 0 and the missing step does no harm.
    if (start) SetUniversalMoment(state.clock, ProgramCalendarMoment(first + k * step.value_or(0)));
    ComputeEphemeris(state);
    // Must follow ComputeEphemeris, since it takes the Earth-Saturn distance from the ephemeris
    // just computed.
    state.ephemeris.saturnAngularSizeArcsec = SaturnAngularSizeArcsec(state.ephemeris.earthSaturnDistanceAU);
    const std::optional<UniversalMoment> moment = ClockUniversalMoment(state.clock);
    // A clock that yields no Universal moment still gets its record, with "?" in place of the
    // time.
    writer.Write(moment ? UniversalMomentText(*moment) : std::string("?"), state.ephemeris, state.catalogue);
  }
  // A failed output gives 1, keeping it apart from the 2 of bad arguments.
  if (!writer.Finish()) {
    err << "talven ephemeris: the output could not be written\n";
    return 1;
  }
  return 0;
}

}  // namespace talven
