#pragma once

#include "gui/app/featurepage.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QSplitter;

namespace bidlark::gui {

// The chart page `tabChart`: the selector `lvSelStat` with its five kinds, the currency choice
// `cmbCur`, and the two charts `tc` over `tc2`, with the month and weekday names they label
// their bars with.
class ChartPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartPage)

public:
    explicit ChartPage(Services &services, QObject *parent = nullptr);

    QList<PageTab> tabs() override;
    void start() override;
    void applyLanguage() override;
    void collectSettings(Settings &settings) const override;

    // 12 and 7 labels (MonthNames and WeekdayNames), empty until a pack names them.
    const QStringList &monthNames() const { return m_monthNames; }
    const QStringList &weekdayNames() const { return m_weekdayNames; }

private:
    QWidget *m_tab = nullptr;
    QListWidget *m_selector = nullptr;
    QLabel *m_currencyLabel = nullptr;
    QComboBox *m_currency = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_upper = nullptr;
    QWidget *m_lower = nullptr;
    QStringList m_monthNames = QStringList(12, QString());
    QStringList m_weekdayNames = QStringList(7, QString());
};

} // namespace bidlark::gui
