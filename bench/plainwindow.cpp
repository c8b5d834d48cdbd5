// The yardstick of the window's own cost: a plain Qt Widgets window with the
// look of the tool's window as the benchmarks wrote it down (windowlook.h):
// the same texts in the same fonts and places, at the same size, and nothing
// behind them.
//     plainwindow <look>                  as the window starts
//     plainwindow <look> --tick           with a 1 s timer, as the idle window
//     plainwindow <look> --live <look2>   driven as the polled window: every
//                                         second the texts of the other look,
//                                         and the gauge's wave every 100 ms
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <QtMath>

namespace {

struct Look {
    QSize size;
    QRect wave;
    QList<QRect> places;
    QList<QFont> fonts;
    QStringList texts;
};

QString unescaped(const QString &text)
{
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const QChar next = text[++i];
        plain += next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next;
    }
    return plain;
}

Look readLook(const QString &path)
{
    Look look;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return look;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split('\t');
        if (f[0] == "size" && f.size() == 3) {
            look.size = QSize(f[1].toInt(), f[2].toInt());
        } else if (f.size() >= 5) {
            const QRect rect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
            if (f[0] == "wave") {
                look.wave = rect;
            } else if (f[0] == "text" && f.size() == 7) {
                QFont font;
                font.fromString(f[5]);
                look.places << rect;
                look.fonts << font;
                look.texts << unescaped(f[6]);
            }
        }
    }
    return look;
}

// Water up to 86 % of a disc, two waves moving across it, the percentage on
// top: what the charge gauge draws every 100 ms, over the square round the
// water as the gauge does.
class Wave : public QWidget
{
public:
    explicit Wave(QWidget *parent) : QWidget(parent)
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            const int half = qMin(width(), height()) * 79 / 200 + 1;
            update(QRect(width() / 2 - half, height() / 2 - half, 2 * half, 2 * half));
        });
        timer.start(100);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.translate(width() / 2, height() / 2);
        painter.scale(qMin(width(), height()) / 200.0, qMin(width(), height()) / 200.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(70, 70, 70));
        painter.drawEllipse(QPointF(0, 0), 99, 99);
        phase = phase > 39 ? 0 : phase + 0.6;
        painter.setBrush(QColor(24, 189, 155, 100));
        painter.drawPolygon(water(0));
        painter.setBrush(QColor(24, 189, 155, 200));
        painter.drawPolygon(water(M_PI));
        painter.setPen(Qt::white);
        QFont font;
        font.setPixelSize(65);
        painter.setFont(font);
        painter.drawText(QRectF(-99, -99, 198, 198), Qt::AlignCenter, "86%");
    }

private:
    // The sine's crest line held inside the disc, then the disc's lower rim.
    QPolygonF water(double shift) const
    {
        const int radius = 79;
        QPolygonF points;
        for (int x = -radius; x <= radius; ++x) {
            const double edge = std::sqrt(double(radius * radius - x * x));
            const double y = radius * 0.08 * qSin(2 * M_PI / radius * x + phase + shift) - 0.72 * radius;
            points << QPointF(x, qBound(-edge, y, edge));
        }
        for (int x = radius; x >= -radius; --x)
            points << QPointF(x, std::sqrt(double(radius * radius - x * x)));
        return points;
    }

    QTimer timer;
    double phase = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // Raster-only as the tool's window, so neither loads the GL driver.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2)
        return 2;
    const Look look = readLook(arguments[1]);
    const bool live = arguments.size() == 4 && arguments[2] == "--live";
    const Look next = live ? readLook(arguments[3]) : Look();

    QWidget window;
    QList<QLabel *> labels;
    for (int i = 0; i < look.texts.size(); ++i) {
        auto *label = new QLabel(look.texts[i], &window);
        label->setFont(look.fonts[i]);
        label->setGeometry(look.places[i]);
        labels << label;
    }
    QTimer tick;
    if (live) {
        (new Wave(&window))->setGeometry(look.wave);
        QObject::connect(&tick, &QTimer::timeout, [&, shown = 0]() mutable {
            shown = 1 - shown;
            const QStringList &texts = shown ? next.texts : look.texts;
            for (int i = 0; i < labels.size() && i < texts.size(); ++i)
                labels[i]->setText(texts[i]);
        });
    }
    if (live || arguments.value(2) == "--tick")
        tick.start(1000);
    window.resize(look.size);
    window.show();
    return app.exec();
}
