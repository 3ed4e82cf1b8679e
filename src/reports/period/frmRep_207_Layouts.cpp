// The register's column layouts: the stored layouts, their perception and deduction
// columns and the concepts each column adds up, edited in place and written at once.

#include "frmRep_207.h"

#include "FailureText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ShellDialogs.h"
#include "WindowBuilding.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace windowbuilding;

namespace {

QString layoutItemText(int number, const QString &name)
{
    return QStringLiteral("%1  ").arg(number, 4, 10, QLatin1Char('0')) + name;
}

QString columnItemText(int number, QChar type, const QString &title)
{
    return QStringLiteral("%1  ").arg(number, 3, 10, QLatin1Char('0')) + type + QStringLiteral("  ") + title;
}

int itemNumber(const QListWidgetItem *item) { return item ? item->data(Qt::UserRole).toInt() : 0; }

// Character 6 of a column item or of lblColumnaSel: its type.
QChar columnType(const QString &text) { return text.size() > 5 ? text.at(5) : QChar(u' '); }

QString editorTitle() { return QStringLiteral("Lista de Raya"); }

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *b = make<QPushButton>(parent, name, place);
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

// The number of the chosen layout or column: shown, never typed.
QLineEdit *numberBox(QWidget *parent, const QString &name, const QRect &place)
{
    auto *box = make<QLineEdit>(parent, name, place);
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("background-color: #FFFFC0"));
    return box;
}

} // namespace

