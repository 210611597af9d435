#include "app/Application.h"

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
