/*
 * Runs MCPServer::addToClaudeDesktop on real files in temporary folders and checks what is on disk
 * afterwards. The call takes either a folder or the settings file and returns an error or nothing,
 * so `!error` means success. Two tables cover the contents that must be merged and those that must
 * be refused with the file unchanged; the remaining tests provoke failures of the file system and
 * an unknown program path. Each test that writes has its own folder, so no order between them
 * matters.
 */
#include "mcp/MCPServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace solvane;

namespace {

// Compared as text in the written settings; the tests never start it.
const QString executable = QStringLiteral("/opt/solvane/bin/solvane");

// A file that can't be opened reads as empty, so comparing with non-empty content also notices a
// missing or locked file.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces any earlier content. The file is closed on return, so all bytes are written out before
// the code under test opens it.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestClaudeDesktop : public QObject
{
    Q_OBJECT

    QTemporaryDir config;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        // Set before the first question for the default folder, so that the answer depends on the
        // temporary folder and not on the settings of whoever runs the test.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }

    void startsInClaudesFolder()
    {
        QCOMPARE(MCPServer::claudeDesktopFolder(), config.path() + "/Claude");
    }

    void merges_data()
    {
        QTest::addColumn<QByteArray>("before");     // file content; "<none>" for no file
        QTest::addColumn<bool>("chooseFolder");     // the user picked the folder, not the file
        QTest::addColumn<QByteArray>("after");      // the whole settings object written

        // The complete result when there is nothing else to keep. The rows for a missing file, an
        // empty file and a lone old entry all end here.
        const QByteArray only = R"({"mcpServers":{"solvane":{"command":"/opt/solvane/bin/solvane","args":["--mcp"]}}})";
        QTest::newRow("folder without a file") << QByteArray("<none>") << true << only;
        QTest::newRow("file chosen that does not exist yet") << QByteArray("<none>") << false << only;
        QTest::newRow("empty file") << QByteArray() << true << only;
        // The foreign server carries a member, "env", that the added entry lacks; it has to come
        // through along with the unrelated top-level settings.
        QTest::newRow("other settings and servers kept")
            << QByteArray(R"({"theme":"dark","globalShortcut":"Ctrl+Space","mcpServers":{"files":{"command":"/usr/bin/files-server","args":["--root","/home/u"],"env":{"A":"1"}}}})")
            << false
            << QByteArray(R"({"theme":"dark","globalShortcut":"Ctrl+Space","mcpServers":{"files":{"command":"/usr/bin/files-server","args":["--root","/home/u"],"env":{"A":"1"}},"solvane":{"command":"/opt/solvane/bin/solvane","args":["--mcp"]}}})");
        // The old entry's "--x" and "env" must be gone afterwards: the entry is exchanged, not
        // merged member by member.
        QTest::newRow("old entry replaced whole")
            << QByteArray(R"({"mcpServers":{"solvane":{"command":"/old/solvane","args":["--mcp","--x"],"env":{"B":"2"}}}})")
            << true << only;
        QTest::newRow("no servers member yet") << QByteArray(R"({"preferences":{"a":true}})") << false
                                               << QByteArray(R"({"preferences":{"a":true},"mcpServers":{"solvane":{"command":"/opt/solvane/bin/solvane","args":["--mcp"]}}})");
    }

    void merges()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, chooseFolder);
        QFETCH(QByteArray, after);

        QTemporaryDir dir;
        const QString file = dir.filePath("claude_desktop_config.json");
        if (before != "<none>")
            QVERIFY(writeBytes(file, before));

        // Given the folder, the function has to add the file name itself; both ways must end in
        // the same file.
        const std::optional<MCPServer::ToolError> error =
            MCPServer::addToClaudeDesktop(chooseFolder ? dir.path() : file, executable);
        QVERIFY2(!error, error ? qPrintable(error->errorDescription) : "");

        const QByteArray written = readBytes(file);
        // Compared as parsed objects, so the order of members and the white space do not count.
        // Layout is checked on the raw bytes below.
        QCOMPARE(QJsonDocument::fromJson(written).object(), QJsonDocument::fromJson(after).object());
        QVERIFY2(written.contains("\n    "), "the file is pretty-printed");
        QVERIFY2(written.contains("\"/opt/solvane/bin/solvane\""), "slashes are not escaped");

        // Running it again leaves exactly the same file.
        QVERIFY(!MCPServer::addToClaudeDesktop(file, executable));
        QCOMPARE(readBytes(file), written);
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("text"); // the whole error, or empty when any text will do

