/*
 * Is the program's QApplication, which wraps the delivery of every event in a try block. An
 * exception that escapes a handler is shown in a modal critical box, and the event counts as
 * unhandled.
 */
#include "gui/app/bidlarkapplication.h"

#include "gui/app/guiuserinterface.h"

#include <QMessageBox>

#include <exception>

namespace bidlark::gui {

BidlarkApplication::BidlarkApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool BidlarkApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    // Reached only after an exception; the failed event is reported as not handled.
    return false;
}

void BidlarkApplication::showError(const QString &text)
{
    // The active window, if any, owns the box; the plain-text format keeps the error text from
    // being read as markup.
    QMessageBox box(QMessageBox::Critical, GuiUserInterface::applicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace bidlark::gui
