// `talven snapshot` and `talven table`: the observation screen or the data
// page drawn without a window, for a chart or the numbers of one moment.
#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <system_error>

#include "display/data_table.h"
#include "display/observation_screen.h"
#include "ephemeris/observation_clock.h"
#include "ephemeris/saturn_ephemeris.h"
#include "ephemeris/sky_model.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "cli/choice_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "shell/moment.h"
#include "shell/program.h"
#include "model/program_state.h"

namespace talven {

namespace {

// Rows of the data page that hold text; the cursor ends on the row below.
constexpr int kDataPageRows = 28;

enum class SnapshotScreen { Observation, Table };

// The options as given, each at most once; values are checked afterwards.
struct GivenOptions {
  std::optional<std::string> ut, offset, zoom, identify, screen, png, text;
  bool orbits = false;
  GivenChoices choices;
};

struct MomentOptions {
  std::optional<UniversalMoment> moment;
  std::optional<float> hoursToUniversal;
  // Neither command reads the preferences file: what they draw follows from
  // their options alone.
  DisplayChoices choices;
};

struct SnapshotOptions {
  MomentOptions when;
  std::optional<int> zoomLevel;
  bool orbitsShown = false;
  std::optional<int> identifiedSatellite;
  SnapshotScreen screen = SnapshotScreen::Observation;
  Palette palette = Palette::Day;
  std::string pngPath;
  std::string textPath;
};

// A whole number from low to high, written as plain digits.
std::optional<int> ParseWholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

// Whether two names reach the same file, however they are spelt ("a.png",
// "./a.png", a link to it): the text would be written over the picture.
bool SameFile(const std::string& first, const std::string& second) {
  if (first == second) return true;
  std::error_code error;
  const std::filesystem::path a = std::filesystem::weakly_canonical(std::filesystem::absolute(first), error);
  if (error) return false;
  const std::filesystem::path b = std::filesystem::weakly_canonical(std::filesystem::absolute(second), error);
  if (error) return false;
  return a == b;
}

// Sorts the arguments into their options; the table command takes only
// --ut, --offset, --model and --orientation. Empty message on success.
std::string ReadArguments(Arguments args, bool snapshot, GivenOptions& given) {
  const CommandOption table[] = {{"--ut", &given.ut}, {"--offset", &given.offset}};
  const CommandOption snapshotOptions[] = {
      {"--ut", &given.ut},         {"--offset", &given.offset},  {"--zoom", &given.zoom},
      {"--identify", &given.identify}, {"--screen", &given.screen}, {"-o", &given.png},
      {"--text", &given.text},     {"--orbits", nullptr, &given.orbits}};
  return snapshot ? SortArguments(args, WithChoiceOptions(snapshotOptions, ChoiceSet::All, given.choices))
                  : SortArguments(args, WithChoiceOptions(table, ChoiceSet::Model | ChoiceSet::Orientation,
                                                          given.choices));
}

std::string CheckMoment(const GivenOptions& given, MomentOptions& when) {
  std::string complaint;
  if (given.ut) when.moment = ParseMomentOption("--ut", *given.ut, complaint);
  if (complaint.empty() && given.offset) when.hoursToUniversal = ParseOffsetOption(*given.offset, complaint);
  SessionChoices choices;
  if (complaint.empty()) complaint = CheckChoices(given.choices, ChoiceSet::Model | ChoiceSet::Orientation, choices);
  when.choices.model = choices.model.value_or(when.choices.model);
  when.choices.orientation = choices.orientation.value_or(when.choices.orientation);
  // The precise model counts its moments in the Gregorian calendar, as the
  // ephemeris command does: a day the program's own calendar allows but the
  // Gregorian does not (2100-02-29) would be computed as the next one.
  if (complaint.empty() && when.moment && when.choices.model == SkyModel::Precise && !IsGregorianDate(*when.moment)) {
    complaint = "--ut " + Quoted(*given.ut) + " is not a date of the Gregorian calendar, which the precise model reckons in";
  }
  return complaint;
}

std::optional<SnapshotOptions> ParseSnapshotOptions(Arguments args, std::string& message) {
  GivenOptions given;
  SnapshotOptions options;
  message = ReadArguments(args, true, given);
  if (message.empty()) message = CheckMoment(given, options.when);
  if (message.empty() && given.zoom) {
    options.zoomLevel = ParseWholeNumber(*given.zoom, 1, satelliteCount);
    if (!options.zoomLevel) message = "--zoom " + Quoted(*given.zoom) + " is not a whole number from 1 to 8";
  }
  if (message.empty() && given.identify) {
    options.identifiedSatellite = ParseWholeNumber(*given.identify, 1, satelliteCount);
    if (!options.identifiedSatellite) {
      message = "--identify " + Quoted(*given.identify) + " is not a whole number from 1 to 8";
    }
  }
  if (message.empty() && given.screen) {
    if (*given.screen == "table") {
      options.screen = SnapshotScreen::Table;
    } else if (*given.screen != "observation") {
      message = "--screen " + Quoted(*given.screen) + " is neither observation nor table";
    }
  }
  if (message.empty()) {
    SessionChoices choices;
    message = CheckChoices(given.choices, ChoiceSet::Palette | ChoiceSet::Aids, choices);
    options.palette = choices.palette.value_or(options.palette);
    options.when.choices.labels = choices.labels.value_or(options.when.choices.labels);
    options.when.choices.fieldArcmin = choices.fieldArcmin.value_or(options.when.choices.fieldArcmin);
  }
  options.orbitsShown = given.orbits;
  options.pngPath = given.png.value_or("");
  options.textPath = given.text.value_or("");
  if (message.empty() && options.pngPath.empty()) message = "-o FILE.png is required";
  if (message.empty() && given.text && options.textPath.empty()) message = "--text needs a file name";
  // Of their kind only, as a chart is: a picture or a text written over a
  // file of another kind (TALVEN1.CFG) would lose it.
  if (message.empty() && !platform::NamesKind(options.pngPath, ".png")) {
    message = "-o " + Quoted(options.pngPath) + " does not end in .png";
  }
  if (message.empty() && !options.textPath.empty() && !platform::NamesKind(options.textPath, ".txt")) {
    message = "--text " + Quoted(options.textPath) + " does not end in .txt";
  }
  if (message.empty() && !options.textPath.empty() && SameFile(options.pngPath, options.textPath)) {
    message = "-o and --text name the same file " + Quoted(options.pngPath);
  }
  if (!message.empty()) return std::nullopt;
  return options;
}

std::optional<MomentOptions> ParseTableOptions(Arguments args, std::string& message) {
  GivenOptions given;
  MomentOptions when;
  message = ReadArguments(args, false, given);
  if (message.empty()) message = CheckMoment(given, when);
  if (!message.empty()) return std::nullopt;
  return when;
}

// The program's records for the moment: the offset is resolved first, since
// both the clock reading and a given universal moment derive the other time
// scale from it.
void PrepareState(ProgramState& state, const MomentOptions& when) {
  FillProgramState(state);
  const std::optional<double> shown = when.moment ? MomentJulianDate(*when.moment) : std::nullopt;
  state.clock.hoursToUniversal = ResolveHoursToUniversal(when.hoursToUniversal, std::filesystem::current_path(), shown);
  if (when.moment) {
    SetUniversalMoment(state.clock, *when.moment);
  } else {
    ReadSystemClock(state.clock, platform::ReadLocalClock());
  }
  state.choices = when.choices;
  ComputeSky(state, state.choices.model);
}

}  // namespace

std::string CheckSnapshotArguments(Arguments args) {
  std::string message;
  ParseSnapshotOptions(args, message);
  return message;
}

std::string CheckTableArguments(Arguments args) {
  std::string message;
  ParseTableOptions(args, message);
  return message;
}

int RunSnapshotCommand(Arguments args, std::ostream&, std::ostream& err) {
  std::string message;
  const auto options = ParseSnapshotOptions(args, message);
  if (!options) return Complain(err, "snapshot", message);

  ProgramState state;
  PrepareState(state, options->when);
  if (options->zoomLevel) state.view.zoomLevel = static_cast<float>(*options->zoomLevel);
  if (options->orbitsShown) {
    // The two fields of the orbits toggle always hold 0 and 1 between them.
    state.view.orbitsShown = 1;
    state.view.orbitsShownAlt = 0;
  }
  if (options->identifiedSatellite) state.view.identifiedSatellite = static_cast<float>(*options->identifiedSatellite);

  platform::Screen screen;
  screen.SetGraphicsMode();
  if (options->screen == SnapshotScreen::Observation) {
    // As the program shows the screen in its first second: its first
    // drawing, and the identified moon in its first blink phase.
    DrawViews(state, screen, Clear::First);
    std::swap(state.view.blinkColour, state.view.blinkAltColour);
    DrawBlinkPhase(state, screen);
  } else {
    DrawDataTable(state, screen);
  }

  // Both files are written before either takes its place, so that a run
  // that fails changes neither.
  std::string error;
  std::optional<platform::PendingFile> picture =
      platform::PreparePng(screen.Pixels(), options->pngPath, error, PaletteColours(options->palette));
  std::optional<platform::PendingFile> text =
      picture && !options->textPath.empty()
          ? platform::PrepareOutputFile(screen.TextAsUtf8(), options->textPath, error)
          : std::nullopt;
  const bool written = picture && (options->textPath.empty() || text) && picture->Commit(error) &&
                       (!text || text->Commit(error));
  if (!written) {
    err << "talven snapshot: " << error << "\n";
    return 1;
  }
  return 0;
}

int RunTableCommand(Arguments args, std::ostream& out, std::ostream& err) {
  std::string message;
  const auto when = ParseTableOptions(args, message);
  if (!when) {
    err << "talven table: " << message << "\n";
    return 2;
  }

  ProgramState state;
  PrepareState(state, *when);
  platform::Screen screen;
  screen.SetGraphicsMode();
  DrawDataTable(state, screen);

  std::istringstream lines(screen.TextAsUtf8());
  std::string line;
  for (int row = 1; row <= kDataPageRows && std::getline(lines, line); ++row) out << line << "\n";
  out.flush();
  if (!out) {
    err << "talven table: the output could not be written\n";
    return 1;
  }
  return 0;
}

}  // namespace talven
