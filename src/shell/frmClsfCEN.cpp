#include "frmClsfCEN.h"

#include "FailureText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "ShellPictures.h"
#include "SqlText.h"
#include "Transaction.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr int kValueRole = Qt::UserRole;
const QString kSchema = QStringLiteral("qzt");
const QString kTable = QStringLiteral("ClasifCEN");
const QString kDscColumn = QStringLiteral("DscCampExtN");

void upperCaseKeys(int &key)
{
    if (key == 13) {
        SendTabKey();
        key = 0;
    } else if (key >= 'a' && key <= 'z') {
        key -= 'a' - 'A';
    }
}

void digitKeys(int &key)
{
    if (key == 13) {
        SendTabKey();
        key = 0;
    } else if (key != 8 && (key < '0' || key > '9')) {
        key = 0;
    }
}

// A control of the dialog under its name and at its place.
template<class T>
T *placed(T *control, const QString &name, const QRect &geometry)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

QLabel *label(const QString &text, QWidget *parent, const QString &name, const QRect &geometry)
{
    return placed(new QLabel(text, parent), name, geometry);
}

} // namespace

frmClsfCEN::frmClsfCEN(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmClsfCEN"));
    setFixedSize(TwipsSize(7200, 6600));

    lblClsfCEN = label(QStringLiteral("Clasificación Campos Extra (Numéricos y Texto)"), this,
                       QStringLiteral("lblClsfCEN"), TwipsRectPx(120, 120, 6960, 330));
    QFont bold = lblClsfCEN->font();
    bold.setBold(true);
    lblClsfCEN->setFont(bold);
    lblClsfCEN->setAlignment(Qt::AlignCenter);

    const QString kinds[] = {QStringLiteral("Numérico"), QStringLiteral("Texto")};
    for (int i = 0; i < 2; ++i) {
        auto *opt = new QRadioButton(kinds[i], this);
        optNumText.add(opt);
        opt->setGeometry(TwipsRectPx(240 + i * 1500, 600, 1400, 300));
        connect(opt, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optNumText_Click();
        });
    }

    lblNumero = label(QStringLiteral("Número"), this, QStringLiteral("lblNumero"), TwipsRectPx(240, 1020, 900, 270));
    cboNumCEN = placed(new QComboBox(this), QStringLiteral("cboNumCEN"), TwipsRectPx(240, 1290, 900, 330));
    connect(cboNumCEN, &QComboBox::currentIndexChanged, this, [this] { cboNumCEN_Click(); });
    cboNumCET = placed(new QComboBox(this), QStringLiteral("cboNumCET"), TwipsRectPx(240, 1290, 900, 330));
    cboNumCET->hide();
    connect(cboNumCET, &QComboBox::currentIndexChanged, this, [this] { cboNumCET_Click(); });

    lblDscCE = label(QStringLiteral("Descripción"), this, QStringLiteral("lblDscCE"), TwipsRectPx(1320, 1020, 4000, 270));
    txtDscCE = placed(new QLineEdit(this), QStringLiteral("txtDscCE"), TwipsRectPx(1320, 1290, 5640, 330));
    txtDscCE->setMaxLength(30);
    InstallKeyAsciiFilter(txtDscCE, upperCaseKeys);
    txtDscCE->installEventFilter(this);

    fraClsfCEN = placed(new QGroupBox(this), QStringLiteral("fraClsfCEN"), TwipsRectPx(120, 1800, 6960, 3900));
    lblValCEN = label(QStringLiteral("Valor"), fraClsfCEN, QStringLiteral("lblValCEN"), TwipsRectPx(120, 180, 900, 270));
    // The value and its description: typed keys filtered, every change re-checks "Guardar".
    const auto valueBox = [this](const QString &name, const QRect &place, int maxLength, void (*keys)(int &)) {
        auto *box = placed(new QLineEdit(fraClsfCEN), name, place);
        box->setMaxLength(maxLength);
        InstallKeyAsciiFilter(box, keys);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] { EnableUpdateButton(); });
        return box;
    };
    txtValCEN = valueBox(QStringLiteral("txtValCEN"), TwipsRectPx(120, 450, 900, 330), 6, digitKeys);
    lblDscValCEN = label(QStringLiteral("Descripción"), fraClsfCEN, QStringLiteral("lblDscValCEN"),
                         TwipsRectPx(1140, 180, 4000, 270));
    txtDscValCEN = valueBox(QStringLiteral("txtDscValCEN"), TwipsRectPx(1140, 450, 4560, 330), 80, upperCaseKeys);

    // "Guardar" and "Eliminar": pictures beside the boxes, enabled once there is something to do.
    const auto valueButton = [this](const QString &name, const QPixmap &picture, const QString &tip, int left,
                                    void (frmClsfCEN::*click)()) {
        auto *button = placed(new QPushButton(fraClsfCEN), name, TwipsRectPx(left, 420, 480, 390));
        button->setIcon(QIcon(picture));
        button->setToolTip(tip);
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, this, click);
        return button;
    };
    cmdUpdateDscVal = valueButton(QStringLiteral("cmdUpdateDscVal"), SaveValuePicture(), QStringLiteral("Guardar"), 5820,
                                  &frmClsfCEN::cmdUpdateDscVal_Click);
    cmdDelDscVal = valueButton(QStringLiteral("cmdDelDscVal"), DeleteValuePicture(), QStringLiteral("Eliminar"), 6360,
                               &frmClsfCEN::cmdDelDscVal_Click);

    lstClsfCEN = placed(new QListWidget(fraClsfCEN), QStringLiteral("lstClsfCEN"), TwipsRectPx(120, 900, 6720, 2880));
    lstClsfCEN->setFont(FixedPitchFont(9));
    QPalette pal = lstClsfCEN->palette();
    pal.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    lstClsfCEN->setPalette(pal);
    connect(lstClsfCEN, &QListWidget::itemSelectionChanged, this, [this] { EnableDeleteButton(); });
    connect(lstClsfCEN, &QListWidget::itemDoubleClicked, this, [this] { lstClsfCEN_DblClick(); });

    cmdExitClsfCEN = placed(new QPushButton(QStringLiteral("Salir"), this), QStringLiteral("cmdExitClsfCEN"),
                            TwipsRectPx(5880, 5880, 1200, 450));
    SetCancel(cmdExitClsfCEN, true);
    connect(cmdExitClsfCEN, &QPushButton::clicked, this, [this] { cmdExitClsfCEN_Click(); });

    fraCompany = placed(new QFrame(this), QStringLiteral("fraCompany"), TwipsRectPx(120, 5820, 5640, 570));
    fraCompany->setFrameShape(QFrame::StyledPanel);
    lblCompany = label(QString(), fraCompany, QStringLiteral("lblCompany"), TwipsRectPx(120, 120, 5400, 330));
    lblCompany->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold"));

    // Load
    lblCompany->setText(gCompanyName);
    try {
        EnsureClasifCENTable();
    } catch (const sql::Error &e) {
        MsgBox(RunFailureText(e), vbCritical | vbOKOnly);
    }
    updateEditing();
}

