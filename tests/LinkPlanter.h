#pragma once

// Another program in a folder: as soon as a temporary file of ours there shows the event
// watched for (made, that is given its temporary name, or written and closed), it removes it
// and puts a link to its own target under that name. Once.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

class LinkPlanter
{
public:
    LinkPlanter(const QString &folder, const QString &target, quint32 event)
        : m_folder(QFile::encodeName(folder)), m_target(QFile::encodeName(target))
    {
        m_fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        m_watching = m_fd >= 0 && inotify_add_watch(m_fd, m_folder.constData(), (event & IN_CREATE) ? event | IN_MOVED_TO : event) >= 0 && pipe(m_stop) == 0;
        if (m_watching)
            m_thread = std::thread([this] { watch(); });
    }
    ~LinkPlanter()
    {
        if (m_thread.joinable()) {
            [[maybe_unused]] const auto n = ::write(m_stop[1], "x", 1);
            m_thread.join();
        }
        for (int fd : {m_fd, m_stop[0], m_stop[1]})
            if (fd >= 0)
                ::close(fd);
    }
    bool watching() const { return m_watching; }
    bool planted() const { return m_planted; }

private:
    void watch()
    {
        alignas(inotify_event) char buffer[4096];
        while (!m_planted) {
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (poll(fds, 2, 5000) <= 0 || (fds[1].revents & POLLIN))
                return;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n && !m_planted;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                const QByteArray name = e->len ? QByteArray(e->name) : QByteArray();
                if (name.startsWith(".~vireldo") && name.endsWith(".tmp")) {
                    const QByteArray path = m_folder + '/' + name;
                    if (::unlink(path.constData()) == 0 && ::symlink(m_target.constData(), path.constData()) == 0)
                        m_planted = true;
                }
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

    QByteArray m_folder, m_target;
    int m_fd = -1;
    int m_stop[2] = {-1, -1};
    bool m_watching = false;
    std::atomic<bool> m_planted{false};
    std::thread m_thread;
};
