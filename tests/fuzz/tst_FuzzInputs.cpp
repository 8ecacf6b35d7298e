#include "FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using solvane::fuzz::Target;
using solvane::fuzz::targets;

namespace {

QString fuzzDir()
{
    return QStringLiteral(SOLVANE_FUZZ_DIR);
}

const Target *findTarget(const QString &name)
{
    for (const Target &t : targets()) {
        if (name == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}

} // namespace

// Every seed of every target, and every input a fuzzer once found to crash, hang or misbehave,
// must run through its target without trouble. Under the sanitizer build the fuzzers replay
// these too; here they guard the ordinary build.
class TestFuzzInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTargetHasSeeds()
    {
        QVERIFY(!targets().isEmpty());
        for (const Target &t : targets()) {
            const QDir seeds(fuzzDir() + QStringLiteral("/corpus/") + QLatin1String(t.name));
            QVERIFY2(!seeds.entryList(QDir::Files).isEmpty(), t.name);
        }
    }

    // A folder of kept inputs that names no target would silently never run.
    void keptInputsNameATarget()
    {
        for (const QString &folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
            const QDir dir(fuzzDir() + u'/' + folder);
            for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                QVERIFY2(findTarget(name), qPrintable(folder + u'/' + name));
        }
    }

    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const QString &folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
            const QDir dir(fuzzDir() + u'/' + folder);
            for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QDir inputs(dir.filePath(name));
                for (const QString &file : inputs.entryList(QDir::Files, QDir::Name))
                    QTest::newRow(qPrintable(folder + u'/' + name + u'/' + file)) << name << inputs.filePath(file);
            }
        }
    }
    void replay()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        const Target *t = findTarget(target);
        QVERIFY(t);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        t->entry(file.readAll());
    }
};

QTEST_GUILESS_MAIN(TestFuzzInputs)
#include "tst_FuzzInputs.moc"
