// Text gathered into one large block of characters: written out when it is
// full, for `talven ephemeris`, whose year at 1-minute steps is hundreds of
// megabytes of text and takes a few seconds only because each number is
// formatted straight into the block; or kept whole, for a text returned to
// its caller.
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
  // Written out to `out`, a block at a time.
  explicit RecordBlock(std::ostream& out) : out_(&out), block_(kFlushBytes + kSlackBytes) {}
  // Kept whole, for Kept().
  RecordBlock() : block_(kSlackBytes) {}

  // Room for that many more characters: Append and Number write into the
  // room made last, unchecked, so that a record costs one check.
  void Reserve(std::size_t bytes) {
    if (block_.size() - used_ < bytes) block_.resize(2 * block_.size() + bytes);
  }

  void Append(std::string_view text) {
    std::memcpy(block_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  // A finite value to that many significant digits, as to_chars writes it,
  // in at most kNumberBytes.
  template <typename Value>
  void Number(Value value, int digits) {
    char* end = platform::WriteSignificant(block_.data() + used_, block_.data() + block_.size(), value, digits);
    used_ = static_cast<std::size_t>(end - block_.data());
  }

  // After each record: writes the block out once it holds the flush size.
  void EndRecord() {
    if (out_ != nullptr && used_ >= kFlushBytes) Flush();
  }

  // Writes out what is left; false when the output could not be written.
  bool Finish() {
    if (out_ == nullptr) return true;
    Flush();
    out_->flush();
    return static_cast<bool>(*out_);
  }

  // All that was appended, when the block is kept whole.
  std::string_view Kept() const { return {block_.data(), used_}; }

  // "-2.2250738585072014e-308" is the longest number.
  static constexpr std::size_t kNumberBytes = 32;

 private:
  static constexpr std::size_t kFlushBytes = 1 << 20;
  // Beyond the flush size: more than a record adds, so that the block grows
  // only for text far longer than a record's.
  static constexpr std::size_t kSlackBytes = 1 << 16;

  void Flush() {
    out_->write(block_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

  std::ostream* out_ = nullptr;
  std::vector<char> block_;
  std::size_t used_ = 0;
};

}  // namespace talven
