#pragma once

// What both envelope windows (receipts 1.1 and 1.2) are made of besides their period choice and
// their run: the selection blocks, the consecutive number, the logo, the XML folders with the
// strip shown while one is reached, the remembered options and the window's opening.

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "EnvelopeDefaults.h"
#include "Form.h"
#include "Globals.h"
#include "LogoFlags.h"
#include "PeriodCascade.h"
#include "ReceiptXmlSources.h"
#include "SelectionFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <algorithm>
#include <functional>

class PeriodCascade;
class ReportRun;
struct EnvelopeRunResult;

// "Se produjo el siguiente Error: ... ¿Reintentar?" for a block that could not be written;
// true for "Sí".
bool AskRetryBlock(const QString &error);

// The closing message of an aborted run: `done` of `count` receipts are in the workbook.
QString PartialEnvelopesText(int done, int count);

// What the windows say and keep differently in the parts they share.
struct EnvelopeWindowTexts
{
    QString defaultsFile;    // "Defs_206.Key", in the program folder
    int defaultsLines = 0;
    int consecutiveWidth = 5;   // digits the number is shown with
    QString folderLabel;     // caption of the default folder, %1 the company's GUID
    QString folderMessage;   // the strip while a folder is reached, %1 the GUID, %2 the folder
};

// Where the XML folder rows stand in the frame (pixels).
struct XmlFolderPlaces
{
    QRect label, path, pathFlags, useAlt, altPath, find, altFlags;
};

class EnvelopeWindow : public Form,
                       public RunBlock,
                       public TypeModeBlock,
                       public DepartmentRangeBlock,
                       public CodeRangeBlock,
                       public OrderBlock,
                       public ExtraFieldBlock,
                       public LogoBlock
{
public:
    ~EnvelopeWindow() override;

    bool defaultsChanged() const { return m_defaultsChanged; }
    PeriodCascade *cascade() const { return m_cascade; }

    void cmdAbortar_Click();
    // The logo chosen with "...": a .jpg goes into the path box, another file is refused with
    // "Archivo Inválido" (the envelope places a JPG picture).
    void AcceptLogoFile(const QString &chosen);
    void optVigHis_Click(int index);
    void CheckDefaultXmlFolder();
    void CheckAltXmlFolder();
    void ShowMessageStrip(const QString &text, bool show);

    QLabel *lblNumCscIni = nullptr;
    QLineEdit *txtNumCscIni = nullptr;
    QCheckBox *chkDosPorEmp = nullptr;
    QLabel *lblPathDefXML = nullptr;
    QLineEdit *txtPathDefXML = nullptr;
    ControlArray<QLabel> imgPathDefXML{QStringLiteral("imgPathDefXML")};
    QCheckBox *chkPathAltXML = nullptr;
    QLineEdit *txtPathAltXML = nullptr;
    QPushButton *cmdFindPathAltXML = nullptr;
    ControlArray<QLabel> imgPathAltXML{QStringLiteral("imgPathAltXML")};
    QWidget *fraMessage = nullptr;
    QLabel *lblEspere = nullptr;
    QLabel *lblMessage = nullptr;

protected:
    EnvelopeWindow(QWidget *parent, EnvelopeWindowTexts texts);
    void firstActivate() override;

    // The options the window keeps in its defaults file: shown on opening, written on leaving.
    virtual void applyDefaults(const EnvelopeOptions &o) = 0;
    virtual EnvelopeOptions defaultsToKeep() const = 0;

    // The window's frame (its title names the window in messages).
    void setMainFrame(QGroupBox *frame) { m_frame = frame; }
    // The frame's title, the company's name and database, once the window is built.
    void finishBuilding(const QString &title);
    void buildConsecutiveBox(QWidget *parent, const QRect &labelPlace, const QRect &boxPlace);
    void buildOrderFrame(QWidget *parent, const QRect &place, const std::function<QRect(int)> &optionPlace);
    void buildXmlFolderRows(QWidget *parent, const XmlFolderPlaces &at, FlagLook look);
    // The run controls, the "Salir" button exitName (Escape presses it) and the company frame;
    // returns the exit button. The clicks are wired with the options (wireButtonsAndOptions).
    QPushButton *buildFoot(const QString &exitName);
    // The code and extra-field range editors, leaving to `exit`.
    void wireRangeEditors(QPushButton *exit);
    // The run, abort and exit buttons, the mode and order options and the extra-field frame.
    void wireButtonsAndOptions(QPushButton *exit, std::function<void()> run);
    // The consecutive number: run button state while typed, its width once left.
    void wireConsecutiveBox(const std::function<void()> &enableRun);
    void wireAltXmlFolder();
    // "..." of the logo row, through AcceptLogoFile.
    void wireLogoChooser();
    // Writes the defaults when they changed, then closes the window.
    void leaveWindow();
    QString consecutiveText(qint32 number) const;
    int chosenOrder() const;

    // The parts of a run's options both windows fill alike.
    template<class Options>
    void fillCommonOptions(Options &o) const;
    // The progress of a run: sized at the first call (done, count), true to stop.
    static std::function<bool(int, int)> runStep(ReportRun &run);
    // A run that found nothing, or was aborted before its first envelope, drops its workbook;
    // one that did hands it over, and the next consecutive number is shown only once it is
    // saved (whole: the box takes its digits typed, but a run can go past them). An aborted
    // run's envelopes are marked and said to be partial, and the number stays.
    void deliverEnvelopes(ReportRun &run, const QString &title, const EnvelopeRunResult &r);

    EnvelopeWindowTexts m_texts;
    QGroupBox *m_frame = nullptr;
    PeriodCascade *m_cascade = nullptr;
    TextGrid m_departments;
    QStringList m_cenNames;
    bool m_defaultsChanged = false;
    bool m_hasDocuments = false;
    QString m_altRootOnEntry;
};

template<class Options>
void EnvelopeWindow::fillCommonOptions(Options &o) const
{
    auto &s = o.selection;
    s.codeFrom = cmdCodInFi[0]->text();
    s.codeTo = cmdCodInFi[1]->text().isEmpty() ? QString(30, QLatin1Char('z')) : cmdCodInFi[1]->text();
    s.periodTypeId = m_cascade->periodTypeId();
    s.historic = optVigHis[1]->isChecked();
    s.exercise = m_cascade->exercise();
    // Without departments there are no bounds: every employee's department counts.
    s.departmentRange = DepartmentRangeNarrowed(cboDep);
    s.firstDepartment = cboDep[0]->currentText().trimmed().toInt();
    s.lastDepartment = cboDep[1]->currentText().trimmed().toInt();
    s.order = chosenOrder();
    s.cenField = std::clamp(cboCENNum->currentIndex() + 1, 1, 5);
    s.cenLower = cmdCENInFi[0]->text().trimmed().toLongLong();
    s.cenUpper = cmdCENInFi[1]->text().trimmed().toLongLong();
    s.hasDocuments = m_hasDocuments;
    o.twoCopies = chkDosPorEmp->isChecked();
    o.consecutive = txtNumCscIni->text().toInt();
    o.useAltRoot = chkPathAltXML->isChecked();
    o.altRoot = txtPathAltXML->text();
    o.defaultRoot = txtPathDefXML->text().isEmpty() ? DefaultXmlRoot() : txtPathDefXML->text();
    o.logoPath = txtLogoJPG->text();
    o.companyName = gCompanyName;
    o.companyGuid = gCompanyGuid;
    o.hasDocumentStore = gHasDocDb;
}
