#include "OpeningWork.h"

#include "FailureText.h"
#include "FormBehaviour.h"
#include "MsgBox.h"
#include "ProgramLog.h"
#include "WorkPulse.h"

#include <QCoreApplication>

namespace {
constexpr int kBeatEveryMs = 100;
}

QString OpeningFailedText() { return QStringLiteral("No se pudo abrir la ventana."); }

QString OpeningIncompleteText()
{
    return QStringLiteral("La ventana no terminó de abrirse y solo muestra lo que se pudo leer; el reporte no se puede "
                          "generar hasta abrirla de nuevo.");
}

bool RunOpeningWork(const QString &title, const QString &headline, const std::function<void()> &work)
{
    // Inside a run (a dialog it opens), the run's own beat goes on.
    struct Beat
    {
        const bool own = !workpulse::installed();
        Beat()
        {
            if (own)
                workpulse::install([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, kBeatEveryMs);
        }
        ~Beat()
        {
            if (own)
                workpulse::uninstall();
        }
    };
    QString failure;
    try {
        const Beat beat;
        work();
    } catch (const std::exception &e) {
        failure = RunFailureText(e);
    } catch (const workpulse::Stopped &) {
        throw;   // a run's abort, on its way to the run
    } catch (...) {
        failure = QStringLiteral("Error desconocido");
    }
    if (failure.isEmpty())
        return true;
    SetHourglass(false);
    const QString text = headline + QStringLiteral("\r\n\r\n") + failure;
    MsgBox(text + programlog::noteFailure(title, text), vbCritical | vbOKOnly, title);
    return false;
}
