// The aids at the eyepiece as the observer asks for them: the options of
// the commands, the keys "l" and "f" with the field's dialog, and the
// preferences file that remembers them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/choice_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/window_options.h"
#include "display/eyepiece_aids.h"
#include "model/eyepiece_field.h"
#include "platform/headless.h"
#include "platform/pixel_text.h"
#include "shell/preferences.h"
#include "shell/program_harness.h"
#include "shell/shell_test_support.h"

namespace talven {
namespace {

struct AidsCase {
  std::vector<std::string> args;
  std::string complaint;
  std::optional<Labels> labels;
  std::optional<float> fieldArcmin;
};

// 52 x 25 / 1200 degrees is 65.0 arcminutes; without an apparent field the
// eyepiece is taken to show 52 degrees.
TEST(EyepieceOptions, FieldFromArcminutesOrFromTheOptics) {
  const AidsCase cases[] = {
      {{"--labels"}, "", Labels::On, std::nullopt},
      {{"--field", "30"}, "", std::nullopt, 30.0f},
      {{"--field=12.5", "--labels"}, "", Labels::On, 12.5f},
      {{"--field", "off"}, "", std::nullopt, 0.0f},
      {{"--telescope", "1200", "--eyepiece", "25,52"}, "", std::nullopt, 65.0f},
      {{"--telescope", "1200", "--eyepiece", "25"}, "", std::nullopt, 65.0f},
      {{"--telescope", "2000", "--eyepiece", "10,82"}, "", std::nullopt, 24.6f},
      {{"--field", "0"}, "--field \"0\" is neither off nor a number of arcminutes more than 0 and at most 1200",
       {}, {}},
      {{"--field", "1201"}, "--field \"1201\" is neither off nor a number of arcminutes more than 0 and at most 1200",
       {}, {}},
      {{"--field", "1e2"}, "--field \"1e2\" is neither off nor a number of arcminutes more than 0 and at most 1200",
       {}, {}},
      {{"--field", "30", "--telescope", "1200"},
       "--field and --telescope with --eyepiece each give the field: give one of the two", {}, {}},
      {{"--telescope", "1200"}, "--telescope needs --eyepiece FOCAL_MM[,APPARENT_DEG]", {}, {}},
      {{"--eyepiece", "25"}, "--eyepiece needs --telescope FOCAL_MM", {}, {}},
      {{"--telescope", "-1200", "--eyepiece", "25"},
       "--telescope \"-1200\" is not a focal length in mm more than 0 and at most 100000", {}, {}},
      {{"--telescope", "1200", "--eyepiece", "25,"},
       "--eyepiece \"25,\" is not FOCAL_MM[,APPARENT_DEG]: a focal length in mm more than 0 and at most 1000, an "
       "apparent field in degrees more than 0 and at most 120",
       {}, {}},
      {{"--telescope", "1200", "--eyepiece", "0,52"},
       "--eyepiece \"0,52\" is not FOCAL_MM[,APPARENT_DEG]: a focal length in mm more than 0 and at most 1000, an "
       "apparent field in degrees more than 0 and at most 120",
       {}, {}},
      {{"--telescope", "100", "--eyepiece", "40,82"},
       "--telescope \"100\" with --eyepiece \"40,82\" give a field of 1968.0 arcmin, more than the 1200 drawn", {}, {}},
      {{"--labels", "on"}, "unexpected argument \"on\"; see talven --help", {}, {}},
  };
  for (const AidsCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    GivenChoices given;
    std::string complaint = SortArguments(c.args, WithChoiceOptions({}, ChoiceSet::All, given));
    SessionChoices choices;
    if (complaint.empty()) complaint = CheckChoices(given, ChoiceSet::All, choices);
    EXPECT_EQ(complaint, c.complaint);
    if (!c.complaint.empty()) continue;
    EXPECT_EQ(choices.labels, c.labels);
    ASSERT_EQ(choices.fieldArcmin.has_value(), c.fieldArcmin.has_value());
    if (c.fieldArcmin) {
      EXPECT_NEAR(*choices.fieldArcmin, *c.fieldArcmin, 0.05f);
    }
  }
  EXPECT_EQ(TrueFieldArcmin(1200, 25, 52), 65.0);
  EXPECT_EQ(FieldArcminText(static_cast<float>(TrueFieldArcmin(1200, 25, 52))), "65.0");
  // The window and the headless session take them as snapshot does.
  std::string complaint;
  const std::vector<std::string> window = {"--labels", "--telescope", "1200", "--eyepiece", "25"};
  const std::optional<WindowArguments> parsed = ParseWindowArguments(window, complaint);
  ASSERT_TRUE(parsed) << complaint;
  EXPECT_EQ(parsed->choices.labels, Labels::On);
  EXPECT_FLOAT_EQ(parsed->choices.fieldArcmin.value_or(0), 65.0f);
  const std::vector<std::string> session = {"--labels", "--field", "3"};
  EXPECT_EQ(CheckHeadlessArguments(session), "");
  const std::vector<std::string> twice = {"--field", "3", "--field", "4"};
  EXPECT_NE(CheckHeadlessArguments(twice), "");
  // The table command draws nothing of them.
  GivenChoices given;
  const std::vector<std::string> labels = {"--labels"};
  EXPECT_EQ(SortArguments(labels, WithChoiceOptions({}, ChoiceSet::Model | ChoiceSet::Orientation, given)),
            "unknown option \"--labels\"; see talven --help");
}

// A picture the snapshot wrote, back as colour indices of the palette.
std::optional<platform::Surface> ReadPicture(const std::filesystem::path& path,
                                             const std::array<platform::Rgb, 16>& palette) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (image.width != platform::kSurfaceWidth || image.height != platform::kSurfaceHeight ||
      !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  platform::Surface surface;
  for (int y = 0; y < platform::kSurfaceHeight; ++y) {
    for (int x = 0; x < platform::kSurfaceWidth; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * platform::kSurfaceWidth + static_cast<std::size_t>(x)) * 3;
      const platform::Rgb colour{rgb[at], rgb[at + 1], rgb[at + 2]};
      const auto index = std::find(palette.begin(), palette.end(), colour);
      if (index == palette.end()) return std::nullopt;
      surface.Set(x, y, static_cast<int>(index - palette.begin()));
    }
  }
  return surface;
}

// Whether the surface shows the text's glyph pixels in the colour, its
// first cell at (x, y).
bool ShowsText(const platform::Surface& surface, int x, int y, const std::string& text, int colour) {
  platform::Surface alone;
  platform::DrawPixelText(alone, x, y, text, colour);
  int lit = 0;
  for (int py = 0; py < platform::kSurfaceHeight; ++py) {
    for (int px = 0; px < platform::kSurfaceWidth; ++px) {
      if (alone.At(px, py) == 0) continue;
      ++lit;
      if (surface.At(px, py) != colour) return false;
    }
  }
  return lit > 0;
}

// The field's figure as the Earth view's lower right corner shows it.
bool ShowsFieldFigure(const platform::Surface& surface, const std::string& arcmin) {
  const std::string figure = arcmin + "' field";
  return ShowsText(surface, 623 - platform::TextInk(figure)->right, 204, figure, kScaleColour);
}

// The same sky from --field and from the telescope and eyepiece giving that
// field; the figure 65.0 in the view's corner, the labels in the night
// palette as in the day one.
TEST(EyepieceOptions, SnapshotDrawsTheFieldItsFigureAndTheLabels) {
  const std::filesystem::path dir = test::FreshDirectory("eyepiece-snapshot");
  const std::vector<std::string> moment = {"--ut", "2027-01-15 22:00", "--zoom", "8", "--model", "precise"};
  const auto snapshot = [&](std::vector<std::string> args, const std::string& name) {
    args.insert(args.end(), moment.begin(), moment.end());
    args.insert(args.end(), {"-o", (dir / name).string()});
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunSnapshotCommand(args, out, err), 0) << err.str();
    return test::ReadFile(dir / name);
  };
  const std::string optics = snapshot({"--labels", "--telescope", "1200", "--eyepiece", "25,52"}, "optics.png");
  const std::string field = snapshot({"--labels", "--field", "65"}, "field.png");
  const std::string plain = snapshot({}, "plain.png");
  EXPECT_EQ(optics, field);
  EXPECT_NE(optics, plain);

