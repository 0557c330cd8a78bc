// Writes a heavy judging directory for the benchmarks: kelvo.in with CASES
// cases of one shape and kelvo.out with their right answers, computed with
// the literal formula.
//
//   kelvo-bench-cases SHAPE CASES SEED
//
// SHAPE is one of bench/shapes.h (MAX_N circles a case, one and two for
// one-circle and two-circles), or empty (cases with a count of -1 and no circles).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "base/three_decimal.h"
#include "literal_sweep.h"
#include "shapes.h"

namespace {

int usage() {
  std::fputs("usage: kelvo-bench-cases SHAPE|empty CASES SEED\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage();
  const std::string_view name = argv[1];
  const long cases = std::strtol(argv[2], nullptr, 10);
  const auto seed = std::strtoull(argv[3], nullptr, 10);
  if (cases < 0) return usage();

  std::FILE* in = std::fopen("kelvo.in", "w");
  std::FILE* out = std::fopen("kelvo.out", "w");
  if (in == nullptr || out == nullptr) {
    std::perror("kelvo-bench-cases");
    return 1;
  }
  if (name == "empty") {
    for (long i = 0; i < cases; ++i) {
      std::fputs("-1\n", in);
      std::fputs("0.000\n", out);
    }
  } else {
    const kelvo::bench::Shape* shape = nullptr;
    for (const kelvo::bench::Shape& s : kelvo::bench::all_shapes) {
      if (kelvo::bench::shape_name(s) == name) shape = &s;
    }
    if (shape == nullptr) return usage();
    std::mt19937_64 rng(seed);
    for (long i = 0; i < cases; ++i) {
      const auto circles = kelvo::bench::make_case(*shape, rng);
      std::fprintf(in, "%zu\n", circles.size());
      for (const kelvo::Circle& c : circles) std::fprintf(in, "%d %d %d\n", c.x, c.y, c.r);
      const auto answer = kelvo::three_decimal(kelvo::testing::literal_best_cover(circles));
      std::fprintf(out, "%.*s\n", static_cast<int>(answer.length), answer.text);
    }
  }
  std::fputs("0\n", in);
  const bool ok = std::fclose(in) == 0 && std::fclose(out) == 0;
  return ok ? 0 : 1;
}
