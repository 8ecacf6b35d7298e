// Speed and memory of the MIME reader over every .eml file of a folder (default: the test
// fixture corpus), with GMime 3 measured in the same run as the reference.
//
//   mime_bench [folder] [--seconds S] [--verbose]
//
// Reports messages/s and MB/s for ParsedMessage parsing, makeSnippet and htmlToText, and the
// reader's peak heap per message against the message size. It doubles as a robustness
// driver: it exits non-zero only when a parse crashes or throws, naming the file.
#include "HeapCounter.h"

#include "mail/MIME.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#ifdef SOLVANE_BENCH_GMIME
#include <gmime/gmime.h>
#endif

using namespace solvane;

namespace {

struct Message
{
    QString path;
    QByteArray bytes;
};

const char *currentFile = nullptr;

void onCrash(int signal)
{
    // Only async-signal-safe calls here.
    const char prefix[] = "mime_bench: crashed while reading ";
    ssize_t ignored = write(2, prefix, sizeof prefix - 1);
    if (currentFile)
        ignored = write(2, currentFile, std::strlen(currentFile));
    ignored = write(2, "\n", 1);
    (void)ignored;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

struct Rate
{
    double seconds = 0;
    qint64 messages = 0;
    qint64 bytes = 0;
    void print(const char *what) const
    {
        std::printf("%-34s %10.0f messages/s %9.1f MB/s\n", what, messages / seconds, bytes / seconds / 1e6);
    }
};

// Runs `work` over the corpus until at least `seconds` have passed (at least once).
template<typename Work>
Rate measure(const QList<Message> &corpus, double seconds, Work work)
{
    Rate rate;
    QElapsedTimer timer;
    timer.start();
    do {
        for (const Message &m : corpus) {
            rate.bytes += work(m);
            ++rate.messages;
        }
    } while (timer.nsecsElapsed() < qint64(seconds * 1e9));
    rate.seconds = timer.nsecsElapsed() / 1e9;
    return rate;
}

#ifdef SOLVANE_BENCH_GMIME
struct GMimeCorpus
{
    QList<GByteArray *> arrays;
    explicit GMimeCorpus(const QList<Message> &corpus)
    {
        for (const Message &m : corpus) {
            GByteArray *array = g_byte_array_sized_new(guint(m.bytes.size()));
            g_byte_array_append(array, reinterpret_cast<const guint8 *>(m.bytes.constData()), guint(m.bytes.size()));
            arrays.append(array);
        }
    }
    ~GMimeCorpus()
    {
        for (GByteArray *a : arrays)
            g_byte_array_free(a, TRUE);
    }
};

GMimeMessage *gmimeParse(GByteArray *array)
{
    GMimeStream *stream = g_mime_stream_mem_new_with_byte_array(array);
    g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(stream), FALSE);
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    return message;
}

// The same work the reader does: every leaf decoded, text parts converted to UTF-8.
void gmimeDecodeLeaf(GMimeObject *, GMimeObject *part, gpointer)
{
    if (GMIME_IS_TEXT_PART(part)) {
        g_free(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
    } else if (GMIME_IS_PART(part)) {
        GMimeDataWrapper *content = g_mime_part_get_content(GMIME_PART(part));
        if (content) {
            GMimeStream *out = g_mime_stream_mem_new();
            g_mime_data_wrapper_write_to_stream(content, out);
            g_object_unref(out);
        }
    }
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString folder = QStringLiteral(SOLVANE_MIME_FIXTURES);
    double seconds = 1.0;
    bool verbose = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--seconds" && i + 1 < args.size())
            seconds = args[++i].toDouble();
        else if (args[i] == u"--verbose")
            verbose = true;
        else
            folder = args[i];
    }

    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.eml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    if (files.isEmpty()) {
        std::fprintf(stderr, "mime_bench: no .eml files in %s\n", qPrintable(folder));
        return 0;
    }

    std::signal(SIGSEGV, onCrash);
    std::signal(SIGBUS, onCrash);
    std::signal(SIGFPE, onCrash);
    std::signal(SIGABRT, onCrash);

    // The robustness pass reads one file at a time, so any folder fits; the timed passes
    // repeat over the first files, up to a bound of bytes held in memory.
    static constexpr qint64 maxFileBytes = qint64(1) << 30;
    static constexpr qint64 maxTimedBytes = qint64(256) << 20;
    QList<Message> corpus;
    QList<ParsedMessage> parsed;
    qint64 readBytes = 0, timedBytes = 0, skipped = 0;

    // Memory: the heap the reader takes on top of the message bytes it was given, at its peak
    // while the result is alive, measured on a second parse (the first warms the charset
    // converters and other one-time caches). Small messages are dominated by fixed costs
    // (lists, header records), so the ratio is reported for messages of 64 KB and more, and
    // the fixed part as the largest excess over twice the size. Inlined images are held twice
    // by design (the attachment's bytes and their base64 text in the HTML), so those
    // messages are reported apart. A third parse also makes the snippet, as opening a message
    // does: for an HTML body that is the body's whole text beside the parsed message.
    double worstRatio = 0, worstInlinedRatio = 0;
    QString worstFile;
    qint64 worstExcess = 0;
    qint64 overTwice = 0, large = 0, largeInlined = 0;
    // The same with the list's snippet made from the parsed body, as opening a message does.
    double worstOpenedRatio = 0;
    QString worstOpenedFile;
    qint64 openedOverTwice = 0;

    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes) {
            ++skipped;
            continue;
        }
        const QByteArray bytes = file.readAll();
        const QByteArray name = QFile::encodeName(path);
        readBytes += bytes.size();
        currentFile = name.constData();
        try {
            ParsedMessage message(bytes);
            makeSnippet(message.html, message.text);
            if (message.html)
                htmlToText(*message.html);
            visibleAttachments(message);

            const std::size_t before = HeapCounter::current();
            HeapCounter::resetPeak();
            {
                ParsedMessage again(bytes);
            }
            const qint64 peak = qint64(HeapCounter::peak() - before);
            HeapCounter::resetPeak();
            {
                ParsedMessage opened(bytes);
                makeSnippet(opened.html, opened.text);
            }
            const qint64 openedPeak = qint64(HeapCounter::peak() - before);
            const qint64 size = bytes.size();
            const bool inlinedImages = !message.inlinedContentIDs.isEmpty();
            if (verbose && peak > 2 * size)
                std::printf("  peak heap %.2fx (%.1f KB) for %s\n", double(peak) / double(qMax<qint64>(size, 1)),
                            peak / 1024.0, currentFile);
            if (!inlinedImages)
                worstExcess = qMax(worstExcess, peak - 2 * size);
            if (size >= 64 * 1024 && inlinedImages) {
                ++largeInlined;
                worstInlinedRatio = qMax(worstInlinedRatio, double(peak) / double(size));
            } else if (size >= 64 * 1024) {
                ++large;
                const double ratio = double(peak) / double(size);
                if (ratio > worstRatio) {
                    worstRatio = ratio;
                    worstFile = path;
                }
                if (ratio > 2.0)
                    ++overTwice;
                const double opened = double(openedPeak) / double(size);
                if (opened > worstOpenedRatio) {
                    worstOpenedRatio = opened;
                    worstOpenedFile = path;
                }
                if (opened > 2.0)
                    ++openedOverTwice;
            }
            if (timedBytes + size <= maxTimedBytes) {
                timedBytes += size;
                corpus.append({path, bytes});
                parsed.append(std::move(message));
            }
        } catch (...) {
            std::fprintf(stderr, "mime_bench: exception while reading %s\n", currentFile);
            return 1;
        }
    }
    currentFile = nullptr;
    std::printf("%lld messages, %.2f MB in %s; %lld unreadable or over 1 GB skipped\n",
                (long long)(files.size() - skipped), readBytes / 1e6, qPrintable(folder), (long long)skipped);
    if (corpus.isEmpty())
        return 0;
    std::printf("timed over %lld messages, %.2f MB\n\n", (long long)corpus.size(), timedBytes / 1e6);

    const Rate parse = measure(corpus, seconds, [](const Message &m) {
        ParsedMessage message(m.bytes);
        return m.bytes.size();
    });
    qsizetype index = 0;
    const Rate snippet = measure(corpus, seconds, [&](const Message &m) {
        const ParsedMessage &message = parsed[index++ % parsed.size()];
        makeSnippet(message.html, message.text);
        return m.bytes.size();
    });
    QList<const ParsedMessage *> withHtml;
    QList<const Message *> withHtmlSource;
    for (qsizetype i = 0; i < parsed.size(); ++i)
        if (parsed[i].html) {
            withHtml.append(&parsed[i]);
            withHtmlSource.append(&corpus[i]);
        }

    parse.print("ParsedMessage (reader)");
