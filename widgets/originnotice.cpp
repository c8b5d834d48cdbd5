/*
 * Builds one line of text from the origins of the values a page shows. The constructor puts the
 * label above the page's grid and ties it to each model's change signal; refresh then recomputes
 * everything from the models and the selected address, keeping only the red mark between runs. A
 * change of the selected unit sends no signal here, so the caller has to call refresh itself.
 */
#include "widgets/originnotice.h"

#include <QGridLayout>
#include <QMap>
#include <QPair>
#include <QStringList>

#include "core/globalconfig.h"
#include "core/unitname.h"
#include "protocol/parametermodel.h"

namespace {

using Origin = ParameterModel::Origin;

struct UnitTimes {
    QDateTime read;
    QDateTime written;
};
// A unit, and whether its values were taken before it was reset.
using UnitKey = QPair<int, bool>;

void keepLatest(QDateTime *latest, const QDateTime &at)
{
    // An invalid time counts as not set yet, so the first time offered is always taken.
    if (!latest->isValid() || *latest < at)
        *latest = at;
}

QString timeText(const QDateTime &at)
{
    return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Everything the grid holds moves one row down, to make room at the top.
void insertAtTop(QGridLayout *grid, QWidget *widget)
{
    struct Placed {
        QLayoutItem *item;
        int row, column, rows, columns;
    };
    QVector<Placed> placed;
    // Taking item 0 shifts the others down, so index 0 is read until the grid is empty; the
    // position must be fetched before the item is taken. All items come out before one goes back
    // in, so moved and unmoved ones never mix.
    while (grid->count() > 0) {
        Placed p{nullptr, 0, 0, 0, 0};
        grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
        p.item = grid->takeAt(0);
        placed << p;
    }
    for (const Placed &p : placed)
        grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
    grid->addWidget(widget, 0, 0, 1, qMax(1, grid->columnCount()));
}

} // namespace

OriginNotice::OriginNotice(QWidget *page, const QVector<Span> &spans)
    : QLabel(page), m_spans(spans)
{
    setObjectName(QStringLiteral("label_origin"));
    setWordWrap(true);
    // The cast is unchecked: the page must already have a grid layout when the notice is made.
    insertAtTop(static_cast<QGridLayout *>(page->layout()), this);
    // Spans often share a model; the unique connection keeps one change from refreshing the line
    // once for each span.
    for (const Span &span : spans)
        connect(span.model, &ParameterModel::changed, this, &OriginNotice::refresh, Qt::UniqueConnection);
    refresh();
}

void OriginNotice::refresh()
{
    const int selected = g_config.curAddr;
    QMap<UnitKey, UnitTimes> units;
    QStringList files;
    bool typed = false;
    bool theSelectedUnits = true;
    int unsupplied = 0;
    for (const Span &span : qAsConst(m_spans)) {
        if (!span.model->supplied(span.reg, span.bytes)) {
            ++unsupplied;
            theSelectedUnits = false;
        }
        // Origins are looked up for every two bytes: a span of 4 bytes at 100 checks 100 and 102.
        // A span supplied only in part counts as unsupplied, yet its supplied words still name
        // their origin.
        for (int reg = span.reg; reg < span.reg + span.bytes; reg += 2) {
            if (!span.model->supplied(reg, 2))
                continue;
            const Origin origin = span.model->origin(reg);
            const UnitKey unit{origin.unit, origin.beforeReset};
            // Indexing the map creates the entry, so only units with a read or written value get
            // one.
            if (origin.kind == Origin::Read)
                keepLatest(&units[unit].read, origin.at);
            else if (origin.kind == Origin::Written)
                keepLatest(&units[unit].written, origin.at);
            else if (origin.kind == Origin::File && !files.contains(origin.file))
                files << origin.file;
            typed = typed || origin.kind == Origin::Typed;
            // One word that is typed, imported, from another unit or from before a reset is enough
            // to turn the line red.
            theSelectedUnits = theSelectedUnits && origin.unit == selected && !origin.beforeReset
                               && (origin.kind == Origin::Read || origin.kind == Origin::Written);
        }
    }
    QStringList parts;
    // The map sorts by unit, then by the reset flag, so a unit's present values come before those
    // from before its reset.
    for (auto it = units.cbegin(); it != units.cend(); ++it) {
        const QString unit = UnitName::of(it.key().first);
        const QString reset = it.key().second ? tr("（恢复出厂设置或默认参数之前）") : QString();
        if (it->read.isValid())
            parts << tr("参数读自 %1 %2").arg(unit, timeText(it->read)) + reset;
        if (it->written.isValid())
            parts << tr("参数已写入 %1 %2").arg(unit, timeText(it->written)) + reset;
    }
    for (const QString &file : qAsConst(files))
        parts << tr("参数导入自 %1").arg(file);
    if (typed)
        parts << tr("含输入的值");
    // When no value is complete the count is dropped; with 2 of 5 incomplete, the line says 2.
    if (unsupplied == m_spans.size())
        parts << tr("未读取");
    else if (unsupplied > 0)
        parts << tr("%1 个值未读取").arg(unsupplied);
    QString text = parts.join(tr("；"));
    if (!theSelectedUnits)
        text += tr("（当前选择 %1）").arg(UnitName::of(selected));
    setText(text);
    // The style changes with the state, not with every refresh.
    if (m_marked != !theSelectedUnits) {
        m_marked = !theSelectedUnits;
        setStyleSheet(m_marked ? QStringLiteral("color: rgb(200, 0, 0);") : QString());
    }
}
