/*
 * Writes laid-out report documents to PDF files and refuses to overwrite the program's database.
 * protectFromExport records database paths along with their side-file names, and checkExportTarget
 * rejects any target that resolves to one of them. PdfFile paints through QPdfWriter into a
 * QSaveFile, so the target is replaced only when finish commits. The expected order is
 * construction, add for each document, then finish; destruction before finish discards the output.
 * Write failures become Io errors whose text comes from systemErrorText.
 */
#include "reports/Document.h"

#include "db/Error.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace azotrix::reports {
namespace {

// Process-wide list that protectFromExport appends to and checkExportTarget reads; entries are
// never removed.
std::vector<std::filesystem::path>& protectedFiles()
{
    static std::vector<std::filesystem::path> files;
    return files;
}

std::filesystem::path normalised(const std::string& path)
{
    std::error_code error;
    auto absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    // weakly_canonical resolves symlinks in the existing part of the path, so a link pointing at
    // the database is caught. If either step fails, the input is only normalised lexically, for
    // example "a/./b/../db" becomes "a/db".
    return error ? std::filesystem::path(path).lexically_normal() : absolute;
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    // equivalent is used only when both paths exist; otherwise the normalised paths are compared
    // as they are.
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
        return std::filesystem::equivalent(a, b, error);
    return a == b;
}

std::string failure(const std::string& path, int error)
{
    return "Nie można zapisać pliku PDF " + path + ": " + systemErrorText(error);
}

} // namespace

std::string systemErrorText(int error)
{
    // Turns an errno value into a sentence for the user. 0 means the failing call set no code, and
    // any unlisted code is shown by its number.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "brak miejsca na dysku";
    case EACCES:
    case EPERM:
        return "brak uprawnień do zapisu w tym miejscu";
    case EROFS:
        return "system plików jest tylko do odczytu";
    case ENOENT:
        return "folder docelowy nie istnieje";
    case ENOTDIR:
        return "część ścieżki nie jest folderem";
    case EISDIR:
        return "pod tą nazwą jest folder";
    case ENAMETOOLONG:
        return "nazwa pliku jest za długa";
    case EIO:
        return "błąd wejścia/wyjścia urządzenia";
    case EMFILE:
    case ENFILE:
        return "otwarto za dużo plików";
    case 0:
        return "nieznany błąd zapisu";
    default:
        return "błąd systemu nr " + std::to_string(error);
    }
}

void protectFromExport(const std::string& path)
{
    const auto file = normalised(path);
    auto& files = protectedFiles();
    // For "/data/app.db" this adds four entries: the file itself and the same path ending in
    // "-wal", "-shm" and "-journal", so those side files are refused as well.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        files.push_back(file.string() + suffix);
}

void checkExportTarget(const std::string& target)
{
    const auto file = normalised(target);
    for (const auto& guarded : protectedFiles())
        if (sameFile(file, guarded))
            throw Error::rule("Nie można zapisać pliku PDF " + target
                              + ": to plik bazy danych programu. Wybierz inną nazwę pliku.");
}

struct PdfFile::Impl {
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    bool started = false;
};

PdfFile::PdfFile(const std::string& path, const std::string& title) : m_impl(std::make_unique<Impl>()), m_path(path)
{
    checkExportTarget(path);
    m_impl->file.setFileName(QString::fromStdString(path));
    // errno is cleared so that a failed open that sets no code is reported with the unknown-error
    // text of case 0.
    errno = 0;
    if (!m_impl->file.open(QIODevice::WriteOnly))
        throw Error(Error::Kind::Io, failure(path, errno));
    // The writer writes into the save file's temporary output, so nothing reaches path until
    // finish commits.
    m_impl->writer = std::make_unique<QPdfWriter>(&m_impl->file);
    QPdfWriter& writer = *m_impl->writer;
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setResolution(static_cast<int>(kDotsPerInch));
    writer.setCreator(QStringLiteral("Azotrix"));
    writer.setTitle(QString::fromStdString(title));
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Zero margins leave all positioning to the page content.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

PdfFile::~PdfFile()
{
    if (m_impl->painter.isActive())
        m_impl->painter.end();
    m_impl->file.cancelWriting(); // no-op after a commit; otherwise the temporary file is removed
}

void PdfFile::add(const Document& document)
{
    QPdfWriter& writer = *m_impl->writer;
    for (const Page& page : document.pages) {
        // Orientation is set before the page is opened, so each page gets its own and one file may
        // mix portrait and landscape pages.
        writer.setPageOrientation(page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // started persists across add calls, so only the very first page of the file is opened by
        // begin and every later one by newPage.
        if (!m_impl->started) {
            if (!m_impl->painter.begin(&writer))
                throw Error(Error::Kind::Io, failure(m_path, errno));
            m_impl->started = true;
        } else if (!writer.newPage()) {
            throw Error(Error::Kind::Io, failure(m_path, errno));
        }
        renderPage(m_impl->painter, page);
        ++m_pages;
    }
    // Device errors raised while painting are checked once, after all pages of this document.
    if (m_impl->file.error() != QFileDevice::NoError)
        throw Error(Error::Kind::Io, failure(m_path, errno));
}

void PdfFile::finish()
{
    if (!m_impl->started) {
        // A document without pages still becomes a valid (one blank page) PDF.
        if (!m_impl->painter.begin(m_impl->writer.get()))
            throw Error(Error::Kind::Io, failure(m_path, errno));
        m_impl->started = true;
    }
    errno = 0;
    m_impl->painter.end();
    // Destroying the writer completes the PDF output in the save file before the header byte is
    // patched.
    m_impl->writer.reset();
    // Qt writes a 1.6 file; 1.7 is a superset, so the header alone is raised (same length, offsets hold).
    if (m_impl->file.seek(7))
        m_impl->file.write("7", 1);
    // errno is saved before cancelWriting can change it; the temporary output is discarded and any
    // existing file at the target is left as it was.
    if (m_impl->file.error() != QFileDevice::NoError || !m_impl->file.commit()) {
        const int error = errno;
        m_impl->file.cancelWriting();
        throw Error(Error::Kind::Io, failure(m_path, error));
    }
}

void writePdf(const Document& document, const std::string& path)
{
    // One-call form for a single document; if add or finish throws, the destructor discards the
    // partial output.
    PdfFile file(path, document.title);
    file.add(document);
    file.finish();
}

} // namespace azotrix::reports
