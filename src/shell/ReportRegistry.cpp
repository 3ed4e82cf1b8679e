#include "ReportRegistry.h"

#include <QDialog>
#include <QMap>

namespace {

QMap<QString, ReportWindowFactory> &registry()
{
    static QMap<QString, ReportWindowFactory> factories;
    return factories;
}

} // namespace

void RegisterReportWindow(const QString &formName, ReportWindowFactory factory)
{
    registry().insert(formName, std::move(factory));
}

void UnregisterReportWindow(const QString &formName)
{
    registry().remove(formName);
}

void ClearReportWindows()
{
    registry().clear();
}

bool IsReportWindowRegistered(const QString &formName)
{
    return registry().contains(formName);
}

QDialog *CreateReportWindow(const QString &formName, QWidget *parent)
{
    const auto it = registry().constFind(formName);
    return it == registry().constEnd() ? nullptr : (*it)(parent);
}

const QList<PickerEntry> &PickerCatalogue()
{
    static const QList<PickerEntry> entries = {
        {0, QStringLiteral("Catálogo Empleados"), QStringLiteral("frmRep_101"), {}},
        {1, QStringLiteral("Recursos Humanos"), QStringLiteral("frmRep_102"), QStringLiteral("0")},
        {2, QStringLiteral("Aniversario Empleados"), QStringLiteral("frmRep_103"), {}},
        {3, QStringLiteral("Datos Emps  + Quorvex"), QStringLiteral("frmRep_102"), QStringLiteral("1")},
        {16, QStringLiteral("Movs N Conceptos"), QStringLiteral("frmRep_201"), {}},
        {17, QStringLiteral("Incidencias"), QStringLiteral("frmRep_202"), {}},
        {18, QStringLiteral("Transfers a Bancos"), QStringLiteral("frmRep_203"), {}},
        {19, QStringLiteral("Finiquitos"), QStringLiteral("frmRep_504"), QStringLiteral("1")},
        {20, QStringLiteral("Tarjetas de Vales"), QStringLiteral("frmRep_205"), {}},
        {21, QStringLiteral("Sobre Recibo XML 1.1"), QStringLiteral("frmRep_206"), {}},
        {22, QStringLiteral("Lista de Raya"), QStringLiteral("frmRep_207"), {}},
        {23, QStringLiteral("Registrar Vacaciones"), QStringLiteral("frmRep_208"), {}},
        {24, QStringLiteral("Sobre Recibo XML 1.2"), QStringLiteral("frmRep_209"), {}},
        {32, QStringLiteral("Perceps Vbles IMSS"), QStringLiteral("frmRep_301"), {}},
        {33, QStringLiteral("ISN"), QStringLiteral("frmRep_302"), {}},
        {34, QStringLiteral("Provisión Aguinaldo"), QStringLiteral("frmRep_303"), {}},
        {35, QStringLiteral("Modifs de Salarios"), QStringLiteral("frmRep_304"), {}},
        {36, QStringLiteral("Horas Extras"), QStringLiteral("frmRep_305"), {}},
        {37, QStringLiteral("Incidencias Mensuales"), QStringLiteral("frmRep_306"), {}},
        {38, QStringLiteral("Acumulados IMSS/ISN"), QStringLiteral("frmRep_402"), QStringLiteral("1")},
        {39, QStringLiteral("Recálculo Impuesto desde 2008"), QStringLiteral("frmRep_308"), {}},
        {40, QStringLiteral("Acumulados Tabular"), QStringLiteral("frmRep_309"), QStringLiteral("0")},
        {41, QStringLiteral("Acumulados Tabular Combinado"), QStringLiteral("frmRep_309"), QStringLiteral("1")},
        {48, QStringLiteral("Edo Cta un Concepto"), QStringLiteral("frmRep_401"), QStringLiteral("0")},
        {49, QStringLiteral("Acumulados ISR"), QStringLiteral("frmRep_402"), QStringLiteral("0")},
        {50, QStringLiteral("Cálculo Anual"), QStringLiteral("frmRep_403"), {}},
        {51, QStringLiteral("Pre-Cálculo Anual"), QStringLiteral("frmRep_404"), {}},
        {52, QStringLiteral("DIM 2011-2015"), QStringLiteral("frmRep_405"), {}},
        {53, QStringLiteral("Base PTU"), QStringLiteral("frmRep_406"), {}},
        {54, QStringLiteral("Edo Cta N Conceptos"), QStringLiteral("frmRep_401"), QStringLiteral("1")},
        {55, QStringLiteral("Acumulados ISR Ex/Gr"), QStringLiteral("frmRep_402"), QStringLiteral("2")},
        {64, QStringLiteral("Póliza SOLOMON"), QStringLiteral("frmRep_501"), {}},
        {65, QStringLiteral("Fondo de Ahorro"), QStringLiteral("frmRep_502"), {}},
        {66, QStringLiteral("Plan Retiro Ostrel"), QStringLiteral("frmRep_503"), {}},
        {67, QStringLiteral("Tarjetas Reloj Checador"), QStringLiteral("frmRep_504"), QStringLiteral("0")},
        {68, QStringLiteral("Recibo de Vales"), QStringLiteral("frmRep_505"), {}},
        {69, QStringLiteral("Póliza DYNAMICS"), QStringLiteral("frmRep_506"), {}},
        {70, QStringLiteral("Recálculo Impuesto 2007"), QStringLiteral("frmRep_507"), {}},
        {71, QStringLiteral("Contratos POLQUA"), QStringLiteral("frmRep_508"), {}},
        {72, QStringLiteral("Alta Emps Banorte"), QStringLiteral("frmRep_509"), {}},
        {73, QStringLiteral("Nómina MIRELTA"), QStringLiteral("frmRep_510"), {}},
        {74, QStringLiteral("Elimina PDO en Cero"), QStringLiteral("frmRep_511"), QStringLiteral("0")},
        {75, QStringLiteral("Agregar Perceps"), QStringLiteral("frmRep_511"), QStringLiteral("1")},
        {76, QStringLiteral("Póliza DAVRIK"), QStringLiteral("frmRep_513"), {}},
        {77, QStringLiteral("Transfers POLQUA"), QStringLiteral("frmRep_514"), {}},
        {78, QStringLiteral("Póliza SAP ORVAN"), QStringLiteral("frmRep_515"), {}},
        {79, QStringLiteral("Lista Asist DAVRIK"), QStringLiteral("frmRep_516"), {}},
    };
    return entries;
}

const PickerEntry *FindPickerEntry(int index)
{
    for (const PickerEntry &e : PickerCatalogue())
        if (e.index == index)
            return &e;
    return nullptr;
}

QString BuildPickerMask()
{
    QString mask;
    for (int n : kPickerDefinedPerTab)
        mask += (QString(n, QLatin1Char('1')) + QString(16, QLatin1Char('0'))).left(kPickerButtonsPerTab);
    return mask;
}
