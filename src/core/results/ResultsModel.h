#pragma once
// A run's results while the window is open: one typed row per name, in the run's order. The
// three lists the window shows are views of it: every row, the rows whose free flag is set and
// the rows whose timed-out flag is set, those two in the order their answers came. Status,
// flags, evidence and details are data here; what a grid shows is made from them and never
// read back.

#include "core/sources/DomainChecker.h"
#include "core/verdict/DomainDetails.h"
#include "core/results/ResultWriter.h"

#include <QAbstractTableModel>
#include <QHash>
#include <array>
#include <memory>
#include <vector>

enum class ResultList { All = 0, Free = 1, TimedOut = 2 };

struct ResultEntry {
    QString name;
    int number = 0; // 序号 as the list shows it
    int length = 0; // 长度: characters before the first dot, or as the builder counted them
    int journalRow = 0; // the name's row in the run's journal
    bool answered = false;
    DomainStatus status = DomainStatus::NoCode;
    QString evidence;
    QString detailsNote; // a details query that got no verdict: what it got instead
    std::shared_ptr<const DomainDetails> details; // of a registered name; null when none
    Lifecycle lifecycle = Lifecycle::None;
    // Arrival in the free and timed-out lists; 0 when not in them.
    std::array<quint32, 2> seq{0, 0};

    bool inList(ResultList l) const { return l == ResultList::All || seq[size_t(l) - 1] != 0; }
};

class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNumber, ColName, ColLength, ColStatus, ColRegistrar, ColCreated, ColExpires, ColLifecycle, ColumnCount };
    // Typed data for views that sort or filter: the status (int of DomainStatus, invalid when
    // unanswered), the lifecycle (int of Lifecycle) and the expiry (QDate).
    enum Role { StatusRole = Qt::UserRole, LifecycleRole, ExpiresRole, FreeRole, TimedOutRole };
    // How an answer enters a row.
    enum class Answer {
        Run,     // a run's answer: the row gets it, and joins the lists it names
        InPlace, // asked again: the row leaves the lists, then joins those the answer names
        Details, // details of a known row: no verdict leaves the row as it is
    };

    explicit ResultsModel(QObject* parent = nullptr);

    static QStringList ColumnNames();

    int size() const { return int(m_rows.size()); }
    const ResultEntry& at(int i) const { return m_rows[size_t(i)]; }
    // Rows of a list: the free and timed-out lists in the order their answers came.
    int listSize(ResultList l) const;
    // The model row at position `pos` of list `l`.
    int listRow(ResultList l, int pos) const;
    int countOf(DomainStatus s) const { return m_counts[size_t(s)]; }
    int answeredCount() const { return m_answered; }

    void clear();
    // Everything the model holds, taken out (the model is empty) and put back as it was: a
    // new run keeps the old rows aside until it has really started.
    struct Saved {
        std::vector<ResultEntry> rows;
        std::array<std::vector<std::pair<quint32, int>>, 2> order;
        quint32 nextSeq = 1;
        std::array<int, 6> counts{};
        int answered = 0;
    };
    Saved take();
    void restore(Saved saved);
    void reserve(int n) { m_rows.reserve(size_t(n)); }
    // A new last row; `length` < 0 counts the characters before the first dot.
    int append(const QString& name, int number, int length = -1, int journalRow = 0);
    // Rows up to `count` exist (empty ones for gaps a journal leaves).
    void ensureRows(int count);
    void setRow(int i, const QString& name, int number, int length, int journalRow);
    void apply(int i, const CheckAnswer& a, Answer how, const QDate& today);
    // Many answers at once (a replay): views hear of them once, at the end.
    void beginBatch();
    void endBatch();

    // The tooltip of a row's status: the evidence, then what details said.
    QString statusHint(int i) const;
    // The text a list shows in a column; list positions count from 0.
    QString listText(ResultList l, int pos, int column) const;
    QString listHint(ResultList l, int pos, int column) const;
    // A row of a list as a saved file has it.
    ResultRow saveRow(ResultList l, int pos) const;

    // QAbstractTableModel: every row.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

signals:
    // Positions from `first` on of the free or timed-out list changed (rows joined or left).
    void listChanged(ResultList list, int first);

private:
    void join(int i, ResultList l);
    void leave(int i, ResultList l);
    void setStatus(ResultEntry& e, DomainStatus s, bool answered);
    QString intern(const QString& s);
    void changed(int first, int last, const QList<int>& roles = {});
    void listMoved(ResultList l, int first);

    std::vector<ResultEntry> m_rows;
    // Per list: (seq, row) in arrival order, so a row's place is found by its seq.
    std::array<std::vector<std::pair<quint32, int>>, 2> m_order;
    quint32 m_nextSeq = 1;
    std::array<int, 6> m_counts{};
    int m_answered = 0;
    QHash<QString, QString> m_pool;
    int m_batch = 0;
    int m_batchFirst = -1, m_batchLast = -1;
    std::array<int, 2> m_batchList{-1, -1}; // evidence texts repeat across a run: one copy each
};