void frmRep_207::buildLayoutFrame()
{
    fraRepsLR = make<QGroupBox>(this, QStringLiteral("fraRepsLR"), tw(8640, 60, 6240, 7620));
    fraRepsLR->setTitle(QStringLiteral(" Reportes "));
    QWidget *f = fraRepsLR;
    lstRepsLR = make<QListWidget>(f, QStringLiteral("lstRepsLR"), tw(120, 250, 3000, 2000));
    txtNumRepLR = numberBox(f, QStringLiteral("txtNumRepLR"), tw(3240, 250, 800, 300));
    txtDscRepLR = make<QLineEdit>(f, QStringLiteral("txtDscRepLR"), tw(3240, 620, 2880, 300));
    txtDscRepLR->setMaxLength(40);
    cmdUpdateRepLR = button(f, QStringLiteral("cmdUpdateRepLR"), QStringLiteral("Grabar"),
                            QStringLiteral("Agregar o renombrar el reporte"), tw(3240, 1000, 1400, 360));
    cmdDelRepLR = button(f, QStringLiteral("cmdDelRepLR"), QStringLiteral("Eliminar"), QStringLiteral("Eliminar el reporte elegido"),
                         tw(4720, 1000, 1400, 360));

    fraColumnas = make<QGroupBox>(f, QStringLiteral("fraColumnas"), tw(120, 2350, 6000, 5150));
    fraColumnas->hide();
    QWidget *c = fraColumnas;
    lblRepLRSel = label(c, QStringLiteral("lblRepLRSel"), QString(), tw(120, 200, 5760, 280));
    QFont bold = lblRepLRSel->font();
    bold.setBold(true);
    lblRepLRSel->setFont(bold);
    lstColumnas = make<QListWidget>(c, QStringLiteral("lstColumnas"), tw(120, 520, 2900, 1880));
    lblColumnas = label(c, QStringLiteral("lblColumnas"), QStringLiteral("Columnas <>"), tw(3100, 520, 2780, 250));
    const QStringList types = {QStringLiteral("Perceps"), QStringLiteral("Deducs")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(c, QString(), tw(3100 + i * 1400, 820, 1350, 300));
        o->setText(types[i]);
        optPD.add(o);
    }
    txtNumColumna = numberBox(c, QStringLiteral("txtNumColumna"), tw(3100, 1200, 650, 300));
    txtDscColumna = make<QLineEdit>(c, QStringLiteral("txtDscColumna"), tw(3800, 1200, 2080, 300));
    txtDscColumna->setMaxLength(40);
    txtDscColumna->setToolTip(QStringLiteral("Teclear asterisco ' * ' para columnas sin nombre"));
    cmdUpdateColumna = button(c, QStringLiteral("cmdUpdateColumna"), QStringLiteral("Grabar"),
                              QStringLiteral("Agregar o renombrar la columna"), tw(3100, 1600, 1350, 360));
    cmdDelColumna = button(c, QStringLiteral("cmdDelColumna"), QStringLiteral("Eliminar"),
                           QStringLiteral("Eliminar la columna elegida"), tw(4530, 1600, 1350, 360));
    lblColumnaSel = label(c, QStringLiteral("lblColumnaSel"), QString(), tw(120, 2450, 5760, 250));
    lblNumConceps = label(c, QStringLiteral("lblNumConceps"), QString(), tw(120, 2720, 5760, 250));
    const QStringList captions = {QStringLiteral("Percepciones <>"), QStringLiteral("Deducciones <>")};
    for (int k = 0; k < 2; ++k) {
        auto *l = label(c, QString(), captions[k], tw(120, 3000, 5760, 250));
        l->hide();
        lblPD.add(l);
        auto *list = make<QListWidget>(c, QString(), tw(120, 3270, 5760, 1780));
        list->hide();
        lstPD.add(list);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::itemChanged, this, [this, k](QListWidgetItem *item) { lstPD_ItemCheck(k, item); });
        connect(list, &QListWidget::itemClicked, this, [this, k] { lstPD_Click(k); });
    }

    // The release of a double click comes after the name box took the list's choice away.
    connect(lstRepsLR, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item == lstRepsLR->currentItem() && item->isSelected())
            SelectLayout(lstRepsLR->currentRow());
    });
    connect(lstRepsLR, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { lstRepsLR_DblClick(item); });
    connect(txtDscRepLR, &QLineEdit::textChanged, this, [this] { EnableEditorButtons(); });
    InstallKeyAsciiFilter(txtDscRepLR, [](int &key) {
        if (key == 13) {
            SendTabKey();
            key = 0;
        } else if (key >= 'a' && key <= 'z') {
            key -= 'a' - 'A';
        }
    });
    InstallKeyAsciiFilter(txtDscColumna, [](int &key) {
        if (key == 13) {
            SendTabKey();
            key = 0;
        }
    });
    txtDscRepLR->installEventFilter(this);
    txtDscColumna->installEventFilter(this);
    connect(cmdUpdateRepLR, &QPushButton::clicked, this, [this] { cmdUpdateRepLR_Click(); });
    connect(cmdDelRepLR, &QPushButton::clicked, this, [this] { cmdDelRepLR_Click(); });
    connect(lstColumnas, &QListWidget::currentRowChanged, this, [this](int row) { SelectColumn(row); });
    connect(lstColumnas, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { lstColumnas_DblClick(item); });
    connect(txtDscColumna, &QLineEdit::textChanged, this, [this] { EnableEditorButtons(); });
    connect(txtNumColumna, &QLineEdit::textChanged, this, [this] {
        // While a column is renamed its type cannot change.
        const bool empty = txtNumColumna->text().trimmed().isEmpty();
        for (QRadioButton *o : optPD) {
            o->setEnabled(empty);
            o->setVisible(empty || o->isChecked());
        }
    });
    connect(cmdUpdateColumna, &QPushButton::clicked, this, [this] { cmdUpdateColumna_Click(); });
    connect(cmdDelColumna, &QPushButton::clicked, this, [this] { cmdDelColumna_Click(); });
}

bool frmRep_207::EditorStatement(const std::function<void()> &statement)
{
    try {
        HourglassScope busy;
        statement();
        return true;
    } catch (const std::exception &e) {
        MsgBox(QStringLiteral("No se pudo actualizar la tabla de reportes:\r\n\r\n") + RunFailureText(e),
               vbOKOnly | vbExclamation, editorTitle());
        return false;
    }
}

