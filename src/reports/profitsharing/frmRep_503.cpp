#include "frmRep_503.h"

#include "AnimationControl.h"
#include "Database.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LeadingNumber.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "SelectionWiring.h"
#include "TextFile.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "OptionArrays.h"
#include "WindowDefaults.h"
#include "WindowOpening.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cmath>

using namespace windowbuilding;

namespace {
// The concept column's width (twips) and what the window grows for it.
constexpr int kColumn = 5550;
constexpr int kWider = kColumn - 4950;

const QString kFactorCaption = QStringLiteral(" Factor NO Deducible por Ingresos Exentos");

QString Percent(double value) { return QString::number(value, 'f', 2) + QLatin1Char('%'); }
} // namespace

QString frmRep_503::ReportTitle() { return QStringLiteral(" Plan de Pensiones "); }
QString frmRep_503::DefaultsFileName() { return QStringLiteral("Defs_503.Key"); }

Currency frmRep_503::EffectiveFactor(Currency companyFactor, bool complement)
{
    const Currency hundred = Currency::fromUnits(100);
    const Currency f = companyFactor == Currency() ? hundred : companyFactor;
    return complement ? hundred - f : f;
}

std::array<Currency, 5> frmRep_503::SplitAmounts(Currency first, Currency second, Currency deduction, Currency factor)
{
    const double rest = (100.0 - factor.toDouble()) / 100.0;
    std::array<Currency, 5> a{first.rounded(2), second.rounded(2), deduction.rounded(2), {}, {}};
    a[3] = Currency::fromDouble(a[0].toDouble() * rest).rounded(2);
    a[0] -= a[3];
    a[4] = Currency::fromDouble(a[2].toDouble() * rest).rounded(2);
    a[2] -= a[4];
    return a;
}

QString frmRep_503::SafeSheetName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe)
        if (QStringLiteral(":\\/?*[]").contains(c))
            c = u'_';
    return safe.left(31);
}

