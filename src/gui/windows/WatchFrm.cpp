#include "gui/windows/WatchFrm.h"

#include "gui/widgets/Dialogs.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString when(qint64 ms)
{
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}
} // namespace

WatchModel::WatchModel(WatchList& list, QObject* parent) : QAbstractTableModel(parent), m_list(list)
{
    reload();
}

void WatchModel::reload()
{
    beginResetModel();
    const QList<WatchEntry> all = m_list.All();
    m_rows.assign(all.begin(), all.end());
    endResetModel();
}

int WatchModel::rowOf(const QString& name) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == name)
            return int(i);
    return -1;
}

int WatchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WatchModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WatchModel::headerData(int section, Qt::Orientation o, int role) const
{
    static const QStringList names = {QStringLiteral("域名"),     QStringLiteral("状态"),     QStringLiteral("生命周期"),
                                      QStringLiteral("到期日期"), QStringLiteral("预计释放"), QStringLiteral("上次查询"),
                                      QStringLiteral("下次查询"), QStringLiteral("最近变化"), QStringLiteral("备注")};
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < names.size())
        return names[section];
    return QAbstractTableModel::headerData(section, o, role);
}

QVariant WatchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const WatchEntry& e = m_rows[size_t(index.row())];
    if (role == Qt::ToolTipRole && index.column() == ColStatus)
        return ui::PlainTip(e.evidence);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ColName: return e.name;
    case ColStatus: return e.asked ? StatusText(e.status) : QStringLiteral("未查询");
    case ColLifecycle: return WatchLifecycleText(e.lifecycle);
    case ColExpires: return DateText(e.expires);
    case ColRelease: return e.release.isValid() ? e.releaseHow + QLatin1Char(' ') + DateText(e.release) : QString();
    case ColLast: return when(e.lastAt);
    case ColNext: return when(e.nextAt);
    case ColChanged: return when(e.changedAt);
    case ColNote: return e.note;
    }
    return {};
}

Qt::ItemFlags WatchModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == ColNote)
        f |= Qt::ItemIsEditable;
    return f;
}

bool WatchModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != ColNote || index.row() >= rowCount())
        return false;
    WatchEntry& e = m_rows[size_t(index.row())];
    // Called by the editor's delegate: nothing may leave here but false.
    bool set = false;
    ui::Guard([&] { set = m_list.SetNote(e.name, value.toString()); });
    if (!set)
        return false;
    e.note = value.toString();
    emit dataChanged(index, index);
    return true;
}

