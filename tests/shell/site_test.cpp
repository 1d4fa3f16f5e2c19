// The observing site: the dialog behind "s", the preferences file that
// keeps it, and the night screen behind "p".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_harness.h"
#include "shell/preferences.h"
#include "shell_test_support.h"

namespace talven {
namespace {

namespace fs = std::filesystem;

class SiteTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    dir = test::FreshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    program.configPath = dir / "TALVEN1.CFG";
    test::ProgramTest::SetUp();
  }
  fs::path Preferences() const { return dir / "TALVEN1.PRF"; }
  std::string Kept() const { return test::ReadFile(Preferences()); }

  fs::path dir;
};

TEST_F(SiteTest, TheDialogAsksAgainUntilEachNumberIsInRangeAndTheFileKeepsTheSite) {
  test::WriteFile(Preferences(), "# mine\r\npalette=night\r\n");
  TakeDisplayChoices(program, {});
  Restart(program);
  // A latitude out of range and a longitude that is no number are asked
  // again on their rows; the height may be left out.
  Type("s95\r");
  for (const char c : std::string("48.2\r16.4x\r16.4\r\r")) host.later.push_back(std::string(1, c));
  RunPass(program);
  ASSERT_TRUE(state.site);
  EXPECT_EQ(state.site->latitudeDeg, 48.2);
  EXPECT_EQ(state.site->longitudeDeg, 16.4);
  EXPECT_EQ(state.site->heightM, 0);
  EXPECT_EQ(Kept(), "# mine\r\npalette=night\r\nmodel=classic\r\norientation=inverted\r\nsite=48.2,16.4\r\n");
  // The dialog stood in the command block, and what it said of the bad
  // latitude was seen there.
  bool askedAgain = false;
  for (const std::string& text : host.seenAtIdle) {
    if (test::Row(text, 17).find("Enter Observing Site") == std::string::npos) continue;
    askedAgain = askedAgain || test::Row(text, 27).find("Latitude -90 to 90") != std::string::npos;
  }
  EXPECT_TRUE(askedAgain);

  // The next start takes the site; Enter alone at the latitude clears it,
  // and its line stays in the file, empty.
  Program next(screen, host, out, err);
  next.configPath = program.configPath;
  StartProgram(next);
  TakeDisplayChoices(next, {});
  ASSERT_TRUE(next.state.site);
  EXPECT_EQ(next.state.site->latitudeDeg, 48.2);
  Restart(next);
  Type("s\r");
  RunPass(next);
  EXPECT_FALSE(next.state.site);
  EXPECT_EQ(Kept(), "# mine\r\npalette=night\r\nmodel=classic\r\norientation=inverted\r\nsite=\r\n");
}

TEST_F(SiteTest, TheNightScreenShowsTheNightOfTheMomentAtTheSiteAPageAtATime) {
  TakeDisplayChoices(program, {});
  Restart(program);
  // Without a site it says how to set one.
  Type("p");
  host.later = {"\r"};
  RunPass(program);
  bool told = false;
  for (const std::string& text : host.seenAtIdle) told = told || test::Row(text, 2) == "No observing site is kept.";
  EXPECT_TRUE(told);

  // 15 January 2027 at Vienna: two pages, the times and the events apart.
  state.site = ObserverSite{48.2, 16.4, 180};
  ASSERT_TRUE(host.clock.Set("01-15-2027 20:00:00"));
  Restart(program);
  host.seenAtIdle.clear();
  Type("P");
  host.later = {"\r", "\r"};
  RunPass(program);
  std::vector<std::string> pages;
  for (const std::string& text : host.seenAtIdle) {
    if (test::Row(text, 28).find("Press Enter.") != std::string::npos &&
        (pages.empty() || pages.back() != text)) {
      pages.push_back(text);
    }
  }
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(test::Row(pages[0], 2), "The night of 2027-01-15 at 48.2 N, 16.4 E, 180 m");
  EXPECT_EQ(test::Row(pages[0], 5).substr(0, 31), "Sunset                         ");
  EXPECT_NE(test::Row(pages[0], 28).find("page 1 of 2"), std::string::npos);
  EXPECT_EQ(test::Row(pages[1], 2), "Events in the window:");
  EXPECT_NE(test::Row(pages[1], 28).find("page 2 of 2"), std::string::npos);
  // Back on the observation screen, drawn afresh.
  EXPECT_EQ(program.draws.last, Clear::First);

  // With the eyepiece's field kept, the night names the moons it leaves
  // out, under the heading.
  state.choices.fieldArcmin = 3;
  Restart(program);
  host.seenAtIdle.clear();
  Type("p");
  host.later = {"\r", "\r"};
  RunPass(program);
  bool named = false;
  for (const std::string& text : host.seenAtIdle) {
    named = named || (test::Row(text, 4).starts_with("Outside the 3.0' field: ") &&
                      test::Row(text, 4).find("Iapetus") != std::string::npos);
  }
  EXPECT_TRUE(named);
}

TEST(PreferencesSite, TheSiteLineIsReadAndRewrittenInPlace) {
  struct Case {
    const char* text;
    bool site;
    double latitudeDeg;
    bool warned;
  };
  const Case cases[] = {
      {"model=precise\r\n", false, 0, false},
      {"site=48.2,16.4\r\n", true, 48.2, false},
      {"site=10,10\nsite=-45,170.5,12\n", true, -45, false},
      {"site=\r\n", false, 0, false},
      {"site=north pole\r\n", false, 0, true},
  };
  for (const Case& c : cases) {
    std::string warning;
    const std::optional<ObserverSite> site = ParsePreferencesSite(c.text, warning);
    EXPECT_EQ(site.has_value(), c.site) << c.text;
    if (site) {
      EXPECT_EQ(site->latitudeDeg, c.latitudeDeg) << c.text;
    }
    EXPECT_EQ(!warning.empty(), c.warned) << c.text << warning;
  }
  const ObserverSite vienna{48.2, 16.4, 180};
  EXPECT_EQ(WithPreferencesSite("model=precise\r\n# mine\n", vienna),
            "model=precise\r\n# mine\nsite=48.2,16.4,180\r\n");
  EXPECT_EQ(WithPreferencesSite("site=1,2\r\npalette=night", vienna), "site=48.2,16.4,180\r\npalette=night");
  EXPECT_EQ(WithPreferencesSite("site=1,2\npalette=night\n", std::nullopt), "site=\npalette=night\n");
  EXPECT_EQ(WithPreferencesSite("palette=night\r\n", std::nullopt), "palette=night\r\n");
}

}  // namespace
}  // namespace talven
