// The protection and configuration pages in each language: no caption, value
// or group narrower than what it shows, and the groups fit the width the main
// window gives a page at 80 % of a 1920 x 1080 desktop without scrolling sideways.
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "core/catalogue.h"
#include "parameters/capacitytable.h"
#include "parameters/packtable.h"
#include "parameters/protectiontable.h"
#include "parameters/window_xncs.h"
#include "parameters/window_xtcs.h"

namespace {

// The page area of the main window at 1536 x 864, less a vertical scroll bar.
constexpr int kPageWidth = 1360;

QStringList clipped(QWidget *page)
{
    QStringList out;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->minimumWidth() < label->sizeHint().width())
            out << label->objectName() + " " + label->text();
    }
    for (QComboBox *combo : page->findChildren<QComboBox *>()) {
        if (combo->minimumWidth() < combo->sizeHint().width())
            out << combo->objectName();
    }
    return out;
}

// Where the page is narrower than its groups (at 80 % of 1366 x 768), a layout
// squeezes a box down to its own minimum: that must hold its rows.
QStringList squeezable(QWidget *page)
{
    QStringList out;
    for (QGroupBox *box : page->findChildren<QGroupBox *>()) {
        const int rows = box->layout()->minimumSize().width();
        if (box->minimumWidth() > 0 && box->minimumWidth() < rows)
            out << QString("%1 %2 of %3 px").arg(box->objectName()).arg(box->minimumWidth()).arg(rows);
    }
    return out;
}

bool holds(QLineEdit *edit, const FieldScale &scale)
{
    const QFontMetrics metrics = edit->fontMetrics();
    for (qint64 raw : {scale.minRaw(), scale.maxRaw(), qint64(0)}) {
        if (edit->minimumWidth() <= metrics.horizontalAdvance(scale.toText(raw)))
            return false;
    }
    return true;
}

} // namespace

class TestParameterPagesFit : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void pages_data();
    void pages();

private:
    QTranslator catalogue;
};

void TestParameterPagesFit::cleanup()
{
    QCoreApplication::removeTranslator(&catalogue);
}

void TestParameterPagesFit::pages_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("simplified") << 0;
    QTest::newRow("traditional") << 1;
    QTest::newRow("English") << 2;
}

void TestParameterPagesFit::pages()
{
    QFETCH(int, language);
    // The main window's font, which the pages inherit.
    QWidget host;
    host.setStyleSheet("font: 13px \"黑体\";");
    Window_XNCS protection(&host);
    Window_XTCS configuration(&host);
    configuration.logIn(2);
    QVERIFY(catalogue.load(cataloguePath(language)));
    QCoreApplication::installTranslator(&catalogue);
    protection.refLanguage();
    configuration.refLanguage();

    QVERIFY2(clipped(&protection).isEmpty(), qPrintable(clipped(&protection).join("; ")));
    QVERIFY2(clipped(&configuration).isEmpty(), qPrintable(clipped(&configuration).join("; ")));
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        auto *edit = protection.findChild<QLineEdit *>(QString("edit_") + ProtectionTable::word(i).field);
        QVERIFY2(holds(edit, ProtectionTable::scale(i)), ProtectionTable::word(i).field);
    }
    for (const auto field : {&PackTable::field, &CapacityTable::field}) {
        for (int i = 0; i < (field == &PackTable::field ? PackTable::kFields : CapacityTable::kFields); ++i) {
            const ConfigField &f = field(i);
            if (f.kind == ConfigKind::Number)
                QVERIFY2(holds(configuration.findChild<QLineEdit *>(f.widget), f.scale), f.field);
        }
    }
    host.show();  // laid out with the style sheets applied
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (QWidget *page : {static_cast<QWidget *>(&protection), static_cast<QWidget *>(&configuration)}) {
        QWidget *contents = page->findChild<QScrollArea *>("scrollArea")->widget();
        QVERIFY2(contents->minimumSizeHint().width() <= kPageWidth,
                 qPrintable(QString("%1: %2").arg(page->objectName()).arg(contents->minimumSizeHint().width())));
        QVERIFY2(squeezable(page).isEmpty(), qPrintable(squeezable(page).join("; ")));
    }
}

QTEST_MAIN(TestParameterPagesFit)
#include "tst_parameter_pages_fit.moc"
