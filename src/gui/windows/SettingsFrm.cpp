/*
 * Builds a modal dialog that edits the check settings kept in the [Main] section of the settings
 * file. Each setting gets one row, followed by a grey hint that names its key, range and default.
 * The constructor lays out the widgets and then calls Load, which fills them from the parsed
 * engine settings and the configured zone files. The save button first checks every listed zone
 * file, and only when none reports a problem does it call Save, which writes each value back as a
 * string, and then closes the dialog; cancel closes without writing.
 */
#include "gui/windows/SettingsFrm.h"
#include <QCoreApplication>

#include "core/run/CheckEngine.h"
#include "core/settings/IniHelper.h"
#include "core/sources/ZoneFile.h"
#include "gui/widgets/Dialogs.h"

#include <QFileDialog>
#include <QHBoxLayout>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Section name shared by every read and write in this dialog, so Load and Save address the same
// keys.
const QString Main = QStringLiteral("Main");

// The range set here also clamps whatever Load puts in later, so a stored value outside it is
// shown as the nearest bound and a later Save writes that bound: a stored gap of 50 appears as
// 100.
QSpinBox* spin(QWidget* parent, const char* name, int min, int max, const QString& suffix)
{
    auto* b = new QSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(min, max);
    b->setSuffix(suffix);
    return b;
}

// A QLabel given this span auto-detects rich text, so the hint renders grey rather than showing
// the markup literally.
QString hint(const QString& text)
{
    return QStringLiteral("<span style=\"color:#606060\">%1</span>").arg(text);
}
} // namespace

TFrmSettings::TFrmSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSettings"));
    setWindowTitle(QCoreApplication::translate("SettingsFrm", "查询设置"));
    auto* form = new QFormLayout;
    m_serviceUrl = new QLineEdit(this);
    m_serviceUrl->setObjectName(QStringLiteral("edServiceUrl"));
    m_serviceUrl->setPlaceholderText(QCoreApplication::translate("SettingsFrm", "空：直接向各注册局查询"));
    // The box holds whole seconds, while Load fills it from the engine's millisecond value.
    m_timeout = spin(this, "spTimeout", 1, 600, QCoreApplication::translate("SettingsFrm", " 秒"));
    // The upper bound and the hint below both use MaxServerGapMs, so the two always agree.
    m_gap = spin(this, "spGap", 100, MaxServerGapMs, QCoreApplication::translate("SettingsFrm", " 毫秒"));
    m_parallel = spin(this, "spParallel", 1, 64, QString());
    m_dns = new QCheckBox(QCoreApplication::translate("SettingsFrm", "先查 DNS，有 NS 记录的直接记为已注册"), this);
    m_dns->setObjectName(QStringLiteral("chkDns"));
    m_dnsServer = new QLineEdit(this);
    m_dnsServer->setObjectName(QStringLiteral("edDnsServer"));
    m_dnsServer->setPlaceholderText(QCoreApplication::translate("SettingsFrm", "空：系统的 DNS 服务器"));
    m_selfTest = new QCheckBox(QCoreApplication::translate("SettingsFrm", "服务器说“未注册”前，先确认它把已注册的域名读作已注册"), this);
    m_selfTest->setObjectName(QStringLiteral("chkSelfTest"));
    form->addRow(QCoreApplication::translate("SettingsFrm", "查询服务地址："), m_serviceUrl);
    form->addRow(QString(), new QLabel(hint(QCoreApplication::translate("SettingsFrm", "ServiceUrl，http://服务器地址[:端口]；默认空")), this));
    form->addRow(QCoreApplication::translate("SettingsFrm", "超时："), m_timeout);
    form->addRow(QString(), new QLabel(hint(QCoreApplication::translate("SettingsFrm", "ServiceTimeout，1–600 秒，默认 30")), this));
    form->addRow(QCoreApplication::translate("SettingsFrm", "同一服务器间隔："), m_gap);
    form->addRow(QString(), new QLabel(hint(QCoreApplication::translate("SettingsFrm", "ServerGapMs，100–%1 毫秒，默认 600").arg(MaxServerGapMs)), this));
    form->addRow(QCoreApplication::translate("SettingsFrm", "同时请求数："), m_parallel);
    form->addRow(QString(), new QLabel(hint(QCoreApplication::translate("SettingsFrm", "MaxParallel，1–64，默认 16")), this));
    form->addRow(QCoreApplication::translate("SettingsFrm", "DNS 预查："), m_dns);
    form->addRow(QCoreApplication::translate("SettingsFrm", "DNS 服务器："), m_dnsServer);
    form->addRow(QString(), new QLabel(hint(QCoreApplication::translate("SettingsFrm", "DnsPrecheck 默认开；DnsServer 如 1.1.1.1 或 [::1]:53，默认空")), this));
    form->addRow(QCoreApplication::translate("SettingsFrm", "服务器自检："), m_selfTest);
    form->addRow(QString(), new QLabel(hint(QCoreApplication::translate("SettingsFrm", "ServerSelfTest，默认开")), this));
    // Zone files: the names they delegate are registered and cost no request.
    m_zoneFiles = new QLineEdit(this);
    m_zoneFiles->setObjectName(QStringLiteral("edZoneFiles"));
    m_zoneFiles->setPlaceholderText(QCoreApplication::translate("SettingsFrm", "空：不用区域文件"));
    auto* pick = new QPushButton(QCoreApplication::translate("SettingsFrm", "添加…"), this);
    pick->setObjectName(QStringLiteral("btnZoneFiles"));
    // Picked files are appended to what is already typed, never replacing it. The text is split on
    // semicolons with empty pieces dropped, and an exact duplicate is not added again. Example:
    // the text "a.zone;" plus picks a.zone and b.zone becomes "a.zone;b.zone". A cancelled pick
    // still rewrites the text without its empty pieces.
    connect(pick, &QPushButton::clicked, this, [this] {
        const QStringList files = QFileDialog::getOpenFileNames(this, QCoreApplication::translate("SettingsFrm", "区域文件"), QString(),
                                                                QCoreApplication::translate("SettingsFrm", "区域文件 (*.zone *.txt *.gz *.zone.gz);;所有文件 (*)"));
        QStringList now = m_zoneFiles->text().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& f : files)
            if (!now.contains(f))
                now << f;
        m_zoneFiles->setText(now.join(QLatin1Char(';')));
    });
    auto* zoneRow = new QHBoxLayout;
    // Stretch 1 gives the line edit all spare width, so the button keeps its natural size.
    zoneRow->addWidget(m_zoneFiles, 1);
    zoneRow->addWidget(pick);
    form->addRow(QCoreApplication::translate("SettingsFrm", "区域文件："), zoneRow);
    form->addRow(QString(), new QLabel(hint(QCoreApplication::translate("SettingsFrm", "ZoneFiles，多个用 ; 分隔；其中有委派的域名记为已经注册，不再询问")), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("SettingsFrm", "保存"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("SettingsFrm", "取消"));
    // This handler is the only place Save is called, and only after validation. The first file
    // with a problem stops both saving and closing, so the user stays in the dialog with focus on
    // the zone list.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // A zone that cannot be read is said here, by name, not found out at the next run.
        for (const QString& f : m_zoneFiles->text().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // The path is checked trimmed, and an empty answer from ZoneFileProblem means no
            // problem. A whitespace-only piece is skipped by the emptiness test even if the check
            // returned text for it.
            if (const QString why = ZoneFileProblem(f.trimmed()); !f.trimmed().isEmpty() && !why.isEmpty()) {
                ui::ShowMessage(why);
                m_zoneFiles->setFocus();
                return;
            }
        }
        Save();
        accept();
    });
    // Cancel goes straight to reject, so edits in the fields are dropped without any write.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
    // Load runs last because it writes into every field, all of which must exist by now.
    Load();
}

