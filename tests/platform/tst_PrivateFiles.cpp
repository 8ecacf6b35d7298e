/*
 * Writes files of chosen sizes and checks when PrivateFiles::readWhole() returns the content, when
 * it returns nothing, and how much memory the result holds.
 */
#include "platform/PrivateFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;

class TestPrivateFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readWhole_data()
    {
        QTest::addColumn<int>("fileBytes"); // -1: no file
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("read");
        QTest::newRow("missing") << -1 << qint64(10) << false;
        // An empty file gives an empty value, unlike a missing one, which gives no value.
        QTest::newRow("empty") << 0 << qint64(10) << true;
        QTest::newRow("under the bound") << 9 << qint64(10) << true;
        QTest::newRow("at the bound") << 10 << qint64(10) << true;
        // The bound is inclusive: 10 bytes pass with a bound of 10, while 11 give no value rather
        // than the first 10.
        QTest::newRow("one over") << 11 << qint64(10) << false;
        // Here the capacity may be at most 2 * 5000 + 64 = 10064 bytes, far below the bound of
        // 268435456.
        QTest::newRow("small file, huge bound") << 5000 << qint64(256) * 1024 * 1024 << true;
    }
    void readWhole()
    {
        QFETCH(int, fileBytes);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        QByteArray content;
        for (int i = 0; i < fileBytes; ++i)
            content += char('a' + i % 26);
        // With -1 the file is never created. The inner scope closes the file, so its bytes are
        // written out before readWhole() opens it.
        if (fileBytes >= 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const auto bytes = PrivateFiles::readWhole(path, maxBytes);
        QCOMPARE(bytes.has_value(), read);
        if (bytes) {
            QCOMPARE(*bytes, content);
            // The buffer is sized to the file, not to the bound.
            QVERIFY(bytes->capacity() <= 2 * content.size() + 64);
        }
    }
};

QTEST_APPLESS_MAIN(TestPrivateFiles)
#include "tst_PrivateFiles.moc"
