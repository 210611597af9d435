#include "gui/widgets/Retranslate.h"

#include <QAction>
#include <QCoreApplication>

namespace ui {
namespace {
constexpr const char* ContextKey = "quillmereTrContext";
constexpr const char* SourceKey = "quillmereTrSource";
} // namespace

QAction* Tr(QAction* action, const char* context, const char* source)
{
    action->setProperty(ContextKey, QByteArray(context));
    action->setProperty(SourceKey, QByteArray(source));
    action->setText(QCoreApplication::translate(context, source));
    return action;
}

void RetranslateActions(QObject* root)
{
    for (QAction* a : root->findChildren<QAction*>()) {
        const QByteArray context = a->property(ContextKey).toByteArray();
        const QByteArray source = a->property(SourceKey).toByteArray();
        if (!source.isEmpty())
            a->setText(QCoreApplication::translate(context.constData(), source.constData()));
    }
}

} // namespace ui
