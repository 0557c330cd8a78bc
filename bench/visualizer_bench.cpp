// One case of MAX_N circles drawn by kelvo-visualizer, per input shape: the
// covers of every direction, the SVG text, and both, beside the judging's
// own best_cover on the same cases. Medians of five repetitions.
#include <benchmark/benchmark.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "programs/visualizer/covers.h"
#include "programs/visualizer/picture.h"
#include "shapes.h"
#include "sweep/sweep.h"

namespace {

using kelvo::bench::Shape;
namespace vis = kelvo::visualizer;

const std::vector<std::vector<kelvo::Circle>>& cases_of(Shape s) {
  static std::vector<std::vector<kelvo::Circle>> sets[std::size(kelvo::bench::all_shapes)];
  auto& set = sets[static_cast<int>(s)];
  if (set.empty()) {
    std::mt19937_64 rng(2025 + static_cast<unsigned>(s));
    for (int i = 0; i < 32; ++i) set.push_back(kelvo::bench::make_case(s, rng));
  }
  return set;
}

vis::CaseView view_of(const std::vector<kelvo::Circle>& c, const vis::Covers& covers) {
  vis::CaseView v;
  v.id = 1;
  v.circles = c;
  v.covers = &covers;
  v.expected = kelvo::best_cover(c);
  v.answer_kind = vis::AnswerKind::read;
  v.answer = v.expected + 0.5;
  return v;
}

template <typename Work>
void run(benchmark::State& state, Work work) {
  const Shape s = static_cast<Shape>(state.range(0));
  const auto& cases = cases_of(s);
  std::size_t i = 0;
  for (auto _ : state) {
    work(cases[i]);
    i = (i + 1) % cases.size();
  }
  state.SetLabel(std::string(kelvo::bench::shape_name(s)));
}

void BM_BestCover(benchmark::State& state) {
  run(state, [](const auto& c) { benchmark::DoNotOptimize(kelvo::best_cover(c)); });
}

void BM_Covers(benchmark::State& state) {
  run(state, [](const auto& c) { benchmark::DoNotOptimize(vis::direction_covers(c)); });
}

void BM_Picture(benchmark::State& state) {
  run(state, [](const auto& c) {
    const vis::Covers covers = vis::direction_covers(c);
    benchmark::DoNotOptimize(vis::draw_case(view_of(c, covers)));
  });
}

constexpr int last_shape = static_cast<int>(std::size(kelvo::bench::all_shapes)) - 1;
BENCHMARK(BM_BestCover)
    ->DenseRange(0, last_shape)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Covers)
    ->DenseRange(0, last_shape)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Picture)
    ->DenseRange(0, last_shape)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
