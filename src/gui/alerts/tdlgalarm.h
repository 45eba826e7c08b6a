#pragma once

#include "core/alerts/pricealarms.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace bidlark::gui {

// The price alarm of one product: on or off, its kind (below the average or the lowest final
// price by a percentage, no bid yet, or the price between two amounts) and how many minutes
// before the end it applies. Each spin box (`ud...`) holds its edit field (`df...`).
class TDlgAlarm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDlgAlarm)

public:
    explicit TDlgAlarm(QWidget *parent = nullptr);

    // Texts from the language pack; an empty text keeps the form's caption.
    void ApplyLanguage(const std::function<QString(int)> &text);

    // Shows stored settings; none selects the average-price kind and leaves the form's defaults.
    void setSettings(const std::optional<AlarmSettings> &settings);
    AlarmSettings settings() const;

    // The kind buttons' click: enables the inputs of the kind with that tag (1 percentage, 2 no
    // bid, 3 amounts).
    void rbAlarmClick(int tag);

private:
    QCheckBox *m_on = nullptr;
    QGroupBox *m_valueGroup = nullptr;
    QLabel *m_valueLabel = nullptr;
    QSpinBox *m_value = nullptr;
    QLabel *m_percent = nullptr;
    QRadioButton *m_avg = nullptr;
    QRadioButton *m_min = nullptr;
    QRadioButton *m_noBid = nullptr;
    QRadioButton *m_between = nullptr;
    QSpinBox *m_from = nullptr;
    QLabel *m_and = nullptr;
    QSpinBox *m_to = nullptr;
    QGroupBox *m_timeGroup = nullptr;
    QLabel *m_time1 = nullptr;
    QSpinBox *m_time = nullptr;
    QLabel *m_time2 = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace bidlark::gui
