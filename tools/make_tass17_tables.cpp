// Build-time tool: reads the TASS 1.7 series and constants (data/tass17.txt)
// and writes them as C++ tables laid out for evaluation: the distinct term
// frequencies once each (those free of the librations first), the distinct
// integer multipliers of the librations, and per moon and series each term's
// amplitude split by its phase, with the index of its frequency.
//
//   make_tass17_tables OUTPUT_DIR tass17.txt
//
// writes OUTPUT_DIR/tass17_tables.h (the sizes, as constants) and
// OUTPUT_DIR/tass17_tables.cpp (the tables; their types are declared in
// src/ephemeris/precise/tass17_data.h).
//
// Every `count` record is checked against the terms read; a file that does
// not match, or a record that does not parse, stops the build.

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kMoons = 8;
constexpr int kElements = 4;  // n, lambda, z, zeta
const char* const kElementNames[kElements] = {"n", "lambda", "z", "zeta"};

using Multipliers = std::array<int, kMoons>;

struct Term {
  int moon = 0;  // 0-based
  int element = 0;
  bool longPeriod = false;
  std::string amplitude, phase, frequency;  // kept as IMCCE's strings
  Multipliers m{};
};

struct Body {
  bool seen = false;
  std::string name, inverseMass, meanMotion, epoch, timeUnit;
  std::string lambda0, rate;
  bool lambdaSeen = false;
  std::string nConstant = "0.0";
};

[[noreturn]] void Fail(int line, const std::string& message) {
  std::cerr << "make_tass17_tables: line " << line << ": " << message << "\n";
  std::exit(1);
}