// Most values come from EngineSettings::FromConfig, so the dialog shows what the engine would use;
// the service URL alone is read as the raw ini string, with an empty default.
void TFrmSettings::Load()
{
    const EngineSettings s = EngineSettings::FromConfig();
    m_serviceUrl->setText(ReadIniString(Main, QStringLiteral("ServiceUrl"), QString()));
    // Integer division turns the stored milliseconds into seconds. A stored 30000 shows as 30, and
    // 1500 shows as 1, which Save then writes as "1".
    m_timeout->setValue(s.timeoutMs / 1000);
    m_gap->setValue(s.serverGapMs);
    m_parallel->setValue(s.maxParallel);
    m_dns->setChecked(s.dnsPrecheck);
    m_dnsServer->setText(s.dnsServer);
    m_selfTest->setChecked(s.selfTest);
    // Joined with the same semicolon that the picker, the validation and Save split on.
    m_zoneFiles->setText(ConfiguredZoneFiles().join(QLatin1Char(';')));
}

// Writes every key each time, whether or not it changed. Text fields are trimmed, spin boxes are
// written as decimal numbers, and check boxes become "1" or "0".
void TFrmSettings::Save()
{
    WriteIniString(Main, QStringLiteral("ServiceUrl"), m_serviceUrl->text().trimmed());
    WriteIniString(Main, QStringLiteral("ServiceTimeout"), QString::number(m_timeout->value()));
    WriteIniString(Main, QStringLiteral("ServerGapMs"), QString::number(m_gap->value()));
    WriteIniString(Main, QStringLiteral("MaxParallel"), QString::number(m_parallel->value()));
    WriteIniString(Main, QStringLiteral("DnsPrecheck"), m_dns->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    WriteIniString(Main, QStringLiteral("DnsServer"), m_dnsServer->text().trimmed());
    WriteIniString(Main, QStringLiteral("ServerSelfTest"), m_selfTest->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Rebuilds the list so the stored value has no empty or padded entries: " a.zone ; ;b.zone" is
    // written as "a.zone;b.zone".
    QStringList zones;
    for (const QString& f : m_zoneFiles->text().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            zones << f.trimmed();
    WriteIniString(Main, QStringLiteral("ZoneFiles"), zones.join(QLatin1Char(';')));
}
