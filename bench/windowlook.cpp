/*
 * Walks the visible child widgets of a window and writes one line for each text or gauge found.
 * write() opens the file and picks the widgets, Writer::widget() chooses by widget type what text
 * to take and from which rectangle, and text() turns that rectangle into window coordinates and
 * drops what is off the window. The file at the path is replaced only when the final commit
 * succeeds.
 */
#include "bench/windowlook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSaveFile>
#include <QTableView>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextStream>

namespace {

QString escaped(QString text)
{
    // Backslashes go first; otherwise those added for newlines and tabs would be doubled. No raw
    // tab or newline is left to be taken for a separator.
    return text.replace('\\', "\\\\").replace('\n', "\\n").replace('\t', "\\t");
}

class Writer
{
public:
    Writer(QWidget *window, QTextStream &out) : window(window), out(out) {}

    void place(const char *kind, const QRect &rect)
    {
        out << kind << '\t' << rect.x() << '\t' << rect.y() << '\t' << rect.width() << '\t' << rect.height();
    }

    // A text drawn in `rect` of `widget`, where it is on screen.
    void text(const QWidget *widget, const QRect &rect, const QFont &font, const QString &text)
    {
        // Only the rectangle is clipped, not the text: a label 100 wide at x 350 in a window 400
        // wide is written as 50 wide with its full text.
        const QRect shown = QRect(widget->mapTo(window, rect.topLeft()), rect.size()) & window->rect();
        if (text.isEmpty() || shown.isEmpty())
            return;
        place("text", shown);
        out << '\t' << font.toString() << '\t' << escaped(text) << '\n';
    }

    void widget(QWidget *w)
    {
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Under AutoText the label decides by content whether it shows HTML, so the same test
            // is made here; tags would otherwise end up in the text.
            const bool rich = label->textFormat() == Qt::RichText
                              || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            text(w, w->rect(), w->font(),
                 rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            text(w, w->rect(), w->font(), button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            // The title is taken to fill a strip one font height tall at the top, not the whole
            // box with its children.
            text(w, QRect(0, 0, w->width(), w->fontMetrics().height()), w->font(), group->title());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // An editable box shows its text in its own field.
            if (!combo->isEditable())
                text(w, w->rect(), w->font(), combo->currentText());
        } else if (auto *field = qobject_cast<QLineEdit *>(w)) {
            text(w, w->rect(), w->font(), field->text());
        } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (QAction *action : bar->actions()) {
                // The ampersand marks the shortcut letter and is not drawn as such.
                if (action->isVisible())
                    text(w, bar->actionGeometry(action), w->font(), action->text().remove('&'));
            }
        } else if (auto *table = qobject_cast<QTableView *>(w)) {
            tableTexts(table);
        } else if (w->inherits("ProgressPercent")) {
            // The class is matched by its meta-object name, so its header is not needed here.
            place("wave", QRect(w->mapTo(window, QPoint()), w->size()));
            out << '\n';
        }
    }

    void tableTexts(QTableView *table)
    {
        const QAbstractItemModel *model = table->model();
        QHeaderView *header = table->horizontalHeader();
        if (!model)
            return;
        for (int c = 0; c < model->columnCount(); ++c) {
            // The position includes the horizontal scroll offset and may be negative; text() cuts
            // or drops such a section.
            if (header->isVisible() && !header->isSectionHidden(c))
                text(header, QRect(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height()),
                     header->font(), model->headerData(c, Qt::Horizontal).toString());
        }
        const QRect viewport = table->viewport()->rect();
        // rowAt() gives -1 where there is no row. With 3 rows in a taller view last is -1 and the
        // loop runs from 0 to 2; in an empty table it runs from 0 to -1, so not at all.
        const int last = table->rowAt(viewport.height() - 1);
        for (int r = qMax(0, table->rowAt(0)); r <= (last < 0 ? model->rowCount() - 1 : last); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                // visualRect() is in viewport coordinates, so cells scrolled out of view intersect
                // to nothing and are skipped.
                const QRect cell = table->visualRect(index) & viewport;
                if (!cell.isEmpty())
                    text(table->viewport(), cell, table->font(), index.data().toString());
            }
        }
    }

private:
    QWidget *window;
    QTextStream &out;
};

} // namespace

bool WindowLook::write(QWidget *window, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    // Without this the stream would write in the locale's encoding.
    out.setCodec("UTF-8");
    out << "size\t" << window->width() << '\t' << window->height() << '\n';
    Writer writer(window, out);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // A widget can count as visible and still be fully clipped by its parents, for example in
        // a scrolled area; its visible region is then empty.
        if (w->isVisible() && !w->visibleRegion().isEmpty())
            writer.widget(w);
    }
    // The stream has its own buffer, which must reach the file before commit() renames it into
    // place.
    out.flush();
    return file.commit();
}
