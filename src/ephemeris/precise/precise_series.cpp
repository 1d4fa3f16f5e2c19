// Consecutive moments of the precise model, a fixed step apart.
//
// The moons' series are evaluated at the moment the light left Saturn,
// which advances by the step less the change of the light time. Over a
// window of moments (at most six hours) that change is taken as uniform:
// the arguments then advance by fixed angles, and each term's cosine and
// sine follow from the last by one rotation (angle addition) instead of a
// call of cos and sin. The small curvature of the light time over the
// window (well under a tenth of a second) is made up with the moons'
// velocities. The recurrence runs over the terms themselves, in plain
// arrays the processor can take four at a time. The librations in the
// arguments (multiples of long-period terms of the mean longitudes, with
// periods of years) are taken as changing uniformly over the window, from
// their values at its two ends: what that leaves out, their curvature over
// six hours, moves no moon by a metre. Precession and nutation are
// interpolated between the window's ends. A new window starts from values
// computed afresh, so that rounding cannot accumulate: at every whole
// window's number of steps from the first moment, and whenever TT - UTC
// changes (a leap second, or before 1972 a month), the window then ending
// at the next of those multiples.
#include <algorithm>
#include <array>
#include <cmath>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/tass17.h"
#include "ephemeris/precise/tass17_data.h"

namespace talven {
namespace {

// The longest span of one window.
constexpr double windowDays = 0.25;
constexpr double secondsPerDay = 86400.0;
constexpr double daysPerJulianYear = 365.25;
using TermArray = std::array<double, tass17::termCount>;

// Advances the terms [begin, end) by their rotations (unless at the
// window's first moment) and sums them: the sums of the real and the
// imaginary parts. The reduction may add in any order.
struct PartSums {
  double re = 0;
  double im = 0;
};
TALVEN_TASS_LOOP PartSums AdvanceAndSum(double* __restrict re, double* __restrict im, const double* __restrict byRe,
                                        const double* __restrict byIm, int begin, int end, bool advance) {
  double sumRe = 0, sumIm = 0;
  if (advance) {
#pragma omp simd reduction(+ : sumRe, sumIm)
    for (int i = begin; i < end; ++i) {
      const double r = re[i] * byRe[i] - im[i] * byIm[i];
      const double m = im[i] * byRe[i] + re[i] * byIm[i];
      re[i] = r;
      im[i] = m;
      sumRe += r;
      sumIm += m;
    }
  } else {
#pragma omp simd reduction(+ : sumRe, sumIm)
    for (int i = begin; i < end; ++i) {
      sumRe += re[i];
      sumIm += im[i];
    }
  }
  return {sumRe, sumIm};
}

}  // namespace

struct PreciseEphemerisSeries::State {
  explicit State(PlanetSegments* shared) : planets(shared ? *shared : own) {}
  PlanetSegments own;
  PlanetSegments& planets;
  double firstJulianDateUt = 0;
  double stepDays = 0;
  long long index = 0;  // of the next moment
  bool skipped = false;  // to `index`, which starts a window afresh
  // The window: its first moment, its length in steps, the step of the
  // series' time within it, its TT - UTC, and precession-nutation at its
  // two ends.
  long long windowFirst = 0;
  long long windowSteps = 0;
  double windowEmittedTt = 0;
  double emittedStepDays = 0;
  double windowDeltaTSeconds = 0;
  double precessionNutationStart[3][3]{};
  double precessionNutationEnd[3][3]{};
  // Each term at the moment, A exp(i w), and its rotation per step.
  alignas(64) TermArray valueRe{}, valueIm{}, stepRe{}, stepIm{};
  PreciseEphemeris current;

