#include "output/column_writer.h"

#include <utility>

namespace talven {

std::string FixedText(double value, int places) {
  std::string result = platform::FixedText(value, places);
  // "-0.0" reads as a sign where there is none.
  if (result.find_first_not_of("-0.") == std::string::npos && result[0] == '-') result.erase(0, 1);
  return result;
}

ColumnWriter::ColumnWriter(std::ostream& out, RecordFormat format, std::vector<RecordColumn> columns,
                           std::string_view groupsKey)
    : block_(out), format_(format) {
  Start(std::move(columns), groupsKey);
}

ColumnWriter::ColumnWriter(RecordFormat format, std::vector<RecordColumn> columns, std::string_view groupsKey)
    : format_(format) {
  Start(std::move(columns), groupsKey);
}

ColumnWriter::ColumnWriter(RecordsOnly, RecordFormat format, std::vector<RecordColumn> columns,
                           std::string_view groupsKey)
    : format_(format) {
  Start(std::move(columns), groupsKey, false);
}

// The separators and names before each value are built once: a JSON column
// that opens a group opens the groups' object too ("moons":{"Mimas":{), one
// that opens the next group closes the one before.
void ColumnWriter::Start(std::vector<RecordColumn> columns, std::string_view groupsKey, bool withOpening) {
  const bool json = format_ == RecordFormat::Json;
  std::string header;
  const std::string* group = nullptr;
  for (const RecordColumn& column : columns) {
    const bool first = group == nullptr;
    if (!json) {
      prefixes_.push_back(first ? "" : ",");
    } else if (first || column.group == *group) {
      prefixes_.push_back(std::string(first ? "" : ",") + "\"" + column.name + "\":");
    } else if (group->empty()) {
      prefixes_.push_back(",\"" + std::string(groupsKey) + "\":{\"" + column.group + "\":{\"" + column.name + "\":");
    } else if (column.group.empty()) {
      prefixes_.push_back("}},\"" + column.name + "\":");
    } else {
      prefixes_.push_back("},\"" + column.group + "\":{\"" + column.name + "\":");
    }
    closings_.push_back(column.group.empty() ? "}" : "}}}");
    recordBytes_ += prefixes_.back().size() + RecordBlock::kNumberBytes;
    if (!first) header += ',';
    header += column.group.empty() ? column.name : column.group + "." + column.name;
    group = &column.group;
  }
  // The opening ",\n{" and the closing "}}}".
  recordBytes_ += 6;
  lastTexts_.resize(columns.size());
  flagTexts_[0] = json ? "false" : "0";
  flagTexts_[1] = json ? "true" : "1";
  if (!withOpening) return;
  const std::string start = json ? "[" : header + "\n";
  block_.Reserve(start.size());
  block_.Append(start);
}

// A text's length is its own: it makes room for itself, escaped at worst,
// besides the room of the record's other columns.
void ColumnWriter::Text(std::string_view text) {
  NextColumn();
  block_.Reserve(2 * text.size() + 2 + recordBytes_);
  if (format_ == RecordFormat::Csv) {
    block_.Append(text);
    return;
  }
  block_.Append("\"");
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t special = text.find_first_of("\"\\", start);
    block_.Append(text.substr(start, special - start));
    if (special == std::string_view::npos) break;
    block_.Append("\\");
    block_.Append(text.substr(special, 1));
    start = special + 1;
  }
  block_.Append("\"");
}

void ColumnWriter::Fixed(double value, int places) {
  if (Null(value)) return;
  const std::string text = FixedText(value, places);
  block_.Reserve(text.size() + recordBytes_);
  block_.Append(text);
}

void ColumnWriter::EndRecord() {
  block_.Append(format_ == RecordFormat::Csv ? "\n" : closings_[column_ - 1]);
  column_ = 0;
  ++records_;
  block_.EndRecord();
}

bool ColumnWriter::Finish() {
  block_.Reserve(3);
  if (format_ == RecordFormat::Json) block_.Append(records_ == 0 ? "]\n" : "\n]\n");
  return block_.Finish();
}

}  // namespace talven
