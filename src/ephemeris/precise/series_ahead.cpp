#include "ephemeris/precise/series_ahead.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {
namespace {

// A block is large enough that handing it over costs nothing against its
// computing (some 2 us a moment), small enough that the first records come
// out at once; three let both threads work while one block waits.
constexpr std::int64_t blockMoments = 256;
constexpr std::size_t blockCount = 3;

}  // namespace

struct PreciseEphemerisAhead::Shared {
  struct Block {
    std::vector<PreciseEphemeris> moments = std::vector<PreciseEphemeris>(blockMoments);
    std::int64_t filled = 0;
    bool ready = false;
  };

  Shared(double firstJulianDateUt, double stepDays, std::int64_t moments) : series(firstJulianDateUt, stepDays), count(moments) {}

  // The computing thread: fills the blocks in turn, each once the reader
  // has let it go.
  void Compute() {
    std::int64_t done = 0;
    for (std::size_t b = 0; done < count; b = (b + 1) % blockCount) {
      Block& block = blocks[b];
      {
        std::unique_lock lock(mutex);
        freed.wait(lock, [&] { return stop || !block.ready; });
        if (stop) return;
      }
      const std::int64_t n = std::min(blockMoments, count - done);
      for (std::int64_t k = 0; k < n; ++k) block.moments[static_cast<std::size_t>(k)] = series.Next();
      done += n;
      {
        const std::lock_guard lock(mutex);
        block.filled = n;
        block.ready = true;
      }
      filled.notify_one();
    }
  }

  PreciseEphemerisSeries series;
  const std::int64_t count;
  std::array<Block, blockCount> blocks;
  std::mutex mutex;
  std::condition_variable filled, freed;
  bool stop = false;
  // The reader's place: its block and the next moment in it.
  std::size_t readBlock = 0;
  std::int64_t readIndex = 0;
  bool holding = false;
  std::thread worker;
};

PreciseEphemerisAhead::PreciseEphemerisAhead(double firstJulianDateUt, double stepDays, std::int64_t count)
    : shared_(std::make_unique<Shared>(firstJulianDateUt, stepDays, count)) {
  shared_->worker = std::thread([shared = shared_.get()] { shared->Compute(); });
}

PreciseEphemerisAhead::~PreciseEphemerisAhead() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->freed.notify_all();
  shared_->worker.join();
}

const PreciseEphemeris& PreciseEphemerisAhead::Next() {
  Shared& s = *shared_;
  Shared::Block* block = &s.blocks[s.readBlock];
  if (s.holding && s.readIndex == block->filled) {
    // The block is read: back to the computing thread.
    {
      const std::lock_guard lock(s.mutex);
      block->ready = false;
    }
    s.freed.notify_one();
    s.holding = false;
    s.readBlock = (s.readBlock + 1) % blockCount;
    s.readIndex = 0;
    block = &s.blocks[s.readBlock];
  }
  if (!s.holding) {
    std::unique_lock lock(s.mutex);
    s.filled.wait(lock, [&] { return block->ready; });
    s.holding = true;
  }
  return block->moments[static_cast<std::size_t>(s.readIndex++)];
}

}  // namespace talven