  void StartWindow(long long at, double emittedTt, double deltaTSeconds);
  std::array<tass17::SeriesSums, 8> AdvanceAndSums(bool advance);
};

void PreciseEphemerisSeries::State::StartWindow(long long at, double emittedTt, double deltaTSeconds) {
  windowFirst = at;
  const long long whole = WindowSteps(stepDays);
  windowSteps = whole - at % whole;
  windowEmittedTt = emittedTt;
  windowDeltaTSeconds = deltaTSeconds;
  const double startTt = firstJulianDateUt + static_cast<double>(at) * stepDays + deltaTSeconds / secondsPerDay;
  const double endTt = startTt + static_cast<double>(windowSteps) * stepDays;
  const SaturnPlace end = LocateSaturn(endTt, planets);
  emittedStepDays = (endTt - end.lightTimeDays - emittedTt) / static_cast<double>(windowSteps);
  PrecessionNutation(startTt, precessionNutationStart);
  PrecessionNutation(endTt, precessionNutationEnd);

  // The arguments at both ends of the window, the librations included;
  // their differences give each term's rotation per step.
  tass17::Phases now;
  tass17::ComputePhases(emittedTt, now);
  const double laterTt = emittedTt + static_cast<double>(windowSteps) * emittedStepDays;
  const std::array<double, 8> dlNow = tass17::Librations(now);
  const std::array<double, 8> dlLater = tass17::Librations([&] {
    tass17::Phases free;
    tass17::ComputePhases(laterTt, free);
    return free;
  }());
  alignas(64) std::array<double, tass17::frequencyCount> angles, cosStep, sinStep;
  const double steps = static_cast<double>(windowSteps);
  for (int i = 0; i < tass17::frequencyCount; ++i) {
    const tass17::Frequency& f = tass17::frequencies[i];
    double librationAdvance = 0;
    for (int j = 0; j < tass17::moonCount; ++j) {
      librationAdvance += tass17::multipliers[f.multiplierSet][j] * (dlLater[j] - dlNow[j]);
    }
    angles[i] = f.radPerUnit * (f.hyperionTime ? emittedStepDays : emittedStepDays / daysPerJulianYear) +
                librationAdvance / steps;
  }
  tass17::SinCosArray(angles.data(), cosStep.data(), sinStep.data(), tass17::frequencyCount);
  for (int i = 0; i < tass17::termCount; ++i) {
    const tass17::Term& term = tass17::terms[i];
    valueRe[i] = term.amplitudeCos * now.cosine[term.frequency] - term.amplitudeSin * now.sine[term.frequency];
    valueIm[i] = term.amplitudeSin * now.cosine[term.frequency] + term.amplitudeCos * now.sine[term.frequency];
    stepRe[i] = cosStep[term.frequency];
    stepIm[i] = sinStep[term.frequency];
  }
}

std::array<tass17::SeriesSums, 8> PreciseEphemerisSeries::State::AdvanceAndSums(bool advance) {
  std::array<tass17::SeriesSums, 8> sums{};
  for (int m = 0; m < tass17::moonCount; ++m) {
    const auto Part = [&](tass17::Element element) {
      const tass17::SeriesRange& r = tass17::series[m][element];
      return AdvanceAndSum(valueRe.data(), valueIm.data(), stepRe.data(), stepIm.data(), r.begin, r.end, advance);
    };
    sums[m].n = Part(tass17::elementN).re;
    sums[m].lambda = Part(tass17::elementLambda).im;
    const PartSums z = Part(tass17::elementZ);
    const PartSums zeta = Part(tass17::elementZeta);
    sums[m].k = z.re;
    sums[m].h = z.im;
    sums[m].q = zeta.re;
    sums[m].p = zeta.im;
  }
  return sums;
}

PreciseEphemerisSeries::PreciseEphemerisSeries(double firstJulianDateUt, double stepDays)
    : state_(std::make_unique<State>(nullptr)) {
  state_->firstJulianDateUt = firstJulianDateUt;
  state_->stepDays = stepDays;
}

PreciseEphemerisSeries::PreciseEphemerisSeries(double firstJulianDateUt, double stepDays, PlanetSegments& planets)
    : state_(std::make_unique<State>(&planets)) {
  state_->firstJulianDateUt = firstJulianDateUt;
  state_->stepDays = stepDays;
}

PreciseEphemerisSeries::~PreciseEphemerisSeries() = default;

long long PreciseEphemerisSeries::WindowSteps(double stepDays) {
  // Whole steps within the window's span; one step when the step is longer
  // (or no number of days at all).
  const double fit = stepDays > 0 ? std::min(windowDays / stepDays, 1e6) : 1;
  return fit >= 1 ? static_cast<long long>(fit) : 1;
}

void PreciseEphemerisSeries::SkipTo(long long index) {
  state_->index = index;
  state_->skipped = true;
}

const PreciseEphemeris& PreciseEphemerisSeries::Next() {
  State& s = *state_;
  PreciseEphemeris& e = s.current;
  e.julianDateUt = s.index == 0 ? s.firstJulianDateUt : s.firstJulianDateUt + static_cast<double>(s.index) * s.stepDays;
  e.deltaTSeconds = DeltaTSeconds(e.julianDateUt);
  e.julianDateTt = e.julianDateUt + e.deltaTSeconds / secondsPerDay;
  const SaturnPlace place = LocateSaturn(e.julianDateTt, s.planets);
  const double emittedTt = e.julianDateTt - place.lightTimeDays;
  const bool newWindow = s.index == 0 || s.skipped || s.index - s.windowFirst >= s.windowSteps ||
                         e.deltaTSeconds != s.windowDeltaTSeconds;
  if (newWindow) s.StartWindow(s.index, emittedTt, e.deltaTSeconds);
  s.skipped = false;
  const long long step = s.index - s.windowFirst;
  ++s.index;

  const double fraction = static_cast<double>(step) / static_cast<double>(s.windowSteps);
  double precessionNutation[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      precessionNutation[i][j] = s.precessionNutationStart[i][j] +
                                 fraction * (s.precessionNutationEnd[i][j] - s.precessionNutationStart[i][j]);
    }
  }
  FillSaturn(e, place, precessionNutation);

  const double seriesTt = s.windowEmittedTt + static_cast<double>(step) * s.emittedStepDays;
  std::array<tass17::MoonState, 8> states = tass17::MoonStatesFromSums(seriesTt, s.AdvanceAndSums(!newWindow));
  const double behindDays = emittedTt - seriesTt;
  for (tass17::MoonState& m : states) m.positionAU = Add(m.positionAU, Scale(m.velocityAUPerDay, behindDays));
  FillMoons(e, states);
  return e;
}

}  // namespace talven
