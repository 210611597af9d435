#include "app/Application.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "gui/windows/CollectFrm.h"
#include "gui/windows/DictionaryFrm.h"
#include "gui/windows/MainFrm.h"

AppWindows CreateWindows()
{
    AppWindows w;
    w.main = std::make_unique<TFrmMain>();
    w.main->setObjectName(QStringLiteral("FrmMain"));
    w.dictionary = new TFrmDictionary(w.main.get());
    w.collect = new TFrmCollect(w.main.get());
    w.main->setDictionaryWindow(w.dictionary);
    w.main->setCollectWindow(w.collect);
    w.collect->setDictionaryWindow(w.dictionary);
    return w;
}

void InstallQtTranslation()
{
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}
