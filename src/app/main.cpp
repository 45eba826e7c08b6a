#include "gui/app/tfrmmainbl2.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bidlark"));
    TFrmMainBL2 w;
    w.show();
    return app.exec();
}
