// The expected answer of one case of each input shape (MAX_N circles; one
// and two for one-circle and two-circles): the literal formula against the
// program's sweep.
#include <benchmark/benchmark.h>

#include <iterator>
#include <random>
#include <vector>

#include "literal_sweep.h"
#include "shapes.h"
#include "sweep/sweep.h"

namespace {

using kelvo::bench::Shape;

// A fixed set of cases per shape, cycled through so that no single case's
// window layout decides the figure; enough of them that the branch
// predictor cannot learn the set, as it cannot in a real case file.
const std::vector<std::vector<kelvo::Circle>>& cases_of(Shape s) {
  static std::vector<std::vector<kelvo::Circle>> sets[std::size(kelvo::bench::all_shapes)];
  auto& set = sets[static_cast<int>(s)];
  if (set.empty()) {
    std::mt19937_64 rng(2024 + static_cast<unsigned>(s));
    for (int i = 0; i < 256; ++i) set.push_back(kelvo::bench::make_case(s, rng));
  }
  return set;
}

template <typename Sweep>
void run(benchmark::State& state, Shape s, Sweep sweep) {
  const auto& cases = cases_of(s);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sweep(cases[i]));
    i = (i + 1) % cases.size();
  }
  state.SetLabel(std::string(kelvo::bench::shape_name(s)));
}

void BM_Literal(benchmark::State& state) {
  run(state, static_cast<Shape>(state.range(0)),
      [](const auto& c) { return kelvo::testing::literal_best_cover(c); });
}

void BM_Sweep(benchmark::State& state) {
  run(state, static_cast<Shape>(state.range(0)),
      [](const auto& c) { return kelvo::best_cover(c); });
}

constexpr int last_shape = static_cast<int>(std::size(kelvo::bench::all_shapes)) - 1;
BENCHMARK(BM_Literal)->DenseRange(0, last_shape)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sweep)->DenseRange(0, last_shape)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
