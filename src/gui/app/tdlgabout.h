#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace bidlark {
class MyVersionInfo;
}

namespace bidlark::gui {

// The about box: product name, version line and copyright from the program's version
// information, and the link to the product's web page.
class TDlgAbout final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDlgAbout)

public:
    TDlgAbout(QWidget *owner, const MyVersionInfo &info);
    ~TDlgAbout() override;

    // Texts of the language pack; an empty function (no pack) keeps the form's captions.
    void ApplyLanguage(const std::function<QString(int)> &text);
    // Opens the product page in the desktop's browser.
    void Label2Click();

private:
    void FormCreate(const MyVersionInfo &info);

    QLabel *m_productName = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_lblCopyright = nullptr;
    QLabel *m_copyright = nullptr;
    QLabel *m_link = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace bidlark::gui
