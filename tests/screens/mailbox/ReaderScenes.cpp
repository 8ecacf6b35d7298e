// Kept apart from the test class because moc cannot read the raw strings the bodies are
// written in.
#include "ReaderScenes.h"

#include <QUuid>

namespace solvane::test {

namespace {

// The date and UID validity are fixed so that a scene holds the same message on each run. Only the
// account's id is taken over here; callers fill in sender and recipients themselves.
MessageSummary summary(const Account &account, quint32 uid, const QString &subject)
{
    MessageSummary s;
    s.accountID = account.id;
    s.kind = MailboxKind::inbox;
    s.folder = QStringLiteral("INBOX");
    s.uidValidity = 1;
    s.uid = uid;
    s.subject = subject;
    s.date = QDateTime(QDate(2026, 1, 6), QTime(14, 5), Qt::UTC);
    s.isSeen = true;
    return s;
}

} // namespace

ReaderScene htmlScene(const Account &account)
{
    ReaderScene scene;
    scene.summary = summary(account, 11, QStringLiteral("Your January picks are here"));
    scene.summary.from = MailAddress{QStringLiteral("Paper & Ink Weekly"), QStringLiteral("hello@paper.example")};
    // The account's own address comes first and without a name, followed by a named recipient, so
    // the scene covers both forms.
    scene.summary.to = {MailAddress{std::nullopt, account.email}, MailAddress{QStringLiteral("Ann Lee"), QStringLiteral("ann@a.example")}};
    scene.summary.isFlagged = true;
    // The image address is on the loopback interface, so even an attempt to load it stays on this
    // machine. Its width and height attributes give the missing picture a known size.
    scene.body.html = QStringLiteral(R"html(<h2 style="margin-top:0">Fresh notebooks for a new year</h2>
<p>Hello again! Our <a href="https://paper.example/new">January collection</a> has arrived: dotted,
ruled and blank pages in three sizes.</p>
<img src="http://127.0.0.1:9/banner.png" width="400" height="120" alt="">
<blockquote>“The best notebook is the one you carry.”</blockquote>
<table><tr><td style="padding:8px;background:#ece8df">A5 dotted</td><td style="padding:8px">€14</td></tr></table>
)html");
    ParsedMessage::Attachment pdf;
    pdf.id = QUuid::createUuid();
    pdf.filename = QStringLiteral("Catalogue January 2026.pdf");
    pdf.mimeType = QStringLiteral("application/pdf");
    // The bytes are filler and not a readable PDF; the length of 184,000 bytes is what gives the
    // attachment a realistic size.
    pdf.data = QByteArray(184'000, 'x');
    // The second attachment starts as a copy of the first, so whatever should differ has to be
    // overwritten. Without a new id both entries would share one.
    ParsedMessage::Attachment zip = pdf;
    zip.id = QUuid::createUuid();
    zip.filename = QStringLiteral("patterns.zip");
    zip.mimeType = QStringLiteral("application/zip");
    zip.data = QByteArray(2'400'000, 'z');
    scene.body.attachments = {pdf, zip};
    return scene;
}

// Only the text part is set and html keeps its default, which makes this the counterpart to
// htmlScene().
ReaderScene plainScene(const Account &account)
{
    ReaderScene scene;
    scene.summary = summary(account, 12, QStringLiteral("Your sign-in code"));
    scene.summary.from = MailAddress{std::nullopt, QStringLiteral("no-reply@accounts.example")};
    scene.summary.to = {MailAddress{std::nullopt, account.email}};
    // This is set by hand, not found in the text, so it has to stay equal to the code written in
    // the body below.
    scene.summary.signInCode = QStringLiteral("739201");
    // The blank lines, the indented signature and the address followed by a full stop give the
    // scene whitespace to preserve and a link to end correctly.
    scene.body.text = QStringLiteral("Hi,\n\nUse 739201 to sign in. The code works for 10 minutes.\n\n"
                                     "Didn't ask for it? Review your account at https://accounts.example/security.\n\n"
                                     "  The Accounts team");
    return scene;
}

} // namespace solvane::test
