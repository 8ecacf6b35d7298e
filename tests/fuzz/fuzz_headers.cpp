// Header blocks: unfolding, encoded words in any charset, structured values with RFC 2231
// parameters, message identifiers.
#include "FuzzTarget.h"

#include "mail/MIMEDecoding.h"
#include "mail/MIMEHeaders.h"

using namespace solvane;

// Splits the input into header block and body and runs the decoders over both. Results are
// dropped, so an input fails by crashing or hanging, not by a wrong value.
SOLVANE_FUZZ_TARGET(headers)
{
    const auto [head, body] = splitHeaderAndBody(input);
    const HeaderList headers = parseHeaders(head);
    for (const MailHeader &h : headers) {
        decodeEncodedWords(h.value);
        const HeaderParameters p = parseHeaderParameters(h.value);
        for (auto it = p.parameters.cbegin(); it != p.parameters.cend(); ++it)
            decodeEncodedWords(it.value());
    }
    headerValue(u"subject", headers);
    headerMessageIDs(u"references", headers);
    headerMessageIDs(u"message-id", headers);
    decodeTransferEncoding(body, headerValue(u"content-transfer-encoding", headers));
    // Takes the body as split, not the transfer-decoded bytes; without a charset parameter the
    // name passed is an empty string.
    decodeText(body, parseHeaderParameters(headerValue(u"content-type", headers)).parameters.value(QStringLiteral("charset")));
    percentDecode(QString::fromLatin1(head));
}