bool IsNumber(const std::string& s) {
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

int MoonOf(const std::string& s, int line) {
  if (s.size() != 1 || s[0] < '1' || s[0] > '8') Fail(line, "moon number out of 1..8: " + s);
  return s[0] - '1';
}

int ElementOf(const std::string& s, int line) {
  for (int e = 0; e < kElements; ++e) {
    if (s == kElementNames[e]) return e;
  }
  Fail(line, "unknown element " + s);
}

std::string Number(std::istringstream& in, int line, const char* what) {
  std::string s;
  if (!(in >> s) || !IsNumber(s)) Fail(line, std::string("expected a number for ") + what);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_tass17_tables OUTPUT_DIR tass17.txt\n";
    return 2;
  }
  std::ifstream file(argv[2]);
  if (!file) {
    std::cerr << "make_tass17_tables: cannot read " << argv[2] << "\n";
    return 1;
  }
  std::map<std::string, std::string> constants;
  std::array<Body, kMoons> bodies{};
  std::vector<Term> terms;
  std::array<std::array<std::array<int, 2>, kElements>, kMoons> counts{};
  std::array<std::array<bool, kElements>, kMoons> countSeen{};
  std::string text;
  int lineNumber = 0;
  while (std::getline(file, text)) {
    ++lineNumber;
    std::istringstream in(text);
    std::string kind;
    if (!(in >> kind) || kind[0] == '#') continue;
    if (kind == "const") {
      std::string name;
      in >> name;
      constants[name] = Number(in, lineNumber, "a constant");
    } else if (kind == "body") {
      std::string moon;
      in >> moon;
      Body& b = bodies[MoonOf(moon, lineNumber)];
      in >> b.name;
      b.inverseMass = Number(in, lineNumber, "the inverse mass");
      b.meanMotion = Number(in, lineNumber, "the mean motion");
      b.epoch = Number(in, lineNumber, "the epoch");
      b.timeUnit = Number(in, lineNumber, "the time unit");
      b.seen = true;
    } else if (kind == "lambda") {
      std::string moon;
      in >> moon;
      Body& b = bodies[MoonOf(moon, lineNumber)];
      b.lambda0 = Number(in, lineNumber, "LAMBDA0");
      b.rate = Number(in, lineNumber, "the rate");
      b.lambdaSeen = true;
    } else if (kind == "nconst") {
      std::string moon;
      in >> moon;
      bodies[MoonOf(moon, lineNumber)].nConstant = Number(in, lineNumber, "the n constant");
    } else if (kind == "count") {
      std::string moon, element;
      in >> moon >> element;
      const int m = MoonOf(moon, lineNumber);
      const int e = ElementOf(element, lineNumber);
      int total = -1, longPeriod = -1;
      if (!(in >> total >> longPeriod) || total < 0 || longPeriod < 0 || longPeriod > total) {
        Fail(lineNumber, "bad count record");
      }
      counts[m][e] = {total, longPeriod};
      countSeen[m][e] = true;
    } else if (kind == "term") {
      Term t;
      std::string moon, element, group;
      in >> moon >> element >> group;
      t.moon = MoonOf(moon, lineNumber);
      t.element = ElementOf(element, lineNumber);
      if (group != "L" && group != "S") Fail(lineNumber, "group must be L or S");
      t.longPeriod = group == "L";
      t.amplitude = Number(in, lineNumber, "the amplitude");
      t.phase = Number(in, lineNumber, "the phase");
      t.frequency = Number(in, lineNumber, "the frequency");
      for (int& mj : t.m) {
        if (!(in >> mj)) Fail(lineNumber, "expected eight integer multipliers");
      }
      std::string extra;
      if (in >> extra) Fail(lineNumber, "unexpected field " + extra);
      if (t.m[6] != 0) Fail(lineNumber, "a multiplier of Hyperion's libration, which the theory never uses");
      terms.push_back(t);
    } else {
      Fail(lineNumber, "unknown record " + kind);
    }
  }
  for (const char* name : {"GAUSS_K", "SATURN_INV_MASS", "EQUATOR_INCL_DEG", "EQUATOR_NODE_DEG"}) {
    if (!constants.count(name)) Fail(lineNumber, std::string("missing constant ") + name);
  }
  for (int m = 0; m < kMoons; ++m) {
    if (!bodies[m].seen || !bodies[m].lambdaSeen) Fail(lineNumber, "missing body or lambda record of moon " + std::to_string(m + 1));
    for (int e = 0; e < kElements; ++e) {
      if (!countSeen[m][e]) Fail(lineNumber, "missing count record for moon " + std::to_string(m + 1) + " " + kElementNames[e]);
      int total = 0, longPeriod = 0;
      for (const Term& t : terms) {
        if (t.moon == m && t.element == e) {
          ++total;
          if (t.longPeriod) ++longPeriod;
        }
      }
      if (total != counts[m][e][0] || longPeriod != counts[m][e][1]) {
        Fail(lineNumber, "moon " + std::to_string(m + 1) + " " + kElementNames[e] + ": " + std::to_string(total) + " terms (" +
                             std::to_string(longPeriod) + " L) read, the count record says " +
                             std::to_string(counts[m][e][0]) + " (" + std::to_string(counts[m][e][1]) + " L)");
      }
    }
  }
  // The librations are the long-period lambda terms; their own arguments
  // must not depend on any libration.
  for (const Term& t : terms) {
    if (t.element == 1 && t.longPeriod && t.moon != 6 && t.m != Multipliers{}) {
      Fail(lineNumber, "a libration term with multipliers, which the theory does not have");
    }
  }

  // Distinct multipliers (index 0: none) and distinct frequencies. Terms
  // that differ only in phase share one frequency: cos and sin of
  // frequency * t + multipliers . librations are computed once per moment
  // for each, and every term adds its own phase by the angle-sum rule with
  // A cos(phase) and A sin(phase) worked out here. A frequency is its value,
  // its time argument (Hyperion's own or the others') and its multipliers.
  std::vector<Multipliers> multipliers{Multipliers{}};
  std::map<Multipliers, int> multiplierIndex{{Multipliers{}, 0}};
  using Key = std::tuple<bool, double, bool, Multipliers>;  // bound to the librations, value, Hyperion's, multipliers
  const auto KeyOf = [](const Term& t) {
    return Key{t.m != Multipliers{}, std::strtod(t.frequency.c_str(), nullptr), t.moon == 6, t.m};
  };
  std::map<Key, int> frequencyOf;
  std::vector<Key> frequencies;
  for (const Term& t : terms) {
    if (!multiplierIndex.count(t.m)) {
      multiplierIndex[t.m] = static_cast<int>(multipliers.size());
      multipliers.push_back(t.m);
    }
    if (!frequencyOf.count(KeyOf(t))) {
      frequencyOf[KeyOf(t)] = 0;
      frequencies.push_back(KeyOf(t));
    }
  }
  // Free frequencies first, then the bound ones, each in order of appearance.
  std::vector<Key> ordered;
  for (bool bound : {false, true}) {
    for (const Key& k : frequencies) {
      if (std::get<0>(k) == bound) ordered.push_back(k);
    }
  }
  int freeCount = 0;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    frequencyOf[ordered[i]] = static_cast<int>(i);
    if (!std::get<0>(ordered[i])) ++freeCount;
  }
  const auto Exact = [](double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return std::string(buffer);
  };
  const auto AmplitudeParts = [&](const Term& t) {
    const double a = std::strtod(t.amplitude.c_str(), nullptr);
    const double phase = std::strtod(t.phase.c_str(), nullptr);
    return Exact(a * std::cos(phase)) + ", " + Exact(a * std::sin(phase));
  };

  int librationCount = 0;
  for (const Term& t : terms) {
    if (t.element == 1 && t.longPeriod && t.moon != 6) ++librationCount;
  }
  const std::string directory = argv[1];
  {
    std::ofstream header(directory + "/tass17_tables.h");
    header << "// Generated by tools/make_tass17_tables.cpp from data/tass17.txt; do not edit.\n"
              "#pragma once\n\n"
              "namespace talven::tass17 {\n\n"
              "inline constexpr int multiplierCount = " << multipliers.size() << ";\n"
              "inline constexpr int frequencyCount = " << ordered.size() << ";\n"
              "inline constexpr int freeFrequencyCount = " << freeCount << ";\n"
              "inline constexpr int termCount = " << terms.size() << ";\n"
              "inline constexpr int librationCount = " << librationCount << ";\n\n"
              "}  // namespace talven::tass17\n";
    if (!header.flush()) {
      std::cerr << "make_tass17_tables: cannot write " << directory << "/tass17_tables.h\n";
      return 1;
    }
  }
  std::ofstream out(directory + "/tass17_tables.cpp");
  out << "// Generated by tools/make_tass17_tables.cpp from data/tass17.txt; do not edit.\n"
         "#include \"ephemeris/precise/tass17_data.h\"\n\n"
         "namespace talven::tass17 {\n\n";
  out << "const double gaussK = " << constants["GAUSS_K"] << ";\n";
  out << "const double saturnInverseMass = " << constants["SATURN_INV_MASS"] << ";\n";
  out << "const double equatorInclinationDeg = " << constants["EQUATOR_INCL_DEG"] << ";\n";
  out << "const double equatorNodeDeg = " << constants["EQUATOR_NODE_DEG"] << ";\n\n";
  out << "const MoonConstants moonConstants[moonCount] = {\n";
  for (const Body& b : bodies) {
    out << "    {\"" << b.name << "\", " << b.inverseMass << ", " << b.meanMotion << ", " << b.epoch << ", " << b.timeUnit
        << ", " << b.lambda0 << ", " << b.rate << ", " << b.nConstant << "},\n";
  }
  out << "};\n\n";
  out << "const Multipliers multipliers[multiplierCount] = {\n";
  for (const Multipliers& m : multipliers) {
    out << "    {{";
    for (int j = 0; j < kMoons; ++j) out << (j ? ", " : "") << m[j];
    out << "}},\n";
  }
  out << "};\n\n";
  out << "const Frequency frequencies[frequencyCount] = {\n";
  for (const Key& k : ordered) {
    out << "    {" << Exact(std::get<1>(k)) << ", " << (std::get<2>(k) ? 1 : 0) << ", " << multiplierIndex[std::get<3>(k)]
        << "},\n";
  }
  out << "};\n\n";
  // Terms grouped by moon and element, the long-period ones first, each in
  // the file's order; the series table gives each group's range and where
  // its long-period terms end. The librations are listed apart as well.
  out << "const Term terms[termCount] = {\n";
  std::array<std::array<std::array<int, 3>, kElements>, kMoons> range{};
  int index = 0;
  for (int m = 0; m < kMoons; ++m) {
    for (int e = 0; e < kElements; ++e) {
      range[m][e][0] = index;
      for (bool longPeriod : {true, false}) {
        for (const Term& t : terms) {
          if (t.moon != m || t.element != e || t.longPeriod != longPeriod) continue;
          out << "    {" << AmplitudeParts(t) << ", " << frequencyOf[KeyOf(t)] << "},\n";
          ++index;
        }
        if (longPeriod) range[m][e][1] = index;
      }
      range[m][e][2] = index;
    }
  }
  out << "};\n\n";
  out << "const SeriesRange series[moonCount][elementCount] = {\n";
  for (int m = 0; m < kMoons; ++m) {
    out << "    {";
    for (int e = 0; e < kElements; ++e) {
      out << (e ? ", " : "") << "{" << range[m][e][0] << ", " << range[m][e][1] << ", " << range[m][e][2] << "}";
    }
    out << "},\n";
  }
  out << "};\n\n";
  out << "const Libration librations[librationCount] = {\n";
  for (const Term& t : terms) {
    if (t.element != 1 || !t.longPeriod || t.moon == 6) continue;
    out << "    {" << t.moon << ", " << AmplitudeParts(t) << ", " << frequencyOf[KeyOf(t)] << "},\n";
  }
  out << "};\n\n";
  out << "}  // namespace talven::tass17\n";
  if (!out.flush()) {
    std::cerr << "make_tass17_tables: cannot write " << directory << "/tass17_tables.cpp\n";
    return 1;
  }
  std::cout << "TASS 1.7: " << terms.size() << " terms, " << ordered.size() << " distinct frequencies (" << freeCount
            << " free of the librations), " << multipliers.size() << " multiplier sets\n";
  return 0;
}
