#pragma once

// A desktop whose opener is found on the path but cannot start: the interpreter its
// first line names is gone, so its exec fails (ENOENT). Undone when it goes.

#include "ShellServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class OpenerThatCannotStart
{
public:
    OpenerThatCannotStart() : m_path(qgetenv("PATH"))
    {
        QFile script(QDir(m_bin.path()).filePath(QStringLiteral("xdg-open")));
        m_ready = m_bin.isValid() && script.open(QIODevice::WriteOnly)
                  && script.write("#!/nonexistent/interpreter\nexit 0\n") > 0
                  && script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_bin.path()));
        SetDesktopOpener(QStringLiteral("xdg-open"));
    }
    ~OpenerThatCannotStart()
    {
        SetDesktopOpener(QString());
        qputenv("PATH", m_path);
    }
    OpenerThatCannotStart(const OpenerThatCannotStart &) = delete;
    OpenerThatCannotStart &operator=(const OpenerThatCannotStart &) = delete;

    bool ready() const { return m_ready; }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
    bool m_ready = false;
};
