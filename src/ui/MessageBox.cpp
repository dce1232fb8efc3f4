/*
 * Every box goes through the private show(), which records the text and counts the call before
 * anything else, so tests can read both even when nothing appears. In test mode no dialog is
 * built: questions return the answer set by setTestMode or setNextAnswer, and the other kinds
 * return true. Otherwise a modal QMessageBox is run, titled with the application name when no
 * title is given, with the Yes and No buttons relabelled in Polish.
 */
#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>

namespace azotrix::ui {
namespace {
// State shared by every call; setTestMode resets all of it at once.
bool g_testMode = false;
bool g_nextYes = true;
QString g_lastText;
int g_shown = 0;
} // namespace

bool MessageBox::show(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& title,
                      bool isQuestion)
{
    g_lastText = text;
    ++g_shown;
    // Returns before any widget exists, so no modal loop blocks a test.
    if (g_testMode)
        return isQuestion ? g_nextYes : true;
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationName() : title, text,
                    isQuestion ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    if (isQuestion) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
    }
    // Non-questions always give true whatever closed the box; for a question, any result but Yes
    // gives false.
    return box.exec() == QMessageBox::Yes || !isQuestion;
}

void MessageBox::information(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, QMessageBox::Information, text, title, false);
}

void MessageBox::warning(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, QMessageBox::Warning, text, title, false);
}

void MessageBox::critical(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, QMessageBox::Critical, text, title, false);
}

bool MessageBox::question(QWidget* parent, const QString& text, const QString& title)
{
    return show(parent, QMessageBox::Question, text, title, true);
}

void MessageBox::setTestMode(bool enabled, bool nextAnswerYes)
{
    g_testMode = enabled;
    g_nextYes = nextAnswerYes;
    // Zeroing the count and text lets each test check only its own boxes.
    g_shown = 0;
    g_lastText.clear();
}

void MessageBox::setNextAnswer(bool yes) { g_nextYes = yes; }
QString MessageBox::lastText() { return g_lastText; }
int MessageBox::shownCount() { return g_shown; }

} // namespace azotrix::ui
