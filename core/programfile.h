#ifndef PROGRAMFILE_H
#define PROGRAMFILE_H

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

// The program files of this product: each version's file is named after its
// product-and-version string, "KYZ-TQ-NV-V<major>.<minor>.<patch>.exe". The
// self-update takes names from the update server, so every name is checked
// before it becomes a path, and versions are compared as numbers.
class ProgramFile
{
public:
    static const QString productName;
    static const QString runningVersion;  // product and version of this program

    // True for a name of the documented pattern, exactly.
    static bool isProgramName(const QString &name);
    // The decoded last path segment of url when it is a program file name
    // of this product; empty otherwise.
    static QString safeName(const QUrl &url);
    // The version numbers a name carries after the product name and "-V";
    // empty when it carries none.
    static QVector<int> version(const QString &name);
    // <0, 0, >0 as a is older, the same, newer than b (missing parts count as 0).
    static int compare(const QVector<int> &a, const QVector<int> &b);
    // Program files of this product in dir older than version, except those in `spare`.
    static QStringList olderFiles(const QString &dir, const QVector<int> &version, const QStringList &spare);
};

#endif
