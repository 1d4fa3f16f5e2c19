// The text of `talven ephemeris`'s records, gathered into one large block of
// characters and written out when it is full: a year at 1-minute steps is
// hundreds of megabytes of text, and formatting each number straight into
// the block keeps that to a few seconds.
#pragma once

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/number_text.h"

namespace talven {

class RecordBlock {
 public:
  // recordRoom: the most one record may add to the block.
  RecordBlock(std::ostream& out, std::size_t recordRoom) : out_(out), block_(kFlushBytes + recordRoom) {}

  void Append(std::string_view text) {
    std::memcpy(block_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  // A finite value to that many significant digits, as printf's %g writes it.
  template <typename Value>
  void Number(Value value, int digits) {
    char* end = platform::WriteSignificant(block_.data() + used_, block_.data() + block_.size(), value, digits);
    used_ = static_cast<std::size_t>(end - block_.data());
  }

  // After each record: writes the block out once it holds the flush size.
  void EndRecord() {
    if (used_ >= kFlushBytes) Flush();
  }

  // Writes out what is left; false when the output could not be written.
  bool Finish() {
    Flush();
    out_.flush();
    return static_cast<bool>(out_);
  }

 private:
  static constexpr std::size_t kFlushBytes = 1 << 20;

  void Flush() {
    out_.write(block_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

  std::ostream& out_;
  std::vector<char> block_;
  std::size_t used_ = 0;
};

}  // namespace talven
