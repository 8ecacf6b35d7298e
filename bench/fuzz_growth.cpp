// Whether a fuzz target's code keeps memory from one input to the next: each target body runs
// over inputs mutated from its seeds (and the tokens of every dictionary), with the live heap
// counted after a warm-up, halfway and at the end. Memory a fuzzer's process gains over a long
// run is then either shown here, as live heap that goes on growing with the inputs, or is the
// fuzzer's own (its corpus, its tables, the sanitizers' quarantine).
//
//   fuzz_growth [--inputs N] [--jumps] [--seeds FOLDER] [--no-event-loop] [target ...]
//   (default: every target, 20,000 inputs each)
//
// --jumps names each input after which the live heap stood 64 KB or more above its level
// before it, to find what a rise is made of. --seeds mutates the files of FOLDER instead of the
// stored seeds: a fuzzer's own grown corpus, say, whose inputs reach further than the seeds'
// mutations. --no-event-loop leaves posted events (deleteLater and the like) unhandled, as in a
// fuzzer's process, which has no event loop: work that piles up there shows as growth too.
#include "FuzzTarget.h"
#include "HeapCounter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <random>

using solvane::fuzz::Target;
using solvane::fuzz::targets;

namespace {

QList<QByteArray> filesIn(const QString &folder)
{
    QList<QByteArray> contents;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            contents.append(file.readAll());
    }
    return contents;
}

QList<QByteArray> dictionaryTokens()
{
    QList<QByteArray> tokens;
    static const QRegularExpression quoted(QStringLiteral("^\\s*\"(.*)\"\\s*$"));
    for (const QByteArray &dictionary : filesIn(QStringLiteral(SOLVANE_FUZZ_DIR "/dict"))) {
        for (const QByteArray &line : dictionary.split('\n')) {
            const QRegularExpressionMatch match = quoted.match(QString::fromUtf8(line));
            if (match.hasMatch())
                tokens.append(match.captured(1).toUtf8().replace("\\n", "\n").replace("\\r", "\r"));
        }
    }
    return tokens;
}

// A few random edits of a seed, from a fixed-seed generator so that runs compare.
class Mutator
{
public:
    Mutator(QList<QByteArray> seeds, QList<QByteArray> tokens) : seeds(std::move(seeds)), tokens(std::move(tokens)) {}

    QByteArray next()
    {
        QByteArray input = seeds.value(pick(seeds.size()));
        const int edits = 1 + pick(8);
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = input.isEmpty() ? 0 : pick(input.size());
            switch (pick(6)) {
            case 0:
                if (!input.isEmpty())
                    input[at] = char(pick(256));
                break;
            case 1:
                input.insert(at, char(pick(256)));
                break;
            case 2:
                input.remove(at, pick(16));
                break;
            case 3:
                input.insert(at, input.mid(pick(qMax<qsizetype>(input.size(), 1)), pick(64)));
                break;
            case 4:
                if (!tokens.isEmpty())
                    input.insert(at, tokens.at(pick(tokens.size())));
                break;
            default:
                input = input.left(at) + seeds.value(pick(seeds.size())).mid(at);
                break;
            }
        }
        return input.left(16 * 1024);
    }

private:
    int pick(qsizetype n) { return n <= 0 ? 0 : int(random() % quint64(n)); }

    QList<QByteArray> seeds;
    QList<QByteArray> tokens;
    std::mt19937_64 random{25};
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int inputs = 20000;
    bool jumps = false;
    bool eventLoop = true;
    QString seedFolder;
    QStringList wanted;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--inputs" && i + 1 < args.size())
            inputs = qMax(args[++i].toInt(), 10);
        else if (args[i] == u"--jumps")
            jumps = true;
        else if (args[i] == u"--seeds" && i + 1 < args.size())
            seedFolder = args[++i];
        else if (args[i] == u"--no-event-loop")
            eventLoop = false;
        else
            wanted.append(args[i]);
    }
    const QList<QByteArray> tokens = dictionaryTokens();

    std::printf("%-18s %8s %14s %14s %14s\n", "target", "inputs", "live after 10%", "after 55%", "after 100%");
    for (const Target &target : targets()) {
        if (!wanted.isEmpty() && !wanted.contains(QLatin1String(target.name)))
            continue;
        QList<QByteArray> seeds;
        if (!seedFolder.isEmpty()) {
            seeds = filesIn(seedFolder);
        } else {
            seeds = filesIn(QStringLiteral(SOLVANE_FUZZ_DIR "/corpus/") + QLatin1String(target.name));
            seeds.append(filesIn(QStringLiteral(SOLVANE_FUZZ_DIR "/regressions/") + QLatin1String(target.name)));
        }
        if (seeds.isEmpty())
            seeds.append(QByteArray());
        Mutator mutator(seeds, tokens);
        const std::size_t start = HeapCounter::current();
        long long live[3] = {};
        const int marks[3] = {inputs / 10, inputs * 55 / 100, inputs};
        int mark = 0;
        for (int i = 1; i <= inputs; ++i) {
            const std::size_t before = HeapCounter::current();
            const QByteArray input = mutator.next();
            target.entry(input);
            // Work a target posted for later (deleteLater and the like) is part of one input.
            if (eventLoop)
                QCoreApplication::sendPostedEvents(nullptr, 0);
            const std::size_t after = HeapCounter::current();
            if (jumps && after >= before + 64 * 1024)
                std::printf("  input %d kept %.1f KB: %s\n", i, (after - before) / 1024.0,
                            input.left(160).toPercentEncoding(" =?<>@,.;:\"'()").constData());
            if (i == marks[mark])
                live[mark++] = (long long)(HeapCounter::current()) - (long long)start;
        }
        // A target that grows with its inputs shows it as live heap that keeps rising after the
        // warm-up; caches of fixed size fill up during it.
        std::printf("%-18s %8d %12.1f KB %12.1f KB %12.1f KB\n", target.name, inputs, live[0] / 1024.0,
                    live[1] / 1024.0, live[2] / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
