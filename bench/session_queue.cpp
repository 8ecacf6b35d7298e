// Round trip of one job through an account session's worker queue, and the throughput of a
// burst of queued jobs (a refresh queues a few per account; a prefetch up to forty bodies).
#include "store/SessionWorker.h"

#include <benchmark/benchmark.h>

using solvane::SessionWorker;

static void roundTrip(benchmark::State &state)
{
    SessionWorker worker;
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(worker.run([&] { return ++n; }).result());
}
BENCHMARK(roundTrip);

static void burst(benchmark::State &state)
{
    SessionWorker worker;
    QList<QFuture<int>> futures;
    for (auto _ : state) {
        futures.clear();
        for (int i = 0; i < state.range(0); ++i)
            futures.append(worker.run([i] { return i; }));
        benchmark::DoNotOptimize(futures.last().result());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(burst)->Arg(40)->Arg(1000);

BENCHMARK_MAIN();