frmClsfCEN::~frmClsfCEN() = default;

void frmClsfCEN::EnsureClasifCENTable()
{
    HourglassScope hourglass;
    if (TableExists(kSchema, kTable)) {
        const qint16 length = GetColumnLength(kSchema, kTable, kDscColumn);
        if (length >= 1 && length != 80)
            gCnn.Execute(QStringLiteral("ALTER TABLE ") + kSchema + QLatin1Char('.') + kTable
                         + QStringLiteral(" ALTER COLUMN ") + kDscColumn + QStringLiteral(" VARCHAR(80) NOT NULL"));
        return;
    }
    if (!SchemaExists(kSchema))
        gCnn.Execute(QStringLiteral("CREATE SCHEMA ") + kSchema);
    // One row per field and value: the key makes a second one impossible.
    gCnn.Execute(QStringLiteral("CREATE TABLE ") + kSchema + QLatin1Char('.') + kTable
                 + QStringLiteral(" (NumCampExtN TINYINT NOT NULL,ValCampExtN INT NOT NULL,") + kDscColumn
                 + QStringLiteral(" VARCHAR(80) NOT NULL,PRIMARY KEY (NumCampExtN,ValCampExtN))"));
}

QString frmClsfCEN::ListItemText(qint64 value, const QString &description)
{
    return (QString(6, QLatin1Char(' ')) + QString::number(value)).right(6) + QStringLiteral("  ") + description;
}

bool frmClsfCEN::textChosen() const
{
    return optNumText[1]->isChecked();
}

int frmClsfCEN::chosenField() const
{
    return textChosen() ? cboNumCET->currentIndex() : cboNumCEN->currentIndex();
}

qint64 frmClsfCEN::typedValue() const
{
    return txtValCEN->text().trimmed().toLongLong();
}

