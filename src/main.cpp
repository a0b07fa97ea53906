#include "app/MainWindow.h"
#include "widgets/GuiPictures.h"
#include "widgets/QtUserInterface.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(tezra::applicationIcon());
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Turkish), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);

    tezra::QtUserInterface userInterface;
    tezra::setUserInterface(&userInterface);

    // Every file of the program lives in the folder of the executable.
    tezra::app::MainWindow window(QCoreApplication::applicationDirPath());
    if (!window.Form_Load())
        return 1;
    window.show();
    // The first activation (the login, then the multi-course mode) runs as soon as the window
    // is up; it does not wait for the window manager, some of which never activate a new window.
    QTimer::singleShot(0, &window, &tezra::app::MainWindow::firstActivation);
    return app.exec();
}