        const QString notSettings = "That file isn't Claude's settings file.";
        // Valid JSON, but not an object, so there is no place to add a servers member.
        QTest::newRow("top level is an array") << QByteArray(R"([{"mcpServers":{}}])") << notSettings;
        QTest::newRow("top level is null") << QByteArray("null") << QString();
        QTest::newRow("servers member is a text") << QByteArray(R"({"mcpServers":"none"})") << notSettings;
        QTest::newRow("servers member is an array") << QByteArray(R"({"mcpServers":[{"solvane":{}}]})") << notSettings;
        // Null is not taken for a missing member: without "mcpServers" the member is created, with
        // null the file is refused.
        QTest::newRow("servers member is null") << QByteArray(R"({"mcpServers":null})") << notSettings;
        QTest::newRow("not JSON") << QByteArray("{\"mcpServers\": {\"a\": 1},") << QString();
        // Differs from the zero-byte file, which is accepted as having no settings yet; a single
        // blank already makes it content that must parse.
        QTest::newRow("only white space") << QByteArray(" \n") << QString();
        QTest::newRow("too large to be settings") << QByteArray(9 * 1024 * 1024, ' ') << QString();
    }

    void refuses()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, text);

        QTemporaryDir dir;
        const QString file = dir.filePath("claude_desktop_config.json");
        QVERIFY(writeBytes(file, before));

        const std::optional<MCPServer::ToolError> error = MCPServer::addToClaudeDesktop(dir.path(), executable);
        QVERIFY(error);
        if (!text.isEmpty())
            QCOMPARE(error->errorDescription, text);
        QVERIFY(!error->errorDescription.isEmpty());
        QVERIFY(readBytes(file) == before); // left untouched
        // Hidden files are listed too, so a temporary or backup file left behind by the refused
        // call would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"claude_desktop_config.json"});
    }

    void settingsPathThatIsAFolderIsAnError()
    {
        // The chosen folder holds a folder under the settings file's name: it exists but can't
        // be read as a file, and must not be treated as missing.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("claude_desktop_config.json"));
        const auto error = MCPServer::addToClaudeDesktop(dir.path(), executable);
        QVERIFY(error);
        QVERIFY2(error->errorDescription.startsWith("Couldn't read claude_desktop_config.json"),
                 qPrintable(error->errorDescription));
        // The folder must still be there, neither removed nor replaced by a new settings file.
        QVERIFY(QFileInfo(dir.filePath("claude_desktop_config.json")).isDir());
    }

    void unreadableFileIsNotOverwritten()
    {
        // Root may read the file whatever its mode, so the call would succeed and the test would
        // fail for no good reason.
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind root");
        QTemporaryDir dir;
        const QString file = dir.filePath("claude_desktop_config.json");
        const QByteArray before = R"({"mcpServers":{"files":{"command":"x"}}})";
        QVERIFY(writeBytes(file, before));
        // Write permission stays on purpose: the file could be overwritten, so its content
        // survives only if the failed read stops the call.
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));

        const auto error = MCPServer::addToClaudeDesktop(file, executable);
        QVERIFY(error);
        QVERIFY2(error->errorDescription.startsWith("Couldn't read"), qPrintable(error->errorDescription));
        // Reading is allowed again first, because readBytes() would otherwise return nothing and
        // the comparison would fail.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(readBytes(file) == before);
    }

    void unwritableFolderFails()
    {
        QTemporaryDir dir;
        // A missing file is fine in itself, as the merge table shows, so the call gets as far as
        // writing and fails there for want of the parent folder. The message names the file
        // without its path.
        const QString file = dir.filePath("no-such-folder/claude_desktop_config.json");
        const auto error = MCPServer::addToClaudeDesktop(file, executable);
        QVERIFY(error);
        QVERIFY2(error->errorDescription.startsWith("Couldn't write claude_desktop_config.json"),
                 qPrintable(error->errorDescription));
    }

    void unknownExecutableFallsBackToTheProgramName()
    {
        QTemporaryDir dir;
        // With an empty path the entry is still written, and its command is the bare name
        // "solvane" instead of an empty text.
        QVERIFY(!MCPServer::addToClaudeDesktop(dir.path(), QString()));
        const QJsonObject settings =
            QJsonDocument::fromJson(readBytes(dir.filePath("claude_desktop_config.json"))).object();
        QCOMPARE(settings.value("mcpServers").toObject().value("solvane").toObject().value("command").toString(),
                 "solvane");
    }
};

QTEST_GUILESS_MAIN(TestClaudeDesktop)
#include "tst_ClaudeDesktop.moc"
