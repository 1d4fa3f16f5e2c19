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

struct Options {
  std::optional<std::string> ut, to, step, offset, format;
  GivenChoices choices;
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
  if (last < first) {
    complaint = "--to " + UniversalMomentText(end) + " lies before the start " + UniversalMomentText(start);
    return std::nullopt;
  }
  const std::int64_t count = (last - first) / step + 1;
  if (count > kMaxMoments) {
    complaint = "the range holds " + std::to_string(count) + " moments; at most " + std::to_string(kMaxMoments) +
                " are allowed (a longer --step makes fewer)";
    return std::nullopt;
  }
  return count;
}

int RunPrecise(const std::optional<UniversalMoment>& start, const std::optional<UniversalMoment>& end,
               std::int64_t step, RecordFormat format, std::ostream& out, std::ostream& err) {
  if (!start) return Complain(err, "the computer's clock gives no date and time");
  std::string complaint;
  const std::optional<std::int64_t> first = PreciseMinute("--ut", *start, complaint);
  if (!first) return Complain(err, complaint);
  std::optional<std::int64_t> count = 1;
  if (end) {
    const std::optional<std::int64_t> last = PreciseMinute("--to", *end, complaint);
    if (!last || !(count = MomentCount(*first, *last, step, *start, *end, complaint))) return Complain(err, complaint);
  }
  return WritePreciseRecords(*first, *count, step, format, out, err);
}

}  // namespace

int RunEphemerisCommand(Arguments args, std::ostream& out, std::ostream& err) {
  // Every argument is checked before anything is printed, so that a bad
  // one leaves stdout empty.
  Options options;
  const CommandOption own[] = {{"--ut", &options.ut}, {"--to", &options.to}, {"--step", &options.step},
                               {"--offset", &options.offset}, {"--format", &options.format}};
  if (std::string complaint = SortArguments(args, WithChoiceOptions(own, ChoiceSet::Model, options.choices));
      !complaint.empty()) {
    return Complain(err, complaint);
  }

  std::string complaint;
  std::optional<UniversalMoment> start;
  if (options.ut && !(start = ParseMomentOption("--ut", *options.ut, complaint))) return Complain(err, complaint);
  std::optional<UniversalMoment> end;
  if (options.to && !(end = ParseMomentOption("--to", *options.to, complaint))) return Complain(err, complaint);
  std::optional<std::int64_t> step;
  if (options.step) {
    step = ParseStep(*options.step);
    if (!step) return Complain(err, "--step " + Quoted(*options.step) + " is not a whole number of minutes above 0");
  }
  if (end && !step) return Complain(err, "--to needs --step MINUTES");
  if (step && !end) return Complain(err, "--step needs --to \"YYYY-MM-DD HH:MM\"");
  std::optional<float> offsetOption;
  if (options.offset && !(offsetOption = ParseOffsetOption(*options.offset, complaint))) {
    return Complain(err, complaint);
  }
  RecordFormat format = RecordFormat::Csv;
  if (options.format) {
    if (*options.format == "json") {
      format = RecordFormat::Json;
    } else if (*options.format != "csv") {
      return Complain(err, "--format " + Quoted(*options.format) + " is neither csv nor json");
    }
  }
  SessionChoices choices;
  if (complaint = CheckChoices(options.choices, ChoiceSet::Model, choices); !complaint.empty()) {
    return Complain(err, complaint);
  }
  const SkyModel model = choices.model.value_or(SkyModel::Classic);

  ProgramState state;
  FillProgramState(state);
  state.clock.hoursToUniversal = ResolveHoursToUniversal(offsetOption, ".");

  // Without --ut the moment is the computer's clock now, read as the
  // program reads it.
  if (!start) {
    ReadSystemClock(state.clock, platform::ReadLocalClock());
    if (end) {
      start = ClockUniversalMoment(state.clock);
      if (!start) return Complain(err, "the computer's clock gives no date and time");
    }
  }

  if (model == SkyModel::Precise) {
    return RunPrecise(start ? start : ClockUniversalMoment(state.clock), end, step.value_or(1), format, out, err);
  }

  std::optional<std::int64_t> count = 1;
  const std::int64_t first = start ? ProgramCalendarMinute(*start) : 0;
  if (end && !(count = MomentCount(first, ProgramCalendarMinute(*end), *step, *start, *end, complaint))) {
    return Complain(err, complaint);
  }

  CompactRecordWriter writer(out, format, state.catalogue);
  for (std::int64_t k = 0; k < *count; ++k) {
    if (start) SetUniversalMoment(state.clock, ProgramCalendarMoment(first + k * step.value_or(0)));
    ComputeEphemeris(state);
    state.ephemeris.saturnAngularSizeArcsec = SaturnAngularSizeArcsec(state.ephemeris.earthSaturnDistanceAU);
    const std::optional<UniversalMoment> moment = ClockUniversalMoment(state.clock);
    writer.Write(moment ? UniversalMomentText(*moment) : std::string("?"), state.ephemeris, state.catalogue);
  }
  if (!writer.Finish()) {
    err << "talven ephemeris: the output could not be written\n";
    return 1;
  }
  return 0;
}

}  // namespace talven
