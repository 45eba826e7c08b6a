#pragma once

#include "core/app/optionsdata.h"
#include "core/ebay/siteurls.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace bidlark {
class UserInterface;
class WebClient;
struct FetchResult;
struct Settings;
} // namespace bidlark

namespace bidlark::gui {

// The options dialog: the home site and the sites' addresses, the language, the currencies, the
// automatic update, the proxy (with a connection test), the watch list and statistics numbers
// and the order and visibility of the item list's columns. It edits a copy: the caller loads it from the
// settings and, after OK, stores it back (OptionsPage::ShowOptions).
class TDlgOptions final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDlgOptions)

public:
    enum Page { General = 0, Proxy = 1, Statistics = 2, Columns = 3 };

    // runtimeFolder: where language/ lies (the packs offered).
    TDlgOptions(QWidget *owner, UserInterface &ui, const QString &runtimeFolder);
    ~TDlgOptions() override;

    // Texts of the language pack; an empty function (no pack) keeps the form's captions.
    void ApplyLanguage(const std::function<QString(int)> &text);
    void setPage(int page);
    // The site rows as read: the table shows them, and their home addresses are the choices of
    // the home address (an edited home address changes its choice too).
    void setSiteRows(const QList<SiteRow> &rows);
    const QList<SiteRow> &siteRowsBefore() const { return m_sitesBefore; }
    // The rows as edited; a changed address without the blanks typed around it.
    QList<SiteRow> siteRows() const;
    // The current values; the columns of the item list after the first, in display order.
    void load(const Settings &settings, const QList<ColumnOption> &columns);

    // What OK leaves: the chosen language ("" when none is chosen), the other values written
    // into the settings in the program's order (the language and the columns excepted), and
    // the column entries top to bottom.
    QString chosenLanguage() const;
    void store(Settings &settings) const;
    QList<ColumnOption> columnOptions() const;

    void pbOkClick();
    void pbCheckConnectionClick();
    void pbUpClick();
    void pbDownClick();
    bool isTestingConnection() const { return m_testing; }

signals:
    // The connection test has shown its answer.
    void connectionTested(bool ok);

public slots:
    void reject() override;

private:
    void FormCreate(const QString &runtimeFolder);
    void buildGeneral(QWidget *tab);
    void buildProxy(QWidget *tab);
    void buildStatistics(QWidget *tab);
    void buildColumns(QWidget *tab);
    void onConnectionTested(const FetchResult &result);
    void moveSelected(int step);
    bool checkSites();
    void onSiteEdited(int row, int column);
    QString text(int id) const { return m_text ? m_text(id) : QString(); }

    UserInterface &m_ui;
    std::function<QString(int)> m_text;
    QString m_testAddress; // the home address in effect when the dialog opened
    QString m_msgConnectionWorks;
    QString m_msgCaption;
    WebClient *m_httpi = nullptr;
    bool m_testing = false;

    QTabWidget *m_pages = nullptr;
    QComboBox *m_cmbHomeURL = nullptr;
    QTableWidget *m_tblSites = nullptr;
    QList<SiteRow> m_sitesBefore;
    QComboBox *m_cmbLanguage = nullptr;
    QComboBox *m_cmbCurrency = nullptr;
    QCheckBox *m_cbAutoUpdate = nullptr;
    QRadioButton *m_rbUpdateAll = nullptr;
    QRadioButton *m_rbUpdateAllClosed = nullptr;
    QSpinBox *m_udMin = nullptr;
    QCheckBox *m_cbTaskbar = nullptr;
    QCheckBox *m_cbUseProxy = nullptr;
    QLineEdit *m_dfProxyName = nullptr;
    QLineEdit *m_dfProxyPort = nullptr;
    QCheckBox *m_cbProxyAuth = nullptr;
    QLineEdit *m_dfProxyUser = nullptr;
    QLineEdit *m_dfProxyPassword = nullptr;
    QSpinBox *m_udTimeOut = nullptr;
    QPushButton *m_pbCheckConnection = nullptr;
    QSpinBox *m_udOWatchItemMin = nullptr;
    QSpinBox *m_udOWatchItem = nullptr;
    QSpinBox *m_udOptKurz = nullptr;
    QCheckBox *m_cbReservePrice = nullptr;
    QCheckBox *m_cbOptSofortkauf = nullptr;
    QListWidget *m_lbListView = nullptr;
    QToolButton *m_pbUp = nullptr;
    QToolButton *m_pbDown = nullptr;
    QPushButton *m_pbOk = nullptr;
    QPushButton *m_pbCancel = nullptr;
};

} // namespace bidlark::gui
