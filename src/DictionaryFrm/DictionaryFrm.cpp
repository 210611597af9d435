/*
 * Builds the dictionary window as its own top-level window, with its title and size.
 */
#include "DictionaryFrm/DictionaryFrm.h"

TFrmDictionary::TFrmDictionary(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmDictionary"));
    setWindowTitle(QStringLiteral("域名字典"));
    resize(794, 512);
}
