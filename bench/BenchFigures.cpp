/*
 * Reduces series of millisecond timings to benchmark counters. Callers take differences of
 * nowMs(), collect them in vectors and pass these to report() and reportRatio(), which both go
 * through median().
 */
#include "BenchFigures.h"

#include <algorithm>
#include <chrono>

namespace BenchFigures {

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    // An even count averages the middle pair: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

void report(benchmark::State& state, const std::string& name, const std::vector<double>& samples)
{
    // Without samples, low and high would be end iterators, which must not be dereferenced.
    if (samples.empty())
        return;
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    state.counters[name + "_ms"] = median(samples);
    state.counters[name + "_min_ms"] = *low;
    state.counters[name + "_max_ms"] = *high;
}

void reportRatio(benchmark::State& state, const std::vector<double>& measured,
                 const std::vector<double>& reference)
{
    const double base = median(reference);
    // The median of an empty reference is 0; the counter is then left out.
    if (base > 0)
        state.counters["ratio"] = median(measured) / base;
}

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace BenchFigures
