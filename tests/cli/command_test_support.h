// Running a command of the executable in the test's own process, and reading
// back the CSV it prints.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace talven::test {

struct CommandRun {
  int code;
  std::string out;
  std::string err;
};

inline CommandRun Invoke(int (*command)(Arguments, std::ostream&, std::ostream&), std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = command(args, out, err);
  return {code, out.str(), err.str()};
}

inline CommandRun Ephemeris(std::vector<std::string> args) { return Invoke(RunEphemerisCommand, std::move(args)); }

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The CSV output as one map of column to text per row.
inline std::vector<std::map<std::string, std::string>> Rows(const std::string& csv) {
  const std::vector<std::string> lines = Split(csv, '\n');
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = Split(lines[0], ',');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Split(lines[i], ',');
    EXPECT_EQ(cells.size(), header.size()) << lines[i];
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < header.size() && c < cells.size(); ++c) row[header[c]] = cells[c];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace talven::test
