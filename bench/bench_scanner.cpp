// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The reply scanner and summary alone, over whole replies.
#include "bench/BenchReplies.h"
#include "query/RecordingView.h"
#include "query/StatusReply.h"

#include <benchmark/benchmark.h>

namespace {

// A view that keeps nothing: what the scan costs without any recording.
class NullView : public ReplyView {
public:
    void setCell(ReplyGrid, int, int, std::string_view text) override
    {
        benchmark::DoNotOptimize(text);
    }
    void addRow(ReplyGrid) override {}
    void keepRows(ReplyGrid, int) override {}
    void setLabelText(ReplyLabel, std::string_view text) override
    {
        benchmark::DoNotOptimize(text);
    }
    void showLabel(ReplyLabel) override {}
    void setTotalsColour(TotalsColour) override {}
    void markTitle(TitleMark) override {}
    void enableInputs() override {}
};

// Repeating a reply raises the view's row counts but writes the same cells,
// so every iteration does the same work.
template <class View>
void scanReply(benchmark::State& state, const BenchReply& reply)
{
    StatusReply status;
    status.startQuery();
    View view;
    for (auto _ : state) {
        status.receive(reply.bytes, view);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(reply.bytes.size()));
    state.counters["bytes"] = double(reply.bytes.size());
}

void registerAll()
{
    for (const BenchReply& reply : benchReplies()) {
        benchmark::RegisterBenchmark(("ScanIntoRecordingView/" + reply.name).c_str(),
                                     scanReply<RecordingView>, reply)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ScanIntoNullView/" + reply.name).c_str(),
                                     scanReply<NullView>, reply)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
