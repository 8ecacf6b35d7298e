/*
 * Looks one message key up in the store and turns the summary found, together with the body held
 * by a ReaderLoad, into the values a reader pane binds to. Store signals run lookUp, which
 * replaces the summary and emits messageChanged; the load's own signal runs bodyArrived, which
 * empties the cached derivations and emits bodyChanged. The load is made by the first lookup that
 * finds the message and stays until the key changes. Getters return empty values while the summary
 * or the content they need is absent.
 */
#include "screens/mailbox/ReaderViewModel.h"

#include "app/AppModel.h"
#include "model/Preferences.h"
#include "model/SmartInbox.h"
#include "screens/mailbox/AttachmentRules.h"
#include "screens/mailbox/AttachmentSave.h"
#include "screens/mailbox/ReaderBody.h"
#include "screens/mailbox/ReaderDocument.h"
#include "screens/mailbox/ReaderHeader.h"
#include "screens/mailbox/ReaderLoad.h"
#include "screens/mailbox/ReaderToolbar.h"
#include "store/MailStore.h"

#include <QVariantMap>

namespace solvane {

ReaderViewModel::ReaderViewModel(QObject *parent) : QObject(parent) {}

ReaderViewModel::~ReaderViewModel() = default;

void ReaderViewModel::setAppModel(AppModel *appModel)
{
    if (appModel == model)
        return;
    if (model)
        model->disconnect(this);
    model = appModel;
    connectModel();
    // Announces even if the summary comes out equal, because the appModel property itself notifies
    // through messageChanged.
    lookUp(true);
}

void ReaderViewModel::setMessageKey(const QString &messageKey)
{
    if (messageKey == key)
        return;
    key = messageKey;
    // A new key is a new message: its body and load start from nothing.
    delete load;
    // Has to be null before lookUp runs, since lookUp makes a load only where there is none.
    load = nullptr;
    derived = {};
    lookUp(true);
    // Deleting the load emits nothing to this object, so the body's bindings are told here that
    // the old content is gone.
    Q_EMIT bodyChanged();
    Q_EMIT messageKeyChanged();
}

void ReaderViewModel::connectModel()
{
    if (!model)
        return;
    // The next two signals change the image decision and not the body, so they go straight to
    // bodyChanged and keep the caches: document() compares the flag its page was built for and
    // rebuilds by itself.
    connect(model, &AppModel::imagesAllowedChanged, this, &ReaderViewModel::bodyChanged);
    connect(model->preferences(), &Preferences::loadRemoteImagesChanged, this, &ReaderViewModel::bodyChanged);
    connect(model->store(), &MailStore::snapshotsChanged, this, [this] { lookUp(false); });
    connect(model->store(), &MailStore::serverSearchChanged, this, [this] { lookUp(false); });
    // The recipients line and the account tag read the accounts too.
    connect(model->store(), &MailStore::accountsChanged, this, [this] { lookUp(true); });
}

void ReaderViewModel::lookUp(bool announce)
{
    // Without a model or with an empty key the store isn't asked and the message counts as not
    // found.
    std::optional<MessageSummary> found = model && !key.isEmpty() ? model->store()->message(key) : std::nullopt;
    // A later lookup that finds nothing leaves the load in place, so the body can still be read
    // while found is false.
    if (found && !load) {
        load = new ReaderLoad(model->store(), *found, this);
        connect(load, &ReaderLoad::changed, this, &ReaderViewModel::bodyArrived);
    }
    // The store announces every change of any folder; the header and toolbar are rebuilt
    // only when this message changed.
    if (!announce && found == summary)
        return;
    // Taken before the summary is overwritten. A message that merely turns from unread to read
    // gives true and true, so messageChanged goes out without foundChanged.
    const bool wasFound = summary.has_value();
    summary = std::move(found);
    Q_EMIT messageChanged();
    if (summary.has_value() != wasFound)
        Q_EMIT foundChanged();
}

void ReaderViewModel::bodyArrived()
{
    // The caches don't record which content they came from, so they must be empty before
    // bodyChanged makes the bindings read again.
    derived = {};
    Q_EMIT bodyChanged();
}

QString ReaderViewModel::subject() const
{
    return summary ? summary->displaySubject() : QString();
}

QString ReaderViewModel::senderName() const
{
    return summary ? ReaderHeader::senderName(summary->from) : QString();
}

// Empty without a message and also where ReaderHeader gives no address; senderEmail leaves out
// that choice and returns the sender's email as the summary has it.
QString ReaderViewModel::senderAddress() const
{
    return summary ? ReaderHeader::senderAddress(summary->from).value_or(QString()) : QString();
}

QString ReaderViewModel::senderEmail() const
{
    return summary && summary->from ? summary->from->email : QString();
}

QString ReaderViewModel::recipientsLine() const
{
    return summary ? ReaderHeader::recipientsLine(*summary, model->store()->accounts()) : QString();
}

QString ReaderViewModel::dateText() const
{
    return summary ? ReaderHeader::date(summary->date, QLocale()) : QString();
}

// An account without a nickname is tagged with its email. The tag stays empty if ReaderHeader
// decides against one or no account has the message's id.
QString ReaderViewModel::accountTag() const
{
    if (!summary || !ReaderHeader::showsAccountTag(*summary, model->store()->accounts()))
        return QString();
    for (const Account &account : model->store()->accounts()) {
        if (account.id == summary->accountID)
            return account.nickname.value_or(account.email);
    }
    return QString();
}

QVariantList ReaderViewModel::toolbarItems() const
{
    QVariantList out;
    if (!summary)
        return out;
    for (const ReaderToolbar::Item &item : ReaderToolbar::items(*summary)) {
        // The action travels as an int and comes back through runToolbarAction, which casts it to
        // the same enum. Dividers stay in the list as entries of their own, marked by a flag.
        out.append(QVariantMap{{QStringLiteral("action"), int(item.action)},
                               {QStringLiteral("divider"), item.action == ReaderToolbar::Action::divider},
                               {QStringLiteral("symbol"), item.symbol},
                               {QStringLiteral("label"), item.label},
                               {QStringLiteral("isOn"), item.isOn},
                               {QStringLiteral("starTint"), item.starTint}});
    }
    return out;
}

bool ReaderViewModel::showsNotSpam() const
{
    return summary && ReaderToolbar::trailing(*summary) == ReaderToolbar::Trailing::notSpam;
}

QString ReaderViewModel::signInCode() const
{
    return summary ? summary->signInCode.value_or(QString()) : QString();
}

QString ReaderViewModel::displayedCode() const
{
    return signInCode().isEmpty() ? QString() : displayCode(signInCode());
}

// The getters for the document, text, image bar and attachments test this before they dereference
// the load, as it covers both a missing load and one without content.
bool ReaderViewModel::hasContent() const
{
    return load && load->content();
}

bool ReaderViewModel::hasFailure() const
{
    return load && load->failure();
}

QString ReaderViewModel::failureText() const
{
    return load ? load->failure().value_or(QString()) : QString();
}

QString ReaderViewModel::document() const
{
    if (!hasContent())
        return QString();
    const bool remote = remoteImagesAllowed();
    // One page is kept, with its flag. Built for false and read again after images are allowed,
    // the flags differ and the page is rebuilt for true; further reads with true reuse it.
    if (!derived.document || derived.document->first != remote)
        derived.document = std::pair(remote, readerDocument(load->content()->html, load->content()->text, remote));
    return derived.document->second;
}

QString ReaderViewModel::renderedText() const
{
    if (!hasContent())
        return QString();
    if (!derived.renderedText)
        derived.renderedText = ReaderBody::renderedText(*load->content());
    return *derived.renderedText;
}

bool ReaderViewModel::remoteImagesAllowed() const
{
    return model && ReaderBody::remoteImagesAllowed(model->preferences()->loadRemoteImages(), model->imagesAllowed(), key);
}

bool ReaderViewModel::showsRemoteImagesBar() const
{
    if (!hasContent() || remoteImagesAllowed())
        return false;
    // Images are known to be disallowed here, hence the fixed false below. The cached answer thus
    // depends on the body alone and survives a change of the image decision.
    if (!derived.remoteInHTML)
        derived.remoteInHTML = ReaderBody::showsRemoteImagesBar(load->content(), false);
    return *derived.remoteInHTML;
}

QVariantList ReaderViewModel::attachments() const
{
    if (!hasContent() || load->content()->attachments.isEmpty())
        return QVariantList();
    if (derived.attachments)
        return *derived.attachments;
    // emplace puts an empty list in the cache and returns a reference to it, so the loop fills the
    // cache itself.
    QVariantList &out = derived.attachments.emplace();
    for (const ParsedMessage::Attachment &attachment : visibleAttachments(*load->content())) {
        out.append(QVariantMap{{QStringLiteral("name"), attachment.filename},
                               {QStringLiteral("size"), AttachmentRules::sizeText(attachment.data.size())},
                               {QStringLiteral("symbol"), AttachmentRules::symbol(attachment.mimeType)},
                               {QStringLiteral("help"), AttachmentRules::helpText(attachment.filename)}});
    }
    return out;
}

// Does nothing until a lookup has found the message and made a load; the same holds for tryAgain.
void ReaderViewModel::appear()
{
    if (load)
        load->appear();
}

void ReaderViewModel::tryAgain()
{
    if (load)
        load->tryAgain();
}

void ReaderViewModel::runToolbarAction(int action)
{
    if (!model || !summary)
        return;
    using ReaderToolbar::Action;
    MailStore *store = model->store();
    // The number is one that toolbarItems handed out; one that matches no case does nothing.
    switch (Action(action)) {
    case Action::reply: model->reply(false); break;
    case Action::replyAll: model->reply(true); break;
    case Action::forward: model->forward(); break;
    case Action::archive: model->archive(); break;
    case Action::trash: model->trash(); break;
    case Action::reportSpam: model->markSpam(); break;
    // Star and read act on this reader's message, whatever the list has selected.
    case Action::star: store->setStarred(*summary); break;
    // Passes the opposite of the flag last looked up, so a seen message becomes unread.
    case Action::read: store->setRead(*summary, !summary->isSeen); break;
    case Action::divider: break;
    }
}

// Emits nothing itself: the page and the bar are read again when the model signals
// imagesAllowedChanged.
void ReaderViewModel::showImages()
{
    if (model)
        model->allowImages(key);
}

QUrl ReaderViewModel::suggestedTarget(int attachment) const
{
    const QVariantList list = attachments();
    // An index outside the list, or any index while there is no content, gives an empty URL.
    if (attachment < 0 || attachment >= list.size())
        return QUrl();
    return AttachmentSave::suggestedTarget(list.at(attachment).toMap().value(QStringLiteral("name")).toString());
}

bool ReaderViewModel::saveAttachment(int attachment, const QUrl &target)
{
    if (!hasContent())
        return false;
    // The same filter over the same content as in attachments(), so an index taken from those rows
    // picks the same attachment here.
    const QList<ParsedMessage::Attachment> list = visibleAttachments(*load->content());
    if (attachment < 0 || attachment >= list.size())
        return false;
    // write returns a failure text or nothing. The toast needs a model, but the result is false
    // with or without one.
    if (const auto failure = AttachmentSave::write(list.at(attachment).data, target)) {
        if (model)
            model->showToast(*failure, 2.4);
        return false;
    }
    return true;
}

} // namespace solvane
