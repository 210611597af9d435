/*
 * Creates the main, dictionary and collection windows and wires them together. It starts them
 * behind the session-bus service, so a second start only returns nothing. The main window owns the
 * other two, while AppWindows owns the main window and the service. The service's signals bring
 * the main window forward or open its watch view. The main window is centred on the primary screen
 * before it is shown.
 */
#include "app/Application.h"
#include "ui_MainFrm.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include "core/settings/Language.h"

#include "desktop/AppService.h"
#include "gui/widgets/Dialogs.h"
#include "gui/windows/CollectFrm.h"
#include "gui/windows/DictionaryFrm.h"
#include "gui/windows/MainFrm.h"
#include "gui/windows/WatchLink.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

AppWindows::AppWindows() = default;
AppWindows::AppWindows(AppWindows&&) noexcept = default;
AppWindows& AppWindows::operator=(AppWindows&&) noexcept = default;
// The service is dropped before the main window, so its connections to lambdas holding the main
// window end first. The dictionary and collection windows are children of main and go with it.
AppWindows::~AppWindows()
{
    service.reset();
    main.reset();
}

AppWindows CreateWindows()
{
    AppWindows w;
    w.main = std::make_unique<TFrmMain>();
    w.main->setObjectName(QStringLiteral("FrmMain"));
    // Because main is the parent, these raw pointers stay valid only while main lives.
    w.dictionary = new TFrmDictionary(w.main.get());
    w.collect = new TFrmCollect(w.main.get());
    w.main->setDictionaryWindow(w.dictionary);
    w.main->setCollectWindow(w.collect);
    w.collect->setDictionaryWindow(w.dictionary);
    // The category box shows each category's count: a save in the collection window moves them.
    TFrmMain* main = w.main.get();
    QObject::connect(w.collect, &TFrmCollect::categoriesCounted, main, [main] {
        // The current pick is saved before the box is reloaded and restored afterwards.
        const int picked = main->form()->cbDict->currentIndex();
        main->LoadDictCategories();
        main->form()->cbDict->setCurrentIndex(picked);
    });
    return w;
}

std::optional<AppWindows> StartWindows()
{
    auto service = std::make_unique<AppService>();
    // When another instance is already registered, this returns before any window is made.
    if (service->Register() == AppService::Start::AlreadyRunning)
        return std::nullopt;
    AppWindows w = CreateWindows();
    TFrmMain* main = w.main.get();
    QObject::connect(service.get(), &AppService::activated, main, [main] {
        main->showNormal();
        main->raise();
        main->activateWindow();
    });
    QObject::connect(service.get(), &AppService::showWatch, main, [main](const QString& name) {
        ui::Guard([&] { main->watchLink()->ShowWindow(name); });
    });
    w.service = std::move(service);
    // The main window is centred on the primary screen's available area; without a primary screen
    // it keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, main->size(), screen->availableGeometry()));
    main->show();
    return w;
}

void InstallTranslations()
{
    // The language Config.ini names, else the locale's; Qt's own words come with it.
    language::Apply(language::Configured());
}
