/*
 * Small factories for the main window's pages and fixed-column lists, plus a helper that retitles
 * a list's columns from language pack texts.
 */
#include "gui/app/listwidgets.h"

#include "gui/app/services.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace bidlark::gui {

QWidget *makePage(const char *name)
{
    auto *w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QTreeWidget *makeColumnList(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *l = new QTreeWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setColumnCount(static_cast<int>(titles.size()));
    l->setHeaderLabels(titles);
    return l;
}

QVBoxLayout *fillPage(QWidget *page, QWidget *child)
{
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    if (child)
        l->addWidget(child);
    return l;
}

void setColumnTitles(QTreeWidget *list, int base, const Services &services)
{
    // Without a loaded pack the form default titles stay.
    if (!services.hasLanguage())
        return;
    QTreeWidgetItem *header = list->headerItem();
    // Example: base 1225 on a four-column list sets texts 1225 to 1228 on columns 0 to 3.
    for (int i = 0; i < list->columnCount(); ++i)
        header->setText(i, services.text(base + i));
}

} // namespace bidlark::gui