  const std::optional<platform::Surface> read = ReadPicture(dir / "optics.png", platform::kPalette);
  ASSERT_TRUE(read);
  const platform::Surface& picture = *read;
  EXPECT_TRUE(ShowsFieldFigure(picture, "65.0"));
  int labelPixels = 0;
  for (int y = 0; y < 232; ++y) {
    for (int x = 0; x < platform::kSurfaceWidth; ++x) labelPixels += picture.At(x, y) == kLabelColour ? 1 : 0;
  }
  EXPECT_GT(labelPixels, 100);

  snapshot({"--labels", "--field", "65", "--palette", "night"}, "night.png");
  const std::optional<platform::Surface> night = ReadPicture(dir / "night.png", platform::kNightPalette);
  ASSERT_TRUE(night);
  EXPECT_TRUE(std::equal(night->Data(), night->Data() + platform::kSurfaceWidth * platform::kSurfaceHeight,
                         picture.Data()));

  std::ostringstream out;
  std::ostringstream err;
  const std::vector<std::string> bad = {"--field", "wide", "-o", (dir / "bad.png").string()};
  EXPECT_EQ(RunSnapshotCommand(bad, out, err), 2);
  EXPECT_EQ(err.str(),
            "talven snapshot: --field \"wide\" is neither off nor a number of arcminutes more than 0 and at most "
            "1200\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
}

class EyepieceKeysTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    dir = test::FreshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    program.configPath = dir / ConfigFileName();
    ProgramTest::SetUp();
    Restart(program);
  }
  int LabelPixels() const {
    int count = 0;
    for (int y = 0; y < 232; ++y) {
      for (int x = 0; x < platform::kSurfaceWidth; ++x) count += screen.Pixels().At(x, y) == kLabelColour ? 1 : 0;
    }
    return count;
  }
  // The key, then each reply's characters one at an idle, so that the
  // screen of each wait is kept.
  void Answer(const std::string& key, std::string_view replies) {
    host.seenAtIdle.clear();
    for (const char c : replies) host.later.emplace_back(1, c);
    Press(key);
  }
  std::filesystem::path dir;
};