#ifdef SOLVANE_BENCH_GMIME
    g_mime_init();
    {
        GMimeCorpus gcorpus(corpus);
        qsizetype g = 0;
        const Rate structure = measure(corpus, seconds, [&](const Message &m) {
            GMimeMessage *message = gmimeParse(gcorpus.arrays[g++ % gcorpus.arrays.size()]);
            if (message)
                g_object_unref(message);
            return m.bytes.size();
        });
        g = 0;
        const Rate decoded = measure(corpus, seconds, [&](const Message &m) {
            GMimeMessage *message = gmimeParse(gcorpus.arrays[g++ % gcorpus.arrays.size()]);
            if (message) {
                g_mime_message_foreach(message, gmimeDecodeLeaf, nullptr);
                g_object_unref(message);
            }
            return m.bytes.size();
        });
        // Split as the reader's figures are, by whether the reader inlined images into the HTML.
        double gmimeWorst = 0, gmimeWorstInlined = 0;
        qint64 gmimeOverTwice = 0;
        for (qsizetype i = 0; i < gcorpus.arrays.size(); ++i) {
            GByteArray *array = gcorpus.arrays[i];
            const std::size_t before = HeapCounter::current();
            HeapCounter::resetPeak();
            GMimeMessage *message = gmimeParse(array);
            if (message) {
                g_mime_message_foreach(message, gmimeDecodeLeaf, nullptr);
                g_object_unref(message);
            }
            if (array->len < 64 * 1024)
                continue;
            const double ratio = double(HeapCounter::peak() - before) / array->len;
            if (!parsed[i].inlinedContentIDs.isEmpty()) {
                gmimeWorstInlined = qMax(gmimeWorstInlined, ratio);
                continue;
            }
            gmimeWorst = qMax(gmimeWorst, ratio);
            if (ratio > 2.0)
                ++gmimeOverTwice;
        }
        decoded.print("GMime 3 parse + decode leaves");
        structure.print("GMime 3 parse only");
        std::printf("  reader / GMime (same work): %.2fx\n", (parse.messages / parse.seconds)
                                                            / (decoded.messages / decoded.seconds));
        std::printf("  GMime peak heap, messages of 64 KB and more without inlined images: worst %.2fx the message "
                    "size, %lld above 2x; with inlined images: worst %.2fx\n",
                    gmimeWorst, (long long)gmimeOverTwice, gmimeWorstInlined);
    }
    g_mime_shutdown();
