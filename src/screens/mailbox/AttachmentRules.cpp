/*
 * Turns an attachment's MIME type, byte count and filename into what its chip shows and into a
 * name for saving. The functions share no state and can be called in any order.
 */
#include "screens/mailbox/AttachmentRules.h"

namespace solvane::AttachmentRules {

QString symbol(const QString &mimeType)
{
    if (mimeType.startsWith(QLatin1String("image/")))
        return QStringLiteral("photo");
    if (mimeType == QLatin1String("application/pdf"))
        return QStringLiteral("doc.richtext");
    // A substring test, so "application/x-zip-compressed" and "application/gzip" match as well.
    if (mimeType.contains(QLatin1String("zip")))
        return QStringLiteral("doc.zipper");
    if (mimeType == QLatin1String("text/calendar"))
        return QStringLiteral("calendar");
    return QStringLiteral("doc");
}

QString sizeText(qint64 bytes, const QLocale &locale)
{
    return locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString helpText(const QString &filename)
{
    return QStringLiteral("Save ") + filename;
}

namespace {

bool isHidden(char32_t c)
{
    // Embeddings, overrides and isolates reorder what the dialog shows (a right-to-left override turns
    // "invoice", override, "fdp.exe" into what reads as "invoiceexe.pdf"); the marks are invisible too.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x061C || c == 0x200E || c == 0x200F
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString sanitizedName(const QString &filename)
{
    QString base = filename;
    // Both separators count on every platform. With neither, the maximum is -1 and the whole name
    // is kept.
    const qsizetype slash = std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    base = base.mid(slash + 1);
    QString kept;
    kept.reserve(base.size());
    // Whole code points are tested, so a character outside the basic plane is not split into
    // surrogates.
    for (char32_t c : base.toUcs4()) {
        if (!isHidden(c))
            kept += QString::fromUcs4(&c, 1);
    }
    kept = kept.trimmed();
    qsizetype dots = 0;
    while (dots < kept.size() && kept.at(dots) == u'.')
        ++dots;
    // Spaces behind the dots need a second trim: ".. a.txt" becomes " a.txt", then "a.txt".
    kept = kept.mid(dots).trimmed();
    return kept.isEmpty() ? QStringLiteral("attachment") : kept;
}

} // namespace solvane::AttachmentRules
