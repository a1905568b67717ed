#include "rowheightfit.h"

#include "mytableview.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QRawFont>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QVector>

#include <array>
#include <vector>

namespace {

// What is known of one font over one fit: the advances of the characters
// it draws itself and the cells measured in it.
struct Face
{
    explicit Face(const QFont &f)
        : font(f)
        , metrics(f)
        , raw(QRawFont::fromFont(f))
    {
        ascii.fill(-2);
    }

    // Width of one character, or -1 when the text is to be measured.
    qreal advance(QChar ch)
    {
        const ushort code = ch.unicode();
        if (code < 128) {
            qreal &known = ascii[code];
            if (known == -2)
                known = simple(ch) ? metrics.horizontalAdvance(ch) : -1;
            return known;
        }
        auto it = other.find(code);
        if (it == other.end())
            it = other.insert(code, simple(ch) ? metrics.horizontalAdvance(ch) : -1);
        return it.value();
    }

    bool simple(QChar ch) const
    {
        if (ch.unicode() < 0x20 || ch.isSurrogate() || ch.isMark())
            return false;
        switch (ch.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
        switch (ch.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
            break;
        default:
            return false;
        }
        return raw.isValid() && raw.supportsCharacter(ch);
    }

    // Digits of one width that no neighbour kerns: texts that differ only
    // in their digits are laid out alike (dates, times, numbers).
    bool sameDigits()
    {
        if (digitsAlike < 0) {
            digitsAlike = 1;
            const qreal zero = advance(QLatin1Char('0'));
            for (char d = '0'; d <= '9' && digitsAlike; ++d)
                if (advance(QLatin1Char(d)) != zero)
                    digitsAlike = 0;
        }
        return digitsAlike == 1;
    }

    static bool isDigit(QChar ch) { return ch.unicode() >= '0' && ch.unicode() <= '9'; }

    // True when the pair is laid out as its two characters side by side,
    // whichever digits stand where it has digits.
    bool unkerned(QChar before, QChar after)
    {
        const bool digitBefore = isDigit(before);
        const bool digitAfter = isDigit(after);
        const uint key = (uint(digitBefore ? '0' : before.unicode()) << 16)
                         | uint(digitAfter ? '0' : after.unicode());
        auto it = pairs.constFind(key);
        if (it != pairs.constEnd())
            return it.value();
        static const QString digits = QStringLiteral("0123456789");
        const QString firsts = digitBefore ? digits : QString(before);
        const QString seconds = digitAfter ? digits : QString(after);
        bool plain = true;
        for (const QChar a : firsts)
            for (const QChar b : seconds)
                plain = plain && qAbs(metrics.horizontalAdvance(QString(a) + b) - advance(a) - advance(b)) < 1e-3;
        pairs.insert(key, plain);
        return plain;
    }

    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
    std::array<qreal, 128> ascii;
    QHash<ushort, qreal> other;
    int digitsAlike = -1;
    QHash<uint, bool> pairs;
    int lineHeight = -1;                    // one fitting line, measured once
    std::vector<QHash<QString, int>> texts; // per column: measured texts
    std::vector<int> noText;                // per column: a cell without text
};

class RowFit
{
public:
    explicit RowFit(myTableView *view)
        : m_view(view)
        , m_model(view->model())
    {
        // A sorting/filtering proxy with the columns of its source: rows
        // are mapped once, cells read from the source.
        if (auto *proxy = qobject_cast<QSortFilterProxyModel *>(m_model)) {
            if (proxy->sourceModel() && proxy->sourceModel()->columnCount() == m_model->columnCount()) {
                m_proxy = proxy;
                m_source = proxy->sourceModel();
            }
        }
        const int grid = view->showGrid() ? 1 : 0;
        m_grid = grid;
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int columns = m_model->columnCount();
        for (int c = 0; c < columns; ++c) {
            if (view->isColumnHidden(c))
                continue;
            m_columns.append(c);
            m_room.append(view->wordWrap() ? view->columnWidth(c) - grid - 2 * margin : 1e9);
        }
        m_columnCount = columns;
    }

