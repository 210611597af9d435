#pragma once
// "查询设置…": the check settings of Config.ini [Main] in one dialog, each with its range and
// default, written through the settings writer.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

class TFrmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSettings(QWidget* parent = nullptr);
    // Reads Config.ini into the fields / writes the fields back.
    void Load();
    void Save();

private:
    QLineEdit* m_serviceUrl;
    QSpinBox* m_timeout;
    QSpinBox* m_gap;
    QSpinBox* m_parallel;
    QCheckBox* m_dns;
    QLineEdit* m_dnsServer;
    QCheckBox* m_selfTest;
    QLineEdit* m_zoneFiles;
};
