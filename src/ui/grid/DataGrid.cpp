/*
 * Provides a table widget over a GridModel behind a case-insensitive QSortFilterProxyModel, with a
 * multi-level header, optional frozen columns, a footer row and an incremental search box. A
 * second view of the same proxy sits over the main view's left edge and shares its selection model
 * and vertical scroll position. It shows the first m_frozen columns, which stay in place while the
 * rest scrolls sideways. Callers address rows by source-model row and columns by field name. The
 * grid keeps the current row across setRows by its key field, emits currentRowChanged only on a
 * real change, and can save and restore column order and widths in an ini section named after the
 * object.
 */
#include "ui/grid/DataGrid.h"

#include "app/Ini.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace azotrix::ui {

// Column header drawing titles of several levels ("Upper|Middle|Lower"): neighbouring columns with the
// same leading parts share one cell on those levels, and a title with fewer parts than the deepest one
// lets its last part fill the levels below. Each level is as tall as its tallest cell needs for its
// text wrapped into the cell's width, so no title is ever cut.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // Sections can be dragged; DataGrid moves frozen ones back into place.
        setSectionsMovable(true);
        setSectionsClickable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
    }

    // Always at least one line; updateGeometries makes the view read sizeHint again and lay the
    // header out anew.
    void setTitleLines(int lines) { m_lines = std::max(1, lines); updateGeometries(); }
    // Set only on the frozen view's header.
    void setMaster(const GridHeader* master) { m_master = master; }

    int levels() const
    {
        // The deepest title among the shown columns, counted in |-separated parts; it is at least
        // 1, even without a model.
        int deepest = 1;
        if (model())
            for (int i = 0; i < model()->columnCount(); ++i)
                if (!isSectionHidden(i))
                    deepest = std::max(deepest, int(parts(i).size()));
        return deepest;
    }

    // Height of each title level. The frozen columns' header takes its master's levels so that both
    // headers line up.
    QVector<int> levelHeights() const
    {
        if (m_master)
            return m_master->levelHeights();
        const int count = levels();
        const int lineHeight = fontMetrics().height();
        // Every level starts at one text line plus padding.
        QVector<int> heights(count, lineHeight + kPadding);
        // The lines asked for by setTitleLines are a minimum for the whole header, given to its
        // lowest level.
        heights[count - 1] += std::max(0, lineHeight * (m_lines - count));
        if (!model())
            return heights;
        const int columns = model()->columnCount();
        // Cells of one level first, then the last parts that fill several levels grow the lowest of them.
        for (int pass = 0; pass < 2; ++pass) {
            for (int logical = 0; logical < columns; ++logical) {
                if (isSectionHidden(logical))
                    continue;
                const QStringList p = parts(logical);
                for (int level = 0; level < p.size(); ++level) {
                    const bool last = level == p.size() - 1;
                    // A part that is not the last covers one level, while the last part covers its
                    // own level and every level below. Example: with 3 levels, the part B of "A|B"
                    // spans levels 1 and 2.
                    const int spanned = last ? count - level : 1;
                    // Pass 0 handles single-level cells and pass 1 the spanning ones, so the spans
                    // see the heights their levels already got.
                    if ((pass == 0) != (spanned == 1))
                        continue;
                    // The wrapped text height is measured at the cell's full width, which for a
                    // group part spans every section that shares it.
                    int needed = textHeight(p[level], spanWidth(logical, level)) + kPadding;
                    // The sort arrow sits above the text of the last part, so its room is added.
                    if (last && isSortedSection(logical))
                        needed += markerSize() + 1;
                    int available = 0;
                    for (int l = level; l < level + spanned; ++l)
                        available += heights[l];
                    if (needed > available)
                        heights[last ? count - 1 : level] += needed - available;
                }
            }
        }
        return heights;
    }

    QSize sizeHint() const override
    {
        // The width comes from QHeaderView; the height is the sum of the level heights.
        QSize size = QHeaderView::sizeHint();
        int height = 0;
        for (int h : levelHeights())
            height += h;
        size.setHeight(height);
        return size;
    }