TFrmWatch::TFrmWatch(WatchList& list, std::function<bool(const QStringList&)> askNow, QWidget* parent)
    : QWidget(parent, Qt::Window), m_list(list), m_askNow(std::move(askNow))
{
    setObjectName(QStringLiteral("FrmWatch"));
    setWindowTitle(QStringLiteral("关注列表"));
    resize(900, 520);
    m_model = new WatchModel(list, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterKeyColumn(WatchModel::ColName);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("sgWatch"));
    m_grid->setModel(m_proxy);
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(WatchModel::ColName, Qt::AscendingOrder);
    m_grid->setWordWrap(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("edWatchFilter"));
    m_filter->setPlaceholderText(QStringLiteral("筛选域名"));
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    m_add = new QPlainTextEdit(this);
    m_add->setObjectName(QStringLiteral("memWatchAdd"));
    m_add->setPlaceholderText(QStringLiteral("输入或粘贴要关注的域名，每行一个"));
    m_add->setMaximumHeight(70);
    auto* add = new QPushButton(QStringLiteral("加入关注"), this);
    add->setObjectName(QStringLiteral("btnWatchAdd"));
    auto* addFile = new QPushButton(QStringLiteral("从文件加入…"), this);
    addFile->setObjectName(QStringLiteral("btnWatchAddFile"));
    auto* remove = new QPushButton(QStringLiteral("取消关注"), this);
    remove->setObjectName(QStringLiteral("btnWatchRemove"));
    auto* now = new QPushButton(QStringLiteral("立即查询"), this);
    now->setObjectName(QStringLiteral("btnWatchNow"));
    // The user's own interval for the selected names; 0 goes back to the lifecycle's.
    m_interval = new QSpinBox(this);
    m_interval->setObjectName(QStringLiteral("spWatchInterval"));
    m_interval->setRange(0, 24 * 365);
    m_interval->setSuffix(QStringLiteral(" 小时"));
    m_interval->setSpecialValueText(QStringLiteral("按生命周期"));
    auto* interval = new QPushButton(QStringLiteral("设定间隔"), this);
    interval->setObjectName(QStringLiteral("btnWatchInterval"));
    connect(interval, &QPushButton::clicked, this, [this] {
        ui::Guard([this] {
            for (const QString& n : SelectedNames())
                m_list.SetInterval(n, m_interval->value() * 3600);
            Reload();
        });
    });
    m_history = new QPlainTextEdit(this);
    m_history->setObjectName(QStringLiteral("memWatchHistory"));
    m_history->setReadOnly(true);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("lblWatchProgress"));
    m_progress->setTextFormat(Qt::PlainText);

    auto* top = new QHBoxLayout;
    top->addWidget(m_filter, 1);
    top->addWidget(m_interval);
    top->addWidget(interval);
    top->addWidget(now);
    top->addWidget(remove);
    auto* adding = new QHBoxLayout;
    adding->addWidget(m_add, 1);
    auto* addButtons = new QVBoxLayout;
    addButtons->addWidget(add);
    addButtons->addWidget(addFile);
    adding->addLayout(addButtons);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_grid);
    split->addWidget(m_history);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(split, 1);
    column->addLayout(adding);
    column->addWidget(m_progress);

    connect(add, &QPushButton::clicked, this, [this] { ui::Guard([this] { btnAddClick(); }); });
    connect(addFile, &QPushButton::clicked, this, [this] { ui::Guard([this] { btnAddFileClick(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { ui::Guard([this] { btnRemoveClick(); }); });
    connect(now, &QPushButton::clicked, this, [this] { ui::Guard([this] { btnAskNowClick(); }); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ui::Guard([this] { showHistory(); }); });
}

void TFrmWatch::Reload()
{
    const QStringList selected = SelectedNames();
    m_model->reload();
    m_grid->resizeColumnsToContents();
    for (const QString& n : selected)
        if (const int r = m_model->rowOf(n); r >= 0)
            m_grid->selectionModel()->select(m_proxy->mapFromSource(m_model->index(r, 0)),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    showHistory();
}

void TFrmWatch::ShowName(const QString& name)
{
    Reload();
    show();
    raise();
    activateWindow();
    if (const int r = m_model->rowOf(name); r >= 0) {
        m_grid->clearSelection();
        m_grid->selectRow(m_proxy->mapFromSource(m_model->index(r, 0)).row());
    }
}

void TFrmWatch::ShowProgress(const QString& text)
{
    m_progress->setText(text);
}

QStringList TFrmWatch::SelectedNames() const
{
    QStringList out;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        out << m_model->at(m_proxy->mapToSource(i).row()).name;
    return out;
}

void TFrmWatch::AddLines(const QStringList& lines, const QString& from)
{
    const WatchAddResult r = m_list.Add(lines, from, QDateTime::currentMSecsSinceEpoch());
    // A few names here; every line in 消息记录.
    ShowProgress(WatchAddNote(r, 3));
    emit noted(WatchAddNote(r));
    Reload();
}

void TFrmWatch::btnAddClick()
{
    AddLines(m_add->toPlainText().split(QLatin1Char('\n')), QStringLiteral("window"));
    m_add->clear();
}

void TFrmWatch::btnAddFileClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("从文件加入"), QString(), QStringLiteral("文本文件 (*.txt *.csv);;所有文件 (*)"));
    if (file.isEmpty())
        return;
    QFile f(file);
    if (f.size() > 64LL * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) {
        ui::ShowMessage(QStringLiteral("无法读取文件：%1").arg(file));
        return;
    }
    AddLines(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')), QStringLiteral("file"));
}

void TFrmWatch::btnRemoveClick()
{
    const QStringList names = SelectedNames();
    if (names.isEmpty())
        return;
    const WatchRemoveResult r = m_list.Remove(names);
    ShowProgress(WatchRemoveNote(r, 3));
    emit noted(WatchRemoveNote(r));
    Reload();
}

void TFrmWatch::btnAskNowClick()
{
    QStringList names = SelectedNames();
    if (names.isEmpty()) {
        ui::ShowMessage(QStringLiteral("请先选择要查询的域名。"));
        return;
    }
    if (!m_askNow || !m_askNow(names))
        ShowProgress(QStringLiteral("正在查询，稍后再试"));
}

void TFrmWatch::showHistory()
{
    const QStringList names = SelectedNames();
    if (names.size() != 1) {
        m_history->clear();
        return;
    }
    QStringList lines;
    const QList<WatchChange> history = m_list.History(names.front());
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        lines << QDateTime::fromMSecsSinceEpoch(it->at).toString(QStringLiteral("yyyy-MM-dd HH:mm  ")) + it->text() + QStringLiteral("  （")
                     + it->evidence + QStringLiteral("）");
    m_history->setPlainText(lines.isEmpty() ? QStringLiteral("还没有变化。") : lines.join(QLatin1Char('\n')));
}
