/*
 * Shows the watch list as a sortable, filterable table, with a history pane and controls to add,
 * remove, re-interval and ask names now. WatchModel copies the list's entries into its own rows at
 * each reload, and for every column it serves both display text and a separate sort key.
 * WatchProxy sorts by that key and filters on the name column, and the window maps every selection
 * back through the proxy to model rows and from there to names. Each action goes through the
 * WatchList and then Reload, which rebuilds the model, restores the selection by name and
 * refreshes the count and history.
 */
#include "gui/windows/WatchFrm.h"
#include "gui/widgets/Retranslate.h"
#include <QCoreApplication>

#include "gui/widgets/Dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Local date and minute; zero or a negative value means none and gives an empty cell.
QString when(qint64 ms)
{
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

// An invalid QVariant marks a blank cell, which WatchProxy places last. A date becomes its Julian
// day number, so dates compare as plain integers.
QVariant key(qint64 ms)
{
    return ms > 0 ? QVariant(ms) : QVariant();
}

QVariant key(const QDate& d)
{
    return d.isValid() ? QVariant(d.toJulianDay()) : QVariant();
}

// Sorts by the model's sort keys; a blank cell goes last whichever way the column sorts.
class WatchProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Keeps blanks last in both directions. When ascending, a valid key is less than a blank, so
    // blanks go to the end. When descending, the proxy asks with the arguments swapped, so
    // reporting the blank as less here again puts it at the end. Two blanks compare equal;
    // otherwise QVariant::compare orders the keys.
    bool lessThan(const QModelIndex& l, const QModelIndex& r) const override
    {
        const QVariant a = l.data(WatchModel::SortRole), b = r.data(WatchModel::SortRole);
        if (a.isValid() != b.isValid())
            return sortOrder() == Qt::AscendingOrder ? a.isValid() : !a.isValid();
        if (!a.isValid())
            return false;
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    }
};
} // namespace

// Filled at construction, so the model has rows before any view is attached.
WatchModel::WatchModel(WatchList& list, QObject* parent) : QAbstractTableModel(parent), m_list(list)
{
    reload();
}

// The reset covers both the copied rows and today's date. Views therefore re-read everything, and
// passed release dates and lifecycles are judged against the date of the last reload, not the
// current moment.
void WatchModel::reload()
{
    beginResetModel();
    m_today = QDate::currentDate();
    const QList<WatchEntry> all = m_list.All();
    m_rows.assign(all.begin(), all.end());
    endResetModel();
}

// Linear search in model order, returning the first match or -1. Callers use it to find a name
// again after a reload has moved rows.
int WatchModel::rowOf(const QString& name) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == name)
            return int(i);
    return -1;
}

int WatchModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WatchModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WatchModel::headerData(int section, Qt::Orientation o, int role) const
{
    // Built on every call, so the headers follow whichever translation is loaded at that moment.
    const QStringList names = {QCoreApplication::translate("WatchFrm", "域名"),     QCoreApplication::translate("WatchFrm", "状态"),     QCoreApplication::translate("WatchFrm", "生命周期"),
                                      QCoreApplication::translate("WatchFrm", "到期日期"), QCoreApplication::translate("WatchFrm", "预计释放"), QCoreApplication::translate("WatchFrm", "上次查询"),
                                      QCoreApplication::translate("WatchFrm", "下次查询"), QCoreApplication::translate("WatchFrm", "间隔"),     QCoreApplication::translate("WatchFrm", "最近变化"),
                                      QCoreApplication::translate("WatchFrm", "备注")};
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < names.size())
        return names[section];
    return QAbstractTableModel::headerData(section, o, role);
}

