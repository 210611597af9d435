#include "support/AppTest.h"

#include "core/dictionary/SqliteHelper.h"

void AppWindowTest::SetUp()
{
    TempDirTest::SetUp();
    MakeDictionary(path(DBFileName), SmallDictionary());
}

void AppWindowTest::TearDown()
{
    windows.main.reset();
    TempDirTest::TearDown();
}

TFrmMain* AppWindowTest::start()
{
    windows = CreateWindows();
    windows.main->show();
    return windows.main.get();
}
