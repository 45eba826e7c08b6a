#pragma once

#include <QMainWindow>

// The program's one main window.
class TFrmMainBL2 final : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmMainBL2(QWidget *parent = nullptr);
};
