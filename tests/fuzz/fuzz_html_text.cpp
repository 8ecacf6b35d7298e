// HTML bodies turned into readable text and a preview line.
#include "FuzzTarget.h"

#include "mail/HTMLText.h"

using namespace solvane;

SOLVANE_FUZZ_TARGET(html_text)
{
    fuzz::InputReader reader(input);
    const bool asText = reader.byte() & 1;
    const QString body = QString::fromUtf8(reader.rest());
    htmlToText(body);
    decodeHTMLEntities(body);
    if (asText)
        makeSnippet(std::nullopt, body);
    else
        makeSnippet(body, std::nullopt);
}
