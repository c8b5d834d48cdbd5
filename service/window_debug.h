#ifndef WINDOW_DEBUG_H
#define WINDOW_DEBUG_H

#include <QByteArray>
#include <QDialog>
#include <QString>

// Raw frame console: shows the link's trace and sends typed frames.
class Window_Debug : public QDialog
{
    Q_OBJECT
public:
    explicit Window_Debug(QWidget *parent = nullptr);

    void refLanguage();

public slots:
    void slot_addDebugInfo(QString str);

signals:
    // The frame crosses to the worker thread, so it travels as a copy.
    void sig_sendData(QByteArray frame);
};

#endif
