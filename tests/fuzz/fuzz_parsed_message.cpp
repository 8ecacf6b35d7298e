// Whole raw messages: the body walk, transfer decodings, charsets, inline images, and the
// attachments shown beside the body; then the text and preview the lists show.
#include "FuzzTarget.h"

#include "mail/HTMLText.h"
#include "mail/ParsedMessage.h"

using namespace solvane;

SOLVANE_FUZZ_TARGET(parsed_message)
{
    const ParsedMessage message(input);
    visibleAttachments(message);
    bodyText(message.html, message.text);
    makeSnippet(message.html, message.text);
}
