/*
 * Maps each tool-bar command to a PNG in the compiled-in icons resource and builds tool buttons
 * and tool bars in one shared look. Every call to icon first makes sure the resource is
 * registered, and the button helpers go through icon, so no caller needs a registration step of
 * its own.
 */
#include "ui/Icons.h"

#include <QToolBar>
#include <QToolButton>

// The resource lives in the ui library; a static library needs it registered by hand.
static void registerIconResource()
{
    // A function-local static is initialised once, even when icon is first reached from several
    // threads, so the resource is registered only one time.
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)registered;
}

namespace azotrix::ui {
namespace {
// Tool-bar icons are drawn a little smaller than the 24-pixel files, leaving room for the texts.
constexpr int kIconSize = 20;
} // namespace

QIcon icon(Icon which)
{
    registerIconResource();
    // This default covers any enumerator the switch does not list; it names the same file as
    // Icon::Properties.
    const char* file = "document-properties";
    switch (which) {
    case Icon::Save: file = "document-save"; break;
    case Icon::Add: file = "list-add"; break;
    case Icon::Delete: file = "edit-delete"; break;
    case Icon::Print: file = "document-print"; break;
    case Icon::PreviousYear: file = "document-open-recent"; break;
    case Icon::ImportFile: file = "document-open"; break;
    case Icon::Generate: file = "system-run"; break;
    case Icon::Catalogue: file = "accessories-dictionary"; break;
    case Icon::Coefficients: file = "applications-science"; break;
    case Icon::Calculate: file = "accessories-calculator"; break;
    case Icon::BulkChange: file = "edit-select-all"; break;
    case Icon::Results: file = "document-print-preview"; break;
    case Icon::Search: file = "edit-find"; break;
    case Icon::Refresh: file = "view-refresh"; break;
    case Icon::Cancel: file = "process-stop"; break;
    case Icon::Confirm: file = "emblem-default"; break;
    case Icon::First: file = "go-first"; break;
    case Icon::Previous: file = "go-previous"; break;
    case Icon::Next: file = "go-next"; break;
    case Icon::Last: file = "go-last"; break;
    case Icon::ExportPdf: file = "document-save-as"; break;
    case Icon::FitWidth: file = "zoom-fit-best"; break;
    case Icon::AddFarm: file = "contact-new"; break;
    case Icon::Farms: file = "system-users"; break;
    case Icon::Properties: file = "document-properties"; break;
    }
    // The file name becomes a resource path; for example, Icon::Save gives
    // ":/icons/document-save.png".
    return QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(file)));
}

QToolButton* toolButton(QWidget* parent, const QString& objectName, const QString& text, Icon which,
                        const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(tip.isEmpty() ? text : tip);
    button->setIcon(icon(which));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

QToolButton* navigatorButton(QWidget* parent, const QString& objectName, const QString& tip, Icon which)
{
    // The tip is passed as the text too. The icon-only style set next hides that text, so the
    // tooltip alone names the button.
    QToolButton* button = toolButton(parent, objectName, tip, which, tip);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

void styleToolBar(QToolBar* toolBar)
{
    // Tool bars get the same style and icon size as toolButton, so buttons on a tool bar match
    // those created on their own.
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setIconSize(QSize(kIconSize, kIconSize));
}

} // namespace azotrix::ui