frmRep_503::frmRep_503(QWidget *parent) : Form(parent)
{
    fraRep_503 = BuildReportFrame(this, QStringLiteral("frmRep_503"), false);
    QWidget *f = fraRep_503;
    BuildPeriodSelector(f, 120, 260, *this);
    SetTag(lblTipPer, QStringLiteral("1"));
    SetTag(cboTipPer, QStringLiteral("1"));
    SetTag(fraHisVig, QStringLiteral("1"));

    // The concept column as wide as the longest concept ("151  SUBS AL EMPLEO ACREDITADO OTROS
    // PATRONES"): the window is wider by what that needs.
    fraPerDed = make<QGroupBox>(f, QStringLiteral("fraPerDed"), tw(5100, 240, kColumn, 1950));
    AddCaptionedArray(fraPerDed, optPO, {QStringLiteral("Percepción"), QStringLiteral("Obligación")},
                      [](int i) { return windowbuilding::tw(150 + i * 2200, 200, 2000, 300); });
    const QStringList captions = {QStringLiteral("Percepción #1"), QStringLiteral("Percepción #2"), QStringLiteral("Deducción"),
                                  QStringLiteral("Obligación #1"), QStringLiteral("Obligación #2")};
    for (int i = 0; i < 5; ++i) {
        // The obligation pair sits where the perception pair does; the deduction below the frame.
        // Each caption above its combo, so that the combo has the frame's width for the concept's name.
        const int slot = i == 2 ? -1 : i % 3;
        QWidget *parent = slot < 0 ? f : static_cast<QWidget *>(fraPerDed);
        const int left = slot < 0 ? 5100 : 150;
        const int top = slot < 0 ? 2300 : 600 + slot * 650;
        lblPPDOO.add(label(parent, QString(), captions[i], tw(left, top, 1500, 250)));
        auto *combo = make<QComboBox>(parent, QString(), tw(left, top + 250, slot < 0 ? kColumn : kColumn - 300, 330));
        cboPPDOO.add(combo);
    }
    lblFacNoDedExe = label(f, QStringLiteral("lblFacNoDedExe"), kFactorCaption, tw(5100, 3050, kColumn, 250));
    SetTag(lblFacNoDedExe, QStringLiteral("1"));
    fraFacNoDedExe = make<QGroupBox>(f, QStringLiteral("fraFacNoDedExe"), tw(5100, 3350, kColumn, 750));
    fraFacNoDedExe->setTitle(QStringLiteral("Aplicar"));
    // Captioned with the company's factor on the first activation.
    AddCaptionedArray(fraFacNoDedExe, optFacNoDedExe, {QString(), QString()},
                      [](int i) { return windowbuilding::tw(150 + i * 2200, 330, 2000, 300); });

    cmdExitRep_503 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_503"), [this] { cmdDoReport_Click(); },
                                     fraRep_503,
                                     ExitSavingDefaults(this, m_defaultsChanged, [this] { SaveDefaults(); }));
    GrowReportWindow(this, fraRep_503, kWider, 0);

    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = true}, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] { EnableReportButton(); });
    // Choosing a period type always brings the window back to "Vigente".
    connect(cboTipPer, &QComboBox::currentIndexChanged, this, [this] {
        if (optVigHis[0]->isChecked())
            return;
        optVigHis[0]->setChecked(true);
    });
    OnOptionChecked(this, optVigHis, [this](int i) { optVigHis_Click(i); });
    OnOptionChecked(this, optPO, [this](int) { optPO_Click(); });
    for (int i = 0; i < 5; ++i)
        connect(cboPPDOO[i], &QComboBox::currentIndexChanged, this, [this] {
            if (!m_loading)
                m_defaultsChanged = true;
            EnableReportButton();
        });
    OnOptionChecked(this, optFacNoDedExe, [this](int) {
        if (!m_loading)
            m_defaultsChanged = true;
    });

    ShowReportCompany(fraRep_503, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_503::firstActivate()
{
    OpenReportWindow(this, [this] {
        m_cascade->load();
        optVigHis[0]->setChecked(true);
        m_cascade->setMode(PeriodCascade::Mode::Vigente);
        m_cascade->selectType(0);
        m_factor = GetFactorNoDeducExento();
        const double factor = m_factor.toDouble();
        lblFacNoDedExe->setText(kFactorCaption + QStringLiteral(" (") + Percent(factor) + QLatin1Char(')'));
        optFacNoDedExe[0]->setText(Percent(factor));
        optFacNoDedExe[1]->setText(Percent(100 - factor));
        LoadDefaults();
        m_defaultsChanged = false;
        EnableReportButton();
    });
}

void frmRep_503::optVigHis_Click(int index)
{
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

void frmRep_503::optPO_Click()
{
    const bool obligation = optPO[1]->isChecked();
    for (const int i : {0, 1, 3, 4}) {
        const bool shown = (i >= 3) == obligation;
        lblPPDOO[i]->setVisible(shown);
        cboPPDOO[i]->setVisible(shown);
    }
    if (!m_loading)
        m_defaultsChanged = true;
    EnableReportButton();
}

void frmRep_503::EnableReportButton()
{
    const bool obligation = optPO[1]->isChecked();
    const std::array<int, 3> lists = obligation ? std::array<int, 3>{3, 4, 2} : std::array<int, 3>{0, 1, 2};
    bool ok = m_cascade->realPeriods();
    for (const int i : lists)
        ok = ok && cboPPDOO[i]->currentIndex() >= 0;
    cmdDoReport->setEnabled(ok);
}

void frmRep_503::LoadDefaults()
{
    HourglassScope busy;
    m_loading = true;
    std::array<qint64, 5> numbers{};
    bool obligation = false, second = false;
    const QString path = AppFile(DefaultsFileName());
    if (!QFileInfo::exists(path))
        files::writeLines(path, QStringList(7, QStringLiteral("0")) << QString());
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 7);
    auto value = [&read](int i) {
        if (!read.ok || i >= read.lines.size())
            return qint64(0);
        const QString t = read.lines[i].trimmed();
        // The leading number, rounded to a whole number; no number gives 0.
        int end = 0;
        while (end < t.size() && (t[end].isDigit() || t[end] == u'.' || (end == 0 && (t[end] == u'-' || t[end] == u'+'))))
            ++end;
        bool ok = false;
        const double d = t.left(end).toDouble(&ok);
        return ok ? qint64(std::llround(d)) : qint64(0);
    };
    for (int i = 0; i < 5; ++i)
        numbers[i] = value(i);
    obligation = value(5) == 1;
    second = value(6) == 1;
    for (int i = 0; i < 5; ++i) {
        const QSignalBlocker blocker(cboPPDOO[i]);
        cboPPDOO[i]->clear();
    }
    std::array<int, 5> chosen{-1, -1, -1, -1, -1};
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT idconcepto,tipoconcepto,numeroconcepto,descripcion FROM dbo.nom10004 WHERE tipoconcepto IN ('P','D','O')"
                       " ORDER BY tipoconcepto,numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString kind = rs.Fields(1).text().trimmed().toUpper();
        const qint64 number = rs.Fields(2).toInt();
        const QString text = QString::number(number).leftJustified(4, QLatin1Char(' '), true) + QLatin1Char(' ')
                             + rs.Fields(3).text().trimmed();
        const QList<int> lists = kind == QLatin1String("P") ? QList<int>{0, 1}
                                 : kind == QLatin1String("D") ? QList<int>{2}
                                                              : QList<int>{3, 4};
        for (const int i : lists) {
            const QSignalBlocker blocker(cboPPDOO[i]);
            cboPPDOO[i]->addItem(text, rs.Fields(0).toInt());
            cboPPDOO[i]->setCurrentIndex(-1);
            if (number == numbers[i] && number != 0)
                chosen[i] = cboPPDOO[i]->count() - 1;
        }
    }
    rs.Close();
    for (int i = 0; i < 5; ++i)
        cboPPDOO[i]->setCurrentIndex(chosen[i]);
    optPO[obligation ? 1 : 0]->setChecked(true);
    optPO_Click();
    optFacNoDedExe[second ? 1 : 0]->setChecked(true);
    m_loading = false;
}

bool frmRep_503::SaveDefaults()
{
    QStringList lines;
    for (int i = 0; i < 5; ++i) {
        const QString text = cboPPDOO[i]->currentIndex() >= 0 ? cboPPDOO[i]->currentText().left(4) : QString();
        const QString digits = LeadingNumberText(text, false);
        lines << (digits.isEmpty() ? QStringLiteral("0") : digits);
    }
    lines << (optPO[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    lines << (optFacNoDedExe[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_defaultsChanged = false;
    return WriteWindowDefaults(DefaultsFileName(), lines, fraRep_503->title().trimmed());
}

void frmRep_503::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }
