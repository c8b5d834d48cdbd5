#ifndef WINDOW_ADJ_H
#define WINDOW_ADJ_H

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "core/deviceprofile.h"
#include "widgets/reflow.h"

namespace Ui {
class Window_Adj;
}

class QLineEdit;
class QPushButton;
class FieldScale;

// Calibration page: voltages, temperatures, currents and the BMS clock.
class Window_Adj : public QWidget
{
    Q_OBJECT
public:
    explicit Window_Adj(QWidget *parent = nullptr);
    ~Window_Adj() override;

    void logIn(uint8_t level);
    void refLanguage();
    void setCurrentData();
    void enAdj(bool enable);
    // Takes the BMS out of calibration mode without a message when the bus is
    // free within the take-over; otherwise the exit waits for a free bus.
    // Nothing goes out while the exit word or tag holds a default of the
    // device profile the user has not let go out.
    void exitAdjUi();

    // How long a pending calibration-mode exit waits for a free bus before the
    // user is told, and how often it looks.
    static constexpr int kExitRetryMs = 10000;
    static constexpr int kExitRetryStepMs = 250;

public slots:
    void setBmsTimeData();

signals:
    void sig_adj(int ver, int startAddr, int len, uint8_t flag);
    void sig_getBmsTimeData();
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);

private slots:
    void on_btnAdjVol_clicked();
    void on_btnAdjTemp_clicked();
    void on_btnAdjCurStatic_clicked();
    void on_btnAdjChgCur_clicked();
    void on_btnAdjDsgCur_clicked();
    void on_btnAdjVolAll_clicked();
    void on_btnEnterAdj_clicked();
    void on_btnExitAdj_clicked();

private:
    // Calibration image words (image byte, word) an action is about to store.
    using ImageWords = QList<QPair<int, quint16>>;
    using Collect = std::function<bool(const QString &title, ImageWords *words)>;

    // Each collects the words of its action from the typed references; false
    // (after telling the user, with nothing stored) when one is refused.
    bool refAdjVolBuff(uint8_t oneForAll, const QString &title, ImageWords *words);
    bool refAdjTempBuff(const QString &title, ImageWords *words);
    bool refAdjCurBuff(uint8_t item, const QString &title, ImageWords *words);
    // Why a typed reference cannot go out; empty when *raw holds its word
    // (left as it is for an empty field).
    QString refusal(const QString &name, const QString &typed, const FieldScale &scale, qint64 *raw) const;
    // With `zeroIsNone`, a reference whose word comes out 0 is sent as the
    // not-typed mark: a voltage or current of 0 is no reference to calibrate to.
    bool collectWords(const QString &title, const QList<QLineEdit *> &edits, const QStringList &names,
                      int firstOffset, const FieldScale &scale, bool zeroIsNone, ImageWords *words);
    void refTimeBuff();
    void readTime();
    void setTime();
    // One calibration write: the references checked, the bus taken, the words
    // stored and `len` bytes of item `item` sent to `startAddr`.
    void calibrate(QPushButton *button, const QString &title, const Collect &collect, int startAddr, int len,
                   uint8_t item);
    void writeAdjMode(const QByteArray &word);
    // The device-profile values the exit word goes out with.
    static DeviceProfile::Values exitNeeds();
    void retryExit();
    void fitFieldWidths();
    void arrangeForNarrowRoom();
    Reflow::Arrangement blocksSideBySide(int perRow) const;
    void showTitleAmpersand();
    QLineEdit *edit(const QString &name) const;
    QString caption(const QString &labelName) const;

    Ui::Window_Adj *ui;
    Reflow *m_reflow = nullptr;
    QTimer exitRetry;
    int exitRetryLeft = 0;
};

#endif
