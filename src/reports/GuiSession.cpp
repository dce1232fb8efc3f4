/*
 * Creates, at most once per process, the QGuiApplication that text layout and PDF output need,
 * defaulting to the offscreen platform and hiding one harmless warning.
 */
#include "reports/GuiSession.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace azotrix::reports {

void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Without a session (command line, CI) Qt warns that XDG_RUNTIME_DIR is unset; that is no fault here.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    // previous is captured once by the static initialiser: installing a null handler restores Qt's
    // default and returns the handler that was in place, and the filter forwards every other
    // message to it or prints it to stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && message.contains(QLatin1String("XDG_RUNTIME_DIR")))
            return;
        if (previous)
            previous(type, context, message);
        else
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    // argc and argv are static because QGuiApplication keeps referring to them for its whole
    // lifetime; the application object is never deleted.
    static int argc = 1;
    static char name[] = "azotrix";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

} // namespace azotrix::reports
