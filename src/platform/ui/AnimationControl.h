#pragma once

#include <QLabel>

class QMovie;

// An animation player with the operations the windows use: open a file, play
// it in a loop, stop. It plays what Qt's image readers can animate (GIF, MNG);
// a file they cannot play (an .avi, say) is simply not shown: the control
// stays empty.
class AnimationControl : public QLabel
{
    Q_OBJECT
public:
    explicit AnimationControl(QWidget *parent = nullptr);

    // false when the file is missing or cannot be played.
    bool open(const QString &path);
    void play();
    void stop();
    void closeFile();
    bool isPlaying() const;
    bool hasAnimation() const { return m_movie != nullptr; }
    QString fileName() const { return m_file; }

private:
    QMovie *m_movie = nullptr;
    QString m_file;
    bool m_looping = false;
};
