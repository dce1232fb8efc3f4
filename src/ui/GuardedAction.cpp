/*
 * Turns an exception from a user's action into a message box instead of letting it escape.
 * runGuarded runs the callable and catches the failure, and failureText builds the text. kindText
 * supplies a prefix naming the class of failure, and withContext puts the caller's context above
 * the cause. Rule and not-found errors show as warnings; every other failure, including
 * non-standard exceptions, shows as a critical box, and the function then returns false.
 */
#include "ui/GuardedAction.h"

#include "db/Error.h"
#include "ui/MessageBox.h"

namespace azotrix::ui {
namespace {

// An empty prefix means the error's own message is shown bare. The return after the switch covers
// a kind value outside the listed enumerators.
QString kindText(Error::Kind kind)
{
    switch (kind) {
    case Error::Kind::Rule:
    case Error::Kind::NotFound:
    case Error::Kind::Busy:
    case Error::Kind::ReadOnly:
    case Error::Kind::DiskFull:
        return {}; // the message itself tells the user what is wrong
    case Error::Kind::Sql:
        return QStringLiteral("Błąd bazy danych");
    case Error::Kind::WrongKey:
    case Error::Kind::NotADatabase:
        return QStringLiteral("Nie można odczytać bazy danych");
    case Error::Kind::Io:
        return QStringLiteral("Błąd odczytu lub zapisu pliku");
    }
    return {};
}

QString withContext(const QString& context, const QString& cause)
{
    return context.isEmpty() ? cause : context + QStringLiteral("\n\n") + cause;
}

} // namespace

QString failureText(const std::exception& failure, const QString& context)
{
    const QString message = QString::fromUtf8(failure.what());
    if (const auto* error = dynamic_cast<const Error*>(&failure)) {
        const QString kind = kindText(error->kind());
        // The prefix is left out when the message already starts with it, so the kind text is
        // never shown twice.
        return withContext(context, kind.isEmpty() || message.startsWith(kind) ? message : kind + QStringLiteral(": ") + message);
    }
    return withContext(context, QStringLiteral("Nieoczekiwany błąd programu: ") + message);
}

bool runGuarded(QWidget* parent, const std::function<void()>& action, const QString& context)
{
    try {
        action();
        return true;
    } catch (const Error& e) {
        if (e.kind() == Error::Kind::Rule || e.kind() == Error::Kind::NotFound)
            MessageBox::warning(parent, failureText(e, context));
        else
            MessageBox::critical(parent, failureText(e, context));
    } catch (const std::exception& e) {
        MessageBox::critical(parent, failureText(e, context));
    } catch (...) {
        MessageBox::critical(parent, withContext(context, QStringLiteral("Nieoczekiwany błąd programu.")));
    }
    return false;
}

} // namespace azotrix::ui
