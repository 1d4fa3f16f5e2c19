// Work cut into numbered pieces, made on several threads at once and taken
// on the caller's thread in their order: a long output whose pieces cost far
// more to make than to write comes out about as many times faster as there
// are threads to make them.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace talven::platform {

// The threads this process may run on at once (its CPU affinity), at least 1.
int AvailableThreads();

// Makes pieces 0 to count - 1 and hands each to `take(index, piece)` on the
// calling thread, in order. Each of `threads` threads gets its own maker
// from `newMaker()` and calls `maker(index, piece)` to fill a piece (handed
// over as it was last left, so that its storage is used again); at most a
// few pieces beyond the one being taken are made ahead, so memory stays
// bounded. When `take` returns false nothing more is made or taken, and
// MakeInOrder returns false once the threads have stopped.
template <typename Piece, typename NewMaker, typename Take>
bool MakeInOrder(std::int64_t count, int threads, NewMaker newMaker, Take take) {
  if (count <= 0) return true;
  const auto workers = static_cast<int>(std::clamp<std::int64_t>(threads, 1, count));
  const auto slotCount = static_cast<std::int64_t>(workers) + 2;
  struct Slot {
    Piece piece{};
    bool ready = false;
  };
  std::vector<Slot> slots(static_cast<std::size_t>(slotCount));
  std::mutex mutex;
  std::condition_variable made, taken;
  std::int64_t takenCount = 0;
  bool stop = false;
  std::atomic<std::int64_t> nextPiece{0};

  const auto work = [&] {
    auto maker = newMaker();
    Piece piece{};
    for (;;) {
      const std::int64_t index = nextPiece.fetch_add(1);
      if (index >= count) return;
      Slot& slot = slots[static_cast<std::size_t>(index % slotCount)];
      {
        // Its slot is free once the piece a round of slots before is taken.
        std::unique_lock lock(mutex);
        taken.wait(lock, [&] { return stop || index < takenCount + slotCount; });
        if (stop) return;
      }
      maker(index, piece);
      {
        const std::lock_guard lock(mutex);
        std::swap(slot.piece, piece);
        slot.ready = true;
      }
      made.notify_all();
    }
  };
  std::vector<std::thread> running;
  running.reserve(static_cast<std::size_t>(workers));
  for (int t = 0; t < workers; ++t) running.emplace_back(work);

  bool whole = true;
  for (std::int64_t index = 0; index < count; ++index) {
    Slot& slot = slots[static_cast<std::size_t>(index % slotCount)];
    {
      std::unique_lock lock(mutex);
      made.wait(lock, [&] { return slot.ready; });
    }
    whole = take(index, slot.piece);
    {
      const std::lock_guard lock(mutex);
      slot.ready = false;
      takenCount = index + 1;
      stop = !whole;
    }
    taken.notify_all();
    if (!whole) break;
  }
  for (std::thread& thread : running) thread.join();
  return whole;
}

}  // namespace talven::platform