protected:
    static constexpr int kPadding = 8;

    QString title(int logical) const
    {
        return model() ? model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    }

    // A title without | is a single part, and "A||B" yields an empty middle part.
    QStringList parts(int logical) const { return title(logical).split(QLatin1Char('|')); }

    // At least 7 pixels, otherwise half a line.
    int markerSize() const { return std::max(7, fontMetrics().height() / 2); }

    int textHeight(const QString& text, int width) const
    {
        // An empty part still takes one line. The width leaves 3 pixels on each side, matching the
        // margins in drawCell, and is at least 1; 100000 only bounds the height.
        if (text.isEmpty())
            return fontMetrics().height();
        return fontMetrics()
            .boundingRect(QRect(0, 0, std::max(1, width - 6), 100000), Qt::AlignCenter | Qt::TextWordWrap, text)
            .height();
    }

    // Whether the section at `visual` shares the group cell of `prefix` (the first level + 1 parts).
    bool inGroup(int visual, const QStringList& prefix, int level) const
    {
        // The section needs a part below level, that is, more than level + 1 parts, so a title
        // whose part at level is its last never joins a group.
        const QStringList p = parts(logicalIndex(visual));
        if (p.size() <= level + 1)
            return false;
        for (int l = 0; l <= level; ++l)
            if (p[l] != prefix[l])
                return false;
        return true;
    }

    // First and last visual index of the cell that section `logical` belongs to on `level`.
    std::pair<int, int> span(int logical, int level) const
    {
        const QStringList p = parts(logical);
        int first = visualIndex(logical), last = first;
        // The last part, or any level past it, is never grouped and covers only its own section.
        if (level >= p.size() - 1)
            return {first, last};
        // The span grows in visual order over neighbours in the same group, passing over hidden
        // sections so a hidden column does not split a group. Example: with "N|kg", "N|%" and "P"
        // side by side, level 0 of the first two spans visual 0..1, while "P" stays alone.
        while (first > 0 && (isSectionHidden(logicalIndex(first - 1)) || inGroup(first - 1, p, level)))
            --first;
        while (last + 1 < count() && (isSectionHidden(logicalIndex(last + 1)) || inGroup(last + 1, p, level)))
            ++last;
        return {first, last};
    }

    int spanWidth(int logical, int level) const
    {
        // Only shown sections add to the width.
        const auto [first, last] = span(logical, level);
        int width = 0;
        for (int v = first; v <= last; ++v)
            if (!isSectionHidden(logicalIndex(v)))
                width += sectionSize(logicalIndex(v));
        return width;
    }

    // `sortedSection`: this cell is the title of the column the grid is ordered by; it carries the
    // ascending/descending marker (Qt's own header draws it, this painting replaces Qt's).
    // `textArea`: where the text goes when not the whole cell (the visible part of a wide group cell).
    void drawCell(QPainter* painter, const QRect& rect, const QString& text, bool sortedSection = false,
                  const QRect& textArea = {}) const
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        // The style draws the section frame and background without a title, and the wrapped text
        // is drawn afterwards.
        option.text.clear();
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        // The 3-pixel side margins are the same that textHeight measures with.
        QRect textRect = (textArea.isValid() ? textArea : rect).adjusted(3, 1, -3, -1);
        if (sortedSection) {
            // A small arrow centred at the top of the title; the text keeps the full width below it.
            const int size = markerSize();
            QStyleOptionHeader marker;
            marker.initFrom(this);
            marker.rect = QRect(rect.center().x() - size / 2, rect.top() + 2, size, size);
            // Qt's convention: ascending order shows the "down" header arrow.
            marker.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                              : QStyleOptionHeader::SortUp;
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &marker, painter, this);
            // The text starts below the arrow, matching the markerSize() + 1 added in
            // levelHeights.
            textRect.setTop(marker.rect.bottom() + 1);
        }
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text);
    }

    bool isSortedSection(int logical) const
    {
        // False while the sort indicator is hidden, so then no cell reserves room for an arrow.
        return isSortIndicatorShown() && logical >= 0 && sortIndicatorSection() == logical;
    }

public:
    // Where part `level` of a section's title is drawn, in viewport coordinates: a group cell spans the
    // sections that share it; a title's last part fills the levels below it. Empty when the title has
    // no such part.
    QRect titleCell(int logical, int level) const
    {
        const QStringList p = parts(logical);
        // Levels past the title's parts give an empty rect.
        if (level < 0 || level >= p.size() || isSectionHidden(logical))
            return {};
        const QVector<int> heights = levelHeights();
        int top = 0;
        // The top of a level is the sum of the heights above it.
        for (int l = 0; l < level && l < heights.size(); ++l)
            top += heights[l];
        const int x = sectionViewportPosition(logical);
        // The last part reaches down to the bottom of the header, covering any deeper levels.
        if (level == p.size() - 1)
            return QRect(x, top, sectionSize(logical), height() - top);
        const auto [first, last] = span(logical, level);
        int left = x, right = x + sectionSize(logical) - 1;
        // A group cell is the union of its shown sections' positions, which may reach beyond the
        // viewport while scrolled.
        for (int v = first; v <= last; ++v) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l))
                continue;
            left = std::min(left, sectionViewportPosition(l));
            right = std::max(right, sectionViewportPosition(l) + sectionSize(l) - 1);
        }
        return QRect(QPoint(left, top), QPoint(right, top + (level < heights.size() ? heights[level] : 0) - 1));
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        // Qt calls this once for each section. Each call draws every part of that section's title,
        // including shared group cells, clipped to the section's own rect, so the neighbours
        // together paint each group cell whole.
        if (!rect.isValid())
            return;
        painter->save();
        painter->setClipRect(rect);
        const QStringList p = parts(logical);
        for (int level = 0; level < p.size(); ++level) {
            QRect cell = titleCell(logical, level);
            // titleCell is measured from the header's top, so it is shifted to where Qt asked for
            // painting.
            cell.moveTop(cell.top() + rect.top());
            // A group cell scrolled partly out of sight keeps its text in the part that shows.
            const QRect shown = cell.intersected(QRect(0, cell.top(), viewport()->width(), cell.height()));
            drawCell(painter, cell, p[level], level == p.size() - 1 && isSortedSection(logical),
                     shown.width() >= 40 ? shown : QRect());
        }
        painter->restore();
    }

