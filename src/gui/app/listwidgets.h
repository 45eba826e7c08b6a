#pragma once

#include <QStringList>

class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace bidlark::gui {

class Services;

// A page of a page control, named as the program names it.
QWidget *makePage(const char *name);
// A list view with fixed columns, named, with its form default titles.
QTreeWidget *makeColumnList(QWidget *parent, const char *name, const QStringList &titles);
// Puts the child into the page, filling it.
QVBoxLayout *fillPage(QWidget *page, QWidget *child);
// The list's column titles from the pack: column i gets text base + i (an empty text keeps it).
void setColumnTitles(QTreeWidget *list, int base, const Services &services);

} // namespace bidlark::gui
