#include "platform/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace talven::platform {
namespace {

struct Piece {
  std::int64_t index = -1;
  std::vector<std::int64_t> values;
};

// Pieces of uneven cost, so that the threads finish them out of order.
auto NewMaker(std::atomic<int>& makers, std::atomic<std::int64_t>& made) {
  return [&] {
    ++makers;
    return [&](std::int64_t index, Piece& piece) {
      piece.index = index;
      piece.values.assign(static_cast<std::size_t>(1 + (index * 7919) % 500), index);
      ++made;
    };
  };
}

TEST(MakeInOrder, EveryPieceOnceAndInOrderWhateverTheThreads) {
  for (const int threads : {1, 3, 8, 64}) {
    std::atomic<int> makers{0};
    std::atomic<std::int64_t> made{0};
    std::int64_t expected = 0;
    bool inOrder = true;
    const auto take = [&](std::int64_t index, const Piece& piece) {
      inOrder = inOrder && index == expected && piece.index == index &&
                piece.values.size() == static_cast<std::size_t>(1 + (index * 7919) % 500) &&
                piece.values.back() == index;
      ++expected;
      return true;
    };
    const bool whole = MakeInOrder<Piece>(1000, threads, NewMaker(makers, made), take);
    EXPECT_TRUE(whole) << threads;
    EXPECT_TRUE(inOrder) << threads;
    EXPECT_EQ(expected, 1000) << threads;
    EXPECT_EQ(made.load(), 1000) << threads;
    // One maker a thread, never more threads than pieces.
    EXPECT_EQ(makers.load(), threads) << threads;
  }
  std::atomic<int> makers{0};
  std::atomic<std::int64_t> made{0};
  std::int64_t taken = 0;
  const auto count = [&](std::int64_t, const Piece&) { return ++taken > 0; };
  EXPECT_TRUE(MakeInOrder<Piece>(0, 4, NewMaker(makers, made), count));
  EXPECT_EQ(taken + made.load() + makers.load(), 0);
  EXPECT_TRUE(MakeInOrder<Piece>(2, 8, NewMaker(makers, made), count));
  EXPECT_EQ(makers.load(), 2);
  EXPECT_EQ(taken, 2);
}

TEST(MakeInOrder, ATakeThatFailsStopsTheMaking) {
  // A writer whose output failed at the tenth piece of a million: only the
  // few pieces made ahead are made, and MakeInOrder says it stopped.
  std::atomic<int> makers{0};
  std::atomic<std::int64_t> made{0};
  std::int64_t taken = 0;
  const bool whole = MakeInOrder<Piece>(1'000'000, 4, NewMaker(makers, made), [&](std::int64_t index, const Piece&) {
    ++taken;
    return index < 9;
  });
  EXPECT_FALSE(whole);
  EXPECT_EQ(taken, 10);
  EXPECT_LE(made.load(), 10 + 4 + 2 + 4);
}

}  // namespace
}  // namespace talven::platform
