#include "app/design/Appearance.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace solvane {

namespace {

// Items look through their visual parents; anything else (a popup, say) through the object
// that made it. QObject parents of items are never followed: while an item is being deleted
// its children are told first, and the half-deleted object must not be asked anything.
QObject *above(QObject *object)
{
    if (auto *item = qobject_cast<QQuickItem *>(object))
        return item->parentItem();
    return object->parent();
}

Appearance *existing(QObject *object)
{
    return qobject_cast<Appearance *>(qmlAttachedPropertiesObject<Appearance>(object, false));
}

// Told when any area starts or stops forcing its look: an area may appear on an item that had
// no appearance of its own yet, which the items below it have not been watching.
struct Areas : QObject
{
    Q_OBJECT
public:
    static Areas *instance()
    {
        static Areas *areas = new Areas;
        return areas;
    }
Q_SIGNALS:
    void changed();
};

} // namespace

Appearance::Appearance(QObject *owner) : QObject(owner), owner(owner)
{
    connect(Palette::instance(), &Palette::isDarkChanged, this, &Appearance::resolve);
    connect(Areas::instance(), &Areas::changed, this, [this] {
        watchParents();
        resolve();
    });
    watchParents();
    resolvedDark = Palette::instance()->isDark();
    resolve();
}

Appearance *Appearance::qmlAttachedProperties(QObject *owner)
{
    return new Appearance(owner);
}

Appearance *Appearance::of(QObject *owner)
{
    return qobject_cast<Appearance *>(qmlAttachedPropertiesObject<Appearance>(owner, true));
}

void Appearance::setLight(bool value)
{
    if (forcesLight == value)
        return;
    forcesLight = value;
    Q_EMIT lightChanged();
    Q_EMIT Areas::instance()->changed();
}

// Watches every item between the owner and the nearest item above with an appearance of its
// own, which in turn watches everything above itself.
void Appearance::watchParents()
{
    for (const QMetaObject::Connection &watch : std::as_const(parentWatches))
        disconnect(watch);
    parentWatches.clear();
    for (QObject *object = owner; object; object = above(object)) {
        if (object != owner) {
            if (Appearance *nearest = existing(object)) {
                parentWatches << connect(nearest, &Appearance::colorsChanged, this, &Appearance::resolve);
                return;
            }
        }
        if (auto *item = qobject_cast<QQuickItem *>(object))
            parentWatches << connect(item, &QQuickItem::parentChanged, this, [this] {
                watchParents();
                resolve();
            });
    }
}

void Appearance::resolve()
{
    bool forced = false;
    for (QObject *object = owner; object && !forced; object = above(object)) {
        const Appearance *appearance = object == owner ? this : existing(object);
        forced = appearance && appearance->forcesLight;
    }
    const bool next = !forced && Palette::instance()->isDark();
    if (next == resolvedDark)
        return;
    resolvedDark = next;
    Q_EMIT colorsChanged();
}

} // namespace solvane

#include "Appearance.moc"
