#pragma once

#include "reports/Document.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QComboBox;
class QScrollArea;
class QToolButton;

namespace azotrix::ui {

// Modal preview of prepared report pages: page navigation, zoom, search in the text, printing through
// the system print dialog and export to PDF.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(reports::Document document, QWidget* parent = nullptr);

    int pageIndex() const { return m_page; }
    int pageCount() const { return static_cast<int>(m_document.pages.size()); }
    double zoom() const { return m_zoom; }
    const reports::Document& document() const { return m_document; }

    void showPage(int index);
    void setZoom(double zoom);
    // Finds `text` (case-insensitive) from the page after the current one on; returns whether found.
    bool findNext(const QString& text);
    // Writes the pages to `path`; shows the error in a message box and returns false on failure.
    bool exportPdf(const QString& path);

    // Test seam: when on, showPreview() records the document instead of opening the modal window.
    static void setTestMode(bool enabled);
    static bool testMode();
    static int shownCount();
    static const reports::Document& lastShown();
    static const QString& lastSuggestedPdfPath();
    // Opens the modal preview maximised at page width (or records it in test mode); the PDF export
    // proposes `suggestedPdfPath` (by default the document's title in the current folder).
    static void showPreview(const reports::Document& document, QWidget* parent, const QString& suggestedPdfPath = {});
    void setSuggestedPdfPath(const QString& path);
    // Whether the zoom follows the window so that a page fills its width (the default).
    bool fitsPageWidth() const { return m_fitWidth; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void print();
    void exportWithDialog();
    double pageWidthZoom() const;

    reports::Document m_document;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fitWidth = true;
    QString m_suggestedPdfPath;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_image = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_search = nullptr;
};

} // namespace azotrix::ui
