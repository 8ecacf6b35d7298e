// Placeholder bodies while the model's operations are written.
#include "app/AppModel.h"

namespace solvane {

// The void operations have empty bodies: a call returns at once, changes nothing in the model and
// gives the caller no sign of that.
void AppModel::connectStore() {}
void AppModel::refreshDerived() {}
void AppModel::refreshLists() {}
void AppModel::reopenWaitingDraft() {}
QList<MessageSummary> AppModel::visibleMessages() const { return {}; }
QList<MessageSummary> AppModel::serverOnlyResults() const { return {}; }
bool AppModel::isSearchingServer() const { return false; }
void AppModel::select(const std::optional<MessageSummary> &) {}
void AppModel::select(const QString &) {}
void AppModel::moveSelection(int) {}
// An empty optional, meaning there is no neighbour, and not a default-built MessageSummary.
std::optional<MessageSummary> AppModel::neighbor(const MessageSummary &) const { return {}; }
void AppModel::openMessage(const QString &) {}
void AppModel::showPage(Page) {}
void AppModel::showPage(const QString &) {}
void AppModel::selectScope(const MailScope &) {}
void AppModel::selectAllInboxes() {}
void AppModel::selectProviderScope(const QString &) {}
void AppModel::selectAccountScope(const QString &) {}
QString AppModel::scopeTitle() const { return {}; }
// co_return makes this a coroutine even though it awaits nothing; with an empty body it would be
// an ordinary function that returns no Task.
QCoro::Task<void> AppModel::refresh() { co_return; }
void AppModel::startRefresh() {}
// Both mailCommand and MainMenu::run reach these actions. The key "e" still counts as used,
// because mailCommand answers true after the call whatever the call did.
void AppModel::archive() {}
void AppModel::trash() {}
void AppModel::markSpam() {}
void AppModel::markNotSpam() {}
void AppModel::toggleStar() {}
void AppModel::toggleRead() {}
void AppModel::copyCode(const QString &) {}
void AppModel::setSenderCategory(const MessageSummary &, MailCategory) {}
void AppModel::setSenderCategory(const QString &, const QString &) {}
QString AppModel::handOffToSiblingApp(const QString &) { return {}; }
void AppModel::showToast(const Toast &, double) {}
void AppModel::showToast(const QString &, double) {}
void AppModel::send(const OutgoingMessage &, const Account &, const ComposeDraft &) {}
void AppModel::deliverPendingSend(const QUuid &) {}
// An empty optional says that there is no task to await, which is a different answer from a Task
// that finishes at once.
std::optional<QCoro::Task<void>> AppModel::commitPendingSend() { return std::nullopt; }
void AppModel::undoSend() {}
// The PendingSend is taken by value, so the coroutine frame holds its own object and does not
// depend on the caller's staying alive.
QCoro::Task<void> AppModel::deliver(PendingSend) { co_return; }
QCoro::Task<void> AppModel::openLoadedDraft(MessageSummary, bool, bool) { co_return; }
void AppModel::storeLoadedDraft(ComposeDraft, const QUuid &) {}
void AppModel::newMessage(const QString &) {}
void AppModel::reply(bool) {}
void AppModel::forward() {}
void AppModel::switchComposeAccount(const QUuid &) {}
void AppModel::switchComposeAccount(const QString &) {}
std::optional<QString> AppModel::accountSignature(const std::optional<QUuid> &) const { return {}; }
std::optional<HandSignature> AppModel::accountHandSignature(const std::optional<QUuid> &) const { return {}; }
ComposeDraft AppModel::replyBody(const MessageSummary &, const std::optional<ParsedMessage> &, bool, const QList<Account> &) { return {}; }
ComposeDraft AppModel::forwardBody(const MessageSummary &, const std::optional<ParsedMessage> &) { return {}; }
void AppModel::placeSignature(ComposeDraft &, const std::optional<QString> &) {}
// The subject comes back unchanged and the prefix is ignored: "Re:" with "Lunch" gives "Lunch".
QString prefixedSubject(const QString &, const QString &subject) { return subject; }
void insertSignatureBlock(const std::optional<QString> &, ComposeDraft &) {}

QString rawValue(SiblingHandOff) { return {}; }
QString siblingAppDesktopID() { return {}; }
QUrl siblingHandOffURL(const MessageSummary &) { return {}; }
QString siblingHandOffNotes(const MessageSummary &) { return {}; }
QUrl siblingAppPageURL() { return {}; }
bool canOpenSiblingAppURL(const SiblingDesktop &) { return false; }
// The answer is the same for every message and desktop, since neither argument is read.
SiblingHandOff handOffToSiblingApp(const MessageSummary &, const SiblingDesktop &) { return SiblingHandOff::notInstalled; }

} // namespace solvane
