#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <fcntl.h>
#include <unistd.h>

// A pipe standing in for the client's end of the protocol output: the server writes into
// `writeEnd`, the test takes whole reply lines from the other end without blocking.
class Wire
{
public:
    Wire()
    {
        if (::pipe2(fds, O_CLOEXEC) == 0)
            ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    ~Wire()
    {
        closeReadEnd();
        ::close(fds[1]);
    }
    Wire(const Wire &) = delete;
    Wire &operator=(const Wire &) = delete;

    int writeEnd() const { return fds[1]; }
    void closeReadEnd()
    {
        if (fds[0] >= 0)
            ::close(fds[0]);
        fds[0] = -1;
    }

    // Every complete line written so far, as raw bytes without the line feed.
    QList<QByteArray> takeLines()
    {
        char chunk[65536];
        ssize_t n;
        while (fds[0] >= 0 && (n = ::read(fds[0], chunk, sizeof chunk)) > 0)
            buffer.append(chunk, n);
        QList<QByteArray> lines;
        qsizetype at;
        while ((at = buffer.indexOf('\n')) >= 0) {
            lines.append(buffer.left(at));
            buffer.remove(0, at + 1);
        }
        return lines;
    }

    QList<QJsonObject> takeReplies()
    {
        QList<QJsonObject> replies;
        for (const QByteArray &line : takeLines())
            replies.append(QJsonDocument::fromJson(line).object());
        return replies;
    }

private:
    int fds[2] = {-1, -1};
    QByteArray buffer;
};