private:
    const GridHeader* m_master = nullptr;
    int m_lines = 1;
};

// Editors for numbers and drop-down columns.
class GridDelegate : public QStyledItemDelegate {
public:
    // m_model is the source model, while the indexes that arrive here may belong to the proxy.
    GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int column = index.column();
        const GridColumn& c = m_model->column(column);
        // Choice columns get a combo filled per row, so different rows can offer different
        // choices.
        if (c.kind == GridColumn::Kind::Choice) {
            auto* combo = new QComboBox(parent);
            const int row = sourceRow(index);
            for (const GridChoice& choice : m_model->choicesFor(row, column))
                combo->addItem(choice.text, choice.value);
            return combo;
        }
        // Number and Integer columns use a plain line edit; its text reaches the model unparsed in
        // setModelData.
        if (c.kind == GridColumn::Kind::Number || c.kind == GridColumn::Kind::Integer)
            return new QLineEdit(parent);
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const GridColumn& c = m_model->column(index.column());
        const QVariant value = index.data(Qt::EditRole);
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && c.kind == GridColumn::Kind::Choice) {
            // Matching compares item data as strings. With duplicates the last match wins, and no
            // match leaves the combo without a current item.
            int found = -1;
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemData(i).toString() == value.toString())
                    found = i;
            combo->setCurrentIndex(found);
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor);
            edit && (c.kind == GridColumn::Kind::Number || c.kind == GridColumn::Kind::Integer)) {
            // An empty or null value shows an empty editor. Integer columns show a whole number,
            // and Number columns go through formatEditableNumber.
            if (value.isNull() || !value.isValid())
                edit->clear();
            else if (c.kind == GridColumn::Kind::Integer)
                edit->setText(QString::number(value.toLongLong()));
            else
                edit->setText(formatEditableNumber(value.toDouble()));
            // The whole text is selected so that typing replaces the value.
            edit->selectAll();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const GridColumn& c = m_model->column(index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && c.kind == GridColumn::Kind::Choice) {
            // With no current item nothing is written, and the old value stays.
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentData(), Qt::EditRole);
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor);
            edit && (c.kind == GridColumn::Kind::Number || c.kind == GridColumn::Kind::Integer)) {
            // The raw text is passed on; turning it into a number is left to the model.
            model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    int sourceRow(const QModelIndex& index) const
    {
        // The model's choices and rows are indexed by source row, so proxy indexes are mapped back
        // first.
        if (auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model()))
            return proxy->mapToSource(index).row();
        return index.row();
    }
    GridModel* m_model;
};

// Serves both as the grid's main view and, with frozenOverlay set, as the frozen-columns overlay;
// the overlay skips the main view's scrolling, Enter and resize handling.
class GridTableView : public QTableView {
public:
    GridTableView(DataGrid* grid, QWidget* parent) : QTableView(parent), m_grid(grid)
    {
        setHorizontalHeader(new GridHeader(this));
        // Each row is one text line plus 6 pixels high, and the row header is a fixed 14-pixel
        // strip.
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        verticalHeader()->setFixedWidth(14);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Editing starts on a double click, the edit key, any typed key or a click on the selected
        // cell; setReadOnly replaces these triggers.
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        setAlternatingRowColors(false);
        setWordWrap(false);
    }

    GridHeader* gridHeader() const { return static_cast<GridHeader*>(horizontalHeader()); }
    // Lays out the header again after its titles' needs changed (column widths, columns shown).
    void refreshHeaderHeight() { updateGeometries(); }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
    {
        // The overlay scrolls plainly: its scroll bars are off, and its vertical position follows
        // the main view.
        if (frozenOverlay) {
            QTableView::scrollTo(index, hint);
            return;
        }
        // Before the grid is laid out its viewport has no real size: scrolling then would leave the
        // grid opened scrolled sideways. When it is shown, Qt brings the current cell into view; the
        // grid then only scrolls to its row and opens at its first columns.
        if (!isVisible() || !index.isValid())
            return;
        QScrollBar* bar = horizontalScrollBar();
        // The sideways position is saved so it can be put back after Qt's own scroll.
        const int sideways = bar->value();
        QTableView::scrollTo(index, hint);
        // m_opening is true while the Show event is handled, so the scroll Qt makes on showing
        // keeps the grid at its first columns.
        if (m_opening || index.column() < m_grid->m_frozen) {
            bar->setValue(sideways); // a frozen cell is always in view; only the row may need scrolling
            return;
        }
        // The frozen columns cover the left of the viewport: a cell beneath them is brought out.
        const int hidden = frozenWidth() - visualRect(index).left();
        if (hidden > 0)
            bar->setValue(bar->value() - hidden);
    }

