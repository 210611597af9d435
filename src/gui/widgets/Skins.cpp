#include "gui/widgets/Skins.h"

#include <QApplication>
#include <QFile>

// The style sheets live in a static library: register them before the first use.
static void initSkinResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done);
}

namespace ui {

namespace {
const SkinInfo kSkins[SkinCount] = {
    {1, "menuSkinTheFrog", "01TheFrog (internal)", ":/skins/01TheFrog.qss"},
    {2, "menuSkinGarnet", "02Garnet (internal)", ":/skins/02Garnet.qss"},
    {3, "menuSkinWood", "03Wood (internal)", ":/skins/03Wood.qss"},
    {4, "menuSkinVista", "04Vista (internal)", ":/skins/04Vista.qss"},
    {5, "menuSkinWindows8", "05Windows8 (internal)", ":/skins/05Windows8.qss"},
};
QString& current()
{
    static QString s;
    return s;
}
} // namespace

const SkinInfo* Skins()
{
    return kSkins;
}

bool SetSkin(const QString& name)
{
    for (const SkinInfo& s : kSkins) {
        if (name != QLatin1String(s.name))
            continue;
        if (current() == name)
            return true;
        initSkinResources();
        QFile f(QLatin1String(s.resource));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // One application-wide sheet: every window follows the same skin at once.
        qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
        current() = name;
        return true;
    }
    return false;
}

QString CurrentSkin()
{
    return current();
}

} // namespace ui