    int rowHeight(int row)
    {
        int sourceRow = row;
        if (m_proxy) {
            sourceRow = m_proxy->mapToSource(m_proxy->index(row, 0)).row();
            if (sourceRow < 0)
                return -1;
        }
        const QAbstractItemModel *cells = m_proxy ? m_source : m_model;
        int height = 0;
        for (int i = 0; i < m_columns.size(); ++i) {
            const int column = m_columns.at(i);
            const QModelIndex cell = cells->index(sourceRow, column);
            Face *face = faceOf(cell.data(Qt::FontRole));
            if (!face)
                return -1;
            const QVariant display = cell.data(Qt::DisplayRole);
            height = qMax(height, cellHeight(face, row, column, m_room.at(i), display));
        }
        return height + m_grid;
    }

private:
    // The face of a cell's font (the view's font when it has none); null
    // when the table holds too many fonts to keep.
    Face *faceOf(const QVariant &value)
    {
        const bool own = value.isValid() && !value.isNull();
        const QFont raw = own ? qvariant_cast<QFont>(value) : QFont();
        for (const Seen &seen : m_seen)
            if (seen.own == own && (!own || seen.raw == raw))
                return &m_faces[seen.face];
        if (m_seen.size() >= 16)
            return nullptr;
        const QFont font = own ? raw.resolve(m_view->font()) : m_view->font();
        size_t face = 0;
        while (face < m_faces.size() && !(m_faces[face].font == font))
            ++face;
        if (face == m_faces.size()) {
            m_faces.emplace_back(font);
            m_faces.back().texts.resize(size_t(m_columnCount));
            m_faces.back().noText.assign(size_t(m_columnCount), -1);
        }
        m_seen.push_back({own, raw, face});
        return &m_faces[face];
    }

    int exact(int row, int column) const
    {
        return m_view->cellHeightHint(m_model->index(row, column));
    }

    int cellHeight(Face *face, int row, int column, int room, const QVariant &display)
    {
        if (!display.isValid()) {
            int &known = face->noText[size_t(column)];
            if (known < 0)
                known = exact(row, column);
            return known;
        }
        const QString text = display.toString();
        QString key = text;
        if (!text.isEmpty()) {
            qreal width = 0;
            bool simple = true;
            bool digits = false;
            for (const QChar ch : text) {
                const qreal advance = face->advance(ch);
                if (advance < 0) {
                    simple = false;
                    break;
                }
                width += advance;
                digits = digits || Face::isDigit(ch);
            }
            // Kerning and rounding may shift the laid-out width a little:
            // only a line with room to spare counts as one line.
            if (simple && width * 1.05 + 2 <= room) {
                if (face->lineHeight < 0)
                    face->lineHeight = exact(row, column);
                return face->lineHeight;
            }
            if (simple && digits && face->sameDigits())
                key = digitPattern(face, text);
        }
        QHash<QString, int> &texts = face->texts[size_t(column)];
        auto it = texts.constFind(key);
        if (it != texts.constEnd())
            return it.value();
        const int height = exact(row, column);
        texts.insert(key, height);
        return height;
    }

    // The text with every digit as '0' when that lays it out alike, else
    // the text itself.
    static QString digitPattern(Face *face, const QString &text)
    {
        QString pattern = text;
        QChar *out = pattern.data();
        for (int i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (!Face::isDigit(ch))
                continue;
            if ((i > 0 && !face->unkerned(text.at(i - 1), ch))
                || (i + 1 < text.size() && !face->unkerned(ch, text.at(i + 1))))
                return text;
            out[i] = QLatin1Char('0');
        }
        return pattern;
    }

    myTableView *m_view;
    QAbstractItemModel *m_model;
    QSortFilterProxyModel *m_proxy = nullptr;
    QAbstractItemModel *m_source = nullptr;
    int m_grid = 0;
    int m_columnCount = 0;
    QVector<int> m_columns;
    QVector<int> m_room;
    std::vector<Face> m_faces;
    struct Seen
    {
        bool own;
        QFont raw;
        size_t face;
    };
    std::vector<Seen> m_seen;
};

} // namespace

void fitRowsToContents(myTableView *view)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    QHeaderView *header = view->verticalHeader();
    // With fewer columns considered than the table has, the view's own
    // measure is what the operator gets.
    const int precision = header->resizeContentsPrecision();
    if (precision >= 0 && precision < model->columnCount()) {
        view->resizeRowsToContents();
        return;
    }
    view->ensurePolished();
    const int rows = model->rowCount();
    if (rows == 0)
        return;
    // As resizeRowsToContents(): no row lower than its number in the
    // header, within the header's bounds. Row numbers are one line each.
    const int numberHeight = qMax(header->sectionSizeHint(0), header->sectionSizeHint(rows - 1));
    const int lowest = header->minimumSectionSize();
    const int highest = header->maximumSectionSize();
    RowFit fit(view);
    // Resizing section by section with the header's updates off skips
    // its per-section repaint bookkeeping; both are repainted at the end.
    // (Updates off already, e.g. from a parent, stay as they are.)
    const bool updates = header->updatesEnabled();
    if (updates)
        header->setUpdatesEnabled(false);
    for (int row = 0; row < rows; ++row) {
        if (view->isRowHidden(row))
            continue;
        int height = fit.rowHeight(row);
        if (height < 0)
            height = static_cast<QAbstractItemView *>(view)->sizeHintForRow(row);
        height = qBound(lowest, qMax(height, numberHeight), highest);
        if (header->sectionSize(row) != height)
            header->resizeSection(row, height);
    }
    if (updates)
        header->setUpdatesEnabled(true);
    view->viewport()->update();
}