void frmRep_207::EnableEditorButtons()
{
    cmdUpdateRepLR->setEnabled(!txtDscRepLR->text().trimmed().isEmpty());
    cmdUpdateColumna->setEnabled(!txtDscColumna->text().trimmed().isEmpty());
    cmdDelRepLR->setEnabled(lstRepsLR->currentRow() >= 0 && lstRepsLR->currentItem()->isSelected());
    cmdDelColumna->setEnabled(lstColumnas->currentRow() >= 0);
}

void frmRep_207::FillConceptLists()
{
    HourglassScope busy;
    for (QListWidget *list : lstPD) {
        const QSignalBlocker blocker(list);
        list->clear();
    }
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(idconcepto,0) as idconcepto,tipoconcepto,ISNULL(numeroconcepto,0) as numeroconcepto,"
                       "ISNULL(descripcion,'') as descripcion FROM dbo.nom10004 WHERE tipoconcepto IN ('P','D')"
                       " ORDER BY tipoconcepto,numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const int p = QStringLiteral("PD").indexOf(rs.Fields(1).text().trimmed().left(1)) + 1;
        const qint64 number = rs.Fields(2).toInt();
        // The lists and the key lists keep four digits of a concept number.
        if (rs.Fields(0).toInt() <= 0 || number < 1 || number > 9999 || p < 1)
            continue;
        auto *item = new QListWidgetItem(QString::number(number).leftJustified(4, QLatin1Char(' '), true) + QLatin1Char(' ')
                                         + rs.Fields(3).text().trimmed());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        const QSignalBlocker blocker(lstPD[p - 1]);
        lstPD[p - 1]->addItem(item);
    }
    for (int k = 0; k < 2; ++k) {
        UpdateConceptCountCaption(k);
        lstPD[k]->setCurrentRow(-1);
    }
}

void frmRep_207::ListLayouts()
{
    const QList<reglayout::Entry> layouts = reglayout::ReadLayouts();
    const QSignalBlocker blocker(lstRepsLR);
    lstRepsLR->clear();
    for (const reglayout::Entry &e : layouts) {
        auto *item = new QListWidgetItem(layoutItemText(e.number, e.text), lstRepsLR);
        item->setData(Qt::UserRole, e.number);
    }
    lstRepsLR->setCurrentRow(-1);
}

void frmRep_207::ListColumns(int layout)
{
    QList<reglayout::Entry> columns;
    if (!EditorStatement([&] { columns = reglayout::ReadLayoutColumns(layout); }))
        return;
    const QSignalBlocker blocker(lstColumnas);
    lstColumnas->clear();
    for (const reglayout::Entry &e : columns) {
        auto *item = new QListWidgetItem(columnItemText(e.number, e.type, e.text), lstColumnas);
        item->setData(Qt::UserRole, e.number);
    }
    lstColumnas->setCurrentRow(-1);
}

int frmRep_207::chosenLayout() const { return lblRepLRSel->text().left(4).toInt(); }

void frmRep_207::SelectLayout(int index)
{
    QListWidgetItem *item = index >= 0 ? lstRepsLR->item(index) : nullptr;
    if (!item) {
        const QSignalBlocker blocker(lstColumnas);
        lstColumnas->clear();
    } else {
        txtNumRepLR->clear();
        txtDscRepLR->clear();
        ListColumns(itemNumber(item));
    }
    lblRepLRSel->setText(item ? item->text() : QString());
    fraColumnas->setVisible(!lblRepLRSel->text().trimmed().isEmpty());
    EnableReportButton();
    txtNumColumna->clear();
    txtDscColumna->clear();
    UpdateColumnCountCaption();
    SelectColumn(-1);
    EnableEditorButtons();
}

