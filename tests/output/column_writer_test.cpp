// The one writer of CSV and JSON records: names, separators, groups of
// columns, values that JSON has no number for, and the text written out in
// blocks the same as the text kept whole.
#include "output/column_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace talven {
namespace {

// A moment, a top-level number and two moons of two fields each.
std::vector<RecordColumn> GroupedColumns() {
  return {{"ut", ""}, {"size", ""}, {"east", "Mimas"}, {"seen", "Mimas"}, {"east", "Titan"}, {"seen", "Titan"}};
}

std::string Grouped(RecordFormat format) {
  ColumnWriter writer(format, GroupedColumns(), "moons");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double east : {1.5, nan}) {
    writer.Text("2027-01-01 00:00");
    writer.Number(0.25f);
    writer.Number(east);
    writer.Flag(true);
    writer.Number(-2.0);
    writer.Flag(false);
    writer.EndRecord();
  }
  EXPECT_TRUE(writer.Finish());
  return std::string(writer.Kept());
}

TEST(ColumnWriter, CsvHasAHeaderAndALinePerRecord) {
  EXPECT_EQ(Grouped(RecordFormat::Csv),
            "ut,size,Mimas.east,Mimas.seen,Titan.east,Titan.seen\n"
            "2027-01-01 00:00,0.25,1.5,1,-2,0\n"
            "2027-01-01 00:00,0.25,nan,1,-2,0\n");
}

TEST(ColumnWriter, JsonNestsTheGroupsAndWritesNullForWhatIsNoNumber) {
  EXPECT_EQ(Grouped(RecordFormat::Json),
            "[\n"
            "{\"ut\":\"2027-01-01 00:00\",\"size\":0.25,\"moons\":{\"Mimas\":{\"east\":1.5,\"seen\":true},"
            "\"Titan\":{\"east\":-2,\"seen\":false}}},\n"
            "{\"ut\":\"2027-01-01 00:00\",\"size\":0.25,\"moons\":{\"Mimas\":{\"east\":null,\"seen\":true},"
            "\"Titan\":{\"east\":-2,\"seen\":false}}}\n"
            "]\n");
}

// Text is quoted in JSON and its quotes and backslashes escaped; a record
// may stop short of its last columns; no records is an empty array.
TEST(ColumnWriter, TextShortRecordsAndNoRecords) {
  for (const RecordFormat format : {RecordFormat::Csv, RecordFormat::Json}) {
    ColumnWriter writer(format, {{"name", ""}, {"altitudeDeg", ""}});
    writer.Text("a \"b\" \\c");
    writer.Fixed(-0.001, 2);
    writer.EndRecord();
    writer.Text("");
    writer.EndRecord();
    writer.Finish();
    EXPECT_EQ(writer.Kept(), format == RecordFormat::Csv ? "name,altitudeDeg\na \"b\" \\c,0.00\n\n"
                                                         : "[\n{\"name\":\"a \\\"b\\\" \\\\c\",\"altitudeDeg\":0.00},\n"
                                                           "{\"name\":\"\"}\n]\n")
        << writer.Kept();
    ColumnWriter empty(format, {{"ut", ""}});
    empty.Finish();
    EXPECT_EQ(empty.Kept(), format == RecordFormat::Csv ? "ut\n" : "[]\n");
  }
  EXPECT_EQ(FixedText(12.345, 1), "12.3");
  EXPECT_EQ(FixedText(-0.04, 1), "0.0");
  EXPECT_EQ(FixedText(-0.06, 1), "-0.1");
}

// Single-precision values that repeat reuse their text; one that changes,
// even in its last bit, is written anew, and each reads back as itself.
TEST(ColumnWriter, RepeatedSinglesReadBackAsThemselves) {
  const float a = 123.456f;
  const float b = std::nextafter(a, 200.0f);
  const std::vector<float> values = {a, a, b, b, a, -0.0f, 0.0f, std::numeric_limits<float>::infinity()};
  ColumnWriter writer(RecordFormat::Csv, {{"x", ""}});
  for (const float value : values) {
    writer.Number(value);
    writer.EndRecord();
  }
  std::istringstream lines{std::string(writer.Kept())};
  std::string line;
  std::getline(lines, line);
  for (const float value : values) {
    ASSERT_TRUE(std::getline(lines, line));
    const float back = std::strtof(line.c_str(), nullptr);
    EXPECT_EQ(std::signbit(back), std::signbit(value)) << line;
    EXPECT_EQ(back, value) << line;
  }
}

// Written out in blocks of a megabyte or kept whole, the bytes are the same.
TEST(ColumnWriter, StreamedTextIsTheKeptText) {
  std::ostringstream out;
  ColumnWriter streamed(out, RecordFormat::Json, GroupedColumns(), "moons");
  ColumnWriter kept(RecordFormat::Json, GroupedColumns(), "moons");
  for (int k = 0; k < 30000; ++k) {
    for (ColumnWriter* writer : {&streamed, &kept}) {
      writer->Text(std::string(static_cast<std::size_t>(k % 7), 'x'));
      writer->Number(static_cast<float>(k) / 3);
      writer->Number(k * 1e-7);
      writer->Flag(k % 2 == 0);
      writer->Number(-k * 1e300);
      writer->Flag(k % 3 == 0);
      writer->EndRecord();
    }
  }
  EXPECT_TRUE(streamed.Finish());
  kept.Finish();
  EXPECT_GT(out.str().size(), 2u << 20);
  EXPECT_TRUE(out.str() == kept.Kept());
}

}  // namespace
}  // namespace talven
