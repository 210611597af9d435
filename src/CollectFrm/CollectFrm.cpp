/*
 * Builds the collection window as its own top-level window, with its title and size.
 */
#include "CollectFrm/CollectFrm.h"

TFrmCollect::TFrmCollect(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmCollect"));
    setWindowTitle(QStringLiteral("域名字典采集数据"));
    resize(684, 442);
}
