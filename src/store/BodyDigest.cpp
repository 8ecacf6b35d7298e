/*
 * Parses each raw body once and draws the preview, the attachment flag and, on request, the
 * sign-in code from that one parse, giving one digest per UID.
 */
#include "store/BodyDigest.h"

#include "mail/HTMLText.h"
#include "mail/ParsedMessage.h"
#include "model/SmartInbox.h"

namespace solvane {

QHash<quint32, BodyDigest> digestBodies(const QMap<quint32, QByteArray> &bodies,
                                        const QHash<quint32, QString> &subjects, bool findCodes)
{
    QHash<quint32, BodyDigest> digests;
    for (auto it = bodies.cbegin(); it != bodies.cend(); ++it) {
        const ParsedMessage parsed(it.value());
        BodyDigest digest;
        digest.snippet = makeSnippet(parsed.html, parsed.text);
        digest.hasAttachments = !visibleAttachments(parsed).isEmpty();
        // When this is skipped, signInCode stays unset and the subjects are not consulted.
        if (findCodes)
            digest.signInCode = extractSignInCode(subjects.value(it.key()),
                                                  bodyText(parsed.html, parsed.text));
        digests.insert(it.key(), std::move(digest));
    }
    return digests;
}

} // namespace solvane