QVariant WatchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const WatchEntry& e = m_rows[size_t(index.row())];
    // Only the status cell has a tooltip, and it carries the entry's evidence.
    if (role == Qt::ToolTipRole && index.column() == ColStatus)
        return ui::PlainTip(e.evidence);
    // Computed once because both the sort key and the display text of the release column depend on
    // it.
    const bool passed = e.release.isValid() && e.release < m_today;
    // Date and time columns give numbers and the interval column gives seconds. Every other column
    // falls back to its display text, and an empty text becomes an invalid key, so the cell sorts
    // as blank.
    if (role == SortRole) {
        switch (index.column()) {
        case ColExpires: return key(e.expires);
        // A date passed is the soonest there is.
        case ColRelease: return passed ? QVariant(qint64(0)) : key(e.release);
        case ColLast: return key(e.lastAt);
        case ColNext: return key(e.nextAt);
        case ColInterval: return e.intervalS > 0 ? QVariant(e.intervalS) : QVariant();
        case ColChanged: return key(e.changedAt);
        default: {
            const QString text = data(index, Qt::DisplayRole).toString();
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        }
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ColName: return e.name;
    // A name never asked shows a fixed text instead of whatever its status field holds.
    case ColStatus: return e.asked ? StatusText(e.status) : QCoreApplication::translate("WatchFrm", "未查询");
    case ColLifecycle: return WatchLifecycleShown(e, m_today);
    case ColExpires: return DateText(e.expires);
    case ColRelease: {
        if (!e.release.isValid())
            return QString();
        const QString text = e.releaseHow + QLatin1Char(' ') + DateText(e.release);
        // A date before today keeps its text but is wrapped in the passed wording.
        return passed ? QCoreApplication::translate("WatchFrm", "已过（%1）").arg(text) : text;
    }
    case ColLast: return when(e.lastAt);
    case ColNext: return when(e.nextAt);
    // Shown as hours to three significant digits: 5400 s shows 1.5, 86400 s shows 24, and 100000 s
    // shows 27.8. Zero means no interval of the user's own, so the cell stays empty.
    case ColInterval: return e.intervalS > 0 ? QCoreApplication::translate("WatchFrm", "每 %1 小时").arg(e.intervalS / 3600.0, 0, 'g', 3) : QString();
    case ColChanged: return when(e.changedAt);
    case ColNote: return e.note;
    }
    return {};
}

Qt::ItemFlags WatchModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the note column can be edited; every other cell stays read-only.
    if (index.column() == ColNote)
        f |= Qt::ItemIsEditable;
    return f;
}

bool WatchModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != ColNote || index.row() >= rowCount())
        return false;
    // A reference into the model's own copy, which changes only after the list has accepted the
    // note, so a row never shows a note the store did not take.
    WatchEntry& e = m_rows[size_t(index.row())];
    // Called by the editor's delegate: nothing may leave here but false.
    bool set = false;
    ui::Guard([&] { set = m_list.SetNote(e.name, value.toString()); });
    if (!set)
        return false;
    e.note = value.toString();
    // Lets the proxy re-sort and re-filter the edited row.
    emit dataChanged(index, index);
    return true;
}

