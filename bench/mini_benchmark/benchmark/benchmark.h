// The part of Google Benchmark's interface that plugin_bench uses, for the
// Windows builds, which Debian's Google Benchmark does not cover (it is not
// packaged for mingw-w64). The same program text builds against either.
//
// Flags: --benchmark_filter=REGEX, --benchmark_min_time=SECONDS,
// --benchmark_repetitions=N, --benchmark_list_tests. Each benchmark runs
// with a doubling number of iterations until a run takes the minimum time;
// a line gives its wall-clock time per iteration, its process CPU time per
// iteration and the iterations, and, with repetitions, the medians follow
// as NAME_median. Times are steady-clock and process times, as Google
// Benchmark's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

class State {
public:
    State(const std::vector<int64_t>& ranges, int64_t iterations)
        : ranges_(ranges), iterations_(iterations) {}

    int64_t range(std::size_t pos = 0) const { return ranges_.at(pos); }
    int64_t iterations() const { return iterations_; }
    void SetBytesProcessed(int64_t bytes) { bytes_ = bytes; }
    int64_t bytesProcessed() const { return bytes_; }
    void SkipWithError(const char* message) {
        error_ = message;
        skipped_ = true;
    }
    bool skipped() const { return skipped_; }
    const std::string& error() const { return error_; }

    /// `for (auto _ : state)` runs the body iterations() times, timed.
    struct __attribute__((unused)) Value {};
    class Iterator {
    public:
        Iterator(State* state, int64_t left) : state_(state), left_(left) {}
        Value operator*() const { return {}; }
        Iterator& operator++() {
            --left_;
            return *this;
        }
        bool operator!=(const Iterator&) const {
            if (left_ > 0)
                return true;
            state_->stopTiming();
            return false;
        }

    private:
        State* state_;
        int64_t left_;
    };
    Iterator begin();
    Iterator end() { return Iterator(this, 0); }

    double realSeconds() const { return realSeconds_; }
    double cpuSeconds() const { return cpuSeconds_; }

private:
    void stopTiming();

    std::vector<int64_t> ranges_;
    int64_t iterations_;
    int64_t bytes_ = 0;
    bool skipped_ = false;
    std::string error_;
    double realStart_ = 0, cpuStart_ = 0;
    double realSeconds_ = 0, cpuSeconds_ = 0;
};

namespace internal {

class Benchmark {
public:
    Benchmark(const char* name, void (*function)(State&)) : name_(name), function_(function) {}
    Benchmark* Args(const std::vector<int64_t>& args) {
        argSets_.push_back(args);
        return this;
    }
    Benchmark* Apply(void (*apply)(Benchmark*)) {
        apply(this);
        return this;
    }
    Benchmark* Unit(TimeUnit unit) {
        unit_ = unit;
        return this;
    }

    const std::string& name() const { return name_; }
    void (*function() const)(State&) { return function_; }
    const std::vector<std::vector<int64_t>>& argSets() const { return argSets_; }
    TimeUnit unit() const { return unit_; }

private:
    std::string name_;
    void (*function_)(State&);
    std::vector<std::vector<int64_t>> argSets_;
    TimeUnit unit_ = kNanosecond;
};

Benchmark* RegisterBenchmark(const char* name, void (*function)(State&));

} // namespace internal

/// Keeps the compiler from dropping the computation of `value`.
template <typename T> inline void DoNotOptimize(T const& value) {
    __asm__ __volatile__("" : : "r,m"(value) : "memory");
}

inline void ClobberMemory() {
    __asm__ __volatile__("" : : : "memory");
}

void Initialize(int* argc, char** argv);
bool ReportUnrecognizedArguments(int argc, char** argv);
void AddCustomContext(const std::string& key, const std::string& value);
std::size_t RunSpecifiedBenchmarks();
void Shutdown();

} // namespace benchmark

#define BENCHMARK_CONCAT_(a, b) a##b
#define BENCHMARK_CONCAT(a, b) BENCHMARK_CONCAT_(a, b)
#define BENCHMARK(function)                                                                        \
    static ::benchmark::internal::Benchmark* BENCHMARK_CONCAT(benchmark_registered_, __LINE__) =   \
        ::benchmark::internal::RegisterBenchmark(#function, function)
