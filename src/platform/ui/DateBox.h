#pragma once

#include <QDateEdit>

// The date box of every window. A clerk can type a whole date in the box's
// display format ("2025-01-01" in a "yyyy-MM-dd" box) whatever was selected:
// - entering the box (Tab) or a plain click in it selects its whole text, and a
//   digit typed over a whole selection (a click, Ctrl+A) starts the date at its
//   first part; a double-click selects one part to retype it alone;
// - a separator typed just after the box moved on by itself moves nothing more;
// - the date changes (and the window hears of it) only when the typing is done:
//   Enter, Tab, leaving the box; the arrows, the wheel and the calendar at once.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool wholeTextSelected() const;
};
