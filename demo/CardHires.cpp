#include "CardHires.h"

#include "Identifiers.h"

namespace demo {

Values cardHolderColumns(const CardHolder &h)
{
    return {{"direccion", h.direccion},       {"poblacion", h.poblacion},
            {"estado", h.estado},             {"codigopostal", h.cp},
            {"telefono", h.telefono},         {"cuentapagoelectronico", h.cuenta},
            {"bancopagoelectronico", h.banco}, {"formapago", QStringLiteral("03")}};
}

void addCardRegistrationHires(Company &co, const QDate &hiredOn, int idTipoPeriodo, int idDepartamento,
                              int idPuesto)
{
    const QDate before = hiredOn.addDays(-3);
    const QList<CardHolder> hires = {
        {"María Guadalupe", "Muñoz", "Hernández", 'F', QDate(1996, 2, 29), 'S', 'A', hiredOn, {},
         "Blvd. Adolfo López Mateos 1520, Col. Jardines del Moral", "León", "GUA", "37306", "4777123456",
         "4189143012345678"},
        {"José Luis", "Ramírez", "Ortega", 'M', QDate(1988, 11, 3), 'S', 'A', hiredOn, {},
         "Calle 5 de Mayo 120 Colonia Centro", "León", "gua", "37000", "4771987654", "4189143098765432"},
        {"Ana Sofía", "García", "de la Torre", 'F', QDate(2001, 7, 15), 'C', 'A', hiredOn, {},
         "Av. Insurgentes No. 845, Col. Los Gavilanes", "Silao", "GUA", "36100", "4721556677", "5470160011223344"},
        {"Juan", "Pérez", "Ávila", 'M', QDate(1979, 1, 8), 'S', 'A', hiredOn, {},
         "Privada Las Rosas S/N, Col. San Miguel", "León", "GUA", "37390", "", ""},
        {"Begoña", "Ibáñez", "Cortés", 'F', QDate(1993, 9, 21), 'S', 'A', hiredOn, {},
         "Calle Niños Héroes 34, Col. Obregón", "León", "GUA", "37320", "(477) 714 2233", "4189143055556666"},
        {"Roberto Carlos", "Domínguez", "Salas", 'M', QDate(1985, 5, 30), 'S', 'R', QDate(2016, 3, 1), hiredOn,
         "Calle Hidalgo 77 Col. El Coecillo", "León", "GUA", "37260", "4777001122", "4189143077778888"},
        {"Karla", "Villanueva", "Rocha", 'F', QDate(1999, 12, 5), 'S', 'A', before, {},
         "Av. Juárez 301, Col. Centro", "Irapuato", "GUA", "36500", "4626123344", "4189143033334444"},
        {"Fernando", "Aguilar", "Mendoza", 'M', QDate(1990, 6, 18), 'C', 'R', QDate(2012, 8, 6), before,
         "Calle Morelos 1102, Col. Industrial", "León", "GUA", "37150", "4777445566", "4189143099990000"},
        // Data that the registration file cannot hold.
        {"Luis Ángel", "Castro", "Nava", 'M', QDate(1997, 3, 14), 'S', 'A', hiredOn, {},
         "Calle Allende 45, Col. Santa Rita", "León", "GUA", "37100", "4771230099", "072225012345678901"},
        {"Diana", "Flores", "Zúñiga", 'F', QDate(2000, 10, 2), 'S', 'A', hiredOn, {},
         "Calle Aldama 18, Col. La Martinica", "León", "GUA", "37500", "4776540011", "4189 1430 1212 3434"},
        {"Miguel", "Torres", "Lira", 'M', QDate(1992, 8, 27), 'S', 'A', hiredOn, {},
         "Calle Guerrero 47712345678, Col. Centro", "León", "GUA", "37000", "4779990011", "4189143056565656"},
        {"Paola", "Rangel", "Medina", 'F', QDate(1994, 4, 9), 'C', 'A', hiredOn, {},
         "Av. Revolución 902, Col. San Juan de Dios", "León", "GUA", "37004", "477-123-4567", "4189143078787878"},
    };
    qint64 account = 4100230017;
    for (const CardHolder &h : hires) {
        Values extra = cardHolderColumns(h);
        // The payroll account behind the card, as the bank's interbank key.
        extra.append({QStringLiteral("ClabeInterbancaria"), ids::clabe(h.banco, 225, account += 7919)});
        co.addEmployee({.status = h.status,
                        .fechaAlta = h.alta,
                        .fechaBaja = h.status == 'R' ? h.alta.addYears(2) : QDate(),
                        .fechaReingreso = h.reingreso,
                        .nombre = h.nombre.toUpper(),
                        .apellidoPaterno = h.paterno.toUpper(),
                        .apellidoMaterno = h.materno.toUpper(),
                        .fechaNacimiento = h.nacimiento,
                        .sexo = h.sexo,
                        .idTipoPeriodo = idTipoPeriodo,
                        .idDepartamento = idDepartamento,
                        .idPuesto = idPuesto,
                        .idTurno = 1,
                        .idRegistroPatronal = 1,
                        .tipoPrestacion = h.tipoEmpleado == 'C' ? 2 : 1,
                        .sueldoDiario = h.tipoEmpleado == 'C' ? 520.0 : 315.04,
                        .tipoEmpleado = h.tipoEmpleado,
                        .estado = h.estado,
                        .extra = extra});
    }
}

} // namespace demo