    int frozenWidth() const
    {
        // The width of the shown frozen columns, which is the strip of viewport that the overlay
        // covers.
        int width = 0;
        for (int i = 0; i < m_grid->m_frozen && i < model()->columnCount(); ++i)
            if (!isColumnHidden(i))
                width += columnWidth(i);
        return width;
    }

    // Set only on the overlay, right after it is built.
    bool frozenOverlay = false;

protected:
    bool event(QEvent* event) override
    {
        // Marks the Show event so that scrollTo calls made while it is handled only scroll
        // vertically.
        if (event->type() != QEvent::Show || frozenOverlay)
            return QTableView::event(event);
        m_opening = true;
        const bool handled = QTableView::event(event);
        m_opening = false;
        return handled;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter outside an editor moves to the next cell instead of Qt's default; the overlay
        // never has focus and leaves the key alone.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
            && !frozenOverlay) {
            m_grid->moveToNextCell();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // After a committed edit (SubmitModelCache), Qt gets NoHint so it moves nowhere itself,
        // and the grid then moves to the next cell.
        QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache
                                            ? QAbstractItemDelegate::NoHint : hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache && !frozenOverlay)
            m_grid->moveToNextCell();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QTableView::resizeEvent(event);
        // Each resize of the main view places the overlay over its left edge again.
        if (!frozenOverlay)
            m_grid->updateFrozenGeometry();
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        QModelIndex current = QTableView::moveCursor(action, modifiers);
        const int frozen = m_grid->m_frozen;
        // Moving left onto a scrolling column that lies under the frozen strip brings it out.
        // Example: with a 120-pixel strip and the new cell at x=100, the bar moves by 100 - 120 =
        // -20.
        if (!frozenOverlay && frozen > 0 && action == MoveLeft && current.column() >= frozen) {
            const int x = visualRect(current).topLeft().x();
            if (x < frozenWidth())
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - frozenWidth());
        }
        return current;
    }

private:
    DataGrid* m_grid;
    bool m_opening = false;
};

// The footer row: one cell per column, aligned with the columns above it.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid)
    {
        // One text line plus 8 pixels high.
        setFixedHeight(fontMetrics().height() + 8);
    }

    // One entry per logical column, filled by DataGrid::refreshFooter; a missing entry draws as
    // empty.
    QStringList texts;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        QTableView* view = m_grid->m_view;
        QHeaderView* header = view->horizontalHeader();
        // Cells are offset by the view's frame and, when shown, its row header, so they line up
        // with the columns.
        const int offset = view->frameWidth() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        auto drawCell = [&](int logical, int x) {
            const QRect cell(x, 0, header->sectionSize(logical), height() - 1);
            painter.fillRect(cell, palette().color(QPalette::Button));
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(cell);
            painter.setPen(palette().color(QPalette::ButtonText));
            const auto kind = m_grid->m_model->column(logical).kind;
            const Qt::Alignment align = (kind == GridColumn::Kind::Number || kind == GridColumn::Kind::Integer)
                                            ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
            painter.drawText(cell.adjusted(3, 0, -3, 0), align, logical < texts.size() ? texts[logical] : QString());
        };
        // Clipped to the viewport's width so that scrolled cells do not spill past it.
        painter.setClipRect(QRect(offset, 0, view->viewport()->width(), height()));
        // Scrolling columns are drawn first at their scrolled positions. Frozen columns follow at
        // their unscrolled positions, so they paint over whatever scrolled under them.
        for (int v = 0; v < header->count(); ++v) {
            const int l = header->logicalIndex(v);
            if (!header->isSectionHidden(l) && l >= m_grid->m_frozen)
                drawCell(l, offset + header->sectionViewportPosition(l));
        }
        for (int l = 0; l < m_grid->m_frozen && l < header->count(); ++l)
            if (!header->isSectionHidden(l))
                drawCell(l, offset + header->sectionPosition(l));
    }

