#include "app/Application.h"
#include "ui_MainFrm.h"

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
    // The category box shows each category's count: a save in the collection window moves them.
    TFrmMain* main = w.main.get();
    QObject::connect(w.collect, &TFrmCollect::categoriesCounted, main, [main] {
        const int picked = main->form()->cbDict->currentIndex();
        main->LoadDictCategories();
        main->form()->cbDict->setCurrentIndex(picked);
    });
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
