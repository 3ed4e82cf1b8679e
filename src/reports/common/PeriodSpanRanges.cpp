#include "PeriodSpanRanges.h"

#include "Globals.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "TypedComboPair.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QString spanThreeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }
QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

// Holds the refresh back while several controls change at once; one refresh follows.
struct QuietScope
{
    int &depth;
    explicit QuietScope(int &d) : depth(d) { ++depth; }
    ~QuietScope() { --depth; }
};

} // namespace

PeriodSpanRanges::PeriodSpanRanges(const Controls &controls, Options options, QObject *parent)
    : QObject(parent), m_c(controls), m_options(options), m_items(controls.list)
{
    m_cascade = new PeriodCascade({m_c.tipPer, m_c.year, m_c.first, m_c.last, m_c.workingLabel, m_c.rangeLabel},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false}, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        if (m_quiet == 0)
            show();
    });
    // After the cascade's own handler, which has already listed the new exercise's periods.
    connect(m_c.year, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });
    for (QComboBox *c : {m_c.first, m_c.last})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { showDifference(); });
    connect(m_c.list, &QListWidget::itemSelectionChanged, this,
            [this] { m_c.remove->setEnabled(!m_c.list->selectedItems().isEmpty()); });
    m_c.remove->setEnabled(false);
}

void PeriodSpanRanges::load()
{
    {
        QuietScope quiet(m_quiet);
        m_cascade->load();
        m_exercise = m_cascade->exercise();
        m_cascade->selectDefaultType();
        m_span = 1;
    }
    clearList();
    show();
}

void PeriodSpanRanges::selectType(bool first)
{
    if (first) {
        if (m_c.tipPer->count() > 0)
            m_c.tipPer->setCurrentIndex(0);
    } else {
        m_cascade->selectDefaultType();
    }
}

void PeriodSpanRanges::setSpan(int span)
{
    if (span == m_span || span < 1 || span > spans() + (m_options.wholeExercise ? 1 : 0))
        return;
    m_span = span;
    clearList();
    {
        QuietScope quiet(m_quiet);
        if (m_options.spanSelectsDefaultType || m_c.tipPer->currentIndex() < 0)
            selectType(!m_options.spanSelectsDefaultType);
    }
    show();
}

void PeriodSpanRanges::yearChanged()
{
    const int year = m_c.year->currentText().toInt();
    if (year == m_exercise || m_quiet > 0)
        return;
    {
        QuietScope quiet(m_quiet);
        m_exercise = year;
        clearList();
        selectType(m_options.exerciseSelectsFirstType);
        m_span = 1;
        Q_EMIT exerciseChanged();
    }
    show();
}

void PeriodSpanRanges::clearList()
{
    m_items.clear();
    m_c.remove->setEnabled(false);
    Q_EMIT rangesChanged();
}

PeriodSpanRanges::SpanPeriods PeriodSpanRanges::spanPeriods(int span) const
{
    if (m_options.wholeExercise && span == spans() + 1 && !m_spanTable.isEmpty())
        return {m_spanTable.first().first, m_spanTable.last().last};
    return span >= 1 && span <= m_spanTable.size() ? m_spanTable[span - 1] : SpanPeriods{};
}

void PeriodSpanRanges::loadSpans(qint32 typeId)
{
    HourglassScope busy;
    m_spanTable = QList<SpanPeriods>(spans());
    const bool month = m_options.kind == Kind::Month;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT numeroperiodo,") + (month ? QStringLiteral("iniciomes,finmes") : QStringLiteral("ciniciobimestreimss,cfinbimestreimss"))
        + QStringLiteral(",mes FROM dbo.nom10002 WHERE idtipoperiodo=") + QString::number(typeId)
        + QStringLiteral(" And ejercicio=") + QString::number(m_exercise) + QStringLiteral(" ORDER BY numeroperiodo"));
    // The n-th flagged start opens span n, whatever its dates. Starts beyond the
    // table's spans are left out rather than written past it.
    int counter = 0;
    bool open = false;
    struct Row { int number; int mes; };
    QList<Row> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int number = int(rs.Fields(0).toInt());
        rows.append({number, int(rs.Fields(3).toInt())});
        if (rs.Fields(1).toBool()) {
            ++counter;
            open = true;
            if (counter <= spans())
                m_spanTable[counter - 1].first = number;
        }
        // A month closes at its first end; a bimester's later end wins.
        if (rs.Fields(2).toBool() && counter >= 1 && (open || !month)) {
            if (counter <= spans())
                m_spanTable[counter - 1].last = number;
            open = false;
        }
    }
    rs.Close();
    if (counter > 0)
        return;
    const int months = month ? 1 : 2;
    for (const Row &r : rows) {
        if (r.mes < 1 || r.mes > 12)
            continue;
        SpanPeriods &s = m_spanTable[(r.mes - 1) / months];
        if (s.first == 0 && s.last == 0)
            s.first = r.number;
        s.last = r.number;
    }
}

