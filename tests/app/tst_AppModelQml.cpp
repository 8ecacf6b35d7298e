// What QML sees of the model: the module registers it, the records read as value types, and a
// card's in-place edit of the draft reaches the model.
#include "ModelFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>

using namespace solvane;
using namespace solvane::test;

class TestAppModelQml : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase() { usePrivateHome(home); }

    void bindsAndEditsInPlace()
    {
        ModelFixture f;
        Account account = makeAccount(QStringLiteral("anna@gmail.com"), Provider::ID::gmail);
        f.store->setAccounts({account});
        // This single summary is what the QML row count of 1 is checked against later.
        f.put(account, MailboxKind::inbox, {makeSummary(account, MailboxKind::inbox, 1, 0)});
        f.model->newMessage(QStringLiteral("bob@x"));
        f.model->showToast(QStringLiteral("Hello"), 2.4);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // Each property is a live binding rather than a one-time read, so a later change in C++
        // shows up here only if the model also sends the matching notify signal.
        component.setData(R"(
            import QtQml
            import Solvane.App
            QtObject {
                required property AppModel model
                property string to: model.compose.to
                property string toast: model.hasToast ? model.toast.message : ""
                property string page: model.section
                property int rows: model.visibleList.count
                function edit() { model.compose.subject = "Typed in QML" }
            })", QUrl());
        // A required property must have its value at creation, otherwise no object is made, so the
        // model goes in as an initial property. The pointer owns the QML object and is declared
        // after the engine, so the object is destroyed first.
        std::unique_ptr<QObject> view(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(f.model.get())}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("to").toString(), QStringLiteral("bob@x"));
        QCOMPARE(view->property("toast").toString(), QStringLiteral("Hello"));
        QCOMPARE(view->property("page").toString(), QStringLiteral("inbox"));
        QCOMPARE(view->property("rows").toInt(), 1);
        QMetaObject::invokeMethod(view.get(), "edit");
        QCOMPARE(f.model->compose()->subject, QStringLiteral("Typed in QML"));
        // The recipient set by newMessage is still there, so the QML assignment changed one field
        // of the existing draft and did not replace the draft.
        QCOMPARE(f.model->compose()->to, QStringLiteral("bob@x"));
        // The QML object is not created again: its page can change only because the binding on
        // section runs again.
        f.model->showPage(QStringLiteral("sent"));
        QCOMPARE(view->property("page").toString(), QStringLiteral("sent"));
    }
};

QTEST_MAIN(TestAppModelQml)
#include "tst_AppModelQml.moc"