void frmRep_207::SelectColumn(int index)
{
    for (int k = 0; k < 2; ++k) {
        lblPD[k]->hide();
        lstPD[k]->hide();
    }
    QListWidgetItem *item = index >= 0 ? lstColumnas->item(index) : nullptr;
    QString working;
    if (item) {
        txtNumColumna->clear();
        txtDscColumna->clear();
        const QChar type = columnType(item->text());
        QString keys;
        EditorStatement([&] { keys = reglayout::ReadColumnConcepts(chosenLayout(), itemNumber(item), type); });
        const int k = type == QLatin1Char('P') ? 0 : 1;
        QListWidget *list = lstPD[k];
        {
            const QSignalBlocker blocker(list);
            const QList<int> numbers = reglayout::ConceptNumbers(keys);
            QStringList checked;
            for (int i = 0; i < list->count(); ++i) {
                const int number = list->item(i)->text().left(4).trimmed().toInt();
                const bool on = numbers.contains(number);
                list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                if (on)
                    checked << QString::number(number);
            }
            working = checked.join(QLatin1Char(','));
            list->setCurrentRow(-1);
            list->clearSelection();
        }
        UpdateConceptCountCaption(k);
        list->show();
        lblPD[k]->show();
    }
    lblColumnaSel->setText(item ? item->text() : QString());
    lblNumConceps->setText(working);
    EnableEditorButtons();
}

void frmRep_207::UpdateConceptCountCaption(int index)
{
    int checked = 0;
    for (int i = 0; i < lstPD[index]->count(); ++i)
        if (lstPD[index]->item(i)->checkState() == Qt::Checked)
            ++checked;
    QString caption = lblPD[index]->text();
    caption = caption.left(caption.indexOf(QLatin1Char('<')) + 1);
    lblPD[index]->setText(caption + QString::number(checked) + QLatin1Char('>'));
}

void frmRep_207::UpdateColumnCountCaption()
{
    lblColumnas->setText(QStringLiteral("Columnas <") + QString::number(lstColumnas->count()) + QLatin1Char('>'));
}

void frmRep_207::lstPD_ItemCheck(int index, QListWidgetItem *item)
{
    mCheckHandled = true;
    if (!item)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    const QString key = QString::number(item->text().left(4).trimmed().toInt());
    QStringList working = lblNumConceps->text().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (checked && !working.contains(key) && working.size() >= reglayout::kMaxConcepts) {
        // CadeConceps holds 60 concepts; a 61st would not be stored.
        {
            const QSignalBlocker blocker(lstPD[index]);
            item->setCheckState(Qt::Unchecked);
        }
        MsgBox(QStringLiteral("Una columna admite como máximo ") + QString::number(reglayout::kMaxConcepts)
                   + QStringLiteral(" conceptos."),
               vbOKOnly | vbExclamation, editorTitle());
        return;
    }
    UpdateConceptCountCaption(index);
    if (checked) {
        if (!working.contains(key))
            working << key;
    } else {
        working.removeOne(key);
    }
    lblNumConceps->setText(working.join(QLatin1Char(',')));
}

void frmRep_207::lstPD_Click(int index)
{
    // A click on an item's text toggles it as a click on its box does.
    QListWidgetItem *item = lstPD[index]->currentItem();
    if (!mCheckHandled && item)
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    mCheckHandled = false;
}

void frmRep_207::WriteCheckedConcepts()
{
    if (lblColumnaSel->text().isEmpty() || chosenLayout() <= 0)
        return;
    const QString keys = reglayout::BuildConceptKeyList(lblNumConceps->text());
    const int column = lblColumnaSel->text().left(3).toInt();
    const QChar type = columnType(lblColumnaSel->text());
    EditorStatement([&] { reglayout::WriteColumnConcepts(chosenLayout(), column, type, keys); });
}

void frmRep_207::lstRepsLR_DblClick(QListWidgetItem *item)
{
    if (!item)
        return;
    txtNumRepLR->setText(item->text().left(4));
    txtDscRepLR->setText(item->text().mid(6).trimmed());
    txtDscRepLR->setFocus();
}