void frmClsfCEN::updateEditing()
{
    // Nothing can be named or classified until a field is chosen.
    const bool field = chosenField() >= 0;
    txtDscCE->setEnabled(field);
    txtValCEN->setEnabled(field && !textChosen());
    txtDscValCEN->setEnabled(field && !textChosen());
    lstClsfCEN->setEnabled(field && !textChosen());
    EnableUpdateButton();
    EnableDeleteButton();
}

void frmClsfCEN::ClasifCENCommand(int command, qint64 value, QString &description, bool textField)
{
    const int index = textField ? cboNumCET->currentIndex() : cboNumCEN->currentIndex();
    if (index < 0)
        return;
    HourglassScope hourglass;
    const int field = textField ? index + 11 : index + 1;
    if (!textField) {
        if (value == -99)
            value = typedValue();
        if (description.isEmpty())
            description = txtDscValCEN->text().trimmed();
    }
    const QString key = QStringLiteral(" WHERE NumCampExtN=") + QString::number(field)
                        + QStringLiteral(" And ValCampExtN=") + QString::number(value);
    const QString insert = QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES(")
                           + QString::number(field) + QLatin1Char(',') + QString::number(value) + QLatin1Char(',')
                           + sql::quoteText(description) + QLatin1Char(')');
    const QString update = QStringLiteral("UPDATE qzt.ClasifCEN SET DscCampExtN=") + sql::quoteText(description) + key;
    try {
        switch (command) {
        case List: {
            lstClsfCEN->clear();
            sql::Recordset rs = gCnn.OpenRecordset(
                QStringLiteral("SELECT ValCampExtN,DscCampExtN FROM qzt.ClasifCEN WHERE NumCampExtN=")
                + QString::number(field) + QStringLiteral(" And ValCampExtN>0 ORDER BY ValCampExtN,DscCampExtN"));
            for (; !rs.Eof(); rs.MoveNext()) {
                const qint64 v = rs.Fields(0).toInt();
                const QString d = rs.Fields(1).text();
                if (d.isEmpty() || v <= 0)
                    continue;
                auto *item = new QListWidgetItem(ListItemText(v, d), lstClsfCEN);
                item->setData(kValueRole, v);
            }
            rs.Close();
            break;
        }
        case Insert:
            gCnn.Execute(insert);
            break;
        case Update:
            gCnn.Execute(update);
            break;
        case Delete:
            gCnn.Execute(QStringLiteral("DELETE FROM qzt.ClasifCEN") + key);
            break;
        case Upsert: {
            // Counted and written in one transaction, the count read locked: two clerks saving the
            // same value at once would otherwise both find it missing and store it twice.
            Transaction transaction;
            sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN") + kLockedRead + key);
            const qint64 count = rs.Eof() ? 0 : rs.Fields(0).toInt();
            rs.Close();
            // Rows left twice by another program are all updated rather than joined by a third.
            gCnn.Execute(count >= 1 ? update : insert);
            transaction.commit();
            break;
        }
        default: break;
        }
    } catch (const sql::Error &e) {
        MsgBox(RunFailureText(e), vbCritical | vbOKOnly);
    }
}

void frmClsfCEN::firstActivate()
{
    PlaceForm(gPosClsfCEN, this, true, false);
    m_nameChanged = false;
    try {
        const QSignalBlocker quietNum(cboNumCEN);
        const QSignalBlocker quietText(cboNumCET);
        FillCENCombo(cboNumCEN, m_numNames, cboNumCET, &m_textNames);
    } catch (const sql::Error &e) {
        MsgBox(RunFailureText(e), vbCritical | vbOKOnly);
    }
    optNumText[0]->setChecked(true);
    cboNumCET->setCurrentIndex(0);
    bool ok = false;
    const int field = gRepMode.trimmed().toInt(&ok);
    cboNumCEN->setCurrentIndex(ok && field >= 0 && field < cboNumCEN->count() ? field : -1);
    updateEditing();
}

void frmClsfCEN::optNumText_Click()
{
    const bool text = textChosen();
    cboNumCET->setVisible(text);
    cboNumCEN->setVisible(!text);
    fraClsfCEN->setVisible(!text);
    const int index = chosenField();
    const QStringList &names = text ? m_textNames : m_numNames;
    txtDscCE->setText(index >= 0 ? names.value(index + 1) : QString());
    updateEditing();
}

void frmClsfCEN::cboNumCET_Click()
{
    // Shown only while text fields are chosen: the box always names the visible list's field.
    if (textChosen()) {
        const int index = cboNumCET->currentIndex();
        txtDscCE->setText(index >= 0 ? m_textNames.value(index + 1) : QString());
    }
    updateEditing();
}

void frmClsfCEN::cboNumCEN_Click()
{
    const int index = cboNumCEN->currentIndex();
    if (!textChosen())
        txtDscCE->setText(index >= 0 ? m_numNames.value(index + 1) : QString());
    QString none;
    if (index >= 0)
        ClasifCENCommand(List, 0, none, false);
    else
        lstClsfCEN->clear();
    txtValCEN->clear();
    txtDscValCEN->clear();
    updateEditing();
    if (txtValCEN->isVisible() && txtValCEN->isEnabled())
        txtValCEN->setFocus();
}

void frmClsfCEN::txtDscCE_LostFocus()
{
    const QString name = txtDscCE->text().trimmed();
    txtDscCE->setText(name);
    const bool text = textChosen();
    const int index = chosenField();
    if (index < 0)
        return;
    QStringList &names = text ? m_textNames : m_numNames;
    while (names.size() <= index + 1)
        names.append(QString());
    if (names[index + 1] == name)
        return;
    names[index + 1] = name;
    QString stored = name;
    if (name.isEmpty())
        // A cleared name goes back to the field's default name.
        ClasifCENCommand(Delete, 0, stored, text);
    else
        ClasifCENCommand(Upsert, 0, stored, text);
    m_nameChanged = true;
}

void frmClsfCEN::EnableUpdateButton()
{
    cmdUpdateDscVal->setEnabled(!textChosen() && cboNumCEN->currentIndex() >= 0 && typedValue() > 0
                                && !txtDscValCEN->text().trimmed().isEmpty());
}

void frmClsfCEN::EnableDeleteButton()
{
    cmdDelDscVal->setEnabled(!lstClsfCEN->selectedItems().isEmpty());
}

void frmClsfCEN::cmdUpdateDscVal_Click()
{
    const qint64 value = typedValue();
    QString description = txtDscValCEN->text().trimmed();
    if (value <= 0 || description.isEmpty() || cboNumCEN->currentIndex() < 0)
        return;
    int target = lstClsfCEN->count();
    bool same = false;
    for (int i = 0; i < lstClsfCEN->count(); ++i) {
        const qint64 v = lstClsfCEN->item(i)->data(kValueRole).toLongLong();
        if (v >= value) {
            target = i;
            same = v == value;
            break;
        }
    }
    if (same) {
        lstClsfCEN->item(target)->setText(ListItemText(value, description));
    } else {
        auto *item = new QListWidgetItem(ListItemText(value, description));
        item->setData(kValueRole, value);
        lstClsfCEN->insertItem(target, item);
    }
    QString fromBox;
    ClasifCENCommand(Upsert, -99, fromBox, false);
    txtValCEN->clear();
    txtDscValCEN->clear();
    txtValCEN->setFocus();
}

void frmClsfCEN::cmdDelDscVal_Click()
{
    const QList<QListWidgetItem *> selected = lstClsfCEN->selectedItems();
    if (!selected.isEmpty()) {
        QListWidgetItem *item = selected.first();
        const qint64 value = item->data(kValueRole).toLongLong();
        delete item;
        QString none = QStringLiteral(" ");
        ClasifCENCommand(Delete, value, none, false);
    }
    EnableDeleteButton();
    txtValCEN->clear();
    txtDscValCEN->clear();
    txtValCEN->setFocus();
}

void frmClsfCEN::lstClsfCEN_DblClick()
{
    QListWidgetItem *item = lstClsfCEN->currentItem();
    if (!item)
        return;
    txtValCEN->setText(item->text().left(6).trimmed());
    txtDscValCEN->setText(item->text().mid(6).trimmed());
    txtValCEN->setFocus();
}

void frmClsfCEN::cmdExitClsfCEN_Click()
{
    if (m_nameChanged)
        gRepMode = QStringLiteral("*");
    StoreChildPos(gPosClsfCEN, this);
    accept();
}

bool frmClsfCEN::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit == txtValCEN || edit == txtDscValCEN) {
            lstClsfCEN->clearSelection();
            lstClsfCEN->setCurrentRow(-1);
        }
        if (edit)
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    } else if (event->type() == QEvent::FocusOut && watched == txtDscCE) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving the window for another one is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtDscCE_LostFocus();
    }
    return Form::eventFilter(watched, event);
}
