// Preparing and sending mail: base64 of a scheme-sized file, text conversion,
// and a whole session with a 1 MiB attachment to a loopback peer.

#include "net/ScriptedPeer.h"
#include "net/SmtpClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A fixed filler: each byte is i*131 + i/128 cut to a char, so every run encodes the same data and
// that data is not one repeated value.
QByteArray Bytes(qsizetype size) {
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i) data[i] = char(i * 131 + (i >> 7));
    return data;
}

// The input size comes from the registered argument, 64 KiB or 1 MiB, and bytes processed are
// reported so the output shows throughput.
void BM_Base64Lines(benchmark::State& state) {
    const QByteArray data = Bytes(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(MailFormat::Base64Lines(data));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Lines)->Arg(64 << 10)->Arg(1 << 20);

// The same 200 lines are converted in every iteration; items processed counts lines, so the rate
// reads as lines per second.
void BM_StuffedCyrillicLines(benchmark::State& state) {
    const QStringList lines(200, QString::fromUtf8("Игрок: Player, счёт 123456, рядов 321, уровень 10"));
    for (auto _ : state) benchmark::DoNotOptimize(MailFormat::StuffedLines(lines));
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_StuffedCyrillicLines);

// The attachment is written once before timing starts, so the file write is never timed.
void BM_SendAttachment(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Big.brk");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(Bytes(state.range(0)));
    file.close();
    TPeerScript script;
    script.KeepData = false;
    TScriptedPeer peer(script);
    // Each iteration makes a fresh client for a whole session with the same peer: the handlers
    // send once connected and disconnect after success.
    for (auto _ : state) {
        TSmtpClient client;
        client.Host = "127.0.0.1";
        client.Port = peer.Port();
        client.UserID = "author";
        client.MailMessage.FromAddress = "player@home.test";
        client.MailMessage.ToAddress = {"author@bk.test"};
        client.MailMessage.Attachments = {path};
        client.OnConnect = [](TSmtpClient& c) { c.SendMail(); };
        client.OnSuccess = [](TSmtpClient& c) { c.Disconnect(); };
        client.Connect();
    }
    // Only attachment bytes are counted, not the encoding or protocol overhead.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SendAttachment)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
