#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

/// The figures of a series of timed runs, for benchmarks that time a case and its reference
/// in the same rounds and report both with their ratio.
namespace BenchFigures {

double median(std::vector<double> samples);

/// Sets "<name>_ms" (the median), "<name>_min_ms" and "<name>_max_ms" from samples in ms.
void report(benchmark::State& state, const std::string& name, const std::vector<double>& samples);

/// Sets "ratio": the median of the case over the median of the reference.
void reportRatio(benchmark::State& state, const std::vector<double>& measured,
                 const std::vector<double>& reference);

/// Milliseconds of the monotonic clock, for timing inside an iteration.
double nowMs();

} // namespace BenchFigures
