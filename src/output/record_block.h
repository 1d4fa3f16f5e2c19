// Text gathered into one large block of characters: written out when it is
// full, for `talven ephemeris`, whose year at 1-minute steps is hundreds of
// megabytes of text and takes a few seconds only because each number is
// formatted straight into the block; or kept whole, for a text returned to
// its caller.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

#include "platform/number_text.h"

namespace talven {

class RecordBlock {
 public:
  // Written out to `out`, a block at a time.
  explicit RecordBlock(std::ostream& out) : out_(&out), block_(Room(kFlushBytes + kSlackBytes)), size_(kFlushBytes + kSlackBytes) {}
  // Kept whole, for Kept().
  RecordBlock() : block_(Room(kSlackBytes)), size_(kSlackBytes) {}

  // Room for that many more characters: Append and Number write into the
  // room made last, unchecked, so that a record costs one check.
  void Reserve(std::size_t bytes) {
    if (size_ - used_ >= bytes) return;
    const std::size_t size = 2 * size_ + bytes;
    std::unique_ptr<char[]> larger = Room(size);
    std::memcpy(larger.get(), block_.get(), used_);
    block_ = std::move(larger);
    size_ = size;
  }

  void Append(std::string_view text) {
    std::memcpy(block_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }

  // A finite value as the shortest text that reads back to it, in at most
  // kNumberBytes.
  template <typename Value>
  void Number(Value value) {
    char* end = platform::WriteShortest(block_.get() + used_, block_.get() + size_, value);
    used_ = static_cast<std::size_t>(end - block_.get());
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

  // Writes out what the block holds, then `text` as it stands, with no copy
  // into the block.
  void WriteThrough(std::string_view text) {
    if (out_ == nullptr) {
      Reserve(text.size());
      Append(text);
      return;
    }
    Flush();
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  // All that was appended, when the block is kept whole.
  std::string_view Kept() const { return {block_.get(), used_}; }
  // Empties a kept block, keeping its room.
  void Clear() { used_ = 0; }

  // "-2.2250738585072014e-308" is the longest number.
  static constexpr std::size_t kNumberBytes = 32;

 private:
  static constexpr std::size_t kFlushBytes = 1 << 20;
  // Beyond the flush size: more than a record adds, so that the block grows
  // only for text far longer than a record's.
  static constexpr std::size_t kSlackBytes = 1 << 16;

  void Flush() {
    out_->write(block_.get(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

  // Left as the allocator gives it, not zeroed: a command that writes one
  // record touches the few pages it writes, not the megabyte (256 page
  // faults, a millisecond of a command that takes five).
  // The page's C++ library (emscripten's) has no make_unique_for_overwrite;
  // a plain new[] of char leaves it as unzeroed.
  static std::unique_ptr<char[]> Room(std::size_t bytes) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<char[]>(bytes);
#else
    return std::unique_ptr<char[]>(new char[bytes]);
#endif
  }

  std::ostream* out_ = nullptr;
  std::unique_ptr<char[]> block_;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
};

}  // namespace talven