private:
    DataGrid* m_grid;
};

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    m_model = new GridModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The fixed-string filter is matched against every column (-1).
    m_proxy->setFilterKeyColumn(-1);

    m_searchPanel = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(m_searchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 2);
    m_searchEdit = new QLineEdit(m_searchPanel);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchEdit->setClearButtonEnabled(true);
    m_searchEdit->setPlaceholderText(QStringLiteral("Szukaj..."));
    searchLayout->addWidget(m_searchEdit);
    // Hidden until setSearchPanelVisible shows it.
    m_searchPanel->hide();

    m_view = new GridTableView(this, this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_view->setModel(m_proxy);
    // Both delegates get the source model so column kinds and choices are looked up by source
    // column.
    m_view->setItemDelegate(new GridDelegate(m_model, m_view));

    // The overlay is a child of the main view, so its geometry is in the view's coordinates.
    // Sharing the proxy and the selection model makes the current cell and the selection one
    // across both views.
    m_frozenView = new GridTableView(this, m_view);
    m_frozenView->frozenOverlay = true;
    // Its header borrows the main header's level heights so that both headers line up.
    m_frozenView->gridHeader()->setMaster(m_view->gridHeader());
    m_frozenView->setObjectName(QStringLiteral("frozenView"));
    m_frozenView->setModel(m_proxy);
    m_frozenView->setItemDelegate(new GridDelegate(m_model, m_frozenView));
    m_frozenView->setSelectionModel(m_view->selectionModel());
    // The overlay never takes focus, so keys always go to the main view.
    m_frozenView->setFocusPolicy(Qt::NoFocus);
    m_frozenView->verticalHeader()->hide();
    m_frozenView->horizontalHeader()->setSectionsMovable(false);
    m_frozenView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_frozenView->hide();
    // The main viewport is put beneath the overlay so the frozen columns paint on top.
    m_view->viewport()->stackUnder(m_frozenView);

    m_footer = new GridFooter(this);
    // Shown once a column has a footer kind or a footer text is set.
    m_footer->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchPanel);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    setFocusProxy(m_view);

    connect(m_searchEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Each change refilters. If no cell is current afterwards, the first shown row becomes
        // current at the first scrolling column, or at the last column when every column is
        // frozen.
        m_proxy->setFilterFixedString(text);
        if (!m_view->currentIndex().isValid() && m_proxy->rowCount() > 0)
            m_view->setCurrentIndex(m_proxy->index(0, std::min(m_frozen, m_proxy->columnCount() - 1)));
        // Count and Sum footers cover only the rows that pass the filter.
        refreshFooter();
        emitCurrentIfChanged();
    });
    // The filter lets Down and Enter jump from the search box into the table.
    m_searchEdit->installEventFilter(this);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { emitCurrentIfChanged(); });
    // Model edits refresh the footer totals before the signal leaves the grid.
    connect(m_model, &GridModel::cellEdited, this, [this](int row, const QString& field, const QVariant& value) {
        refreshFooter();
        emit cellEdited(row, field, value);
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { refreshFooter(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { refreshFooter(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        refreshFooter();
        emitCurrentIfChanged();
    });
    // Clicks in either view report the source row and the column's field name.
    auto clicked = [this](const QModelIndex& index) {
        const int row = sourceRow(index);
        if (row >= 0)
            emit cellClicked(row, m_model->column(index.column()).field);
    };
    connect(m_view, &QTableView::clicked, this, clicked);
    connect(m_frozenView, &QTableView::clicked, this, clicked);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        const int row = sourceRow(index);
        if (row >= 0)
            emit cellDoubleClicked(row, m_model->column(index.column()).field);
    });

    QHeaderView* header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A resized frozen column is copied to the overlay, and header heights are recomputed
        // because wrapped titles may now need other heights.
        if (logical < m_frozen)
            m_frozenView->setColumnWidth(logical, size);
        refreshHeaderHeight();
        m_footer->update();
    });
    connect(header, &QHeaderView::sectionMoved, this, [this, header](int logical, int oldVisual, int newVisual) {
        // Dragging a frozen column, or dropping a column into the frozen range, is undone at once;
        // the blocker keeps the undo from firing sectionMoved again.
        if (m_frozen > 0 && (logical < m_frozen || newVisual < m_frozen)) {
            QSignalBlocker block(header);
            header->moveSection(newVisual, oldVisual);
        }
        m_footer->update();
    });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, [this] { m_footer->update(); });
    // The two vertical bars drive each other. setValue emits nothing when the value is unchanged,
    // so the pair does not loop.
    connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged, m_view->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_view->verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozenView->verticalScrollBar(),
            &QAbstractSlider::setValue);
}

DataGrid::~DataGrid() = default;

QTableView* DataGrid::view() const { return m_view; }

void DataGrid::setColumns(QVector<GridColumn> columns)
{
    // The model gets the columns first, since applyColumnDefaults reads widths, hidden flags and
    // footer kinds from it.
    m_model->setColumns(std::move(columns));
    applyColumnDefaults();
    m_view->horizontalHeader()->updateGeometry();
    refreshFooter();
}

void DataGrid::applyColumnDefaults()
{
    const auto& columns = m_model->columns();
    const QFontMetrics metrics = m_view->horizontalHeader()->fontMetrics();
    bool anyFooter = false;
    for (int i = 0; i < columns.size(); ++i) {
        // Wide enough for the longest word of its own title, which wrapping cannot split.
        int widest = 0;
        // Only the last part of the title, the one drawn in the column's own cell, is split into
        // words. Example: a configured width of 40 and a longest word 60 pixels wide give 72.
        for (const QString& word : columns[i].title.section(QLatin1Char('|'), -1).split(QLatin1Char(' ')))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        m_view->setColumnWidth(i, std::max(columns[i].width, widest + 12));
        m_view->setColumnHidden(i, columns[i].hidden);
        anyFooter = anyFooter || columns[i].footer != GridColumn::Footer::None;
    }
    // The footer is shown when any column has a footer kind; otherwise its state is left as it is.
    if (anyFooter)
        m_footer->show();
    applyFrozenColumns();
    refreshHeaderHeight();
}

