#include "gui/widgets/Retranslate.h"

#include <QAction>
#include <QCoreApplication>
#include <QVariantMap>

namespace ui {
namespace {
constexpr const char* PropertiesKey = "quillmereTrProperties"; // property → "context\x1fsource"

void applyProperties(QObject* o)
{
    const QVariantMap kept = o->property(PropertiesKey).toMap();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const QByteArray both = it.value().toByteArray();
        const qsizetype cut = both.indexOf('\x1f');
        o->setProperty(it.key().toLatin1().constData(), QCoreApplication::translate(both.left(cut).constData(), both.mid(cut + 1).constData()));
    }
}
} // namespace

void TrProperty(QObject* object, const char* property, const char* context, const char* source)
{
    QVariantMap kept = object->property(PropertiesKey).toMap();
    kept.insert(QString::fromLatin1(property), QByteArray(context) + '\x1f' + QByteArray(source));
    object->setProperty(PropertiesKey, kept);
    object->setProperty(property, QCoreApplication::translate(context, source));
}

void Retranslate(QObject* root)
{
    applyProperties(root);
    for (QObject* o : root->findChildren<QObject*>())
        applyProperties(o);
}

QAction* Tr(QAction* action, const char* context, const char* source)
{
    TrProperty(action, "text", context, source);
    return action;
}

} // namespace ui
