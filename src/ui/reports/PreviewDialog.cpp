/*
 * Shows a prepared report one page at a time as an image in a scroll area, with a toolbar for
 * printing, PDF export, page navigation, zoom and text search. Every change of page or zoom ends
 * in render(), which rasterizes the current page at 96 dpi times the zoom and the device pixel
 * ratio. In page-width mode the zoom is recomputed from the viewport's width on every render, and
 * the event filter re-renders on each viewport resize. File-scope state counts calls to
 * showPreview() and, in test mode, keeps the last document and PDF path so tests can check them
 * without a modal window.
 */
#include "ui/reports/PreviewDialog.h"

#include "db/Error.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {
// These globals are shared by every dialog: setTestMode() sets them and showPreview() updates
// them.
bool g_testMode = false;
int g_shown = 0;
reports::Document g_last;
QString g_lastPdfPath;
// Logical screen resolution that turns page millimetres into pixels at zoom 1.0.
constexpr double kScreenDpi = 96.0;
} // namespace

PreviewDialog::PreviewDialog(reports::Document document, QWidget* parent)
    : QDialog(parent), m_document(std::move(document))
{
    setObjectName(QStringLiteral("reportPreviewDialog"));
    setWindowTitle(QStringLiteral("Podgląd wydruku – %1").arg(QString::fromStdString(m_document.title)));
    resize(1100, 800);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);

    // Adds a toolbar action that runs `slot` on this dialog and gives it an object name, so tests
    // can find it by that name.
    auto addAction = [&](const QString& text, const QString& name, auto slot) {
        QAction* action = bar->addAction(text, this, slot);
        action->setObjectName(name);
        return action;
    };
    styleToolBar(bar);
    addAction(QStringLiteral("Drukuj..."), QStringLiteral("printAction"), [this] { print(); })
        ->setIcon(icon(Icon::Print));
    addAction(QStringLiteral("Eksport do PDF..."), QStringLiteral("exportPdfAction"), [this] { exportWithDialog(); })
        ->setIcon(icon(Icon::ExportPdf));
    bar->addSeparator();
    // Page navigation reads as one compact group: icons with tooltips.
    auto addPageAction = [&](const QString& tip, const QString& name, Icon which, auto slot) {
        QAction* action = addAction(tip, name, slot);
        action->setIcon(icon(which));
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    };
    addPageAction(QStringLiteral("Pierwsza strona"), QStringLiteral("firstPageAction"), Icon::First,
                  [this] { showPage(0); });
    addPageAction(QStringLiteral("Poprzednia strona"), QStringLiteral("previousPageAction"), Icon::Previous,
                  [this] { showPage(m_page - 1); });
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(m_pageLabel);
    addPageAction(QStringLiteral("Następna strona"), QStringLiteral("nextPageAction"), Icon::Next,
                  [this] { showPage(m_page + 1); });
    addPageAction(QStringLiteral("Ostatnia strona"), QStringLiteral("lastPageAction"), Icon::Last,
                  [this] { showPage(pageCount() - 1); });
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("zoomComboBox"));
    // Item data 0.0 marks page-width mode; every other item carries its factor, for example 125%
    // as 1.25.
    m_zoomBox->addItem(icon(Icon::FitWidth), QStringLiteral("Szerokość strony"), 0.0);
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    m_zoomBox->setCurrentIndex(0);
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const double zoom = m_zoomBox->itemData(index).toDouble();
        // Page width only sets the flag and renders, and render() then derives the zoom; a fixed
        // percentage goes through setZoom(), which clears the flag.
        m_fitWidth = zoom <= 0;
        if (m_fitWidth)
            render();
        else
            setZoom(zoom);
    });
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("searchLineEdit"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj w raporcie"));
    m_search->setMaximumWidth(220);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // An empty field also ends here, because findNext() returns false for empty text.
        if (!findNext(m_search->text()))
            MessageBox::information(this, QStringLiteral("Nie znaleziono tekstu \"%1\".").arg(m_search->text()));
    });
    bar->addWidget(m_search);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Always there, so that showing a page at page width never changes the width it has.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Filtering the viewport rather than the dialog catches every change in the room the page
    // actually has.
    m_scroll->viewport()->installEventFilter(this);
    m_image = new QLabel(m_scroll);
    m_image->setObjectName(QStringLiteral("pageImageLabel"));
    m_scroll->setWidget(m_image);
    layout->addWidget(m_scroll, 1);
    // Renders once before the dialog is shown; in page-width mode the viewport's later Resize
    // events render again at its final width.
    render();
}

void PreviewDialog::showPage(int index)
{
    if (m_document.pages.empty())
        return;
    // For example, index 5 in a 3-page document shows the third page (index 2), and -1 shows the
    // first.
    m_page = std::clamp(index, 0, pageCount() - 1);
    render();
}

void PreviewDialog::setZoom(double zoom)
{
    m_fitWidth = false;
    // Same 25%–400% bounds as the page-width zoom.
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    render();
}

double PreviewDialog::pageWidthZoom() const
{
    if (m_document.pages.empty())
        return m_zoom;
    // Uses the current page's own width, so a landscape page gets a smaller factor. Example: an A4
    // portrait page 210 mm wide is 210 / 25.4 * 96 ≈ 794 px at zoom 1.0; a 1000 px viewport leaves
    // 984 px of room, giving a zoom of about 1.24.
    const double pagePixels = m_document.pages[m_page].widthMm() / 25.4 * kScreenDpi;
    const int room = m_scroll->viewport()->width() - 16;
    return std::clamp(room / pagePixels, 0.25, 4.0);
}