void frmRep_207::cmdUpdateRepLR_Click()
{
    int number = txtNumRepLR->text().trimmed().toInt();
    const QString name = txtDscRepLR->text().trimmed();
    if (name.isEmpty())
        return;
    const bool added = number == 0;
    if (EditorStatement([&] {
            if (added)
                number = reglayout::AddLayout(name);
            else
                reglayout::RenameLayout(number, name);
        })) {
        // The list is read back: it then also shows what other windows stored meanwhile.
        EditorStatement([this] { ListLayouts(); });
        // The chosen layout's label prints on the sheet: it follows a rename.
        if (!added && chosenLayout() == number)
            lblRepLRSel->setText(layoutItemText(number, name));
    }
    txtNumRepLR->clear();
    txtDscRepLR->clear();
    EnableEditorButtons();
    txtDscRepLR->setFocus();
}

void frmRep_207::cmdDelRepLR_Click()
{
    QListWidgetItem *item = lstRepsLR->currentItem();
    if (item && item->isSelected()) {
        const int number = itemNumber(item);
        if (MsgBox(QStringLiteral("¿ Desea Eliminar el Reporte  ") + item->text() + QStringLiteral("  y sus Columnas ?"),
                   vbYesNo | vbQuestion, editorTitle())
            != vbYes)
            return;
        if (EditorStatement([number] { reglayout::DeleteLayout(number); })) {
            const QSignalBlocker blocker(lstRepsLR);
            delete lstRepsLR->takeItem(lstRepsLR->row(item));
            lstRepsLR->setCurrentRow(-1);
        }
    }
    txtNumRepLR->clear();
    txtDscRepLR->clear();
    SelectLayout(-1);
    txtDscRepLR->setFocus();
}

void frmRep_207::lstColumnas_DblClick(QListWidgetItem *item)
{
    if (!item)
        return;
    optPD[columnType(item->text()) == QLatin1Char('D') ? 1 : 0]->setChecked(true);
    txtNumColumna->setText(item->text().left(3));
    txtDscColumna->setText(item->text().mid(8));
    txtDscColumna->setFocus();
}

void frmRep_207::cmdUpdateColumna_Click()
{
    const int layout = chosenLayout();
    const QChar type = optPD[0]->isChecked() ? QLatin1Char('P') : QLatin1Char('D');
    int column = txtNumColumna->text().trimmed().toInt();
    const QString title = txtDscColumna->text().trimmed();
    if (layout <= 0 || title.isEmpty())
        return;
    if (EditorStatement([&] {
            if (column == 0)
                column = reglayout::AddColumn(layout, type, title);
            else
                reglayout::RenameColumn(layout, column, type, title);
        }))
        ListColumns(layout);
    ColumnEditDone();
}

// After a column was written or deleted: the boxes empty for the next one.
void frmRep_207::ColumnEditDone()
{
    EnableReportButton();
    UpdateColumnCountCaption();
    txtNumColumna->clear();
    txtDscColumna->clear();
    EnableEditorButtons();
    txtDscColumna->setFocus();
}

void frmRep_207::cmdDelColumna_Click()
{
    QListWidgetItem *item = lstColumnas->currentItem();
    if (item) {
        const int layout = chosenLayout();
        const int column = itemNumber(item);
        const QChar type = columnType(item->text());
        if (MsgBox(QStringLiteral("¿ Desea Eliminar la Columna  ") + item->text() + QStringLiteral(" ?"), vbYesNo | vbQuestion,
                   editorTitle())
            != vbYes)
            return;
        if (EditorStatement([&] { reglayout::DeleteColumn(layout, column, type); })) {
            const QSignalBlocker blocker(lstColumnas);
            delete lstColumnas->takeItem(lstColumnas->row(item));
            lstColumnas->setCurrentRow(-1);
        }
    }
    SelectColumn(lstColumnas->currentRow());
    ColumnEditDone();
}

bool frmRep_207::CheckDuplicateConcept()
{
    QList<reglayout::Column> columns;
    if (!EditorStatement([&] { columns = reglayout::ReadColumns(chosenLayout()); }))
        return true;
    const reglayout::Duplicate d = reglayout::FindDuplicateConcept(columns);
    if (d.found)
        ShowLogWindow(this, reglayout::DuplicateMessage(d), QStringLiteral("Concepto DUPLICADO"));
    return d.found;
}