TFrmWatch::TFrmWatch(WatchList& list, std::function<bool(const QStringList&)> askNow, QWidget* parent)
    : QWidget(parent, Qt::Window), m_list(list), m_askNow(std::move(askNow))
{
    setObjectName(QStringLiteral("FrmWatch"));
    ui::TrProperty(this, "windowTitle", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "关注列表"));
    resize(900, 520);
    m_model = new WatchModel(list, this);
    m_proxy = new WatchProxy(this);
    // Sorting on SortRole makes dates sort by value rather than by their text.
    m_proxy->setSortRole(WatchModel::SortRole);
    m_proxy->setSourceModel(m_model);
    // The filter matches any part of the name, ignoring case.
    m_proxy->setFilterKeyColumn(WatchModel::ColName);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("sgWatch"));
    // Setting the model creates the selection model that is connected at the end of this
    // constructor, so this call must come first.
    m_grid->setModel(m_proxy);
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(WatchModel::ColName, Qt::AscendingOrder);
    m_grid->setWordWrap(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("edWatchFilter"));
    ui::TrProperty(m_filter, "placeholderText", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "筛选域名"));
    // Connected before showCount below, and Qt runs slots in connection order, so the proxy has
    // already filtered when the count is read.
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    m_add = new QPlainTextEdit(this);
    m_add->setObjectName(QStringLiteral("memWatchAdd"));
    ui::TrProperty(m_add, "placeholderText", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "输入或粘贴要关注的域名，每行一个"));
    m_add->setMaximumHeight(70);
    auto* add = ui::Tr(new QPushButton(this), "text", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "加入关注"));
    add->setObjectName(QStringLiteral("btnWatchAdd"));
    auto* addFile = ui::Tr(new QPushButton(this), "text", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "从文件加入…"));
    addFile->setObjectName(QStringLiteral("btnWatchAddFile"));
    auto* remove = ui::Tr(new QPushButton(this), "text", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "取消关注"));
    remove->setObjectName(QStringLiteral("btnWatchRemove"));
    auto* now = ui::Tr(new QPushButton(this), "text", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "立即查询"));
    now->setObjectName(QStringLiteral("btnWatchNow"));
    // The user's own interval for the selected names; 0 goes back to the lifecycle's.
    m_interval = new QSpinBox(this);
    m_interval->setObjectName(QStringLiteral("spWatchInterval"));
    // Up to 8760 hours, one year. The special value text replaces the number whenever the box sits
    // at its minimum.
    m_interval->setRange(0, 24 * 365);
    ui::TrProperty(m_interval, "suffix", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", " 小时"));
    m_interval->setSpecialValueText(QCoreApplication::translate("WatchFrm", "按生命周期"));
    auto* interval = ui::Tr(new QPushButton(this), "text", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "设定间隔"));
    interval->setObjectName(QStringLiteral("btnWatchInterval"));
    connect(interval, &QPushButton::clicked, this, [this] {
        ui::Guard([this] {
            // -1 is reachable only while showInterval has lowered the minimum for a mixed
            // selection. Leaving that value untouched changes nothing; otherwise the hours are
            // stored as seconds, so 12 becomes 43200.
            if (m_interval->value() < 0)
                return; // "不同": nothing chosen yet
            SetUndo(std::nullopt);
            for (const QString& n : SelectedNames())
                m_list.SetInterval(n, m_interval->value() * 3600);
            Reload();
        });
    });
    m_history = new QPlainTextEdit(this);
    m_history->setObjectName(QStringLiteral("memWatchHistory"));
    m_history->setReadOnly(true);
    ui::TrProperty(m_history, "placeholderText", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "选中一个域名，这里列出它的每次变化。"));
    auto* historyLabel = ui::Tr(new QLabel(this), "text", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "变化记录"));
    historyLabel->setObjectName(QStringLiteral("lblWatchHistory"));
    historyLabel->setBuddy(m_history);
    auto* historyBox = new QWidget(this);
    auto* historyColumn = new QVBoxLayout(historyBox);
    historyColumn->setContentsMargins(0, 0, 0, 0);
    historyColumn->addWidget(historyLabel);
    historyColumn->addWidget(m_history, 1);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("lblWatchProgress"));
    // Plain text, so a progress line is shown literally whatever characters it holds.
    m_progress->setTextFormat(Qt::PlainText);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblWatchCount"));
    m_undo = ui::Tr(new QPushButton(this), "text", "WatchFrm", QT_TRANSLATE_NOOP("WatchFrm", "撤销取消关注"));
    m_undo->setObjectName(QStringLiteral("btnWatchUndo"));
    // Hidden until a removal leaves something to restore; SetUndo toggles it from then on.
    m_undo->hide();
    connect(m_undo, &QPushButton::clicked, this, [this] { ui::Guard([this] { btnUndoClick(); }); });
    connect(m_filter, &QLineEdit::textChanged, this, &TFrmWatch::showCount);

    auto* top = new QHBoxLayout;
    top->addWidget(m_filter, 1);
    top->addWidget(m_count);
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
    split->addWidget(historyBox);
    // The grid gets three parts of the height for each one part the history gets.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(split, 1);
    column->addLayout(adding);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_undo);
    column->addLayout(bottom);

    connect(add, &QPushButton::clicked, this, [this] { ui::Guard([this] { btnAddClick(); }); });
    connect(addFile, &QPushButton::clicked, this, [this] { ui::Guard([this] { btnAddFileClick(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { ui::Guard([this] { btnRemoveClick(); }); });
    connect(now, &QPushButton::clicked, this, [this] { ui::Guard([this] { btnAskNowClick(); }); });
    // On any selection change, the history and the interval box follow the new selection; only the
    // history step is wrapped in ui::Guard.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        ui::Guard([this] { showHistory(); });
        showInterval();
    });
}

void TFrmWatch::changeEvent(QEvent* e)
{
    // Every text in the language now in use: the captions, the headers and the rows' own words
    // (status, lifecycle, intervals); the notes and names stay as they are.
    if (e->type() == QEvent::LanguageChange) {
        ui::Retranslate(this);
        // headerData translates on every call; this signal makes the view ask again for all
        // columns.
        emit m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
        // Reload re-renders the rows' translated words, and showInterval refreshes the box's
        // special text.
        Reload();
        showInterval();
    }
    QWidget::changeEvent(e);
}

void TFrmWatch::Reload()
{
    // A note being typed is not thrown away by a round's answers: the next reload shows them.
    // (An editor is a child of the grid's viewport.)
    if (const QWidget* focus = QApplication::focusWidget(); focus && focus != m_grid->viewport() && m_grid->viewport()->isAncestorOf(focus))
        return;
    // The reset clears the selection and rows may move or vanish, so names are saved first and
    // reselected afterwards; a name no longer listed is simply not reselected.
    const QStringList selected = SelectedNames();
    m_model->reload();
    // Column widths are recomputed for the new contents on every reload.
    m_grid->resizeColumnsToContents();
    showCount();
    for (const QString& n : selected)
        if (const int r = m_model->rowOf(n); r >= 0)
            m_grid->selectionModel()->select(m_proxy->mapFromSource(m_model->index(r, 0)),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Runs after the reselection, so the history matches the restored selection.
    showHistory();
}

void TFrmWatch::ShowName(const QString& name)
{
    // Reloads first, so a name added moments ago already has a row. The selection is then replaced
    // by that row alone, located through the proxy because sorting changes view row numbers.
    Reload();
    ui::BringForward(this);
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
    // Proxy rows are mapped back to source rows before the names are read.
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        out << m_model->at(m_proxy->mapToSource(i).row()).name;
    return out;
}

void TFrmWatch::AddLines(const QStringList& lines, const QString& from)
{
    // Any pending undo is dropped before the list changes.
    SetUndo(std::nullopt);
    const WatchAddResult r = m_list.Add(lines, from, QDateTime::currentMSecsSinceEpoch());
    // A few names here; every line in 消息记录.
    ShowProgress(WatchAddNote(r, 3));
    emit noted(WatchAddNote(r));
    Reload();
}

void TFrmWatch::btnAddClick()
{
    // Each line of the box is one candidate, tagged as coming from the window.
    AddLines(m_add->toPlainText().split(QLatin1Char('\n')), QStringLiteral("window"));
    m_add->clear();
}

void TFrmWatch::btnAddFileClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QCoreApplication::translate("WatchFrm", "从文件加入"), QString(), QCoreApplication::translate("WatchFrm", "文本文件 (*.txt *.csv);;所有文件 (*)"));
    if (file.isEmpty())
        return;
    QFile f(file);
    // Files over 64 MiB (67,108,864 bytes) are refused, with the same message as an unreadable
    // file, before anything is read.
    if (f.size() > 64LL * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) {
        ui::ShowMessage(QCoreApplication::translate("WatchFrm", "无法读取文件：%1").arg(file));
        return;
    }
    // Decoded as UTF-8, split on newlines and tagged as coming from a file.
    AddLines(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')), QStringLiteral("file"));
}

void TFrmWatch::btnRemoveClick()
{
    const QStringList names = SelectedNames();
    if (names.isEmpty())
        return;
    // A note or a history is the user's work: asked first.
    int withNote = 0, followed = 0;
    // Notes are counted from the model's copy and histories from the list, and a name with both
    // counts in each. Example: five names, two with notes and one with history, ask "取消关注 5 个域名？其中
    // 2 个有备注、1 个有变化记录". A selection with neither is removed without asking.
    for (const QString& n : names) {
        if (const int r = m_model->rowOf(n); r >= 0 && !m_model->at(r).note.isEmpty())
            ++withNote;
        if (!m_list.History(n).isEmpty())
            ++followed;
    }
    if (withNote + followed > 0) {
        QStringList parts;
        if (withNote > 0)
            parts << QCoreApplication::translate("WatchFrm", "%1 个有备注").arg(withNote);
        if (followed > 0)
            parts << QCoreApplication::translate("WatchFrm", "%1 个有变化记录").arg(followed);
        if (!ui::Ask(QCoreApplication::translate("WatchFrm", "取消关注 %n 个域名？其中 ", nullptr, int(names.size())) + parts.join(QCoreApplication::translate("WatchFrm", "、")), QCoreApplication::translate("WatchFrm", "取消关注"),
                     QCoreApplication::translate("WatchFrm", "不取消")))
            return;
    }
    const WatchRemoveResult r = m_list.Remove(names);
    ShowProgress(WatchRemoveNote(r, 3));
    emit noted(WatchRemoveNote(r));
    // Undo is offered only when the removal returned entries; otherwise any earlier offer is
    // withdrawn.
    SetUndo(r.entries.isEmpty() ? std::nullopt : std::optional<WatchRemoveResult>(r));
    Reload();
}

void TFrmWatch::btnUndoClick()
{
    if (!m_removed)
        return;
    // Restore reports how many names came back. The offer is withdrawn once it returns, so the
    // same removal cannot be restored twice.
    const int back = m_list.Restore(*m_removed);
    SetUndo(std::nullopt);
    const QString text = QCoreApplication::translate("WatchFrm", "已撤销：%n 个域名回到关注列表", nullptr, int(back));
    ShowProgress(text);
    emit noted(text);
    Reload();
}

void TFrmWatch::SetUndo(std::optional<WatchRemoveResult> removed)
{
    // Keeps the stored removal and the undo button's visibility in step.
    m_removed = std::move(removed);
    m_undo->setVisible(m_removed.has_value());
}

void TFrmWatch::showInterval()
{
    // The selected names' own interval; "不同" when they differ.
    QSet<int> hours;
    for (const QString& n : SelectedNames())
        if (const int r = m_model->rowOf(n); r >= 0)
            hours.insert(m_model->at(r).intervalS / 3600);
    const bool mixed = hours.size() > 1;
    // The minimum must be lowered before the value is set, because with a minimum of 0,
    // setValue(-1) would clamp to 0 and show the lifecycle text. A single distinct value is shown
    // as it is, and an empty selection shows 0.
    m_interval->setMinimum(mixed ? -1 : 0);
    m_interval->setSpecialValueText(mixed ? QCoreApplication::translate("WatchFrm", "不同") : QCoreApplication::translate("WatchFrm", "按生命周期"));
    m_interval->setValue(mixed ? -1 : hours.isEmpty() ? 0 : *hours.begin());
}

void TFrmWatch::showCount()
{
    const int shown = m_proxy->rowCount(), all = m_model->rowCount();
    // Shown only while filtering, e.g. "显示 3 / 共 40" when 3 of 40 names match.
    m_count->setText(m_filter->text().isEmpty() ? QString() : QCoreApplication::translate("WatchFrm", "显示 %1 / 共 %2").arg(shown).arg(all));
}

void TFrmWatch::btnAskNowClick()
{
    QStringList names = SelectedNames();
    if (names.isEmpty()) {
        ui::ShowMessage(QCoreApplication::translate("WatchFrm", "请先选择要查询的域名。"));
        return;
    }
    // A missing callback and a false from it give the same busy message, and the names stay
    // selected for a retry.
    if (!m_askNow || !m_askNow(names))
        ShowProgress(QCoreApplication::translate("WatchFrm", "正在查询，稍后再试"));
}

void TFrmWatch::showHistory()
{
    const QStringList names = SelectedNames();
    if (names.size() != 1) {
        m_history->clear(); // the hint shows
        return;
    }
    QStringList lines;
    const QList<WatchChange> history = m_list.History(names.front());
    // Lists the changes in reverse of the order History returns them. Each line is a time, the
    // change text and its evidence in full-width brackets; an empty history shows a fixed sentence
    // instead of a blank pane.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        lines << QDateTime::fromMSecsSinceEpoch(it->at).toString(QStringLiteral("yyyy-MM-dd HH:mm  ")) + it->text() + QCoreApplication::translate("WatchFrm", "  （")
                     + it->evidence + QCoreApplication::translate("WatchFrm", "）");
    m_history->setPlainText(lines.isEmpty() ? QCoreApplication::translate("WatchFrm", "还没有变化。") : lines.join(QLatin1Char('\n')));
}