bool PreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // At page width the page follows the room the scroll area gives it.
    if (m_fitWidth && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        render();
    // Every event is passed on, so the filter never consumes one.
    return QDialog::eventFilter(watched, event);
}

void PreviewDialog::setSuggestedPdfPath(const QString& path) { m_suggestedPdfPath = path; }

bool PreviewDialog::findNext(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Visits each page once, starting after the current one and ending with it. With 4 pages on
    // index 2 the order is 3, 0, 1, 2. With no pages the loop never runs, so the modulo by zero is
    // never reached.
    for (int step = 1; step <= pageCount(); ++step) {
        const int index = (m_page + step) % pageCount();
        if (QString::fromStdString(m_document.pages[index].text()).contains(text, Qt::CaseInsensitive)) {
            showPage(index);
            return true;
        }
    }
    return false;
}

void PreviewDialog::render()
{
    if (m_document.pages.empty()) {
        m_pageLabel->setText(QStringLiteral(" Brak stron "));
        m_image->clear();
        return;
    }
    // The label counts pages from 1.
    m_pageLabel->setText(QStringLiteral(" Strona %1 z %2 ").arg(m_page + 1).arg(pageCount()));
    if (m_fitWidth)
        m_zoom = pageWidthZoom();
    const qreal ratio = devicePixelRatioF();
    // Rendered at the physical pixel density and tagged with the ratio, so the image shows at
    // logical size but stays sharp; at ratio 2 and zoom 1 the page is drawn at 192 dpi.
    QImage image = reports::renderPageImage(m_document.pages[m_page], kScreenDpi * m_zoom * ratio);
    image.setDevicePixelRatio(ratio);
    m_image->setPixmap(QPixmap::fromImage(image));
    // Sizing the label to the logical size makes the scroll range match the page that is shown.
    m_image->resize(m_image->pixmap().deviceIndependentSize().toSize());
}

void PreviewDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Full page puts the painter's origin at the paper's corner instead of at the printable area's
    // corner.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Presets the dialog's range to every page of the document.
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Drukuj"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 1, to = pageCount();
    // A typed range is clipped to existing pages, so 2–10 in a 5-page document prints pages 2 to
    // 5.
    if (printer.printRange() == QPrinter::PageRange) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount(), printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page + 1;
    }
    QPainter painter;
    for (int i = from; i <= to; ++i) {
        const auto& page = m_document.pages[i - 1];
        // Orientation is set before begin() for the first sheet and before newPage() for the
        // others, so each sheet takes its own page's orientation.
        printer.setPageOrientation(page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (i == from) {
            if (!painter.begin(&printer)) {
                MessageBox::critical(this, QStringLiteral("Nie można rozpocząć drukowania."));
                return;
            }
        } else {
            printer.newPage();
        }
        painter.save();
        // Maps report units of reports::kDotsPerInch per inch onto printer dots; save() and
        // restore() keep the scale from compounding from page to page.
        const double scale = printer.resolution() / reports::kDotsPerInch;
        painter.scale(scale, scale);
        reports::renderPage(painter, page);
        painter.restore();
    }
    painter.end();
}

bool PreviewDialog::exportPdf(const QString& path)
{
    try {
        reports::writePdf(m_document, path.toStdString());
        return true;
    } catch (const std::exception& e) {
        MessageBox::critical(this, QString::fromStdString(e.what()));
        return false;
    }
}

void PreviewDialog::exportWithDialog()
{
    // The default suggestion is a bare file name, so it resolves against the current folder.
    const QString suggested = m_suggestedPdfPath.isEmpty() ? QString::fromStdString(m_document.title) + ".pdf"
                                                           : m_suggestedPdfPath;
    // Creates the suggested folder if it does not exist yet, before the save dialog opens there.
    QDir().mkpath(QFileInfo(suggested).absolutePath());
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Eksport do PDF"), suggested,
                                                      QStringLiteral("Pliki PDF (*.pdf)"));
    // Cancelling returns an empty path, and then nothing is written.
    if (!path.isEmpty())
        exportPdf(path);
}

void PreviewDialog::setTestMode(bool enabled)
{
    // Also resets the count and the last document, so each test starts from zero.
    g_testMode = enabled;
    g_shown = 0;
    g_last = {};
}

bool PreviewDialog::testMode() { return g_testMode; }
int PreviewDialog::shownCount() { return g_shown; }
const reports::Document& PreviewDialog::lastShown() { return g_last; }

void PreviewDialog::showPreview(const reports::Document& document, QWidget* parent, const QString& suggestedPdfPath)
{
    // Counted in both modes, so shownCount() counts requests, not opened windows.
    ++g_shown;
    if (g_testMode) {
        // Kept as a copy, so tests can inspect it after the caller's document is gone.
        g_last = document;
        g_lastPdfPath = suggestedPdfPath;
        return;
    }
    PreviewDialog dialog(document, parent);
    dialog.setSuggestedPdfPath(suggestedPdfPath);
    // Maximized before exec(), so the page-width zoom settles on the maximized viewport.
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

const QString& PreviewDialog::lastSuggestedPdfPath() { return g_lastPdfPath; }

} // namespace azotrix::ui