#else
    std::printf("GMime 3 reference not built\n");
#endif
    snippet.print("makeSnippet (parsed bodies)");
    if (!withHtml.isEmpty()) {
        qsizetype h = 0;
        Rate text;
        QElapsedTimer timer;
        timer.start();
        do {
            for (qsizetype i = 0; i < withHtml.size(); ++i) {
                htmlToText(*withHtml[h % withHtml.size()]->html);
                text.bytes += withHtml[h % withHtml.size()]->html->size() * 2;
                ++h;
                ++text.messages;
            }
        } while (timer.nsecsElapsed() < qint64(seconds * 1e9));
        text.seconds = timer.nsecsElapsed() / 1e9;
        text.print("htmlToText (HTML bodies, UTF-16)");
    }
    std::printf("\nreader peak heap, messages of 64 KB and more without inlined images: %lld, worst %.2fx the "
                "message size%s%s, %lld above 2x\n",
                (long long)large, worstRatio, worstFile.isEmpty() ? "" : " in ", qPrintable(worstFile),
                (long long)overTwice);
    std::printf("  with the snippet made as well: worst %.2fx%s%s, %lld above 2x\n", worstOpenedRatio,
                worstOpenedFile.isEmpty() ? "" : " in ", qPrintable(worstOpenedFile), (long long)openedOverTwice);
    std::printf("reader peak heap, messages of 64 KB and more with inlined images: %lld, worst %.2fx\n",
                (long long)largeInlined, worstInlinedRatio);
    std::printf("reader peak heap beyond twice the message size, any message without inlined images: at most "
                "%.1f KB\n",
                worstExcess / 1024.0);
    return 0;
}
