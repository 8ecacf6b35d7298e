#pragma once

#include <QByteArray>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace solvane {

// One HTTP(S) POST on a throwaway client: its own empty cookie jar, no cache, no stored
// credentials, no redirect followed (a 3xx is the final answer), the process's TLS trust. The
// request carries the body and the one Content-Type header we set; the response body is read
// and dropped as it arrives, never kept. Main thread.
struct HTTPPost {
    // The response's status code; nothing when no HTTP response arrived in time (a transport or
    // TLS failure, `timeout` passed, or a URL that is not http or https).
    static QCoro::Task<std::optional<int>> send(QUrl url, QByteArray contentType, QByteArray body,
                                                std::chrono::milliseconds timeout);
};

} // namespace solvane
