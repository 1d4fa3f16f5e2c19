// Whole-process timings for the benchmark scripts, without a shell or a
// `date` process inside the interval:
//
//   process_probe paired RUNS COMMAND... --vs COMMAND...
//     runs the two commands in turn RUNS times each (A, B, A, B...), output
//     to /dev/null, and prints "A_MS B_MS RATIO A_KB B_KB": the median wall
//     times, the median of the pairs' ratios A/B and the largest resident
//     sizes.
//   process_probe first-line COMMAND...
//     prints "FIRST_MS TOTAL_MS KB": the time to the first line of standard
//     output, to the end, and the largest resident size.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double milliseconds = 0;
  double firstLineMilliseconds = -1;
  long kilobytes = 0;
};

// Runs the command with its standard output to /dev/null, or to a pipe
// read here when firstLine is asked for.
Run RunOnce(const std::vector<char*>& command, bool firstLine) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeEnds[2] = {-1, -1};
  if (firstLine) {
    if (pipe(pipeEnds) != 0) std::exit(1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  Run run;
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, command[0], &actions, nullptr, command.data(), environ) != 0) {
    std::fprintf(stderr, "process_probe: cannot start %s\n", command[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (firstLine) {
    close(pipeEnds[1]);
    char buffer[65536];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
      if (run.firstLineMilliseconds < 0 && std::memchr(buffer, '\n', static_cast<std::size_t>(got))) {
        run.firstLineMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
    }
    close(pipeEnds[0]);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  run.kilobytes = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "process_probe: %s failed\n", command[0]);
    std::exit(1);
  }
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "first-line" && argc > 2) {
    std::vector<char*> command(argv + 2, argv + argc);
    command.push_back(nullptr);
    const Run run = RunOnce(command, true);
    std::printf("%.1f %.1f %ld\n", run.firstLineMilliseconds, run.milliseconds, run.kilobytes);
    return 0;
  }
  if (mode == "paired" && argc > 3) {
    const int runs = std::atoi(argv[2]);
    std::vector<char*> a, b;
    bool second = false;
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--vs") == 0) {
        second = true;
      } else {
        (second ? b : a).push_back(argv[i]);
      }
    }
    if (runs < 1 || a.empty() || b.empty()) return 2;
    a.push_back(nullptr);
    b.push_back(nullptr);
    std::vector<double> timesA, timesB, ratios;
    long kilobytesA = 0, kilobytesB = 0;
    for (int k = 0; k < runs; ++k) {
      const Run runA = RunOnce(a, false);
      const Run runB = RunOnce(b, false);
      timesA.push_back(runA.milliseconds);
      timesB.push_back(runB.milliseconds);
      ratios.push_back(runA.milliseconds / runB.milliseconds);
      kilobytesA = std::max(kilobytesA, runA.kilobytes);
      kilobytesB = std::max(kilobytesB, runB.kilobytes);
    }
    std::printf("%.2f %.2f %.3f %ld %ld\n", Median(timesA), Median(timesB), Median(ratios), kilobytesA, kilobytesB);
    return 0;
  }
  std::fprintf(stderr,
               "usage: process_probe paired RUNS COMMAND... --vs COMMAND...\n"
               "       process_probe first-line COMMAND...\n");
  return 2;
}
