#include "AnimationControl.h"

#include <QFileInfo>
#include <QMovie>

AnimationControl::AnimationControl(QWidget *parent) : QLabel(parent)
{
}

bool AnimationControl::open(const QString &path)
{
    closeFile();
    m_file = path;
    if (!QFileInfo(path).isFile())
        return false;
    auto *movie = new QMovie(path, QByteArray(), this);
    if (!movie->isValid()) {
        delete movie;
        return false;
    }
    m_movie = movie;
    // Played in a loop until stopped, whatever loop count the file carries.
    connect(m_movie, &QMovie::finished, this, [this] {
        if (m_looping && m_movie)
            m_movie->start();
    });
    setMovie(m_movie);
    return true;
}

void AnimationControl::play()
{
    m_looping = true;
    if (m_movie)
        m_movie->start();
}

void AnimationControl::stop()
{
    m_looping = false;
    if (m_movie)
        m_movie->stop();
}

void AnimationControl::closeFile()
{
    m_looping = false;
    if (m_movie) {
        m_movie->stop();
        setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    clear();
    m_file.clear();
}

bool AnimationControl::isPlaying() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}