TEST_F(EyepieceKeysTest, LabelsKeyTogglesRedrawsWithClearingAndIsRemembered) {
  EXPECT_EQ(LabelPixels(), 0);
  for (const char* key : {"l", "L"}) {
    SCOPED_TRACE(key);
    const int cleared = program.draws.cleared;
    Press(key);
    EXPECT_EQ(program.draws.cleared, cleared + 1);
    const bool on = state.choices.labels == Labels::On;
    EXPECT_EQ(LabelPixels() > 0, on);
    EXPECT_EQ(test::ReadFile(program.PreferencesPath()),
              std::string("model=classic\r\norientation=inverted\r\npalette=day\r\nlabels=") + (on ? "on" : "off") +
                  "\r\n");
  }
  EXPECT_EQ(state.choices.labels, Labels::Off);
}

// The dialog in the date dialog's place: the telescope, the eyepiece and
// its apparent field (0 for 52 degrees), or with no telescope the field
// itself; a reply out of range is asked again on its row. The figure shows
// in the Earth view and the file keeps it for the next start.
TEST_F(EyepieceKeysTest, FieldDialogTakesTheOpticsOrTheFieldAndIsRemembered) {
  Answer("f", "1200\r-25\r25\r0\r");
  EXPECT_FLOAT_EQ(state.choices.fieldArcmin, 65.0f);
  EXPECT_TRUE(ShowsFieldFigure(screen.Pixels(), "65.0"));
  EXPECT_EQ(test::ReadFile(program.PreferencesPath()),
            "model=classic\r\norientation=inverted\r\npalette=day\r\nfield=65.0\r\n");
  // The dialog's text, seen while it waited for the last reply.
  bool sawDialog = false;
  for (const std::string& text : host.seenAtIdle) {
    if (test::Row(text, 17).find("Enter Eyepiece Field") == 57 &&
        test::Row(text, 19).find("Telescope mm : 1200") == 59 && test::Row(text, 20).find("Eyepiece mm : 25") == 59 &&
        test::Row(text, 21).find("Apparent deg : ") == 59) {
      sawDialog = true;
    }
  }
  EXPECT_TRUE(sawDialog);

  // The next start takes it from the file.
  test::SteppingHost nextHost;
  platform::Screen nextScreen;
  Program next{nextScreen, nextHost, out, err};
  next.configPath = program.configPath;
  StartProgram(next);
  TakeDisplayChoices(next, {});
  EXPECT_FLOAT_EQ(next.state.choices.fieldArcmin, 65.0f);
  TakeDisplayChoices(next, SessionChoices{{}, {}, {}, Labels::On, 0.0f});
  EXPECT_EQ(next.state.choices.fieldArcmin, 0.0f);
  EXPECT_EQ(next.state.choices.labels, Labels::On);

  // No telescope, then the field in arcminutes; 0 there for none.
  Answer("f", "0\r12.5\r");
  EXPECT_FLOAT_EQ(state.choices.fieldArcmin, 12.5f);
  EXPECT_TRUE(ShowsFieldFigure(screen.Pixels(), "12.5"));
  Answer("F", "0\r0\r");
  EXPECT_EQ(state.choices.fieldArcmin, 0.0f);
  EXPECT_FALSE(ShowsFieldFigure(screen.Pixels(), "12.5"));
  EXPECT_EQ(test::ReadFile(program.PreferencesPath()),
            "model=classic\r\norientation=inverted\r\npalette=day\r\nfield=off\r\n");
  EXPECT_EQ(err.str(), "");
}