void DataGrid::setRows(QVector<GridRow> rows)
{
    // The current row and column are remembered by key value and field name before the rows are
    // replaced, because row numbers change.
    const QVariant key = currentKey();
    const QString field = currentField();
    m_model->setRows(std::move(rows));
    bool placed = false;
    if (!m_keyField.isEmpty() && key.isValid())
        placed = selectKey(key);
    // When the key was found, the remembered field is made current again in the same row.
    if (placed && !field.isEmpty()) {
        const int column = m_model->columnIndex(field);
        const QModelIndex index = proxyIndex(currentRow(), column);
        if (index.isValid())
            m_view->setCurrentIndex(index);
    }
    // Fallback: the first shown row at the first scrolling column, selecting the whole row when
    // rows are selected as a whole.
    if (!placed && m_proxy->rowCount() > 0) {
        m_view->setCurrentIndex(m_proxy->index(0, std::min(m_frozen, m_proxy->columnCount() - 1)));
        if (m_rowSelection)
            m_view->selectRow(0);
    }
    // emitCurrentIfChanged reports only a real change of row or key.
    applyFrozenColumns();
    refreshFooter();
    emitCurrentIfChanged();
}

int DataGrid::visibleRowCount() const { return m_proxy->rowCount(); }

void DataGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
    // Both the model and the view's triggers change, so a read-only grid opens no editors.
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void DataGrid::setRowSelection(bool wholeRows)
{
    m_rowSelection = wholeRows;
    // Both views share one selection model, so behaviour and mode are set on each of them.
    const auto behaviour = wholeRows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems;
    m_view->setSelectionBehavior(behaviour);
    m_frozenView->setSelectionBehavior(behaviour);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_frozenView->setSelectionMode(QAbstractItemView::SingleSelection);
}

void DataGrid::setFrozenColumns(int count)
{
    m_frozen = std::max(0, count);
    applyFrozenColumns();
}

void DataGrid::applyFrozenColumns()
{
    const int columns = m_model->columnCount();
    // The overlay shows exactly the frozen columns that the main view shows, at the same widths.
    if (m_frozen <= 0 || columns == 0) {
        m_frozenView->hide();
        return;
    }
    for (int i = 0; i < columns; ++i) {
        m_frozenView->setColumnHidden(i, i >= m_frozen || m_view->isColumnHidden(i));
        if (i < m_frozen)
            m_frozenView->setColumnWidth(i, m_view->columnWidth(i));
    }
    QHeaderView* header = m_view->horizontalHeader();
    // Frozen columns are moved back to their own visual slots. Example: with 2 frozen columns,
    // column 1 dragged to visual 3 returns to visual 1.
    for (int l = 0; l < m_frozen && l < columns; ++l)
        if (header->visualIndex(l) != l)
            header->moveSection(header->visualIndex(l), l);
    m_frozenView->horizontalHeader()->setFixedHeight(m_view->horizontalHeader()->height());
    m_frozenView->show();
    updateFrozenGeometry();
}

void DataGrid::updateFrozenGeometry()
{
    // isHidden, not isVisible: a grid built before its window is shown must place its frozen columns too.
    if (m_frozen <= 0 || m_frozenView->isHidden())
        return;
    int width = 0;
    for (int i = 0; i < m_frozen && i < m_model->columnCount(); ++i)
        if (!m_view->isColumnHidden(i))
            width += m_view->columnWidth(i);
    const int vh = m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0;
    m_frozenView->horizontalHeader()->setFixedHeight(m_view->horizontalHeader()->height());
    // Placed right of the row header and inside the frame, as wide as the shown frozen columns and
    // tall enough for header and viewport.
    m_frozenView->setGeometry(vh + m_view->frameWidth(), m_view->frameWidth(), width,
                              m_view->viewport()->height() + m_view->horizontalHeader()->height());
}

void DataGrid::refreshHeaderHeight()
{
    // The main header goes first, then the overlay's header, which reads the main header's levels,
    // then the overlay geometry, which depends on the header height.
    m_view->refreshHeaderHeight();
    m_frozenView->refreshHeaderHeight();
    updateFrozenGeometry();
    m_frozenView->horizontalHeader()->viewport()->update();
}

void DataGrid::setFooterVisible(bool visible) { m_footer->setVisible(visible); }
bool DataGrid::isFooterVisible() const { return !m_footer->isHidden(); }

void DataGrid::setTitleLines(int lines)
{
    m_view->gridHeader()->setTitleLines(lines);
    m_frozenView->gridHeader()->setTitleLines(lines);
    refreshHeaderHeight();
}

void DataGrid::setSearchPanelVisible(bool visible) { m_searchPanel->setVisible(visible); }
bool DataGrid::isSearchPanelVisible() const { return !m_searchPanel->isHidden(); }
void DataGrid::setSearchPlaceholder(const QString& text) { m_searchEdit->setPlaceholderText(text); }
void DataGrid::setSearchText(const QString& text) { m_searchEdit->setText(text); }

int DataGrid::sourceRow(const QModelIndex& index) const
{
    // Gives -1 for an invalid index, otherwise the source-model row.
    if (!index.isValid())
        return -1;
    return m_proxy->mapToSource(index).row();
}

