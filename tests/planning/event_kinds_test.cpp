// The table of event kinds: its pairs and names, and the completion
// script's and the manual page's lists, which are written by hand and
// must say what the table says.
#include "planning/event_kinds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace talven {
namespace {

// Checks the event kinds in memory first, then against two shipped text files that are read from
// the source tree at run time. Both file tests parse out an ordered list, build the same list from
// eventKinds and compare the two whole, so a missing, extra, repeated or reordered entry fails. A
// file that can't be opened reads as empty text, which shows up as a missing lead or an empty list
// rather than as an open error.
std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(TALVEN_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EventKinds, NamesParseBackAndStartsPairWithEnds) {
  for (const EventKindInfo& info : eventKinds) {
    EXPECT_EQ(ParseEventKind(info.name), info.kind) << info.name;
    EXPECT_EQ(EventKindName(info.kind), info.name);
  }
  // Parsing takes whole names in their exact case: a stem without its suffix, a capitalised form
  // and empty text all give nullopt.
  EXPECT_EQ(ParseEventKind("transit"), std::nullopt);
  EXPECT_EQ(ParseEventKind("Transit-Start"), std::nullopt);
  EXPECT_EQ(ParseEventKind(""), std::nullopt);
  struct Pair {
    EventKind start, end;
  };
  const Pair pairs[] = {{EventKind::TransitStart, EventKind::TransitEnd},
                        {EventKind::ShadowStart, EventKind::ShadowEnd},
                        {EventKind::OccultationStart, EventKind::OccultationEnd},
                        {EventKind::EclipseStart, EventKind::EclipseEnd}};
  // Each lookup goes one way only: asking for the start of a start, or the end of an end, gives
  // nullopt, not the kind itself.
  for (const Pair& p : pairs) {
    EXPECT_EQ(EndKindOf(p.start), p.end) << EventKindName(p.start);
    EXPECT_EQ(StartKindOf(p.end), p.start) << EventKindName(p.end);
    EXPECT_EQ(StartKindOf(p.start), std::nullopt) << EventKindName(p.start);
    EXPECT_EQ(EndKindOf(p.end), std::nullopt) << EventKindName(p.end);
  }
  for (const EventKind moment : {EventKind::ElongationEast, EventKind::ConjunctionSuperior, EventKind::Opposition,
                                 EventKind::SunRingCrossing}) {
    EXPECT_EQ(StartKindOf(moment), std::nullopt) << EventKindName(moment);
    EXPECT_EQ(EndKindOf(moment), std::nullopt) << EventKindName(moment);
  }
}

// The bash completion's words for --kinds, in the table's order.
TEST(EventKinds, TheCompletionScriptListsTheTablesNames) {
  const std::string script = ReadSource("share/talven.bash");
  const std::string lead = "local kinds=\"";
  const std::size_t start = script.find(lead);
  ASSERT_NE(start, std::string::npos) << "share/talven.bash has no " << lead;
  // The lead ends with the opening quote, so the search begins after it; from start it would find
  // that same quote.
  const std::size_t end = script.find('"', start + lead.size());
  ASSERT_NE(end, std::string::npos);
  std::istringstream words(script.substr(start + lead.size(), end - start - lead.size()));
  std::vector<std::string> listed;
  // Splitting on whitespace lets the script wrap or space its words freely.
  for (std::string word; words >> word;) listed.push_back(word);
  std::vector<std::string> table;
  for (const EventKindInfo& info : eventKinds) table.emplace_back(info.name);
  EXPECT_EQ(listed, table);
}

// The manual page's list under --kinds: a ".B name" line and its summary
// for each kind, in the table's order.
TEST(EventKinds, TheManualPageListsTheTablesNamesAndSummaries) {
  std::istringstream page(ReadSource("share/talven.1"));
  std::vector<std::pair<std::string, std::string>> listed;
  bool inList = false;
  for (std::string line; std::getline(page, line);) {
    // The page writes each hyphen as \-, and the C++ literal doubles the backslash.
    if (line.starts_with(".BI \\-\\-kinds ")) inList = true;
    if (!inList) continue;
    // The first .RE after the option ends the list, so a nested indented block would cut it short.
    if (line == ".RE") break;
    if (line.starts_with(".B ")) {
      std::string summary;
      // Takes the very next line whole, so a summary must stay on one line of the page.
      std::getline(page, summary);
      listed.emplace_back(line.substr(3), summary);
    }
  }
  std::vector<std::pair<std::string, std::string>> table;
  for (const EventKindInfo& info : eventKinds) table.emplace_back(info.name, info.summary);
  EXPECT_EQ(listed, table);
}

}  // namespace
}  // namespace talven
