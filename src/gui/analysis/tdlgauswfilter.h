#pragma once

#include "core/analysis/itemfilter.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bidlark {
class UserInterface;
}

namespace bidlark::gui {

// The item filter dialog: active flag, auction type, state, country, region and price range.
// In statistics mode the state buttons show the stored choice but are disabled (the statistics
// judge the state themselves). OK refuses a price bound that is no number (text 1281, focus to
// the field); a decimal comma is taken and stored as a point.
class TDlgAuswFilter final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDlgAuswFilter)

public:
    enum Mode { StatisticsMode = 0, ItemListMode = 1 };

    TDlgAuswFilter(std::function<QString(int)> text, UserInterface &ui, QWidget *parent = nullptr);

    void ApplyLanguage();
    void setMode(Mode mode);
    // The lists of the two combo boxes (an empty entry first is added here).
    void setChoices(const QStringList &countries, const QStringList &regions);
    // Controls from the filter, and the filter from the controls.
    void setFilter(const ItemFilter &filter);
    ItemFilter filter() const;

private:
    void pbOkClick();

    std::function<QString(int)> m_text;
    UserInterface &m_ui;
    QCheckBox *m_active;
    QGroupBox *m_typeGroup;
    QRadioButton *m_typeAll, *m_typeAuctions, *m_typePower, *m_typeBuyItNow;
    QGroupBox *m_statusGroup;
    QRadioButton *m_statusAll, *m_statusOpen, *m_statusEnded, *m_statusSold, *m_statusNotSold;
    QLabel *m_countryLabel, *m_regionLabel;
    QComboBox *m_country, *m_region;
    QGroupBox *m_priceGroup;
    QLabel *m_fromLabel, *m_toLabel;
    QLineEdit *m_from, *m_to;
    QPushButton *m_ok, *m_cancel;
};

} // namespace bidlark::gui
