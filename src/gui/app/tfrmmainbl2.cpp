#include "gui/app/tfrmmainbl2.h"

TFrmMainBL2::TFrmMainBL2(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMainBL2"));
    setWindowTitle(QStringLiteral("Bidlark 2") + QStringLiteral(".1"));
}
