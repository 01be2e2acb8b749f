// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Replies into the real main window on Qt's offscreen platform: from a
// datagram waiting at the client to the end of the summary, and from Info
// to the end of the summary against a server on 127.0.0.1, beside a plain
// UDP round trip over the same loopback.
#include "bench/BenchForm.h"
#include "bench/BenchReplies.h"
#include "bench/LoopbackEcho.h"

#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TStringGrid.h"
#include "platform/TTimer.h"
#include "query/StatusReply.h"
#include "strings/ProgramStrings.h"
#include "support/WorkFolder.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// Where the dialogs are recorded instead of shown.
const WorkFolder* workFolder = nullptr;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A shown main window whose client has sent its request to the peer.
struct OpenWindow {
    BenchForm form;
    udppeer::UdpPeer peer;

    OpenWindow()
    {
        form.show();
        QApplication::processEvents();
        form.addr->setText(QStringLiteral("127.0.0.1"));
        form.cp->setText(QString::number(peer.port()));
        form.BitBtn1Click();
        if (!peer.receive(std::chrono::milliseconds(5000)))
            throw std::runtime_error("the window sent no request");
    }
};

// Datagram waiting → UDPClient1Data → end of the summary; with `painted`,
// also the layout and painting the event loop then does.
void datagramToSummary(benchmark::State& state, const BenchReply& reply, bool painted)
{
    OpenWindow window;
    for (auto _ : state) {
        window.form.emptyGrids();
        QApplication::processEvents();
        window.peer.reply(reply.bytes);  // on loopback it is queued before send returns
        const Clock::time_point start = Clock::now();
        window.form.UDPClient1Data();
        if (painted)
            QApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        if (window.form.StringGrid2->Cell(0, 1).isEmpty()) {
            state.SkipWithError("the datagram had not arrived");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(reply.bytes.size()));
}

// The status request and its reply over a plain socket; nothing when no
// reply came within a second.
std::optional<double> plainRoundTrip(udppeer::UdpPeer& client, std::string& buffer)
{
    const Clock::time_point start = Clock::now();
    client.send(kStatusRequest);
    if (client.receiveInto(buffer.data(), buffer.size(), std::chrono::milliseconds(1000)) < 0)
        return std::nullopt;
    return secondsSince(start);
}

// Info → request → reply → end of the summary, each iteration beside a
// plain round trip (same request, same reply) to the same server. A hidden
// window leaves out the repaint that Info's changes cause while the reply
// is on its way.
void infoToSummaryAt(benchmark::State& state, std::uint16_t port, bool shown)
{
    BenchForm form;
    form.setVisible(shown);
    QApplication::processEvents();
    form.addr->setText(QStringLiteral("127.0.0.1"));
    form.cp->setText(QString::number(port));
    udppeer::UdpPeer plain;
    plain.connectTo(port);
    std::string buffer(65536, '\0');
    double plainTotal = 0;
    double infoTotal = 0;
    for (auto _ : state) {
        const std::optional<double> roundTrip = plainRoundTrip(plain, buffer);
        if (!roundTrip) {
            state.SkipWithError("no reply to the plain request");
            break;
        }
        plainTotal += *roundTrip;
        form.summaryEnded = false;
        const std::size_t dialogsBefore = workFolder->dialogs.size();
        const Clock::time_point start = Clock::now();
        form.BitBtn1Click();
        while (!form.summaryEnded && form.Timer2->Enabled())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double info = secondsSince(start);
        state.SetIterationTime(info);
        infoTotal += info;
        if (!form.summaryEnded || workFolder->dialogs.size() != dialogsBefore) {
            state.SkipWithError("no summary: the query failed");
            break;
        }
        QApplication::processEvents();  // paint, outside the measured time
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["plain_us"] = plainTotal / iterations * 1e6;
    state.counters["extra_us"] = (infoTotal - plainTotal) / iterations * 1e6;
    state.counters["ratio"] = plainTotal > 0 ? infoTotal / plainTotal : 0;
}

void infoToSummary(benchmark::State& state, const BenchReply& reply, bool shown)
{
    LoopbackEcho server(reply.bytes);
    infoToSummaryAt(state, server.port(), shown);
}

void plainRoundTripAt(benchmark::State& state, std::uint16_t port)
{
    udppeer::UdpPeer plain;
    plain.connectTo(port);
    std::string buffer(65536, '\0');
    for (auto _ : state) {
        const std::optional<double> roundTrip = plainRoundTrip(plain, buffer);
        if (!roundTrip) {
            state.SkipWithError("no reply to the plain request");
            break;
        }
        state.SetIterationTime(*roundTrip);
    }
}

void plainRoundTripOnly(benchmark::State& state, const BenchReply& reply)
{
    LoopbackEcho server(reply.bytes);
    plainRoundTripAt(state, server.port());
}

// With BRANNIX_BENCH_SERVER_PORT, the same two against a real server on
// 127.0.0.1 (a QuakeWorld server limits how often it answers, hence few
// iterations).
void registerRealServer()
{
    const int port = qEnvironmentVariableIntValue("BRANNIX_BENCH_SERVER_PORT");
    if (port <= 0 || port > 65535)
        return;
    benchmark::RegisterBenchmark("InfoToSummary/real-server", infoToSummaryAt, std::uint16_t(port),
                                 true)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("InfoToSummaryHidden/real-server", infoToSummaryAt,
                                 std::uint16_t(port), false)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("PlainRoundTrip/real-server", plainRoundTripAt,
                                 std::uint16_t(port))
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(200);
}

void registerAll()
{
    for (const BenchReply& reply : benchReplies()) {
        benchmark::RegisterBenchmark(("DatagramToSummary/" + reply.name).c_str(), datagramToSummary,
                                     reply, false)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("DatagramToSummaryPainted/" + reply.name).c_str(),
                                     datagramToSummary, reply, true)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("InfoToSummary/" + reply.name).c_str(), infoToSummary, reply,
                                     true)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("InfoToSummaryHidden/" + reply.name).c_str(), infoToSummary,
                                     reply, false)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("PlainRoundTrip/" + reply.name).c_str(), plainRoundTripOnly,
                                     reply)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    registerRealServer();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ErrorReport::setApplicationTitle(kApplicationTitle);
    Fonts::installSubstitutes();
    // The window reads and writes its address list in the working folder.
    WorkFolder folder;
    workFolder = &folder;

    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