QModelIndex DataGrid::proxyIndex(int row, int column) const
{
    // Takes source coordinates. An out-of-range cell, or a row the filter hides, gives an invalid
    // index.
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return {};
    return m_proxy->mapFromSource(m_model->index(row, column));
}

int DataGrid::currentRow() const { return sourceRow(m_view->currentIndex()); }

QString DataGrid::currentField() const
{
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() ? m_model->column(index.column()).field : QString();
}

GridRow DataGrid::currentRowData() const
{
    const int row = currentRow();
    return row >= 0 ? m_model->row(row) : GridRow();
}

QVariant DataGrid::currentKey() const
{
    const int row = currentRow();
    // Invalid when no row is current or the grid has no key field.
    if (row < 0 || m_keyField.isEmpty())
        return {};
    return m_model->value(row, m_keyField);
}

bool DataGrid::setCurrentRow(int row, const QString& field)
{
    // The column is the named field if there is one, else the current column, else the first
    // scrolling column. Fails when the row is out of range or filtered away.
    int column = field.isEmpty() ? -1 : m_model->columnIndex(field);
    if (column < 0) {
        const QModelIndex current = m_view->currentIndex();
        column = current.isValid() ? current.column() : std::min(m_frozen, m_model->columnCount() - 1);
    }
    const QModelIndex index = proxyIndex(row, column);
    if (!index.isValid())
        return false;
    m_view->setCurrentIndex(index);
    if (m_rowSelection)
        m_view->selectRow(index.row());
    m_view->scrollTo(index);
    emitCurrentIfChanged();
    return true;
}

bool DataGrid::selectKey(const QVariant& key)
{
    if (m_keyField.isEmpty())
        return false;
    // A linear search over source rows that compares as strings, so a qlonglong key also finds an
    // id stored as text; the first match wins.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QVariant value = m_model->value(row, m_keyField);
        if (value.isValid() && value.toString() == key.toString())
            return setCurrentRow(row);
    }
    return false;
}

void DataGrid::moveToLastRow()
{
    if (m_proxy->rowCount() == 0)
        return;
    // The last row in the filtered, sorted order, mapped back to its source row.
    setCurrentRow(m_proxy->mapToSource(m_proxy->index(m_proxy->rowCount() - 1, 0)).row());
}

void DataGrid::emitCurrentIfChanged()
{
    const int row = currentRow();
    const QVariant key = currentKey();
    // Both row and key are compared, so a row number that now holds another record after setRows
    // still counts as a change.
    if (row == m_lastRow && key == m_lastKey)
        return;
    m_lastRow = row;
    m_lastKey = key;
    emit currentRowChanged(row);
}

void DataGrid::moveToNextCell()
{
    // Walks right through the visual columns, wrapping to the next row's first column and skipping
    // hidden ones; on the last cell it stays put. Without a current cell it starts at the top
    // left.
    QModelIndex current = m_view->currentIndex();
    if (!current.isValid()) {
        if (m_proxy->rowCount() > 0)
            m_view->setCurrentIndex(m_proxy->index(0, 0));
        return;
    }
    QHeaderView* header = m_view->horizontalHeader();
    int visual = header->visualIndex(current.column());
    int row = current.row();
    // A limit of twice the column count bounds the walk, for example when every column is hidden.
    for (int step = 0; step < header->count() * 2; ++step) {
        ++visual;
        if (visual >= header->count()) {
            if (row + 1 >= m_proxy->rowCount())
                return;
            ++row;
            visual = 0;
        }
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            const QModelIndex next = m_proxy->index(row, logical);
            m_view->setCurrentIndex(next);
            if (m_rowSelection)
                m_view->selectRow(row);
            m_view->scrollTo(next);
            return;
        }
    }
}

QString DataGrid::computeFooter(int column) const
{
    const GridColumn& c = m_model->column(column);
    // A text set by setFooterText overrides the column's footer kind.
    if (m_footerTexts.contains(c.field))
        return m_footerTexts.value(c.field);
    switch (c.footer) {
    case GridColumn::Footer::None:
        return {};
    case GridColumn::Footer::Count:
        return QString::number(m_proxy->rowCount());
    case GridColumn::Footer::Sum: {
        double sum = 0;
        for (int r = 0; r < m_proxy->rowCount(); ++r) {
            // Strings are parsed with parseGridNumber, and unparsable ones count as 0; other
            // values are added as doubles. Example: 2 and 3.5 sum to 5.5, shown with the column's
            // decimals.
            const QVariant v = m_model->value(m_proxy->mapToSource(m_proxy->index(r, 0)).row(), c.field);
            if (v.typeId() == QMetaType::QString)
                sum += parseGridNumber(v.toString()).value_or(0);
            else
                sum += v.toDouble();
        }
        // Integer columns show the sum truncated toward zero.
        return c.kind == GridColumn::Kind::Integer ? QString::number(qlonglong(sum))
                                                   : formatGridNumber(sum, c.decimals);
    }
    }
    return {};
}

