/*
 * Runs the registered benchmarks. RegisterBenchmark collects them in a process-wide registry, and
 * Initialize moves the flags it recognizes into the shared options. RunSpecifiedBenchmarks expands
 * each benchmark into one name per argument set, filters the names by regex, and times each one
 * through runOnce. State::begin and State::stopTiming bracket the loop with wall-clock and process
 * CPU clocks, and runOnce grows the iteration count until the wall time reaches the minimum.
 * Shutdown deletes the registered benchmarks, so it comes last.
 */
#include "benchmark/benchmark.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <ctime>
#endif

namespace benchmark {
namespace {

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// FILETIME counts 100 ns units, hence the factor 1e-7. A failed GetProcessTimes yields 0.
double processSeconds() {
#if defined(_WIN32)
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user))
        return 0;
    auto seconds = [](const FILETIME& t) {
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
#else
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
#endif
}

// A function-local static is built on first use, so BENCHMARK registrations made during static
// initialisation of other files find the registry ready.
std::vector<internal::Benchmark*>& registry() {
    static std::vector<internal::Benchmark*> benchmarks;
    return benchmarks;
}

struct Options {
    std::string filter = ".";
    double minTime = 0.5;
    int repetitions = 1;
    bool list = false;
    std::vector<std::pair<std::string, std::string>> context;
} options;

/// The value of `--name=value` in `argument`, or null.
const char* flagValue(const char* argument, const char* name) {
    const size_t length = std::strlen(name);
    // The '=' must follow the name directly, so a longer flag that shares the prefix is not taken
    // for this one.
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=')
        return nullptr;
    return argument + length + 1;
}

struct Run {
    std::string name;
    double real = 0, cpu = 0; ///< seconds per iteration
    int64_t iterations = 0;
    double bytesPerSecond = 0;
    std::string error;
};

Run runOnce(const internal::Benchmark& benchmark, const std::vector<int64_t>& args,
            const std::string& name) {
    int64_t iterations = 1;
    // Each pass builds a new State and calls the whole function again, so the benchmark's set-up
    // repeats every pass while only its loop is timed.
    for (;;) {
        State state(args, iterations);
        benchmark.function()(state);
        Run run;
        run.name = name;
        if (state.skipped()) {
            run.error = state.error();
            return run;
        }
        const double real = state.realSeconds();
        // The cap of 1e9 iterations ends the search for bodies too fast ever to reach the minimum
        // time.
        if (real >= options.minTime || iterations >= 1000000000) {
            run.real = real / iterations;
            run.cpu = state.cpuSeconds() / iterations;
            run.iterations = iterations;
            run.bytesPerSecond = real > 0 ? state.bytesProcessed() / real : 0;
            return run;
        }
        // As Google Benchmark: aim 40 % past the minimum, at most ten times
        // more iterations a step.
        const double factor = real > 0 ? options.minTime * 1.4 / real : 10.0;
        // With minTime 0.5: 10 iterations taking 0.05 s give factor 14, which is clamped to 10, so
        // the next pass runs 100. Taking 0.35 s gives factor 2, so the next pass runs 20. The
        // iterations + 1 floor ensures growth: 1 * 1.2 truncates to 1 and would otherwise repeat
        // forever.
        iterations =
            std::max(iterations + 1,
                     static_cast<int64_t>(iterations * std::min(std::max(factor, 1.0), 10.0)));
    }
}

// The units table is indexed by TimeUnit's enum order. Dividing by 2^30 makes the printed G a
// binary gigabyte.
void print(const Run& run, TimeUnit unit) {
    if (!run.error.empty()) {
        std::printf("%-60s ERROR OCCURRED: '%s'\n", run.name.c_str(), run.error.c_str());
        return;
    }
    static const struct {
        double scale;
        const char* name;
    } units[] = {{1e9, "ns"}, {1e6, "us"}, {1e3, "ms"}, {1.0, "s"}};
    const auto& u = units[unit];
    std::printf("%-60s %12.0f %s %12.0f %s %10lld bytes_per_second=%.4gG/s\n", run.name.c_str(),
                run.real * u.scale, u.name, run.cpu * u.scale, u.name,
                static_cast<long long>(run.iterations),
                run.bytesPerSecond / (1024.0 * 1024 * 1024));
}

/// The median of each figure over the runs, as Google Benchmark's
/// aggregate.
Run median(std::vector<Run> runs) {
    auto middle = [&](double Run::*figure) {
        std::vector<double> values;
        for (const Run& run : runs)
            values.push_back(run.*figure);
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        // With an even count, the two middle values are averaged: 1, 2, 3, 5 give 2.5. The name's
        // root and the iteration count come from the first run.
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    Run result = runs.front();
    result.name += "_median";
    result.real = middle(&Run::real);
    result.cpu = middle(&Run::cpu);
    result.bytesPerSecond = middle(&Run::bytesPerSecond);
    return result;
}

} // namespace

// The clocks start only when the range-for calls begin, after the benchmark's set-up. The
// iterator's != calls stopTiming once no iterations are left, so work after the loop is not timed.
State::Iterator State::begin() {
    realStart_ = wallSeconds();
    cpuStart_ = processSeconds();
    return Iterator(this, iterations_);
}

void State::stopTiming() {
    realSeconds_ = wallSeconds() - realStart_;
    cpuSeconds_ = processSeconds() - cpuStart_;
}

namespace internal {

Benchmark* RegisterBenchmark(const char* name, void (*function)(State&)) {
    registry().push_back(new Benchmark(name, function));
    return registry().back();
}

} // namespace internal

void Initialize(int* argc, char** argv) {
    int kept = 1;
    // Arguments that are not recognized are moved to the front after argv[0], and argc shrinks to
    // match, so ReportUnrecognizedArguments sees only the leftovers. Unparsable numbers become 0,
    // and repetitions is raised to at least 1.
    for (int i = 1; i < *argc; ++i) {
        if (const char* v = flagValue(argv[i], "--benchmark_filter"))
            options.filter = v;
        else if (const char* v = flagValue(argv[i], "--benchmark_min_time"))
            options.minTime = std::atof(v);
        else if (const char* v = flagValue(argv[i], "--benchmark_repetitions"))
            options.repetitions = std::max(1, std::atoi(v));
        else if (std::strcmp(argv[i], "--benchmark_list_tests") == 0)
            options.list = true;
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
}

bool ReportUnrecognizedArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        std::fprintf(stderr, "%s: error: unrecognized command-line flag: %s\n", argv[0], argv[i]);
    return argc > 1;
}

void AddCustomContext(const std::string& key, const std::string& value) {
    options.context.emplace_back(key, value);
}

size_t RunSpecifiedBenchmarks() {
    const std::regex filter(options.filter);
    size_t ran = 0;
    if (!options.list) {
        for (const auto& [key, value] : options.context)
            std::printf("%s: %s\n", key.c_str(), value.c_str());
        std::printf("%-60s %15s %15s %10s\n", "Benchmark", "Time", "CPU", "Iterations");
    }
    for (const internal::Benchmark* benchmark : registry()) {
        std::vector<std::vector<int64_t>> argSets = benchmark->argSets();
        // A benchmark without Args gets one empty set, so it runs once under its bare name. Each
        // argument is appended to the name, as in BM_MemcpyFrame/1024/768.
        if (argSets.empty())
            argSets.emplace_back();
        for (const auto& args : argSets) {
            std::string name = benchmark->name();
            for (const int64_t arg : args)
                name += "/" + std::to_string(arg);
            if (!std::regex_search(name, filter))
                continue;
            ++ran;
            if (options.list) {
                std::printf("%s\n", name.c_str());
                continue;
            }
            std::vector<Run> runs;
            for (int r = 0; r < options.repetitions; ++r) {
                runs.push_back(runOnce(*benchmark, args, name));
                print(runs.back(), benchmark->unit());
                std::fflush(stdout);
            }
            // A skipped benchmark leaves an error on its first run, so no median is printed for
            // it.
            if (runs.size() > 1 && runs.front().error.empty())
                print(median(runs), benchmark->unit());
        }
    }
    return ran;
}

// Pointers returned by RegisterBenchmark dangle after this.
void Shutdown() {
    for (internal::Benchmark* benchmark : registry())
        delete benchmark;
    registry().clear();
}

} // namespace benchmark