// The preferences file's lines of the aids: read back as written, "off" and
// a bad value meaning none, and a file from before them written as it was.
TEST(EyepiecePreferences, LabelsAndFieldLinesReadBackAndStayOutUntilChosen) {
  DisplayChoices chosen;
  chosen.labels = Labels::On;
  chosen.fieldArcmin = 24.6f;
  const std::string text = FormatPreferencesText(chosen);
  EXPECT_EQ(text, "model=classic\r\norientation=inverted\r\npalette=day\r\nlabels=on\r\nfield=24.6\r\n");
  std::string warning;
  const DisplayChoices read = ParsePreferencesText(text, warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(read.labels, Labels::On);
  EXPECT_FLOAT_EQ(read.fieldArcmin, 24.6f);
  EXPECT_EQ(FormatPreferencesText(DisplayChoices{}), "model=classic\r\norientation=inverted\r\npalette=day\r\n");

  const DisplayChoices off = ParsePreferencesText("labels=off\r\nfield=off\r\n", warning);
  EXPECT_EQ(off.labels, Labels::Off);
  EXPECT_EQ(off.fieldArcmin, 0.0f);
  EXPECT_EQ(warning, "");
  const DisplayChoices bad = ParsePreferencesText("labels=yes\r\nfield=-3\r\n", warning);
  EXPECT_EQ(bad.labels, Labels::Off);
  EXPECT_EQ(bad.fieldArcmin, 0.0f);
  EXPECT_EQ(warning,
            "labels \"yes\" is not a value talven knows, the default is used; field \"-3\" is not a value talven "
            "knows, the default is used");
}

}  // namespace
}  // namespace talven
