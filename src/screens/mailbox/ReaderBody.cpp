/*
 * Decides whether a message's remote images load, whether the bar offering them shows, and which
 * plain text represents the body. The functions keep no state; the result of the first is meant as
 * the second's argument.
 */
#include "screens/mailbox/ReaderBody.h"

#include "mail/HTMLText.h"
#include "screens/mailbox/ReaderDocument.h"

namespace solvane::ReaderBody {

bool remoteImagesAllowed(bool loadRemoteImages, const QSet<QString> &imagesAllowed, const QString &messageKey)
{
    return loadRemoteImages || imagesAllowed.contains(messageKey);
}

bool showsRemoteImagesBar(const std::optional<ParsedMessage> &content, bool remoteImagesAllowed)
{
    // The HTML is scanned last, only once the cheaper tests have passed.
    return content && !remoteImagesAllowed && hasRemoteImages(content->html);
}

QString renderedText(const ParsedMessage &content)
{
    if (content.text && !content.text->trimmed().isEmpty())
        return *content.text;
    if (content.html)
        return htmlToText(*content.html);
    return QString();
}

} // namespace solvane::ReaderBody
