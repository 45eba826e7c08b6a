// The floor of the desktop program's idle memory on this machine: an empty main window with a
// menu, a tool bar and a status bar, linked to the same Qt libraries as the program (widgets,
// printing, charts, SVG, the browser pane's engine, network) and to SQLite, none of them used.
// scripts/bench-figures.sh reads its resident memory as it reads the program's, a while after
// the start.
#include <QApplication>
#include <QChart>
#include <QMainWindow>
#include <QMenuBar>
#include <QNetworkRequest>
#include <QPrinter>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QToolBar>
#include <QWebEngineView>

#include <sqlite3.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // as the program starts
    QApplication app(argc, argv);
    if (argc > 99) { // never: the libraries are loaded, not used
        QChart chart;
        QNetworkRequest request;
        QPrinter printer;
        QSvgGenerator svg;
        QWebEngineView view;
        std::printf("%s\n", sqlite3_libversion());
    }
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
