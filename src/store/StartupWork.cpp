#include "store/StartupWork.h"

#include "model/MailCache.h"
#include "platform/SecretStore.h"
#include "platform/TLSTrust.h"

#include <QDateTime>
#include <QThreadPool>

namespace solvane {
namespace {

// A temporary file younger than this may be a write under way in the other process.
constexpr qint64 staleAfterSecs = 3600;

} // namespace

void StartupWork::start()
{
    // Two tasks so the keyring's round trips and the CA set load side by side.
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->start([] { SecretStore::warmUp(); });
    pool->start([] {
        warmUpTLS();
        MailCache::removeStaleTemporaryFiles(QDateTime::currentDateTimeUtc().addSecs(-staleAfterSecs));
    });
}

} // namespace solvane
