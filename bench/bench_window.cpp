// Replies into the real main window on Qt's offscreen platform: from a
// datagram waiting at the client to the end of the summary, and from Info
// to the end of the summary against a server on 127.0.0.1, beside a plain
// UDP round trip over the same loopback.
#include "BenchForm.h"
#include "BenchReplies.h"
#include "LoopbackEcho.h"

#include "Dialogs.h"
#include "ErrorReport.h"
#include "Fonts.h"
#include "StatusReply.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

int dialogsShown = 0;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A shown main window whose client has sent its request to the peer.
struct OpenWindow {
    BenchForm form;
    LoopbackSocket peer;

    OpenWindow()
    {
        form.show();
        QApplication::processEvents();
        form.addr->setText(QStringLiteral("127.0.0.1"));
        form.cp->setText(QString::number(peer.port()));
        form.BitBtn1Click();
        if (!peer.receive(5000))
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

double plainRoundTrip(LoopbackSocket& client, char* buffer, std::size_t size)
{
    const Clock::time_point start = Clock::now();
    client.send(kStatusRequest);
    client.receiveInto(buffer, size);
    return secondsSince(start);
}

// Info → request → reply → end of the summary, each iteration beside a
// plain round trip (same request, same reply) to the same server.
void infoToSummary(benchmark::State& state, const BenchReply& reply)
{
    LoopbackEcho server(reply.bytes);
    BenchForm form;
    form.show();
    QApplication::processEvents();
    form.addr->setText(QStringLiteral("127.0.0.1"));
    form.cp->setText(QString::number(server.port()));
    LoopbackSocket plain;
    plain.connectTo(server.port());
    std::string buffer(65536, '\0');
    double plainTotal = 0;
    double infoTotal = 0;
    for (auto _ : state) {
        plainTotal += plainRoundTrip(plain, buffer.data(), buffer.size());
        form.summaryEnded = false;
        const Clock::time_point start = Clock::now();
        form.BitBtn1Click();
        while (!form.summaryEnded && form.Timer2->Enabled())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double info = secondsSince(start);
        state.SetIterationTime(info);
        infoTotal += info;
        if (!form.summaryEnded || dialogsShown > 0) {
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

void plainRoundTripOnly(benchmark::State& state, const BenchReply& reply)
{
    LoopbackEcho server(reply.bytes);
    LoopbackSocket plain;
    plain.connectTo(server.port());
    std::string buffer(65536, '\0');
    for (auto _ : state)
        state.SetIterationTime(plainRoundTrip(plain, buffer.data(), buffer.size()));
}

void registerAll()
{
    for (const BenchReply& reply : benchReplies()) {
        benchmark::RegisterBenchmark(("DatagramToSummary/" + reply.name).c_str(),
                                     datagramToSummary, reply, false)
            ->UseManualTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("DatagramToSummaryPainted/" + reply.name).c_str(),
                                     datagramToSummary, reply, true)
            ->UseManualTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("InfoToSummary/" + reply.name).c_str(), infoToSummary, reply)
            ->UseManualTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("PlainRoundTrip/" + reply.name).c_str(),
                                     plainRoundTripOnly, reply)
            ->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ErrorReport::setApplicationTitle(QStringLiteral("Brannix v.2 By Tolvar"));
    Fonts::installSubstitutes();
    Dialogs::setPresenter([](const DialogRecord&) { ++dialogsShown; });
    // The window reads and writes its address list in the working folder.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
