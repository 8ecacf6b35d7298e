// Costs of sending one message: writing it, preparing its SMTP data, rendering a signature.
#include "mail/HandSignature.h"
#include "mail/MessageWriter.h"
#include "mail/SMTPClient.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace solvane;

namespace {

// Builds the sample mail: twenty recipients, with non-ASCII text in the sender's name, subject and
// body, so the writer is not measured on plain ASCII alone.
OutgoingMessage message(int bodyKiB, bool signed_)
{
    OutgoingMessage m;
    m.from = {QStringLiteral("Zoë Example"), QStringLiteral("zoe@example.org")};
    for (int i = 0; i < 20; ++i)
        m.to << MailAddress{QStringLiteral("Person %1").arg(i), QStringLiteral("p%1@example.org").arg(i)};
    m.subject = QStringLiteral("Grüße — quarterly figures and a long subject line for folding");
    QString paragraph = QStringLiteral("Ünïcödé text = with signs, dots and a fairly long line of words. ");
    // Size is counted in QString units, not encoded bytes, and the last paragraph may overshoot
    // the target. The paragraph has 65 units, so a line break is added at sizes 0, 196, 392 and so
    // on, which leaves lines of three paragraphs after the first.
    while (m.body.size() < bodyKiB * 1024)
        m.body += paragraph + (m.body.size() % 7 == 0 ? QStringLiteral("\n") : QString());
    if (signed_)
        m.handSignature = HandSignature::fromTypedName(QStringLiteral("Zoë Example"),
                                                       HandSignature::Style::flowing,
                                                       HandSignature::Ink::blue);
    return m;
}

void buildPlain(benchmark::State &state)
{
    // The message and the date are made before the loop, so only buildMessageData() is timed.
    const OutgoingMessage m = message(int(state.range(0)), false);
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildMessageData(m, now));
    // The rate refers to the requested body size, not to the size of the data produced.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}
BENCHMARK(buildPlain)->Arg(4)->Arg(64)->Arg(1024);

void buildSigned(benchmark::State &state)
{
    // The signature is created here, outside the timed loop; typedSignature measures that step by
    // itself.
    const OutgoingMessage m = message(int(state.range(0)), true);
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildMessageData(m, now));
}
BENCHMARK(buildSigned)->Arg(4);

void prepareData(benchmark::State &state)
{
    const QByteArray data = buildMessageData(message(int(state.range(0)), false), QDateTime::currentDateTime()).data;
    for (auto _ : state)
        benchmark::DoNotOptimize(SMTPClient::prepareDataBody(data));
    // Here the rate uses the real size of the built message, headers and encoding included, so it
    // does not compare directly with buildPlain's.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(prepareData)->Arg(1024);

void typedSignature(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(HandSignature::fromTypedName(
            QStringLiteral("Grace Hopper"), HandSignature::Style::flowing, HandSignature::Ink::blue));
}
BENCHMARK(typedSignature);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is built, since that is when Qt picks its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