QRect DataGrid::titleRect(const QString& field, int level) const
{
    // An unknown field gives an empty rect.
    const int column = m_model->columnIndex(field);
    return column < 0 ? QRect() : m_view->gridHeader()->titleCell(column, level);
}

QString DataGrid::footerText(const QString& field) const
{
    const int column = m_model->columnIndex(field);
    // Reads the text that refreshFooter computed last.
    return column >= 0 && column < m_footer->texts.size() ? m_footer->texts[column] : QString();
}

void DataGrid::setFooterText(const QString& field, const QString& text)
{
    // A set text stays until it is replaced; setting it also shows the footer.
    m_footerTexts.insert(field, text);
    m_footer->show();
    refreshFooter();
}

void DataGrid::refreshFooter()
{
    QStringList texts;
    for (int i = 0; i < m_model->columnCount(); ++i)
        texts << computeFooter(i);
    m_footer->texts = texts;
    m_footer->update();
}

QStringList DataGrid::columnOrder() const
{
    // Field names in the order the user sees, hidden columns included.
    QStringList order;
    QHeaderView* header = m_view->horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        order << m_model->column(header->logicalIndex(v)).field;
    return order;
}

int DataGrid::columnWidth(const QString& field) const
{
    const int column = m_model->columnIndex(field);
    return column >= 0 ? m_view->horizontalHeader()->sectionSize(column) : 0;
}

void DataGrid::setColumnWidth(const QString& field, int width)
{
    const int column = m_model->columnIndex(field);
    // Unknown fields and non-positive widths are ignored.
    if (column >= 0 && width > 0)
        m_view->setColumnWidth(column, width);
}

void DataGrid::setColumnVisible(const QString& field, bool visible)
{
    const int column = m_model->columnIndex(field);
    if (column < 0)
        return;
    m_view->setColumnHidden(column, !visible);
    // The overlay and the header heights follow, because a hidden column may have carried the
    // deepest title.
    applyFrozenColumns();
    refreshHeaderHeight();
    m_footer->update();
}

bool DataGrid::isColumnVisible(const QString& field) const
{
    const int column = m_model->columnIndex(field);
    return column >= 0 && !m_view->isColumnHidden(column);
}

void DataGrid::moveColumn(const QString& field, int visualIndex)
{
    const int logical = m_model->columnIndex(field);
    QHeaderView* header = m_view->horizontalHeader();
    // Frozen columns never move, and targets are clamped to after them. Signals are blocked so the
    // sectionMoved handler does not run, and the footer is repainted by hand.
    if (logical < 0 || logical < m_frozen)
        return;
    const int target = std::clamp(visualIndex, m_frozen, header->count() - 1);
    QSignalBlocker block(header);
    header->moveSection(header->visualIndex(logical), target);
    m_footer->update();
}

void DataGrid::saveLayout(app::IniFile& ini) const
{
    // The object name is the ini section, so an unnamed grid saves nothing. The section is
    // rewritten from scratch: Columns lists fields in visual order and Widths their sizes, both
    // separated by semicolons.
    const std::string section = objectName().toStdString();
    if (section.empty())
        return;
    ini.removeSection(section);
    QStringList widths;
    const QStringList order = columnOrder();
    for (const QString& field : order)
        widths << QString::number(columnWidth(field));
    ini.setValue(section, "Columns", order.join(QLatin1Char(';')).toStdString());
    ini.setValue(section, "Widths", widths.join(QLatin1Char(';')).toStdString());
}

bool DataGrid::restoreLayout(const app::IniFile& ini)
{
    const std::string section = objectName().toStdString();
    if (section.empty())
        return false;
    const QStringList fields = QString::fromStdString(ini.value(section, "Columns")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList widths = QString::fromStdString(ini.value(section, "Widths")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The whole layout is refused when the lists are empty, differ in length or hold a width that
    // is not a non-negative integer, and nothing has moved by then. Example: Columns "a;b" with
    // Widths "50" is refused.
    if (fields.isEmpty() || widths.size() != fields.size())
        return false;
    QVector<int> parsed;
    for (const QString& w : widths) {
        bool ok = false;
        const int value = w.trimmed().toInt(&ok);
        if (!ok || value < 0)
            return false;
        parsed << value;
    }
    // Scrolling columns are placed one after another, in saved order, from the first slot after
    // the frozen ones. Fields no longer in the model are skipped, and columns not listed end up
    // after the listed ones.
    int position = m_frozen;
    for (int i = 0; i < fields.size(); ++i) {
        const int logical = m_model->columnIndex(fields[i].trimmed());
        if (logical < 0)
            continue;
        if (logical >= m_frozen)
            moveColumn(fields[i].trimmed(), position++);
        // A saved width of 0 keeps the current width.
        if (parsed[i] > 0)
            m_view->setColumnWidth(logical, parsed[i]);
    }
    applyFrozenColumns();
    m_footer->update();
    return true;
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Down, Return or Enter in the search box hand focus to the table and are consumed; other keys
    // reach the box as usual.
    if (watched == m_searchEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_view->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace azotrix::ui
