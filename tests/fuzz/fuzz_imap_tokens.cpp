// The tokenizer and the small readers of IMAP syntax on one logical response, and the record
// builders that read the tokens.
#include "FuzzTarget.h"

#include "mail/IMAPFetch.h"
#include "mail/IMAPMailbox.h"
#include "mail/IMAPSyntax.h"
#include "mail/IMAPValue.h"

using namespace solvane;

namespace {

void visit(const IMAPValue &v)
{
    v.stringValue();
    v.uint32Value();
    v.byteValue();
    for (const IMAPValue &item : v.items)
        visit(item);
}

} // namespace

SOLVANE_FUZZ_TARGET(imap_tokens)
{
    const IMAPResponse tokens = IMAPValue::parseAll(input);
    for (const IMAPValue &v : tokens)
        visit(v);
    IMAPFetch::fromResponse(tokens);
    IMAPMailbox::fromListResponse(tokens);
    parseSearchResponses({tokens});

    // The cursor form must always move forward and stay inside the input.
    IMAPValue::Cursor cursor{input, 0};
    for (;;) {
        const qsizetype before = cursor.position;
        if (!IMAPValue::parse(cursor))
            break;
        if (cursor.position <= before || cursor.position > input.size())
            __builtin_trap();
    }

    literalLength(input);
    const QString text = QString::fromUtf8(input);
    taggedFailureText(text);
    responseCodeNumber(QStringLiteral("UIDNEXT"), text);
    parseInternalDate(text);
    imapQuoted(text);
}
