#include "gui/app/tdlgabout.h"

#include "core/app/textids.h"
#include "core/app/versioninfo.h"
#include "gui/app/imagelists.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace bidlark::gui {

TDlgAbout::TDlgAbout(QWidget *owner, const MyVersionInfo &info) : QDialog(owner)
{
    setObjectName(QStringLiteral("DlgAbout"));
    setWindowTitle(QStringLiteral("Info"));
    // A fixed-size dialog with a title bar, a system menu and a close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(actionIcon(QStringLiteral("app")).pixmap(64, 64));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *panelLayout = new QVBoxLayout(panel);

    auto *titlePanel = new QFrame(panel);
    titlePanel->setObjectName(QStringLiteral("Panel2"));
    auto *titleLayout = new QVBoxLayout(titlePanel);
    m_productName = new QLabel(QStringLiteral("Titel"), titlePanel);
    m_productName->setObjectName(QStringLiteral("ProductName"));
    QFont big = m_productName->font();
    big.setPixelSize(24);
    big.setBold(true);
    big.setItalic(true);
    m_productName->setFont(big);
    m_productName->setStyleSheet(QStringLiteral("color: green"));
    m_version = new QLabel(QStringLiteral("Version"), titlePanel);
    m_version->setObjectName(QStringLiteral("Version"));
    // Plain text, so strings from the version information are never read as markup.
    for (QLabel *l : {m_productName, m_version}) {
        l->setAlignment(Qt::AlignCenter);
        l->setTextFormat(Qt::PlainText);
        titleLayout->addWidget(l);
    }

    m_lblCopyright = new QLabel(QStringLiteral("Copyright"), panel);
    m_lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    m_lblCopyright->setWordWrap(true);
    // Reserves three lines, the room the wrapped slogan gets.
    m_lblCopyright->setMinimumHeight(m_lblCopyright->fontMetrics().lineSpacing() * 3);
    m_copyright = new QLabel(QStringLiteral("Copyright"), panel);
    m_copyright->setObjectName(QStringLiteral("Copyright"));
    QFont bold = m_copyright->font();
    bold.setPixelSize(13);
    bold.setBold(true);
    m_copyright->setFont(bold);

    m_link = new QLabel(panel);
    m_link->setObjectName(QStringLiteral("Label2"));
    const QString page = ProductPageAddress();
    m_link->setTextFormat(Qt::RichText);
    // The address is escaped once and fills both the href and the visible text, since %1 appears
    // twice.
    m_link->setText(QStringLiteral("<a href=\"%1\" style=\"color: blue\">%1</a>").arg(page.toHtmlEscaped()));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The href the label passes along is not used; Label2Click asks ProductPageAddress again.
    connect(m_link, &QLabel::linkActivated, this, [this] { Label2Click(); });

    panelLayout->addWidget(titlePanel);
    for (QLabel *l : {m_lblCopyright, m_copyright, m_link}) {
        l->setAlignment(Qt::AlignCenter);
        panelLayout->addWidget(l);
    }
    m_lblCopyright->setTextFormat(Qt::PlainText);
    m_copyright->setTextFormat(Qt::PlainText);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(panel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    panel->setMinimumWidth(320);

    // Runs after every label exists, since it writes into them.
    FormCreate(info);
}

TDlgAbout::~TDlgAbout() = default;

void TDlgAbout::FormCreate(const MyVersionInfo &info)
{
    const AboutTexts t = AboutBoxTexts(info);
    if (!t.filled)
        return;
    m_version->setText(t.version);
    m_copyright->setText(t.copyright);
    m_productName->setText(t.productName);
}

void TDlgAbout::ApplyLanguage(const std::function<QString(int)> &text)
{
    if (text)
        m_lblCopyright->setText(text(TextId::AboutSlogan));
}

void TDlgAbout::Label2Click()
{
    QDesktopServices::openUrl(QUrl(ProductPageAddress()));
}

} // namespace bidlark::gui
