#include "platform/SecretStore.h"

#include "platform/SessionBus.h"

#include <QByteArray>
#include <QStringDecoder>

// The object-path calls (search by paths, secrets by paths) sit behind this switch; they have
// been part of the library's D-Bus level API since its first releases.
#define SECRET_API_SUBJECT_TO_CHANGE 1
#define SECRET_WITH_UNSTABLE 1
#include <libsecret/secret.h>

#include <memory>
#include <mutex>

namespace solvane {
namespace {

using Error = SecretStore::Error;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct ErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
struct ListFree {
    void operator()(GList *list) const { g_list_free_full(list, g_object_unref); }
};
struct TableUnref {
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
struct StrvFree {
    void operator()(gchar **strv) const { g_strfreev(strv); }
};
struct ValueUnref {
    void operator()(SecretValue *value) const { secret_value_unref(value); }
};

// Matches by the two attributes only (no xdg:schema filter), so items written by other tools
// with the same service and account are found as well.
const SecretSchema *schema()
{
    static const SecretSchema instance = [] {
        SecretSchema s{};
        s.name = "app.solvane.mac.Password";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &instance;
}

Error errorFrom(GError *raw, Error::Kind kind)
{
    std::unique_ptr<GError, ErrorFree> error(raw);
    Error e;
    e.kind = kind;
    if (error) {
        e.code = error->code;
        e.detail = QString::fromUtf8(error->message);
        // A bus without the service, or with no bus at all, is "unavailable", not "failed".
        if (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR)
            e.kind = Error::Kind::unavailable;
    }
    return e;
}

std::unique_ptr<GHashTable, TableUnref> attributes(const QString &service, const QString &account)
{
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    // secret_attributes_build copies the strings.
    return std::unique_ptr<GHashTable, TableUnref>(
        secret_attributes_build(schema(), "service", s.constData(), "account", a.constData(),
                                nullptr));
}

std::optional<GObjectPtr<SecretService>> connect(std::optional<Error> &failure)
{
    // One opening at a time: a lookup that comes while the start-up warm-up is opening the
    // connection waits for it and takes the cached service, instead of opening a second one.
    static std::mutex opening;
    const std::lock_guard lock(opening);
    // An autolaunch spawns a helper process on every attempt (every account's worker tries at
    // start-up) and fails the same way each time where there is no bus: its first failure
    // stands for as long as nothing points to a bus.
    static std::optional<Error> noBus;
    if (noBus && SessionBus::onlyByAutolaunch()) {
        failure = noBus;
        return std::nullopt;
    }
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        // A D-Bus error is an answer from a bus; anything else is no bus reached at all.
        const bool busReached = error && error->domain == G_DBUS_ERROR;
        failure = errorFrom(error, Error::Kind::unavailable);
        if (!busReached && SessionBus::onlyByAutolaunch())
            noBus = failure;
        return std::nullopt;
    }
    if (error)
        g_error_free(error);
    return GObjectPtr<SecretService>(service);
}

// Every item of (service, account), locked or not, without unlocking anything.
std::optional<std::unique_ptr<GList, ListFree>> search(SecretService *service,
                                                       const QString &serviceName,
                                                       const QString &account, bool loadSecrets,
                                                       std::optional<Error> &failure)
{
    auto attrs = attributes(serviceName, account);
    GError *error = nullptr;
    const auto flags = static_cast<SecretSearchFlags>(
        SECRET_SEARCH_ALL | (loadSecrets ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE));
    GList *items = secret_service_search_sync(service, schema(), attrs.get(), flags, nullptr, &error);
    if (error) {
        g_list_free_full(items, g_object_unref);
        failure = errorFrom(error, Error::Kind::failed);
        return std::nullopt;
    }
    return std::unique_ptr<GList, ListFree>(items);
}

} // namespace

SecretStore::Lookup SecretStore::lookup(const QString &serviceName, const QString &account)
{
    Lookup result;
    auto service = connect(result.error);
    if (!service)
        return result;
    // By object paths: one SearchItems and one GetSecrets call. The item-object search makes a
    // proxy per item first (a round trip each, and more for its secret), which is most of a
    // read's time on a busy session bus, and every IMAP connect waits for it.
    auto attrs = attributes(serviceName, account);
    GError *error = nullptr;
    gchar **unlockedRaw = nullptr;
    gchar **lockedRaw = nullptr;
    const bool searched = secret_service_search_for_dbus_paths_sync(
        service->get(), schema(), attrs.get(), nullptr, &unlockedRaw, &lockedRaw, &error);
    const std::unique_ptr<gchar *, StrvFree> unlocked(unlockedRaw);
    const std::unique_ptr<gchar *, StrvFree> locked(lockedRaw);
    if (!searched) {
        result.error = errorFrom(error, Error::Kind::failed);
        return result;
    }
    if (unlocked && unlocked.get()[0]) {
        std::unique_ptr<GHashTable, TableUnref> secrets(secret_service_get_secrets_for_dbus_paths_sync(
            service->get(), const_cast<const gchar **>(unlocked.get()), nullptr, &error));
        if (!secrets) {
            result.error = errorFrom(error, Error::Kind::failed);
            return result;
        }
        // The first unlocked item in the service's order that has a secret, as before.
        for (gchar **path = unlocked.get(); *path; ++path) {
            auto *value = static_cast<SecretValue *>(g_hash_table_lookup(secrets.get(), *path));
            if (!value)
                continue;
            gsize length = 0;
            const gchar *data = secret_value_get(value, &length);
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString text = utf8.decode(QByteArrayView(data, qsizetype(length)));
            if (utf8.hasError())
                return result; // not text: the same as no item
            result.secret = text;
            return result;
        }
    }
    if (locked && locked.get()[0])
        result.error = Error{Error::Kind::locked, 0, QStringLiteral("the item is locked")};
    return result;
}

std::optional<SecretStore::Error> SecretStore::store(const QString &serviceName,
                                                     const QString &account, const QString &label,
                                                     const QString &secret)
{
    std::optional<Error> failure;
    auto service = connect(failure);
    if (!service)
        return failure;

    // Look at the default collection first and never ask the service to create or unlock one:
    // both would raise a password prompt.
    GError *error = nullptr;
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service->get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (error)
        return errorFrom(error, Error::Kind::failed);
    if (!collection)
        return Error{Error::Kind::unavailable, 0, QStringLiteral("no default keyring")};
    if (secret_collection_get_locked(collection.get()))
        return Error{Error::Kind::locked, 0, QStringLiteral("the default keyring is locked")};

    if (auto removed = remove(serviceName, account);
        removed && removed->kind != Error::Kind::locked)
        return removed;

    const QByteArray bytes = secret.toUtf8();
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_value_new(bytes.constData(), bytes.size(), "text/plain"));
    auto attrs = attributes(serviceName, account);
    const QByteArray labelBytes = label.toUtf8();
    GObjectPtr<SecretItem> item(secret_item_create_sync(collection.get(), schema(), attrs.get(),
                                                        labelBytes.constData(), value.get(),
                                                        SECRET_ITEM_CREATE_REPLACE, nullptr,
                                                        &error));
    if (!item)
        return errorFrom(error, Error::Kind::failed);
    return std::nullopt;
}

std::optional<SecretStore::Error> SecretStore::remove(const QString &serviceName,
                                                      const QString &account)
{
    std::optional<Error> failure;
    auto service = connect(failure);
    if (!service)
        return failure;
    auto items = search(service->get(), serviceName, account, false, failure);
    if (!items)
        return failure;
    for (GList *node = items->get(); node; node = node->next) {
        auto *item = static_cast<SecretItem *>(node->data);
        if (secret_item_get_locked(item)) {
            failure = Error{Error::Kind::locked, 0, QStringLiteral("the item is locked")};
            continue;
        }
        GError *error = nullptr;
        if (!secret_item_delete_sync(item, nullptr, &error))
            failure = errorFrom(error, Error::Kind::failed);
    }
    return failure;
}

void SecretStore::warmUp()
{
    // Without a bus address libsecret would try to launch one: that is the first call's to do.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    std::optional<Error> failure;
    connect(failure); // the shared service stays cached after this reference goes
}

} // namespace solvane
