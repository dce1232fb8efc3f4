#pragma once

#include <QMessageBox>
#include <QString>

namespace azotrix::ui {

// Every message box of the program goes through here. Tests set the next answer (and read the last
// text shown) instead of clicking a modal box.
class MessageBox {
public:
    static void information(QWidget* parent, const QString& text, const QString& title = QString());
    static void warning(QWidget* parent, const QString& text, const QString& title = QString());
    static void critical(QWidget* parent, const QString& text, const QString& title = QString());
    // Yes/No question; true for Yes.
    static bool question(QWidget* parent, const QString& text, const QString& title = QString());

    // Test seam: when set, no box is shown; questions get `yes` and the text is recorded.
    static void setTestMode(bool enabled, bool nextAnswerYes = true);
    static void setNextAnswer(bool yes);
    static QString lastText();
    static int shownCount();

private:
    static bool show(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& title,
                     bool isQuestion);
};

} // namespace azotrix::ui
