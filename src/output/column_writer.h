// Records as CSV or JSON, one writer for all of them: the ephemeris of both
// models and the events. CSV is a header of the column names and a line per
// record; JSON an array of one object per record, in which a column may
// belong to an object of its own (the precise model's moons).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "output/record_block.h"
#include "platform/number_text.h"

namespace talven {

enum class RecordFormat { Csv, Json };

struct RecordColumn {
  std::string name;
  // The object the column is in, under the record's groups key: a moon's
  // name for its fields, "" for the record's own. In CSV its name is
  // "group.name".
  std::string group;
};

// The value to that many decimals; "-0.00" is written "0.00", which it reads
// as.
std::string FixedText(double value, int places);

class ColumnWriter {
 public:
  // Written out to `out` a large block at a time.
  ColumnWriter(std::ostream& out, RecordFormat format, std::vector<RecordColumn> columns,
               std::string_view groupsKey = "");
  // Kept whole, for Kept().
  ColumnWriter(RecordFormat format, std::vector<RecordColumn> columns, std::string_view groupsKey = "");

  // The records alone, kept, for a writer to which Records() hands them on:
  // no header, no opening; Restart() says how many records come before.
  struct RecordsOnly {};
  ColumnWriter(RecordsOnly, RecordFormat format, std::vector<RecordColumn> columns, std::string_view groupsKey = "");

  // Each value goes into the next column of the record, the first one
  // first; a record may end before its last column.
  void Text(std::string_view text);
  // Each value as the shortest text that reads back to it (a float as a
  // float, a double as a double), as std::to_chars writes it without a
  // precision: no more digits than the value holds.
  void Number(float value) { RepeatedNumber(value); }
  void Number(double value) {
    if (Null(value)) return;
    block_.Number(value);
  }
  void Fixed(double value, int places);
  void Flag(bool on) { Value(on ? flagTexts_[1] : flagTexts_[0]); }

  void EndRecord();
  // Ends the JSON array and writes out what is left; false when the output
  // could not be written.
  bool Finish();
  // Writes out what the block holds so far, for a reader waiting on the
  // first records; false when the output could not be written.
  bool WriteOut() { return block_.Finish(); }

  // The whole text of a writer that keeps it.
  std::string_view Kept() const { return block_.Kept(); }
  // Empties a writer that keeps its records alone, for records that follow
  // `recordsBefore` others.
  void Restart(std::int64_t recordsBefore) {
    block_.Clear();
    records_ = recordsBefore;
  }

  // `count` records written by a RecordsOnly writer of the same columns
  // that began after the records written here so far, taken as they are.
  void Records(std::string_view text, std::int64_t count) {
    block_.WriteThrough(text);
    records_ += count;
  }

 private:
  void Start(std::vector<RecordColumn> columns, std::string_view groupsKey, bool withOpening = true);

  // The record's opening and the room for all its columns before its first
  // column, and the separator and name before each.
  void NextColumn() {
    if (column_ == 0) {
      block_.Reserve(recordBytes_);
      if (format_ == RecordFormat::Json) block_.Append(records_ == 0 ? "\n{" : ",\n{");
    }
    block_.Append(prefixes_[column_++]);
  }

  void Value(std::string_view text) {
    NextColumn();
    block_.Append(text);
  }

  // The next column's prefix and, as JSON has no NaN or infinity, null for
  // one of them; true when that was all.
  template <typename Real>
  bool Null(Real value) {
    NextColumn();
    if (format_ == RecordFormat::Json && !std::isfinite(value)) {
      block_.Append("null");
      return true;
    }
    return false;
  }

  // The column's last text when the value has not changed since the last
  // record: from one minute to the next, a third of the compact model's
  // single-precision values stay the same.
  void RepeatedNumber(float value) {
    const std::size_t index = column_;
    if (Null(value)) return;
    LastText& last = lastTexts_[index];
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    if (!last.valid || last.bits != bits) {
      const char* end = platform::WriteShortest(last.text, last.text + sizeof last.text, value);
      last.length = static_cast<std::size_t>(end - last.text);
      last.bits = bits;
      last.valid = true;
    }
    block_.Append(std::string_view(last.text, last.length));
  }

  struct LastText {
    bool valid = false;
    std::uint32_t bits = 0;
    std::size_t length = 0;
    char text[32];
  };

  RecordBlock block_;
  RecordFormat format_;
  std::vector<std::string> prefixes_;
  // What closes a record after each column: "}" or, inside a group, "}}}".
  std::vector<std::string_view> closings_;
  std::vector<LastText> lastTexts_;
  std::string_view flagTexts_[2];
  // The most a record adds but for its texts, which make their own room.
  std::size_t recordBytes_ = 0;
  std::size_t column_ = 0;
  std::int64_t records_ = 0;
};

}  // namespace talven