void PeriodSpanRanges::show()
{
    const bool real = m_cascade->hasType() && m_cascade->realPeriods();
    if (m_cascade->hasType())
        loadSpans(m_cascade->periodTypeId());
    else
        m_spanTable = QList<SpanPeriods>(spans());
    m_c.first->setEnabled(real);
    m_c.last->setEnabled(real);
    m_c.add->setEnabled(real);
    const SpanPeriods s = spanPeriods(m_span);
    {
        const QSignalBlocker b0(m_c.first), b1(m_c.last);
        const int p0 = m_c.first->findText(QString::number(s.first));
        const int p1 = m_c.last->findText(QString::number(s.last));
        m_c.first->setCurrentIndex(s.first != 0 && p0 >= 0 ? p0 : 0);
        m_c.last->setCurrentIndex(s.last != 0 && p1 >= 0 ? p1 : 0);
    }
    m_c.spanFirst->setText(QString::number(s.first));
    m_c.spanLast->setText(QString::number(s.last));
    QDate start, end;
    if (m_cascade->hasType())
        GetPeriodDates(m_cascade->periodTypeId(), s.first, s.last, start, end, m_exercise);
    m_c.spanStart->setText(s.first != 0 ? dateText(start) : QString());
    m_c.spanEnd->setText(s.last != 0 ? dateText(end) : QString());
    m_c.difFirst->clear();
    m_c.difLast->clear();
}

QString PeriodSpanRanges::signedDifference(int difference)
{
    if (difference == 0)
        return QStringLiteral(" ");
    return (difference > 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(qAbs(difference));
}

void PeriodSpanRanges::showDifference()
{
    if (m_c.first->currentIndex() < 0 || m_c.last->currentIndex() < 0)
        return;
    const SpanPeriods s = spanPeriods(m_span);
    m_c.difFirst->setText(signedDifference(m_cascade->firstPeriod() - s.first));
    m_c.difLast->setText(signedDifference(m_cascade->lastPeriod() - s.last));
}

PeriodSpanRanges::Range PeriodSpanRanges::rangeItem(qint32 typeId, const QString &typeName, int first, int last,
                                                    const QDate &start, const QDate &end)
{
    Range r{typeId, first, last, {}, {}};
    QString body = typeName.trimmed() + QStringLiteral(" (") + QString::number(first) + QStringLiteral(", ") + dateText(start);
    if (last > first)
        body += QStringLiteral("  al  ") + QString::number(last) + QStringLiteral(", ") + dateText(end);
    r.title = body + QStringLiteral(") ");
    r.text = body + QStringLiteral(")  ") + spanThreeDigits(first) + QLatin1Char('_') + spanThreeDigits(last);
    return r;
}

void PeriodSpanRanges::addRange()
{
    if (!m_cascade->hasType() || !m_cascade->realPeriods())
        return;
    // Text typed but not yet checked (the focus never left the box) is checked now.
    for (int i = 0; i < 2; ++i) {
        QComboBox *box = i == 0 ? m_c.first : m_c.last;
        if (box->currentText() != box->itemText(box->currentIndex()) && !m_cascade->check()->validate(i))
            return;
    }
    const int first = m_cascade->firstPeriod();
    const int last = m_cascade->lastPeriod();
    // A span flagged as started but never ended proposes its start and the exercise's
    // first period: such a reversed range would select nothing.
    if (first > last) {
        MsgBox(QStringLiteral("Periodo Final  ") + QString::number(last) + QStringLiteral("  es Menor al Inicial  ")
                   + QString::number(first),
               vbOKOnly | vbExclamation, QStringLiteral("Periodo Incorrecto"));
        return;
    }
    const qint32 typeId = m_cascade->periodTypeId();
    QDate start, end;
    GetPeriodDates(typeId, first, last, start, end, m_exercise);
    const Range r = rangeItem(typeId, m_cascade->periodTypeName(), first, last, start, end);
    m_items.put({.key = r.typeId, .typeId = r.typeId, .first = r.first, .last = r.last, .text = r.text, .title = r.title});
    m_c.remove->setEnabled(!m_c.list->selectedItems().isEmpty());
    Q_EMIT rangesChanged();
}

void PeriodSpanRanges::removeRange()
{
    const QList<QListWidgetItem *> selected = m_c.list->selectedItems();
    if (m_items.remove(selected.isEmpty() ? nullptr : selected.first()))
        Q_EMIT rangesChanged();
    m_c.remove->setEnabled(!m_c.list->selectedItems().isEmpty());
}

QList<PeriodSpanRanges::Range> PeriodSpanRanges::ranges() const
{
    QList<Range> out;
    for (const PeriodRangeItems::Entry &e : m_items.entries())
        out.append({e.typeId, e.first, e.last, e.text, e.title});
    return out;
}
