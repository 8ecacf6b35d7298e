// The reader pane's model over a real store and application model: what it shows, and what
// its controls change.
#include "store/ActionsFixture.h"

#include "app/AppModel.h"
#include "screens/mailbox/ReaderToolbar.h"
#include "screens/mailbox/ReaderViewModel.h"

#include <QSignalSpy>

using namespace solvane;
using namespace solvane::test;

namespace {

// Members are destroyed in reverse order, so the model, which is built on raw pointers to the
// fixture's store and preferences, goes before the fixture. Keep f declared first.
struct Reader
{
    StoreFixture f{fullMap()};
    std::unique_ptr<AppModel> model;
    MessageSummary shown;
    MessageSummary other;

    explicit Reader(const ParsedMessage &body)
    {
        // Both messages start as seen, so running the read action on one of them must turn its
        // flag off.
        shown = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 5);
        shown.isSeen = true;
        other = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 6);
        other.isSeen = true;
        f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {shown, other}}}});
        // Only the first message gets a parsed body; the second exists as a summary, there to show
        // that an action did not spill over.
        f.store->rememberParsed(body, shown.id());
        model = std::make_unique<AppModel>(f.store.get(), f.preferences.get());
    }

    // Looks the message up again by id, because shown and other are copies taken before the test
    // acts. The result is dereferenced unchecked, so the message must still be in the store.
    MessageSummary current(const MessageSummary &m) const
    {
        return *f.store->message(m.id());
    }
};

ParsedMessage htmlBody()
{
    // The body has one remote image, which gives the reader something to hold back, and one
    // attachment whose name climbs out of its folder, which tests how a save name is derived.
    ParsedMessage body;
    body.html = QStringLiteral("<img src=\"https://t.example/p.gif\">");
    ParsedMessage::Attachment file;
    file.id = QUuid::createUuid();
    file.filename = QStringLiteral("../notes.txt");
    file.mimeType = QStringLiteral("text/plain");
    file.data = "notes";
    body.attachments = {file};
    return body;
}

} // namespace

class tst_ReaderViewModel : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase() { usePrivateHomeAndTestCA(home); }
    // QtTest runs this before each test function, so no test starts with cache files left by the
    // one before.
    void init() { clearCacheFolder(); }

    void showImagesForThisMessageOnly()
    {
        Reader r(htmlBody());
        ReaderViewModel view;
        view.setAppModel(r.model.get());
        view.setMessageKey(r.shown.id());
        view.appear();
        QVERIFY(view.hasContent());
        QVERIFY(view.showsRemoteImagesBar());
        // The closing semicolon matters: it matches a policy that ends at data:, while the wider
        // "img-src data: https: http:;" checked later would not match.
        QVERIFY(view.document().contains(QLatin1String("img-src data:;")));

        // The spy is attached after appear(), so signals sent while the message was opening are
        // not counted. One or more emissions from showImages() will do.
        QSignalSpy changed(&view, &ReaderViewModel::bodyChanged);
        view.showImages();
        QVERIFY(changed.size() >= 1);
        QVERIFY(!view.showsRemoteImagesBar());
        QVERIFY(view.document().contains(QLatin1String("img-src data: https: http:;")));
        // The permission is kept by message id: the other message stays blocked and the general
        // preference stays off.
        QVERIFY(r.model->areImagesAllowed(r.shown.id()));
        QVERIFY(!r.model->areImagesAllowed(r.other.id()));
        QVERIFY(!r.f.preferences->loadRemoteImages());
    }

    void starAndReadActOnTheMessageShown()
    {
        Reader r(htmlBody());
        // The model's selection is put on the other message on purpose. The actions must follow
        // the key given to the view, not the selection.
        r.model->setSelectedKey(r.other.id());
        ReaderViewModel view;
        view.setAppModel(r.model.get());
        view.setMessageKey(r.shown.id());
        view.runToolbarAction(int(ReaderToolbar::Action::star));
        QVERIFY(r.current(r.shown).isFlagged);
        QVERIFY(!r.current(r.other).isFlagged);
        // The toolbar follows the summary's new flags.
        const QVariantMap star = view.toolbarItems().at(7).toMap();
        // The star item is found by its position, 7, so a change in the toolbar's order has to be
        // carried over here.
        QCOMPARE(star.value("label").toString(), QStringLiteral("Unstar (S)"));
        view.runToolbarAction(int(ReaderToolbar::Action::read));
        QVERIFY(!r.current(r.shown).isSeen);
        QVERIFY(r.current(r.other).isSeen);
    }

    void attachments()
    {
        Reader r(htmlBody());
        ReaderViewModel view;
        view.setAppModel(r.model.get());
        view.setMessageKey(r.shown.id());
        view.appear();
        QCOMPARE(view.attachments().size(), 1);
        const QVariantMap chip = view.attachments().first().toMap();
        // The chip and its help show the name as the message gives it; only the suggested save
        // target drops the folder part, so "../notes.txt" becomes "notes.txt".
        QCOMPARE(chip.value("name").toString(), QStringLiteral("../notes.txt"));
        QCOMPARE(chip.value("symbol").toString(), QStringLiteral("doc"));
        QCOMPARE(chip.value("help").toString(), QStringLiteral("Save ../notes.txt"));
        QCOMPARE(view.suggestedTarget(0).fileName(), QStringLiteral("notes.txt"));

        QTemporaryDir dir;
        QVERIFY(view.saveAttachment(0, QUrl::fromLocalFile(dir.filePath("saved.txt"))));
        QFile saved(dir.filePath("saved.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("notes"));
        // Checked before the failing save below, so the toast found there can come only from that
        // failure.
        QVERIFY(!r.model->hasToast());

        // The folder "missing" is not created, so the file cannot be written. The toast names the
        // chosen target, "saved.txt", not the attachment.
        QVERIFY(!view.saveAttachment(0, QUrl::fromLocalFile(dir.filePath("missing/saved.txt"))));
        QVERIFY(r.model->hasToast());
        QCOMPARE(r.model->currentToast().message, QString::fromUtf8("Couldn't save “saved.txt”"));
    }

    void unknownKeyShowsNothing()
    {
        Reader r(htmlBody());
        ReaderViewModel view;
        view.setAppModel(r.model.get());
        view.setMessageKey(QStringLiteral("nothing|INBOX|1|1"));
        QVERIFY(!view.found());
        // appear() is called even though the key was not found, and the view must still stay
        // empty.
        view.appear();
        QVERIFY(!view.hasContent());
        QVERIFY(view.toolbarItems().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ReaderViewModel)
#include "tst_ReaderViewModel.moc"
