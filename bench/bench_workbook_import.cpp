// Parameter workbook import: loading a workbook through our layer and reading
// its marker and columns C and F row by row, beside python3-openpyxl doing the
// same with the same file. Two files: a workbook of the export's layout
// (117 parameter and blank rows) written by the tool, and the fixture that
// LibreOffice Calc saved.
//
//   bench_workbook_import [loads]      (default: 200)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "paramfiles/excel_function.h"

namespace {

void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void writeExportLayout(const QString &path)
{
    Excel_Function excel;
    excel.setStoredCfgStyle();
    for (int row = 3; row <= 119; ++row) {
        if (row % 7 == 2)
            excel.addStoredCfg(QString(), QString(), QString(), QString());
        else
            excel.addStoredCfg(QStringLiteral("单体过压告警值%1").arg(row), QString::number(row * 13.5, 'f', 2),
                               QStringLiteral("mV"), QStringLiteral("a%1").arg(row));
    }
    excel.saveExcel(path);
}

// Seconds per load and read of the whole used range.
double ourLoadSeconds(const QString &path, int loads)
{
    QElapsedTimer timer;
    timer.start();
    int cells = 0;
    for (int i = 0; i < loads; ++i) {
        Excel_Function excel;
        excel.openExcel(path);
        cells += excel.getEcxelCellData(1, 1).size();
        for (int row = 3; row <= excel.getEcxelRow(); ++row)
            cells += excel.getEcxelCellData(row, 6).size() + excel.getEcxelCellData(row, 3).size();
    }
    const double seconds = timer.nsecsElapsed() / 1e9 / loads;
    if (cells == 0)
        std::fprintf(stderr, "%s: nothing read\n", qPrintable(path));
    return seconds;
}

double openpyxlLoadSeconds(const QString &path, int loads)
{
    for (const QString &python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess process;
        process.start(python, {QStringLiteral(BMS_SOURCE_DIR "/bench/openpyxl_load.py"), path,
                               QString::number(loads)});
        if (process.waitForFinished(600000) && process.exitCode() == 0)
            return process.readAllStandardOutput().trimmed().toDouble();
    }
    return 0.0;
}

void compare(const char *what, const QString &path, int loads)
{
    const double ours = ourLoadSeconds(path, loads);
    const double theirs = openpyxlLoadSeconds(path, loads);
    std::printf("%-28s ours %8.3f ms   openpyxl %8.3f ms   ratio %.3f\n", what, ours * 1e3, theirs * 1e3,
                theirs > 0 ? ours / theirs : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    const int loads = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200;
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("export.xls"));
    writeExportLayout(own);
    std::printf("workbook import, average of %d loads (openpyxl: 0 = not installed)\n", loads);
    compare("tool's own export", own, loads);
    compare("saved by LibreOffice Calc", QStringLiteral(BMS_SOURCE_DIR "/tests/paramfiles/fixtures/calc.xls"),
            loads);
    return 0;
}
