/*
 * Makes the bodies that both sides of the reader bench open, measures the memory of the process
 * tree, and drives the event loop while a page loads. Bodies depend only on their seed, so both
 * sides can be given identical documents without sharing any state. The memory figures come from
 * /proc, read afresh at each call. Waiting is done by polling a condition between batches of
 * events, on the calling thread.
 */
#include "reader_bench_fixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>

#include <unistd.h>

namespace solvane::readerbench {

QString newsletter(int seed)
{
    QString html = QStringLiteral("<h1>Issue %1</h1>").arg(seed);
    // The length is tested before each paragraph, so the body overshoots by less than one
    // paragraph. That length also numbers the paragraph: with seed 3 the heading takes 16
    // characters, and the first paragraph is number 16.
    while (html.size() < 20'000)
        html += QStringLiteral("<p>Paragraph %1 of the newsletter, with <a href=\"https://n.example/%1\">a link</a> "
                               "and <b>some</b> markup.</p>").arg(html.size());
    return html;
}

namespace {

// Noise hardly compresses, so the file stays near three bytes a pixel: 440 x 350 gives about
// 462,000 bytes, or 616,000 characters in base64.
QByteArray noisePNG(QRandomGenerator &random, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // This format holds one 32-bit value per pixel, so a row can be written directly. The top
        // byte is set to ff and the noise fills the other three.
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QString withImages(int seed)
{
    // One generator runs through all four pictures, so they differ from each other, yet the same
    // seed repeats them exactly.
    QRandomGenerator random(quint32(seed) + 1);
    QString html = QStringLiteral("<h1>Photos %1</h1><p>Four pictures from the trip.</p>").arg(seed);
    // Four photographs of about 460 KB each: 2.5 MB of document once inlined.
    for (int i = 0; i < 4; ++i)
        html += QStringLiteral("<p><img width=\"440\" height=\"350\" alt=\"Photo %1\" src=\"data:image/png;base64,").arg(i)
            + QString::fromLatin1(noisePNG(random, 440, 350).toBase64()) + QStringLiteral("\"></p>");
    return html;
}

namespace {

// Answers 0 when the process has gone or its status has no VmRSS line, so a process ending during
// the scan does not stop the sum.
qint64 residentKiB(const QString &pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The parent of a process, read after the command name (which may hold spaces).
QString parentOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = stat.readAll();
    // For "42 (a b) S 7 ..." the text after the last parenthesis starts at "S", which makes the
    // parent, 7, the second field. The last one is sought because the name may hold parentheses
    // too.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? QString::fromLatin1(fields[1]) : QString();
}

} // namespace

Resident resident()
{
    const QString self = QString::number(getpid());
    QHash<QString, QString> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.front().isDigit())
            parents.insert(entry, parentOf(entry));
    // Every descendant, however deep (renderers are forked by the zygote, not by us).
    QSet<QString> below;
    // The hash has no useful order, so a grandchild may come up before its parent. Passes repeat
    // until one adds nothing.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (!below.contains(it.key()) && (it.value() == self || below.contains(it.value()))) {
                below.insert(it.key());
                grew = true;
            }
        }
    }
    Resident out;
    out.self = residentKiB(self);
    for (const QString &pid : std::as_const(below))
        out.engine += residentKiB(pid);
    out.engineProcesses = int(below.size());
    return out;
}

bool runUntil(const std::function<bool()> &done)
{
    // Wakes the loop now and then, so a wait on nothing ends at the deadline.
    QTimer wake;
    wake.start(100);
    const QDeadlineTimer deadline(60'000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // With no exec() loop running, processEvents leaves deferred deletes waiting. Sending them
        // here lets objects given to deleteLater() go during the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace solvane::readerbench
