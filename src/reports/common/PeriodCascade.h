#pragma once

// The period choice of the period report windows: the period type, the mode
// ("Histórico" closed periods, "Vigente" the working period, "Futuro" the
// periods after it), the exercise and the first and last period.
//
// "Vigente" and "Futuro" always use the period type's own exercise (its
// nom10023.ejercicio): the company's current exercise can differ from it, and
// the working period looked up there does not exist.

#include "Catalogs.h"

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class TypedComboPair;

class PeriodCascade : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Historico, Vigente, Futuro };
    // Where a refilled two-period choice stands when the working period is listed
    // after the first item (in the type's own exercise).
    enum class Opening {
        ToLastClosed,   // from the first listed period to the last closed one
        LastClosed,     // both ends on the last closed period
        WholeList,      // the whole list, whatever the working period
    };

    struct Options
    {
        // Histórico lists, in the type's own exercise, only the periods before the
        // working one (the closed ones). Without it every period is listed and
        // the last one before the working period is preselected as the last.
        bool historicoClosedOnly = true;
        // Choosing a period type brings the exercise back to the type's own.
        bool typeResetsExercise = true;
        // The type list leaves out the extraordinary period types.
        bool withoutExtraordinary = false;
        // The type list holds only the extraordinary period types.
        bool onlyExtraordinary = false;
        Opening opening = Opening::ToLastClosed;
        // The working-period label: "Vigente:   Per_5    Ejer_2025" (three blanks and
        // four) or, narrow, "Vigente:  Per_5  Ejer_2025" (two and two); each window
        // keeps its own.
        bool narrowWorkingLabel = false;
        // The message of a typed period that is not listed.
        QString invalidMiddle = QStringLiteral("  es Inválido.  Debe estar en el Rango: (");
    };

    struct Controls
    {
        QComboBox *tipPer = nullptr;           // cboTipPer
        QComboBox *year = nullptr;             // cboYear
        QComboBox *first = nullptr;            // cboPer(0)
        QComboBox *last = nullptr;             // cboPer(1); none: one period, chosen in first
        QLabel *workingLabel = nullptr;        // lblEjerPerTrabajo
        QLabel *rangeLabel = nullptr;          // lblRangoPer(1)
    };

    PeriodCascade(const Controls &controls, Options options, QObject *parent = nullptr);

    // First activation: the period types (all of them) and the ten exercises
    // around the company's current one; no type chosen yet.
    void load();
    // The default type: the second when there are two or more, else the last.
    void selectDefaultType();
    void selectType(int index);

    void setMode(Mode mode);   // the mode options' click
    Mode mode() const { return m_mode; }
    void fillPeriods();

    // The period lists hold real periods (a listed 0 counts only when period 0 exists).
    bool realPeriods() const { return m_real; }
    bool hasType() const;
    qint32 periodTypeId() const;
    QString periodTypeName() const;
    int exercise() const { return m_exercise; }
    int typeExercise() const { return m_typeExercise; }
    int workingPeriod() const { return m_working; }
    int firstPeriod() const;
    int lastPeriod() const;   // the first when there is one period
    const TextGrid &periodTypes() const { return m_types; }

    TypedComboPair *check() const { return m_check; }

Q_SIGNALS:
    // After every refresh of the period lists.
    void periodsChanged();
    // The user picked another exercise in cboYear (before the lists are refilled).
    void exercisePicked(int exercise);

private:
    void typeChanged();
    void yearChanged();
    void selectYear(int exercise);
    bool fillNumbers(qint32 typeId, bool future, int &lastPosition);
    bool fillVigente(qint32 typeId);

    Controls m_c;
    Options m_options;
    TextGrid m_types;
    IntGrid m_typeYears;
    TypedComboPair *m_check = nullptr;
    Mode m_mode = Mode::Historico;
    int m_exercise = 0;
    int m_typeExercise = 0;
    int m_working = 0;
    bool m_real = false;
};
